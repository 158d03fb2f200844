// Text layer drawing, headless: loading the strip and its failures, the line-art
// cells, blank bytes, arrows, caps and the atlas following the zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/text.h"
#include "gfx/text_truetype.h"
#include "platform/platform_image.h"
#include "support/headless.h"
#include "support/modern_pack.h"
#include "support/scoped_target.h"
#include "support/temp_dir.h"

namespace {

// Packed colours carry alpha in the top byte and red in the lowest, so 0xff0000ff is solid red.
constexpr uint32_t kWhite = 0xffffffffu, kBlack = 0xff000000u;

// What a text drew into a target cleared to black: a hash of the picture, and
// the box of its lit pixels.
struct Drawn {
    // Taken over the whole target, so the same glyph drawn one pixel further on counts as a
    // different picture.
    uint64_t hash;
    int cols, rows;  // 0 when nothing was lit
    bool blank() const { return cols == 0; }
    // The hash alone decides; the box serves only for blank() and for comparing sizes.
    bool operator==(const Drawn &o) const { return hash == o.hash; }
};

// Lets gtest print a readable value when a comparison fails. std::hex stays set on a stream, so
// std::dec puts it back for whatever is printed next.
std::ostream &operator<<(std::ostream &os, const Drawn &d) {
    return os << "{" << d.cols << " x " << d.rows << " lit, hash " << std::hex << d.hash << std::dec << "}";
}

// Draws into a fresh target each time, so calls do not affect each other's pixels. Font and atlas
// are shared state: what comes out depends on the last bfont_init and bfont_set_zoom.
Drawn draw_text(const char *text, int w = 160, int h = 48, float zoom = 1.0f) {
    ScopedTarget target(w, h);
    gfx_target_begin(target.get());
    gfx_clear(kBlack);
    if (zoom != 1.0f) gfx_zoom_begin(zoom);
    bfont_draw(text, 2, 2, kWhite);
    if (zoom != 1.0f) gfx_zoom_end();
    gfx_target_end();
    // The pixels are read only after gfx_target_end, when drawing to the target is finished.
    Pixels p(target.get());
    EXPECT_TRUE(p.ok());
    // The box starts inside out, so the first lit pixel sets both ends. With columns 2 to 9 lit
    // the width is 9 - 2 + 1 = 8; with nothing lit x1 stays -1 and the result is 0.
    int x0 = p.width(), x1 = -1, y0 = p.height(), y1 = -1;
    for (int y = 0; y < p.height(); y++)
        for (int x = 0; x < p.width(); x++)
            if (p.at(x, y) != kBlack) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return Drawn{p.hash(), x1 < 0 ? 0 : x1 - x0 + 1, y1 < 0 ? 0 : y1 - y0 + 1};
}

// A strip picture of 128 cells of cw x ch, each filled by the callback.
std::string make_strip(int cw, int ch, uint32_t (*cell_pixel)(int cell, int x, int y)) {
    // All cells lie in one row, so cells 8 wide make a picture 1024 wide.
    Image image = platform_image_alloc(128 * cw, ch);
    for (int cell = 0; cell < 128; cell++)
        for (int y = 0; y < ch; y++)
            for (int x = 0; x < cw; x++) {
                uint32_t v = cell_pixel(cell, x, y);
                // Pixel index times four bytes: with cw 8, cell 5 at x 3, y 0 is pixel 43, byte
                // 172. memcpy writes the packed value without treating the byte buffer as an array
                // of integers.
                std::memcpy(image.data + (size_t(y) * image.width + cell * cw + x) * 4, &v, 4);
            }
    std::vector<unsigned char> png;
    EXPECT_TRUE(platform_png_encode(image, &png));
    platform_image_free(&image);
    return std::string(png.begin(), png.end());
}

std::string init_output(const Resources *res, bool *ok) {
    // Flushed before the capture so that earlier buffered text cannot end up in it, and again
    // after the init so that nothing of its own is left out.
    fflush(stdout);
    testing::internal::CaptureStdout();
    *ok = bfont_init(res);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(TextDraw, StripFailuresLeaveTextUndrawableButMeasurable) {
    struct Case {
        const char *name;
        bool with_strip;
        std::string strip;
        bool window;
        const char *line;
    };
    // Each case stops the strip at a later stage: reading the file, decoding it, uploading it. The
    // expected line names that stage.
    const Case cases[] = {
        {"missing", false, "", true, "bfont: failed to read art/font/gv-font.png\n"},
        {"not a picture", true, std::string(300, 'x'), true,
         "bfont: failed to decode art/font/gv-font.png\n"},
        {"no window", true, "", false, "bfont: failed to upload art/font/gv-font.png\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ModernPackOptions options;
        options.font_file = "";
        options.with_strip = c.with_strip;
        options.strip_bytes = c.strip;
        ToolkitPack pack(modern_pack_write(dir, options));
        ASSERT_TRUE(pack.ok());
        // Held by pointer because one case must run without a window; otherwise it lives to the
        // end of the round.
        std::unique_ptr<ScopedHeadless> window;
        if (c.window) window = std::make_unique<ScopedHeadless>(64, 64);
        // Starts as the opposite of the expected answer, so the check below proves that the result
        // was written.
        bool ok = true;
        EXPECT_EQ(init_output(pack.res(), &ok), c.line);
        EXPECT_FALSE(ok);
        EXPECT_EQ(bfont_glyph_w(), 8);
        // Two characters at the default width of 8. Layout can still measure text when there is no
        // font to draw.
        EXPECT_EQ(bfont_measure("AB").w, 16.0f);
        // Drawing needs a window, so the case without one is only measured.
        if (c.window) {
            EXPECT_TRUE(draw_text("HELLO").blank());
        }
    }
}

TEST(TextDraw, StripCellsAreReadFromThePictureWidth) {
    struct Case {
        int w, h;  // picture size
        int cell_w, cell_h;
    };
    // The cell width is the picture width over 128 and the cell height is the full picture height:
    // 2048 gives 16, and 1024 x 12 gives 8 x 12. A width of 64 would give 0, so 8 is used instead.
    const Case cases[] = {{1024, 8, 8, 8}, {2048, 16, 16, 16}, {64, 8, 8, 8}, {1024, 12, 8, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Image image = platform_image_alloc(c.w, c.h);
        std::vector<unsigned char> png;
        ASSERT_TRUE(platform_png_encode(image, &png));
        platform_image_free(&image);
        TempDir dir;
        ModernPackOptions options;
        options.font_file = "";
        options.strip_bytes.assign(png.begin(), png.end());
        ToolkitPack pack(modern_pack_write(dir, options));
        ScopedHeadless window(64, 64);
        bool ok = false;
        // No output at all means that no stage of loading complained.
        EXPECT_EQ(init_output(pack.res(), &ok), "");
        EXPECT_TRUE(ok);
        // These are the cell sizes inside the picture, as opposed to bfont_glyph_w, the width used
        // for layout.
        EXPECT_EQ(bfont_src_glyph_w(), c.cell_w);
        EXPECT_EQ(bfont_src_glyph_h(), c.cell_h);
    }
}

TEST(TextDraw, LineArtBytesShowExactlyTheirGlyphsOnTheStrip) {
    // Cells 5, 28, 29 and 31 start as solid red blocks; the glyphs they stand
    // for are thin white strokes on transparent ground. After loading, each
    // control byte must draw its glyph and nothing of the red block.
    TempDir dir;
    ModernPackOptions options;
    options.font_file = "";
    // make_strip takes a plain function pointer, so this lambda must not capture anything.
    options.strip_bytes = make_strip(8, 8, [](int cell, int x, int y) -> uint32_t {
        if (cell == 5 || cell == 28 || cell == 29 || cell == 31) return 0xff0000ffu;
        if (cell == '|' && x == 3) return kWhite;
        if (cell == '-' && y == 4) return kWhite;
        // Runs from the top right pixel (7, 0) to the bottom left (0, 7); the backslash below is
        // its mirror image.
        if (cell == '/' && x + y == 7) return kWhite;
        if (cell == '\\' && x == y) return kWhite;
        return 0;
    });
    ToolkitPack pack(modern_pack_write(dir, options));
    ScopedHeadless window(64, 64);
    ASSERT_TRUE(bfont_init(pack.res()));
    // The bytes are cells 29, 5, 31 and 28 of the strip, each beside the printable character whose
    // glyph it must show.
    const struct {
        const char *control, *glyph;
    } pairs[] = {{"\x1d", "|"}, {"\x05", "/"}, {"\x1f", "-"}, {"\x1c", "\\"}};
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.glyph);
        Drawn control = draw_text(p.control, 16, 16), glyph = draw_text(p.glyph, 16, 16);
        // Two blank pictures would also be equal, so the reference glyph must first be seen to
        // draw something.
        EXPECT_FALSE(glyph.blank());
        EXPECT_EQ(control, glyph);
    }
}

TEST(TextDraw, StripDrawsBytesAboveTheStripAsBlankCells) {
    ToolkitPack pack(default_pack_dir());
    ScopedHeadless window(64, 64);
    ASSERT_TRUE(bfont_init(pack.res()));
    EXPECT_FALSE(draw_text("A").blank());
    // Byte 0xc8 is 200, past the last cell, 127. It must still advance by one cell so that the
    // second A keeps its place. The literal is split because A is a hex digit and would otherwise
    // join the escape.
    EXPECT_EQ(draw_text("A\xc8"
                        "A"),
              draw_text("A A"));
    // A check on the method itself: the same letters in other places must give another hash.
    EXPECT_NE(draw_text("AB"), draw_text("A\nB"));
}

TEST(TextDraw, TrueTypeBlanksArrowsAndCaps) {
    TempDir dir, caps_dir;
    {
        // The inner block closes this pack and window before the second pair is opened below.
        ToolkitPack pack(modern_pack_write(dir));
        ScopedHeadless window(64, 64);
        ASSERT_TRUE(bfont_init(pack.res()));
        // Without this the checks could pass on the strip, since a failed TrueType bake falls back
        // to it.
        ASSERT_TRUE(bfont_is_modern());
        // Bytes without a glyph are spaces one pitch wide.
        EXPECT_EQ(draw_text("A\xc8"
                            "B"),
                  draw_text("A B"));
        EXPECT_EQ(draw_text("A\x07"
                            "B"),
                  draw_text("A B"));
        // The arrow bytes draw the arrows, each its own.
        EXPECT_FALSE(draw_text("\x18").blank());
        EXPECT_NE(draw_text("\x18"), draw_text("\x19"));
        EXPECT_NE(draw_text("\x1a"), draw_text("\x1b"));
        // Without the caps option the two cases differ, which gives the comparison at the end of
        // the test its meaning.
        EXPECT_NE(draw_text("abc"), draw_text("ABC"));
        // Line-art bytes draw the glyphs they stand for.
        EXPECT_EQ(draw_text("\x1d\x05\x1f\x1c"), draw_text("|/-\\"));
    }
    ModernPackOptions caps;
    // Lower case is now drawn with the capitals' glyphs, at the same places.
    caps.caps = true;
    ToolkitPack pack(modern_pack_write(caps_dir, caps));
    ScopedHeadless window(64, 64);
    ASSERT_TRUE(bfont_init(pack.res()));
    EXPECT_EQ(draw_text("abc xyz"), draw_text("ABC XYZ"));
}

TEST(TextDraw, TrueTypeBakeFailureFallsBackToTheStrip) {
    // With no window there is no renderer to upload the atlas to.
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir));
    // Confirms that the pack does offer a TrueType font, so the first line below reports a failed
    // bake and not a missing font.
    ASSERT_TRUE(pack.truetype());
    bool ok = true;
    // Both routes need an upload, so without a window the fallback fails too, and the two lines
    // must come in this order.
    EXPECT_EQ(init_output(pack.res(), &ok),
              "bfont: TrueType route failed, using the strip\n"
              "bfont: failed to upload art/font/gv-font.png\n");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(bfont_is_modern());
    // Back to the default width, so layout still has a usable number.
    EXPECT_EQ(bfont_glyph_w(), 8);
}

