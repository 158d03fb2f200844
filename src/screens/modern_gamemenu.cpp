// The modern game menu: a stack of pages over view 1, whose rows either inject
// an adventure key or leave a confirmation and an action for the shell.
#include "screens/modern_gamemenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/menu_actions.h"
#include "input/input.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"
#include "uikit/save_slots.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

// The confirmations a row can leave for the play loop to ask.
enum Confirm : int {
    // Zero in both pending and asked means that no question is under way.
    CONFIRM_NONE = 0,
    CONFIRM_OVERWRITE = 1,
    CONFIRM_LOAD = 2,
    CONFIRM_EXIT = 3,
    CONFIRM_NEW_GAME = 4,
};

// Room for the joined titles of the stack; modern_gamemenu_path cuts a longer path to fit.
constexpr int PATH_SIZE = 128;

// The menu's whole state between frames. kinds and cursors run in parallel, with the top page at
// depth - 1, and depth 0 means the menu is closed. A question moves from pending to asked when the
// shell takes its text, and becomes an action only after a yes.
struct ModernGameMenuState {
    int kinds[GAMEMENU_MAX_DEPTH];
    int cursors[GAMEMENU_MAX_DEPTH];
    int depth;
    bool debug;
    SaveSlotList slots;
    int pending;
    int asked;
    // The zero-based slot that the waiting question is about; it is copied to action_slot once the
    // answer is yes.
    int slot;
    int action;
    int action_slot;
    // An index into the cheats, where 0 is a real choice, so -1 stands for none.
    int cheat = -1;
};

// Static storage starts at zero, so the menu begins closed, with no question and no action, until
// one of the open functions sets the stack.
ModernGameMenuState s_menu;

// Copies at most size - 1 bytes and always ends the text, so a long label is cut and a null source
// gives an empty string. A size of 0 writes nothing, as there is no room even for the terminator.
void copy_cut(char *dst, size_t size, const char *src) {
    if (size == 0) return;
    const size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) std::memmove(dst, src, n);
    dst[n] = '\0';
}

// Appends one row, and silently drops it when the page is full. The row keeps its own copies of
// the texts, so a caller may pass a local buffer.
void add(ModernMenuPage *page, const char *label, const char *desc, const char *hint, int code,
         bool enabled = true) {
    if (page->count >= MENU_PAGE_ITEMS) return;
    ModernMenuItem &item = page->items[page->count++];
    copy_cut(item.label, sizeof item.label, label);
    copy_cut(item.description, sizeof item.description, desc);
    copy_cut(item.key_hint, sizeof item.key_hint, hint);
    item.code = code;
    item.enabled = enabled;
}

// Pages 1 to 6 end with one Back row pinned at the foot.
void add_back(ModernMenuPage *page, const Resources *res) {
    add(page, res ? res->ui.menu_items.gm_back : "Back", res ? res->banners.gmd_back_up : "", "", ITEM_CODE_BACK);
    page->pinned = 1;
}

// Gives an empty title for an unknown kind or without resources, never null, so callers can copy
// or print the result directly.
const char *page_title(const Resources *res, int kind) {
    if (!res) return "";
    const MenuItemTexts &t = res->ui.menu_items;
    switch (kind) {
        case GM_PAGE_ROOT:
            return t.gm_title;
        case GM_PAGE_HERO:
            return t.gm_hero;
        case GM_PAGE_WORLD:
            return t.gm_world;
        case GM_PAGE_GAME:
            return t.gm_game;
        case GM_PAGE_SAVE:
            return t.gm_save;
        case GM_PAGE_LOAD:
            return t.gm_load;
        case GM_PAGE_DEBUG:
            return t.gm_debug;
        default:
            return "";
    }
}

