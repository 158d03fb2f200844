// The overlay dispatcher's services to the toolkit: the dialog's page count,
// the dim level and what the modern overlays draw from this frame.
#pragma once

struct SpriteBank;
struct Game;

int overlay_dialog_page_count();
int overlay_dim_alpha(int percent);
// What the map overlay drawing hands the modern overlays for the frame (null
// before the first).
void modern_overlay_set_sprites(SpriteBank *bank);
void modern_overlay_set_game(Game *game);
SpriteBank *modern_overlay_sprites();
Game *modern_overlay_game();
