// The screen gallery: every screen captured as a PNG file with its list files
// and tap checks.
#pragma once

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;
struct Resources;
struct SpriteBank;

// 0 when every capture and tap check passed, 1 otherwise.
int gallery_run(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites, RenderTarget *target,
                const char *dir);
