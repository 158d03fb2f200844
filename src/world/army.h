// The hero's army, recruiting, garrisons and the wandering armies that follow him.
#pragma once

struct Game;
struct Map;
struct Fog;
struct Foe;
struct TroopDef;

// The king's castle sells its troops without a population limit.
constexpr int CASTLE_RECRUIT_CAP = 268435456;

// Army.
int GameArmyStackCount(const Game *game);
int GameArmyTotalLeadership(const Game *game);
// Moves the filled stacks up in their order and empties the rest.
void GameCompactArmy(Game *game);
// 'H' high, 'L' low or 'N' normal morale of one stack beside the others.
char GameArmySlotMorale(const Game *game, int slot);
// 0 added for free; 1 refused (no game or id, n <= 0, no slot).
int GameAddTroop(Game *game, const char *troop_id, int n);

// Recruiting.
int GameMaxRecruitable(const Game *game, const char *troop_id);
bool GameCastleOffersTroop(const Game *game, const TroopDef *troop);
// How many can be bought where the hero stands; -1 when none.
int GameRecruitLocationCap(const Game *game, const char *troop_id);
// 0 bought; 1 too little gold; 2 no such troop or no slot; 3 beyond the
// leadership; 4 not sold here or too few.
int GameBuyTroop(Game *game, const char *troop_id, int n);

// Garrisons of a castle the hero owns and stands at. 0 moved; 1 refused;
// 2 (garrisoning) the army would be left empty.
int GameGarrisonTroopCount(Game *game, const char *castle_id, int army_slot, int n);
int GameGarrisonTroop(Game *game, const char *castle_id, int army_slot);
int GameUngarrisonTroopCount(Game *game, const char *castle_id, int garrison_slot, int n);
int GameUngarrisonTroop(Game *game, const char *castle_id, int garrison_slot);

// Wandering armies.
// True when a friendly wandering army of that zone started at x, y.
bool GameFriendlyFoeOriginAt(const Game *game, const char *zone_id, int x, int y);
// True when the band asks for a troop the army does not hold.
bool GameFoeBarsHero(const Game *game, const Foe *foe);
// Moves the bands near the hero one square towards his previous square; the
// index of a band that reached him (the last one in table order), else -1.
int GameFoesFollow(Game *game, Map *map);
// False when the pack demands a free square next to the hero and none is.
bool GameFoeCanEvade(const Game *game, const Map *map, const Fog *fog);
