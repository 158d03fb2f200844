// Moving the hero between zones: the zone switch, the gate spells' list of
// destinations and their journey, the temporary death, flying and landing.
#pragma once

struct Game;
struct Map;
struct Fog;
struct Resources;
struct TroopDef;

// One place a gate spell can take the hero to.
struct GateDestination {
    char name[64];
    char zone[32];
    int x;
    int y;
};

// Loads another zone and puts the hero at its arrival spot. When the zone's
// map cannot be loaded the game stays on its zone with its map and live fog.
bool GameSwitchZone(Game *game, Map *map, Fog *fog, const char *zone_id);
// Fills up to max_rows visited towns (towns set) or castles, sorted by name.
int GameGateDestinations(const Game *game, bool towns, GateDestination *rows, int max_rows);
bool GameGateTeleport(Game *game, Map *map, Fog *fog, const GateDestination *row, const char *spell_id);
void GameTempDeath(Game *game, Map *map, Fog *fog, const Resources *resources);

bool GameTroopFlies(const TroopDef *troop);
bool GamePlayerCanFly(const Game *game);
bool GameMountFly(Game *game);
bool GameCanLandAt(const Game *game, const Map *map, int x, int y);
bool GameLandHere(Game *game, const Map *map);
