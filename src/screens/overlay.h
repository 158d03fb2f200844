// The overlay dispatcher: what lies over the map, HUD and rail in each frame
// (the top view, the prompt, the dialog, the toast), and its services to the
// toolkit: the dialog's page count, the dim level and the frame's holders.
#pragma once

struct SpriteBank;
struct Game;
struct Map;
struct Fog;

// The overlay layers of one adventure frame.
void overlay_draw(Game *game, Map *map, Fog *fog, SpriteBank *bank);
// The dialog layer alone.
void overlay_draw_note();

int overlay_dialog_page_count();
int overlay_dim_alpha(int percent);
// What the map overlay drawing hands the modern overlays for the frame (null
// before the first).
void modern_overlay_set_sprites(SpriteBank *bank);
void modern_overlay_set_game(Game *game);
SpriteBank *modern_overlay_sprites();
Game *modern_overlay_game();
