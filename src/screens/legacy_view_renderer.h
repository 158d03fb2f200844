// The hero's information views (character, army, spells, gate destinations,
// contract, puzzle map, world map) drawn over the adventure screen: the
// dispatch by render mode, the legacy panels, and the pieces both modes share.
#pragma once

#include "gfx/gfx.h"

struct Game;
struct Map;
struct Fog;
struct SpriteBank;
struct Resources;
struct TextBox;

// Views 2 to 8 in the current render mode; nothing for other views.
void views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites);
void legacy_views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites);
// The standard legacy panel over the map viewport.
void draw_view_panel();
// The legacy spells and contract views laid out as they are drawn: the panel
// or box, the contract's portrait frame, and every text line.
void legacy_views_spells_layout(const Game *game, TextBox *out);
void legacy_views_contract_layout(const Game *game, TextBox *out);

// The whole-map flag of the world map (meaningful once the continent's orb
// has been found), and its switch.
bool views_render_worldmap_whole();
void views_render_worldmap_toggle_hero_only();
// A new or loaded game starts with the world map as a fresh process shows
// it: the hero's own map, not the whole continent of the game before, and
// (modern) the place list on the whole continent.
void views_render_game_start();

// ---------------------------------------------------------------- shared by both modes

// A terrain kind's minimap colour: the pack's (river takes the fog colour
// here), or the palette's without a pack.
PackedRgba views_minimap_colour(const Resources *res, int terrain);
// The villain's animation frame at two frames a second, else its portrait.
Texture views_villain_face(const SpriteBank *bank, int villain);
// The troop's animation frame at `fps` frames a second, else its sprite.
Texture views_troop_figure(const SpriteBank *bank, int troop, double fps);
// The orb of the hero's continent has been found.
bool views_orb_found(const Game *game);
// The villain's castle once the hero knows where he holds out: the first
// castle of the game he owns, when it is known; null otherwise.
const char *views_villain_castle(const Game *game, const char *villain_id);

// The order in which the 5 x 5 puzzle pieces are uncovered: the artifacts'
// pieces first, then the villains', each row by row.
int views_puzzle_piece_number(int row, int column);
// Whether the piece's artifact was found or its villain caught.
bool views_puzzle_piece_uncovered(const Game *game, int row, int column);
// The picture of a piece still covered (null texture: none).
Texture views_puzzle_piece_picture(const SpriteBank *bank, int row, int column);

// The puzzle's own copy of the scepter's zone map, reloaded when the zone (or
// the pack) changes; null when it could not be loaded.
struct PuzzleMap {
    Map *map;
    char zone[32];
    int generation;
    bool loaded;
    double open_time;
    unsigned opened_at;  // the view stack's change count when it opened
    bool was_open;
};
const Map *puzzle_map_for(PuzzleMap *cache, const Game *game);
// The window's first cell: the scepter less two, kept inside a loaded map.
void puzzle_window(const Game *game, const Map *map, int *x, int *y);
// Seconds since the puzzle view became the active one.
double puzzle_elapsed(PuzzleMap *cache);
