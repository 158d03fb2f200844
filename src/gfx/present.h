// The scaled presentation: keeping the render target in step with the window,
// drawing it centred into the window, and mapping window points back to design.
#pragma once

#include "gfx/gfx.h"

// Window insets the presentation keeps clear (all zero on the desktop).
struct SafeArea {
    int top, bottom, left, right;
};

SafeArea safe_area_get();

// Integer scale of the design for a window (legacy 2..5, modern as below).
int present_scale(int win_w, int win_h);
// The modern scale (1..5) or native zoom (1..3); 5 in the legacy mode.
int present_max_scale(int win_w, int win_h);

// Once per frame before drawing: re-fits the layout and zoom to the window and
// re-creates the target when its size must change; true when it did.
bool present_refit(RenderTarget *target);
// Nothing presented yet: no picture placed in the window, zoom 1, no target
// just remade, no fallback size. The shut-down ends with it.
void present_reset();
void present_begin(RenderTarget target);
void present_end();
// Puts the render target into the window, then the legacy touch key bars.
void present_scaled(RenderTarget target);

bool present_layout_changed();
int present_get_zoom();

// Window pixels to design pixels; false before the first blit or outside the
// picture (its right and bottom edges are outside). Out pointers may be null.
bool present_window_to_screen(int x, int y, int *out_x, int *out_y);
// A window length in design pixels (unchanged before the first blit).
int present_window_len_to_design(int len);
void present_last_dst(int *x, int *y, int *w, int *h);

// Render-target size for a window: native layouts design size times the zoom,
// otherwise the design size.
void present_target_size(int win_w, int win_h, int *w, int *h);
// min(avail_w / w, avail_h / h), at least 1 (1 when w or h <= 0).
int present_fit_multiple(int w, int h, int avail_w, int avail_h);
// Shrinks (w, h) into (max_w, max_h) keeping the aspect ratio; false with the
// size unchanged when it already fits or a value is <= 0.
bool present_fit_down(int w, int h, int max_w, int max_h, int *out_w, int *out_h);
// Records a destination rectangle and a design size of (w, h) / scale.
void present_store_dst(int x, int y, int w, int h, int scale);
