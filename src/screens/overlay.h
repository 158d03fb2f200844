// The overlay dispatcher's services to the toolkit: the dialog's page count,
// the dim level and what the modern overlays draw from this frame.
#pragma once

struct SpriteBank;
struct Game;

int overlay_dialog_page_count();
int overlay_dim_alpha(int percent);
SpriteBank *modern_overlay_sprites();
Game *modern_overlay_game();
