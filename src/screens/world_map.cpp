// The modern world map: the zone overview with its goto cursor.
#include "screens/world_map.h"

bool modern_worldmap_input(Game *game, Map *map, Fog *fog) {
    (void)game;
    (void)map;
    (void)fog;
    return false;
}
