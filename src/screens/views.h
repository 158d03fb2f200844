// The view stack of the screens and the pump that turns the rules' screen
// requests into views.
#pragma once

struct Game;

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
