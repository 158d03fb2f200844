// The frame host: a loop of frames on the headless surface with injected input
// and the injected clock, the order of a frame's end, and the window size the
// program set.
#include "input/frame_host.h"

#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"
#include "support/headless.h"

namespace {

class FrameHostTest : public testing::Test {
   protected:
    void SetUp() override {
        // Time now moves only when a test advances it, which makes the frame times exact.
        platform_clock_inject(true);
        platform_input_reset();
        // Key state outlives a test, so both the platform's input and the input layer above it are
        // emptied before each one.
        input_host_flush(0.0);
    }
    // Runs even when an ASSERT has left the test early, so the window, the input and the real
    // clock are restored for the next test.
    void TearDown() override {
        frame_host_window_close();
        platform_input_reset();
        platform_clock_inject(false);
    }
};

TEST_F(FrameHostTest, TenFramesSeeTheirInputInTheNextFrameAndStopAtTheCloseButton) {
    ASSERT_TRUE(frame_host_headless_open(320, 200));
    RenderTarget target = gfx_target_create(320, 200);
    ASSERT_NE(target.id, 0u);
    const double step = 1.0 / 60.0;
    int frames = 0;
    // Each list holds the frame numbers in which a press was seen, so a press reported twice would
    // show as a second entry.
    std::vector<int> a_pressed, b_pressed, enter_pressed, escape_pressed;
    // The limit of 20 ends the loop if the close request is lost; the count of 10 below then
    // fails.
    while (!frame_host_should_close() && frames < 20) {
        // Update.
        if (input_key_pressed(KEY_A)) a_pressed.push_back(frames);
        if (input_key_pressed(KEY_B)) b_pressed.push_back(frames);
        if (input_key_pressed(KEY_ENTER)) enter_pressed.push_back(frames);
        if (input_key_pressed(KEY_ESCAPE)) escape_pressed.push_back(frames);
        if (frames == 5) input_host_inject_key_next_frame(KEY_B);
        // Draw into the target, then put it on the screen.
        gfx_target_begin(target);
        gfx_clear(0xff202020u);
        // The square moves 10 pixels a frame: in the last one, frame 9, it covers x 90 to 99.
        gfx_rect(frames * 10, 0, 10, 10, 0xff00ffffu);
        gfx_target_end();
        // Starts only after the target is ended, so that the clear and the copy go to the screen
        // and not into the target.
        gfx_frame_begin();
        gfx_clear(0xff000000u);
        gfx_texture_draw(target.texture, {0, 0, 320, 200}, {0, 0, 320, 200}, 0xffffffffu);
        // What the system sends while this frame is shown.
        if (frames == 2) platform_inject_key(KEY_A, true);
        if (frames == 3) platform_inject_key(KEY_A, false);
        if (frames == 4) {
            // Down and up arrive within the same frame. The press must still be seen in frame 5,
            // although the key is no longer held by then.
            platform_inject_key(KEY_ENTER, true);
            platform_inject_key(KEY_ENTER, false);
        }
        if (frames == 7) platform_inject_key(KEY_ESCAPE, true);
        if (frames == 9) platform_inject_close();
        // The clock moves before the frame ends, so ten frames add up to ten steps, about 0.167
        // seconds.
        platform_clock_advance(step);
        frame_host_end_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(a_pressed, std::vector<int>{3});
    EXPECT_EQ(enter_pressed, std::vector<int>{5});
    EXPECT_EQ(b_pressed, std::vector<int>{6});
    EXPECT_EQ(escape_pressed, std::vector<int>{8});  // and it did not close the window
    EXPECT_NEAR(frame_host_time(), 10 * step, 1e-9);
    EXPECT_NEAR(frame_host_delta(), step, 1e-9);

    Image screen;
    ASSERT_TRUE(platform_screen_read(&screen));
    Pixels shown(screen);
    EXPECT_EQ(shown.at(95, 5), 0xff00ffffu);  // the last frame's square
    // This point lay in the square of frame 8, x 80 to 89, so it shows that the target was cleared
    // again. Both points are near the top, so a picture copied upside down would fail as well.
    EXPECT_EQ(shown.at(85, 5), 0xff202020u);
    // Freed here, while the window that TearDown closes is still open.
    gfx_target_free(target);
}

TEST_F(FrameHostTest, WindowIsAtItsSetSizeOnlyWhileBothSidesMatch) {
    // Before a window is opened there is no set size to match.
    EXPECT_FALSE(frame_host_window_at_set_size());
    ASSERT_TRUE(frame_host_headless_open(640, 400));
    EXPECT_TRUE(frame_host_window_at_set_size());
    // Resized through the platform layer, behind the frame host's back, so the size it compares
    // with stays 640 by 400.
    platform_window_set_size(800, 600);
    EXPECT_FALSE(frame_host_window_at_set_size());
    platform_window_set_size(640, 600);
    EXPECT_FALSE(frame_host_window_at_set_size());
    platform_window_set_size(640, 400);
    EXPECT_TRUE(frame_host_window_at_set_size());
    EXPECT_EQ(frame_host_window_width(), 640);
    EXPECT_EQ(frame_host_window_height(), 400);
    int w = 0;
    // Either side can be asked for alone; here the height is left out with a null pointer.
    frame_host_display_size(&w, nullptr);
    EXPECT_EQ(w, 640);
    frame_host_window_fullscreen_toggle();
    EXPECT_TRUE(frame_host_window_fullscreen());
    EXPECT_FALSE(frame_host_window_maximized());
}

TEST_F(FrameHostTest, PollingInTheMiddleOfAFrameSwallowsItsPresses) {
    ASSERT_TRUE(frame_host_headless_open(32, 32));
    platform_inject_key(KEY_SPACE, true);
    frame_host_end_frame();
    EXPECT_TRUE(input_key_pressed(KEY_SPACE));
    // A screen that switches its sub-page swallows the input that caused it.
    frame_host_poll_events();
    input_host_clear_injected();
    EXPECT_FALSE(input_key_pressed(KEY_SPACE));
    EXPECT_TRUE(input_key_down(KEY_SPACE));
}

}  // namespace
