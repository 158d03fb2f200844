// Lasting changes to the zone maps kept in the Game (placed objects, used-up
// tiles, laid bridges, fired zone events), their replay and zone events.
#pragma once

struct Game;
struct Map;
struct Fog;

void GameAddPlacement(Game *game, const char *zone_id, int x, int y, int kind, const char *id);
void GameAddConsumed(Game *game, const char *zone_id, int x, int y);
void GameAddBridge(Game *game, const char *zone_id, int x, int y, int vertical);

// Replays the game's changes of one zone onto a freshly loaded map of it.
void GameApplyTileMutations(Game *game, Map *map, const char *zone_id);
// Loads a zone with this game's objects and replays its changes; on failure
// the map is left as it was.
bool GameReloadZoneMap(Game *game, Map *map, const char *zone_id);

bool GameEventFired(const Game *game, const char *zone_id, const char *event_id);
// Fires the current zone's event at x, y when it is due; true when it fired.
bool GameTryFireEvent(Game *game, Map *map, Fog *fog, int x, int y);
