// Game text on two routes behind one interface: the pack's bitmap strip or its
// TrueType font baked at the presentation's zoom; drawing, measuring, wrapping.
#pragma once

#include "gfx/gfx.h"

struct Resources;

struct TextSize {
    float w, h;
};

// Before the layout exists: measures the pack's TrueType font and chooses the
// route; true means TrueType.
bool bfont_preload_metrics(const Resources *res);
// After the window opens: bakes the atlas or loads the strip; true when text
// can be drawn.
bool bfont_init(const Resources *res);
// The presentation's zoom; re-bakes the atlas when it changes.
void bfont_set_zoom(int zoom);
void bfont_shutdown();

// Width of one character cell; every text width is characters times this.
int bfont_glyph_w();
// Height of one text line (both names are used by the screens).
int bfont_glyph_h();
int bfont_line_height();
// The strip's source cell size, 8 when no strip is loaded.
int bfont_src_glyph_w();
int bfont_src_glyph_h();
bool bfont_is_modern();
// The rows of a line that digits ink, from the line's top (a bitmap strip's
// cell is inked whole), so that a number can stand on a line of its own.
void bfont_digit_ink(float *top, float *bottom);

// Coordinates in design pixels; '\n' starts a new line at x. Nothing for a
// null text or before bfont_init succeeded.
void bfont_draw(const char *text, int x, int y, PackedRgba colour);
void bfont_draw_centered(const char *text, int centre_x, int y, PackedRgba colour);
void bfont_draw_right(const char *text, int right_x, int y, PackedRgba colour);
// The text at a fraction of its size (0 < scale <= 1; a width at that size
// is the measured width times the scale), from its top-left corner.
void bfont_draw_scaled(const char *text, float x, float y, float scale, PackedRgba colour);
// Width of the widest line and lines times the line height.
TextSize bfont_measure(const char *text);
int bfont_text_width(const char *text);

// Copies the next line of the text at *cursor that fits the width (design
// pixels) into the buffer and advances the cursor. 0 when the text is
// exhausted (the buffer is then empty), non-zero otherwise: loop until 0.
int bfont_take_line(const char **cursor, int width, char *buffer, int buffer_size);

// Reads a font file from disk (not from the pack), keeps its own copy of the
// bytes and measures it like the pack's font; true when the TrueType route
// can use it.
bool text_preload_file(const char *path, int size, bool caps);
