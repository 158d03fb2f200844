// The gate destinations the play loop opens after a gate spell was cast.
#pragma once

struct Game;
struct Map;
struct Fog;

// 1 while the gate view is on top (or when it was opened now), else 0.
int gate_menu_tick(Game *game, Map *map, Fog *fog);
