// The scaled presentation, headless: where the picture lands for a window in
// each layout kind, the target kept in step, the native zoom and shrink, the
// window-to-design mapping, and frames whose target was re-made.
#include "gfx/present.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_render.h"
#include "platform/platform_target_limit.h"
#include "platform/platform_window.h"
#include "support/headless.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"

namespace {

std::vector<int> last_dst() {
    int x, y, w, h;
    // The rectangle is in window pixels. Its x and y are negative when the picture is larger than
    // the window and cropped.
    present_last_dst(&x, &y, &w, &h);
    return {x, y, w, h};
}

std::vector<int> target_size(const RenderTarget &t) {
    return {t.texture.width, t.texture.height};
}

std::vector<int> design_size() {
    return {g_layout.design_w, g_layout.design_h};
}

// A window opened the way the shell opens it, closed at the end.
class Window {
   public:
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed open
    // is recorded and the test goes on. Copying is deleted so that each open is matched by one
    // close.
    Window(int w, int h) { EXPECT_TRUE(frame_host_headless_open(w, h)); }
    ~Window() { frame_host_window_close(); }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;
};

// The shell's render target: the design size, nearest-neighbour filtering.
RenderTarget shell_target() {
    // The size is the design size at this moment. A window that asks for another size or zoom gets
    // its target from the next present_refit, and the caller frees whichever target it ends up
    // with.
    RenderTarget t = gfx_target_create(g_layout.design_w, g_layout.design_h);
    EXPECT_NE(t.id, 0u);
    gfx_texture_point(t.texture);
    return t;
}

// One frame in the fixed order; fills the design screen with the colour.
bool present_frame(RenderTarget *target, PackedRgba fill = 0xff204060u) {
    // The refit comes first because it may replace the target and change g_layout, and everything
    // after it draws with both. The blit to the window has to come before the frame is ended.
    bool remade = present_refit(target);
    present_begin(*target);
    gfx_clear(fill);
    present_end();
    present_scaled(*target);
    frame_host_end_frame();
    return remade;
}

// Presents a design picture whose every pixel differs from its neighbours, and
// checks each window pixel: the design pixel it shows at the integer scale, or
// black outside it. Returns how many differ (the first is reported).
int present_pattern_mismatches(RenderTarget *target) {
    // The size is read after the refit, since the refit may have replaced the target.
    present_refit(target);
    const int w = target->texture.width, h = target->texture.height;
    Image pattern = gfx_image_solid(w, h, 0xff000000u);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Four bytes to a pixel, rows from the top. The alpha byte is left at the 0xff of the
            // solid fill.
            unsigned char *p = pattern.data + (size_t(y) * w + x) * 4;
            // One step right changes red by 7 and one step down changes green by 5, modulo 256, so
            // a picture shifted or scaled by a single pixel no longer matches.
            p[0] = (unsigned char)(x * 7 + y);
            p[1] = (unsigned char)(y * 5 + x / 3);
            p[2] = (unsigned char)(x ^ y);
        }
    Texture picture = gfx_texture_from_image(pattern);
    gfx_image_free(pattern);
    present_begin(*target);
    // Source and destination are the same size, so each pattern pixel lands on one target pixel.
    gfx_texture_draw(picture, RectF{0, 0, float(w), float(h)}, RectF{0, 0, float(w), float(h)}, 0xffffffffu);
    present_end();
    present_scaled(*target);
    Image screen{};
    // The window is read back while the frame is still open, after the blit and before
    // frame_host_end_frame.
    EXPECT_TRUE(platform_screen_read(&screen));
    Pixels shown(screen);
    Pixels design(*target);
    frame_host_end_frame();
    gfx_texture_free(picture);
    int dx, dy, dw, dh;
    present_last_dst(&dx, &dy, &dw, &dh);
    int wrong = 0;
    for (int y = 0; y < shown.height(); y++)
        for (int x = 0; x < shown.width(); x++) {
            const bool inside = x >= dx && y >= dy && x < dx + dw && y < dy + dh;
            // The inverse of the blit. With the picture 1600 wide at x 160, window pixel 164 gives
            // 4 x 320 / 1600 = 0 and 165 gives 1. With a cropped picture at -70, window pixel 0
            // gives 70 x 320 / 640 = 35.
            const PackedRgba want = inside ? design.at((x - dx) * w / dw, (y - dy) * h / dh) : 0xff000000u;
            // The count goes up for each mismatch, but the failure is added only for the first, so
            // one wrong offset does not print thousands of lines.
            if (shown.at(x, y) != want && wrong++ == 0)
                ADD_FAILURE() << "window pixel " << x << "," << y << ": " << std::hex << shown.at(x, y)
                              << ", not " << want;
        }
    return wrong;
}

