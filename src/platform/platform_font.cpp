// TrueType fonts checked, rendered glyph by glyph and packed into an atlas.
//
// The rasteriser trusts the file it reads. Before it sees a font, the table
// directory and the tables it walks are checked against the file's size, and it
// reads from a copy with zero bytes appended, enough to cover the farthest any
// 16-bit offset or count inside a checked table can reach; the offsets that are
// 32 bits wide are checked one by one.
#include "platform/platform_font.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <stb_truetype.h>

#include "platform/platform_reason.h"

namespace {

// Farther than any 16-bit count or offset in a checked table can reach beyond
// the start of its own record (cmap segments, glyph outlines, metrics).
constexpr size_t READ_PADDING = size_t(1) << 20;
// Deepest nesting of composite glyphs accepted.
constexpr int COMPOSITE_DEPTH = 8;
// Most components one composite glyph may have, and most simple glyphs one
// glyph may expand to.
constexpr int MAX_PARTS = 256;
constexpr long MAX_PIECES = 4096;

uint16_t u16(const unsigned char *p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

int16_t s16(const unsigned char *p) {
    return static_cast<int16_t>(u16(p));
}

uint32_t u32(const unsigned char *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present = false;
};

struct FontLayout {
    Table cmap, head, hhea, hmtx, maxp, loca, glyf;
    int glyph_count = 0;
    bool long_locations = false;
};

// A table tag made printable for a message.
void tag_text(const unsigned char *tag, char out[5]) {
    for (int i = 0; i < 4; ++i)
        out[i] = (tag[i] >= 32 && tag[i] < 127) ? static_cast<char>(tag[i]) : '?';
    out[4] = '\0';
}

bool check_cmap(const unsigned char *bytes, const Table &cmap, char *why, size_t why_size) {
    const unsigned char *c = bytes + cmap.offset;
    if (cmap.length < 4) {
        platform_reason(why, why_size, "the character map is too short");
        return false;
    }
    uint32_t records = u16(c + 2);
    if (4 + 8 * uint64_t(records) > cmap.length) {
        platform_reason(why, why_size, "the character map's list runs past its end");
        return false;
    }
    for (uint32_t i = 0; i < records; ++i) {
        uint32_t at = u32(c + 4 + 8 * i + 4);
        if (uint64_t(at) + 8 > cmap.length) {
            platform_reason(why, why_size, "a character map table lies outside the character map");
            return false;
        }
        uint16_t platform = u16(c + 4 + 8 * i);
        uint16_t encoding = u16(c + 4 + 8 * i + 2);
        uint16_t format = u16(c + at);
        // The tables the rasteriser may pick must be of a format it reads.
        bool picked = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (picked && format != 0 && format != 4 && format != 6 && format != 12 && format != 13) {
            platform_reason(why, why_size, "the character map's table format %u is not read",
                            unsigned(format));
            return false;
        }
        if (format == 12 || format == 13) {
            if (uint64_t(at) + 16 > cmap.length ||
                uint64_t(at) + 16 + 12 * uint64_t(u32(c + at + 12)) > cmap.length) {
                platform_reason(why, why_size, "a character map table runs past the character map");
                return false;
            }
        }
    }
    return true;
}

bool check_locations(const unsigned char *bytes, const FontLayout &f, char *why, size_t why_size) {
    uint64_t entry = f.long_locations ? 4 : 2;
    if ((uint64_t(f.glyph_count) + 1) * entry > f.loca.length) {
        platform_reason(why, why_size, "the glyph locations table is too short for %d glyphs", f.glyph_count);
        return false;
    }
    const unsigned char *loca = bytes + f.loca.offset;
    for (int g = 0; g <= f.glyph_count; ++g) {
        uint64_t at = f.long_locations ? u32(loca + 4 * g) : uint64_t(u16(loca + 2 * g)) * 2;
        if (at > f.glyf.length) {
            platform_reason(why, why_size, "glyph %d lies outside the outline table", g);
            return false;
        }
    }
    return true;
}

bool read_layout(const unsigned char *bytes, size_t size, FontLayout *f, char *why, size_t why_size) {
    if (!bytes || size < 12) {
        platform_reason(why, why_size, "the file is too short for a font");
        return false;
    }
    uint32_t version = u32(bytes);
    if (version == 0x4f54544fu) {  // 'OTTO'
        platform_reason(why, why_size, "fonts with PostScript outlines are not read, only TrueType");
        return false;
    }
    if (version == 0x74746366u) {  // 'ttcf'
        platform_reason(why, why_size, "font collections are not read");
        return false;
    }
    if (version != 0x00010000u && version != 0x74727565u) {  // 1.0 or 'true'
        platform_reason(why, why_size, "not a TrueType font");
        return false;
    }
    uint32_t count = u16(bytes + 4);
    if (count == 0 || 12 + 16 * uint64_t(count) > size) {
        platform_reason(why, why_size, "the table directory runs past the end of the file");
        return false;
    }
    struct Wanted {
        const char *tag;
        Table *table;
    } wanted[] = {{"cmap", &f->cmap}, {"head", &f->head}, {"hhea", &f->hhea}, {"hmtx", &f->hmtx},
                  {"maxp", &f->maxp}, {"loca", &f->loca}, {"glyf", &f->glyf}};
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char *record = bytes + 12 + 16 * i;
        uint32_t offset = u32(record + 8);
        uint32_t length = u32(record + 12);
        if (uint64_t(offset) + length > size) {
            char tag[5];
            tag_text(record, tag);
            platform_reason(why, why_size, "table '%s' runs past the end of the file", tag);
            return false;
        }
        // The rasteriser takes the first table of a tag, and so does this check.
        for (Wanted &w : wanted) {
            if (!w.table->present && std::memcmp(record, w.tag, 4) == 0)
                *w.table = Table{offset, length, true};
        }
    }
    for (const Wanted &w : wanted) {
        if (!w.table->present) {
            platform_reason(why, why_size, "the font has no '%s' table", w.tag);
            return false;
        }
    }
    if (f->head.length < 54 || f->hhea.length < 36 || f->maxp.length < 6) {
        platform_reason(why, why_size, "the font's header tables are too short");
        return false;
    }
    int16_t location_format = s16(bytes + f->head.offset + 50);
    if (location_format != 0 && location_format != 1) {
        platform_reason(why, why_size, "the font's glyph locations have an unknown format");
        return false;
    }
    f->long_locations = location_format == 1;
    f->glyph_count = u16(bytes + f->maxp.offset + 4);
    const unsigned char *hhea = bytes + f->hhea.offset;
    if (s16(hhea + 4) - s16(hhea + 6) <= 0) {
        platform_reason(why, why_size, "the font's line height is not above zero");
        return false;
    }
    uint32_t long_metrics = u16(hhea + 34);
    if (long_metrics == 0 || 4 * uint64_t(long_metrics) > f->hmtx.length) {
        platform_reason(why, why_size, "the font's metrics table is too short");
        return false;
    }
    return check_cmap(bytes, f->cmap, why, why_size) && check_locations(bytes, *f, why, why_size);
}

// What the rasteriser would draw for each glyph, worked out once per glyph.
struct GlyphWalk {
    const unsigned char *bytes;
    const FontLayout *font;
    std::vector<long> pieces;  // simple glyphs drawn for it; 0 not worked out yet
    const char *problem = nullptr;
};

// Follows a simple glyph's points the way the rasteriser does, from the start
// of one outline to the next: an outline that starts off the curve makes it
// look at the point after, which the last point does not have. The glyph's
// records stay within the padded copy.
bool simple_glyph_ok(const unsigned char *g) {
    const int contours = s16(g);
    const unsigned char *ends = g + 10;
    const int points = 1 + u16(ends + 2 * contours - 2);
    const unsigned char *p = ends + 2 * contours + 2 + u16(ends + 2 * contours);
    std::vector<unsigned char> flags(static_cast<size_t>(points));
    int repeat = 0;
    unsigned char flag = 0;
    for (int i = 0; i < points; ++i) {
        if (repeat == 0) {
            flag = *p++;
            if (flag & 8) repeat = *p++;
        } else {
            --repeat;
        }
        flags[size_t(i)] = flag;
    }
    int next_start = 0;
    int contour = 0;
    for (int i = 0; i < points; ++i) {
        if (next_start != i) continue;
        if (!(flags[size_t(i)] & 1)) {
            if (i + 1 >= points) return false;
            if (flags[size_t(i) + 1] & 1) ++i;  // the next point becomes the start
        }
        next_start = 1 + u16(ends + 2 * contour);
        ++contour;
    }
    return true;
}

// Walks the components of a composite glyph (whose records stay within the
// padded copy) and counts the simple glyphs it expands to. -1 with a problem:
// parts that nest in a cycle or too deep would make the rasteriser recurse
// without end, a huge expansion would flood it, and parts placed by matching
// points are not read by it.
long glyph_pieces(GlyphWalk &walk, int glyph, int depth) {
    const FontLayout &f = *walk.font;
    if (glyph < 0 || glyph >= f.glyph_count) return 1;  // drawn as nothing
    if (walk.pieces[size_t(glyph)] != 0) return walk.pieces[size_t(glyph)];
    if (depth > COMPOSITE_DEPTH) {
        walk.problem = "nests its parts in a loop or too deep";
        return -1;
    }
    const unsigned char *loca = walk.bytes + f.loca.offset;
    uint64_t start = f.long_locations ? u32(loca + 4 * glyph) : uint64_t(u16(loca + 2 * glyph)) * 2;
    uint64_t end = f.long_locations ? u32(loca + 4 * glyph + 4) : uint64_t(u16(loca + 2 * glyph + 2)) * 2;
    const unsigned char *g = walk.bytes + f.glyf.offset + start;
    long pieces = 0;
    if (end <= start || s16(g) == 0) {
        pieces = 1;  // empty or backwards: drawn as nothing
    } else if (s16(g) > 0) {
        if (!simple_glyph_ok(g)) {
            walk.problem = "starts an outline off the curve at its last point";
            return -1;
        }
        pieces = 1;
    } else {
        const unsigned char *p = g + 10;
        bool more = true;
        for (int components = 0; more; ++components) {
            if (components == MAX_PARTS || p > g + (end - start) + 16) {
                walk.problem = "has more parts than its own data holds";
                return -1;
            }
            uint16_t flags = u16(p);
            if (!(flags & 2)) {
                walk.problem = "places its parts by matching points";
                return -1;
            }
            long part = glyph_pieces(walk, u16(p + 2), depth + 1);
            if (part < 0) return -1;
            pieces += part;
            if (pieces > MAX_PIECES) {
                walk.problem = "expands into too many parts";
                return -1;
            }
            p += 4;
            p += (flags & 1) ? 4 : 2;  // offsets as words or bytes
            if (flags & (1 << 3))
                p += 2;
            else if (flags & (1 << 6))
                p += 4;
            else if (flags & (1 << 7))
                p += 8;
            more = (flags & (1 << 5)) != 0;
        }
    }
    walk.pieces[size_t(glyph)] = pieces;
    return pieces;
}

}  // namespace

