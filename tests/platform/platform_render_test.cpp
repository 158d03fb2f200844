// Drawing on the headless surface: targets stored upright, the texture handle
// table, tint, mirroring, blending, clipping, the view scale, labels and the
// whole-screen picture's cheap forms against the plain clear and draw.
#include "platform/platform_render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform_window.h"
#include "support/headless.h"

namespace {

// Colour words hold red in the lowest byte and alpha in the highest, so 0xff0000ff is opaque red
// and 0xffff0000 opaque blue.
constexpr uint32_t RED = 0xff0000ffu;
constexpr uint32_t GREEN = 0xff00ff00u;
constexpr uint32_t BLUE = 0xffff0000u;
constexpr uint32_t BLACK = 0xff000000u;
constexpr uint32_t WHITE = 0xffffffffu;

// w x h pixels of 4 bytes, all of one colour word.
std::vector<unsigned char> solid(int w, int h, uint32_t rgba) {
    // The cast comes first so that the whole product is worked out in size_t, not in int.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // Shifting out byte b puts red first in memory whatever the byte order of the machine: RED
        // becomes ff 00 00 ff.
        for (int b = 0; b < 4; ++b)
            px[i + b] = static_cast<unsigned char>(rgba >> (8 * b));
    }
    return px;
}

// googletest builds a new fixture for each test, so each one starts on its own 64 x 48 surface.
// The tests assert surface.ok() themselves, because a fatal assertion leaves only the function it
// stands in.
class RenderTest : public testing::Test {
   protected:
    ScopedHeadless surface{64, 48};
};

// One green row at the top of a red target tells the two ways up apart: stored or drawn upside
// down, the green would turn up at the bottom.
TEST_F(RenderTest, TargetIsUprightWhenReadBackAndWhenDrawnOnTheScreen) {
    ASSERT_TRUE(surface.ok());
    RenderTarget target = platform_target_create(16, 8);
    ASSERT_NE(target.id, 0u);
    EXPECT_EQ(target.texture.id, target.id);
    EXPECT_EQ(target.texture.width, 16);
    ASSERT_TRUE(platform_target_begin(target));
    platform_clear(RED);
    platform_fill_rect(0, 0, 16, 1, GREEN);  // the top row
    platform_target_end();

    Pixels read(target);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.at(0, 0), GREEN);
    EXPECT_EQ(read.at(15, 0), GREEN);
    EXPECT_EQ(read.at(0, 1), RED);
    EXPECT_EQ(read.at(0, 7), RED);

    platform_clear(BLACK);
    // Drawn at twice its size, the target covers x 10 to 41 and y 20 to 35. Its one green row
    // becomes rows 20 and 21, so 41,21 is the last green pixel and row 22 the first red one.
    platform_draw_texture(target.texture, {0, 0, 16, 8}, {10, 20, 32, 16}, WHITE);
    Image screen;
    ASSERT_TRUE(platform_screen_read(&screen));
    Pixels shown(screen);
    EXPECT_EQ(shown.width(), 64);
    EXPECT_EQ(shown.at(10, 20), GREEN);
    EXPECT_EQ(shown.at(41, 21), GREEN);
    EXPECT_EQ(shown.at(10, 22), RED);
    EXPECT_EQ(shown.at(9, 20), BLACK);
    platform_target_free(target);
}

// Nothing is drawn between creation and reading, so the zero word, alpha included, must come from
// the creation itself.
TEST_F(RenderTest, NewTargetIsTransparentBlack) {
    ASSERT_TRUE(surface.ok());
    RenderTarget target = platform_target_create(4, 4);
    Pixels read(target);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.at(2, 2), 0u);
    platform_target_free(target);
}

