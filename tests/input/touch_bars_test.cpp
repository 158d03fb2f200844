// Legacy touch key bars: where each bar's buttons land for a window, what they
// inject, overlaps, and when nothing is drawn.
#include "input/touch_bars.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "support/headless.h"
#include "support/touch_frames.h"

namespace {

constexpr int kEsc = 256, kEnter = 257, kBackspace = 259;

struct Probe {
    int x, y;     // window pixels
    int key, ch;  // what the tap injects (0 none)
};

struct BarCase {
    const char *name;
    int win_w, win_h;
    int dst_x, dst_y, dst_w, dst_h;  // where the picture was presented
    std::function<void()> request;
    std::vector<Probe> probes;
};

// Numbers worked out by hand from the bar rules: e = max(44, min(w, h) x 11 /
// 100), g = e / 6, bar buttons 3e/2 x e in rows of (w - g) / (3e/2 + g).
const std::vector<BarCase> kBars = {
    // 640 x 400: e 44, g 7, buttons 66 x 44, 8 a row, a bar 58 high at the
    // bottom (the picture fills the window); first x = (647 - 8 x 73) / 2.
    {"combat bar at the bottom",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request(TOUCH_BAR_COMBAT); },
     {{31, 349, ' ', 0},
      {96, 392, ' ', 0},
      {97, 349, 0, 0},
      {104, 349, 325, 0},
      {177, 349, 'S', 0},
      {250, 349, 'F', 0},
      {323, 349, 'U', 0},
      {396, 349, 'G', 0},
      {469, 349, 'C', 0},
      {542, 392, 'O', 0},
      {608, 349, 0, 0},
      {31, 348, 0, 0},
      {31, 393, 0, 0}}},
    // A picture 300 high in a 1000 x 400 window leaves 100 px, room for it.
    {"combat bar under the picture",
     1000,
     400,
     0,
     0,
     1000,
     300,
     [] { touch_request(TOUCH_BAR_COMBAT); },
     {{211, 307, ' ', 0}, {211, 306, 0, 0}, {211 + 7 * 73 + 65, 350, 'O', 0}}},
    // 280 wide: 3 a row, rows of 3, 3 and 2, each centred.
    {"combat bar in three rows",
     280,
     400,
     0,
     0,
     280,
     175,
     [] { touch_request(TOUCH_BAR_COMBAT); },
     {{34, 182, ' ', 0},
      {180, 182, 'S', 0},
      {34, 233, 'F', 0},
      {180, 233, 'G', 0},
      {70, 284, 'C', 0},
      {143, 284, 'O', 0},
      {34, 284, 0, 0},
      {216, 284, 0, 0}}},
    {"digit pad",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request(TOUCH_BAR_DIGITS); },
     {{480, 189, '7', 0},
      {531, 189, '8', 0},
      {582, 189, '9', 0},
      {480, 240, '4', 0},
      {582, 291, '3', 0},
      {480, 342, kBackspace, 0},
      {531, 342, '0', 0},
      {625, 385, kEnter, 0},
      {479, 189, 0, 0}}},
    // Keys kw = max(e, (640 - 77) / 10) = 56 wide, pitch 63, from y 189.
    {"letter keyboard",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request(TOUCH_BAR_LETTERS); },
     {{8, 189, 0, 'Q'},
      {575, 189, 0, 'P'},
      {40, 240, 0, 'A'},
      {103, 291, 0, 'Z'},
      {481, 291, 0, 'M'},
      {71, 342, kBackspace, 0},
      {190, 342, 0, ' '},
      {434, 342, 0, ' '},
      {442, 342, kEnter, 0},
      {553, 385, kEnter, 0},
      {7, 189, 0, 0}}},
    {"yes/no",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request_prompt_yesno(); },
     {{250, 349, 'Y', 0}, {323, 349, 'N', 0}, {249, 349, 0, 0}}},
    {"A/B",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request_prompt_ab(); },
     {{250, 349, 'A', 0}, {323, 349, 'B', 0}}},
    {"numbers clamped to five",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request_prompt_numeric(7); },
     {{141, 349, '1', 0}, {433, 349, '5', 0}, {506, 349, 0, 0}}},
    {"numbers at least one",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request_prompt_numeric(0); },
     {{287, 349, '1', 0}, {360, 349, 0, 0}}},
    {"escape corner",
     640,
     400,
     0,
     0,
     640,
     400,
     [] { touch_request(TOUCH_BAR_ESCAPE); },
     {{567, 7, kEsc, 0}, {632, 50, kEsc, 0}, {566, 7, 0, 0}}},
    // The combat bar comes first: where the yes/no bar lies over it, its
    // buttons win.
    {"earlier bars win overlaps",
     640,
     400,
     0,
     0,
     640,
     400,
     [] {
         touch_request_prompt_yesno();
         touch_request(TOUCH_BAR_COMBAT);
     },
     {{250, 349, 'F', 0}, {323, 349, 'U', 0}}},
};

