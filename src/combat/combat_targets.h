// The opponent of a battle: a wandering band or a castle garrison of the game,
// or the one the pending question is about.
#pragma once

#include "combat/combat_engine.h"

struct Foe;

// Fill `out` for a fight against the band or castle with that id; the army
// points into the game's record, which must outlive the battle.
void CombatTargetForFoe(const Game *game, const char *foe_id, CombatTarget *out);
void CombatTargetForCastle(const Game *game, const char *castle_id, CombatTarget *out);
bool CombatFoeFieldsFullBand(const Game *game, const Foe *foe);
// The fight the pending question is about: a siege (is_foe 0) or a band
// (is_foe 1); false when the question is no fight.
bool CombatTargetForPendingFlow(const Game *game, int *is_foe, CombatTarget *out);