ModernPackOptions native_pack(int native_w = 1280, int native_h = 720, int tile_w = 64, int tile_h = 48) {
    ModernPackOptions o;
    o.native_w = native_w;
    o.native_h = native_h;
    o.tile_w = tile_w;
    o.tile_h = tile_h;
    return o;
}

}  // namespace

TEST(Present, TheLegacyPictureIsCentredAtAnIntegerScale) {
    ToolkitPack pack(default_pack_dir());
    struct Case {
        int win_w, win_h;
        std::vector<int> dst;
    };
    // The offset is half of what the window has left over, rounded toward zero: 959 - 640 = 319
    // gives 159. For 500 x 300 the rest is negative, (500 - 640) / 2 = -70.
    const Case cases[] = {
        {640, 400, {0, 0, 640, 400}},     {1920, 1080, {160, 40, 1600, 1000}},
        {500, 300, {-70, -50, 640, 400}},  // never below scale 2: cropped evenly
        {1000, 700, {20, 50, 960, 600}},  {1280, 800, {0, 0, 1280, 800}},
        {959, 600, {159, 100, 640, 400}}, {3000, 2000, {700, 500, 1600, 1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.win_w) + "x" + std::to_string(c.win_h));
        Window window(c.win_w, c.win_h);
        RenderTarget target = shell_target();
        const unsigned id = target.id;
        EXPECT_FALSE(present_frame(&target)) << "legacy layouts never re-make the target";
        EXPECT_FALSE(present_layout_changed());
        EXPECT_EQ(target.id, id);
        EXPECT_EQ(design_size(), (std::vector<int>{320, 200}));
        EXPECT_EQ(last_dst(), c.dst);
        EXPECT_EQ(present_pattern_mismatches(&target), 0);
        // Freed by hand inside the loop body, before the Window goes out of scope and closes the
        // surface the target was made on.
        gfx_target_free(target);
    }
}

