// TrueType fonts: the check of the file before the rasteriser reads it, glyph
// metrics and pictures, and the atlas.
#include "platform/platform_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low 16 bits of v with the high byte first, the byte order of TrueType files.
// Negative values come out in two's complement, so -200 is written as FF 38 and -1 as FF FF.
void be16(Bytes &b, int v) {
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    b.push_back(static_cast<unsigned char>(v & 0xff));
}

// Splits the value into two be16 halves: 0x00010000 becomes the bytes 00 01 00 00.
void be32(Bytes &b, uint32_t v) {
    be16(b, static_cast<int>(v >> 16));
    be16(b, static_cast<int>(v & 0xffff));
}

// A small TrueType font made here: 'A' is glyph 1, a square; 'B' is glyph 2,
// whatever the test puts there (a composite by default that names glyph 1).
struct FontBuilder {
    // Raw outline record of 'B'. Tests either replace it whole or patch single bytes of the
    // default composite, so that record's byte layout matters.
    Bytes glyph_b;
    std::vector<Bytes> extra;  // glyphs 3 and up
    // Ascent, descent and units go into the header tables in font units. With 800, -200 and 1000
    // the line is exactly 1000 units high, so at 20 px one unit is 0.02 px.
    int ascent = 800;
    int descent = -200;
    int units = 1000;

    FontBuilder() {
        // Composite: flags (offsets given as words), glyph 1, offsets 0, 0.
        Bytes g;
        // A contour count of -1 marks a composite glyph. With the four box values after it, the
        // part list starts at byte 10.
        be16(g, -1);
        for (int v : {0, 0, 600, 700})
            be16(g, v);
        // The flags land in bytes 10 and 11, the glyph number in bytes 12 and 13. The tests patch
        // bytes 11 and 13, so a field added before them would make those patches hit something
        // else.
        be16(g, 0x0003);
        be16(g, 1);
        be16(g, 0);
        be16(g, 0);
        glyph_b = g;
    }

    // A composite of count copies of one glyph, side by side.
    static Bytes composite_of(int glyph, int count) {
        // Each part takes 8 bytes after the 10-byte header, so 100 parts make a record of 810
        // bytes. The count is what matters to the tests; part i is shifted by just i font units.
        Bytes g;
        be16(g, -1);
        for (int v : {0, 0, 600, 700})
            be16(g, v);
        for (int i = 0; i < count; ++i) {
            be16(g, 0x0003 | (i + 1 < count ? 0x0020 : 0));  // more parts follow
            be16(g, glyph);
            be16(g, i);
            be16(g, 0);
        }
        return g;
    }

    // A simple glyph of four corners, counted from (x0, y0) along the bottom, up the right side
    // and back along the top. The record is 34 bytes, an even length, so build() adds no padding
    // after it.
    static Bytes square(int x0, int y0, int x1, int y1) {
        Bytes g;
        be16(g, 1);  // one contour
        for (int v : {x0, y0, x1, y1})
            be16(g, v);
        be16(g, 3);  // last point of the contour
        be16(g, 0);  // no instructions
        for (int i = 0; i < 4; ++i)
            g.push_back(0x01);  // on curve, coordinates as words
        // Coordinates are stored as steps from the point before, not as positions. For x0 = 100
        // and x1 = 500 the steps are 100, 400, 0, -400. Zero steps are written out too, because a
        // flag of 0x01 promises a full word for each coordinate.
        for (int v : {x0, x1 - x0, 0, x0 - x1})
            be16(g, v);
        for (int v : {y0, 0, y1 - y0, 0})
            be16(g, v);
        return g;
    }

    // A square followed by an outline of one point, on or off the curve.
    static Bytes square_and_point(bool point_on_curve) {
        // Both contours share one point list: the first ends at point 3, the second at point 4, so
        // the second holds that single point.
        Bytes g;
        be16(g, 2);
        for (int v : {100, 0, 500, 700})
            be16(g, v);
        be16(g, 3);
        be16(g, 4);
        be16(g, 0);
        for (int i = 0; i < 4; ++i)
            g.push_back(0x01);
        g.push_back(point_on_curve ? 0x01 : 0x00);
        // The fifth step leads from the square's last corner (100, 700) by (200, -300) to the lone
        // point at (300, 400), inside the square. Its record is 41 bytes long, the odd length that
        // build() has to pad.
        for (int v : {100, 400, 0, -400, 200})
            be16(g, v);
        for (int v : {0, 0, 700, 0, -300})
            be16(g, v);
        return g;
    }

