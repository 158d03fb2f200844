// The modern overlays' dialog pages: the picture that goes with the open
// dialog and how many pages the dialog takes as the modern kit lays it out.
#pragma once

#include "gfx/gfx.h"

struct Game;
struct SpriteBank;

// The open dialog's picture by its face kind (villain, troop, artifact icon,
// pack portrait) from the overlays' sprite bank; the empty texture otherwise.
Texture note_face();
// The scene picture of a scene dialog (an event scene for face kind 6, else
// the disgraced picture of a hero class); empty when there is none.
Texture note_scene();
int modern_overlay_dialog_page_count();

// The modern overlay pages over the map: the dialog, the foe and sail
// questions, the toast, the controls list, the castle, town, temple and
// dwelling screens.
void modern_overlay_draw_note();
void modern_overlay_draw_foe(Game *game, SpriteBank *bank);
void modern_overlay_draw_sail(Game *game, SpriteBank *bank);
void modern_overlay_draw_toast();
void modern_overlay_draw_controls(Game *game);
void modern_overlay_draw_castle(Game *game, SpriteBank *bank);
void modern_overlay_draw_town(Game *game, SpriteBank *bank);
void modern_overlay_draw_temple(Game *game, SpriteBank *bank);
void modern_overlay_draw_dwelling(Game *game, SpriteBank *bank);