TEST(TextDraw, TheAtlasFollowsTheZoom) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir));
    ScopedHeadless window(320, 200);
    // Before the first bake only the wanted zoom changes.
    bfont_set_zoom(3);
    // There is no atlas yet to bake again, so the wanted zoom is only remembered; bfont_init then
    // bakes at 3 straight away.
    EXPECT_EQ(text_atlas_zoom(), 1);
    ASSERT_TRUE(bfont_init(pack.res()));
    EXPECT_EQ(text_atlas_zoom(), 3);
    // Zooms below 1, here 0 and -4, are taken as 1. The steps go down as well as up, so the atlas
    // must also shrink again.
    const struct { int asked, atlas; } steps[] = {{2, 2}, {0, 1}, {1, 1}, {3, 3}, {-4, 1}};
    for (const auto &s : steps) {
        bfont_set_zoom(s.asked);
        EXPECT_EQ(text_atlas_zoom(), s.atlas) << s.asked;
    }
    bfont_set_zoom(1);
    const Drawn at1 = draw_text("H", 160, 96);
    bfont_set_zoom(2);
    // The atlas zoom and the drawing zoom are both 2 here, so the glyph covers about twice the
    // pixels each way.
    const Drawn at2 = draw_text("H", 160, 96, 2.0f);
    // Outlines are rasterised afresh at the larger size instead of having their pixels doubled, so
    // edges may round differently. For a glyph 10 wide, 18 to 22 is accepted.
    EXPECT_NEAR(at2.cols, 2 * at1.cols, 2);
    EXPECT_NEAR(at2.rows, 2 * at1.rows, 2);
}