// Prefers the game's own resources and falls back to the current ones, which lets pages be built
// without a game. The result can still be null, and callers check for it.
const Resources *resources_of(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

// A slot counts only with both a troop id and a positive count; an id left behind with a count of
// 0 is not a troop.
bool has_troops(const Game *game) {
    if (!game) return false;
    for (const ArmySlot &slot : game->army)
        if (slot.troop_id[0] && slot.count > 0) return true;
    return false;
}

// Page rows carry ITEM_CODE_PAGE_FIRST plus the kind, which choose subtracts again: 100101 opens
// kind 1, the hero page. The last two rows, close and exit, are pinned, so new rows belong before
// them and pinned must match their number.
void root_page(const Resources *res, ModernMenuPage *page) {
    const MenuItemTexts &t = res->ui.menu_items;
    const BannerTable &b = res->banners;
    add(page, t.gm_hero, b.gmd_hero, "", ITEM_CODE_PAGE_FIRST + GM_PAGE_HERO);
    add(page, t.gm_world, b.gmd_world, "", ITEM_CODE_PAGE_FIRST + GM_PAGE_WORLD);
    add(page, t.gm_game, b.gmd_game, "", ITEM_CODE_PAGE_FIRST + GM_PAGE_GAME);
    add(page, t.gm_close, b.gmd_back, "", ITEM_CODE_BACK);
    add(page, t.gm_exit, b.gmd_exit, "", ITEM_CODE_EXIT);
    page->pinned = 2;
}

// The code of each row here is the adventure key itself, which choose injects into the map. The
// hint is also handed to the list input as the row's hotkey, so hint and code must name the same
// key.
void hero_page(const Game *game, const Resources *res, ModernMenuPage *page) {
    const MenuItemTexts &t = res->ui.menu_items;
    const BannerTable &b = res->banners;
    add(page, t.gm_army, b.gmd_army, "A", KEY_A);
    add(page, t.gm_character, b.gmd_character, "V", KEY_V);
    add(page, t.gm_contract, b.gmd_contract, "I", KEY_I);
    add(page, t.gm_puzzle, b.gmd_puzzle, "P", KEY_P);
    const bool troops = has_troops(game);
    // The row stays in place when there are no troops, but is disabled and its description gives
    // the reason instead.
    add(page, t.gm_dismiss, troops ? b.gmd_dismiss : b.gmr_no_troops, "D", KEY_D, troops);
    add_back(page, res);
}

void world_page(const Game *game, const Resources *res, ModernMenuPage *page) {
    const MenuItemTexts &t = res->ui.menu_items;
    const BannerTable &b = res->banners;
    add(page, t.gm_map, b.gmd_map, "M", KEY_M);
    // The row appears only when the resources supply a label for it.
    if (b.gm_goto[0]) add(page, b.gm_goto, b.gmd_goto, "G", KEY_G);
    add(page, t.gm_cast, b.gmd_cast, "U", KEY_U);
    add(page, t.gm_search, b.gmd_search, "S", KEY_S);
    // One row serves both directions: a flying hero is offered landing, any other hero, or no game
    // at all, is offered flight.
    if (game && game->mount == MOUNT_FLY)
        add(page, t.gm_land, b.gmd_land, "L", KEY_L);
    else
        add(page, t.gm_fly, b.gmd_fly, "F", KEY_F);
    add(page, t.gm_end_week, b.gmd_end_week, "W", KEY_W);
    add(page, t.gm_rest, b.gmd_rest, "5", KEY_KP_5);
    const bool sailing = game && game->travel_mode == TRAVEL_BOAT;
    add(page, t.gm_sail, sailing ? b.gmd_sail : b.gmr_not_sailing, "N", KEY_N, sailing);
    add_back(page, res);
}

void game_page(const Resources *res, ModernMenuPage *page) {
    const MenuItemTexts &t = res->ui.menu_items;
    const BannerTable &b = res->banners;
    // The cheats are reachable only through this row, so the flag given to modern_gamemenu_open
    // decides whether they can be chosen from the menu.
    if (s_menu.debug) add(page, t.gm_debug, b.gmd_debug, "", ITEM_CODE_PAGE_FIRST + GM_PAGE_DEBUG);
    add(page, t.gm_save, b.gmd_save, "", ITEM_CODE_PAGE_FIRST + GM_PAGE_SAVE);
    const bool saves = s_menu.slots.used > 0;
    add(page, t.gm_load, saves ? b.gmd_load : b.gmr_no_saves, "", ITEM_CODE_PAGE_FIRST + GM_PAGE_LOAD, saves);
    add(page, t.gm_controls, b.gmd_controls, "C", ITEM_CODE_CONTROLS);
    add(page, t.gm_new_game, b.gmd_new_game, "", ITEM_CODE_NEW_GAME);
    add_back(page, res);
}

// Labels are left empty because slot_row writes them from the slot list while drawing. Slot rows
// must come first, since slot_row takes the row number as the slot number.
void save_page(const Resources *res, ModernMenuPage *page) {
    for (int s = 0; s < SAVE_SLOTS_OFFERED; ++s)
        add(page, "", res->banners.gmd_save, "", ITEM_CODE_SLOT_FIRST + s);
    add_back(page, res);
}

// The code carries the cheat's index, so the third cheat is 100402 and choose turns it back into
// 2.
void debug_page(const Resources *res, ModernMenuPage *page) {
    for (int i = 0; i < CHEAT_COUNT; ++i)
        add(page, cheat_label(i), cheat_desc(i), "", ITEM_CODE_DEBUG_FIRST + i);
    add_back(page, res);
}

// Reports the root page when the stack is empty, so the index never goes below 0.
int top_kind() {
    return s_menu.depth > 0 ? s_menu.kinds[s_menu.depth - 1] : GM_PAGE_ROOT;
}

// Returned by reference so that the update can store the moved cursor in the top page's own entry.
// It depends on depth, so it names another entry after a page is opened or left.
int &top_cursor() {
    return s_menu.cursors[s_menu.depth > 0 ? s_menu.depth - 1 : 0];
}

// Emptying the stack stops both update and draw. The view is dismissed only if it is the game
// menu, so that another active view is not closed by mistake.
void close_menu() {
    s_menu.depth = 0;
    if (views_active() == VIEW_GAME_MENU) views_dismiss();
}

// Leaving the lowest page closes the menu. Otherwise only depth changes, and the page below
// returns with the cursor it had.
void back() {
    if (s_menu.depth <= 1)
        close_menu();
    else
        --s_menu.depth;
}

// Handles a slot according to the page on top. Loading always raises a question unless the file is
// unreadable; saving into a free slot sets the action at once, with no question between.
void choose_slot(int slot) {
    if (slot < 0 || slot >= SAVE_SLOT_COUNT) return;
    const int kind = top_kind();
    const int state = saveslots_state(&s_menu.slots, slot);
    if (kind == GM_PAGE_LOAD && state == SAVE_SLOT_UNREADABLE) {
        // Nothing is lost by trying, so no question: only why it cannot be.
        char text[TOAST_TEXT_SIZE];
        saveslots_refusal_text(&s_menu.slots, slot, text, sizeof text);
        toast_show(text);
    } else if (kind == GM_PAGE_LOAD) {
        s_menu.slot = slot;
        s_menu.pending = CONFIRM_LOAD;
    } else if (kind == GM_PAGE_SAVE) {
        s_menu.slot = slot;
        // A file there, loadable or not, is replaced only after a yes.
        if (state != SAVE_SLOT_FREE) {
            s_menu.pending = CONFIRM_OVERWRITE;
        } else {
            s_menu.action = GAMEMENU_SAVE;
            s_menu.action_slot = slot;
        }
    }
}

// Sorts a row's code by range. The debug range has no upper end, and the slot range stops at
// 100399 just below it, so new codes must stay out of both. Whatever matches no branch is treated
// as a key.
void choose(const Game *game, int code) {
    if (code == ITEM_CODE_BACK) {
        back();
    } else if (code >= ITEM_CODE_PAGE_FIRST && code <= ITEM_CODE_PAGE_LAST) {
        // A full stack ignores the request, as kinds and cursors have no entry beyond
        // GAMEMENU_MAX_DEPTH.
        if (s_menu.depth >= GAMEMENU_MAX_DEPTH) return;
        const int kind = code - ITEM_CODE_PAGE_FIRST;
        s_menu.kinds[s_menu.depth] = kind;
        s_menu.cursors[s_menu.depth] = open_cursor(game, kind);
        ++s_menu.depth;
    } else if (code >= ITEM_CODE_DEBUG_FIRST) {
        // Kept until modern_gamemenu_take_cheat collects it; closing the menu does not clear it.
        s_menu.cheat = code - ITEM_CODE_DEBUG_FIRST;
        close_menu();
    } else if (code >= ITEM_CODE_SLOT_FIRST && code <= ITEM_CODE_SLOT_LAST) {
        choose_slot(code - ITEM_CODE_SLOT_FIRST);
    } else if (code == ITEM_CODE_CONTROLS) {
        // The menu's stack is left as it is beneath the controls view.
        views_push(VIEW_CONTROLS);
        views_controls_set_cursor(0);
    } else if (code == ITEM_CODE_NEW_GAME) {
        s_menu.pending = CONFIRM_NEW_GAME;
    } else if (code == ITEM_CODE_EXIT) {
        s_menu.pending = CONFIRM_EXIT;
    } else {
        // An adventure hotkey: the map runs it next frame as if it was typed.
        close_menu();
        input_host_inject_key_next_frame(code);
    }
}

// Both rows describe themselves with the question's body, so the text stays visible whichever row
// is selected. This page is only drawn: its codes never reach choose, and the prompt supplies the
// cursor.
void yes_no_page(const Resources *res, const char *body, ModernMenuPage *page) {
    *page = ModernMenuPage{};
    add(page, res ? res->ui.prompts.yes : "Yes", body, "Y", 0);
    add(page, res ? res->ui.prompts.no : "No", body, "", ITEM_CODE_BACK);
    page->pinned = 2;
}

}  // namespace