TEST(Present, WindowPointsMapToDesignPixelsUpToTheLetterboxEdges) {
    struct Point {
        int x, y;
        bool inside;
        int dx, dy;
    };
    struct Case {
        const char *name;
        ModernPackOptions options;  // unused for the default pack
        bool default_pack;
        int win_w, win_h;
        std::vector<Point> points;
    };
    // Points are divided by the scale and rounded down: (1759 - 160) / 5 gives 319, the last
    // column. In the shrunk picture 999 x 1280 / 1000 gives 1278, so the last design column is not
    // reached. In the cropped one even window pixel (0, 0) is inside, at 58, 46.
    const Case cases[] = {
        // Scale 5 at (160, 40): the right and bottom edges are outside.
        {"legacy letterbox",
         {},
         true,
         1920,
         1080,
         {{160, 40, true, 0, 0},
          {164, 44, true, 0, 0},
          {165, 45, true, 1, 1},
          {1759, 1039, true, 319, 199},
          {1760, 500, false, 0, 0},
          {159, 500, false, 0, 0},
          {500, 39, false, 0, 0},
          {500, 1040, false, 0, 0}}},
        // A native target too big for the window is shrunk to 1000 x 562 at y 19.
        {"native shrunk",
         native_pack(),
         false,
         1000,
         600,
         {{0, 19, true, 0, 0},
          {999, 580, true, 1278, 718},
          {500, 18, false, 0, 0},
          {500, 581, false, 0, 0},
          {1000, 300, false, 0, 0}}},
        // A modern picture larger than its window is cropped: (-58, -46).
        {"modern cropped",
         ModernPackOptions(),
         false,
         300,
         200,
         {{0, 0, true, 58, 46}, {299, 199, true, 357, 245}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The pack is loaded before the window and target are made, because the target takes its
        // size from the pack's layout.
        ToolkitPack pack(c.default_pack ? default_pack_dir() : modern_pack_write(dir, c.options));
        Window window(c.win_w, c.win_h);
        RenderTarget target = shell_target();
        present_frame(&target);
        for (const Point &p : c.points) {
            int dx = -1, dy = -1;
            EXPECT_EQ(present_window_to_screen(p.x, p.y, &dx, &dy), p.inside) << p.x << "," << p.y;
            if (p.inside) {
                EXPECT_EQ((std::vector<int>{dx, dy}), (std::vector<int>{p.dx, p.dy})) << p.x << "," << p.y;
            }
        }
        gfx_target_free(target);
    }
    // Before any blit there is no picture to map into.
    present_store_dst(0, 0, 0, 0, 1);
    EXPECT_FALSE(present_window_to_screen(0, 0, nullptr, nullptr));
    EXPECT_EQ(present_window_len_to_design(44), 44);
    present_store_dst(160, 40, 1600, 1000, 5);
    // Lengths are divided by the scale and rounded down: 44 / 5 gives 8.
    EXPECT_EQ(present_window_len_to_design(44), 8);
}

TEST(Present, AModernTargetFollowsTheWindowAndIsKeptWhileNothingChanges) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir));
    ASSERT_EQ(bfont_line_height(), 30);
    Window window(1280, 720);
    RenderTarget target = shell_target();
    struct Case {
        int win_w, win_h;
        bool remade;
        int cols, rows;
        std::vector<int> design, dst;
    };
    // chrome 96 x 52 around the viewport; scale = min(w / 416, h / 292).
    const Case cases[] = {
        {1280, 720, true, 7, 5, {640, 360}, {0, 0, 1280, 720}},
        {1280, 720, false, 7, 5, {640, 360}, {0, 0, 1280, 720}},
        {1920, 1080, false, 7, 5, {640, 360}, {0, 0, 1920, 1080}},  // scale 3, the same design
        {800, 600, true, 11, 11, {800, 600}, {0, 0, 800, 600}},
        {3000, 600, true, 21, 5, {1500, 300}, {0, 0, 3000, 600}},
        {1000, 700, true, 5, 5, {500, 350}, {0, 0, 1000, 700}},
        {300, 200, true, 5, 5, {416, 292}, {-58, -46, 416, 292}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.win_w) + "x" + std::to_string(c.win_h));
        platform_window_set_size(c.win_w, c.win_h);
        const unsigned id = target.id;
        EXPECT_EQ(present_frame(&target), c.remade);
        // A kept target must be the very same one, not a new one of equal size.
        if (!c.remade) {
            EXPECT_EQ(target.id, id);
        }
        EXPECT_EQ((std::vector<int>{g_layout.view_cols, g_layout.view_rows}),
                  (std::vector<int>{c.cols, c.rows}));
        EXPECT_EQ(design_size(), c.design);
        EXPECT_EQ(target_size(target), c.design);
        EXPECT_EQ(last_dst(), c.dst);
    }
    gfx_target_free(target);
}

