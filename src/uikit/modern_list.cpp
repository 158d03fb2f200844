// The modern list widget: row geometry, list drawing with scrolling, pinned
// and button rows, list input with hotkeys, the count stepper, key hints and
// the functions over the modern menu page.
#include "uikit/modern_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "uikit/ui_kit.h"

namespace {

// Draws lists whose text comes from a row function and turns taps, keys and gamepad into cursor
// moves and choices. The list drawings end in ml_list_draw_ex, which scrolls, asks for each
// visible row and registers it for taps under the list id; ml_list_input later reads the tap by
// the same id and row number. The caller keeps the cursor and must give both sides the same count
// and numbering. All heights derive from this pitch, a row and the 2-pixel band under it.
int row_pitch() {
    return ml_row_h() + 2;
}

// memmove allows source and target to overlap. A size of 0 writes nothing, not even the
// terminator.
void copy_cut(char *dst, size_t size, const char *src) {
    if (size == 0) return;
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) std::memmove(dst, src, n);
    dst[n] = '\0';
}

// Calls the row function with cleared buffers; rows without one are empty
// and enabled. The hint is cut to its 47 characters.
bool fill_row(RowFn fn, void *user, int row, char *label, char *hint) {
    // Cleared first, so a row function that sets no hint does not show the hint of the row before.
    label[0] = hint[0] = '\0';
    bool enabled = fn ? fn(user, row, label, hint, ML_LABEL_SIZE) : true;
    label[ML_LABEL_SIZE - 1] = '\0';
    hint[ML_HINT_SIZE - 1] = '\0';
    return enabled;
}

// An enabled row under the cursor is a filled bar; a disabled one is filled in the cursor colour
// with a frame, so the cursor stays visible on it. The disabled text colour goes before the
// cursor's.
void draw_row(int x, int y, int w, int h, const char *label, const char *hint, bool is_cursor, bool enabled,
              PackedRgba cursor_colour) {
    PackedRgba text = is_cursor ? cursor_colour : PAL[15];
    if (!enabled) text = PAL[8];
    if (is_cursor && enabled) {
        gfx_rect(x, y, w, h, PAL[14]);
    } else if (is_cursor) {
        gfx_rect(x, y, w, h, cursor_colour);
        gfx_rect_lines(x + 1, y + 1, w - 2, h - 2, PAL[14]);
    }
    const int gh = bfont_glyph_h();
    const int m = hint[0] ? bfont_text_width(hint) : 0;
    // Leaves 12 pixels at each edge and 12 before the hint: a width of 200 with a hint of 30 gives
    // the label 134, without a hint 176.
    const int label_w = (m > 0 ? w - m - 12 : w) - 24;
    // A line break makes a label of two lines, centred together in the row. The cut size counts
    // the terminator: a break after 4 characters copies with size 5.
    if (const char *nl = std::strchr(label, '\n')) {
        char first[ML_LABEL_SIZE];
        copy_cut(first, std::min(sizeof first, size_t(nl - label) + 1), label);
        const int ly = y + (h - gh - uk_line_h()) / 2;
        uk_line(first, x + 12, ly, label_w, text);
        uk_line(nl + 1, x + 12, ly + uk_line_h(), label_w, text);
    } else {
        uk_line(label, x + 12, y + (h - gh) / 2, label_w, text);
    }
    if (m > 0) bfont_draw(hint, x + w - m - 12, y + (h - gh) / 2, text);
}

void scroll_mark(int x, int y, int w, int h, bool up, PackedRgba colour) {
    const float cx = float(x + w - 12), fy = float(y);
    if (up)
        gfx_triangle(Vec2{cx, fy + 4}, Vec2{cx - 5, fy + 12}, Vec2{cx + 5, fy + 12}, colour);
    else
        gfx_triangle(Vec2{cx - 5, fy + float(h) - 12}, Vec2{cx, fy + float(h) - 4},
                     Vec2{cx + 5, fy + float(h) - 12}, colour);
}

// A list without an enabled array has all its rows enabled.
bool row_enabled(const ListNav *nav, int row) {
    return !nav->enabled || nav->enabled[row] != 0;
}

