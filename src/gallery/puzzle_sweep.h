// The puzzle sweep: the puzzle view of all 256 worlds captured as PNG files.
#pragma once

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;
struct Resources;
struct SpriteBank;

// 0 when all 256 worlds were captured, else 1.
int gallery_puzzle_sweep(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                         RenderTarget *target, const char *dir);
