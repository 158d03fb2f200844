// The overlay dispatcher: what lies over the map, HUD and rail (the top view,
// the prompt, the dialog, the toast) drawn in the current render mode, and its
// services to the toolkit and the location screens: the dialog's page count,
// the dim level, the modern overlays' holders and the text box geometry.
#pragma once

struct SpriteBank;
struct Game;
struct Map;
struct Fog;

// The overlay layers of one frame, in order: view, prompt, dialog, toast.
void overlay_draw(Game *game, Map *map, Fog *fog, SpriteBank *bank);
// The dialog layer alone (a battle shows its dialogs through it).
void overlay_draw_note();

int overlay_dialog_page_count();
int overlay_dim_alpha(int percent);
// What the map overlay drawing hands the modern overlays for the frame (null
// before the first).
void modern_overlay_set_sprites(SpriteBank *bank);
void modern_overlay_set_game(Game *game);
SpriteBank *modern_overlay_sprites();
Game *modern_overlay_game();

// The town screen of the current mode.
void draw_town(Game *game, SpriteBank *bank);
// The text box of the legacy location screens, right under their backdrop.
void screens_text_rect(int *x, int *y, int *w, int *h);
// The box's inner margin.
int screens_text_pad();
void screens_draw_location_backdrop(const Game *game, const SpriteBank *bank, int kind, int troop_row,
                                    int frame_counter);
// The design pixels where the map viewport starts.
void screens_viewport_origin(int *x, int *y);
