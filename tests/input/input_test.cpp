// Input sampling and injection: the guard time, injected keys living one
// frame, the queues, the adventure map's polled input from keys and gamepad,
// touch sampling and the device used last. Driven by injected platform events
// and the injected clock.
#include "input/input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "input/frame_host.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"

namespace {

// Drives the input layer with simulated events and reads back what it reports. Raw platform events
// take effect when end_frame polls them, while keys injected through the host calls count at once
// and expire at a frame end; the polled map input, the queue readers and the gamepad and touch
// queries then see the result. The layout mode, the clock and the input state are shared by the
// whole process, so the fixture resets them around its tests. The device flags cannot be reset
// that way, which is why their first state is checked in a separate process.
class InputTest : public testing::Test {
   protected:
    // The clock is injected before the flush, so the flush works on test time. Its length of 0.0
    // forgets earlier input without hiding the presses a test makes right afterwards.
    void SetUp() override {
        platform_clock_inject(true);
        platform_input_reset();
        input_host_flush(0.0);
        saved_modern_ = g_layout.modern;
    }
    // One more frame is ended after the reset and before the real clock comes back, so keys that
    // live for one frame have expired when the next test starts.
    void TearDown() override {
        g_layout.modern = saved_modern_;
        platform_input_reset();
        input_host_flush(0.0);
        end_frame();
        platform_clock_inject(false);
    }
    // The end of one frame: poll the platform, then the end-of-frame processing.
    static void end_frame() { frame_host_end_frame(); }
    // Platform key presses seen by the next frame.
    static void press(std::initializer_list<int> keys) {
        // Down and up go in together: the press reaches the next frame's queue, but the key does
        // not stay held in later frames.
        for (int k : keys) {
            platform_inject_key(k, true);
            platform_inject_key(k, false);
        }
    }

