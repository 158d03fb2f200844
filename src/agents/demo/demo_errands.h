// The demo agent's errands: business in towns and at the home castle, one
// walking step, a dig for the scepter, the continent to sail to, a battle
// foreseen with the raise-control spell, and how many troops it would buy.
#pragma once

#include <cstdint>

struct Game;
struct Map;
struct Fog;
struct Resources;
struct TroopDef;
struct CombatTarget;
struct CombatRecording;

// True when something was bought or taken.
bool town_business(Game *game, Resources *res);
bool home_business(Game *game);
// One step toward the cell; true when the step made progress.
bool walk_toward(Game *game, Map *map, Fog *fog, Resources *res, int x, int y);
void dig_here(Game *game, Resources *res);
// A zone index of the pack, or -1.
int pick_sail_zone(Game *game, Resources *res);
// The raise-control casts that make the battle a win with at least `needed`
// stacks left, or -1. The recording, when given, holds the last battle tried.
int demo_predict_boost(Game *game, int is_foe, const CombatTarget *target, int needed, CombatRecording *recording,
                       int *survivors);
int recruit_count_for(Game *game, const TroopDef *troop);
bool morale_safe_with(const Game *game, const char *troop_id);
const TroopDef *best_home_buy(Game *game, int *count);
