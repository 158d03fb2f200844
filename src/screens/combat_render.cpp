// The combat field renderer's state: the ground the shell chose for the next
// battle. The field itself is drawn by the combat screen.
#include "screens/combat_render.h"

namespace {
Texture s_ground;
}  // namespace

void combat_render_set_ground(Texture texture) {
    s_ground = texture;
}

Texture combat_render_ground() {
    return s_ground;
}
