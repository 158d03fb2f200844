// The lattice chrome of the modern render mode: a diagonal gold lattice on dark
// brown with gold and dark borders, for frames, bands and rings.
#pragma once

#include "gfx/gfx.h"

constexpr PackedRgba LATTICE_BRIGHT = 0xff68defau;  // both diagonal indices 0
constexpr PackedRgba LATTICE_GOLD = 0xff2aa0ceu;    // one diagonal index 0
constexpr PackedRgba LATTICE_DIM = 0xff165276u;     // one diagonal index 1
constexpr PackedRgba LATTICE_GROUND = 0xff101e2eu;  // every other cell; the ground
constexpr PackedRgba LATTICE_BORDER_OUTER = 0xff3cbae8u;
constexpr PackedRgba LATTICE_BORDER_INNER = 0xff060a0eu;

// A lattice box with a gold ring one unit thick and, from 4 units up, a dark
// ring inside it; solid gold below 2 units.
void lattice_fill(int x, int y, int w, int h);
// Lattice with borders on the long edges only (left and right / top and bottom).
void lattice_band_v(int x, int y, int w, int h);
void lattice_band_h(int x, int y, int w, int h);
// Lattice around a hole, left, right, top and bottom thick, bordered on its
// outer edge and round the hole; a closed hole draws lattice_fill instead.
void lattice_ring(int x, int y, int w, int h, int left, int right, int top, int bottom);
// The lattice's ground colour without the pattern.
void lattice_ground(int x, int y, int w, int h);
// Frees the pattern texture; the next lattice call makes it again.
void lattice_shutdown();