bool platform_font_check(const unsigned char *bytes, size_t size, char *why, size_t why_size) {
    FontLayout layout;
    return read_layout(bytes, size, &layout, why, why_size);
}

bool platform_font_glyphs(const unsigned char *bytes, size_t size, int pixel_size, const int *codepoints,
                          int count, FontGlyphSet *out, char *why, size_t why_size) {
    if (!out) return false;
    *out = FontGlyphSet{nullptr, 0, 0, 0};
    if (pixel_size < 1 || pixel_size > FONT_MAX_PIXEL_SIZE) {
        platform_reason(why, why_size, "a pixel size of %d is outside 1 to %d", pixel_size,
                        FONT_MAX_PIXEL_SIZE);
        return false;
    }
    if (!codepoints || count < 1) {
        platform_reason(why, why_size, "no glyphs were asked for");
        return false;
    }
    FontLayout layout;
    if (!read_layout(bytes, size, &layout, why, why_size)) return false;

    std::vector<unsigned char> copy(size + READ_PADDING, 0);
    std::memcpy(copy.data(), bytes, size);
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, copy.data(), 0)) {
        platform_reason(why, why_size, "the font has no usable character map");
        return false;
    }
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixel_size));
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    int ascent_px = static_cast<int>(static_cast<float>(ascent) * scale);
    // No glyph of a sound font is several times the pixel size.
    const int max_extent = 4 * pixel_size + 16;

    auto *glyphs = static_cast<FontGlyph *>(std::calloc(size_t(count), sizeof(FontGlyph)));
    if (!glyphs) {
        platform_reason(why, why_size, "out of memory");
        return false;
    }
    FontGlyphSet set{glyphs, count, pixel_size, ascent_px};
    GlyphWalk walk{copy.data(), &layout, std::vector<long>(size_t(layout.glyph_count) + 1, 0)};
    for (int i = 0; i < count; ++i) {
        FontGlyph &glyph = glyphs[i];
        glyph.codepoint = codepoints[i];
        int index = stbtt_FindGlyphIndex(&info, codepoints[i]);
        if (glyph_pieces(walk, index, 0) < 0) {
            platform_reason(why, why_size, "glyph %d of the font %s", index, walk.problem);
            platform_font_glyphs_free(&set);
            return false;
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        glyph.advance = static_cast<int>(static_cast<float>(advance) * scale);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        if (x1 - x0 > max_extent || y1 - y0 > max_extent || x1 < x0 || y1 < y0) {
            platform_reason(why, why_size, "glyph %d of the font is far larger than its pixel size", index);
            platform_font_glyphs_free(&set);
            return false;
        }
        int w = 0;
        int h = 0;
        int xoff = 0;
        int yoff = 0;
        unsigned char *bitmap = nullptr;
        if (x1 > x0 && y1 > y0)
            bitmap = stbtt_GetGlyphBitmap(&info, scale, scale, index, &w, &h, &xoff, &yoff);
        if (bitmap && w > 0 && h > 0) {
            glyph.coverage = static_cast<unsigned char *>(std::malloc(size_t(w) * size_t(h)));
            if (!glyph.coverage) {
                stbtt_FreeBitmap(bitmap, nullptr);
                platform_reason(why, why_size, "out of memory");
                platform_font_glyphs_free(&set);
                return false;
            }
            std::memcpy(glyph.coverage, bitmap, size_t(w) * size_t(h));
            glyph.width = w;
            glyph.height = h;
            glyph.offset_x = xoff;
            glyph.offset_y = yoff + ascent_px;
        } else if (codepoints[i] == ' ') {
            glyph.width = glyph.advance > 0 ? glyph.advance : pixel_size / 2;
            glyph.height = pixel_size;
            glyph.coverage =
                static_cast<unsigned char *>(std::calloc(size_t(glyph.width) * size_t(glyph.height), 1));
            if (!glyph.coverage) {
                platform_reason(why, why_size, "out of memory");
                platform_font_glyphs_free(&set);
                return false;
            }
            glyph.offset_y = ascent_px;
        }
        if (bitmap) stbtt_FreeBitmap(bitmap, nullptr);
    }
    *out = set;
    return true;
}

