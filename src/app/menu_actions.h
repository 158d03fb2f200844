// The shell's side of the game menu: save, load, new game and exit, and the
// debug cheats of the modern menu's debug page.
#pragma once

#include <cstddef>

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
// Saves the run into the context's slot as every save of a game run does; in
// the legacy mode, which asks no question, a file there that is not this
// run's own save is first kept beside it (see menu_keep_earlier_save). 0
// saved, 1 failed with the reason written, -1 when the slot has no path.
int menu_save_to_slot(MenuContext *context, char *reason, size_t reason_size);
// Before a save that asks nothing replaces `path`: a regular file there that
// is not the run's own loadable save is renamed "save_<n>.kept-<k>.dat" with
// the first free k from 1, and a line says so. False when it had to be kept
// and could not be (the save must then not be written).
bool menu_keep_earlier_save(MenuContext *context, const char *path);
// Loads the context's slot and its continent; the running game is replaced
// only when both could be read, so false leaves it as it was.
bool menu_load(MenuContext *context);
// A loaded game that was already over (no days left, or won) shows its end
// screen, as it did when it ended, rather than ending on the next key.
void menu_show_end_of_loaded_game(Game *game, const Resources *res);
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