void modern_gamemenu_open(bool debug) {
    for (int i = 0; i < GAMEMENU_MAX_DEPTH; ++i) {
        s_menu.kinds[i] = GM_PAGE_ROOT;
        s_menu.cursors[i] = 0;
    }
    s_menu.depth = 1;
    s_menu.debug = debug;
    s_menu.pending = CONFIRM_NONE;
    s_menu.asked = CONFIRM_NONE;
    s_menu.action = GAMEMENU_NONE;
    s_menu.action_slot = 0;
    // The game page needs the list to decide whether loading is enabled, so it is scanned before
    // any page is built.
    saveslots_scan(&s_menu.slots);
}

// Replaces the stack alone and leaves the slot list and the other state untouched. With the save
// page as the lowest one, its Back row closes the menu instead of showing the root.
void modern_gamemenu_open_save() {
    s_menu.kinds[0] = GM_PAGE_SAVE;
    s_menu.cursors[0] = 0;
    s_menu.depth = 1;
}

// Builds the page afresh from the current game state at each call, so a row's enabled flag and
// description follow the game without any cache to refresh.
void modern_gamemenu_page(const Game *game, int kind, ModernMenuPage *page) {
    if (!page) return;
    *page = ModernMenuPage{};
    const Resources *res = resources_of(game);
    copy_cut(page->title, sizeof page->title, page_title(res, kind));
    // The page builders read the resources without checking them, so without any the page stays
    // empty.
    if (!res) return;
    switch (kind) {
        case GM_PAGE_ROOT:
            root_page(res, page);
            break;
        case GM_PAGE_HERO:
            hero_page(game, res, page);
            break;
        case GM_PAGE_WORLD:
            world_page(game, res, page);
            break;
        case GM_PAGE_GAME:
            game_page(res, page);
            break;
        case GM_PAGE_SAVE:
            save_page(res, page);
            break;
        case GM_PAGE_LOAD:
            // The title passed here lies inside the page that the function is about to clear; it
            // makes its own copy first.
            gm_load_page(page, &s_menu.slots, page->title);
            break;
        case GM_PAGE_DEBUG:
            debug_page(res, page);
            break;
        default:
            break;
    }
}

