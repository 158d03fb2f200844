// Mouse events put into the system's own event queue, so that they take the
// same road as a real mouse (tests and tools that drive a window).
#pragma once

// The left button going down or up at a window point; false when no window
// takes system events.
bool platform_push_left_button(bool down, int x, int y);
