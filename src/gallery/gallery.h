// The screen gallery: every screen captured as a PNG file with its list files
// and tap checks, and the capture services its shots share.
#pragma once

#include <cstdio>

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;
struct Resources;
struct SpriteBank;
struct CombatState;

// What a capture needs. The list files are null where none is kept (the
// puzzle sweep keeps neither, the legacy mode no page list).
struct GalleryContext {
    Game *game;
    Map *map;
    Fog *fog;
    Resources *resources;
    SpriteBank *sprites;
    RenderTarget *target;
    const char *dir;
    FILE *manifest;
    FILE *pages;
    int write_failures;  // shots whose picture could not be written
};

// 0 when every capture and tap check passed, 1 otherwise.
int gallery_run(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites, RenderTarget *target,
                const char *dir);

// Saves the render target as <dir>/<name>.png, appends the shot's list lines
// and, in the modern mode, runs the page tap checks. The name becomes one
// file name of letters, digits, '_' and '-', so that no pack text can lead
// the file out of the folder. False when the picture could not be written.
bool save_target(GalleryContext *context, const char *name);
// For an open dialog of two pages or more, pages 2 to 4 presented and saved
// as <name>_p2 to <name>_p4.
void shot_pages(GalleryContext *context, const char *name);
// The battle log filled with sample lines through the pack's templates.
void gallery_combat_log(CombatState *combat, const Game *game);

// Creates the output folder (mode 0755) unless it is one already; false with
// a line under the prefix on standard output when it cannot be made.
bool gallery_make_dir(const char *dir, const char *prefix);
// The screen state between shots: no toast, dialog, prompt, pending question,
// location deal, view or queued message.
void gallery_reset(GalleryContext *context);
// Three frames of the adventure screen.
void gallery_present(GalleryContext *context);
// Reset, present and save.
void gallery_shot(GalleryContext *context, const char *name);