void gm_load_page(ModernMenuPage *page, const SaveSlotList *slots, const char *title) {
    if (!page) return;
    // The title may point into this very page, as it does when modern_gamemenu_page calls, so it
    // is saved before the reset wipes it.
    char kept[sizeof page->title];
    copy_cut(kept, sizeof kept, title);
    *page = ModernMenuPage{};
    copy_cut(page->title, sizeof page->title, kept);
    const Resources *res = resources_current();
    for (int s = 0; s < SAVE_SLOTS_OFFERED; ++s) {
        const int state = saveslots_state(slots, s);
        if (state == SAVE_SLOT_UNREADABLE) {
            // Chosen, it says why it cannot be loaded.
            char why[sizeof page->items[0].description];
            saveslots_refusal_text(slots, s, why, sizeof why);
            // Enabled although it cannot be loaded, so that choosing it reaches choose_slot, which
            // shows the reason as a toast.
            add(page, "", why, "", ITEM_CODE_SLOT_FIRST + s, true);
            continue;
        }
        const bool used = state == SAVE_SLOT_USED;
        const char *desc = !res ? "" : used ? res->banners.gmd_load : res->banners.gmr_empty_slot;
        add(page, "", desc, "", ITEM_CODE_SLOT_FIRST + s, used);
    }
    add_back(page, res);
}

// Builds the whole page just to find its first enabled row. On a load page with slots 0 and 1
// empty and slot 2 used, the cursor opens on 2.
int open_cursor(const Game *game, int kind) {
    ModernMenuPage page;
    modern_gamemenu_page(game, kind, &page);
    return gm_first_enabled(&page);
}

