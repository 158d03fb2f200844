// Tap regions of one frame, their resolution at the frame's end (taps, drags,
// held map presses) and the copy of the last frame that the gallery queries.
#include "input/touch.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch_bars.h"
#include "uikit/modern_list.h"

namespace {

constexpr int kKeyUp = 265, kKeyDown = 264;
// Design pixels the finger must travel from the press before it counts as a drag; lifted at 10 or
// less, it still gives a tap.
constexpr int kDragStart = 11;
// Seconds a held map press waits before its first repeat, then between later ones.
constexpr double kRepeatFirst = 0.35, kRepeatNext = 0.15;

// One record for all kinds, so which fields mean something depends on kind; region() zeroes the
// rest. The rectangle is in design pixels, except for TOUCH_KEY_BAR, which uses window pixels and
// so has to be tested before a point is converted.
struct TouchRegion {
    int kind;
    int x, y, w, h;
    bool priority;
    int key;
    bool as_char;
    int cell_w, cell_h;
    int hero_x, hero_y;
    int centre_key;
    int id;
    int row;
    int step;
};

struct TouchPage {
    bool set;
    bool modal;
    int x, y, w, h;
    int key_inside, key_outside;
    int region_index;  // regions registered before the page lie under it
};

enum HitKind { HIT_NONE = 0, HIT_KEY = 1, HIT_ROW = 2, HIT_CELL = 3, HIT_MAP = 4 };

struct TouchHit {
    int kind;
    int key;
    int id;
    int row;
    int cx, cy;
};

// What one frame registered. The order of regions matters: within a pass of resolve the first
// match wins, and page.region_index splits the array into regions under the page and regions on
// it.
struct TouchTable {
    TouchRegion regions[TOUCH_MAX_REGIONS];
    int count;
    TouchPage page;
    int any_key;
};

// s_now fills while the frame is drawn, and touch_frame resolves taps against it, copies it to
// s_last and empties it. The touch_last_ queries read only s_last, so they give the same answer
// throughout the drawing of a frame.
TouchTable s_now{};
TouchTable s_last{};

// Result of a tap on a row or cell, set at the end of one frame, read during the next and
// forgotten by the next touch_frame. Id 0 means no tap, so a list or grid registered with id 0
// can't be read back.
int s_tapped_list = 0, s_tapped_row = -1;
int s_tapped_grid = 0, s_tapped_cx = 0, s_tapped_cy = 0;

bool s_drag = false, s_drag_moved = false;
// The press point stays in window pixels because resolve_tap wants it that way; s_drag_last_y is
// in design pixels, like the step.
int s_drag_wx = 0, s_drag_wy = 0;
int s_drag_last_y = 0, s_drag_step = 1;

bool s_press_on_map = false;
double s_next_repeat = 0.0;

// Half-open: x 10 with w 5 covers 10 to 14, so neighbours that share an edge never both match.
bool inside(int x, int y, int w, int h, int px, int py) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

bool in_region(const TouchRegion &r, int px, int py) {
    return inside(r.x, r.y, r.w, r.h, px, py);
}
bool in_page(const TouchPage &p, int px, int py) {
    return inside(p.x, p.y, p.w, p.h, px, py);
}

// Regions registered before the page lie under it: a modal page hides them
// everywhere, any page hides them where it covers the point.
bool skipped(const TouchTable &t, int index, int px, int py) {
    const TouchPage &p = t.page;
    return p.set && index < p.region_index && (p.modal || in_page(p, px, py));
}

// Distance to the nearest covered pixel, 0 inside. With start 10 and length 5, both 9 and 15 are 1
// away; the + 1 makes the two sides equal.
int axis_distance(int start, int length, int p) {
    if (p < start) return start - p;
    if (p < start + length) return 0;
    return p - (start + length) + 1;
}

// Splits the whole map into nine zones by the edges of the hero's cell. With hero_x 100 and cell_w
// 48, px 99 is the left column, 100 to 147 the middle and 148 the right. The 0 in the table is
// never returned, as the centre gives centre_key instead.
int map_key(const TouchRegion &r, int px, int py) {
    static const int keys[3][3] = {{327, 328, 329}, {324, 0, 326}, {321, 322, 323}};
    const int col = px < r.hero_x ? 0 : (px < r.hero_x + r.cell_w ? 1 : 2);
    const int row = py < r.hero_y ? 0 : (py < r.hero_y + r.cell_h ? 1 : 2);
    return col == 1 && row == 1 ? r.centre_key : keys[row][col];
}

// Four passes, the first that finds something winning: priority keys, then other regions in
// registration order, then the nearest key or row within reach, then the page's or the frame's
// catch-all key. It changes no state, so touch_last_resolve can run it on the last frame too.
TouchHit resolve(const TouchTable &t, int px, int py) {
    TouchHit hit{HIT_NONE, 0, 0, -1, 0, 0};
    for (int i = 0; i < t.count; i++) {
        const TouchRegion &r = t.regions[i];
        if (r.kind == TOUCH_KEY && r.priority && in_region(r, px, py) && !skipped(t, i, px, py)) {
            hit.kind = HIT_KEY;
            hit.key = r.key;
            return hit;
        }
    }
    for (int i = 0; i < t.count; i++) {
        const TouchRegion &r = t.regions[i];
        // Key bars are in window pixels and were tried by resolve_tap; scroll areas only start
        // drags and must not swallow a tap on what lies inside them.
        if (r.kind == TOUCH_KEY_BAR || r.kind == TOUCH_SCROLL) continue;
        if (!in_region(r, px, py) || skipped(t, i, px, py)) continue;
        switch (r.kind) {
            case TOUCH_KEY:
                hit.kind = HIT_KEY;
                hit.key = r.key;
                return hit;
            case TOUCH_ROW:
                hit.kind = HIT_ROW;
                hit.id = r.id;
                hit.row = r.row;
                return hit;
            case TOUCH_GRID:
                // Guards the divisions below; the continue goes on to the next region, not out of
                // the loop.
                if (r.cell_w <= 0 || r.cell_h <= 0) continue;
                hit.kind = HIT_CELL;
                hit.id = r.id;
                hit.cx = (px - r.x) / r.cell_w;
                hit.cy = (py - r.y) / r.cell_h;
                return hit;
            case TOUCH_MAP:
                // A hit even when the key is 0, so a tap on the hero without a centre key stops
                // here and doesn't fall through to a nearby button or the catch-all key.
                hit.kind = HIT_MAP;
                hit.key = map_key(r, px, py);
                return hit;
            default:
                break;
        }
    }
    const TouchPage &page = t.page;
    // Outside a modal page the near-miss search is left out, so that a button close to the page's
    // edge can't take the tap meant for key_outside.
    if (!(page.set && page.modal && !in_page(page, px, py))) {
        // Half a touch unit: with a unit of 44 reach is 23, and as the test is strict, distances
        // up to 22 count. On a tie the region registered first is kept.
        const int reach = touch_unit_design() / 2 + 1;
        int best = -1, best_distance = reach;
        for (int i = 0; i < t.count; i++) {
            const TouchRegion &r = t.regions[i];
            if (r.kind != TOUCH_KEY && r.kind != TOUCH_ROW) continue;
            if (skipped(t, i, px, py)) continue;
            // The larger of the two axis distances, so the reach is a square border around the
            // region, corners included.
            const int d = std::max(axis_distance(r.x, r.w, px), axis_distance(r.y, r.h, py));
            if (d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        if (best >= 0) {
            const TouchRegion &r = t.regions[best];
            if (r.kind == TOUCH_KEY) {
                hit.kind = HIT_KEY;
                hit.key = r.key;
            } else {
                hit.kind = HIT_ROW;
                hit.id = r.id;
                hit.row = r.row;
            }
            return hit;
        }
    }
    int key = 0;
    // A page replaces any_key altogether: outside a page that isn't modal the tap gives nothing,
    // even if ui_dismiss_on_tap was called.
    if (page.set)
        key = in_page(page, px, py) ? page.key_inside : (page.modal ? page.key_outside : 0);
    else
        key = t.any_key;
    if (key != 0) {
        hit.kind = HIT_KEY;
        hit.key = key;
    }
    return hit;
}

// Resolves a tap at a window point against this frame's regions; true when it
// gave a map direction key (which then repeats while the finger stays down).
bool resolve_tap(int wx, int wy) {
    // Key bars come first and in window pixels, because they can lie beside the picture, where the
    // conversion below may fail.
    for (int i = 0; i < s_now.count; i++) {
        const TouchRegion &r = s_now.regions[i];
        if (r.kind != TOUCH_KEY_BAR || !in_region(r, wx, wy)) continue;
        if (r.as_char)
            input_host_inject_char(r.key);
        else
            input_host_inject_key(r.key);
        return false;
    }
    int px, py;
    if (!present_window_to_screen(wx, wy, &px, &py)) return false;
    const TouchHit hit = resolve(s_now, px, py);
    switch (hit.kind) {
        case HIT_KEY:
            input_host_inject_key(hit.key);
            return false;
        // Rows and cells inject nothing; the screen finds the tap by asking touch_tapped_row or
        // touch_tapped_cell while it draws the next frame.
        case HIT_ROW:
            s_tapped_list = hit.id;
            s_tapped_row = hit.row;
            return false;
        case HIT_CELL:
            s_tapped_grid = hit.id;
            s_tapped_cx = hit.cx;
            s_tapped_cy = hit.cy;
            return false;
        case HIT_MAP:
            // Returning false for a missing centre key also keeps the repeat from starting, or
            // ends one that is running.
            if (hit.key == 0) return false;
            input_host_inject_key(hit.key);
            return true;
        default:
            return false;
    }
}

void add_region(const TouchRegion &r) {
    // Dropping silently means the regions registered last are lost first, among them any key bars
    // drawn after a crowded screen.
    if (s_now.count >= TOUCH_MAX_REGIONS) return;
    s_now.regions[s_now.count++] = r;
}

TouchRegion region(int kind, int x, int y, int w, int h) {
    TouchRegion r{};
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = h;
    return r;
}

TouchRegion key_region(int x, int y, int w, int h, int key, bool priority) {
    TouchRegion r = region(TOUCH_KEY, x, y, w, h);
    r.key = key;
    r.priority = priority;
    return r;
}

bool copy_rect(const TouchRegion &r, int *x, int *y, int *w, int *h) {
    if (x) *x = r.x;
    if (y) *y = r.y;
    if (w) *w = r.w;
    if (h) *h = r.h;
    return true;
}

// Touch-sized buttons in the modern mode: an axis smaller than the touch unit
// grows to it around its centre; a larger one keeps its size.
void grow_to_unit(int *x, int *y, int *w, int *h) {
    // With a unit of 44, x 30 and w 20 become x 18 and w 44. A result left of or above 0 is
    // shifted to 0 at full size, not cut.
    if (!g_layout.modern) return;
    const int unit = touch_unit_design();
    if (*w < unit) {
        *x -= (unit - *w) / 2;
        *w = unit;
    }
    if (*h < unit) {
        *y -= (unit - *h) / 2;
        *h = unit;
    }
    *x = std::max(*x, 0);
    *y = std::max(*y, 0);
}

// One frame of a running drag. While the finger is down it turns movement into Up and Down keys;
// on lifting it either ends the drag or, if the finger never moved far enough, gives the tap that
// start_drag held back.
void step_drag() {
    int wx, wy;
    if (input_touch_down(&wx, &wy)) {
        int px, py;
        if (!present_window_to_screen(wx, wy, &px, &py)) return;
        const int dy = py - s_drag_last_y;
        // Until the first key s_drag_last_y is still the press position, so this measures from the
        // press. Once set, the flag stays set, and moving back doesn't make the drag a tap again.
        if (!s_drag_moved && std::abs(dy) >= kDragStart) s_drag_moved = true;
        // At most one key a frame, and the position advances by one step only, so the rest carries
        // over. With step 8, a move of 20 gives a key now, one in the next frame from the 12 left,
        // and then keeps 4.
        if (s_drag_moved && std::abs(dy) >= s_drag_step) {
            // The finger moving down pulls the content down: the list goes up.
            input_host_inject_key(dy >= 0 ? kKeyUp : kKeyDown);
            s_drag_last_y += dy >= 0 ? s_drag_step : -s_drag_step;
        }
        return;
    }
    // Uses the press point, not where the finger lifted, against the regions of the frame in which
    // it lifts. The result is ignored, so such a tap never starts a map repeat.
    if (!s_drag_moved) resolve_tap(s_drag_wx, s_drag_wy);
    s_drag = false;
}

// A new press inside a drag-scroll area starts a drag and nothing else.
bool start_drag(int wx, int wy) {
    int px, py;
    if (s_now.count == 0 || !present_window_to_screen(wx, wy, &px, &py)) return false;
    for (int i = 0; i < s_now.count; i++) {
        const TouchRegion &r = s_now.regions[i];
        if (r.kind != TOUCH_SCROLL || !in_region(r, px, py) || skipped(s_now, i, px, py)) continue;
        s_drag = true;
        s_drag_moved = false;
        s_drag_wx = wx;
        s_drag_wy = wy;
        s_drag_last_y = py;
        s_drag_step = r.step;
        return true;
    }
    return false;
}

}  // namespace

void ui_button(int x, int y, int w, int h, int key) {
    grow_to_unit(&x, &y, &w, &h);
    add_region(key_region(x, y, w, h, key, false));
}

void ui_bar(int x, int y, int w, int h, int key) {
    grow_to_unit(&x, &y, &w, &h);
    add_region(key_region(x, y, w, h, key, true));
}

void ui_tile(int x, int y, int w, int h, int key) {
    add_region(key_region(x, y, w, h, key, false));
}

void ui_tile_row(int x, int y, int w, int h, int list_id, int row) {
    TouchRegion r = region(TOUCH_ROW, x, y, w, h);
    r.id = list_id;
    r.row = row;
    add_region(r);
}

void ui_map(int x, int y, int w, int h, int hero_x, int hero_y, int cell_w, int cell_h, int centre_key) {
    TouchRegion r = region(TOUCH_MAP, x, y, w, h);
    r.hero_x = hero_x;
    r.hero_y = hero_y;
    r.cell_w = cell_w;
    r.cell_h = cell_h;
    r.centre_key = centre_key;
    add_region(r);
}

void ui_grid(int x, int y, int w, int h, int cell_w, int cell_h, int grid_id) {
    // A grid without a cell size has no cells to tap.
    if (cell_w <= 0 || cell_h <= 0) return;
    TouchRegion r = region(TOUCH_GRID, x, y, w, h);
    r.cell_w = cell_w;
    r.cell_h = cell_h;
    r.id = grid_id;
    add_region(r);
}

void ui_scroll(int x, int y, int w, int h, int step) {
    TouchRegion r = region(TOUCH_SCROLL, x, y, w, h);
    // With a step of 0 the test in step_drag would hold for a resting finger and inject a key
    // every frame.
    r.step = std::max(step, 1);
    add_region(r);
}

void ui_dismiss_on_tap(int key) {
    s_now.any_key = key;
}

void touch_page(int x, int y, int w, int h, int key_inside, int key_outside, bool modal) {
    // The current count marks the border, so call this after drawing what lies under the page and
    // before registering the page's own buttons. A second call in a frame replaces the first page
    // and moves the border.
    s_now.page = TouchPage{true, modal, x, y, w, h, key_inside, key_outside, s_now.count};
}

void touch_key_bar_region(int x, int y, int w, int h, int key, bool as_char) {
    TouchRegion r = region(TOUCH_KEY_BAR, x, y, w, h);
    r.key = key;
    r.as_char = as_char;
    add_region(r);
}

int touch_tapped_row(int list_id) {
    return list_id != 0 && list_id == s_tapped_list ? s_tapped_row : -1;
}

bool touch_tapped_cell(int grid_id, int *cx, int *cy) {
    if (grid_id == 0 || grid_id != s_tapped_grid) return false;
    if (cx) *cx = s_tapped_cx;
    if (cy) *cy = s_tapped_cy;
    return true;
}

void touch_forget_tap() {
    s_tapped_list = 0;
    s_tapped_row = -1;
    s_tapped_grid = 0;
    s_tapped_cx = s_tapped_cy = 0;
}

int touch_unit_design() {
    if (g_layout.modern) return ml_row_h();
    const int ww = frame_host_window_width(), wh = frame_host_window_height();
    // In the legacy layout, 11 percent of the window's shorter side but at least 44 window pixels,
    // the same size the key bars use, converted to design pixels. A shorter side of 1080 gives 118
    // before the conversion.
    const int unit = std::max(44, std::min(ww, wh) * 11 / 100);
    return std::max(1, present_window_len_to_design(unit));
}

// The order is fixed: old injections and taps go first, since whatever is resolved below must last
// through the next frame; the touch is sampled before it is read; the regions are emptied only
// after they were used. A running drag comes before a new press, and a new press before the map
// repeat.
void touch_frame() {
    input_host_clear_injected();
    input_touch_sample();
    touch_forget_tap();
    int wx = 0, wy = 0;
    const bool pressed = input_touch_pressed(&wx, &wy);
    if (s_drag) {
        step_drag();
    } else if (pressed && start_drag(wx, wy)) {
        // resolved when the finger lifts without having moved
    } else if (pressed) {
        // A resize that re-created the target moved everything under the finger.
        if (!present_layout_changed()) {
            s_press_on_map = resolve_tap(wx, wy);
            s_next_repeat = frame_host_time() + kRepeatFirst;
        }
    } else if (s_press_on_map) {
        if (input_touch_down(&wx, &wy)) {
            const double now = frame_host_time();
            if (now >= s_next_repeat) {
                // Resolves the finger's present position, so the direction follows it as it slides
                // around the hero. The first result that isn't a direction ends the repeat until a
                // new press.
                if (!resolve_tap(wx, wy)) s_press_on_map = false;
                s_next_repeat = now + kRepeatNext;
            }
        } else {
            s_press_on_map = false;
        }
    }
    // The copy has to come before the reset. Setting count to 0 is enough to empty the regions, as
    // entries past it are never read.
    s_last = s_now;
    s_now.count = 0;
    s_now.page = TouchPage{};
    s_now.any_key = 0;
    touch_bars_frame_end();
}

void touch_reset() {
    s_now = TouchTable{};
    s_last = TouchTable{};
    touch_forget_tap();
    s_drag = s_drag_moved = false;
    s_drag_wx = s_drag_wy = 0;
    s_drag_last_y = 0;
    s_drag_step = 1;
    s_press_on_map = false;
    s_next_repeat = 0.0;
    touch_bars_frame_end();
}

bool touch_last_row_rect(int list_id, int row, int *x, int *y, int *w, int *h) {
    for (int i = 0; i < s_last.count; i++) {
        const TouchRegion &r = s_last.regions[i];
        if (r.kind == TOUCH_ROW && r.id == list_id && r.row == row) return copy_rect(r, x, y, w, h);
    }
    return false;
}

// Gives the rectangle as registered, so already grown for ui_button and ui_bar. Key-bar buttons
// are another kind and are not found.
bool touch_last_key_rect(int key, int *x, int *y, int *w, int *h) {
    for (int i = 0; i < s_last.count; i++) {
        const TouchRegion &r = s_last.regions[i];
        if (r.kind == TOUCH_KEY && r.key == key) return copy_rect(r, x, y, w, h);
    }
    return false;
}

int touch_last_page_key(int x, int y) {
    const TouchPage &p = s_last.page;
    if (!p.set) return -1;
    if (in_page(p, x, y)) return p.key_inside;
    return p.modal ? p.key_outside : 0;
}

// Injects nothing and records no tap. The kind of hit shows in which output is set: a cell gives
// its id with row -1, a map hit only a key. Each pointer may be null.
bool touch_last_resolve(int x, int y, int *id, int *row, int *key) {
    const TouchHit hit = resolve(s_last, x, y);
    if (id) *id = hit.kind == HIT_ROW || hit.kind == HIT_CELL ? hit.id : 0;
    if (row) *row = hit.kind == HIT_ROW ? hit.row : -1;
    if (key) *key = hit.kind == HIT_KEY || hit.kind == HIT_MAP ? hit.key : 0;
    return hit.kind != HIT_NONE;
}
