// The one layout record and its values before a pack sets them.
#include "gfx/layout.h"

Layout g_layout = {
    48,  34,         // tile_w, tile_h
    5,   5,          // view_cols, view_rows
    240, 170,        // map_w, map_h
    48,              // hud_w
    320, 200,        // design_w, design_h
    2,               // window_scale
    0,               // modern
    5,   5,          // min_cols, min_rows
    1,               // unit
    16,  16,  8, 8,  // margins left, right, top, bottom
    0,   0,          // rail_w, rail_gap
    0,   0,          // native_w, native_h
    0,               // native
    0,               // railed
};