// Runs one frame: builds the top page, lets the list input move the cursor or choose, then acts on
// the result. It does nothing while the menu is closed.
void modern_gamemenu_update(Game *game) {
    if (!game || !game->resources || s_menu.depth == 0) return;
    ModernMenuPage page;
    modern_gamemenu_page(game, top_kind(), &page);
    // These arrays run parallel to the page's rows, and the hotkeys point into the page itself, so
    // the page must outlive the input call.
    unsigned char enabled[MENU_PAGE_ITEMS];
    const char *hotkeys[MENU_PAGE_ITEMS];
    for (int i = 0; i < page.count; ++i) {
        enabled[i] = page.items[i].enabled ? 1 : 0;
        hotkeys[i] = page.items[i].key_hint;
    }
    ListNav nav{page.count, top_cursor(), enabled, hotkeys};
    int chosen = -1;
    const int result = ml_list_input(&nav, GAMEMENU_TOUCH_LIST, &chosen);
    // Stored before back or choose runs, because both can change depth and top_cursor would then
    // write to another page's entry.
    top_cursor() = nav.cursor;
    if (result == ML_CANCEL) {
        back();
        return;
    }
    if (result == ML_CHOSEN && chosen >= 0 && chosen < page.count) choose(game, page.items[chosen].code);
}

// Moves the question from pending to asked, so it is handed out once and the later yes still knows
// what it answers. The question is consumed even when no text buffer is given.
bool modern_gamemenu_take_confirm(Game *game, char *text, int size) {
    if (text && size > 0) text[0] = '\0';
    if (s_menu.pending == CONFIRM_NONE) return false;
    const Resources *res = resources_of(game);
    const char *templ = "";
    if (res) {
        switch (s_menu.pending) {
            case CONFIRM_NEW_GAME:
                templ = res->ui.ui2.new_game_confirm;
                break;
            case CONFIRM_LOAD:
                templ = res->banners.gmc_load;
                break;
            case CONFIRM_OVERWRITE:
                templ = res->banners.gmc_overwrite;
                break;
            default:
                templ = res->banners.gmc_exit;
                break;
        }
    }
    char slot[16];
    // Slots count from 0 inside and from 1 on the screen, so slot 0 is written as 1.
    std::snprintf(slot, sizeof slot, "%d", s_menu.slot + 1);
    const TemplatePair pair{"SLOT", slot};
    if (text && size > 0) resources_format_template(text, size, templ, &pair, 1);
    s_menu.asked = s_menu.pending;
    s_menu.pending = CONFIRM_NONE;
    return true;
}

// Acts on asked, not pending, so modern_gamemenu_take_confirm must have run first. Clearing asked
// at the end makes a second yes give no action.
void modern_gamemenu_confirm_yes() {
    switch (s_menu.asked) {
        case CONFIRM_OVERWRITE:
            s_menu.action = GAMEMENU_SAVE;
            break;
        case CONFIRM_LOAD:
            s_menu.action = GAMEMENU_LOAD;
            break;
        case CONFIRM_EXIT:
            s_menu.action = GAMEMENU_EXIT;
            break;
        case CONFIRM_NEW_GAME:
            s_menu.action = GAMEMENU_NEW_GAME;
            break;
        default:
            s_menu.action = GAMEMENU_NONE;
            break;
    }
    s_menu.action_slot = s_menu.slot;
    s_menu.asked = CONFIRM_NONE;
}

// Reading the action also clears it, so one choice is carried out once. The slot has a meaning
// only for saving and loading.
int modern_gamemenu_take_action(int *slot) {
    const int action = s_menu.action;
    if (slot) *slot = s_menu.action_slot;
    s_menu.action = GAMEMENU_NONE;
    s_menu.action_slot = 0;
    if (action == GAMEMENU_SAVE) saveslots_scan(&s_menu.slots);
    return action;
}

int modern_gamemenu_take_cheat() {
    const int cheat = s_menu.cheat;
    s_menu.cheat = -1;
    return cheat;
}

void modern_gamemenu_path(const Game *game, char *out, int size) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    const Resources *res = resources_of(game);
    size_t used = 0;
    for (int i = 0; i < s_menu.depth; ++i) {
        // snprintf returns the length it wanted, not what it wrote, so used is held at size - 1
        // below. With size 8 and the titles Menu and Game, the second call wants 7 characters but
        // has room for 3, giving "Menu > "; later titles then add nothing.
        const int n = std::snprintf(out + used, size_t(size) - used, "%s%s", i > 0 ? " > " : "",
                                    page_title(res, s_menu.kinds[i]));
        if (n < 0) break;
        used = std::min(size_t(size) - 1, used + size_t(n));
    }
}

