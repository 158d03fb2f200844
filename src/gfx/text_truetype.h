// The TrueType route of the text layer: metrics measured before the window
// exists, an atlas baked at the pixel size times the zoom, fixed-pitch drawing
// and line breaking by pixel advances. Used only by the text layer.
#pragma once

#include <cstddef>

#include "gfx/gfx.h"

struct Resources;

// Glyphs baked: code points 32 to 126, then the down, up, right and left arrows.
constexpr int TEXT_GLYPH_COUNT = 99;

// The glyph a text byte draws with (control bytes stand for line art and
// arrows; anything else unknown is a space).
int text_glyph_index(unsigned char byte, bool caps);

// Forget any font, then measure the pack's font; true when it can be used.
bool text_preload(const Resources *res);
// Measure the font bytes already held under that name at the pixel size
// (16 when 0 or less); true when the font gives all the glyphs.
bool preload_metrics(const char *path, int size, bool caps);
// Font bytes for preload_metrics: either the pack's (borrowed) or a copy that
// the route owns (freed at shut-down).
void text_use_bytes(const unsigned char *bytes, size_t size, bool own_copy);
bool text_has_metrics();

// Bakes at the pixel size times the wanted zoom; true on success.
bool text_init();
void text_set_zoom(int zoom);
int text_atlas_zoom();
void text_shutdown();

int text_line_h();
int text_digit_w();
// The rows of a line that the digits' ink covers, from the line's top; the
// whole line before the atlas is baked.
void text_digit_ink(float *top, float *bottom);
// Sum of the advances up to the next '\n' or the end.
int text_width(const char *text);
void text_draw(const char *text, float x, float y, PackedRgba colour);
// The same at a fraction of the size (0 < scale <= 1), from the same corner.
void text_draw_scaled(const char *text, float x, float y, float scale, PackedRgba colour);
// Line breaking by pixel advances; returns the bytes the cursor advanced.
int text_take_line(const char **cursor, int width, char *buffer, int buffer_size);