TEST_F(RenderTest, HandlesOfFreedTexturesAndClosedSurfacesDrawNothing) {
    ASSERT_TRUE(surface.ok());
    std::vector<unsigned char> red = solid(2, 2, RED);
    Texture first = platform_texture_create(2, 2, red.data());
    ASSERT_NE(first.id, 0u);
    EXPECT_EQ(first.width, 2);
    EXPECT_TRUE(platform_texture_valid(first));
    platform_texture_free(first);
    EXPECT_FALSE(platform_texture_valid(first));

    // The slot is used again, under a handle of its own.
    std::vector<unsigned char> blue = solid(2, 2, BLUE);
    Texture second = platform_texture_create(2, 2, blue.data());
    ASSERT_NE(second.id, 0u);
    // A handle that came back with the same id would let a stale copy of first pass for the new
    // texture.
    EXPECT_NE(second.id, first.id);

    RenderTarget target = platform_target_create(4, 4);
    platform_target_begin(target);
    platform_clear(BLACK);
    // The blue texture is alive while the freed handle is drawn. If the old handle still led to
    // the slot, blue would cover the black.
    platform_draw_texture(first, {0, 0, 2, 2}, {0, 0, 4, 4}, WHITE);
    platform_target_end();
    EXPECT_EQ(Pixels(target).at(1, 1), BLACK);

    // The two are second and the texture belonging to the target; first no longer counts.
    EXPECT_EQ(platform_texture_count(), 2);
    // Closing happens with a texture and a target still alive, so the count can reach 0 only if
    // the close drops them itself.
    platform_window_close();
    EXPECT_FALSE(platform_texture_valid(second));
    EXPECT_EQ(platform_texture_count(), 0);
    ASSERT_TRUE(platform_headless_open(8, 8));
    Texture third = platform_texture_create(2, 2, red.data());
    // Ids must not start over with a new surface, or a handle kept from before the close would
    // name a texture made after it.
    EXPECT_NE(third.id, second.id);
    EXPECT_FALSE(platform_texture_valid(second));
}

TEST_F(RenderTest, TextureCreationIsCheckedAndRefusalsGiveTheEmptyTexture) {
    ASSERT_TRUE(surface.ok());
    std::vector<unsigned char> px = solid(2, 2, RED);
    struct Case {
        int w, h;
        const unsigned char *pixels;
    } cases[] = {
        {0, 2, px.data()},
        {2, 0, px.data()},
        {-1, 2, px.data()},
        {2, 2, nullptr},
        {TEXTURE_MAX_SIDE + 1, 1, px.data()},
    };
    // px holds just four pixels, so the oversized case relies on the size being refused before any
    // pixel is read.
    for (const Case &c : cases) {
        Texture t = platform_texture_create(c.w, c.h, c.pixels);
        EXPECT_EQ(t.id, 0u) << c.w << " x " << c.h;
        EXPECT_EQ(t.width, 0);
    }
    EXPECT_EQ(platform_target_create(0, 5).id, 0u);
    EXPECT_EQ(platform_target_create(TEXTURE_MAX_SIDE + 1, 5).id, 0u);
    // The size and pixels used below are good ones, so the refusal can come only from the closed
    // surface.
    platform_window_close();
    EXPECT_EQ(platform_texture_create(2, 2, px.data()).id, 0u);
    EXPECT_EQ(platform_target_create(2, 2).id, 0u);
}

TEST_F(RenderTest, NegativeSourceSizesMirrorTheRegion) {
    ASSERT_TRUE(surface.ok());
    // Left pixel red, right pixel blue; top row, bottom row green.
    std::vector<unsigned char> px = solid(2, 2, GREEN);
    std::vector<unsigned char> top = solid(2, 1, RED);
    // The top row replaces the first 8 bytes, then the loop turns bytes 4 to 7, its second pixel,
    // blue. The picture is now red, blue over green, green.
    std::copy(top.begin(), top.end(), px.begin());
    for (int b = 0; b < 4; ++b)
        px[4 + b] = static_cast<unsigned char>(BLUE >> (8 * b));
    Texture t = platform_texture_create(2, 2, px.data());
    RenderTarget target = platform_target_create(6, 2);
    platform_target_begin(target);
    platform_clear(BLACK);
    // The three draws sit side by side at x 0, 2 and 4. A negative source width or height leaves
    // the region's origin at 0,0 and only reverses the reading direction; the destination sizes
    // stay positive.
    platform_draw_texture(t, {0, 0, 2, 2}, {0, 0, 2, 2}, WHITE);
    platform_draw_texture(t, {0, 0, -2, 2}, {2, 0, 2, 2}, WHITE);
    platform_draw_texture(t, {0, 0, 2, -2}, {4, 0, 2, 2}, WHITE);
    platform_target_end();
    Pixels read(target);
    EXPECT_EQ(read.at(0, 0), RED);
    EXPECT_EQ(read.at(1, 0), BLUE);
    EXPECT_EQ(read.at(2, 0), BLUE);  // mirrored left-right
    EXPECT_EQ(read.at(3, 0), RED);
    EXPECT_EQ(read.at(4, 0), GREEN);  // flipped upside down
    EXPECT_EQ(read.at(4, 1), RED);
}

