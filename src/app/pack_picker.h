// The pack picker: a small window of its own, opened before the game window,
// in which the user chooses one of several discovered packs.
#pragma once

#include <cstddef>

struct PackListEntry;

// Rows shown at once; a longer list scrolls with the cursor.
constexpr int PACK_PICKER_VISIBLE_ROWS = 8;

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

// Applies one frame's input; nothing for a count of 0 or less.
void pack_select_step(PackSelectState *state, const PackSelectInput *input, int count);

// Keeps the cursor inside the rows shown (first .. first + visible - 1).
void pack_select_scroll(PackSelectState *state, int count);

// The top of the list in window pixels for the rows shown.
int pack_select_list_top(int count);

// The list row under a tap at window pixels (x, y), -1 when none.
int pack_select_row_at(const PackSelectState *state, int count, int x, int y);

// A row's label: the pack's own name when it opens and has one, else the
// file's name without ".tallowmark".
void pack_select_label(const PackListEntry *entry, char *label, size_t size);

// Runs the picker's window until a pack is confirmed (true, index handed
// back) or the picker is cancelled or has nothing to show (false).
bool pack_select_flow(const PackListEntry *packs, int count, int *out_index);
