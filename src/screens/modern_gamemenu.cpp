// The modern game menu: a stack of pages over view 1, whose rows either inject
// an adventure key or leave a confirmation and an action for the shell. The
// load page is built (the start-up save picker shows it too); the other pages
// and the drawing come with the modern menu itself, and until then it opens on
// its root page, chooses nothing and closes again with a cancel.
#include "screens/modern_gamemenu.h"

#include <cstdio>

#include "input/input.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "uikit/modern_list.h"
#include "uikit/save_slots.h"
#include "world/game.h"

namespace {

struct MenuAction {
    int action;
    int slot;
} s_action;

int s_depth;
bool s_debug;
int s_cheat = -1;

void set_item(ModernMenuItem *item, const char *label, const char *description, int code, bool enabled) {
    *item = ModernMenuItem{};
    std::snprintf(item->label, sizeof item->label, "%s", label ? label : "");
    std::snprintf(item->description, sizeof item->description, "%s", description ? description : "");
    item->code = code;
    item->enabled = enabled;
}

}  // namespace

void gm_load_page(ModernMenuPage *page, const SaveSlotList *slots, const char *title) {
    if (!page) return;
    *page = ModernMenuPage{};
    std::snprintf(page->title, sizeof page->title, "%s", title ? title : "");
    const Resources *res = resources_current();
    for (int slot = 0; slot < SAVE_SLOTS_OFFERED; ++slot) {
        const bool used = slots && slots->headers[slot].valid;
        const char *description = res ? (used ? res->banners.gmd_load : res->banners.gmr_empty_slot) : "";
        // The label stays empty: the page's row function draws the slot.
        set_item(&page->items[slot], "", description, ITEM_CODE_SLOT_FIRST + slot, used);
    }
    set_item(&page->items[SAVE_SLOTS_OFFERED], res ? res->ui.menu_items.gm_back : "Back",
             res ? res->banners.gmd_back_up : "", ITEM_CODE_BACK, true);
    page->count = SAVE_SLOTS_OFFERED + 1;
    page->pinned = 1;
}

void modern_gamemenu_open(bool debug) {
    s_depth = 1;
    s_debug = debug;
    s_cheat = -1;
    s_action = MenuAction{};
}

void modern_gamemenu_update(Game *game) {
    if (!game || !game->resources || s_depth == 0) return;
    if (!input_key_pressed(KEY_ESCAPE) && !gamepad_pressed_cancel()) return;
    // Back from the root page closes the menu.
    if (s_depth > 1) {
        --s_depth;
        return;
    }
    s_depth = 0;
    if (views_active() == VIEW_GAME_MENU) views_dismiss();
}

bool modern_gamemenu_take_confirm(Game *game, char *text, int size) {
    (void)game;
    if (text && size > 0) text[0] = '\0';
    return false;
}

void modern_gamemenu_confirm_yes() {}

int modern_gamemenu_take_action(int *slot) {
    int action = s_action.action;
    if (slot) *slot = s_action.slot;
    s_action = MenuAction{};
    return action;
}

int modern_gamemenu_take_cheat() {
    int cheat = s_cheat;
    s_cheat = -1;
    return cheat;
}
// The menu's pages are drawn by the modern game menu; until it is built the
// view shows nothing.
void modern_gamemenu_draw(Game *game) {
    (void)game;
}

void modern_gamemenu_open_save() {}
