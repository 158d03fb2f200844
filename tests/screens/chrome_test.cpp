// The window chrome: the band's difficulty colours, the frame picture drawn
// whole or cut into corners and repeated edges, and which line the status
// band shows in which state.
#include "screens/chrome.h"

#include <gtest/gtest.h>

#include <string>

#include "app/fast_quit.h"
#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/input.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "support/headless.h"
#include "support/modern_pack.h"
#include "support/scoped_target.h"
#include "uikit/dialog.h"
#include "world/game.h"
#include "world/world_fixture.h"

namespace {

// Red goes in the lowest byte and an opaque alpha in the highest, so rgb(0, 170, 170) is
// 0xffaaaa00. The channels are not masked, so each must stay within 0 to 255.
constexpr PackedRgba rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16) | 0xff000000u;
}

TEST(StatusBand, DifficultyColours) {
    // The first five checks expect the built-in colours. A pack still published by an earlier case
    // could supply its own, so the case stops here instead of comparing against the wrong source.
    ASSERT_EQ(resources_current(), nullptr) << "this case needs no published pack";
    EXPECT_EQ(status_bg_for_difficulty(0), rgb(0, 170, 170));
    EXPECT_EQ(status_bg_for_difficulty(1), rgb(170, 0, 0));
    EXPECT_EQ(status_bg_for_difficulty(2), rgb(85, 85, 255));
    EXPECT_EQ(status_bg_for_difficulty(3), rgb(170, 0, 170));
    EXPECT_EQ(status_bg_for_difficulty(7), rgb(0, 170, 170));

    TestWorld world;
    // These are written as 0xAARRGGBB, while rgb() keeps red lowest. Entry 2, 0xff708090, must
    // therefore come back as 0xff908070, with red and blue swapped.
    const Colour bars[4] = {0xff102030u, 0xff405060u, 0xff708090u, 0xffa0b0c0u};
    for (int i = 0; i < 4; ++i)
        world.res()->difficulty_bar[i] = bars[i];
    world.open();
    EXPECT_EQ(status_bg_for_difficulty(2), rgb(0x70, 0x80, 0x90))
        << "0xAARRGGBB turned into bytes r, g, b, a";
    EXPECT_EQ(status_bg_for_difficulty(0), rgb(0x10, 0x20, 0x30));
    // -1 and 4 lie just outside the four bars. Both give the built-in colour of difficulty 0, not
    // the pack's bars[0], so a bad index neither wraps nor clamps into the pack's table.
    EXPECT_EQ(status_bg_for_difficulty(-1), rgb(0, 170, 170));
    EXPECT_EQ(status_bg_for_difficulty(4), rgb(0, 170, 170));
}

// The legacy 320 x 200 screen: margins 16 left and right, 8 top and bottom.
class ChromeFrame : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(window_.ok());
        // The layout is a global shared with other tests, so it is copied before being replaced
        // and put back in TearDown.
        saved_ = g_layout;
        g_layout =
            Layout{48, 34, 5, 5, 240, 170, 48, 320, 200, 2, 0, 5, 5, 1, 16, 16, 8, 8, 0, 0, 0, 0, 0, 0};
    }
    void TearDown() override {
        // Freeing here rather than in the tests also covers a test that leaves early on a failed
        // ASSERT. TearDown runs before the members are destroyed, so the window still exists at
        // this point.
        for (Texture t : textures_)
            gfx_texture_free(t);
        g_layout = saved_;
    }

    // A frame picture: corners red, top and bottom edges green, left and right
    // edges blue, the centre white.
    Texture frame_picture(int w, int h) {
        Image image = gfx_image_solid(w, h, rgb(255, 255, 255));
        const int l = 16, t = 8;
        gfx_image_fill_rect(&image, 0, 0, w, t, rgb(0, 255, 0));
        gfx_image_fill_rect(&image, 0, h - t, w, t, rgb(0, 255, 0));
        gfx_image_fill_rect(&image, 0, 0, l, h, rgb(0, 0, 255));
        gfx_image_fill_rect(&image, w - l, 0, l, h, rgb(0, 0, 255));
        // Corners come last because the four edge bars run the full width and height and overlap
        // there. In a 40 x 30 picture they start at x 0 and 24 and at y 0 and 22.
        for (int x : {0, w - l})
            for (int y : {0, h - t})
                gfx_image_fill_rect(&image, x, y, l, t, rgb(255, 0, 0));
        // A mark in the second column of the top edge shows where pieces repeat.
        gfx_image_fill_rect(&image, l + 1, 0, 1, t, rgb(255, 255, 0));
        Texture texture = gfx_texture_from_image(image);
        gfx_image_free(image);
        textures_.push_back(texture);
        return texture;
    }

    // The target is cleared to opaque black first, so a pixel the frame leaves alone reads
    // 0xff000000. The pixels are read after the target is ended, and the pointer lets a test
    // replace them with a second drawing.
    std::unique_ptr<Pixels> draw_frame_picture(Texture picture) {
        gfx_target_begin(target_.get());
        gfx_clear(0xff000000u);
        draw_chrome_frame(picture);
        gfx_target_end();
        return std::make_unique<Pixels>(target_.get());
    }

    // Declared before target_, so the window is built first and destroyed last, and the target
    // lives wholly within its lifetime.
    ScopedHeadless window_{320, 200};
    ScopedTarget target_{320, 200};
    Layout saved_;
    std::vector<Texture> textures_;
};

