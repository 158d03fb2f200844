// The player's commands in a battle: keys, gamepad and taps turned into moves,
// attacks, waits, shots, flights and spells through a cell picker, the legacy
// spell window and the modern action menu with its pages.
#pragma once

struct CombatState;
struct Game;
struct ModernMenuPage;

// Values of the picker's cast step.
enum CastStep : int {
    CAST_NONE = 0,
    CAST_CHOOSING = 1,  // the legacy spell window is open
    CAST_PICKING = 2,
    CAST_READY = 3,
};

// What the picker's chosen cell is for.
enum PickMode : int {
    PICK_NONE = 0,
    PICK_SHOOT = 1,
    PICK_FLY = 2,
    PICK_SPELL = 3,
    PICK_TELEPORT_DEST = 4,
};

// The action menu's pages.
enum CombatMenuPageId : int {
    COMBAT_PAGE_ACTIONS = 0,
    COMBAT_PAGE_UNIT = 1,
    COMBAT_PAGE_HERO = 2,
    COMBAT_PAGE_GAME = 3,
    COMBAT_PAGE_SPELLS = 4,
};

// Item codes of the menu rows: the back row, page openers, the cast row;
// any other code is the key the row presses.
constexpr int COMBAT_ITEM_BACK = 100000;
constexpr int COMBAT_ITEM_PAGE = 100100;
constexpr int COMBAT_ITEM_CAST = 100104;

constexpr int COMBAT_MENU_DEPTH_MAX = 3;
// The tap list of the menu's rows.
constexpr int COMBAT_MENU_LIST = 14;

// One frame of the hero's control of the active stack: 1 when it acted
// (waited, moved or attacked), 0 otherwise.
int combat_player_action_full(CombatState *state, Game *game);
// One frame of the cell picker: true when a cell passing the pick's filter
// was chosen (in *x, *y); *cancel is set when the pick was abandoned.
bool combat_pick_step(CombatState *state, int *x, int *y, bool *cancel);
// One frame of a shot's or a flight's pick: the picker's step, then the shot
// at the chosen stack or the flight to the chosen cell, told in the battle
// log. True when the stack's action is done; the picker is off once a cell
// was chosen or the pick abandoned.
bool combat_pick_action(CombatState *state);
// One frame of the cast in progress: 1 when a spell was cast with effect.
int combat_cast_step(CombatState *state);
// Starts a cast of combat spell 0 to 6 from the caster's charges.
void combat_begin_cast(CombatState *state, Game *caster, int spell);

// The occupant of a grid cell (side, slot); false for a free cell.
bool combat_cell_occupant(const CombatState *state, int x, int y, int *side, int *slot);

// ------------------------------------------------------------------ action menu

// Builds a page for the side to move (the spell page has no items: it is
// drawn as the spell list).
void combat_menu_page(const CombatState *state, const Game *game, int page, ModernMenuPage *out);
// Pushes a page (nothing when three are stacked), its cursor on the first
// enabled item, or on the first charged spell for the spell page.
void combat_menu_push(CombatState *state, Game *game, int page);
// Opens the menu on its root page.
void combat_menu_open(const CombatState *state, const Game *game);
// Drops the top page; the menu closes when it was the last one.
void combat_menu_pop();
void combat_menu_close();
bool combat_menu_is_open();
int combat_menu_depth();
int combat_menu_page_at(int level);
int combat_menu_cursor_at(int level);

// Screenshots of the menu: open (depth 1, page 0) or closed; the spell page
// three deep.
void combat_gallery_menu(int open);
void combat_gallery_cast_page();

// ------------------------------------------------------------------ drawing

// The small spell window of the legacy mode.
void combat_draw_legacy_spell_window(const CombatState *state);
// The modern action menu over the field, when it is open and no view is.
void combat_menu_draw(const CombatState *state, const Game *game);