// The key a one-character hotkey label answers to (0 for none), and for a
// digit also its keypad key.
int hotkey_code(const char *label, int *keypad) {
    *keypad = 0;
    // A label such as "Esc" is longer than one character and therefore no hotkey.
    if (!label || !label[0] || label[1]) return 0;
    const unsigned char c = static_cast<unsigned char>(label[0]);
    // Letters answer in upper case, so "a" and "A" both give 65.
    if (std::isalpha(c)) return std::toupper(c);
    if (std::isdigit(c)) {
        *keypad = KEY_KP_0 + (c - '0');
        return c;
    }
    return 0;
}

// The fallback stands in only when no resources are loaded; an empty pack text stays empty.
const char *banner_or(const char *pack_text, const char *fallback) {
    return resources_current() ? pack_text : fallback;
}

}  // namespace

// ---------------------------------------------------------------- geometry and hints

int ml_row_h() {
    // With a glyph height of 16 and a tile height of 64 a row is max(24, 30) = 30 pixels, and on a
    // touch device at least 40.
    int h = std::max(bfont_glyph_h() + 8, g_layout.tile_h / 2 - 2);
    if (input_touch_device()) h = std::max(h, 2 * g_layout.tile_h / 3 - 2);
    return h;
}

int ml_list_fit(int height) {
    // The last row needs no band below it, hence the 2 added: rows of 30 fit three times into 94
    // pixels. The result is at least 1, even when the height is too small.
    return std::max(1, (height + 2) / row_pitch());
}

int ml_list_height(int n) {
    return n * row_pitch();
}

int ml_list_first(int count, int cursor, int visible) {
    if (visible >= count || visible <= 0) return 0;
    // Scrolls only as far as needed to show the cursor as the lowest row: of 10 rows with 4
    // visible, cursor 6 starts at row 3, and cursors 0 to 3 start at row 0.
    return std::clamp(cursor - visible + 1, 0, count - visible);
}

int ml_rows_top_h(int h, int pinned) {
    if (pinned < 1) return h;
    // The 4 pixels are the band that ml_rows_draw puts above the pinned rows.
    return h - pinned * row_pitch() - 4;
}

bool ml_keys_shown() {
    return input_last_device() == INPUT_DEVICE_KEYBOARD;
}

void ml_exit_hint(char *buffer) {
    if (!buffer) return;
    // Emptied before the device test, so no old hint remains when the keyboard was not used last.
    buffer[0] = '\0';
    if (!ml_keys_shown()) return;
    const Resources *res = resources_current();
    const char *name = res && res->ui.ui.key_esc[0] ? res->ui.ui.key_esc : "Esc";
    copy_cut(buffer, ML_HINT_SIZE, name);
}

// Adds the hint of the device used last, in square brackets for a key and round ones for the
// gamepad. A missing hint leaves the bare name.
void ml_hint_text(char *buffer, int size, const char *name, const char *key_hint, const char *pad_hint) {
    if (!buffer || size <= 0) return;
    if (!name) name = "";
    const InputDevice device = input_last_device();
    if (device == INPUT_DEVICE_KEYBOARD && key_hint && key_hint[0])
        std::snprintf(buffer, size_t(size), "%s [%s]", name, key_hint);
    else if (device == INPUT_DEVICE_GAMEPAD && pad_hint && pad_hint[0])
        std::snprintf(buffer, size_t(size), "%s (%s)", name, pad_hint);
    else
        copy_cut(buffer, size_t(size), name);
}

// ---------------------------------------------------------------- drawing

int ml_list_draw(int x, int y, int w, int h, int count, int cursor, RowFn fn, void *user, int list_id,
                 PackedRgba cursor_colour) {
    return ml_list_draw_ex(x, y, w, h, count, cursor, fn, user, list_id, cursor_colour, 0);
}