// Draws the open question in place of the top page, under the same path, or else the top page with
// its stored cursor.
void modern_gamemenu_draw(Game *game) {
    if (!game || s_menu.depth == 0) return;
    const Resources *res = resources_of(game);
    char path[PATH_SIZE];
    modern_gamemenu_path(game, path, sizeof path);
    ModernMenuPage page;
    // Any yes/no question over the menu is the menu's own.
    if (prompt_is_active() && prompt_kind() == PROMPT_YES_NO) {
        const PromptView view = prompt_view();
        yes_no_page(res, view.body, &page);
        // Cursor and list id are the prompt's, so the rows shown belong to the question and not to
        // the menu page beneath.
        page_menu(&page, path, game->name, view.yn_cursor, PROMPT_LIST_ID, yes_no_row, &page);
        return;
    }
    const int kind = top_kind();
    modern_gamemenu_page(game, kind, &page);
    // The page is rebuilt each time and may be shorter than when the cursor was stored. The inner
    // max keeps the upper bound at 0 for an empty page, as clamp needs its bounds in order.
    const int cursor = std::clamp(top_cursor(), 0, std::max(page.count - 1, 0));
    // Slot pages have empty labels and need slot_row to fill them; the other pages are drawn from
    // their own items.
    if (kind == GM_PAGE_SAVE || kind == GM_PAGE_LOAD) {
        GameMenuSlotRows rows{&page, &s_menu.slots};
        page_menu(&page, path, game->name, cursor, GAMEMENU_TOUCH_LIST, slot_row, &rows);
    } else {
        page_menu(&page, path, game->name, cursor, GAMEMENU_TOUCH_LIST, nullptr, nullptr);
    }
}

// Row 0 is yes and row 1 is no. A row outside the page gets empty texts, and the result is true in
// each case, so neither answer is ever disabled.
bool yes_no_row(void *user, int row, char *label, char *hint, int size) {
    const ModernMenuPage *page = static_cast<const ModernMenuPage *>(user);
    hint[0] = '\0';
    if (!page || row < 0 || row >= std::min(page->count, 2)) {
        label[0] = '\0';
        return true;
    }
    copy_cut(label, size_t(size), page->items[row].label);
    if (row == 0) {
        // The letter is shown only while key hints are shown at all; the no row takes the common
        // exit hint.
        if (ml_keys_shown()) copy_cut(hint, ML_HINT_SIZE, "Y");
    } else {
        ml_exit_hint(hint);
    }
    return true;
}

bool slot_row(void *user, int row, char *label, char *hint, int size) {
    const GameMenuSlotRows *rows = static_cast<const GameMenuSlotRows *>(user);
    if (!rows || !rows->page) return false;
    // Rows after the slots, such as Back, keep the label of their page item. The same path takes a
    // row that the page does not hold, before items is indexed below.
    if (row < 0 || row >= SAVE_SLOTS_OFFERED || row >= rows->page->count)
        return gm_row(const_cast<ModernMenuPage *>(rows->page), row, label, hint, size);
    hint[0] = '\0';
    saveslots_row(const_cast<SaveSlotList *>(rows->slots), row, label, hint, size);
    // The label comes from the slot list but the enabled state from the page, so an unreadable
    // slot can still be chosen on the load page.
    return rows->page->items[row].enabled;
}

// Sets the stack directly, without choose, so pages can be stacked in any order. Null kinds or a
// depth of 0 or less leaves the root page alone, and a depth above 4 is cut to 4.
void modern_gamemenu_gallery(int depth, const int *kinds, int cursor) {
    const int n = kinds ? std::min(depth, GAMEMENU_MAX_DEPTH) : 0;
    for (int i = 0; i < GAMEMENU_MAX_DEPTH; ++i) {
        s_menu.kinds[i] = GM_PAGE_ROOT;
        s_menu.cursors[i] = 0;
    }
    s_menu.depth = 1;
    for (int i = 0; i < n; ++i)
        s_menu.kinds[i] = kinds[i];
    if (n > 0) s_menu.depth = n;
    // Only the lower bound is applied here; the drawing clamps the cursor to the page's last row.
    s_menu.cursors[s_menu.depth - 1] = std::max(cursor, 0);
    saveslots_scan(&s_menu.slots);
}
