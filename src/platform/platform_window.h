// The one window of the program, or the headless surface that stands in for it,
// together with the frame pace and the clock that the frame host builds on.
//
// Nothing here starts SDL until a window is asked for; the headless surface
// needs no video device at all (a software renderer draws into memory). Every
// query is safe with neither open: sizes are 0 and states false.
#pragma once

// ------------------------------------------------------------------ window

// Opens a resizable window of w x h pixels (high-DPI scaling off, so window and
// drawing pixels match) with an accelerated renderer, or the software renderer
// where none is available (the dummy video driver). False, with a line on
// standard output, when the window or its renderer cannot be made. Closes any
// window or headless surface opened before.
bool platform_window_open(int w, int h, const char *title);

// Opens a headless surface of w x h pixels drawn by the software renderer: no
// video device, no events from the system, and no waiting for the frame pace.
bool platform_headless_open(int w, int h);

// Closes the window or the headless surface. Every texture and render target
// made for it is freed; handles kept by callers then draw nothing.
void platform_window_close();

bool platform_window_is_open();  // a window or a headless surface is open
bool platform_headless();        // the headless surface is open
// True once the video subsystem of SDL was started by a window (the one-shot
// modes never start it).
bool platform_video_started();

void platform_window_min_size(int w, int h);
int platform_window_width();
int platform_window_height();
// Resizes the window (or the headless surface) from the program's side.
void platform_window_set_size(int w, int h);
bool platform_window_fullscreen();
bool platform_window_maximized();
// Maximises the window or restores it from the program's side (headless, only
// the state changes).
void platform_window_maximize(bool maximized);
// Full screen at the desktop's own mode, or back to the window.
void platform_window_toggle_fullscreen();
// Size of the display the window is on; false (outputs untouched) when unknown.
// Headless, the display is the surface.
bool platform_display_size(int *w, int *h);
void platform_cursor_show(bool shown);
// The window's close button (or the system's quit request) was used; stays
// true until the window closes. Keys never close the window.
bool platform_close_requested();
// Only errors from SDL's own log.
void platform_log_quiet();

// ------------------------------------------------------------------ frame

// Frames per second that platform_frame_pace keeps; 0 or less: no waiting.
void platform_frame_set_fps(int fps);
// Shows what was drawn on the screen surface this frame.
void platform_frame_present();
// Waits until the frame has lasted 1 / fps seconds since the last pace. Never
// waits headless or while the clock is injected.
void platform_frame_pace();
// Duration of the last whole frame (from one pace to the next), in seconds.
double platform_frame_delta();

// ------------------------------------------------------------------ clock

// Seconds since the clock was restarted (opening a window restarts it). A
// monotonic clock; never SDL's, so it works with nothing open.
double platform_time();
void platform_clock_restart();
// Tests drive time: while injected, platform_time returns the set value, which
// starts at 0 and changes only through platform_clock_set and _advance.
void platform_clock_inject(bool on);
bool platform_clock_injected();
void platform_clock_set(double seconds);
void platform_clock_advance(double seconds);
// While injected, each frame pace moves the clock on by this much (0, the
// default after platform_clock_inject, leaves it standing).
void platform_clock_frame_step(double seconds);
