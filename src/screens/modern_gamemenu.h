// The modern game menu: a stack of pages over view 1, whose rows either inject
// an adventure key or leave a confirmation and an action for the shell.
#pragma once

struct Game;
struct ModernMenuPage;
struct SaveSlotList;

// Item codes of the save and load pages' slot rows: the first plus the slot.
constexpr int ITEM_CODE_SLOT_FIRST = 100300;

// What the menu asks the shell to do, with a save slot.
enum GameMenuAction : int {
    GAMEMENU_NONE = 0,
    GAMEMENU_SAVE = 1,
    GAMEMENU_LOAD = 2,
    GAMEMENU_NEW_GAME = 3,
    GAMEMENU_EXIT = 4,
};

// Opens the menu on its root page; the debug flag adds the page of cheats.
void modern_gamemenu_open(bool debug);
// The load page: the five offered slots (only the used ones enabled, their
// rows drawn from the slot list) and Back pinned at its foot.
void gm_load_page(ModernMenuPage *page, const SaveSlotList *slots, const char *title);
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

// The menu's top page over the map.
void modern_gamemenu_draw(Game *game);
// Opens the menu straight on its save-slot page.
void modern_gamemenu_open_save();
