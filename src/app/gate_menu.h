// The gate destinations the play loop opens after a gate spell was cast.
#pragma once

struct Game;
struct Map;
struct Fog;

// 1 while the gate view is on top, or when a gate spell's request opened it
// now; a request with no destination, or no memory for them, is dropped.
int gate_menu_tick(Game *game, Map *map, Fog *fog);
