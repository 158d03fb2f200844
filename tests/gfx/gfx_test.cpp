// The drawing facade on the headless surface: outlines drawn once per pixel,
// rounded rectangles, circles, the zoom and the clip, image work in memory, and
// a scene of shapes held to a golden hash.
#include "gfx/gfx.h"

#include <gtest/gtest.h>

#include "support/headless.h"

namespace {

constexpr PackedRgba BLACK = 0xff000000u;
constexpr PackedRgba WHITE = 0xffffffffu;
constexpr PackedRgba RED = 0xff0000ffu;

// Colours within a rounding step of each other, channel by channel (the
// renderer rounds triangle edges a little differently from rectangles).
bool close_colours(PackedRgba a, PackedRgba b) {
    for (int i = 0; i < 4; ++i) {
        int d = int((a >> (8 * i)) & 0xff) - int((b >> (8 * i)) & 0xff);
        if (d < -3 || d > 3) return false;
    }
    return true;
}

class GfxTest : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(surface.ok());
        target = gfx_target_create(64, 64);
        ASSERT_NE(target.id, 0u);
        gfx_target_begin(target);
        gfx_clear(BLACK);
    }
    void TearDown() override { gfx_target_free(target); }
    ScopedHeadless surface{64, 64};
    RenderTarget target{};
};

TEST_F(GfxTest, RectLinesDrawEachPixelOfTheOutlineOnce) {
    struct Case {
        int w, h;
        int pixels;  // of the outline
    } cases[] = {{5, 1, 5}, {5, 2, 10}, {1, 3, 3}, {5, 5, 16}, {2, 4, 8}, {0, 3, 0}, {3, 0, 0}};
    for (const Case &c : cases) {
        gfx_clear(BLACK);
        // Half-transparent white: a pixel drawn twice comes out brighter.
        gfx_rect_lines(10, 10, c.w, c.h, 0x80ffffffu);
        gfx_target_end();
        Pixels read(target);
        int lit = 0;
        int twice = 0;
        PackedRgba once = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                PackedRgba p = read.at(x, y);
                if (p == BLACK) continue;
                ++lit;
                if (once == 0) once = p;
                if (p != once) ++twice;
                EXPECT_TRUE(x >= 10 && x < 10 + c.w && y >= 10 && y < 10 + c.h) << x << "," << y;
            }
        }
        EXPECT_EQ(lit, c.pixels) << c.w << " x " << c.h;
        EXPECT_EQ(twice, 0) << c.w << " x " << c.h;
        gfx_target_begin(target);
    }
}

TEST_F(GfxTest, RoundedRectanglesKeepTheirCornersClearAndBlendOnce) {
    gfx_rect_rounded(4, 4, 40, 20, 1.0f, 6, 0x80ffffffu);
    gfx_rect_rounded_lines(4, 30, 40, 20, 0.5f, 0, RED);
    gfx_rect_rounded(50, 4, 10, 10, 0.0f, 4, WHITE);  // no rounding: a plain rectangle
    gfx_target_end();
    Pixels read(target);
    PackedRgba centre = read.at(24, 14);
    EXPECT_NE(centre, BLACK);
    EXPECT_EQ(read.at(4, 4), BLACK);  // the corner is cut away
    // Inside the corners' arcs: blended once, like the centre.
    EXPECT_TRUE(close_colours(read.at(14, 14), centre)) << std::hex << read.at(14, 14);
    EXPECT_TRUE(close_colours(read.at(40, 10), centre)) << std::hex << read.at(40, 10);
    EXPECT_EQ(read.at(24, 30), RED);    // the outline's top edge
    EXPECT_EQ(read.at(24, 40), BLACK);  // and a hollow inside
    EXPECT_EQ(read.at(50, 4), WHITE);
    EXPECT_EQ(read.at(59, 13), WHITE);
}

TEST_F(GfxTest, CirclesAndTrianglesFillTheirArea) {
    gfx_circle(20, 20, 10.0f, RED);
    gfx_triangle({40, 10}, {60, 10}, {40, 30}, WHITE);  // counter-clockwise on screen
    gfx_circle(50, 50, 0.0f, WHITE);                    // nothing
    gfx_target_end();
    Pixels read(target);
    EXPECT_EQ(read.at(20, 20), RED);
    EXPECT_EQ(read.at(27, 20), RED);
    EXPECT_EQ(read.at(28, 28), BLACK);
    EXPECT_EQ(read.at(42, 12), WHITE);
    EXPECT_EQ(read.at(58, 28), BLACK);
    EXPECT_EQ(read.at(50, 50), BLACK);
}

