// The toolkit's small services: toast timing, the animation clock, the
// any-key test, panel-frame colours, the legacy frames, blits and the fit scale.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "input/input.h"
#include "platform/platform_window.h"
#include "support/headless.h"
#include "support/scoped_target.h"
#include "uikit/ui_services.h"

namespace {

// A fixed clock and the layout restored afterwards.
class UiServicesTest : public ::testing::Test {
   protected:
    // The layout is saved before a test can change it, and the injected clock starts at 100.0, so
    // the times in the tests are exact and nothing waits.
    void SetUp() override {
        saved_ = g_layout;
        platform_clock_inject(true);
        platform_clock_set(100.0);
    }
    // Clock, layout, animation freeze, panel frame and injected keys are shared by the whole
    // process. What a test leaves set would otherwise reach the next one.
    void TearDown() override {
        platform_clock_inject(false);
        g_layout = saved_;
        ui_anim_freeze(false);
        ui_set_panel_frame(nullptr);
        input_host_clear_injected();
    }
    Layout saved_{};
};

// The toast shown at 100.0 is still there at 101.999 and gone at exactly 102.0: the end of the two
// seconds is not part of them.
TEST_F(UiServicesTest, ToastShowsForTwoSeconds) {
    toast_show("Saved.");
    platform_clock_set(101.999);
    ASSERT_NE(toast_text_current(), nullptr);
    EXPECT_STREQ(toast_text_current(), "Saved.");
    platform_clock_set(102.0);
    EXPECT_EQ(toast_text_current(), nullptr);
    // A new toast replaces the old one and starts its two seconds again.
    toast_show(std::string(200, 't').c_str());
    // The long toast from 102.0 would have ended at 104.0. Replaced at 103.5, the new one lasts
    // until 105.5, so it is still up at 105.4.
    platform_clock_set(103.5);
    toast_show("second");
    platform_clock_set(105.4);
    EXPECT_STREQ(toast_text_current(), "second");
    // A text of 200 characters is kept to its first 127, and a null text takes the current toast
    // away.
    toast_show(std::string(200, 't').c_str());
    EXPECT_EQ(std::string(toast_text_current()), std::string(127, 't'));
    toast_show(nullptr);
    EXPECT_EQ(toast_text_current(), nullptr);
}

// Freezing gives 0 whatever the clock says. After thawing, the time is the clock's 250.0 again; it
// does not go on from where it was frozen.
TEST_F(UiServicesTest, FrozenAnimationStandsAtZero) {
    EXPECT_DOUBLE_EQ(ui_anim_time(), 100.0);
    ui_anim_freeze(true);
    EXPECT_TRUE(ui_anim_frozen());
    platform_clock_set(250.0);
    EXPECT_DOUBLE_EQ(ui_anim_time(), 0.0);
    ui_anim_freeze(false);
    EXPECT_DOUBLE_EQ(ui_anim_time(), 250.0);
}

TEST_F(UiServicesTest, AnyKeySkipsLockAndModifierKeys) {
    struct Case {
        std::vector<int> keys;
        bool any;
    };
    // Shift on its own does not count, but Shift with A does, because of the A. KEY_RIGHT_SUPER +
    // 1 is the code just after a modifier key and checks that the skipped range ends there.
    const Case cases[] = {
        {{}, false},
        {{KEY_LEFT_SHIFT, KEY_CAPS_LOCK, KEY_RIGHT_SUPER, KEY_NUM_LOCK, KEY_SCROLL_LOCK}, false},
        {{KEY_LEFT_SHIFT, KEY_A}, true},
        {{KEY_ESCAPE}, true},
        {{KEY_F1}, true},
        {{KEY_RIGHT_SUPER + 1}, true},
    };
    for (const Case &c : cases) {
        // Injected keys add up, so each case starts by clearing those of the one before.
        input_host_clear_injected();
        for (int k : c.keys)
            input_host_inject_key(k);
        EXPECT_EQ(ui_any_key_pressed_ex(false), c.any) << (c.keys.empty() ? 0 : c.keys.back());
    }
}

TEST_F(UiServicesTest, PanelFrameNamesAndNumbers) {
    struct Case {
        const char *name;
        int index;
    };
    // Names must match in upper case, and numbers must be whole and from 1 to 255. The rest gives
    // -1, also 0 and a number with letters after it.
    const Case cases[] = {
        {"GREY", 7}, {"DGREEN", 2}, {"WHITE", 15}, {"12", 12},   {"255", 255}, {"1", 1},      {"0", -1},
        {"300", -1}, {"-4", -1},    {"12abc", -1}, {"grey", -1}, {"", -1},     {nullptr, -1},
    };
    for (const Case &c : cases) {
        // A valid frame is set first, so a refused name is seen to remove it; if it were just
        // ignored, the result would be 7.
        ui_set_panel_frame("GREY");
        ui_set_panel_frame(c.name);
        EXPECT_EQ(ui_panel_frame_colour(), c.index) << (c.name ? c.name : "(null)");
    }
}

// In the modern layout the scale is the largest whole number that fits both ways: 350 / 100 gives
// 3 and 120 / 50 gives 2, so 2. It is at least 1, also for a size of 0 or less. The classic layout
// returns its unit of 3 without looking at the room.
TEST_F(UiServicesTest, FitScale) {
    g_layout.modern = 1;
    EXPECT_EQ(ui_fit_scale(100, 50, 350, 120), 2);
    EXPECT_EQ(ui_fit_scale(100, 50, 350, 90), 1);
    EXPECT_EQ(ui_fit_scale(100, 50, 520, 400), 5);
    EXPECT_EQ(ui_fit_scale(0, 50, 350, 120), 1);
    EXPECT_EQ(ui_fit_scale(100, -1, 350, 120), 1);
    g_layout.modern = 0;
    g_layout.unit = 3;
    EXPECT_EQ(ui_fit_scale(100, 50, 350, 120), 3);
}

TEST_F(UiServicesTest, LegacyPanelFrameDrawsTwoRings) {
    ScopedHeadless headless(64, 64);
    ASSERT_TRUE(headless.ok());
    g_layout.modern = 0;
    g_layout.unit = 2;
    ScopedTarget target(40, 30);
    gfx_target_begin(target.get());
    gfx_clear(0xff000000u);
    legacy_panel_frame(0, 0, 40, 30);  // no frame colour yet: nothing
    ui_set_panel_frame("RED");
    // With a unit of 2 each ring is 2 pixels thick. The box covers x 4 to 33 and y 4 to 23: the
    // frame colour takes 4 and 5, PAL[8] takes 6 and 7, and from 8 on the inside is left alone.
    legacy_panel_frame(4, 4, 30, 20);
    legacy_window_frame(0, 0, 3, 3, 0xffffffffu);
    gfx_target_end();
    Pixels p(target.get());
    EXPECT_EQ(p.at(4, 4), PAL[12]);
    EXPECT_EQ(p.at(5, 23), PAL[12]);
    EXPECT_EQ(p.at(33, 10), PAL[12]);
    EXPECT_EQ(p.at(6, 6), PAL[8]);
    EXPECT_EQ(p.at(31, 21), PAL[8]);
    EXPECT_EQ(p.at(8, 8), 0xff000000u) << "the inside stays";
    EXPECT_EQ(p.at(3, 3), 0xff000000u) << "nothing outside the box";
    EXPECT_EQ(p.at(0, 0), 0xffffffffu);
    EXPECT_EQ(p.at(1, 1), 0xff000000u) << "a window frame is an outline";

    // The modern mode draws neither frame.
    g_layout.modern = 1;
    gfx_target_begin(target.get());
    // The target still holds the classic frames, so without this clear the checks below would find
    // them.
    gfx_clear(0xff000000u);
    legacy_panel_frame(4, 4, 30, 20);
    legacy_window_frame(0, 0, 3, 3, 0xffffffffu);
    gfx_target_end();
    Pixels q(target.get());
    EXPECT_EQ(q.at(4, 4), 0xff000000u);
    EXPECT_EQ(q.at(0, 0), 0xff000000u);
}

TEST_F(UiServicesTest, BlitsStretchAndMirror) {
    ScopedHeadless headless(64, 64);
    ASSERT_TRUE(headless.ok());
    // A 2 x 1 picture: red on the left, blue on the right.
    Image image = platform_image_alloc(2, 1);
    const unsigned char px[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    for (int i = 0; i < 8; i++)
        image.data[i] = px[i];
    Texture texture = gfx_texture_from_image(image);
    platform_image_free(&image);
    ASSERT_NE(texture.id, 0u);
    ScopedTarget target(20, 10);
    gfx_target_begin(target.get());
    gfx_clear(0xff000000u);
    // The left pixel becomes columns 0 to 4 and the right one 5 to 9. The mirrored copy from 10 on
    // has them the other way round.
    ui_blit(0, 0, 10, 4, texture);
    ui_blit_mirrored(10, 0, 10, 4, texture);
    ui_blit(0, 5, 0, 4, texture);  // no size: nothing
    // A texture without an id draws nothing either; the probe at (3, 7) lies inside this box and
    // must keep the clear colour.
    ui_blit(0, 5, 10, 4, Texture{});
    gfx_target_end();
    Pixels p(target.get());
    EXPECT_EQ(p.at(1, 1), 0xff0000ffu);
    EXPECT_EQ(p.at(8, 3), 0xffff0000u);
    EXPECT_EQ(p.at(11, 1), 0xffff0000u);
    EXPECT_EQ(p.at(18, 3), 0xff0000ffu);
    EXPECT_EQ(p.at(3, 7), 0xff000000u);
    gfx_texture_free(texture);
}

}  // namespace
