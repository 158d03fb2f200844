// The end cartoon played before the win screen.
#pragma once

#include "platform/platform_render.h"

struct Resources;
struct SpriteBank;
struct Game;

// Plays the cartoon until it ends, a key is pressed or the window closes.
void run_end_cartoon(RenderTarget *target, const Resources *res, const SpriteBank *sprites, Game *game);
