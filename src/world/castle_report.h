// Finders of the game's castle and wandering-army records, the count words
// and the informant's report on a castle's owner and garrison.
#pragma once

#include <cstddef>

struct Game;
struct Castle;
struct Foe;

// The first castle of the game with that id; null when none.
Castle *GameFindCastle(Game *game, const char *castle_id);
const Castle *GameFindCastleConst(const Game *game, const char *castle_id);

// The first wandering army with that id in the hero's zone (in any zone while
// the hero has none); dead ones are found too.
Foe *GameFindFoe(Game *game, const char *foe_id);
const Foe *GameFindFoeConst(const Game *game, const char *foe_id);

// The pack's word for a troop count ("" for counts of 0 or less or when the
// pack has none).
const char *GameNumberName(const Game *game, int n);

// The report a town's informant gives on a castle, and the same report as the
// castle gate shows it. False, with the text emptied, when the castle is not
// in the pack or the game.
bool GameCastleReport(const Game *game, const char *castle_id, char *text, size_t size);
bool GameCastleGateReport(const Game *game, const char *castle_id, char *text, size_t size);