// Each of the four pixels tests one path over blue: a plain tint, a tint with alpha, a texture
// with alpha and a filled rectangle with alpha.
TEST_F(RenderTest, TintMultipliesAndTranslucencyBlends) {
    ASSERT_TRUE(surface.ok());
    std::vector<unsigned char> white = solid(1, 1, WHITE);
    std::vector<unsigned char> half_red = solid(1, 1, 0x800000ffu);
    Texture opaque = platform_texture_create(1, 1, white.data());
    Texture translucent = platform_texture_create(1, 1, half_red.data());
    RenderTarget target = platform_target_create(4, 1);
    platform_target_begin(target);
    platform_clear(BLUE);
    platform_draw_texture(opaque, {0, 0, 1, 1}, {0, 0, 1, 1}, GREEN);        // tinted green
    platform_draw_texture(opaque, {0, 0, 1, 1}, {1, 0, 1, 1}, 0x80ffffffu);  // half white over blue
    platform_draw_texture(translucent, {0, 0, 1, 1}, {2, 0, 1, 1}, WHITE);
    platform_fill_rect(3, 0, 1, 1, 0x8000ff00u);
    platform_target_end();
    Pixels read(target);
    EXPECT_EQ(read.at(0, 0), GREEN);
    // Allows 2 steps of rounding per channel and leaves alpha out. Alpha 0x80 is 128 of 255, so
    // half white over blue gives red 128 and blue 128 + 127 = 255, while half red over blue gives
    // red 128 and blue 127.
    auto near = [](PackedRgba c, int r, int g, int b) {
        return std::abs(int(c & 0xff) - r) <= 2 && std::abs(int((c >> 8) & 0xff) - g) <= 2 &&
               std::abs(int((c >> 16) & 0xff) - b) <= 2;
    };
    EXPECT_TRUE(near(read.at(1, 0), 128, 128, 255)) << std::hex << read.at(1, 0);
    EXPECT_TRUE(near(read.at(2, 0), 128, 0, 127)) << std::hex << read.at(2, 0);
    EXPECT_TRUE(near(read.at(3, 0), 0, 128, 127)) << std::hex << read.at(3, 0);
}

