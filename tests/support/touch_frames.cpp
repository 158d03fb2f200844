// Frame ends with scripted touch input for tests.
#include "support/touch_frames.h"

#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"

void end_frame() {
    frame_host_poll_events();
    touch_frame();
}

void end_frame_touch(bool down, int x, int y) {
    platform_inject_touch(down, float(x), float(y));
    end_frame();
}

void keyboard_last() {
    // Keys are read from now on, whatever guard an earlier run left.
    input_host_flush(0.0);
    platform_inject_key(KEY_LEFT_SHIFT, true);
    end_frame();
    input_key_down(KEY_LEFT_SHIFT);
    platform_inject_key(KEY_LEFT_SHIFT, false);
    end_frame();
}

std::vector<int> frame_keys() {
    std::vector<int> keys;
    for (int k; (k = input_get_key_pressed()) != 0;)
        keys.push_back(k);
    return keys;
}

std::vector<int> frame_chars() {
    std::vector<int> chars;
    for (int c; (c = input_get_char_pressed()) != 0;)
        chars.push_back(c);
    return chars;
}
