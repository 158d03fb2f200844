// The view stack of the screens, the pump that turns the rules' screen
// requests into views, and the legacy game menu over view 1.
#pragma once

struct Game;
struct Map;
struct Fog;
struct Resources;

enum ViewId : int {
    VIEW_NONE = 0,
    VIEW_GAME_MENU = 1,
    VIEW_CHARACTER = 2,
    VIEW_ARMY = 3,
    VIEW_SPELLS = 4,
    VIEW_GATE = 5,
    VIEW_CONTRACT = 6,
    VIEW_PUZZLE = 7,
    VIEW_WORLD_MAP = 8,
    VIEW_OPTIONS = 9,
    VIEW_CONTROLS = 10,
    VIEW_TOWN = 11,
    VIEW_HOME_CASTLE = 12,
    VIEW_OWN_CASTLE = 13,
    VIEW_DWELLING = 14,
    VIEW_ALCOVE = 15,
    VIEW_RECRUIT = 16,
    VIEW_END_WON = 17,
    VIEW_END_LOST = 18,
};

constexpr int VIEWS_MAX_DEPTH = 4;

// The tap list of the legacy menu's rows.
constexpr int VIEWS_MENU_TOUCH_LIST = 1;

// What the game-menu callbacks act on; built by the play loop for each game
// run and handed to them unchanged.
struct MenuContext {
    Game *game;
    Map *map;
    Fog *fog;
    Resources *resources;
    int start_x;  // where the run began; a new game puts the hero back there
    int start_y;
    bool *quit;
    bool saved_hud_visible;    // the hero's HUD flag while something covers the map
    int slot;                  // the save slot of the save and load callbacks
    char start_zone[24] = {};  // the continent of the start position
    // Without an audio device the game's sound, music and volume settings
    // read 0; the settings the player had stay here for the saves.
    bool audio_muted = false;
    int audio_kept[3] = {};
    // The file in `slot` is this run's own save: loaded from there or written
    // by this run. A save without a question keeps any other file it would
    // replace.
    bool slot_own = false;
};

// True closes the menu.
typedef bool (*MenuCallback)(MenuContext *context);

// The four callbacks of the menu, in this order.
struct MenuActions {
    MenuCallback save;
    MenuCallback load;
    MenuCallback new_game;
    MenuCallback quit;
};

enum MenuCallbackId : int {
    MENU_CALLBACK_SAVE = 1,
    MENU_CALLBACK_LOAD = 2,
    MENU_CALLBACK_NEW_GAME = 3,
    MENU_CALLBACK_EXIT = 4,
};

// ---------------------------------------------------------------- the stack

// Id 0 does nothing; a push past four views is refused with a line on
// standard output.
void views_push(int view_id);
// Empties the stack, then a non-zero id becomes its only entry.
void views_set(int view_id);
void views_dismiss();
// The top view, 0 when the stack is empty.
int views_active();
int views_depth();
// Counts every change of the stack: a view that shows again after any change
// was opened anew.
unsigned views_changes();

// The troop the modern army view highlights (-1 none); every views_set clears it.
void views_army_mark(int troop);
int views_army_marked();

void views_contract_set_active(bool active);
// Whether the status line shows its exit hint for the top view.
bool views_wants_exit_hint();
// The plain views that nothing but closing is done with.
bool views_closes_on_tap(int view_id);

// Turns the front screen request of the player I/O queue into a view; false
// when the front message is no screen request.
bool shell_pump_player_io_view(Game *game);

// ---------------------------------------------------------------- legacy game menu

// The callbacks are handed to every update instead; kept for the shell's
// sake, it does nothing.
void views_menu_bind(const MenuActions *actions, MenuContext *context);
void views_menu_set_debug(bool debug);
// No view or menu open, no debug entries, the menu's built-in labels until
// the next record is published. The shut-down ends with it.
void views_reset();
// The debug action chosen in the modern game menu, taken and cleared; -1 in
// the legacy mode.
int views_menu_take_cheat();
// One frame of the menu's input while view 1 is on top; true when input was used.
bool views_menu_update(const MenuActions *actions, MenuContext *context);

// The shown page, answered only while view 1 is on top and the menu is set up.
const char *views_menu_title();
int views_menu_entry_count();
const char *views_menu_entry_label(int index);
bool views_menu_entry_is_submenu(int index);
int views_menu_cursor();
// Levels of the menu stack (0 when the menu is not set up).
int views_menu_depth();