// Every pixel keeps its four bytes through the upload, whatever the size,
// and a texture counts as opaque only when all of its pixels are: one pixel
// short of full alpha, in any row, makes drawing blend (which only that
// pixel shows).
TEST_F(RenderTest, TexturesKeepTheirPixelsAndBlendUnlessWhollyOpaque) {
    ASSERT_TRUE(surface.ok());
    struct Case {
        int w, h;
        int soft_x, soft_y;  // the one pixel of alpha 254, or -1
    };
    // The soft pixel is in turn absent, the very last, the very first and inside the picture, so a
    // check that looks at only some rows or at the corners would miss one. The odd widths leave a
    // remainder for a loop that takes several pixels at a time.
    const Case cases[] = {{1, 1, -1, -1}, {7, 3, -1, -1}, {7, 3, 6, 2}, {5, 4, 0, 0}, {9, 5, 4, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " soft at " << c.soft_x << "," << c.soft_y);
        std::vector<unsigned char> px(static_cast<size_t>(c.w) * c.h * 4);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                unsigned char *p = &px[(static_cast<size_t>(y) * c.w + x) * 4];
                // Column and row go into separate channels so that a shifted pixel shows. The
                // largest value is 200 + 8 + 4 = 212, in the 9 x 5 case, so nothing wraps.
                p[0] = static_cast<unsigned char>(10 + x);
                p[1] = static_cast<unsigned char>(100 + y);
                p[2] = static_cast<unsigned char>(200 + x + y);
                p[3] = x == c.soft_x && y == c.soft_y ? 254 : 255;
            }
        }
        Texture texture = platform_texture_create(c.w, c.h, px.data());
        ASSERT_NE(texture.id, 0u);
        RenderTarget target = platform_target_create(c.w, c.h);
        platform_target_begin(target);
        // Over transparent black a blend adds nothing back, so the soft pixel loses a little: in
        // the 7 x 3 case its blue of 208 becomes about 208 * 254 / 255 = 207. A copy would leave
        // it at 208.
        platform_clear(0x00000000u);
        const RectF all = {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)};
        platform_draw_texture(texture, all, all, WHITE);
        platform_target_end();
        Pixels read(target);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const unsigned char *p = &px[(static_cast<size_t>(y) * c.w + x) * 4];
                // Alpha is widened to uint32_t before the shift, since 254 << 24 does not fit in
                // an int.
                uint32_t want = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
                // An opaque pixel comes out the same blended or copied; the
                // soft one keeps its bytes only when copied.
                if (x != c.soft_x || y != c.soft_y) {
                    EXPECT_EQ(read.at(x, y), want) << x << "," << y;
                } else {
                    EXPECT_NE(read.at(x, y), want) << x << "," << y << " was copied, not blended";
                }
            }
        }
        platform_target_free(target);
        platform_texture_free(texture);
    }
}

TEST_F(RenderTest, ClipIsInSurfacePixelsWhileTheViewScaleMultipliesDrawing) {
    ASSERT_TRUE(surface.ok());
    RenderTarget target = platform_target_create(16, 16);
    platform_target_begin(target);
    platform_clear(BLACK);
    platform_view_scale(2.0f);
    platform_fill_rect(1, 1, 2, 2, RED);  // pixels 2..5
    // The clip is set while the scale is 2 and still means 8 surface pixels. Were it scaled too,
    // it would reach 16 and the green would show at 8,8.
    platform_clip_set(0, 0, 8, 8);
    platform_fill_rect(3, 3, 4, 4, GREEN);  // 6..13, clipped at 8
    // An empty clip must hide everything and not count as no clip: the blue square, scaled to 16 x
    // 16, would otherwise cover the whole target.
    platform_clip_set(0, 0, 0, 0);
    platform_fill_rect(0, 0, 8, 8, BLUE);  // clipped away entirely
    platform_clip_clear();
    platform_view_scale(1.0f);
    platform_target_end();
    Pixels read(target);
    EXPECT_EQ(read.at(1, 1), BLACK);
    EXPECT_EQ(read.at(2, 2), RED);
    EXPECT_EQ(read.at(5, 5), RED);
    EXPECT_EQ(read.at(6, 6), GREEN);
    EXPECT_EQ(read.at(7, 7), GREEN);
    EXPECT_EQ(read.at(8, 8), BLACK);
    EXPECT_EQ(read.at(12, 12), BLACK);
}

TEST_F(RenderTest, TrianglesFillEitherWinding) {
    ASSERT_TRUE(surface.ok());
    RenderTarget target = platform_target_create(20, 10);
    platform_target_begin(target);
    platform_clear(BLACK);
    // With y running downwards the first triangle goes clockwise and the second the other way, so
    // dropping either winding would lose one of them. The point 8,8 lies beyond the slanted edge x
    // + y = 10 of the first.
    Vec2 clockwise[3] = {{0, 0}, {10, 0}, {0, 10}};
    Vec2 counter[3] = {{10, 0}, {10, 10}, {20, 0}};
    platform_fill_triangles(clockwise, 3, RED);
    platform_fill_triangles(counter, 3, GREEN);
    platform_target_end();
    Pixels read(target);
    EXPECT_EQ(read.at(2, 2), RED);
    EXPECT_EQ(read.at(8, 8), BLACK);
    EXPECT_EQ(read.at(12, 2), GREEN);
}

