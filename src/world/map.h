// The zone Map: tiles built from a zone's map file and the pack's objects, the
// string pool of art names and ids, the tile kinds and the tile mutations.
#pragma once

#include <cstdint>

struct Resources;
struct ZoneDef;
struct MapArtTable;
struct Game;

enum TerrainKind : uint8_t {
    TERRAIN_GRASS = 0,
    TERRAIN_FOREST = 1,
    TERRAIN_MOUNTAIN = 2,
    TERRAIN_WATER = 3,
    TERRAIN_DESERT = 4,
    TERRAIN_RIVER = 5,
};

enum InteractKind : int {
    INTERACT_NONE = 0,
    INTERACT_CASTLE_GATE = 1,
    INTERACT_TOWN = 2,
    INTERACT_CHEST = 3,
    INTERACT_SIGN = 4,
    INTERACT_ARTIFACT = 5,
    INTERACT_DWELLING_PLAINS = 6,
    INTERACT_DWELLING_FOREST = 7,
    INTERACT_DWELLING_HILLS = 8,
    INTERACT_DWELLING_DUNGEON = 9,
    INTERACT_ALCOVE = 10,
    INTERACT_ORB = 11,
    INTERACT_TELECAVE = 12,
    INTERACT_NAVMAP = 13,
    INTERACT_FOE = 14,
};

struct MapTile {
    uint16_t art;
    uint16_t ground;
    uint16_t object;
    uint16_t title;
    uint16_t body;
    uint8_t terrain;
    uint8_t interaction;
    uint8_t blocked;
    uint8_t bridge;
    int16_t boat_x;
    int16_t boat_y;
};

struct Map {
    int width;
    int height;
    char zone_id[32];
    int arrival_x;
    int arrival_y;
    char art_folder[32];
    char foe_art[48];
    const MapArtTable *art_table;  // not owned; null means the built-in table
    bool clear_keeps_ground;
    int str_count;
    int str_used;
    int str_capacity;
    int str_size;
    uint32_t *str_offsets;
    char *str_chars;
    // Hash index over the pool (owned): slots hold string ids, 0 for a free
    // slot; `str_indexed` ids are in it, and it is rebuilt whenever that is not
    // the pool's count. Interning searches it instead of the whole pool.
    uint16_t *str_index;
    int str_index_size;  // slots, a power of two
    int str_indexed;
    MapTile *tiles;
};

// The pool's string ids are 16-bit: at most this many strings, id 0 ("") included.
constexpr int MAP_STRINGS_MAX = 65535;
// The longest art path a pack can give: a zone's art folder (31 characters),
// a slash and an art name (31 characters), with its end.
constexpr int MAP_ART_PATH_SIZE = 64;

bool MapAlloc(Map *map, int width, int height);
void MapFree(Map *map);
bool MapLoadZoneWithPlacements(Map *map, const Resources *res, const char *zone_id, const Game *game);
bool MapLoadZone(Map *map, const Resources *res, const char *zone_id);
MapTile *MapGetTile(Map *map, int x, int y);
const MapTile *MapGetTile(const Map *map, int x, int y);
bool MapInBounds(const Map *map, int x, int y);
bool MapWalkable(const Map *map, int x, int y);
uint16_t MapStrIntern(Map *map, const char *text);
const char *MapStrGet(const Map *map, uint16_t id);
const char *MapTerrainArt(const Map *map, const char *name, char *buf, int size);
bool MapSetTileFromCode(Map *map, const Resources *res, int x, int y, int code);
bool MapLayBridge(Map *map, int x, int y, bool vertical);
void MapStampFoe(Map *map, int x, int y, const char *foe_id);
bool MapClearFoeStamp(Map *map, int x, int y);
// MapClearFoeStamp on the old square, then MapStampFoe on the new one.
void MapMoveFoeStamp(Map *map, int from_x, int from_y, int to_x, int to_y, const char *foe_id);
void MapClearInteractive(Map *map, int x, int y);
bool MapZoneCodes(const ZoneDef *zone, uint8_t flags[256]);

TerrainKind TerrainFromArt(const char *name);
bool TerrainWalkable(int kind);
const char *TerrainName(int kind);
int InteractFromString(const char *name);
const char *InteractToString(int kind);
int DwellingInteractFromKind(const char *kind);
const char *DwellingCatalogKind(int interaction);