TEST_F(ChromeFrame, APictureOfTheDesignSizeIsDrawnWhole) {
    auto p = draw_frame_picture(frame_picture(320, 200));
    // White here is what tells a whole drawing from a cut one, which leaves the middle black.
    EXPECT_EQ(p->at(160, 100), rgb(255, 255, 255)) << "its centre too";
    EXPECT_EQ(p->at(17, 3), rgb(255, 255, 0));
    EXPECT_EQ(p->at(100, 3), rgb(0, 255, 0));
}

// The yellow mark sits at column 17, the second column of the 8-wide edge piece. Between the
// corners there are 288 pixels, so it must show up 36 times, at x 17, 25 and so on up to 297. A
// stretched edge would miss most of these places.
TEST_F(ChromeFrame, OtherPicturesAreCutIntoCornersAndRepeatedEdges) {
    // 40 x 30: edges 8 wide (40 - 2 x 16) and 14 high (30 - 2 x 8).
    auto p = draw_frame_picture(frame_picture(40, 30));
    EXPECT_EQ(p->at(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(p->at(319, 199), rgb(255, 0, 0));
    EXPECT_EQ(p->at(319, 0), rgb(255, 0, 0));
    EXPECT_EQ(p->at(0, 199), rgb(255, 0, 0));
    // x 20 is the fifth column of the first edge piece, clear of the yellow mark in its second.
    EXPECT_EQ(p->at(20, 3), rgb(0, 255, 0)) << "top edge";
    EXPECT_EQ(p->at(20, 196), rgb(0, 255, 0)) << "bottom edge";
    EXPECT_EQ(p->at(3, 100), rgb(0, 0, 255)) << "left edge";
    EXPECT_EQ(p->at(316, 100), rgb(0, 0, 255)) << "right edge";
    // The top edge repeats every 8 pixels from x = 16, unscaled.
    for (int x = 17; x < 304; x += 8)
        EXPECT_EQ(p->at(x, 3), rgb(255, 255, 0)) << "x " << x;
    EXPECT_EQ(p->at(160, 100), 0xff000000u) << "the centre is not drawn";

    // No wider than twice the left margin: nothing at all.
    p = draw_frame_picture(frame_picture(32, 30));
    // 32 - 2 x 16 leaves no column for the edge piece. The corners are left out as well, although
    // the height of 30 would still give side edges of 14.
    EXPECT_EQ(p->at(0, 0), 0xff000000u);
    EXPECT_EQ(p->at(20, 3), 0xff000000u);
}

TEST_F(ChromeFrame, BarStripTilesAcrossTheDesign) {
    Image image = gfx_image_solid(100, 2, rgb(10, 20, 30));
    // One red column at the left of the strip marks where each copy begins. With a width of 100
    // the copies start at 0, 100, 200 and 300, and the last is cut off at 320.
    gfx_image_fill_rect(&image, 0, 0, 1, 2, rgb(200, 0, 0));
    Texture strip = gfx_texture_from_image(image);
    gfx_image_free(image);
    textures_.push_back(strip);
    gfx_target_begin(target_.get());
    gfx_clear(0xff000000u);
    draw_bar_strip(strip);
    gfx_target_end();
    Pixels p(target_.get());
    // Under the status band (8 + a line of 8 + 1 unit), five units high.
    const int y = 8 + bfont_glyph_h() + 1;
    for (int x : {0, 100, 200, 300})
        EXPECT_EQ(p.at(x, y + 2), rgb(200, 0, 0)) << "a piece starts at " << x;
    EXPECT_EQ(p.at(50, y), rgb(10, 20, 30));
    EXPECT_EQ(p.at(50, y + 4), rgb(10, 20, 30));
    // With a line height of 8, y is 17, so the bar fills rows 17 to 21. Rows 22 and 16 must still
    // be black.
    EXPECT_EQ(p.at(50, y + 5), 0xff000000u);
    EXPECT_EQ(p.at(50, y - 1), 0xff000000u);
}

// The status line of the default pack's chrome.
class StatusLine : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(window_.ok());
        ASSERT_TRUE(pack_.ok());
        ASSERT_TRUE(bfont_init(pack_.res()));
        game_.resources = pack_.res();
        game_.difficulty = DIFFICULTY_HARD;
        game_.days_left = 120;
    }
    void TearDown() override {
        views_set(VIEW_NONE);
        dialog_dismiss();
        // The quick-quit question, the view and the dialog are global and would outlive the
        // fixture. The question is closed by answering N in a tick of its own, and the injected
        // key is then cleared so that the next test does not see it.
        if (fast_quit_is_active()) {
            input_host_inject_key(KEY_N);
            fast_quit_tick();
            input_host_clear_injected();
        }
        bfont_shutdown();
    }

    // Hashing the whole frame lets a test compare it with band_with(), so a wrong text, colour or
    // position anywhere shows up as a different number.
    uint64_t chrome() {
        gfx_target_begin(target_.get());
        gfx_clear(0xff000000u);
        chrome_draw(&game_, nullptr);
        gfx_target_end();
        return Pixels(target_.get()).hash();
    }

    // The band with a line of text as the status line draws it.
    uint64_t band_with(const std::string &text, bool centred) {
        gfx_target_begin(target_.get());
        gfx_clear(0xff000000u);
        // The same chrome is drawn with an empty status text and the expected line is put on top.
        // The two frames can then differ in the status line alone.
        chrome_draw_with_status(&game_, nullptr, "");
        const int u = g_layout.unit;
        // A unit of 1 would halve to 0, so one pixel is added: a top margin of 8 gives y 9. A unit
        // of 2 also gives one pixel, and a unit of 4 gives two.
        const int y = g_layout.margin_top + u / 2 + (u == 1 ? 1 : 0);
        if (centred)
            bfont_draw_centered(text.c_str(), g_layout.margin_left + (g_layout.design_w - 32) / 2, y,
                                PAL[15]);
        else
            bfont_draw(text.c_str(), g_layout.margin_left + 1, y, PAL[15]);
        gfx_target_end();
        return Pixels(target_.get()).hash();
    }

    std::string banner(const char *templ, const char *key, const char *value) {
        char out[64];
        const TemplatePair pair = {key, value};
        resources_format_template(out, sizeof out, templ, &pair, 1);
        return out;
    }

    ScopedHeadless window_{320, 200};
    ToolkitPack pack_{default_pack_dir()};
    ScopedTarget target_{320, 200};
    Game game_{};
};

