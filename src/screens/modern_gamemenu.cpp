// The modern game menu's state. Its pages, input and drawing come with the
// modern menu itself; until then it opens on its root page and chooses nothing.
#include "screens/modern_gamemenu.h"

namespace {
int s_depth;
bool s_debug;
int s_cheat = -1;
}  // namespace

void modern_gamemenu_open(bool debug) {
    s_depth = 1;
    s_debug = debug;
    s_cheat = -1;
}

int modern_gamemenu_take_cheat() {
    int cheat = s_cheat;
    s_cheat = -1;
    return cheat;
}