TEST(Present, NativeTargetsTakeTheZoomAndShrinkToFit) {
    struct Case {
        int win_w, win_h;
        int zoom;
        std::vector<int> design, target, dst;
    };
    // The zoom is how many whole 1280 x 720 screens fit, and the design is the window divided by
    // it: 2700 x 1500 gives zoom 2 and 1350 x 750. The last window is too small even for zoom 1,
    // so the target keeps its full size and only the rectangle shrinks, 19 pixels down from (600 -
    // 562) / 2.
    const Case cases[] = {
        {1280, 720, 1, {1280, 720}, {1280, 720}, {0, 0, 1280, 720}},
        {2560, 1440, 2, {1280, 720}, {2560, 1440}, {0, 0, 2560, 1440}},
        {3840, 2160, 3, {1280, 720}, {3840, 2160}, {0, 0, 3840, 2160}},
        {1600, 900, 1, {1600, 900}, {1600, 900}, {0, 0, 1600, 900}},
        {2700, 1500, 2, {1350, 750}, {2700, 1500}, {0, 0, 2700, 1500}},
        {1000, 600, 1, {1280, 720}, {1280, 720}, {0, 19, 1000, 562}},
    };
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, native_pack()));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.win_w) + "x" + std::to_string(c.win_h));
        // Each case opens a window of its own rather than resizing one, because a resize to a size
        // other than the opened one does not raise the zoom.
        Window window(c.win_w, c.win_h);
        RenderTarget target = shell_target();
        present_frame(&target);
        EXPECT_EQ(present_get_zoom(), c.zoom);
        EXPECT_EQ(design_size(), c.design);
        EXPECT_EQ(target_size(target), c.target);
        EXPECT_EQ(last_dst(), c.dst);
        EXPECT_FALSE(present_frame(&target)) << "a steady window keeps its target";
        gfx_target_free(target);
    }
}

TEST(Present, DraggingANativeWindowNeverRaisesTheZoomButTheOpenedSizeDoes) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, native_pack()));
    Window window(2560, 1440);
    RenderTarget target = shell_target();
    struct Step {
        int win_w, win_h;
        bool toggle_fullscreen;
        int zoom;
        std::vector<int> design;
    };
    // The steps depend on each other: whether the zoom may rise is judged against the zoom the
    // step before left behind. 2600 x 1500 appears both ways, dragged from zoom 1 with a design of
    // 2600 x 1500, and with a full screen change at zoom 2 with 1300 x 750.
    const Step steps[] = {
        {2560, 1440, false, 2, {1280, 720}},
        {1280, 720, false, 1, {1280, 720}},    // dragged smaller: the zoom falls
        {2600, 1500, false, 1, {2600, 1500}},  // dragged larger: it stays, the design grows
        {2560, 1440, false, 2, {1280, 720}},   // back at the opened size: it may rise
        {1280, 720, false, 1, {1280, 720}},
        {2600, 1500, true, 2, {1300, 750}},  // full screen: it may rise
        {2600, 1500, true, 2, {1300, 750}},  // and so may leaving it
        {1280, 720, false, 1, {1280, 720}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.win_w) + "x" + std::to_string(s.win_h));
        platform_window_set_size(s.win_w, s.win_h);
        // The toggle comes after the new size is set and before the frame, so the refit in that
        // frame sees both.
        if (s.toggle_fullscreen) frame_host_window_fullscreen_toggle();
        present_frame(&target);
        EXPECT_EQ(present_get_zoom(), s.zoom);
        EXPECT_EQ(design_size(), s.design);
        EXPECT_EQ(target_size(target), (std::vector<int>{s.design[0] * s.zoom, s.design[1] * s.zoom}));
    }
    gfx_target_free(target);
}

