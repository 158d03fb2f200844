// The layout of the design screen: map cells, viewport, margins, rails and the
// UI unit, set from the pack's render settings and read by every drawing
// function.
#pragma once

#include <cstdint>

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
