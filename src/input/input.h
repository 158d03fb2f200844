// Keyboard, gamepad 0 and touch point 0 for the rest of the program, the one
// place where keys and characters are injected into a frame, the device used
// last, the guard time after screen changes, and the adventure map's polled
// input. Main thread only.
#pragma once

#include "input/polled_input.h"
#include "platform/platform_keys.h"

// 0 keyboard, 1 touch, 2 gamepad.
enum InputDevice : int {
    INPUT_DEVICE_KEYBOARD = 0,
    INPUT_DEVICE_TOUCH = 1,
    INPUT_DEVICE_GAMEPAD = 2,
};

constexpr int INPUT_INJECT_MAX = 32;

// ------------------------------------------------------------------ keys

// Pressed this frame (outside the guard time), or injected for this frame.
bool input_key_pressed(int key);
// Held now, or injected for this frame; the guard time does not apply.
bool input_key_down(int key);
// Pressed this frame with one of the modifiers (KeyModifier bits): the
// modifiers that came with the key's own event, so that a key pressed and
// released with Ctrl inside one frame is still Ctrl and the key; for an
// injected key, a modifier held or injected now.
bool input_key_pressed_with(int key, int modifiers);
// Takes this frame's press of the key back, so that no later reader of the
// frame sees it (neither input_key_pressed nor the key queue).
void input_key_consume(int key);
// The next key pressed this frame, injected keys first; 0 when none.
int input_get_key_pressed();
// The next typed character (code point) of this frame, injected first; 0 when none.
int input_get_char_pressed();

void input_host_inject_key(int key);
void input_host_inject_char(int ch);
// One key pressed during the next frame; a second call in a frame replaces it.
void input_host_inject_key_next_frame(int key);
// Ends this frame's injections: the key queued for the next frame becomes the
// only injected key.
void input_host_clear_injected();
// Forgets all pending input and ignores key presses for the given seconds.
void input_host_flush(double seconds);

// ------------------------------------------------------------------ gamepad 0

bool input_pad_available();
bool input_pad_pressed(int button);
// The last button pressed in the latest poll, 0 for none.
int input_pad_any_pressed();
float input_pad_axis(int axis);
// A direction for lists and cursors from the D-pad, or the left stick once per
// push; either pointer may be null. False when there is none.
bool input_gamepad_dir(int *dx, int *dy);
bool input_gamepad_confirm();   // the A button (right face down) pressed
bool gamepad_pressed_cancel();  // the B button (right face right) pressed
void input_host_note_gamepad();

// ------------------------------------------------------------------ touch point 0

// Once per frame.
void input_touch_sample();
// Went down at the latest sample / is down; the window position, truncated.
bool input_touch_pressed(int *x, int *y);
bool input_touch_down(int *x, int *y);

// ------------------------------------------------------------------ devices

InputDevice input_last_device();
bool input_touch_device();  // running as a touch device
bool input_touch_active();  // touch has been seen
bool input_text_mode();     // touch or gamepad seen, the keyboard never
bool input_pad_or_touch_seen();
void input_host_force_touch();
// Back to the start of the process: nothing injected, no guard time, no device
// seen, touch not forced. The shut-down ends with it.
void input_reset();

// ------------------------------------------------------------------ adventure

// The adventure map's move direction and action for this frame.
PolledInput input_poll();
