// The combat field renderer's settings that the shell gives it.
#pragma once

#include "platform/platform_render.h"

// The picture under the battle field, or a zero texture for the field's own.
void combat_render_set_ground(Texture texture);
Texture combat_render_ground();
