// The one door from the text layer to the font rasteriser: glyph metrics of a
// TrueType font at a pixel size, and a baked atlas texture with its glyph table.
#pragma once

#include <cstddef>

#include "gfx/gfx.h"

// Sizes of one glyph in pixels at the size it was rendered at. Offsets go from
// the pen at the top of the line to the glyph picture's top-left corner.
struct GlyphMetrics {
    int advance;
    int offset_x, offset_y;
    int width, height;
};

// One glyph of a baked atlas: metrics in atlas pixels and its rectangle there.
struct BakedGlyph {
    int advance;
    int offset_x, offset_y;
    int width, height;
    RectF rect;
};

struct BakedFont {
    Texture atlas;
    BakedGlyph *glyphs;  // count entries, owned
    int count;
    int pixel_size;
    Image pixels;  // the atlas picture (white, coverage in alpha), owned
};

// Metrics of the code points at the pixel size, one entry each in out; false
// when the font cannot be read or a glyph is missing from the result.
bool font_backend_measure(const unsigned char *bytes, size_t size, int pixel_size, const int *codepoints,
                          int count, GlyphMetrics *out);
// Renders the code points at the pixel size into one atlas texture with
// nearest-neighbour filtering; false (out untouched) on any failure.
bool font_backend_bake(const unsigned char *bytes, size_t size, int pixel_size, const int *codepoints,
                       int count, BakedFont *out);
void font_backend_free(BakedFont *font);
