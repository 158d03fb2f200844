// One adventure frame drawn in its fixed order of layers, and one whole frame
// drawn and shown for code that runs outside the play loop.
#pragma once

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;
struct SpriteBank;

// Draws into the surface that is current (the render target between
// present_begin and present_end).
void draw_frame(Game *game, Map *map, Fog *fog, SpriteBank *sprites);
// Refits, draws, presents and ends one frame.
void shell_present_frame(Game *game, Map *map, Fog *fog, SpriteBank *sprites, RenderTarget *target);
