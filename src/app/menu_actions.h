// The shell's side of the game menu: save, load, new game and exit, and the
// debug cheats of the modern menu's debug page.
#pragma once

#include "platform/platform_render.h"

struct MenuContext;
struct Game;
struct Map;
struct Fog;
struct Resources;
struct SpriteBank;

bool menu_save(MenuContext *context);
bool menu_load(MenuContext *context);
bool menu_new(MenuContext *context);
bool menu_quit(MenuContext *context);

// The cheat's label and description ("" outside 0 to 9).
const char *cheat_label(int index);
const char *cheat_desc(int index);
// 1 when the cheat ended the game (the frame is then neither animated nor
// drawn), else 0.
int cheat_apply(int index, Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                RenderTarget *target);
