// One adventure frame's input: a move direction and an action code.
#pragma once

enum AdventureAction : int {
    ACTION_NONE = 0,
    ACTION_ARMY = 1,
    ACTION_CHARACTER = 2,
    ACTION_CONTRACT = 3,
    ACTION_PUZZLE = 4,
    ACTION_WORLD_MAP = 5,
    ACTION_CONTROLS = 6,
    ACTION_MAGIC = 7,
    ACTION_SEARCH = 8,
    ACTION_REST_WEEK = 9,
    ACTION_FLY = 10,
    ACTION_LAND = 11,
    ACTION_DISMISS = 12,
    ACTION_SAIL = 13,
    ACTION_MENU = 14,
    ACTION_GAME_MENU = 15,
    ACTION_QUICK_SAVE = 16,
    ACTION_QUICK_QUIT = 17,
    ACTION_WAIT = 18,
    ACTION_GOTO = 19,
};

struct PolledInput {
    int dx;      // -1 left, 0, +1 right
    int dy;      // -1 up, 0, +1 down
    int action;  // AdventureAction, 0 for none
};
