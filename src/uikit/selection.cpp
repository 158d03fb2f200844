// Selection lists over the modern list input, tappable row labels, and the
// on-screen keypad: its key sets, fit, cursor moves, typing and drawing.
#include "uikit/selection.h"

#include <algorithm>
#include <cstring>

#include "gfx/layout.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "uikit/modern_list.h"

namespace {

// Keys in reading order, four to a row: 7 8 9 delete, 4 5 6 OK, 1 2 3 0. Reordering the string
// moves the keys on screen and under the cursor alike.
constexpr char kDigitKeys[] = "789\b456\n1230";
constexpr char kLetterKeys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ \b\n";
// The subtraction drops the terminator, leaving 12 digit keys and 29 letter keys.
constexpr int kDigitCount = sizeof kDigitKeys - 1;
constexpr int kLetterCount = sizeof kLetterKeys - 1;
constexpr int kDigitCols = 4;
constexpr int kDefaultLetterCols = 6;

// The fit of the last textsel_layout; 0 means the default applies.
int s_fit_cols = 0;
int s_fit_cell_w = 0;
int s_fit_cell_h = 0;

int min_cell_h() {
    return bfont_glyph_h() + 6 * g_layout.unit;
}

// Applies one key to the text. OK only sets the flag, and delete on an empty text does nothing;
// neither passes through the filter.
void act(char key, char *text, int *length, int capacity, bool (*filter)(const char *, int, char), bool *ok) {
    if (key == KEYPAD_OK) {
        *ok = true;
        return;
    }
    if (key == KEYPAD_DEL) {
        if (*length > 0) text[--*length] = '\0';
        return;
    }
    // Keeps a byte for the terminator: with capacity 4 a fourth character is refused at length 3.
    if (key == 0 || *length + 1 >= capacity) return;
    if (filter && !filter(text, *length, key)) return;
    text[(*length)++] = key;
    text[*length] = '\0';
}

}  // namespace

int sel_wrap(int index, int delta, int count) {
    if (count <= 0) return 0;
    // The wider type keeps the sum from overflowing. A negative remainder is lifted by count:
    // index 0, delta -1, count 5 gives -1 and then 4.
    const long long v = ((long long)index + delta) % count;
    return int(v < 0 ? v + count : v);
}

int sel_hotkey_row(int key, int first_key, int count) {
    if (first_key == 0 || key < first_key || key >= first_key + count) return -1;
    return key - first_key;
}

int sel_input(ListSel *sel, int list_id, int first_hotkey, int *out_row) {
    if (!sel || !g_layout.modern || sel->count <= 0) return 0;
    if (first_hotkey != 0) {
        // Hotkeys are consecutive key codes, one for each row, and go before the list input: a
        // match moves the cursor, chooses the row and ends the frame's input.
        for (int i = 0; i < sel->count; ++i) {
            if (input_key_pressed(first_hotkey + i)) {
                sel->cursor = i;
                if (out_row) *out_row = i;
                return 2;
            }
        }
    }
    ListNav nav{sel->count, sel->cursor, nullptr, nullptr};
    const int r = ml_list_input(&nav, list_id, out_row);
    // The list input works on a copy, so its cursor must be written back before the result is
    // returned.
    sel->cursor = nav.cursor;
    if (r == ML_CHOSEN) return 2;
    if (r == ML_MOVED) return 1;
    return 0;
}

void sel_row(int x, int y, int w, int h, int label_x, const char *label, bool selected, PackedRgba colour,
             PackedRgba second_colour, int list_id, int row) {
    (void)selected;
    (void)second_colour;
    bfont_draw(label, label_x, y, colour);
    // The tap area covers the whole row rectangle, not just the label.
    if (list_id != 0) ui_tile_row(x, y, w, h, list_id, row);
}

int textsel_cols(bool digits) {
    if (digits) return kDigitCols;
    // The last fit serves both pads: after a digit fit this gives 4 columns for letters too, so
    // call textsel_layout for the pad in use before its input and drawing.
    return s_fit_cols > 0 ? s_fit_cols : kDefaultLetterCols;
}

int textsel_count(bool digits) {
    return digits ? kDigitCount : kLetterCount;
}

int textsel_w(bool digits, int cell_w) {
    return cell_w * textsel_cols(digits);
}

int textsel_cell_w() {
    return s_fit_cell_w > 0 ? s_fit_cell_w : textsel_min_cell_w();
}

int textsel_cell_h() {
    return s_fit_cell_h > 0 ? s_fit_cell_h : min_cell_h();
}

int textsel_min_cell_w() {
    return 4 * bfont_glyph_w();
}

char textsel_char(int index, bool digits) {
    if (index < 0 || index >= textsel_count(digits)) return 0;
    return digits ? kDigitKeys[index] : kLetterKeys[index];
}

// Moves sideways first and then vertically, wrapping both ways; an index outside the pad starts
// from key 0.
int textsel_move(int index, int dx, int dy, bool digits) {
    const int count = textsel_count(digits);
    const int cols = textsel_cols(digits);
    const int rows = (count + cols - 1) / cols;
    if (index < 0 || index >= count) index = 0;
    int col = index % cols, row = index / cols;
    if (dx != 0) {
        // The last row may be short. With 29 letters in 6 columns it holds 5 keys, so right from
        // key 28 wraps to key 24.
        const int row_len = row == rows - 1 ? count - row * cols : cols;
        col = sel_wrap(col, dx, row_len);
    }
    if (dy != 0) row = sel_wrap(row, dy, rows);
    // A vertical move into the short row can land past its end: up from key 5 gives 4 * 6 + 5 =
    // 29, which is pulled back to 28.
    return std::min(row * cols + col, count - 1);
}

