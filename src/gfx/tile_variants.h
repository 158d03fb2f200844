// Tile variants: which of a tile code's alternative pictures a map cell shows,
// chosen by a fixed hash of the cell and the world seed.
#pragma once

#include <cstddef>
#include <cstdint>

struct Resources;

// The cell hash behind every pick; the same cell and seed always give the same
// value.
uint32_t TileVariantHash(int x, int y, uint32_t seed);

void tilevar_init(const Resources *res, uint32_t seed);
void tilevar_seed(uint32_t seed);
// A pick 0..n-1 for a cell with an explicit seed; 0 when n < 2.
int tilevar_pick(uint32_t seed, int x, int y, int n);
// The art name to draw at cell (x, y): the name itself, or the buffer holding
// one of its variants (after the name's tile-set prefix, when it has one).
const char *tilevar_art(const char *name, int x, int y, char *buffer, size_t size);