TEST_F(RenderTest, LabelsScaleWithTheirSizeAndDrawInsideTheirBox) {
    ASSERT_TRUE(surface.ok());
    EXPECT_EQ(platform_label_width("", 10), 0);
    EXPECT_EQ(platform_label_width(nullptr, 10), 0);
    int w10 = platform_label_width("ESC", 10);
    int w20 = platform_label_width("ESC", 20);
    EXPECT_GT(w10, 0);
    // Widths are whole pixels, so doubling the size may miss twice the width by one.
    EXPECT_NEAR(w20, 2 * w10, 1);
    EXPECT_GT(platform_label_width("ESCAPE", 10), w10);

    RenderTarget target = platform_target_create(64, 32);
    platform_target_begin(target);
    platform_clear(BLACK);
    platform_label_draw("ESC", 4, 4, 20, WHITE);
    platform_target_end();
    Pixels read(target);
    int lit = 0;
    int outside = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Any pixel that isn't pure black counts as lit, soft edges of the letters included.
            if (read.at(x, y) == BLACK) continue;
            ++lit;
            // The box runs from 4 to 4 + w20 across, with one spare column on the right, and from
            // 4 to 23 down, the label size being its height.
            if (x < 4 || x >= 4 + w20 + 1 || y < 4 || y >= 4 + 20) ++outside;
        }
    }
    // Without this check, a label that drew nothing would pass the one below.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, HeadlessResizeKeepsTexturesAndChangesTheScreen) {
    ASSERT_TRUE(surface.ok());
    std::vector<unsigned char> px = solid(1, 1, RED);
    Texture t = platform_texture_create(1, 1, px.data());
    // The surface grows in width and shrinks in height, from 64 x 48 to 100 x 30, so a size left
    // over in either direction would put the last pixel, 99,29, in the wrong place.
    platform_window_set_size(100, 30);
    EXPECT_EQ(platform_window_width(), 100);
    EXPECT_EQ(platform_window_height(), 30);
    int w = 0;
    int h = 0;
    platform_draw_surface_size(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 30);
    EXPECT_TRUE(platform_texture_valid(t));
    platform_draw_texture(t, {0, 0, 1, 1}, {99, 29, 1, 1}, WHITE);
    Image screen;
    ASSERT_TRUE(platform_screen_read(&screen));
    Pixels shown(screen);
    EXPECT_EQ(shown.width(), 100);
    EXPECT_EQ(shown.at(99, 29), RED);
}

// ------------------------------------------------------------------ picture

enum class Source { TARGET, OPAQUE_TEXTURE, TRANSLUCENT_TEXTURE, NONE };
// The conditions around the picture call; a case sets at most one of them, so a failure points to
// its cause.
enum class Extra { NONE, SMOOTH, VIEW_SCALE, CLIP, ONTO_TARGET };

struct PictureCase {
    const char *name;
    int surface_w, surface_h;
    Source source;
    int pic_w, pic_h;
    // A negative w or h mirrors the picture, and x or y then names its far edge: x 40 with w -32
    // covers columns 8 to 39.
    int x, y, w, h;
    uint32_t background;
    Extra extra;
    bool reference;  // nearest pixels at whole multiples: worked out here too
};

// Pixels that differ from their neighbours and from row to row, so that a
// column or row taken one off shows; translucent ones where asked.
std::vector<unsigned char> pattern(int w, int h, bool translucent) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char *p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // The cast keeps the low byte. As 29 and 41 are odd, red repeats only after 256
            // columns and green only after 256 rows.
            p[0] = static_cast<unsigned char>(17 + x * 29);
            p[1] = static_cast<unsigned char>(3 + y * 41);
            p[2] = static_cast<unsigned char>(x * y * 13 + x + y);
            // Translucent pixels lie on diagonals, wherever x + y is a multiple of 3, starting at
            // 0,0.
            p[3] = translucent && (x + y) % 3 == 0 ? 0x80 : 0xff;
        }
    return px;
}

