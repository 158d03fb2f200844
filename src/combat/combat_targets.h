// The opponent of a battle: a wandering band or a castle garrison of the game.
#pragma once

#include "combat/combat_engine.h"

struct Foe;

// Fill `out` for a fight against the band or castle with that id; the army
// points into the game's record, which must outlive the battle.
void CombatTargetForFoe(const Game *game, const char *foe_id, CombatTarget *out);
void CombatTargetForCastle(const Game *game, const char *castle_id, CombatTarget *out);
bool CombatFoeFieldsFullBand(const Game *game, const Foe *foe);
