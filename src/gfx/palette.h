// The 256-entry palette most user-interface colours are taken from.
#pragma once

#include "gfx/gfx.h"

// Read directly by index; written only by palette_init.
extern PackedRgba PAL[256];
// Entries 0 to 15 before a pack palette is read (16 to 255 start opaque black).
extern const PackedRgba FALLBACK_16[16];

// Resets the palette to the fallback, then applies the pack's palette file at
// path (768 bytes or more: 256 entries of red, green, blue). True when applied.
bool palette_init(const char *path);