   private:
    int saved_modern_ = 0;
};

TEST_F(InputTest, GuardTimeHidesPressesAndQueuesButNotHeldKeys) {
    // A is held over the frame end, so at the flush it has both a press to hide and a held state
    // to keep.
    platform_inject_key(KEY_A, true);
    end_frame();
    input_host_inject_key(KEY_B);
    // Order matters here: B was injected before the flush and is lost, while C comes after it and
    // is merely hidden until the 0.3 seconds are over.
    input_host_flush(0.3);
    input_host_inject_key(KEY_C);  // injected during the guard time
    EXPECT_FALSE(input_key_pressed(KEY_A));
    EXPECT_FALSE(input_key_pressed(KEY_C));
    EXPECT_TRUE(input_key_down(KEY_A));
    EXPECT_TRUE(input_key_down(KEY_C));
    EXPECT_FALSE(input_key_down(KEY_B));  // the flush forgot it
    // The 0 does not use up C. The queue keeps it during the guard, and it is handed out below
    // once the time is over.
    EXPECT_EQ(input_get_key_pressed(), 0);
    // 0.299 s is still inside the guard of 0.3 s, and one more millisecond reaches its end. C then
    // counts without a new injection because no frame has ended in between.
    platform_clock_advance(0.299);
    EXPECT_FALSE(input_key_pressed(KEY_C));
    platform_clock_advance(0.001);
    EXPECT_TRUE(input_key_pressed(KEY_C));
    EXPECT_EQ(input_get_key_pressed(), KEY_C);
    EXPECT_EQ(input_get_key_pressed(), 0);  // the platform's queue was drained by the flush
    platform_inject_key(KEY_A, false);
}

// A guard set on a clock that has gone back since (a window opened anew
// restarts it, a test clock taken out gives the real one back) ends with
// the clock it was set on: a later press counts at once.
TEST_F(InputTest, AGuardEndsWhenItsClockGoesBack) {
    // The guard set here would last until 1000.3. Comparing the restarted clock with that end
    // alone would hide keys for a very long time, so the step back itself has to end the guard.
    platform_clock_set(1000.0);
    input_host_flush(0.3);
    platform_clock_set(1000.1);
    input_host_inject_key(KEY_C);
    EXPECT_FALSE(input_key_pressed(KEY_C)) << "still inside the guard";
    platform_clock_restart();
    EXPECT_TRUE(input_key_pressed(KEY_C));
}

TEST_F(InputTest, InjectedKeysLiveForExactlyTheNextFrame) {
    // What the end of frame N injects is pressed throughout frame N + 1.
    end_frame();
    // Injected after the frame end, Enter counts at once and for the rest of this frame. Asking
    // does not consume it, unlike reading the queue.
    input_host_inject_key(KEY_ENTER);
    EXPECT_TRUE(input_key_pressed(KEY_ENTER));
    EXPECT_TRUE(input_key_pressed(KEY_ENTER));  // asked again in the same frame
    // There is one slot for the next frame, so the later call wins. Y stays invisible until the
    // coming frame end moves it into the current frame.
    input_host_inject_key_next_frame(KEY_X);
    input_host_inject_key_next_frame(KEY_Y);  // replaces X
    EXPECT_FALSE(input_key_pressed(KEY_Y));
    end_frame();
    EXPECT_FALSE(input_key_pressed(KEY_ENTER));
    EXPECT_FALSE(input_key_pressed(KEY_X));
    EXPECT_TRUE(input_key_pressed(KEY_Y));
    end_frame();
    EXPECT_FALSE(input_key_pressed(KEY_Y));
}

TEST_F(InputTest, QueueReadersHandOutInjectedInputFirstAndOnce) {
    // K and the letter z come from the platform and are queued before the injected keys, yet they
    // are read after them: the source decides the order, not the time of arrival. Within the
    // injected keys the order is first in, first out.
    press({KEY_K});
    platform_inject_text("z");
    end_frame();
    input_host_inject_key(KEY_ONE);
    input_host_inject_key(KEY_TWO);
    input_host_inject_char('x');
    EXPECT_EQ(input_get_key_pressed(), KEY_ONE);
    EXPECT_EQ(input_get_key_pressed(), KEY_TWO);
    EXPECT_EQ(input_get_key_pressed(), KEY_K);
    EXPECT_EQ(input_get_key_pressed(), 0);
    EXPECT_TRUE(input_key_pressed(KEY_ONE));  // still pressed after it was handed out
    EXPECT_EQ(input_get_char_pressed(), 'x');
    EXPECT_EQ(input_get_char_pressed(), 'z');
    EXPECT_EQ(input_get_char_pressed(), 0);
}

TEST_F(InputTest, InjectionsStopAtThirtyTwoAndZeroIsNeverInjected) {
    end_frame();
    // Zero is what the readers return for an empty queue. Had it been stored here, the counting
    // loop below would stop at its first call with a count of 0.
    input_host_inject_key(0);
    input_host_inject_char(0);
    // Of the 37 keys offered the last five are dropped, and the loop below counts 32. The codes
    // differ from one another, so the count does not depend on how duplicates are treated.
    for (int i = 0; i < INPUT_INJECT_MAX + 5; ++i)
        input_host_inject_key(1000 + i);
    int handed = 0;
    while (input_get_key_pressed() != 0)
        ++handed;
    EXPECT_EQ(handed, INPUT_INJECT_MAX);
    EXPECT_EQ(input_get_char_pressed(), 0);
}

// One row of the table: keys injected within a single frame, the mode, and the expected poll
// result. dx is -1 for left and dy is -1 for up; both are 0 without a direction.
struct PollCase {
    const char *name;
    std::vector<int> keys;
    bool modern;
    int dx, dy, action;
};

class PollTest : public InputTest, public testing::WithParamInterface<PollCase> {};

// The order of the keys in a row does not decide the result. C followed by A still gives the army
// action, and page down with left gives (1, 1) because the diagonal key overrides the arrow.
TEST_P(PollTest, KeysGiveTheDirectionAndTheFirstAction) {
    const PollCase &c = GetParam();
    // Set before polling because escape, G and the top-row 5 give an action in the modern mode
    // alone. The fixture puts the old mode back.
    g_layout.modern = c.modern ? 1 : 0;
    end_frame();
    for (int k : c.keys)
        input_host_inject_key(k);
    PolledInput in = input_poll();
    EXPECT_EQ(in.dx, c.dx);
    EXPECT_EQ(in.dy, c.dy);
    EXPECT_EQ(in.action, c.action);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PollTest,
    testing::Values(
        PollCase{"nothing", {}, false, 0, 0, ACTION_NONE},
        PollCase{"up", {KEY_UP}, false, 0, -1, ACTION_NONE},
        PollCase{"keypad 2", {KEY_KP_2}, false, 0, 1, ACTION_NONE},
        PollCase{"up with down", {KEY_DOWN, KEY_UP}, false, 0, -1, ACTION_NONE},
        PollCase{"left with right", {KEY_RIGHT, KEY_LEFT}, false, -1, 0, ACTION_NONE},
        PollCase{"keypad 6 with up", {KEY_KP_6, KEY_UP}, false, 1, -1, ACTION_NONE},
        PollCase{"home", {KEY_HOME}, false, -1, -1, ACTION_NONE},
        PollCase{"keypad 9", {KEY_KP_9}, false, 1, -1, ACTION_NONE},
        PollCase{"end", {KEY_END}, false, -1, 1, ACTION_NONE},
        PollCase{"page down with left", {KEY_PAGE_DOWN, KEY_LEFT}, false, 1, 1, ACTION_NONE},
        PollCase{"home with page down", {KEY_PAGE_DOWN, KEY_HOME}, false, -1, -1, ACTION_NONE},
        PollCase{"A with C", {KEY_C, KEY_A}, false, 0, 0, ACTION_ARMY},
        PollCase{"V", {KEY_V}, false, 0, 0, ACTION_CHARACTER},
        PollCase{"I", {KEY_I}, false, 0, 0, ACTION_CONTRACT},
        PollCase{"P", {KEY_P}, false, 0, 0, ACTION_PUZZLE},
        PollCase{"M", {KEY_M}, false, 0, 0, ACTION_WORLD_MAP},
        PollCase{"U", {KEY_U}, false, 0, 0, ACTION_MAGIC}, PollCase{"S", {KEY_S}, false, 0, 0, ACTION_SEARCH},
        PollCase{"W", {KEY_W}, false, 0, 0, ACTION_REST_WEEK},
        PollCase{"F", {KEY_F}, false, 0, 0, ACTION_FLY}, PollCase{"L", {KEY_L}, false, 0, 0, ACTION_LAND},
        PollCase{"D", {KEY_D}, false, 0, 0, ACTION_DISMISS}, PollCase{"N", {KEY_N}, false, 0, 0, ACTION_SAIL},
        PollCase{"O", {KEY_O}, false, 0, 0, ACTION_MENU},
        PollCase{"Q", {KEY_Q}, false, 0, 0, ACTION_QUICK_SAVE},
        PollCase{"control Q", {KEY_Q, KEY_LEFT_CONTROL}, false, 0, 0, ACTION_QUICK_QUIT},
        PollCase{"right control Q", {KEY_RIGHT_CONTROL, KEY_Q}, false, 0, 0, ACTION_QUICK_QUIT},
        PollCase{"keypad 5", {KEY_KP_5}, false, 0, 0, ACTION_WAIT},
        PollCase{"legacy escape", {KEY_ESCAPE}, false, 0, 0, ACTION_NONE},
        PollCase{"legacy G", {KEY_G}, false, 0, 0, ACTION_NONE},
        PollCase{"legacy top-row 5", {KEY_FIVE}, false, 0, 0, ACTION_NONE},
        PollCase{"modern escape", {KEY_ESCAPE}, true, 0, 0, ACTION_GAME_MENU},
        PollCase{"modern G", {KEY_G}, true, 0, 0, ACTION_GOTO},
        PollCase{"modern top-row 5", {KEY_FIVE}, true, 0, 0, ACTION_WAIT},
        PollCase{"escape before N", {KEY_N, KEY_ESCAPE}, true, 0, 0, ACTION_GAME_MENU},
        PollCase{"a move with an action", {KEY_LEFT, KEY_S}, false, -1, 0, ACTION_SEARCH}),
    [](const testing::TestParamInfo<PollCase> &info) {
        // The test framework accepts only letters, digits and underscores in a case name, so
        // "keypad 2" becomes "keypad_2". Names must still differ after this replacement.
        std::string name = info.param.name;
        for (char &ch : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char may hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

class GamepadTest : public InputTest {
   protected:
    // The connection is an event like the others, so a frame has to end before the pad queries can
    // see it.
    void SetUp() override {
        InputTest::SetUp();
        platform_inject_pad_connected(true);
        end_frame();
    }
    // Sets the left stick and polls it into the next frame.
    static void stick(float x, float y) {
        // Both axes are set before the frame ends, so a diagonal arrives as one push and not as
        // two steps.
        platform_inject_pad_axis(PAD_AXIS_LEFT_X, x);
        platform_inject_pad_axis(PAD_AXIS_LEFT_Y, y);
        end_frame();
    }
    // Does not end the frame, so several buttons can be tapped for the same one; the caller ends
    // it.
    static void tap(int button) {
        platform_inject_pad_button(button, true);
        platform_inject_pad_button(button, false);
    }
};

TEST_F(GamepadTest, StickStepsOncePerPushAndTheDpadWins) {
    // The stick's latch is not part of the fixture. Polling once with a centred stick releases it
    // if an earlier test left it set.
    stick(0.0f, 0.0f);
    input_poll();
    stick(0.8f, 0.0f);
    PolledInput first = input_poll();
    EXPECT_EQ(first.dx, 1);
    EXPECT_EQ(first.dy, 0);
    // The y axis passes the threshold here for the first time, yet no step follows: one latch
    // covers both axes until the stick is back.
    stick(0.9f, -0.6f);  // still held: nothing more
    PolledInput held = input_poll();
    EXPECT_EQ(held.dx, 0);
    EXPECT_EQ(held.dy, 0);

    // A D-pad press wins and leaves the latch set: the held stick stays quiet.
    tap(PAD_DPAD_UP);
    end_frame();
    PolledInput dpad = input_poll();
    EXPECT_EQ(dpad.dx, 0);
    EXPECT_EQ(dpad.dy, -1);
    end_frame();
    EXPECT_EQ(input_poll().dx, 0);

    stick(0.5f, 0.0f);  // exactly 0.5 is not past
    // The result is thrown away, but the call is needed: polling is what notices the released
    // stick and allows the next push to step.
    input_poll();
    stick(-0.7f, 0.7f);
    PolledInput again = input_poll();
    EXPECT_EQ(again.dx, -1);
    EXPECT_EQ(again.dy, 1);
}

TEST_F(GamepadTest, PadDirectionReplacesTheKeys) {
    // The keys alone would give (-1, -1). The pad replaces the pair as a whole, so dy becomes 0
    // and does not keep the -1 of the up key.
    tap(PAD_DPAD_RIGHT);
    end_frame();
    input_host_inject_key(KEY_LEFT);
    input_host_inject_key(KEY_UP);
    PolledInput in = input_poll();
    EXPECT_EQ(in.dx, 1);
    EXPECT_EQ(in.dy, 0);
}

TEST_F(GamepadTest, ButtonsGiveAnActionOnlyWithoutAKeyAction) {
    struct Case {
        int button;
        int action;
    } cases[] = {{PAD_FACE_DOWN, ACTION_SEARCH},
                 {PAD_FACE_LEFT, ACTION_MAGIC},
                 {PAD_FACE_UP, ACTION_REST_WEEK},
                 {PAD_LEFT_SHOULDER, ACTION_ARMY},
                 {PAD_RIGHT_SHOULDER, ACTION_CHARACTER},
                 {PAD_START, ACTION_WORLD_MAP},
                 {PAD_BACK, ACTION_MENU},
                 {PAD_FACE_RIGHT, ACTION_NONE}};
    for (const Case &c : cases) {
        tap(c.button);
        end_frame();
        EXPECT_EQ(input_poll().action, c.action) << c.button;
    }
    // The triggers are axes, not buttons. Each is put back to 0 before the next check so that it
    // cannot supply the action there.
    platform_inject_pad_axis(PAD_AXIS_LEFT_TRIGGER, 1.0f);
    end_frame();
    EXPECT_EQ(input_poll().action, ACTION_FLY);
    platform_inject_pad_axis(PAD_AXIS_LEFT_TRIGGER, 0.0f);
    platform_inject_pad_axis(PAD_AXIS_RIGHT_TRIGGER, 1.0f);
    end_frame();
    EXPECT_EQ(input_poll().action, ACTION_LAND);
    platform_inject_pad_axis(PAD_AXIS_RIGHT_TRIGGER, 0.0f);

    tap(PAD_FACE_DOWN);
    end_frame();
    // The face button alone would give a search; the key's action takes its place.
    input_host_inject_key(KEY_V);
    EXPECT_EQ(input_poll().action, ACTION_CHARACTER);
}

TEST_F(GamepadTest, ListDirectionHasALatchOfItsOwn) {
    stick(0.0f, 0.0f);
    input_poll();
    // The 9 shows that with a pad connected the outputs are written even when the answer is false.
    // Without a pad they are left alone.
    int dx = 9;
    int dy = 9;
    EXPECT_FALSE(input_gamepad_dir(&dx, &dy));
    EXPECT_EQ(dx, 0);
    stick(0.0f, 0.9f);
    EXPECT_EQ(input_poll().dy, 1);             // the map's latch
    EXPECT_TRUE(input_gamepad_dir(&dx, &dy));  // the list's latch is apart
    EXPECT_EQ(dy, 1);
    end_frame();
    // The stick is still held, so the list's latch keeps it quiet. Null is accepted for an output
    // the caller does not need.
    EXPECT_FALSE(input_gamepad_dir(nullptr, nullptr));
    tap(PAD_DPAD_LEFT);
    end_frame();
    EXPECT_TRUE(input_gamepad_dir(&dx, nullptr));
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(input_last_device(), INPUT_DEVICE_GAMEPAD);
    tap(PAD_FACE_DOWN);
    tap(PAD_FACE_RIGHT);
    end_frame();
    EXPECT_TRUE(input_gamepad_confirm());
    EXPECT_TRUE(gamepad_pressed_cancel());
}

TEST_F(InputTest, WithoutAGamepadEveryPadQueryIsFalse) {
    platform_inject_pad_connected(false);
    // The button is down in the injected state, so the false answers below come from the missing
    // connection and not from an idle pad.
    platform_inject_pad_button(PAD_FACE_DOWN, true);
    end_frame();
    EXPECT_FALSE(input_pad_available());
    EXPECT_FALSE(input_gamepad_confirm());
    int dx = 7;
    EXPECT_FALSE(input_gamepad_dir(&dx, nullptr));
    EXPECT_EQ(dx, 7);  // untouched
    EXPECT_EQ(input_pad_any_pressed(), 0);
    EXPECT_EQ(input_pad_axis(PAD_AXIS_LEFT_X), 0.0f);
}

TEST_F(InputTest, TouchSamplingSeesPressesAndHolds) {
    // The fractions are there to show the conversion to whole pixels: 30.7 becomes 30 and 12.2
    // becomes 12, cut off and not rounded.
    platform_inject_touch(true, 30.7f, 12.2f);
    end_frame();  // the end of a frame samples touch point 0
    int x = -1;
    int y = -1;
    EXPECT_TRUE(input_touch_pressed(&x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 12);
    EXPECT_TRUE(input_touch_active());
    EXPECT_EQ(input_last_device(), INPUT_DEVICE_TOUCH);
    // A second frame with the same finger down: the press is over, the hold goes on.
    end_frame();
    EXPECT_FALSE(input_touch_pressed(nullptr, nullptr));
    EXPECT_TRUE(input_touch_down(&x, &y));
    platform_inject_touch(false, 0, 0);
    end_frame();
    EXPECT_FALSE(input_touch_down(nullptr, nullptr));
    press({KEY_A});
    end_frame();
    // The answer is not used. The call is made for its effect, which is to make the keyboard the
    // device used last.
    input_key_pressed(KEY_A);
    EXPECT_EQ(input_last_device(), INPUT_DEVICE_KEYBOARD);
}

// The device flags only ever turn on, so their first state is checked in a
// fresh copy of the test program.
TEST(InputDevices, FirstStateFollowsForcedTouchUntilAKeyIsUsed) {
    // This style runs the test program again for the child process, so its flags start out unset.
    // A plain fork would inherit whatever earlier tests had turned on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, which is 0 only if all three stages held: the first
    // state, the state after forcing touch, and the state after a key. The key ends the text mode,
    // but the touch device stays known.
    EXPECT_EXIT(
        {
            bool ok = input_last_device() == INPUT_DEVICE_KEYBOARD && !input_touch_device() &&
                      !input_touch_active() && !input_text_mode() && !input_pad_or_touch_seen();
            input_host_force_touch();
            ok = ok && input_last_device() == INPUT_DEVICE_TOUCH && input_touch_device() &&
                 input_touch_active() && input_text_mode();
            platform_inject_key(KEY_SPACE, true);
            frame_host_end_frame();
            ok = ok && input_key_pressed(KEY_SPACE) && input_last_device() == INPUT_DEVICE_KEYBOARD &&
                 !input_text_mode() && input_touch_device();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
