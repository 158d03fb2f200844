// Input for the UI tests.
#include "support/ui_input.h"

#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "support/touch_frames.h"

namespace {
// Scripts keys, pad buttons and taps for UI tests, ending a frame with each call. This flag lasts
// between calls: a tap leaves the finger down, and the next frame helper lifts it.
bool s_finger_down = false;
}

void frame_with_keys(std::initializer_list<int> keys) {
    for (int k : keys) {
        platform_inject_key(k, true);
        platform_inject_key(k, false);
    }
    frame_quiet();
}

void frame_with_pad(std::initializer_list<int> buttons) {
    platform_inject_pad_connected(true);
    for (int b : buttons) {
        platform_inject_pad_button(b, true);
        platform_inject_pad_button(b, false);
    }
    frame_quiet();
}

void frame_with_tap(int x, int y) {
    // Maps the design one to one onto the window, so x and y are design points.
    present_store_dst(0, 0, g_layout.design_w, g_layout.design_h, 1);
    // Lifts the finger in a frame of its own, so the next touch is a new press.
    if (s_finger_down) end_frame_touch(false, 0, 0);
    end_frame_touch(true, x, y);
    s_finger_down = true;
}

void frame_quiet() {
    if (s_finger_down) {
        end_frame_touch(false, 0, 0);
        s_finger_down = false;
    } else {
        end_frame();
    }
}

void input_quiet_reset() {
    if (s_finger_down) end_frame_touch(false, 0, 0);
    s_finger_down = false;
    platform_inject_pad_connected(false);
    platform_input_reset();
    input_host_flush(0.0);
    end_frame();
}
