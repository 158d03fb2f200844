// The tile cache: map art names turned into textures on first use and kept for
// the whole run.
#pragma once

#include "platform/platform_render.h"

struct Resources;

// Binds the cache to a pack's record and sizes it for every art the pack can
// ask for, plain and within each tile set.
void tile_cache_attach(const Resources *res);
// The texture of an art name (null or empty: the pack's default ground),
// loaded on first use; a missing picture stays cached as the empty texture.
Texture tile_cache_get(const char *name);
void tile_cache_shutdown();

// Entries held and room for them (the renderer's growth checks).
int tile_cache_count();
int tile_cache_capacity();
