// Keyboard, text, gamepad 0 and touch point 0 as the window's events leave
// them, in the program's key and button numbers (platform_keys.h), and the
// injection of events by tests and tools.
//
// The state moves on only in platform_poll_events: each call starts a new input
// frame (what was pressed before stops counting as new), then takes the
// injected events and the system's events in order. Between two polls every
// query answers the same. Works with nothing open (then only injected events
// arrive).
#pragma once

#include <cstdint>

#include "platform/platform_keys.h"

// Starts a new input frame and takes the pending events.
void platform_poll_events();
// Drops every pending event and all held state (keys up, queues empty).
void platform_input_reset();

// ------------------------------------------------------------------ keyboard

// Went down during the last poll (a press and release inside one frame counts;
// the system's key repeat does not).
bool platform_key_pressed(int key);
bool platform_key_down(int key);
// The modifiers (KeyModifier bits) that were held when the key went down
// during the last poll, as its own event reported them, so that Ctrl and Q
// pressed and released inside one frame still read as Ctrl+Q; 0 when the key
// did not go down. Several presses in one poll give all their modifiers.
int platform_key_pressed_mods(int key);
// Takes back the key's presses of the last poll: it no longer counts as
// pressed and leaves the part of the queue not yet read.
void platform_key_consume(int key);
// The keys pressed during the last poll, in order, each once; 0 when no more.
// At most 16 per frame are kept.
int platform_key_queue_pop();
// Typed characters (Unicode code points) of the last poll, in order; 0 when no
// more. At most 16 per frame are kept.
int platform_char_queue_pop();

// The program's key code for a key event of SDL (its key code and scan code):
// letters and the other printable keys by what the key types, so that a
// layout's letters match the hints; the keypad, named keys and the printable
// keys whose character has no program code by where the key sits. 0 when the
// program has no code for it.
int platform_translate_key(int32_t sdl_keycode, int sdl_scancode);

// ------------------------------------------------------------------ gamepad

// Gamepad 0: the first game controller plugged in; when it is unplugged the next
// one takes its place.
bool platform_pad_available();
bool platform_pad_pressed(int button);
bool platform_pad_down(int button);
// The last button pressed during the last poll, 0 when none.
int platform_pad_last_pressed();
// -1..1 for the sticks (y positive down), 0..1 for the triggers; 0 without a pad.
float platform_pad_axis(int axis);

// ------------------------------------------------------------------ touch

// Touch point 0 in window pixels. With the pointer taken as touch, the left
// mouse button is touch point 0 (for desktops presented as touch devices).
int platform_touch_count();
bool platform_touch_position(float *x, float *y);
void platform_pointer_as_touch(bool on);

// ------------------------------------------------------------------ injection

// Events that arrive at the next poll as if the system had sent them.
void platform_inject_key(int key, bool down);
void platform_inject_key_repeat(int key);  // an auto-repeat of a held key
void platform_inject_text(const char *utf8);
void platform_inject_pad_connected(bool connected);
void platform_inject_pad_button(int button, bool down);
void platform_inject_pad_axis(int axis, float value);
void platform_inject_touch(bool down, float x, float y);
void platform_inject_close();
// The events injected after this call arrive that many polls later than the
// ones before it (a script of input spread over frames).
void platform_inject_wait(int polls);
// Injected events (and wait marks) not yet taken by a poll.
int platform_injected_pending();
