// TrueType fonts turned into glyph pictures and a glyph atlas. Pure CPU work:
// usable before any window exists. Fonts from packs are outside input, so a font
// is checked as a whole before the rasteriser sees it.
#pragma once

#include <cstddef>

#include "platform/platform_image.h"

// Largest pixel size a font is rendered at, and largest atlas side.
constexpr int FONT_MAX_PIXEL_SIZE = 256;
constexpr int FONT_ATLAS_MAX_SIDE = 4096;

// One rendered glyph. Offsets go from the pen position at the top of the line
// to the top-left corner of the glyph's picture; the advance is how far the pen
// moves. The space is a blank picture of its advance (or half the pixel size
// when it has none) by the pixel size, placed at the ascent, so that it counts
// as a full line in the font's metrics like every other glyph.
struct FontGlyph {
    int codepoint;
    int offset_x;
    int offset_y;
    int advance;
    int width;
    int height;
    unsigned char *coverage;  // width x height bytes of coverage 0..255, owned
};

struct FontGlyphSet {
    FontGlyph *glyphs;  // count entries, owned
    int count;
    int pixel_size;
    int ascent;  // pixels from the line top to the baseline
};

struct AtlasRect {
    int x, y, w, h;
};

// Checks the font file's table directory (an sfnt file with TrueType outlines,
// every table inside the file, the tables the rasteriser reads present and big
// enough, the glyph locations inside the outline table). False with a reason.
bool platform_font_check(const unsigned char *bytes, size_t size, char *why, size_t why_size);

// Renders the code points at the pixel size (1 to FONT_MAX_PIXEL_SIZE). A code
// point the font lacks takes the font's missing-glyph picture. Checks the font
// first, and each glyph's outline before it is rasterised. False with a reason;
// *out is then empty.
bool platform_font_glyphs(const unsigned char *bytes, size_t size, int pixel_size, const int *codepoints,
                          int count, FontGlyphSet *out, char *why, size_t why_size);
void platform_font_glyphs_free(FontGlyphSet *set);

// Packs the glyphs into one picture, row by row, with padding pixels around
// each: white pixels whose alpha is the coverage. rects gets one entry per glyph
// (its picture in the atlas). False when the atlas would be larger than
// FONT_ATLAS_MAX_SIDE a side or memory runs out.
bool platform_font_atlas(const FontGlyphSet &set, int padding, Image *atlas, AtlasRect *rects);