TEST_F(StatusLine, ShowsWhatMattersMost) {
    const Resources *res = pack_.res();
    const std::string days = banner(res->banners.status_days_left, "DAYS", "120");
    const std::string stop = banner(res->banners.status_time_stop, "STEPS", "3");
    const std::string hint = res->ui.ui.press_esc_to_exit;
    // If both banners read the same, the checks below could not tell which one was drawn.
    ASSERT_NE(days, stop);

    EXPECT_EQ(chrome(), band_with(days, false)) << "the days left";
    EXPECT_NE(chrome(), band_with(stop, false));
    game_.time_stop = 3;
    EXPECT_EQ(chrome(), band_with(stop, false)) << "a time stop beats the days";
    game_.time_stop = 0;

    views_set(VIEW_GAME_MENU);
    EXPECT_EQ(chrome(), band_with(days, false)) << "the game menu wants no hint";
    views_set(VIEW_ARMY);
    EXPECT_EQ(chrome(), band_with(hint, true)) << "a view that closes with Esc";
    views_set(VIEW_NONE);
    // The view was closed just before, so the hint can come from the dialog alone.
    open_dialog("Sign", "A note.");
    EXPECT_EQ(chrome(), band_with(hint, true)) << "an open dialog";

    // The dialog is still open here, so its hint and the question compete for the band.
    fast_quit_open();
    ASSERT_TRUE(main_fast_quit_active());
    EXPECT_EQ(chrome(), band_with(res->ui.ui.quit_to_dos_prompt, true))
        << "the quick-quit question beats all";
}

