// The view stack of the screens and the pump that turns the rules' screen
// requests into views.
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

void views_push(int view_id);
void views_set(int view_id);
void views_dismiss();
int views_active();
int views_depth();

bool shell_pump_player_io_view(Game *game);

// True for the plain views that nothing but closing is done with (none,
// character, army, contract, puzzle, options, and the end of the game).
bool views_closes_on_tap(int view_id);

// What the game-menu callbacks act on; the play loop builds it for each game
// run and hands it to every callback unchanged.
struct MenuContext {
    Game *game;
    Map *map;
    Fog *fog;
    Resources *resources;
    int start_x;
    int start_y;
    bool *quit;
    bool saved_hud_visible;
    int slot;
};

// The four game-menu callbacks, in this order; true closes the menu.
struct MenuActions {
    bool (*save)(MenuContext *context);
    bool (*load)(MenuContext *context);
    bool (*new_game)(MenuContext *context);
    bool (*quit)(MenuContext *context);
};

void views_menu_bind(const MenuActions *actions, MenuContext *context);
void views_menu_set_debug(bool debug);
// The debug action the modern game menu chose (0 to 9), taken and cleared;
// -1 when none.
int views_menu_take_cheat();
// One frame of the legacy game menu's input; true when input was used.
bool views_menu_update(const MenuActions *actions, MenuContext *context);