// Returns the number of rows drawn. `first_index` shifts only the numbers given to the row
// function and the tap list; `cursor` still counts from 0 within this part.
int ml_list_draw_ex(int x, int y, int w, int h, int count, int cursor, RowFn fn, void *user, int list_id,
                    PackedRgba cursor_colour, int first_index) {
    const int pitch = row_pitch();
    const int row_h = ml_row_h();
    const int visible = std::max(1, (h + 2) / pitch);
    int first = 0;
    if (visible < count) {
        // A cursor of -1 counts as 0 here, so a list without a cursor shows its top.
        first = std::clamp(std::max(cursor, 0) - visible + 1, 0, count - visible);
        // List id 0 draws a list that takes no taps and gets no scroll area or arrow buttons.
        if (list_id != 0) {
            ui_scroll(x, y, w, visible * pitch, pitch);
            // The ends of a scrolled list act as the up and down keys, so a tap there moves the
            // cursor and the list scrolls after it.
            if (first > 0) ui_button(x + w - 36, y, 36, row_h, KEY_UP);
            if (first + visible < count)
                ui_button(x + w - 36, y + (visible - 1) * pitch, 36, row_h, KEY_DOWN);
        }
    }
    if (first >= count) return 0;

    char label[ML_LABEL_SIZE], hint[ML_LABEL_SIZE];
    int drawn = 0;
    for (int i = 0; i < visible && first + i < count; ++i) {
        const int index = first_index + first + i;
        const int ry = y + i * pitch;
        const bool enabled = fill_row(fn, user, index, label, hint);
        const bool is_cursor = first + i == cursor;
        draw_row(x, ry, w, row_h, label, hint, is_cursor, enabled, cursor_colour);
        if (list_id != 0) ui_tile_row(x, ry, w, row_h, list_id, index);
        lattice_band_h(x, ry + row_h, w, 2);
        // The bar of an enabled cursor row is PAL[14], on which a mark of the same colour could
        // not be seen.
        const PackedRgba mark = is_cursor && enabled ? cursor_colour : PAL[14];
        if (i == 0 && first > 0) scroll_mark(x, ry, w, row_h, true, mark);
        if (i == visible - 1 && first + visible < count) scroll_mark(x, ry, w, row_h, false, mark);
        drawn++;
    }
    return drawn;
}

// Splits the list into a scrolling part and a foot that always shows the last `pinned` rows. A
// pinned count outside 1 to `count` gives one plain list.
int ml_rows_draw(int x, int y, int w, int h, int count, int pinned, int cursor, RowFn fn, void *user,
                 int list_id) {
    if (pinned <= 0 || pinned > count)
        return ml_list_draw(x, y, w, h, count, cursor, fn, user, list_id, uk_ink());
    const int pitch = row_pitch();
    const int top = count - pinned;
    int drawn = 0;
    if (top > 0) {
        // The upper part keeps the height of one row even when the foot takes all the room.
        const int top_h = std::max(h - pinned * pitch - 4, pitch);
        drawn +=
            ml_list_draw_ex(x, y, w, top_h, top, cursor < top ? cursor : -1, fn, user, list_id, uk_ink(), 0);
    }
    const int foot_h = pinned * pitch;
    const int foot_y = y + h - foot_h;
    lattice_band_h(x, foot_y - 4, w, 4);
    // The numbering goes on from the upper part: with 6 rows and 1 pinned, the foot row is number
    // 5 for the row function and for taps, though its own cursor is 0.
    drawn += ml_list_draw_ex(x, foot_y, w, foot_h, pinned, cursor >= top ? cursor - top : -1, fn, user,
                             list_id, uk_ink(), top);
    return drawn;
}

void ml_hrow_draw(int x, int y, int w, int h, int count, int cursor, RowFn fn, void *user, int list_id) {
    if (count <= 0) return;
    // Shares out what the 4-pixel bands between the buttons leave: 3 buttons in 100 pixels are
    // (100 - 12 + 4) / 3 = 30 wide.
    const int bw = (w - 4 * count + 4) / count;
    char label[ML_LABEL_SIZE], hint[ML_LABEL_SIZE];
    for (int i = 0; i < count; ++i) {
        const int bx = x + i * (bw + 4);
        // The last button takes the remainder of the division, 32 pixels in that example, so the
        // row ends flush.
        const int width = i == count - 1 ? x + w - bx : bw;
        const bool enabled = fill_row(fn, user, i, label, hint);
        draw_row(bx, y, width, h, label, hint, i == cursor, enabled, uk_ink());
        if (list_id != 0) ui_tile_row(bx, y, width, h, list_id, i);
        if (i < count - 1) lattice_band_v(bx + bw, y, 4, h);
    }
}