TEST_F(StatusLine, BuiltInTextsWithoutAPack) {
    // Only the texts lose their pack. The font was set up from it in SetUp and still draws both
    // sides of the comparison.
    game_.resources = nullptr;
    game_.time_stop = 3;
    EXPECT_EQ(chrome(), band_with(" Options / Controls / Time Stop:3 ", false));
    game_.time_stop = 0;
    EXPECT_EQ(chrome(), band_with(" Options / Controls / Days Left:120 ", false));
    fast_quit_open();
    EXPECT_EQ(chrome(), band_with(" Quit without saving (y/n) ", true));
}

TEST_F(StatusLine, TheBandTakesTheDifficultyColour) {
    gfx_target_begin(target_.get());
    chrome_draw(&game_, nullptr);
    gfx_target_end();
    Pixels p(target_.get());
    EXPECT_EQ(p.at(300, 9), status_bg_for_difficulty(DIFFICULTY_HARD));
    EXPECT_EQ(p.at(5, 100), PAL[0]) << "the background";

    gfx_target_begin(target_.get());
    // The target is not cleared between the two calls, so the band must be painted over the one
    // left by the hard game.
    chrome_draw(nullptr, nullptr);
    gfx_target_end();
    EXPECT_EQ(Pixels(target_.get()).at(300, 9), status_bg_for_difficulty(DIFFICULTY_NORMAL))
        << "without a game: the normal difficulty, and no text";
}

TEST(ChromeLayouts, ARailedLayoutHasNoStatusBand) {
    ScopedHeadless window(400, 300);
    ASSERT_TRUE(window.ok());
    const Layout saved = g_layout;
    // A native modern layout: rails of one cell with 4-unit gaps, no band.
    g_layout =
        Layout{32, 32, 5, 5, 160, 160, 32, 280, 184, 1, 1, 5, 5, 1, 12, 12, 12, 12, 32, 4, 280, 184, 1, 1};
    ScopedTarget target(280, 184);
    Game game{};
    game.difficulty = DIFFICULTY_HARD;
    game.days_left = 5;
    gfx_target_begin(target.get());
    gfx_clear(0xff000000u);
    chrome_draw(&game, nullptr);
    gfx_target_end();
    Pixels p(target.get());
    EXPECT_NE(p.at(100, 13), status_bg_for_difficulty(DIFFICULTY_HARD))
        << "no band where a fixed layout has one";
    // The lattice bands between the rail and the map and right of the map.
    EXPECT_NE(p.at(12 + 32 + 1, 50), PAL[0]);
    // The viewport starts at 12 + 32 + 4 = 48 and is 160 wide, so it ends at 207. x 45 falls in
    // the gap before it and x 209 just after it, while x 100 is inside.
    EXPECT_NE(p.at(12 + 32 + 4 + 160 + 1, 50), PAL[0]);
    EXPECT_EQ(p.at(100, 50), PAL[0]) << "the viewport itself is the map's";
    // This runs while the window still exists, as the window is destroyed when the test returns.
    lattice_shutdown();
    g_layout = saved;
}

}  // namespace