// Packs the bytes in the order of the colour words, so the result compares directly with what
// Pixels::at gives.
uint32_t word_at(const std::vector<unsigned char> &px, int w, int x, int y) {
    const unsigned char *p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The first pixel where two pictures differ, and how many do; empty when none.
std::string difference(const Pixels &got, const Pixels &want) {
    // The sizes are compared first, so that the loops read want only at positions it has.
    if (got.width() != want.width() || got.height() != want.height()) return "the sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            if (got.at(x, y) == want.at(x, y)) continue;
            // Only the first difference is written out; the rest are just counted, which keeps a
            // failure on a large surface to one line.
            if (count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at %d,%d: %08x, not %08x", x, y, got.at(x, y),
                              want.at(x, y));
                first = text;
            }
        }
    return count == 0 ? std::string() : first + " (" + std::to_string(count) + " pixels)";
}

// One case drawn once through the picture call and once as a clear and a draw,
// each between the same drawing before (which the picture must cover) and
// after (which must lie over it).
class PictureScene {
   public:
    // When the surface fails to open, nothing is made and ok() says so. Otherwise the texture
    // comes before the target, which is painted with it.
    explicit PictureScene(const PictureCase &c) : c_(c), surface_(c.surface_w, c.surface_h) {
        if (!surface_.ok()) return;
        if (c.source != Source::NONE) {
            source_px_ = pattern(c.pic_w, c.pic_h, c.source == Source::TRANSLUCENT_TEXTURE);
            // A target case needs this texture as well, as the paint for the target; the pattern
            // is then opaque.
            texture_ = platform_texture_create(c.pic_w, c.pic_h, source_px_.data());
        }
        if (c.source == Source::TARGET) {
            // Mostly the pattern, copied; a bottom row left transparent black
            // but for a translucent stretch on its left.
            target_ = platform_target_create(c.pic_w, c.pic_h);
            platform_target_begin(target_);
            platform_draw_texture(texture_, {0, 0, float(c.pic_w), float(c.pic_h - 1)},
                                  {0, 0, float(c.pic_w), float(c.pic_h - 1)}, WHITE);
            // The stretch takes half the width, rounded up: 7 of 13 pixels. It gives the target
            // pixels that are neither opaque nor empty, so blending and copying it come out
            // differently.
            platform_fill_rect(0, float(c.pic_h - 1), float((c.pic_w + 1) / 2), 1, 0x804080ffu);
            platform_target_end();
            Pixels read(target_);
            // From here on source_px_ holds what the target really contains, bottom row included,
            // so expected() need not work out how the target was painted.
            source_px_.assign(read.image().data, read.image().data + size_t(c.pic_w) * c.pic_h * 4);
        }
        // Must come after the target is made, because picture() hands out the target's texture in
        // target cases.
        if (c.extra == Extra::SMOOTH) platform_texture_smooth(picture(), true);
        // It has the size of the surface, so the same coordinates and loops serve for both.
        if (c.extra == Extra::ONTO_TARGET) onto_ = platform_target_create(c.surface_w, c.surface_h);
    }
    // The body runs before the members are destroyed, so the textures and targets are freed while
    // surface_ still exists.
    ~PictureScene() {
        if (target_.id) platform_target_free(target_);
        if (onto_.id) platform_target_free(onto_);
        platform_texture_free(texture_);
    }
    // A case without a picture has a zero handle on purpose, so only its surface is checked.
    bool ok() const { return surface_.ok() && (c_.source == Source::NONE || picture().id != 0); }
    Texture picture() const { return c_.source == Source::TARGET ? target_.texture : texture_; }

