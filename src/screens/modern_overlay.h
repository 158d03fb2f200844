// The modern overlays over the map: the dialog pages, the foe and sail
// questions, the toast and the controls list, with the pictures the location
// pages share; the castle, town, temple and dwelling pages have headers of
// their own, included here for the dispatcher.
#pragma once

#include "gfx/gfx.h"
#include "screens/modern_castle_overlay.h"
#include "screens/modern_location_overlay.h"
#include "screens/modern_town_overlay.h"

struct Game;
struct SpriteBank;

// The open dialog's picture by its face kind (villain, troop, artifact icon,
// pack portrait) from the overlays' sprite bank; the empty texture otherwise.
Texture note_face();
// The scene picture of a scene dialog (an event scene for face kind 6, else
// the disgraced picture of a hero class); empty when there is none.
Texture note_scene();
int modern_overlay_dialog_page_count();

void modern_overlay_draw_note();
// The dialog as a message page (also the bridge spell's direction note).
void draw_message();
void modern_overlay_draw_foe(Game *game, SpriteBank *bank);
void modern_overlay_draw_sail(Game *game, SpriteBank *bank);
void modern_overlay_draw_toast();
void modern_overlay_draw_controls(Game *game);

// One stat of a foe column, "label value" centred on cx; returns the y below.
int foe_stat(const char *label, const char *value, int cx, int y, int width);
// The row callbacks of the foe, sail and controls pages (user: the game for
// the foe and controls rows, the PromptView for the sail rows, or null).
bool foe_row(void *user, int row, char *label, char *hint, int size);
bool sail_row(void *user, int row, char *label, char *hint, int size);
bool controls_row(void *user, int row, char *label, char *hint, int size);

// ---------------------------------------------------------------- shared pictures

// A troop standing in a scene: the second of its two first frames by the
// location clock when it has frames, else its still picture.
Texture overlay_troop_figure(const SpriteBank *bank, int troop);
// A troop's portrait, else its sprite.
Texture overlay_troop_portrait(const SpriteBank *bank, int troop);
// The frame of an animated pack portrait now: at two frames a second
// (location false) or by the location clock; empty when it has none.
Texture overlay_portrait_frame(const SpriteBank *bank, int portrait, bool location);
// The pack portrait named by id (its first frame when still is set).
Texture overlay_portrait_by_id(const SpriteBank *bank, const char *id, bool location, bool still);
// The whole part of the UI clock times 6.666..., the location figures' clock.
long long overlay_location_tick();
