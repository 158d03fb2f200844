// The layout of the design screen: map cells, viewport, margins, rails and the
// UI unit, set from the pack's render settings and read by every drawing
// function; and the arithmetic that sizes it and regrows it for the window.
#pragma once

#include <cstdint>

struct Resources;

// 24 signed 32-bit fields in this order; read directly across the program.
struct Layout {
    int32_t tile_w, tile_h;        // one map cell in design pixels
    int32_t view_cols, view_rows;  // visible map cells
    int32_t map_w, map_h;          // map viewport in design pixels
    int32_t hud_w;                 // HUD column width
    int32_t design_w, design_h;    // the design screen
    int32_t window_scale;          // window size factor at first opening
    int32_t modern;                // 1 in the modern render mode
    int32_t min_cols, min_rows;    // the pack's cell counts
    int32_t unit;                  // UI unit (1 when the pack's is below 2)
    int32_t margin_left, margin_right, margin_top, margin_bottom;
    int32_t rail_w, rail_gap;    // side rails (native layouts)
    int32_t native_w, native_h;  // the pack's native size
    int32_t native;              // 1 for a modern native layout
    int32_t railed;              // 1 when rails replace the status band
};

extern Layout g_layout;

// The odd number of cells (5 to 63) that fits an available length.
int layout_odd_cells(int available, int cell);

// Status band height: 0 when rails replace it, else a text line and 6 units.
int layout_status_h();

// Fills the record from the pack's render block; needs the text metrics, so
// it runs after bfont_preload_metrics. Nothing for a null record.
void layout_init(const Resources *res);
// The values before any pack set them. The shut-down ends with it.
void layout_reset();
// Smallest sensible window; either pointer may be null.
void layout_min_window(int *w, int *h);
// Regrow the viewport for a window; true when anything changed.
bool layout_grow_native(int win_w, int win_h, int zoom);
bool layout_fit_window(int win_w, int win_h, int scale);