// Draws the stepper and returns the height it used, so the caller can go on below it. The value
// itself changes only through ml_stepper_keys.
int ml_count_buttons(int x, int y, int w, int value, int max) {
    const int row_h = ml_row_h();
    const Resources *res = resources_current();
    const char *labels[6] = {banner_or(res ? res->banners.count_min : "", "1"), "-10", "-1", "+1", "+10",
                             banner_or(res ? res->banners.count_max : "", "")};
    // In the order of the labels, and matching ml_stepper_keys: the "-10" button sends the down
    // key, "+1" the right key.
    static constexpr int kKeys[6] = {KEY_HOME, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_END};
    int widest = 0;
    for (const char *label : labels)
        widest = std::max(widest, bfont_text_width(label));
    const int min_w = widest + 16;
    // Tries one line first, with room for five digits and 80 pixels of gaps and padding. With 440
    // pixels and digits 40 wide a button gets 53, and the number box later 440 - 318 - 48 = 74.
    int bw = (w - bfont_text_width("00000") - 80) / 6;

    int bx[6], bwidth[6], by, box_x, box_y, box_w;
    if (bw >= min_w) {
        by = box_y = y;
        box_w = w - 6 * bw - 48;
        int cx = x;
        // Seven slots for six buttons: slot 3 is the number box, so `b` counts the buttons
        // separately.
        for (int slot = 0, b = 0; slot < 7; ++slot) {
            if (slot == 3) {
                box_x = cx;
                cx += box_w + 8;
                continue;
            }
            bx[b] = cx;
            bwidth[b++] = bw;
            cx += bw + 8;
        }
    } else {
        box_x = x;
        box_y = y;
        box_w = w;
        by = y + row_h + 8;
        // On two lines the five gaps of 8 pixels take 40; the last button gets the remainder, so
        // 200 pixels give five of 26 and one of 30.
        bw = (w - 40) / 6;
        for (int b = 0; b < 6; ++b) {
            bx[b] = x + b * (bw + 8);
            bwidth[b] = b == 5 ? w - 40 - 5 * bw : bw;
        }
    }
    const int gh = bfont_glyph_h();
    for (int b = 0; b < 6; ++b) {
        // An empty label leaves its button out, both drawn and for taps, as happens to the last
        // one without resources.
        if (!labels[b][0]) continue;
        gfx_rect_lines(bx[b], by, bwidth[b], row_h, uk_button());
        gfx_rect_lines(bx[b] + 1, by + 1, bwidth[b] - 2, row_h - 2, uk_button());
        bfont_draw(labels[b], bx[b] + (bwidth[b] - bfont_text_width(labels[b])) / 2, by + (row_h - gh) / 2,
                   PAL[14]);
        ui_tile(bx[b], by, bwidth[b], row_h, kKeys[b]);
    }
    gfx_rect(box_x, box_y, box_w, row_h, PAL[0]);
    gfx_rect_lines(box_x, box_y, box_w, row_h, PAL[15]);
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    bfont_draw(number, box_x + (box_w - bfont_text_width(number)) / 2, box_y + (row_h - gh) / 2, PAL[15]);

    const int bar_y = by + row_h + 8;
    gfx_rect(x, bar_y, w, 8, PAL[0]);
    if (max > 0) {
        // Multiplied in 64 bits, since a width of 400 times a value of 10 million exceeds an int.
        // The value is clamped so the bar does not run over its frame.
        const long long fill = (long long)w * std::clamp(value, 0, max) / max;
        gfx_rect(x, bar_y, int(fill), 8, uk_button());
    }
    gfx_rect_lines(x, bar_y, w, 8, uk_bar_edge());
    return bar_y + 8 - y;
}

// ---------------------------------------------------------------- input

int ml_list_input(ListNav *nav, int list_id, int *chosen) {
    if (chosen) *chosen = -1;
    const bool cancel = input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel();
    if (!nav || nav->count <= 0) return cancel ? ML_CANCEL : ML_NONE;
    // A list may have shrunk since the last frame, so a cursor outside it goes back to the first
    // row.
    if (nav->cursor < 0 || nav->cursor >= nav->count) nav->cursor = 0;

    auto pick = [&](int row) {
        nav->cursor = row;
        // Picking a disabled row directly moves the cursor there but chooses nothing.
        if (!row_enabled(nav, row)) return int(ML_MOVED);
        if (chosen) *chosen = row;
        return int(ML_CHOSEN);
    };

    const int tapped = list_id != 0 ? touch_tapped_row(list_id) : -1;
    if (tapped >= 0 && tapped < nav->count) return pick(tapped);
    if (cancel) return ML_CANCEL;

    if (nav->hotkeys) {
        for (int row = 0; row < nav->count; ++row) {
            int keypad = 0;
            const int key = hotkey_code(nav->hotkeys[row], &keypad);
            if (key != 0 && (input_key_pressed(key) || (keypad != 0 && input_key_pressed(keypad))))
                return pick(row);
        }
    }

    int dx = 0, dy = 0;
    const bool pad = input_gamepad_dir(&dx, &dy);
    if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8) || input_key_pressed(KEY_LEFT) ||
        input_key_pressed(KEY_KP_4) || (pad && (dx < 0 || dy < 0))) {
        // The added count keeps the remainder from going negative: from row 0 of 5 it gives 4.
        // Disabled rows are not skipped.
        nav->cursor = (nav->cursor - 1 + nav->count) % nav->count;
        return ML_MOVED;
    }
    if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2) || input_key_pressed(KEY_RIGHT) ||
        input_key_pressed(KEY_KP_6) || (pad && (dx > 0 || dy > 0))) {
        nav->cursor = (nav->cursor + 1) % nav->count;
        return ML_MOVED;
    }
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE) ||
        input_gamepad_confirm()) {
        if (!row_enabled(nav, nav->cursor)) return ML_NONE;
        if (chosen) *chosen = nav->cursor;
        return ML_CHOSEN;
    }
    return ML_NONE;
}