TEST_F(GfxTest, ZoomScalesDrawingButNotTheClip) {
    gfx_zoom_begin(3.0f);
    gfx_clip_begin(0, 0, 10, 64);
    gfx_rect(2, 2, 4, 4, RED);  // 6..18 zoomed, clipped at x 10
    gfx_clip_end();
    gfx_zoom_end();
    gfx_rect(30, 30, 2, 2, WHITE);  // after the zoom: as given
    gfx_target_end();
    Pixels read(target);
    EXPECT_EQ(read.at(5, 6), BLACK);
    EXPECT_EQ(read.at(6, 6), RED);
    EXPECT_EQ(read.at(9, 17), RED);
    EXPECT_EQ(read.at(10, 10), BLACK);
    EXPECT_EQ(read.at(6, 18), BLACK);
    EXPECT_EQ(read.at(31, 31), WHITE);
    EXPECT_EQ(read.at(32, 32), BLACK);
}

TEST_F(GfxTest, EmptyTexturesDrawNothing) {
    gfx_texture_draw(Texture{0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, WHITE);
    Image empty = {nullptr, 0, 0};
    EXPECT_EQ(gfx_texture_from_image(empty).id, 0u);
    gfx_target_end();
    EXPECT_EQ(Pixels(target).at(5, 5), BLACK);
}

TEST(GfxImage, FillIsClippedAndOverwrites) {
    Image image = gfx_image_solid(4, 3, 0x80102030u);
    ASSERT_NE(image.data, nullptr);
    gfx_image_fill_rect(&image, -2, 1, 4, 10, 0x00ffffffu);  // transparent: replaces, does not blend
    Pixels read(image);
    EXPECT_EQ(read.at(0, 0), 0x80102030u);
    EXPECT_EQ(read.at(1, 1), 0x00ffffffu);
    EXPECT_EQ(read.at(1, 2), 0x00ffffffu);
    EXPECT_EQ(read.at(2, 1), 0x80102030u);
    EXPECT_EQ(gfx_image_solid(0, 3, WHITE).data, nullptr);
}

TEST(GfxImage, BlitScalesTintsBlendsAndClips) {
    Image src = gfx_image_solid(2, 1, RED);
    gfx_image_fill_rect(&src, 1, 0, 1, 1, 0x00000000u);  // right pixel transparent
    Image dst = gfx_image_solid(8, 4, 0xff00ff00u);
    gfx_image_blit(&dst, src, {0, 0, 2, 1}, {0, 0, 4, 2}, WHITE);
    gfx_image_blit(&dst, src, {0, 0, 1, 1}, {6, 2, 4, 4}, 0x80ffffffu);  // half strength, past the edge
    gfx_image_blit(&dst, src, {0, 0, -2, 1}, {0, 3, 2, 1}, WHITE);       // mirrored
    Pixels read(dst);
    EXPECT_EQ(read.at(0, 0), RED);
    EXPECT_EQ(read.at(1, 1), RED);
    EXPECT_EQ(read.at(2, 0), 0xff00ff00u);  // the transparent half left it alone
    EXPECT_EQ(read.at(4, 0), 0xff00ff00u);  // outside the destination rectangle
    PackedRgba half = read.at(7, 3);
    EXPECT_NEAR(int(half & 0xff), 128, 1);
    EXPECT_NEAR(int((half >> 8) & 0xff), 127, 1);
    EXPECT_EQ(half >> 24, 0xffu);
    EXPECT_EQ(read.at(0, 3), 0xff00ff00u);  // mirrored: transparent on the left
    EXPECT_EQ(read.at(1, 3), RED);
    gfx_image_free(src);
}

TEST_F(GfxTest, ShapesSceneMatchesItsGolden) {
    gfx_clear(0xff302010u);
    gfx_rect(2, 2, 20, 10, 0xff40a0f0u);
    gfx_rect(12, 6, 20, 10, 0x80f0a040u);
    gfx_rect_lines(34, 2, 28, 14, WHITE);
    gfx_rect_rounded(2, 20, 30, 18, 0.4f, 5, 0xff2080ffu);
    gfx_rect_rounded_lines(34, 20, 28, 18, 0.6f, 4, 0xffffff00u);
    gfx_circle(16, 50, 10.5f, 0xc0ff40ffu);
    gfx_triangle({36, 60}, {62, 60}, {49, 42}, 0xff00c0c0u);
    gfx_label("OK", 40, 44, 10, BLACK);
    gfx_target_end();
    Pixels read(target);
    std::string problem = golden_hash_check("gfx_shapes_scene", read.hash());
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
