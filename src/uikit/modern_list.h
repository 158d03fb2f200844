// The modern list widget: row geometry (also the modern touch unit), scrolling
// lists filled by a row callback, pinned foot rows, button rows, one frame of
// list input, the count stepper, key hints and the modern menu page record.
#pragma once

#include "gfx/gfx.h"

// Writes a row's label (up to 95 characters; one "\n" splits it into two
// lines) and its right-aligned hint (up to 47) into buffers of `size` bytes;
// returns whether the row is enabled.
using RowFn = bool (*)(void *user, int row, char *label, char *hint, int size);

constexpr int ML_LABEL_SIZE = 96;
constexpr int ML_HINT_SIZE = 48;

// The caller's list state for ml_list_input.
struct ListNav {
    int count;
    int cursor;                    // in and out
    const unsigned char *enabled;  // one byte per row; null: all enabled
    const char *const *hotkeys;    // one label per row; null: none
};

// Item codes of the modern menus that the list reads.
constexpr int ITEM_CODE_BACK = 100000;
constexpr int ITEM_CODE_PAGE_FIRST = 100100;
constexpr int ITEM_CODE_PAGE_LAST = 100199;

constexpr int MENU_PAGE_ITEMS = 16;

struct ModernMenuItem {
    char label[ML_LABEL_SIZE];
    char description[320];
    char key_hint[16];
    int code;  // ItemCode
    bool enabled;
};

struct ModernMenuPage {
    char title[64];
    int count;   // at most 16
    int pinned;  // how many of the last items sit at the page foot
    ModernMenuItem items[MENU_PAGE_ITEMS];
};

// ---------------------------------------------------------------- geometry and hints

// Row height in design pixels; taller when running as a touch device.
int ml_row_h();
// Rows that fit a height (at least 1), and the height of n rows.
int ml_list_fit(int height);
int ml_list_height(int n);
// The first row shown so that the cursor stays on the last visible row.
int ml_list_first(int count, int cursor, int visible);
// The height left above `pinned` foot rows in a rect of height h.
int ml_rows_top_h(int h, int pinned);
// Key hints are drawn only while the keyboard was the last input device.
bool ml_keys_shown();
// The Escape key's name while the keyboard leads, else empty (48 bytes).
void ml_exit_hint(char *buffer);
// "name [key]" on the keyboard, "name (pad)" on a gamepad, else the name.
void ml_hint_text(char *buffer, int size, const char *name, const char *key_hint, const char *pad_hint);

// ---------------------------------------------------------------- drawing
// Each registers its tap regions (with a non-zero list id) as it draws.

int ml_list_draw(int x, int y, int w, int h, int count, int cursor, RowFn fn, void *user, int list_id,
                 PackedRgba cursor_colour);
// Rows are numbered from first_index for the callback and the taps; the
// cursor counts from this list's own first row.
int ml_list_draw_ex(int x, int y, int w, int h, int count, int cursor, RowFn fn, void *user, int list_id,
                    PackedRgba cursor_colour, int first_index);
// A list whose last `pinned` rows sit at the foot; one numbering for both.
int ml_rows_draw(int x, int y, int w, int h, int count, int pinned, int cursor, RowFn fn, void *user,
                 int list_id);
// Buttons side by side; nothing for a count of 0 or less.
void ml_hrow_draw(int x, int y, int w, int h, int count, int cursor, RowFn fn, void *user, int list_id);
// The count stepper row with its progress bar; returns the height used.
int ml_count_buttons(int x, int y, int w, int value, int max);

// ---------------------------------------------------------------- input

enum ListInput : int { ML_NONE = 0, ML_MOVED = 1, ML_CHOSEN = 2, ML_CANCEL = 3 };

// One frame of list input; chosen (may be null) gets the chosen row, else -1.
int ml_list_input(ListNav *nav, int list_id, int *chosen);
// Left/Right by 1, Down/Up by 10, Home the minimum, End the maximum (which
// wins over the minimum); true when the value changed.
bool ml_stepper_keys(int *value, int min, int max);

// ---------------------------------------------------------------- menu pages

// 1 an item chosen, 2 cancel (also for an empty page), 0 nothing.
int gm_page_input(const ModernMenuPage *page, int *cursor, int list_id);
int gm_first_enabled(const ModernMenuPage *page);
// The default row function of a page (user is the ModernMenuPage).
bool gm_row(void *page, int row, char *label, char *hint, int size);
