// The frame host over the platform's window, clock and event poll.
#include "input/frame_host.h"

#include "gfx/gfx.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"

namespace {

// Wraps the platform's window and clock for the main loop, adding the frame rate, the size asked
// for at opening and the work at the end of a frame. Either open call must succeed before the set
// size means anything; the rest passes straight to the platform except the full-screen shortcut
// and the frame end, which also involve the input and touch code.
constexpr int FRAMES_PER_SECOND = 60;

int s_set_w = 0;
int s_set_h = 0;

}  // namespace

bool frame_host_window_open(int w, int h, const char *title) {
    if (!platform_window_open(w, h, title)) return false;
    // Stored once the window exists, so a failed open leaves the earlier size in force.
    s_set_w = w;
    s_set_h = h;
    platform_cursor_show(false);
    platform_frame_set_fps(FRAMES_PER_SECOND);
    return true;
}

bool frame_host_headless_open(int w, int h) {
    if (!platform_headless_open(w, h)) return false;
    s_set_w = w;
    s_set_h = h;
    platform_frame_set_fps(FRAMES_PER_SECOND);
    return true;
}

void frame_host_window_close() {
    platform_window_close();
}

void frame_host_window_min_size(int w, int h) {
    platform_window_min_size(w, h);
}

int frame_host_window_width() {
    return platform_window_width();
}

int frame_host_window_height() {
    return platform_window_height();
}

bool frame_host_window_at_set_size() {
    // Compares sizes rather than tracking resizes, so a window brought back to its size counts
    // again; the first test answers false before an open.
    return s_set_w > 0 && platform_window_width() == s_set_w && platform_window_height() == s_set_h;
}

bool frame_host_window_fullscreen() {
    return platform_window_fullscreen();
}

bool frame_host_window_maximized() {
    return platform_window_maximized();
}

void frame_host_window_fullscreen_toggle() {
    platform_window_toggle_fullscreen();
}

bool frame_host_fullscreen_shortcut() {
    if (!input_key_pressed_with(KEY_ENTER, KEY_MOD_ALT)) return false;
    platform_window_toggle_fullscreen();
    input_key_consume(KEY_ENTER);
    return true;
}

void frame_host_display_size(int *w, int *h) {
    platform_display_size(w, h);
}

double frame_host_time() {
    return platform_time();
}

double frame_host_delta() {
    return platform_frame_delta();
}

bool frame_host_should_close() {
    return platform_close_requested();
}

void frame_host_poll_events() {
    platform_poll_events();
}

void frame_host_end_frame() {
    gfx_frame_end();
    touch_frame();
}

void frame_host_quiet_log() {
    platform_log_quiet();
}

void frame_host_yield() {}
