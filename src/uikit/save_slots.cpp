// The save-slot list: what each slot's file holds for this pack, and the rows
// and texts of the pickers.
#include "uikit/save_slots.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "resources/resources.h"
#include "save/save_paths.h"
#include "uikit/modern_list.h"

namespace {

// Whatever stands at the path: a file, a folder, or a name that cannot even
// be looked at. Only a name that is simply not there is a free slot.
bool something_at(const char *path) {
    struct stat st;
    // A link is not followed, so one that points nowhere still occupies its slot. Errors such as a
    // refused lookup count as occupied too.
    return lstat(path, &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace

void saveslots_scan(SaveSlotList *list) {
    if (!list) return;
    // Zero is SAVE_SLOT_FREE, so a slot skipped in the loop, for want of a path or of a file,
    // stays free.
    std::memset(list, 0, sizeof *list);
    const Resources *res = resources_current();
    const char *pack_id = res ? res->pack_id : "";
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        char path[1200];
        if (!SavePathGetSlot(pack_id, slot, path, sizeof path) || !something_at(path)) continue;
        SaveHeader &h = list->headers[slot];
        int code = SaveGameReadHeader(path, &h);
        // Saves of every pack may share one --save-dir folder; another pack's
        // save is no save of this one.
        if (code == 0 && h.pack_id[0] && pack_id[0] && std::strcmp(h.pack_id, pack_id) != 0)
            code = SAVE_OTHER_PACK;
        if (code == 0 && h.valid) {
            list->state[slot] = SAVE_SLOT_USED;
            // Saves in slots 5 to 9 are marked as used but not counted.
            if (slot < SAVE_SLOTS_OFFERED) list->used++;
        } else {
            // Clears whatever the read left behind, so an unreadable slot shows no stale name or
            // rank. A read that succeeds with an invalid header is recorded as a parse error.
            std::memset(&h, 0, sizeof h);
            list->state[slot] = SAVE_SLOT_UNREADABLE;
            list->why[slot] = code != 0 ? code : SAVE_PARSE_ERROR;
        }
    }
}

// A null list or a slot outside the range reads as free.
int saveslots_state(const SaveSlotList *list, int slot) {
    return list && slot >= 0 && slot < SAVE_SLOT_COUNT ? list->state[slot] : SAVE_SLOT_FREE;
}

// Searches all ten slots, beyond the offered ones: with slots 0 to 4 taken and the rest free it
// returns 5.
int saveslots_first_free(const SaveSlotList *list) {
    for (int slot = 0; list && slot < SAVE_SLOT_COUNT; ++slot)
        if (list->state[slot] == SAVE_SLOT_FREE) return slot;
    return -1;
}

const char *saveslots_unreadable_label() {
    const Resources *res = resources_current();
    return res && res->ui.startup.save_picker_unreadable[0] ? res->ui.startup.save_picker_unreadable
                                                            : "(unreadable)";
}

void saveslots_load_failed_text(const char *reason, char *out, size_t size) {
    if (!out || size == 0) return;
    const Resources *res = resources_current();
    const TemplatePair pair{"REASON", reason ? reason : ""};
    // Without a pack text the template is the bare placeholder, so the reason is shown alone.
    const char *templ = res && res->ui.toasts.load_failed[0] ? res->ui.toasts.load_failed : "%REASON%";
    resources_format_template(out, static_cast<int>(std::min<size_t>(size, INT_MAX)), templ, &pair, 1);
}

void saveslots_refusal_text(const SaveSlotList *list, int slot, char *out, size_t size) {
    // An invalid slot or a null list is reported as an I/O error.
    const int why = list && slot >= 0 && slot < SAVE_SLOT_COUNT ? list->why[slot] : SAVE_IO_ERROR;
    saveslots_load_failed_text(SaveResultText(why), out, size);
}

bool saveslots_row(void *list, int row, char *label, char *hint, int size) {
    const SaveSlotList *slots = static_cast<const SaveSlotList *>(list);
    // Bad arguments leave the label and hint untouched, so the caller must not rely on them being
    // written.
    if (!slots || row < 0 || row >= SAVE_SLOT_COUNT || !label || size <= 0) return true;
    const SaveHeader &h = slots->headers[row];
    if (slots->state[row] == SAVE_SLOT_USED) {
        // Name and rank are both padded and cut to fixed widths, 10 and 13 characters, which keeps
        // the columns aligned. The number is shown from 1, so row 0 starts with " 1".
        std::snprintf(label, size_t(size), "%2d  %-10.10s %-13.13s", row + 1, h.name, h.rank_title);
        if (hint) std::snprintf(hint, ML_HINT_SIZE, "%dd", h.days_left);
    } else if (slots->state[row] == SAVE_SLOT_UNREADABLE) {
        std::snprintf(label, size_t(size), "%2d  %s", row + 1, saveslots_unreadable_label());
    } else {
        const Resources *res = resources_current();
        std::snprintf(label, size_t(size), "%2d  %s", row + 1,
                      res ? res->ui.startup.save_picker_empty : "(empty)");
    }
    return true;
}