class TouchBarsTest : public ::testing::Test {
   protected:
    void SetUp() override {
        saved_ = g_layout;
        g_layout.modern = 0;
    }
    void TearDown() override {
        end_frame_touch(false, 0, 0);
        end_frame();
        platform_input_reset();
        g_layout = saved_;
    }
    // One frame that requests and draws the bars, then a tap at the point.
    void tap(const BarCase &c, const Probe &p) {
        c.request();
        present_store_dst(c.dst_x, c.dst_y, c.dst_w, c.dst_h, 2);
        touch_draw_chrome();
        end_frame_touch(true, p.x, p.y);
    }
    Layout saved_;
};

}  // namespace

TEST_F(TouchBarsTest, NothingIsDrawnBeforeTouchWasSeen) {
    ASSERT_FALSE(input_touch_active());
    ScopedHeadless window(640, 400);
    tap(kBars.back(), Probe{250, 349, 0, 0});
    EXPECT_TRUE(frame_keys().empty());
}

TEST_F(TouchBarsTest, ButtonsLandWhereTheRulesPutThem) {
    input_host_force_touch();
    for (const BarCase &c : kBars) {
        ScopedHeadless window(c.win_w, c.win_h);
        for (const Probe &p : c.probes) {
            tap(c, p);
            std::vector<int> keys = frame_keys(), chars = frame_chars();
            EXPECT_EQ(keys, p.key ? std::vector<int>{p.key} : std::vector<int>{})
                << c.name << " at " << p.x << "," << p.y;
            EXPECT_EQ(chars, p.ch ? std::vector<int>{p.ch} : std::vector<int>{})
                << c.name << " at " << p.x << "," << p.y;
            end_frame_touch(false, p.x, p.y);
        }
    }
}

TEST_F(TouchBarsTest, RequestsLastOneFrameAndTheModernModeIgnoresThem) {
    input_host_force_touch();
    ScopedHeadless window(640, 400);
    const Probe esc{600, 20, kEsc, 0};
    tap(kBars[9], esc);
    EXPECT_EQ(frame_keys(), std::vector<int>{kEsc});
    end_frame_touch(false, 0, 0);
    // The next frame draws without asking again: the bar is gone.
    touch_draw_chrome();
    end_frame_touch(true, esc.x, esc.y);
    EXPECT_TRUE(frame_keys().empty());
    end_frame_touch(false, 0, 0);
    // A request made in the modern mode is not kept even if the mode changes
    // before drawing.
    g_layout.modern = 1;
    touch_request(TOUCH_BAR_ESCAPE);
    touch_request_prompt_yesno();
    g_layout.modern = 0;
    touch_draw_chrome();
    end_frame_touch(true, esc.x, esc.y);
    EXPECT_TRUE(frame_keys().empty());
}