void platform_font_glyphs_free(FontGlyphSet *set) {
    if (!set) return;
    for (int i = 0; set->glyphs && i < set->count; ++i)
        std::free(set->glyphs[i].coverage);
    std::free(set->glyphs);
    *set = FontGlyphSet{nullptr, 0, 0, 0};
}

bool platform_font_atlas(const FontGlyphSet &set, int padding, Image *atlas, AtlasRect *rects) {
    if (!atlas || !rects || !set.glyphs || set.count < 1) return false;
    *atlas = Image{nullptr, 0, 0};
    if (padding < 0) padding = 0;
    uint64_t area = 0;
    int widest = 0;
    for (int i = 0; i < set.count; ++i) {
        const FontGlyph &g = set.glyphs[i];
        area += uint64_t(g.width + 2 * padding) * uint64_t(g.height + 2 * padding);
        if (g.width + 2 * padding > widest) widest = g.width + 2 * padding;
    }
    int side = 64;
    while ((uint64_t(side) * side < area * 13 / 10 || side < widest) && side < FONT_ATLAS_MAX_SIDE)
        side *= 2;
    if (side < widest) return false;
    // Glyphs go in rows in their own order; the atlas grows downwards until it
    // is square at the limit.
    int width = side;
    int height = side;
    for (;;) {
        int x = 0;
        int y = 0;
        int row = 0;
        bool fits = true;
        for (int i = 0; i < set.count && fits; ++i) {
            const FontGlyph &g = set.glyphs[i];
            int cw = g.width + 2 * padding;
            int ch = g.height + 2 * padding;
            if (x + cw > width) {
                x = 0;
                y += row;
                row = 0;
            }
            if (y + ch > height) fits = false;
            rects[i] = AtlasRect{x + padding, y + padding, g.width, g.height};
            x += cw;
            if (ch > row) row = ch;
        }
        if (fits) break;
        if (height >= FONT_ATLAS_MAX_SIDE) return false;
        height *= 2;
    }
    Image image = platform_image_alloc(width, height);
    if (!image.data) return false;
    for (size_t p = 0; p < size_t(width) * size_t(height); ++p) {
        image.data[p * 4 + 0] = 255;
        image.data[p * 4 + 1] = 255;
        image.data[p * 4 + 2] = 255;
    }
    for (int i = 0; i < set.count; ++i) {
        const FontGlyph &g = set.glyphs[i];
        for (int row = 0; row < g.height; ++row) {
            unsigned char *dst =
                image.data + (size_t(rects[i].y + row) * size_t(width) + size_t(rects[i].x)) * 4;
            for (int col = 0; col < g.width; ++col)
                dst[col * 4 + 3] = g.coverage[size_t(row) * size_t(g.width) + col];
        }
    }
    *atlas = image;
    return true;
}