    // Writes the seven tables one by one, then the file header, the table directory and the table
    // bodies. The builder's fields are only read, so a test can set them in any order before the
    // call.
    Bytes build() const {
        // The position in this list is the glyph number. Glyph 0 is empty and stands for
        // characters the font lacks; extra continues at number 3, which is the number the nested
        // composites refer to.
        std::vector<Bytes> glyphs = {Bytes{}, square(100, 0, 500, 700), glyph_b};
        glyphs.insert(glyphs.end(), extra.begin(), extra.end());
        const int count = static_cast<int>(glyphs.size());
        Bytes glyf;
        Bytes loca;
        for (const Bytes &g : glyphs) {
            // The short form of the location table stores offset / 2, so each outline must start
            // at an even byte; the padding below sees to that. The zeros left in the head table
            // select this short form.
            be16(loca, static_cast<int>(glyf.size() / 2));
            glyf.insert(glyf.end(), g.begin(), g.end());
            if (glyf.size() % 2) glyf.push_back(0);
        }
        // One entry more than there are glyphs, since a glyph's length is the next entry minus its
        // own. With the default glyphs the entries are 0, 0, 17 and 26, for outlines of 0, 34 and
        // 18 bytes.
        be16(loca, static_cast<int>(glyf.size() / 2));

        Bytes head(54, 0);
        head[18] = static_cast<unsigned char>(units >> 8);
        head[19] = static_cast<unsigned char>(units & 0xff);
        Bytes hhea(36, 0);
        hhea[4] = static_cast<unsigned char>((ascent >> 8) & 0xff);
        hhea[5] = static_cast<unsigned char>(ascent & 0xff);
        hhea[6] = static_cast<unsigned char>((descent >> 8) & 0xff);
        hhea[7] = static_cast<unsigned char>(descent & 0xff);
        // The number of full metric records, which has to agree with the entries written to hmtx.
        // Only its low byte is set, so a built font can hold up to 255 glyphs.
        hhea[35] = static_cast<unsigned char>(count);
        Bytes maxp;
        // This short version of the table carries nothing but the glyph count.
        be32(maxp, 0x00005000);
        be16(maxp, count);
        Bytes hmtx;
        for (int i = 0; i < count; ++i) {
            // Every glyph advances by 600 units, the empty glyph 0 included, which is 12 px at a
            // size of 20.
            be16(hmtx, 600);
            be16(hmtx, 0);
        }
        Bytes cmap;
        be16(cmap, 0);
        be16(cmap, 1);
        be16(cmap, 3);
        be16(cmap, 1);
        // The subtable's offset from the start of cmap: 4 bytes of header plus one 8-byte record.
        // The damage tests rely on the offset standing at byte 8 and the subtable at byte 12.
        be32(cmap, 12);
        Bytes sub;
        be16(sub, 4);
        be16(sub, 0);  // length, filled below
        be16(sub, 0);
        be16(sub, 4);  // two segments
        be16(sub, 4);
        be16(sub, 1);
        be16(sub, 0);
        // The segments are stored as parallel arrays: ends, a padding word, starts, deltas, range
        // offsets. The final segment at 0xffff is required by the format as an end mark.
        be16(sub, 'B');
        be16(sub, 0xffff);
        be16(sub, 0);
        be16(sub, 'A');
        be16(sub, 0xffff);
        // The glyph number is the character plus this delta, modulo 65536: 'A' gives 1 and 'B'
        // gives 2. In the end segment 0xffff + 1 wraps to glyph 0.
        be16(sub, 1 - 'A');
        be16(sub, 1);
        be16(sub, 0);
        be16(sub, 0);
        sub[2] = static_cast<unsigned char>(sub.size() >> 8);
        sub[3] = static_cast<unsigned char>(sub.size() & 0xff);
        cmap.insert(cmap.end(), sub.begin(), sub.end());

        // The map sorts by tag, and the table directory has to be in ascending tag order.
        std::map<std::string, Bytes> tables = {{"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
                                               {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
        Bytes font;
        be32(font, 0x00010000);
        be16(font, static_cast<int>(tables.size()));
        be16(font, 0);
        be16(font, 0);
        be16(font, 0);
        // Bodies start after the 12-byte header and one 16-byte record per table: 12 + 16 * 7 =
        // 124.
        uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
        Bytes body;
        for (const auto &[tag, data] : tables) {
            font.insert(font.end(), tag.begin(), tag.end());
            // The checksum field stays 0; the tests expect such a font to be accepted.
            be32(font, 0);
            be32(font, offset + static_cast<uint32_t>(body.size()));
            // The recorded length is the one before padding, while the padding below keeps the
            // next table on a 4-byte boundary. A maxp of 6 bytes is therefore listed as 6 and
            // takes up 8.
            be32(font, static_cast<uint32_t>(data.size()));
            body.insert(body.end(), data.begin(), data.end());
            while (body.size() % 4)
                body.push_back(0);
        }
        font.insert(font.end(), body.begin(), body.end());
        return font;
    }
};

// The directory record of a table, to damage it.
size_t record_of(const Bytes &font, const char *tag) {
    // Walks the 16-byte records behind the 12-byte header. In the result the table's offset is at
    // +8 and its length at +12. An unknown tag gives 0, which cannot be a record because the file
    // header is there.
    int count = (font[4] << 8) | font[5];
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(font.data() + 12 + 16 * i, tag, 4) == 0) return 12 + 16 * static_cast<size_t>(i);
    }
    return 0;
}

// Overwrites four bytes in place, high byte first. There is no range check, so at + 4 must not
// exceed the size.
void put32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

uint32_t get32(const Bytes &b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Runs the rasteriser over the whole file and hands its message back as a string on success and
// failure alike. After a true result the caller owns the glyphs and has to free the set.
bool glyphs_of(const Bytes &font, int px, const std::vector<int> &codepoints, FontGlyphSet *set,
               std::string *why) {
    char text[160] = "";
    bool ok = platform_font_glyphs(font.data(), font.size(), px, codepoints.data(),
                                   static_cast<int>(codepoints.size()), set, text, sizeof text);
    *why = text;
    return ok;
}

Bytes system_font() {
    // A missing file yields an empty vector rather than an error, so each caller asserts that the
    // result is not empty before using it.
    std::ifstream in("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(PlatformFont, BuiltFontRendersItsGlyphs) {
    Bytes font = FontBuilder().build();
    char why[160] = "";
    ASSERT_TRUE(platform_font_check(font.data(), font.size(), why, sizeof why)) << why;
    FontGlyphSet set;
    std::string reason;
    ASSERT_TRUE(glyphs_of(font, 20, {'A', ' ', 'B', 'Z'}, &set, &reason)) << reason;
    ASSERT_EQ(set.count, 4);
    EXPECT_EQ(set.ascent, 16);  // 800 of 1000 units at 20 px
    const FontGlyph &a = set.glyphs[0];
    EXPECT_EQ(a.codepoint, 'A');
    // 600 units * 20 / 1000 = 12 px. In the same way the square is at least 8 px wide and 14 px
    // high; the comparisons leave room for an extra edge pixel.
    EXPECT_EQ(a.advance, 12);
    EXPECT_GE(a.width, 8);
    EXPECT_GE(a.height, 14);
    ASSERT_NE(a.coverage, nullptr);
    EXPECT_EQ(a.coverage[(a.height / 2) * a.width + a.width / 2], 255);  // inside the square
    EXPECT_EQ(a.offset_y, 16 - 14);  // the square's top at 700 units sits 2 px below the line top
    const FontGlyph &space = set.glyphs[1];
    // This font has no space character, so the advance is that of glyph 0. The space still gets a
    // blank picture of its advance by the line height, 12 by 20, unlike 'Z' below, which is
    // missing as well and gets no picture.
    EXPECT_EQ(space.width, 12);
    EXPECT_EQ(space.height, 20);
    EXPECT_EQ(space.offset_y, 16);
    ASSERT_NE(space.coverage, nullptr);
    EXPECT_EQ(space.coverage[0], 0);
    // The composite draws glyph 1 in its own box.
    ASSERT_NE(set.glyphs[2].coverage, nullptr);
    EXPECT_EQ(set.glyphs[2].height, a.height);
    // The composite's box starts at x = 0, the square at 100 units, so the centre of the square
    // lies 100 * 20 / 1000 = 2 px further right than in the picture of 'A'.
    EXPECT_EQ(set.glyphs[2].coverage[(a.height / 2) * set.glyphs[2].width + 2 + a.width / 2], 255);
    EXPECT_EQ(set.glyphs[3].coverage, nullptr);  // missing: the empty glyph 0
    platform_font_glyphs_free(&set);
    EXPECT_EQ(set.glyphs, nullptr);
}

TEST(PlatformFont, DamagedFontsAreRefusedWithAReason) {
    const Bytes good = FontBuilder().build();
    // Each case pairs a broken copy of the good font with a piece of the message it must produce.
    // The match is by substring, so the full message may say more.
    struct Case {
        const char *name;
        Bytes font;
        const char *reason;
    };
    std::vector<Case> cases;
    {
        Bytes f = good;
        size_t r = record_of(f, "glyf");
        // The whole built font is 340 bytes, so 4096 more puts the table's end beyond the file
        // wherever the table stands.
        put32(f, r + 12, get32(f, r + 12) + 4096);
        cases.push_back({"table past the end", f, "table 'glyf' runs past the end of the file"});
    }
    {
        Bytes f = good;
        size_t r = record_of(f, "hmtx");
        // The 12 bytes of hmtx would end at 0xfffffffc, so the sum still fits in 32 bits and lies
        // far past the file.
        put32(f, r + 8, 0xfffffff0u);
        cases.push_back({"offset past the end", f, "table 'hmtx' runs past the end"});
    }
    {
        // 40 bytes hold the header, one whole record and part of the next, while the header still
        // announces seven tables.
        Bytes f(good.begin(), good.begin() + 40);
        cases.push_back({"directory cut off", f, "table directory runs past the end"});
    }
    {
        Bytes f = good;
        std::memcpy(f.data() + record_of(f, "loca"), "locX", 4);
        cases.push_back({"table missing", f, "no 'loca' table"});
    }
    {
        Bytes f = good;
        put32(f, 0, 0x4f54544fu);
        cases.push_back({"PostScript outlines", f, "only TrueType"});
    }
    {
        Bytes f = good;
        put32(f, 0, 0x74746366u);
        cases.push_back({"collection", f, "collections"});
    }
    {
        Bytes f = good;
        put32(f, 0, 0x12345678u);
        cases.push_back({"not a font", f, "not a TrueType font"});
    }
    {
        Bytes f(good.begin(), good.begin() + 8);
        cases.push_back({"too short", f, "too short"});
    }
    {
        Bytes f = good;
        size_t loca = get32(f, record_of(f, "loca") + 8);
        // Byte 6 is the high byte of the fourth entry. It turns 26 into 0x7f1a, which stands for
        // byte offset 65076 in a glyf table of 52 bytes.
        f[loca + 6] = 0x7f;  // the end of glyph 2 far past the outlines
        cases.push_back({"glyph location past the outlines", f, "outside the outline table"});
    }
    {
        Bytes f = good;
        size_t cmap = get32(f, record_of(f, "cmap") + 8);
        put32(f, cmap + 8, 0x00ffffffu);
        cases.push_back({"character map table elsewhere", f, "outside the character map"});
    }
    {
        Bytes f = good;
        size_t cmap = get32(f, record_of(f, "cmap") + 8);
        f[cmap + 12 + 1] = 2;  // a format the rasteriser cannot read
        cases.push_back({"character map of format 2", f, "format 2 is not read"});
    }
    for (const Case &c : cases) {
        char why[160] = "";
        EXPECT_FALSE(platform_font_check(c.font.data(), c.font.size(), why, sizeof why)) << c.name;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.name << ": " << why;
        // The set starts with a made-up pointer and counts, so the null check below proves that a
        // refusal clears the set instead of leaving it as it was.
        FontGlyphSet set = {reinterpret_cast<FontGlyph *>(8), 3, 1, 1};
        std::string reason;
        EXPECT_FALSE(glyphs_of(c.font, 16, {'A'}, &set, &reason)) << c.name;
        EXPECT_EQ(set.glyphs, nullptr) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
}

TEST(PlatformFont, GlyphsThatWouldHangOrFloodTheRasteriserAreRefused) {
    FontBuilder self_loop;
    // 'B' names itself as its only part.
    self_loop.glyph_b[13] = 2;
    FontBuilder matched;
    matched.glyph_b[11] = 0x01;  // parts placed by matching points
    FontBuilder flood;           // 'B' is 100 copies of glyph 3, itself 100 copies of glyph 1
    flood.glyph_b = FontBuilder::composite_of(3, 100);
    // The extra glyph becomes number 3. Neither level is large by itself; drawing 'B' multiplies
    // them to 100 * 100 parts, against 10 * 10 = 100 in the accepted font below.
    flood.extra = {FontBuilder::composite_of(1, 100)};
    FontBuilder few;  // the same with 10 and 10: drawn
    few.glyph_b = FontBuilder::composite_of(3, 10);
    few.extra = {FontBuilder::composite_of(1, 10)};
    FontBuilder stray;
    stray.glyph_b = FontBuilder::square_and_point(false);
    FontBuilder stray_on;  // the same point on the curve: drawn
    stray_on.glyph_b = FontBuilder::square_and_point(true);
    FontBuilder huge;
    // The line height shrinks to one font unit, so at 32 px the square of 400 by 700 units would
    // become 12800 by 22400 pixels.
    huge.ascent = 1;
    huge.descent = 0;  // one font unit becomes the whole pixel size
    struct Case {
        const char *name;
        Bytes font;
        int codepoint;
        const char *reason;
    } cases[] = {
        {"composite naming itself", self_loop.build(), 'B', "in a loop or too deep"},
        {"composite placed by points", matched.build(), 'B', "matching points"},
        {"composite expanding into ten thousand parts", flood.build(), 'B', "too many parts"},
        {"glyph far larger than the pixel size", huge.build(), 'A', "far larger"},
        {"outline of one point off the curve at the end", stray.build(), 'B', "off the curve"},
    };
    for (const Case &c : cases) {
        FontGlyphSet set;
        std::string reason;
        EXPECT_FALSE(glyphs_of(c.font, 32, {c.codepoint}, &set, &reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
    FontGlyphSet set;
    std::string reason;
    // The accepted fonts sit close to the refused ones in shape, so a check that became too strict
    // fails here.
    for (const Bytes &font : {few.build(), stray_on.build()}) {
        ASSERT_TRUE(glyphs_of(font, 32, {'B'}, &set, &reason)) << reason;
        EXPECT_NE(set.glyphs[0].coverage, nullptr);
        platform_font_glyphs_free(&set);
    }
}

TEST(PlatformFont, PixelSizeIsCapped) {
    Bytes font = FontBuilder().build();
    // Covers zero, a negative size and the first size above the cap; the cap itself has to work,
    // which the end of the test shows.
    for (int px : {0, -4, FONT_MAX_PIXEL_SIZE + 1}) {
        FontGlyphSet set;
        std::string reason;
        EXPECT_FALSE(glyphs_of(font, px, {'A'}, &set, &reason)) << px;
        EXPECT_NE(reason.find("pixel size"), std::string::npos) << reason;
    }
    FontGlyphSet set;
    std::string reason;
    ASSERT_TRUE(glyphs_of(font, FONT_MAX_PIXEL_SIZE, {'A'}, &set, &reason)) << reason;
    platform_font_glyphs_free(&set);
}

TEST(PlatformFont, SystemFontRendersTheAsciiRangeIntoAnAtlas) {
    Bytes font = system_font();
    ASSERT_FALSE(font.empty()) << "fonts-liberation is installed by scripts/setup";
    std::vector<int> codepoints;
    for (int c = 32; c <= 126; ++c)
        codepoints.push_back(c);
    // 95 ASCII characters and four arrows make the 99 glyphs expected below. The arrows lie far
    // outside the ASCII range.
    codepoints.insert(codepoints.end(), {0x2193, 0x2191, 0x2192, 0x2190});
    FontGlyphSet set;
    std::string reason;
    ASSERT_TRUE(glyphs_of(font, 16, codepoints, &set, &reason)) << reason;
    ASSERT_EQ(set.count, 99);
    for (int i = 1; i < 95; ++i)
        EXPECT_GT(set.glyphs[i].advance, 0) << char(32 + i);

    // The atlas fills one rectangle per glyph in the order of the set, so the array needs
    // set.count entries.
    std::vector<AtlasRect> rects(static_cast<size_t>(set.count));
    Image atlas;
    ASSERT_TRUE(platform_font_atlas(set, 2, &atlas, rects.data()));
    for (int i = 0; i < set.count; ++i) {
        const AtlasRect &r = rects[static_cast<size_t>(i)];
        const FontGlyph &g = set.glyphs[i];
        ASSERT_EQ(r.w, g.width);
        ASSERT_GE(r.x, 2);
        ASSERT_GE(r.y, 2);
        ASSERT_LE(r.x + r.w + 2, atlas.width);
        ASSERT_LE(r.y + r.h + 2, atlas.height);
        for (int j = 0; j < i; ++j) {
            const AtlasRect &o = rects[static_cast<size_t>(j)];
            // Both rectangles are widened by the padding of 2, so neighbours keep 4 px between
            // them: one at x = 2 with width 8 lets the next start at 14 or later. Rectangles of no
            // width cannot overlap and are let through.
            bool apart = r.x + r.w + 2 <= o.x - 2 || o.x + o.w + 2 <= r.x - 2 || r.y + r.h + 2 <= o.y - 2 ||
                         o.y + o.h + 2 <= r.y - 2 || r.w == 0 || o.w == 0;
            ASSERT_TRUE(apart) << "glyphs " << i << " and " << j << " share atlas pixels";
        }
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // Atlas pixels are four bytes each. The coverage goes into alpha while the colour
                // stays white, also where the coverage is 0.
                const unsigned char *p = atlas.data + ((size_t(r.y + y) * atlas.width) + size_t(r.x + x)) * 4;
                ASSERT_EQ(p[3], g.coverage[size_t(y) * g.width + x]);
                ASSERT_EQ(p[0], 255);
            }
        }
    }
    platform_image_free(&atlas);
    platform_font_glyphs_free(&set);
}

TEST(PlatformFont, AtlasLargerThanTheCapIsRefused) {
    Bytes font = system_font();
    ASSERT_FALSE(font.empty());
    std::vector<int> codepoints;
    for (int c = 32; c <= 126; ++c)
        codepoints.push_back(c);
    // Adds 1088 code points to the 95 ASCII ones. At the largest pixel size each glyph can still
    // be drawn, but together they exceed what one atlas may hold.
    for (int c = 0xc0; c <= 0x4ff; ++c)
        codepoints.push_back(c);
    FontGlyphSet set;
    std::string reason;
    ASSERT_TRUE(glyphs_of(font, FONT_MAX_PIXEL_SIZE, codepoints, &set, &reason)) << reason;
    std::vector<AtlasRect> rects(static_cast<size_t>(set.count));
    Image atlas = {nullptr, 0, 0};
    // The refusal concerns the atlas alone: the glyph set stays valid and is still freed by the
    // test.
    EXPECT_FALSE(platform_font_atlas(set, 2, &atlas, rects.data()));
    EXPECT_EQ(atlas.data, nullptr);
    platform_font_glyphs_free(&set);
}

}  // namespace
