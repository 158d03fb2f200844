// Tap regions registered while a frame is drawn and resolved at its end into
// injected keys, tapped list rows, tapped grid cells and map direction keys.
#pragma once

enum TouchRegionKind : int {
    TOUCH_KEY = 0,
    TOUCH_KEY_BAR = 1,  // window pixels
    TOUCH_MAP = 2,
    TOUCH_ROW = 3,
    TOUCH_GRID = 4,
    TOUCH_SCROLL = 5,
};

// Regions one frame can hold; later registrations are dropped.
constexpr int TOUCH_MAX_REGIONS = 96;

// ---------------------------------------------------------------- registration

// A key button; in the modern mode an axis smaller than one touch unit grows
// to it around its centre.
void ui_button(int x, int y, int w, int h, int key);
// A priority key button (wins over every other region under it), grown alike.
void ui_bar(int x, int y, int w, int h, int key);
// A key button of exactly the rectangle.
void ui_tile(int x, int y, int w, int h, int key);
void ui_tile_row(int x, int y, int w, int h, int list_id, int row);
// The adventure map's direction pad: taps around the hero's cell give keypad
// direction keys, a tap on it the centre key (0 none).
void ui_map(int x, int y, int w, int h, int hero_x, int hero_y, int cell_w, int cell_h, int centre_key);
// A grid read by touch_tapped_cell; a cell size of 0 or less registers nothing.
void ui_grid(int x, int y, int w, int h, int cell_w, int cell_h, int grid_id);
// A vertical drag inside it injects Up and Down keys, one per step pixels.
void ui_scroll(int x, int y, int w, int h, int step);
// The key a tap that nothing else takes gives, for this frame only.
void ui_dismiss_on_tap(int key);
// This frame's page: regions registered before it lie under it.
void touch_page(int x, int y, int w, int h, int key_inside, int key_outside, bool modal);
// A legacy key-bar button in window pixels, injecting the key or character.
void touch_key_bar_region(int x, int y, int w, int h, int key, bool as_char);

// ---------------------------------------------------------------- taps

// The tapped row of that list during the frame after the tap, -1 when none.
int touch_tapped_row(int list_id);
bool touch_tapped_cell(int grid_id, int *cx, int *cy);
// Consumes the tap: no tapped row or cell for the rest of the frame.
void touch_forget_tap();

// End of frame (called only by the frame host).
void touch_frame();
// Back to the start: no regions of this frame or the last, no tap, drag or
// held press, no key bar asked for. The shut-down ends with it.
void touch_reset();

// One touch unit in design pixels.
int touch_unit_design();

// ---------------------------------------------------------------- last frame

bool touch_last_row_rect(int list_id, int row, int *x, int *y, int *w, int *h);
bool touch_last_key_rect(int key, int *x, int *y, int *w, int *h);
// -1 without a page; the inside key inside it, the outside key outside a
// modal one, else 0.
int touch_last_page_key(int x, int y);
// Resolves a design point as a tap would against the last frame.
bool touch_last_resolve(int x, int y, int *id, int *row, int *key);
