// The modern world map: the zone overview with its goto cursor.
#pragma once

struct Game;
struct Map;
struct Fog;

// One frame of input while the world map is the active view; false when it
// is not (or there is no game), so that the play loop handles the view.
bool modern_worldmap_input(Game *game, Map *map, Fog *fog);
// Opens the goto cursor on the world map.
void modern_worldmap_goto_open(Game *game);
