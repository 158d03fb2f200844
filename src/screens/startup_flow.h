// The start-up flow before every interactive game run: its pages produce one
// start request (a new game, a save to load, or quit).
#pragma once

#include "platform/platform_render.h"

struct Resources;
struct SpriteBank;

enum StartKind : int {
    START_LOAD = 0,
    START_NEW_GAME = 1,
    START_QUIT = 2,
    START_BACK = 3,
};

struct StartRequest {
    int kind;
    int slot;           // save slot 0 to 9 for START_LOAD
    char class_id[24];  // empty: the pack's first class
    char hero_name[32];
    int difficulty;  // Difficulty
};

// False means quit (kind START_QUIT); true means a new game or a load.
bool startup_flow(Resources *res, SpriteBank *sprites, RenderTarget *target, StartRequest *request,
                  bool skip_splash);
