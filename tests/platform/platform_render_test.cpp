// Drawing on the headless surface: targets stored upright, the texture handle
// table, tint, mirroring, blending, clipping, the view scale and labels.
#include "platform/platform_render.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform_window.h"
#include "support/headless.h"

namespace {

constexpr uint32_t RED = 0xff0000ffu;
constexpr uint32_t GREEN = 0xff00ff00u;
constexpr uint32_t BLUE = 0xffff0000u;
constexpr uint32_t BLACK = 0xff000000u;
constexpr uint32_t WHITE = 0xffffffffu;

// w x h pixels of 4 bytes, all of one colour word.
std::vector<unsigned char> solid(int w, int h, uint32_t rgba) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        for (int b = 0; b < 4; ++b)
            px[i + b] = static_cast<unsigned char>(rgba >> (8 * b));
    }
    return px;
}

class RenderTest : public testing::Test {
   protected:
    ScopedHeadless surface{64, 48};
};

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
    EXPECT_NE(second.id, first.id);

    RenderTarget target = platform_target_create(4, 4);
    platform_target_begin(target);
    platform_clear(BLACK);
    platform_draw_texture(first, {0, 0, 2, 2}, {0, 0, 4, 4}, WHITE);
    platform_target_end();
    EXPECT_EQ(Pixels(target).at(1, 1), BLACK);

    EXPECT_EQ(platform_texture_count(), 2);
    platform_window_close();
    EXPECT_FALSE(platform_texture_valid(second));
    EXPECT_EQ(platform_texture_count(), 0);
    ASSERT_TRUE(platform_headless_open(8, 8));
    Texture third = platform_texture_create(2, 2, red.data());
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
    for (const Case &c : cases) {
        Texture t = platform_texture_create(c.w, c.h, c.pixels);
        EXPECT_EQ(t.id, 0u) << c.w << " x " << c.h;
        EXPECT_EQ(t.width, 0);
    }
    EXPECT_EQ(platform_target_create(0, 5).id, 0u);
    EXPECT_EQ(platform_target_create(TEXTURE_MAX_SIDE + 1, 5).id, 0u);
    platform_window_close();
    EXPECT_EQ(platform_texture_create(2, 2, px.data()).id, 0u);
    EXPECT_EQ(platform_target_create(2, 2).id, 0u);
}

TEST_F(RenderTest, NegativeSourceSizesMirrorTheRegion) {
    ASSERT_TRUE(surface.ok());
    // Left pixel red, right pixel blue; top row, bottom row green.
    std::vector<unsigned char> px = solid(2, 2, GREEN);
    std::vector<unsigned char> top = solid(2, 1, RED);
    std::copy(top.begin(), top.end(), px.begin());
    for (int b = 0; b < 4; ++b)
        px[4 + b] = static_cast<unsigned char>(BLUE >> (8 * b));
    Texture t = platform_texture_create(2, 2, px.data());
    RenderTarget target = platform_target_create(6, 2);
    platform_target_begin(target);
    platform_clear(BLACK);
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
    auto near = [](PackedRgba c, int r, int g, int b) {
        return std::abs(int(c & 0xff) - r) <= 2 && std::abs(int((c >> 8) & 0xff) - g) <= 2 &&
               std::abs(int((c >> 16) & 0xff) - b) <= 2;
    };
    EXPECT_TRUE(near(read.at(1, 0), 128, 128, 255)) << std::hex << read.at(1, 0);
    EXPECT_TRUE(near(read.at(2, 0), 128, 0, 127)) << std::hex << read.at(2, 0);
    EXPECT_TRUE(near(read.at(3, 0), 0, 128, 127)) << std::hex << read.at(3, 0);
}

TEST_F(RenderTest, ClipIsInSurfacePixelsWhileTheViewScaleMultipliesDrawing) {
    ASSERT_TRUE(surface.ok());
    RenderTarget target = platform_target_create(16, 16);
    platform_target_begin(target);
    platform_clear(BLACK);
    platform_view_scale(2.0f);
    platform_fill_rect(1, 1, 2, 2, RED);  // pixels 2..5
    platform_clip_set(0, 0, 8, 8);
    platform_fill_rect(3, 3, 4, 4, GREEN);  // 6..13, clipped at 8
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
            if (read.at(x, y) == BLACK) continue;
            ++lit;
            if (x < 4 || x >= 4 + w20 + 1 || y < 4 || y >= 4 + 20) ++outside;
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, HeadlessResizeKeepsTexturesAndChangesTheScreen) {
    ASSERT_TRUE(surface.ok());
    std::vector<unsigned char> px = solid(1, 1, RED);
    Texture t = platform_texture_create(1, 1, px.data());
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

}  // namespace
