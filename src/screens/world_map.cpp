// The modern world map: the zone overview with its goto cursor.
#include "screens/world_map.h"

bool modern_worldmap_input(Game *game, Map *map, Fog *fog) {
    (void)game;
    (void)map;
    (void)fog;
    return false;
}

// The goto cursor comes with the modern world map; until then opening it
// leaves the map as it is.
void modern_worldmap_goto_open(Game *game) {
    (void)game;
}