TEST(TextDraw, AFailedRebakeKeepsTheOldAtlas) {
    TempDir dir;
    ModernPackOptions big;
    big.font_size = 64;  // 64 x 5 is past the largest size the rasteriser takes
    ToolkitPack pack(modern_pack_write(dir, big));
    ScopedHeadless window(320, 200);
    ASSERT_TRUE(bfont_init(pack.res()));
    bfont_set_zoom(2);
    // The bake at 64 x 2 = 128 has to succeed first, so that there is an atlas other than the
    // initial one to keep.
    ASSERT_EQ(text_atlas_zoom(), 2);
    const Drawn before = draw_text("Q", 200, 120);
    bfont_set_zoom(5);
    // Still reports the zoom of the atlas in use, not the one asked for, and the same text must
    // come out pixel for pixel.
    EXPECT_EQ(text_atlas_zoom(), 2);
    EXPECT_EQ(draw_text("Q", 200, 120), before);
}

TEST(TextDraw, TrueTypeTextTakesItsColourExactly) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir));
    ScopedHeadless window(64, 64);
    ASSERT_TRUE(bfont_init(pack.res()));
    // Collects every pixel of the target, row by row. All calls use the same text, position and
    // target size, so equal indexes in two results are the same pixel.
    auto draw = [](PackedRgba colour, std::vector<PackedRgba> *out) {
        ScopedTarget target(120, 40);
        gfx_target_begin(target.get());
        gfx_clear(kBlack);
        bfont_draw("Wg#@", 2, 2, colour);
        gfx_target_end();
        Pixels p(target.get());
        out->clear();
        for (int y = 0; y < p.height(); y++)
            for (int x = 0; x < p.width(); x++)
                out->push_back(p.at(x, y));
    };
    std::vector<PackedRgba> white, coloured;
    // The reference: white on black leaves each glyph's coverage in every channel.
    draw(kWhite, &white);
    // More colours than copies of the atlas are kept, each drawn twice, and a
    // translucent one that the renderer tints itself.
    const PackedRgba colours[] = {0xff55ffffu, 0xff0000aau, 0xffaa00aau, 0xff55ff55u, 0xffffff55u,
                                  0xff5555ffu, 0xffaaaaaau, 0xff0055aau, 0xff00aaaau, 0x80ffffffu};
    // The second round comes back to colours drawn before nine others, when their copies may have
    // been replaced, and must give the same result.
    for (int round = 0; round < 2; round++) {
        for (PackedRgba colour : colours) {
            SCOPED_TRACE(testing::Message() << std::hex << colour);
            draw(colour, &coloured);
            // Fatal, because the loop below indexes both vectors with one counter.
            ASSERT_EQ(coloured.size(), white.size());
            int lit = 0, off = 0;
            for (size_t i = 0; i < white.size(); i++) {
                const int coverage = white[i] & 0xff;  // white on black: the glyph's coverage
                if (coverage) lit++;
                for (int channel = 0; channel < 3; channel++) {
                    const int c = (colour >> (8 * channel)) & 0xff;
                    // The expected channel is colour times coverage times alpha over black. For
                    // 0xff0000aa the red is 170; at coverage 128 that is 170 * 128 / 255 = 85, and
                    // full alpha leaves it. For 0x80ffffff at full coverage it is 255 * 128 / 255
                    // = 128.
                    const int want = c * coverage / 255 * int(colour >> 24) / 255;
                    const int got = (coloured[i] >> (8 * channel)) & 0xff;
                    // The integer divisions round down and the renderer may round otherwise, so a
                    // difference of 2 is allowed.
                    if (std::abs(got - want) > 2) off++;
                }
            }
            // Guards against a blank picture, where every pixel would match without testing
            // anything.
            EXPECT_GT(lit, 20);
            // Wrong channels are counted and checked once for each colour, so a bad colour gives
            // one message and not thousands.
            EXPECT_EQ(off, 0);
        }
    }
}
