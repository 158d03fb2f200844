// The puzzle sweep: the puzzle view of all 256 worlds captured as PNG files,
// named for where each world buries the scepter.
#pragma once

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;
struct Resources;
struct SpriteBank;

constexpr int PUZZLE_SWEEP_WORLDS = 256;

// 0 when all 256 worlds were captured, else 1.
int gallery_puzzle_sweep(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                         RenderTarget *target, const char *dir);

// Worlds first to first + count - 1 (within 0 to 255) into the folder, which
// must exist: each a new game in the live records with its puzzle view open
// and its centre piece uncovered. Returns how many were captured; a world
// whose map does not load is skipped.
int puzzle_sweep_capture(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                         RenderTarget *target, const char *dir, int first, int count);
