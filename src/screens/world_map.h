// The modern world map: the minimap of the hero's continent with its side
// panel, in the place mode (the visited towns and castles, zoomed onto when
// chosen) and the goto mode (a cursor, the planned route and its days).
#pragma once

#include <cstdint>

struct Game;
struct Map;
struct Fog;
struct RoutePlan;

// The side panel's tap list, the orb row's, and the map's tap grid.
constexpr int WORLDMAP_TOUCH_LIST = 1;
constexpr int WORLDMAP_ORB_TOUCH_LIST = 11;
constexpr int WORLDMAP_TAP_GRID = 2;
constexpr int WORLDMAP_PLACES_MAX = 64;

// A visited town or castle of the hero's continent.
struct WorldmapPlace {
    char name[64];
    int32_t x, y;
    bool castle;
};

// Opens the goto cursor on the hero's cell.
void modern_worldmap_goto_open(Game *game);
// One frame of input while the world map is the active view; false when it
// is not (or there is no game), so that the play loop handles the view.
bool modern_worldmap_input(Game *game, Map *map, Fog *fog);
// The route from the hero to the goto cursor, cached until the cursor, the
// hero, his way of travel or the zone changes; null when there is none.
const RoutePlan *goto_route(const Game *game, const Map *map, const Fog *fog);
// The towns, then the castles, of the hero's zone that he has visited.
int worldmap_places(const Game *game, WorldmapPlace *items);
// View 8 as a page of the modern kit.
void modern_worldmap_draw(const Game *game, const Map *map, const Fog *fog);

// The side panel's rows: the whole continent, the places and the close row
// (user: a WorldmapRows record); the orb row; the goto rows.
struct WorldmapRows {
    const Game *game;
    const WorldmapPlace *places;
    int count;
};
bool worldmap_row_fn(void *user, int row, char *label, char *hint, int size);
bool worldmap_orb_row(void *user, int row, char *label, char *hint, int size);
bool goto_row_fn(void *user, int row, char *label, char *hint, int size);

// The mode and cursors, for the renderer and the tests.
bool modern_worldmap_goto_mode();
int modern_worldmap_cursor();
void modern_worldmap_goto_cursor(int *x, int *y);
bool modern_worldmap_flashing();

// A new or loaded game opens the map as a fresh process does: the place
// list on the whole continent, no goto cursor, no route kept.
void modern_worldmap_game_start();

// The screen gallery's settings.
void modern_worldmap_gallery(int cursor);
void modern_worldmap_goto_gallery(int x, int y, bool flash);
