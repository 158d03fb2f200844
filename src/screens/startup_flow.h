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
    START_BACK = 3,  // only between the pages
};

struct StartRequest {
    int kind;
    int slot;           // save slot 0 to 9 for START_LOAD
    char class_id[24];  // empty: the pack's first class
    char hero_name[32];
    int difficulty;  // Difficulty
};
static_assert(sizeof(StartRequest) == 68, "the start request keeps its fixed record size");

// The entries of the modern title menu, by what they do.
enum TitleEntry : int {
    TITLE_NEW_ADVENTURE = 0,
    TITLE_LOAD_ADVENTURE = 1,
    TITLE_INTRO = 2,
    TITLE_CREDITS = 3,
    TITLE_EXIT = 4,
};
constexpr int TITLE_ENTRIES_MAX = 5;

// The version text at the foot of the title menu.
constexpr const char *TITLE_BUILD_NUMBER = "48";

// False means quit (kind START_QUIT); true means a new game or a load. With
// skip_splash (a later game run) the splash pages are not shown.
bool startup_flow(Resources *res, SpriteBank *sprites, RenderTarget *target, StartRequest *request,
                  bool skip_splash);

// After a load that was refused: says why (the refusal text), then the save
// picker opens again and the flow goes on from there as startup_flow does.
bool startup_flow_after_refused_load(Resources *res, SpriteBank *sprites, RenderTarget *target,
                                     StartRequest *request, const char *refusal);

// The title menu's entries in their order (the introduction first when the
// pack has one); returns how many.
int title_menu_entries(const Resources *res, int *entries);
// One frame of the title menu's drawing: background, the list and the version.
void draw_title_menu(const Resources *res, const SpriteBank *sprites, int cursor);
// The animated title has run in this process.
bool startup_title_played();
// As at the start of the process: the title plays again. The shut-down ends
// with it.
void startup_flow_reset();

// Draws one start-up page with sample state and ends the frame, for the
// screen gallery: 0 splash logo, 1 title menu (legacy: the splash title), 2
// credits, 3 save picker, 4 class choice, 5 a class highlighted (modern), 6
// difficulty (legacy: create game choosing the difficulty), 7 hero name
// (legacy: create game entering the name), 8 the legacy introduction text.
// False when the page does not apply.
bool startup_gallery_draw(const Resources *res, const SpriteBank *sprites, RenderTarget *target, int page);