void textsel_layout(bool digits, int avail_w, int avail_h) {
    // Cleared before the early return, so that a call without width or outside modern mode
    // restores the defaults.
    s_fit_cols = s_fit_cell_w = s_fit_cell_h = 0;
    if (avail_w <= 0 || !g_layout.modern) return;
    const int mw = textsel_min_cell_w();
    const int t = input_touch_active() ? touch_unit_design() : 0;
    int cw = std::max(t, mw);
    // As many columns as fit, up to 10, and 4 when fewer than 5 fit. With 8-pixel glyphs and no
    // touch, a cell is 32 wide, so 200 pixels give 6 columns.
    int letter_cols = std::min(avail_w / std::max(cw, 1), 10);
    if (letter_cols < 5) letter_cols = 4;
    const int cols = digits ? kDigitCols : letter_cols;
    if (cols * cw > avail_w) cw = avail_w / cols;
    // The minimum wins over the space: at 100 pixels, 4 columns shrink to 25 each and are raised
    // to 32 again, making the pad 128 wide. Heights follow the same rule below.
    cw = std::max(cw, mw);
    const int mh = min_cell_h();
    int ch = std::max(t, mh);
    const int rows = (textsel_count(digits) + cols - 1) / cols;
    if (avail_h > 0 && ch * rows > avail_h) ch = avail_h / rows;
    ch = std::max(ch, mh);
    s_fit_cols = cols;
    s_fit_cell_w = cw;
    s_fit_cell_h = ch;
}

bool textsel_input(KeypadState *pad, char *text, int *length, int capacity, int list_id,
                   bool (*filter)(const char *text, int length, char byte)) {
    if (!pad || !text || !length || !g_layout.modern) return false;
    const bool digits = pad->digits != 0;
    if (pad->cursor < 0 || pad->cursor >= textsel_count(digits)) pad->cursor = 0;
    bool ok = false;
    const int tapped = list_id != 0 ? touch_tapped_row(list_id) : -1;
    // A tap moves the cursor and presses the key at once, and keyboard and gamepad input is passed
    // over for that frame.
    if (tapped >= 0 && tapped < textsel_count(digits)) {
        pad->cursor = tapped;
        act(textsel_char(tapped, digits), text, length, capacity, filter, &ok);
        return ok;
    }
    int dx = 0, dy = 0;
    if (input_key_pressed(KEY_LEFT) || input_key_pressed(KEY_KP_4)) dx = -1;
    if (input_key_pressed(KEY_RIGHT) || input_key_pressed(KEY_KP_6)) dx = 1;
    if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8)) dy = -1;
    if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2)) dy = 1;
    int pdx = 0, pdy = 0;
    // A gamepad direction replaces both axes read from the keys.
    if (input_gamepad_dir(&pdx, &pdy)) {
        dx = pdx;
        dy = pdy;
    }
    // Moving comes before confirming, so a confirm in the same frame types the key the cursor has
    // just reached.
    if (dx != 0 || dy != 0) pad->cursor = textsel_move(pad->cursor, dx, dy, digits);
    // Delete works wherever the cursor stands and takes precedence over a confirm in the same
    // frame.
    if (input_key_pressed(KEY_BACKSPACE) || gamepad_pressed_cancel())
        act(KEYPAD_DEL, text, length, capacity, filter, &ok);
    else if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_gamepad_confirm())
        act(textsel_char(pad->cursor, digits), text, length, capacity, filter, &ok);
    return ok;
}

void textsel_draw(const KeypadState *pad, int x, int y, int cell_w, int cell_h, PackedRgba colour,
                  PackedRgba cursor_colour, int list_id) {
    if (!pad || !g_layout.modern) return;
    const bool digits = pad->digits != 0;
    // Repeats the minimum width for callers that pass a narrower cell; the height is used as
    // given.
    cell_w = std::max(cell_w, textsel_min_cell_w());
    const int cols = textsel_cols(digits);
    const int line_h = bfont_line_height();
    for (int i = 0; i < textsel_count(digits); ++i) {
        const int kx = x + (i % cols) * cell_w, ky = y + (i / cols) * cell_h;
        const char key = textsel_char(i, digits);
        char one[2] = {key, '\0'};
        const char *label = key == KEYPAD_DEL ? "DEL" : key == ' ' ? "SPC" : key == KEYPAD_OK ? "OK" : one;
        const bool under = i == pad->cursor;
        // The key under the cursor is inverted: its cell is filled with the label colour and its
        // label drawn in the cursor colour.
        if (under) gfx_rect(kx, ky, cell_w, cell_h, colour);
        bfont_draw(label, kx + (cell_w - bfont_text_width(label)) / 2, ky + (cell_h - line_h) / 2,
                   under ? cursor_colour : colour);
        // The registered row is the key index, which textsel_input reads back as the tapped key,
        // so both calls need the same list_id.
        if (list_id != 0) ui_tile_row(kx, ky, cell_w, cell_h, list_id, i);
    }
}
