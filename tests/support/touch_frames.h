// Frame ends with scripted touch input for tests: what the platform polls at
// the end of a frame, then the tap processing, as the frame host does it.
#pragma once

#include <vector>

// Ends a frame with no new touch event.
void end_frame();
// Ends a frame after touch point 0 went (or stayed) down or up at a window point.
void end_frame_touch(bool down, int x, int y);
// Makes the keyboard the last input device (a Shift pressed and released over
// two frame ends), so that key hints are drawn.
void keyboard_last();
// The keys and characters the last frame end injected, each once, in order.
std::vector<int> frame_keys();
std::vector<int> frame_chars();