TEST(Present, AShrunkNativePictureIsDrawnSmoothAndOneAtItsOwnSizeSharp) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, native_pack()));
    Window window(1000, 600);
    RenderTarget target = shell_target();
    // A one-pixel checkerboard: a nearest-neighbour shrink keeps only black and
    // white, a bilinear one mixes them.
    auto frame_colours = [&target](int *mixed) {
        present_refit(&target);
        present_begin(target);
        gfx_clear(0xff000000u);
        for (int y = 0; y < 64; y++)
            for (int x = y % 2; x < 64; x += 2)
                gfx_rect(x, y, 1, 1, 0xffffffffu);
        present_end();
        present_scaled(target);
        Image screen{};
        // An ASSERT needs a function that returns nothing, which is why the count goes out through
        // a pointer. If it fails, only the lambda ends and the count keeps its former value.
        ASSERT_TRUE(platform_screen_read(&screen));
        Pixels p(screen);
        int dx, dy;
        present_last_dst(&dx, &dy, nullptr, nullptr);
        *mixed = 0;
        // Forty window pixels of the shrunk picture cover 40 x 1280 / 1000 = 51.2 design pixels,
        // still inside the 64-pixel checkerboard.
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 40; x++) {
                // The picture is black and white, so the lowest colour byte is enough to tell a
                // mixed pixel.
                const PackedRgba v = p.at(dx + x, dy + y) & 0xffu;
                if (v != 0 && v != 0xff) ++*mixed;
            }
        frame_host_end_frame();
    };
    int mixed = 0;
    frame_colours(&mixed);
    EXPECT_GT(mixed, 100) << "shrunk to fit: bilinear";
    platform_window_set_size(1280, 720);
    frame_colours(&mixed);
    EXPECT_EQ(last_dst(), (std::vector<int>{0, 0, 1280, 720}));
    EXPECT_EQ(mixed, 0) << "at its own size: every pixel as drawn";
    gfx_target_free(target);
}

TEST(Present, ATargetTheRendererRefusesIsTriedAtLowerZoomsThenAtTheNativeSize) {
    // A 320 x 200 native pack of 16-pixel cells in a 2400 x 600 window asks for
    // zoom 3: a target of 2400 x 600. At zoom 2 the 63-cell cap makes it 2176
    // x 600, at zoom 1 1088 x 600; the pack's own size at zoom 3 is 960 x 600.
    struct Case {
        const char *name;
        int limit;  // largest target side the renderer makes
        int zoom;
        std::vector<int> design, target;
    };
    // The order of attempts shows in the limits. 2000 rules out 2176 at zoom 2 and leaves zoom 1;
    // 1000 rules out 1088 as well, so the pack's 320 x 200 is tried from zoom 3 down again; 700
    // rules out its 960 and leaves 640 x 400. At 100 even 320 is too much and no target is made.
    const Case cases[] = {
        {"as asked", 0, 3, {800, 200}, {2400, 600}},
        {"one zoom lower", 2200, 2, {1088, 300}, {2176, 600}},
        {"two zooms lower", 2000, 1, {1088, 600}, {1088, 600}},
        {"the native size", 1000, 3, {320, 200}, {960, 600}},
        {"the native size, lower", 700, 2, {320, 200}, {640, 400}},
        {"nothing at all", 100, 1, {320, 200}, {0, 0}},
    };
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, native_pack(320, 200, 16, 16)));
    ASSERT_TRUE(pack.ok()) << pack.load_output();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window window(2400, 600);
        // The limit outlasts the window, so it is set for each case and lifted with 0 at the end
        // of the loop body.
        platform_target_limit_side(c.limit);
        RenderTarget target{};  // the first refit makes it
        EXPECT_TRUE(present_frame(&target));
        EXPECT_TRUE(present_layout_changed());
        EXPECT_EQ(present_get_zoom(), c.zoom);
        EXPECT_EQ(design_size(), c.design);
        EXPECT_EQ(target_size(target), c.target);
        // A refused target is recognised by its zero id, and its size is then zero as well.
        EXPECT_EQ(target.id != 0, c.target[0] != 0);
        // Without a target every frame tries again; with one the frame is steady.
        EXPECT_EQ(present_frame(&target), target.id == 0);
        platform_target_limit_side(0);
        // The last case ends without a target, so there is nothing to free.
        if (target.id != 0) gfx_target_free(target);
    }
}

