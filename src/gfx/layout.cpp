// The one layout record and its values before a pack sets them, and sizing the
// design screen from the render block and regrowing it in odd cell counts.
#include "gfx/layout.h"

#include <algorithm>

#include "gfx/text.h"
#include "resources/resources.h"

namespace {

constexpr Layout kStartLayout = {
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

}  // namespace

Layout g_layout = kStartLayout;

namespace {

constexpr int kMaxCells = 63;

// Cells and viewport length along one axis of a native layout: odd counts no
// smaller than the pack's, and at the cap a viewport of up to one cell more.
void native_axis(int available, int cell, int min_cells, int32_t *cells, int32_t *length) {
    *cells = std::max(layout_odd_cells(available, cell), min_cells);
    *length = *cells == kMaxCells ? std::min(available, (kMaxCells + 1) * cell) : available;
}

// Lays a native layout out for a design area of at least (w, h).
void native_fill(int w, int h) {
    Layout &l = g_layout;
    const int side = l.margin_left + l.rail_w + l.rail_gap;
    const int aw = w - 2 * side;
    const int ah = h - l.margin_top - l.margin_bottom;
    native_axis(aw, l.tile_w, l.min_cols, &l.view_cols, &l.map_w);
    native_axis(ah, l.tile_h, l.min_rows, &l.view_rows, &l.map_h);
    l.design_w = l.map_w + 2 * side;
    l.design_h = l.map_h + l.margin_top + l.margin_bottom;
}

}  // namespace

int layout_odd_cells(int available, int cell) {
    if (cell <= 0) return 5;
    int n = available / cell;
    if (n % 2 == 0) n -= 1;
    if (n < 6) return 5;
    return std::min(n, kMaxCells);
}

int layout_status_h() {
    return g_layout.railed ? 0 : bfont_line_height() + 6 * g_layout.unit;
}

void layout_reset() {
    g_layout = kStartLayout;
}

void layout_init(const Resources *res) {
    if (!res) return;
    const RenderSettings &r = res->render;
    Layout &l = g_layout;
    l.tile_w = r.tile_w;
    l.tile_h = r.tile_h;
    l.min_cols = l.view_cols = r.tiles_w;
    l.min_rows = l.view_rows = r.tiles_h;
    l.map_w = r.tiles_w * r.tile_w;
    l.map_h = r.tiles_h * r.tile_h;
    l.hud_w = r.tile_w;
    l.unit = r.ui_scale < 2 ? 1 : r.ui_scale;
    l.rail_w = l.rail_gap = 0;
    l.native_w = l.native_h = 0;
    l.native = l.railed = 0;
    l.margin_left = l.margin_right = 16 * l.unit;
    l.margin_top = l.margin_bottom = 8 * l.unit;
    l.design_w = l.margin_left + l.map_w + l.hud_w + l.margin_right;
    l.design_h = l.margin_top + layout_status_h() + l.map_h + l.margin_bottom;
    if (r.mode != RENDER_MODERN) {
        l.window_scale = 2;
        l.modern = 0;
        return;
    }
    l.modern = 1;
    l.window_scale = 1;
    if (r.native_w > 0 && r.native_h > 0) {
        l.margin_left = l.margin_right = l.margin_top = l.margin_bottom = 12 * l.unit;
        l.rail_gap = 4 * l.unit;
        l.rail_w = l.tile_w;
        l.native_w = r.native_w;
        l.native_h = r.native_h;
        l.native = l.railed = 1;
        native_fill(l.native_w, l.native_h);
    }
}

void layout_min_window(int *w, int *h) {
    const Layout &l = g_layout;
    int mw, mh;
    if (l.native) {
        mw = l.native_w;
        mh = l.native_h;
    } else {
        mw = std::max(5 * l.tile_w + l.hud_w, 6 * l.tile_w) + l.margin_left + l.margin_right;
        mh = 5 * l.tile_h + l.margin_top + layout_status_h() + l.margin_bottom;
    }
    if (w) *w = mw;
    if (h) *h = mh;
}

bool layout_grow_native(int win_w, int win_h, int zoom) {
    Layout &l = g_layout;
    if (!l.modern || !l.native) return false;
    const int z = zoom < 2 ? 1 : zoom;
    const Layout before = l;
    native_fill(std::max(win_w / z, int(l.native_w)), std::max(win_h / z, int(l.native_h)));
    return l.design_w != before.design_w || l.design_h != before.design_h ||
           l.view_cols != before.view_cols || l.view_rows != before.view_rows;
}

bool layout_fit_window(int win_w, int win_h, int scale) {
    Layout &l = g_layout;
    if (!l.modern || l.native) return false;
    const int s = scale < 2 ? 1 : scale;
    const int chrome = l.margin_left + l.hud_w + l.margin_right;
    const int band = l.margin_top + layout_status_h() + l.margin_bottom;
    const int aw = std::max(win_w / s - chrome, 5 * l.tile_w);
    const int ah = std::max(win_h / s - band, 5 * l.tile_h);
    const int cols = layout_odd_cells(aw, l.tile_w);
    const int rows = layout_odd_cells(ah, l.tile_h);
    // At the cap the viewport is exactly 63 cells, not the whole available length.
    const int map_w = l.tile_w > 0 && aw / l.tile_w >= kMaxCells ? kMaxCells * l.tile_w : aw;
    const int map_h = l.tile_h > 0 && ah / l.tile_h >= kMaxCells ? kMaxCells * l.tile_h : ah;
    const int design_w = chrome + map_w;
    const int design_h = band + map_h;
    if (cols == l.view_cols && rows == l.view_rows && design_w == l.design_w && design_h == l.design_h)
        return false;
    l.view_cols = cols;
    l.view_rows = rows;
    l.map_w = map_w;
    l.map_h = map_h;
    l.design_w = design_w;
    l.design_h = design_h;
    return true;
}