    // The target comes first so that all that follows lands on it. Scale and clip come last so
    // that the clear and the red square are the same in every case.
    void before() {
        if (onto_.id) platform_target_begin(onto_);
        platform_clear(GREEN);
        platform_fill_rect(2, 2, 10, 10, RED);
        if (c_.extra == Extra::VIEW_SCALE) platform_view_scale(2.0f);
        // On the 64 x 48 surface this leaves columns 3 to 34 and rows 2 to 45, so the picture of
        // the clipped case, in columns 6 to 53, is cut on its right.
        if (c_.extra == Extra::CLIP) platform_clip_set(3, 2, c_.surface_w / 2, c_.surface_h - 4);
    }
    void show() { platform_show_picture(picture(), c_.x, c_.y, c_.w, c_.h, c_.background); }
    // The plain way that show() is measured against: the whole source goes to the same box, with
    // negative sizes passed on as they are, and WHITE leaves the colours alone.
    void clear_and_draw() {
        platform_clear(c_.background);
        platform_draw_texture(picture(), {0, 0, float(c_.pic_w), float(c_.pic_h)},
                              {float(c_.x), float(c_.y), float(c_.w), float(c_.h)}, WHITE);
    }
    // Scale and clip are undone first so that the last rectangle falls in plain pixels. Being
    // translucent, it lets the picture show through and also reveals any drawing state the picture
    // call left changed.
    void after() {
        platform_view_scale(1.0f);
        platform_clip_clear();
        platform_fill_rect(1, 1, float(c_.surface_w / 2), float(c_.surface_h / 2), 0x600000ffu);
    }
    // A failed screen read isn't reported here; the caller asserts ok() on the result.
    std::unique_ptr<Pixels> read() {
        if (onto_.id) return std::make_unique<Pixels>(onto_);
        Image screen{};
        platform_screen_read(&screen);
        return std::make_unique<Pixels>(screen);
    }

    // What a nearest-pixel copy at whole multiples puts at x, y.
    uint32_t expected(int x, int y) const {
        // With a negative size the near edge lies at x + w or y + h: 40 - 32 = 8.
        const int left = c_.w < 0 ? c_.x + c_.w : c_.x;
        const int top = c_.h < 0 ? c_.y + c_.h : c_.y;
        const int w = std::abs(c_.w), h = std::abs(c_.h);
        if (c_.source == Source::NONE || x < left || y < top || x >= left + w || y >= top + h)
            return c_.background;
        // w / pic_w is the multiple. At five times from x 160, columns 160 to 164 give source
        // column 0 and column 1759 gives 1599 / 5 = 319. A picture starting at -8 and doubled
        // shows source column 4 at x 0.
        int sx = (x - left) / (w / c_.pic_w);
        int sy = (y - top) / (h / c_.pic_h);
        // Counts from the other end: in the mirrored case x 8 gives 0, which becomes 15 of 16
        // columns.
        if (c_.w < 0) sx = c_.pic_w - 1 - sx;
        if (c_.h < 0) sy = c_.pic_h - 1 - sy;
        // The source word is returned without blending it over the background. A match therefore
        // requires a target's translucent bottom row to be copied with its alpha, and a picture
        // that blends can't be a reference case.
        return word_at(source_px_, c_.pic_w, sx, sy);
    }

   private:
    // Members are built in this order, so the surface is open before the constructor body makes
    // textures, and it is destroyed after them.
    PictureCase c_;
    ScopedHeadless surface_;
    std::vector<unsigned char> source_px_;
    Texture texture_{0, 0, 0};
    RenderTarget target_{0, {0, 0, 0}};
    RenderTarget onto_{0, {0, 0, 0}};
};

