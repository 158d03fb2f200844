// The adventure map renderer: the camera that turns map cells into design
// pixels, the visible part of the zone with its decorations, the parked boat,
// the hero and the shaded edges of the unexplored land.
#pragma once

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;
struct SpriteBank;
struct AnimSet;

// Cell (cell_x + c, cell_y + r) for c in first_col..last_col and r in
// first_row..last_row is drawn at (pixel_x + c x tile_w, pixel_y + r x tile_h).
struct MapCamera {
    int cell_x, cell_y;
    int pixel_x, pixel_y;
    int first_col, last_col;
    int first_row, last_row;
};

// The design pixel of the map viewport's top-left corner.
int map_view_x0();
int map_view_y0();

// The camera of the current render mode: the legacy one shows whole cells
// from a top-left cell kept inside the map, the modern one scrolls by pixels
// around the hero. Zeroed without a game or a map.
void map_view(MapCamera *out, const Game *game, const Map *map);

// The whole viewport; nothing without a game or a map, and without a fog only
// the background and the hero.
void map_render_draw(const Game *game, const Map *map, const Fog *fog, const SpriteBank *bank);
// One cell's ground (when it has one of its own) and art into a rectangle of
// design pixels; nothing outside the map.
void map_render_cell(const Map *map, int x, int y, Vec2 position, Vec2 size);
// Only the ground of one cell, whatever the tile.
void map_render_cell_ground(const Map *map, int x, int y, Vec2 position, Vec2 size);
// The hero cell's top-left design pixel from a fresh camera; writes only
// through non-null pointers, and nothing without a game or a map.
void map_render_hero_cell(const Game *game, const Map *map, int *x, int *y);
// The hero pixel the last map_render_draw used (0, 0 before the first).
void map_render_last_hero_cell(int *x, int *y);

// The frame picture of an animated set for a direction (0 south, 1 east,
// 2 west, 3 north) and a frame counter; a plain set reports mirrored for west.
// The empty texture when the set has no frames.
void sprites_anim_tex(Texture *out, const AnimSet *set, int direction, int counter, bool *mirrored);
