// The modern game menu: a stack of pages over view 1, whose rows either inject
// an adventure key or leave a confirmation and an action for the shell.
#pragma once

#include "uikit/modern_list.h"

struct Game;
struct SaveSlotList;

// What the menu asks the shell to do, with a save slot.
enum GameMenuAction : int {
    GAMEMENU_NONE = 0,
    GAMEMENU_SAVE = 1,
    GAMEMENU_LOAD = 2,
    GAMEMENU_NEW_GAME = 3,
    GAMEMENU_EXIT = 4,
};

// The page kinds of the menu.
enum GameMenuPage : int {
    GM_PAGE_ROOT = 0,
    GM_PAGE_HERO = 1,
    GM_PAGE_WORLD = 2,
    GM_PAGE_GAME = 3,
    GM_PAGE_SAVE = 4,
    GM_PAGE_LOAD = 5,
    GM_PAGE_DEBUG = 6,
};

constexpr int GAMEMENU_MAX_DEPTH = 4;
// The tap list of the menu's rows.
constexpr int GAMEMENU_TOUCH_LIST = 1;

// Item codes beside back (100000) and the page openers (100100 + kind); any
// other code is a key injected for the next frame.
constexpr int ITEM_CODE_CONTROLS = 100200;
constexpr int ITEM_CODE_NEW_GAME = 100201;
constexpr int ITEM_CODE_EXIT = 100202;
constexpr int ITEM_CODE_SLOT_FIRST = 100300;
constexpr int ITEM_CODE_SLOT_LAST = 100399;
constexpr int ITEM_CODE_DEBUG_FIRST = 100400;

// Opens the menu on its root page and rescans the save slots; the debug flag
// adds the page of cheats.
void modern_gamemenu_open(bool debug);
// Opens the menu straight on its save-slot page (quick save).
void modern_gamemenu_open_save();

// One page of a kind; other kinds give an empty page.
void modern_gamemenu_page(const Game *game, int kind, ModernMenuPage *page);
// The load page over a slot list: the used slots of the first five enabled.
void gm_load_page(ModernMenuPage *page, const SaveSlotList *slots, const char *title);
// The first enabled row of a page kind, 0 when none.
int open_cursor(const Game *game, int kind);

// One frame of input over the top page.
void modern_gamemenu_update(Game *game);
// Takes the pending confirmation, writing its question; false when none waits.
bool modern_gamemenu_take_confirm(Game *game, char *text, int size);
// Turns the asked confirmation into its action after a yes.
void modern_gamemenu_confirm_yes();
// Returns and clears the action, writing its slot.
int modern_gamemenu_take_action(int *slot);
// The debug action chosen in the menu, then -1.
int modern_gamemenu_take_cheat();

// The titles of the stacked pages joined by " > ".
void modern_gamemenu_path(const Game *game, char *out, int size);
// The menu's top page over the map; while its own question is open, the
// question's two rows in its place.
void modern_gamemenu_draw(Game *game);

// Row functions of the drawing: the yes and no rows of a question (over a
// ModernMenuPage), and the save-slot rows (over a GameMenuSlotRows).
struct GameMenuSlotRows {
    const ModernMenuPage *page;
    const SaveSlotList *slots;
};
bool yes_no_row(void *page, int row, char *label, char *hint, int size);
bool slot_row(void *rows, int row, char *label, char *hint, int size);

// Shows the given page kinds (depth 1 to 4; 0 or less the root page alone)
// with their cursors at 0 and the given cursor on the top page.
void modern_gamemenu_gallery(int depth, const int *kinds, int cursor);
