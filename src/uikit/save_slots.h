// The save-slot list of the pickers and menus: what each of the ten slots of
// the current pack holds (a save, nothing, or a file this pack cannot load),
// and the rows and texts that show it.
#pragma once

#include <cstddef>

#include "save/save_game.h"

constexpr int SAVE_SLOT_COUNT = 10;
// The menus offer the first five slots.
constexpr int SAVE_SLOTS_OFFERED = 5;

enum SaveSlotState : int {
    SAVE_SLOT_FREE = 0,        // no file at all
    SAVE_SLOT_USED = 1,        // a save of this pack; its header is valid
    SAVE_SLOT_UNREADABLE = 2,  // a file this pack cannot load: damaged, of another version or pack
};

struct SaveSlotList {
    SaveHeader headers[SAVE_SLOT_COUNT];
    int used;  // used slots among the offered ones
    int state[SAVE_SLOT_COUNT];
    int why[SAVE_SLOT_COUNT];  // for an unreadable slot, the SaveResult its load gives
};

void saveslots_scan(SaveSlotList *list);
int saveslots_state(const SaveSlotList *list, int slot);
// The first slot without a file, or -1 when every slot holds one.
int saveslots_first_free(const SaveSlotList *list);
// A RowFn over a SaveSlotList: "slot  name rank" with the days left as the
// hint, or the pack's text for an empty or an unreadable slot; always enabled.
bool saveslots_row(void *list, int row, char *label, char *hint, int size);
// What the pack calls a slot that cannot be loaded ("(unreadable)" by default).
const char *saveslots_unreadable_label();
// The pack's load-failed text with the reason filled in.
void saveslots_load_failed_text(const char *reason, char *out, size_t size);
// Why the slot cannot be loaded, told as the pack's load-failed text.
void saveslots_refusal_text(const SaveSlotList *list, int slot, char *out, size_t size);