TEST(ShowPicture, GivesThePixelsOfAClearAndADraw) {
    // A translucent background shows whether the bands are stored as given, as expected() demands,
    // or blended over the green and red beneath.
    constexpr uint32_t HALF_BROWN = 0x80204080u;
    // The cases cover whole multiples, cropping, mirroring and the conditions in Extra. Reference
    // is false where the result isn't a plain nearest copy; those cases are checked only against
    // the clear and draw.
    const PictureCase cases[] = {
        {"legacy design five times in a wide window", 1920, 1080, Source::TARGET, 320, 200, 160, 40, 1600,
         1000, BLACK, Extra::NONE, true},
        {"odd sizes, thrice, bands on all four sides", 101, 77, Source::TARGET, 13, 7, 5, 9, 39, 21,
         HALF_BROWN, Extra::NONE, true},
        {"wider than tall multiples at the left edge", 50, 20, Source::TARGET, 9, 5, 0, 3, 36, 10, BLACK,
         Extra::NONE, true},
        {"filling the surface, no bands", 64, 48, Source::TARGET, 16, 12, 0, 0, 64, 48, HALF_BROWN,
         Extra::NONE, true},
        {"own size at an odd offset", 64, 48, Source::TARGET, 30, 20, 17, 11, 30, 20, BLACK, Extra::NONE,
         true},
        {"own size in the bottom right corner", 64, 48, Source::TARGET, 30, 20, 34, 28, 30, 20, BLACK,
         Extra::NONE, true},
        {"twice, cropped by the surface", 48, 30, Source::TARGET, 32, 20, -8, -6, 64, 40, BLACK, Extra::NONE,
         true},
        {"twice, past the right edge", 48, 30, Source::TARGET, 16, 10, 20, 4, 32, 20, BLACK, Extra::NONE,
         true},
        {"mirrored left-right", 64, 48, Source::TARGET, 16, 12, 40, 4, -32, 24, BLACK, Extra::NONE, true},
        {"flipped upside down", 64, 48, Source::TARGET, 16, 12, 4, 40, 32, -24, BLACK, Extra::NONE, true},
        {"not a whole multiple", 64, 48, Source::TARGET, 16, 12, 3, 4, 40, 30, BLACK, Extra::NONE, false},
        {"shrunk", 64, 48, Source::TARGET, 60, 40, 2, 3, 45, 30, BLACK, Extra::NONE, false},
        {"smoothed at a whole multiple", 64, 48, Source::TARGET, 16, 12, 5, 6, 48, 36, BLACK, Extra::SMOOTH,
         false},
        {"under a view scale", 64, 48, Source::TARGET, 8, 6, 3, 2, 16, 12, BLACK, Extra::VIEW_SCALE, false},
        {"clipped", 64, 48, Source::TARGET, 16, 12, 6, 4, 48, 36, BLACK, Extra::CLIP, false},
        {"onto a target", 50, 40, Source::TARGET, 12, 9, 7, 2, 36, 27, HALF_BROWN, Extra::ONTO_TARGET, true},
        {"an opaque texture, twice", 64, 48, Source::OPAQUE_TEXTURE, 13, 11, 9, 5, 26, 22, BLACK, Extra::NONE,
         true},
        {"an opaque texture at its own size", 64, 48, Source::OPAQUE_TEXTURE, 13, 11, 9, 5, 13, 11,
         HALF_BROWN, Extra::NONE, true},
        {"a translucent texture blends", 64, 48, Source::TRANSLUCENT_TEXTURE, 13, 11, 9, 5, 26, 22, BLACK,
         Extra::NONE, false},
        {"no picture: the background alone", 64, 48, Source::NONE, 16, 12, 8, 6, 32, 24, HALF_BROWN,
         Extra::NONE, true},
    };
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.name);
        PictureScene scene(c);
        ASSERT_TRUE(scene.ok());
        scene.before();
        scene.show();
        // The reference check has to come before after(), since expected() knows nothing of the
        // rectangle laid on top.
        if (c.reference) {
            std::unique_ptr<Pixels> shown = scene.read();
            ASSERT_TRUE(shown->ok());
            int wrong = 0;
            for (int y = 0; y < c.surface_h; ++y)
                for (int x = 0; x < c.surface_w; ++x)
                    if (shown->at(x, y) != scene.expected(x, y) && wrong++ == 0)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shown->at(x, y)
                                      << ", not " << scene.expected(x, y);
            EXPECT_EQ(wrong, 0);
        }
        scene.after();
        std::unique_ptr<Pixels> shown = scene.read();
        // The same scene and textures serve the second drawing. before() clears the surface and
        // sets up scale and clip again, so both drawings start alike and may differ only through
        // the picture call.
        scene.before();
        scene.clear_and_draw();
        scene.after();
        std::unique_ptr<Pixels> drawn = scene.read();
        ASSERT_TRUE(shown->ok() && drawn->ok());
        // The comparison is exact, with no tolerance, for the blended, smoothed and shrunk cases
        // too.
        const std::string problem = difference(*shown, *drawn);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

}  // namespace
