// The pack picker: a small window of its own, opened before the game window,
// in which the user chooses one of several discovered packs.
#pragma once

#include <cstddef>
#include <string>

#include "gfx/font_backend.h"

struct PackListEntry;

// The window the picker opens, and the least it may be made.
constexpr int PACK_PICKER_WINDOW_W = 640;
constexpr int PACK_PICKER_WINDOW_H = 400;

struct PackSelectState {
    int cursor;
    bool done;
    bool cancelled;
    int first;  // the list row shown at the top
};

// One frame's input; chosen is a row index or -1.
struct PackSelectInput {
    bool close;
    bool escape;
    bool up;
    bool down;
    int chosen;
    bool confirm;
};

// Where the picker draws in a window of a size, in window pixels: the title's
// line, the rows (as many as fit between the title and the hint, all of them
// when they fit), the panel around them and the hint's line.
struct PackPickerLayout {
    int title_y, title_bottom;
    int hint_y, hint_bottom;
    int shown;     // rows shown at once
    int list_top;  // the first row shown
    int row_x, row_w, row_h;
    int panel_x, panel_y, panel_w, panel_h;
};

// Applies one frame's input; nothing for a count of 0 or less.
void pack_select_step(PackSelectState *state, const PackSelectInput *input, int count);

// The layout for count rows in a window of w x h (never less than the
// picker's own window).
PackPickerLayout pack_select_layout(int count, int window_w, int window_h);

// Keeps the cursor inside the rows shown (first .. first + shown - 1).
void pack_select_scroll(PackSelectState *state, int count, int shown);

// The list row under a tap at window pixels (x, y), -1 when none.
int pack_select_row_at(const PackSelectState *state, const PackPickerLayout &layout, int count, int x, int y);

// A row's label: the pack's own name when it opens and has one, else the
// file's name without ".tallowmark".
void pack_select_label(const PackListEntry *entry, char *label, size_t size);

// The label as its row shows it: whole when it fits the row, else cut
// between characters and ended with "...".
std::string pack_select_fit_label(const char *label, const PackPickerLayout &layout);

// The embedded font baked at one pixel size for the open window, drawn with
// bilinear filtering.
class PickerFont {
   public:
    explicit PickerFont(int pixel_size);
    ~PickerFont();
    PickerFont(const PickerFont &) = delete;
    PickerFont &operator=(const PickerFont &) = delete;
    int width(const char *text) const;
    void draw_centred(const char *text, int centre_x, int y, PackedRgba colour) const;

   private:
    const BakedGlyph &glyph(char c) const;
    BakedFont font_ = {};
    bool ok_ = false;
};

// One frame of the picker's window in its two sizes of the font (28 and 18
// pixels): the title, the rows from state.first with the cursor row lit, and
// the hint, laid out for the window's size.
void pack_select_draw(const PickerFont &big, const PickerFont &small, const PackSelectState &state,
                      const std::string *labels, int count);

// Runs the picker's window until a pack is confirmed (true, index handed
// back) or the picker is cancelled or has nothing to show (false).
bool pack_select_flow(const PackListEntry *packs, int count, int *out_index);
