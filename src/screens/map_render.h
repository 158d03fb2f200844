// The adventure map renderer: the zone around the hero with its fog.
#pragma once

struct Game;
struct Map;

// The top-left design pixel of the hero's cell; writes only through non-null
// pointers and nothing without a game or a map.
void map_render_hero_cell(const Game *game, const Map *map, int *x, int *y);
