// Small choosing pieces several screens share: a wrapping cursor, one frame of
// list input with numbered hotkeys, a tappable row label, and the on-screen
// keypad of the modern mode (letters or digits) that types into a buffer.
#pragma once

#include "gfx/gfx.h"

struct ListSel {
    int count;
    int cursor;  // read and written
};

// The owner's keypad state; digits 1 is the digit pad, 0 the letter pad.
struct KeypadState {
    int cursor;
    unsigned char digits;
};

// Keypad keys that are not typed: delete and OK.
constexpr char KEYPAD_DEL = '\b';
constexpr char KEYPAD_OK = '\n';

// (index + delta) modulo count, never negative; 0 when count <= 0.
int sel_wrap(int index, int delta, int count);
// key - first_key when first_key is set and key lies in its count; else -1.
int sel_hotkey_row(int key, int first_key, int count);
// 2 a row chosen (written to out_row, may be null), 1 moved, 0 otherwise
// (cancel too); modern mode only.
int sel_input(ListSel *sel, int list_id, int first_hotkey, int *out_row);
// One row's label, with its tap row when list_id is not 0; the selected flag
// and the second colour do not change what is drawn.
void sel_row(int x, int y, int w, int h, int label_x, const char *label, bool selected, PackedRgba colour,
             PackedRgba second_colour, int list_id, int row);

int textsel_cols(bool digits);
int textsel_count(bool digits);
int textsel_w(bool digits, int cell_w);
int textsel_cell_w();
int textsel_cell_h();
int textsel_min_cell_w();
// The key's byte (0 outside the pad) and the index after a cursor move.
char textsel_char(int index, bool digits);
int textsel_move(int index, int dx, int dy, bool digits);
// Fits the keypad into a space (the fit lasts until the next call).
void textsel_layout(bool digits, int avail_w, int avail_h);
// One frame of keypad typing into text (capacity bytes, length in and out);
// the filter may refuse a byte. True when OK was pressed.
bool textsel_input(KeypadState *pad, char *text, int *length, int capacity, int list_id,
                   bool (*filter)(const char *text, int length, char byte));
void textsel_draw(const KeypadState *pad, int x, int y, int cell_w, int cell_h, PackedRgba colour,
                  PackedRgba cursor_colour, int list_id);