TEST(Present, AnEmptyTargetIsRemadeAndNeverDrawnInto) {
    ToolkitPack pack(default_pack_dir());
    Window window(640, 400);
    RenderTarget empty{};
    // Drawing a frame with no target draws nothing into the window.
    present_begin(empty);
    // White over the whole window: if drawing without a target fell through to the window, its
    // centre would not stay black.
    gfx_rect(0, 0, 640, 400, 0xffffffffu);
    present_end();
    present_scaled(empty);
    {
        Image screen{};
        ASSERT_TRUE(platform_screen_read(&screen));
        Pixels p(screen);
        EXPECT_EQ(p.at(320, 200), 0xff000000u);
    }
    frame_host_end_frame();
    // The next refit makes one.
    EXPECT_TRUE(present_refit(&empty));
    EXPECT_NE(empty.id, 0u);
    EXPECT_EQ(target_size(empty), (std::vector<int>{320, 200}));
    EXPECT_FALSE(present_refit(&empty));
    EXPECT_FALSE(present_refit(nullptr));
    gfx_target_free(empty);
}

TEST(Present, TheFrameThatRemadeTheTargetIgnoresTaps) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir));
    Window window(1280, 720);
    RenderTarget target = shell_target();
    present_frame(&target);
    auto tapped_frame = [&target](int win_w, int win_h) {
        platform_window_set_size(win_w, win_h);
        const bool remade = present_refit(&target);
        present_begin(target);
        // The tile covers the whole design screen and stands for key A, so the tap hits it
        // wherever the picture lies in the window.
        ui_tile(0, 0, g_layout.design_w, g_layout.design_h, 'A');
        present_end();
        present_scaled(target);
        // The touch goes in after the picture is shown and before the frame ends, and
        // frame_host_end_frame turns it into the key press read below.
        platform_inject_touch(true, 100, 100);
        frame_host_end_frame();
        const bool pressed = input_key_pressed('A');
        // The finger is lifted in a frame of its own, so the next call starts with a fresh touch
        // and not a held one.
        platform_inject_touch(false, 100, 100);
        frame_host_end_frame();
        return std::make_pair(remade, pressed);
    };
    // The two calls differ only in that the first changes the window size. It must come first, as
    // the second counts on the target it left.
    EXPECT_EQ(tapped_frame(800, 600), std::make_pair(true, false));
    EXPECT_EQ(tapped_frame(800, 600), std::make_pair(false, true));
    gfx_target_free(target);
    // Injected touches go into input state shared by the process, so it is reset before another
    // test runs.
    platform_input_reset();
}

TEST(Present, NativeFramesAreDrawnInDesignPixelsAtTheZoom) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, native_pack()));
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        Window window(1280 * zoom, 720 * zoom);
        RenderTarget target = shell_target();
        present_refit(&target);
        // The pixel positions below are multiples of the zoom, so a wrong zoom ends the test here.
        ASSERT_EQ(present_get_zoom(), zoom);
        present_begin(target);
        gfx_clear(0xff000000u);
        gfx_rect(10, 10, 5, 5, 0xffffffffu);
        present_end();
        Pixels p(target);
        // The square covers design pixels 10 to 14. At zoom 3 that is target pixels 30 to 44, with
        // 29 and 45 still black, so both the position and the size are scaled.
        EXPECT_EQ(p.at(10 * zoom, 10 * zoom), 0xffffffffu);
        EXPECT_EQ(p.at(15 * zoom - 1, 15 * zoom - 1), 0xffffffffu);
        EXPECT_EQ(p.at(15 * zoom, 15 * zoom), 0xff000000u);
        EXPECT_EQ(p.at(10 * zoom - 1, 10 * zoom - 1), 0xff000000u);
        gfx_target_free(target);
    }
}
