// The frame host: opens and closes the one window, answers its size and state,
// reads the clock and ends each frame. Main thread only; sizes in window pixels.
//
// The order of one frame, which every loop follows (nested ones too):
//   1. update: the readers see the keys polled at the end of the last frame and
//      what the end of the last frame injected;
//   2. draw into the render target, register tap regions, present it scaled
//      into the window;
//   3. frame_host_end_frame: present, keep the pace, poll input, then the tap
//      processing (touch_frame), which makes the next frame's injections.
#pragma once

// Opens the resizable window of w x h at 60 frames per second with a hidden
// cursor; no key closes it. The size is remembered as the size the program set.
bool frame_host_window_open(int w, int h, const char *title);
// The same over a headless surface: no video device, no waiting for the pace.
bool frame_host_headless_open(int w, int h);
void frame_host_window_close();
void frame_host_window_min_size(int w, int h);
int frame_host_window_width();
int frame_host_window_height();
// True while the window still has the size it was opened with.
bool frame_host_window_at_set_size();
bool frame_host_window_fullscreen();
bool frame_host_window_maximized();
void frame_host_window_fullscreen_toggle();
// Alt+Enter pressed this frame: toggles full screen and takes the Enter back
// from the frame, so that no prompt, view or dialog also answers it. True
// when it toggled.
bool frame_host_fullscreen_shortcut();
// Size of the monitor the window is on; a null pointer is skipped.
void frame_host_display_size(int *w, int *h);
// Seconds since the window opened; the clock of animations and timers.
double frame_host_time();
// Duration of the last frame in seconds.
double frame_host_delta();
// The window's close button was used.
bool frame_host_should_close();
// Polls input now: presses of the frame so far stop counting as new.
void frame_host_poll_events();
// Present, pace, poll, then the end-of-frame tap processing.
void frame_host_end_frame();
void frame_host_quiet_log();
// Gives time back to the platform inside long loops; nothing to do here.
void frame_host_yield();
