// The save-slot list of the modern menus: the headers of the ten slots of the
// current pack and the rows that show them.
#pragma once

#include "save/save_game.h"

constexpr int SAVE_SLOT_COUNT = 10;
// The menus offer the first five slots.
constexpr int SAVE_SLOTS_OFFERED = 5;

struct SaveSlotList {
    SaveHeader headers[SAVE_SLOT_COUNT];
    int used;  // valid headers among the offered slots
};

void saveslots_scan(SaveSlotList *list);
// A RowFn over a SaveSlotList: "slot  name rank" with the days left as the
// hint, or the pack's text for an empty slot; always enabled.
bool saveslots_row(void *list, int row, char *label, char *hint, int size);