// Keys pressed in one frame add up, but Home and End replace the sum. True means the value differs
// from before, which also holds when only the limits changed it.
bool ml_stepper_keys(int *value, int min, int max) {
    if (!value) return false;
    // Computed in 64 bits, so a step of 10 near the limits of int cannot overflow before the
    // clamp.
    long long v = *value;
    if (input_key_pressed(KEY_LEFT)) v -= 1;
    if (input_key_pressed(KEY_RIGHT)) v += 1;
    if (input_key_pressed(KEY_DOWN)) v -= 10;
    if (input_key_pressed(KEY_UP)) v += 10;
    if (input_key_pressed(KEY_HOME)) v = min;
    if (input_key_pressed(KEY_END)) v = max;
    if (v < min) v = min;
    // Tested last, so `max` wins when it lies below `min`: limits 1 and 0 give 0.
    if (v > max) v = max;
    const bool changed = v != *value;
    *value = int(v);
    return changed;
}

// ---------------------------------------------------------------- menu pages

int gm_page_input(const ModernMenuPage *page, int *cursor, int list_id) {
    // Limited to the size of the two arrays below, whatever count the page states.
    const int count = page ? std::clamp(page->count, 0, MENU_PAGE_ITEMS) : 0;
    unsigned char enabled[MENU_PAGE_ITEMS];
    const char *hotkeys[MENU_PAGE_ITEMS];
    for (int i = 0; i < count; ++i) {
        enabled[i] = page->items[i].enabled ? 1 : 0;
        hotkeys[i] = page->items[i].key_hint;
    }
    ListNav nav{count, cursor ? *cursor : 0, enabled, hotkeys};
    // The chosen row is not asked for, because ml_list_input also leaves the cursor on it and the
    // caller reads it there.
    const int r = ml_list_input(&nav, list_id, nullptr);
    if (cursor && count > 0) *cursor = nav.cursor;
    // An empty page answers 2, the same as cancel, so it cannot hold the player.
    if (count <= 0) return 2;
    if (r == ML_CHOSEN) return 1;
    if (r == ML_CANCEL) return 2;
    return 0;
}

// Gives 0 when no item is enabled, so the result alone does not prove that the row can be chosen.
int gm_first_enabled(const ModernMenuPage *page) {
    if (!page) return 0;
    const int count = std::clamp(page->count, 0, MENU_PAGE_ITEMS);
    for (int i = 0; i < count; ++i)
        if (page->items[i].enabled) return i;
    return 0;
}

bool gm_row(void *user, int row, char *label, char *hint, int size) {
    const ModernMenuPage *page = static_cast<const ModernMenuPage *>(user);
    if (!page || row < 0 || row >= std::min(page->count, MENU_PAGE_ITEMS)) return false;
    const ModernMenuItem &item = page->items[row];
    // An item that leads to another page is marked with " >".
    if (item.code >= ITEM_CODE_PAGE_FIRST && item.code <= ITEM_CODE_PAGE_LAST)
        std::snprintf(label, size_t(size), "%s >", item.label);
    else
        copy_cut(label, size_t(size), item.label);
    // The back row shows the escape key in place of its own key hint.
    if (item.code == ITEM_CODE_BACK)
        ml_exit_hint(hint);
    else if (ml_keys_shown())
        copy_cut(hint, ML_HINT_SIZE, item.key_hint);
    return item.enabled;
}
