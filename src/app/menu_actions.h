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

constexpr int CHEAT_COUNT = 10;

// Save writes the context's slot; true closes the menu (also after a failure,
// which a toast reports). In the modern mode a successful save is told in a
// note of its own.
bool menu_save(MenuContext *context);
// Writes the context's game to path as every save of a game run does: on a
// machine without sound, with the settings the player had rather than the
// muted ones. A save result code.
int menu_write_save(MenuContext *context, const char *path);
// Loads the context's slot and its continent; the running game is replaced
// only when both could be read, so false leaves it as it was.
bool menu_load(MenuContext *context);
// Puts the hero back where the run began, on foot, with the fog cleared.
bool menu_new(MenuContext *context);
bool menu_quit(MenuContext *context);

// Mutes the game's sound, music and volume settings because no audio device
// could be opened; the saves go on keeping the settings the player had.
void menu_mute_audio_options(MenuContext *context);

// The cheat's label and description ("" outside 0 to 9).
const char *cheat_label(int index);
const char *cheat_desc(int index);
// 1 when the cheat ended the game (the frame is then neither animated nor
// drawn), else 0.
int cheat_apply(int index, Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                RenderTarget *target);
