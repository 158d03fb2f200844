// On-screen key bars of the legacy render mode for touch devices, drawn over
// the window around the scaled picture; requested by screens frame by frame.
#pragma once

enum TouchBars : int {
    TOUCH_BAR_COMBAT = 2,
    TOUCH_BAR_ESCAPE = 4,
    TOUCH_BAR_DIGITS = 16,
    TOUCH_BAR_LETTERS = 32,
};

// Adds bars for this frame; ignored in the modern render mode.
void touch_request(int bits);
void touch_request_prompt_yesno();
void touch_request_prompt_ab();
// Numbers 1..n (n clamped to 1..5).
void touch_request_prompt_numeric(int n);

// Draws the requested bars in window pixels and registers their buttons;
// called by the presentation after the design picture.
void touch_draw_chrome();

// Forgets this frame's requests (the end of every frame).
void touch_bars_frame_end();
