// Input for the UI tests as the platform delivers it: keys and gamepad buttons
// pressed during the frame that starts, and taps at design points.
#pragma once

#include <initializer_list>

// Ends the frame with the keys pressed (and released) during it, so that the
// next frame sees them pressed.
void frame_with_keys(std::initializer_list<int> keys);
// The same with gamepad 0's buttons (the pad is plugged in first).
void frame_with_pad(std::initializer_list<int> buttons);
// Ends the frame with touch point 0 going down at a design point (the design
// is presented 1:1 in the window), so that the next frame sees the tap; the
// finger is lifted again at the end of the frame after.
void frame_with_tap(int x, int y);
// A frame end with nothing new, lifting a finger left down.
void frame_quiet();
// Forgets every key, button and finger (pad unplugged).
void input_quiet_reset();
