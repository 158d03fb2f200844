// Towns: spell charges and their room, the magic rites, the alcove's price,
// boats, siege weapons, spells for sale and the informant's artifact hint.
#pragma once

#include <cstddef>

struct Game;
struct Town;

// Spell counts.
int GameKnownSpells(const Game *game);
int GameSpellRoom(const Game *game, int spell_index);

// Whether some artifact of that power has been found.
bool GameArtifactPowerFound(const Game *game, int power);

// Rites and the alcove.
bool GameHasRites(const Game *game, const char *zone_id);
bool GameTownHasRites(const Game *game, const char *town_id);
int GameAlcoveCost(const Game *game, const char *zone_id);

// Purchases in the town the hero stands in. Gold must exceed a price.
// 0 rented; 1 refused.
int GameRentBoat(Game *game, int x, int y, const char *zone_id);
// 2 given up (also: not in a town, nothing changed); 3 refused while sailing.
int GameCancelBoat(Game *game);
// 0 bought; 1 already held; 2 not in a town or too little gold.
int GameBuySiege(Game *game);
// 0 bought; 1 not possible here; 2 no room for another charge; 3 too little
// gold; 4 no rites for this town.
int GameBuySpell(Game *game, const char *town_id);

// The town's row, marked visited; made on first entry in the first free row.
Town *GameTouchTown(Game *game, const char *town_id);

// Where an artifact not yet found lies, as the town's informant names it; the
// same town names the same spot until that artifact is found.
bool GameTownArtifactIntel(const Game *game, const char *town_id, char *zone, size_t zone_size, int *x,
                           int *y);
