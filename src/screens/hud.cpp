// The HUD column beside the map: the hero's contract, siege, magic, puzzle and
// gold, each a row that a tap turns into an action.
#include "screens/hud.h"

int hud_tapped() {
    return 0;
}
