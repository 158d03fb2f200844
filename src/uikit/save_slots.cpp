// The save-slot list: reading the slots' headers and labelling their rows.
#include "uikit/save_slots.h"

#include <cstdio>
#include <cstring>

#include "resources/resources.h"
#include "save/save_paths.h"
#include "uikit/modern_list.h"

void saveslots_scan(SaveSlotList *list) {
    if (!list) return;
    std::memset(list, 0, sizeof *list);
    const Resources *res = resources_current();
    const char *pack_id = res ? res->pack_id : "";
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        char path[1200];
        if (!SavePathGetSlot(pack_id, slot, path, sizeof path)) continue;
        const bool read = SaveGameReadHeader(path, &list->headers[slot]) == 0;
        if (slot < SAVE_SLOTS_OFFERED && read && list->headers[slot].valid) list->used++;
    }
}

bool saveslots_row(void *list, int row, char *label, char *hint, int size) {
    const SaveSlotList *slots = static_cast<const SaveSlotList *>(list);
    if (!slots || row < 0 || row >= SAVE_SLOT_COUNT || !label || size <= 0) return true;
    const SaveHeader &h = slots->headers[row];
    if (h.valid) {
        std::snprintf(label, size_t(size), "%2d  %-10.10s %-13.13s", row + 1, h.name, h.rank_title);
        if (hint) std::snprintf(hint, ML_HINT_SIZE, "%dd", h.days_left);
    } else {
        const Resources *res = resources_current();
        std::snprintf(label, size_t(size), "%2d  %s", row + 1,
                      res ? res->ui.startup.save_picker_empty : "(empty)");
    }
    return true;
}
