// New games: one of 256 seeded worlds generated in a fixed order of draws, and
// the preparation of a game that a save will fill.
#pragma once

struct Game;
struct Foe;
struct WanderingArmyDef;

// Creates a new game in the record, whose `resources` must be set. A seed
// index of 0 to 255 chooses the world; -1 keeps a seed already in the record
// or derives one from the clock, the class and the name. Running out of
// memory ends the program.
void GameInitSeeded(Game *game, const char *hero_name, int class_index, int difficulty, int ignored,
                    int seed_index);
void GameInit(Game *game, const char *hero_name, int class_index, int difficulty, int ignored);

// The steps of the generation.
void bury_scepter(Game *game, int zone_index);
void salt_spells(Game *game);
void salt_continent(Game *game, int zone_index, int artifacts, int navmaps, int orbs, int telecaves,
                    int dwellings, int friendly_foes);
void salt_villains(Game *game);
// A fresh random garrison; also the fate of abandoned castles at week ends.
void repopulate_castle(Game *game, int castle_index);
void add_foe(Game *game, int zone_index, const char *zone_id, int x, int y, const char *id, bool friendly,
             bool is_static, const WanderingArmyDef *army);

// The pack's wandering-army row that a hostile foe comes from, or null.
const WanderingArmyDef *GameFoeArmy(const Game *game, const Foe *foe);
