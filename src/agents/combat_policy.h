// The agents' battle policy: a one-step look-ahead that casts the most valuable
// combat spell, then tries every action of the active stack on a scratch copy
// of the battle and carries out the best. The demo and the solver each own a
// fork with its own scratch records.
#pragma once

#include <cstdint>

#include "combat/combat_engine.h"

// What one simulated attack did.
struct ProbeAttackResult {
    int64_t target_side_lost;    // hit points the target's side lost
    int64_t attacker_side_lost;  // hit points the attacker's side lost to retaliation
    bool destroyed;              // the target stack was wiped out
    int killed;                  // troops of the target stack that died
};

// Both act for the active stack of the side to move: 0 when there is none,
// else 1. Neither is reentrant; the two may interleave.
int demo_combat_policy(CombatState *state, void *user);
int autoplay_combat_policy(CombatState *state, void *user);
// The demo's policy as the headless runner's callback.
int demo_player_fn(CombatState *state, void *user);

// The demo's measures (over its scratch records).
int64_t probe_side_hp(const CombatState *state, int side);
int64_t probe_enemy_output(const CombatState *state, int side, int enemy_slot);
ProbeAttackResult probe_attack(const CombatState *state, int attacker_side, int attacker_slot, int target_side,
                               int target_slot, bool ranged);

// The solver's copies of the same measures (over its own scratch records).
int64_t side_hp(const CombatState *state, int side);
int64_t autoplay_enemy_output(const CombatState *state, int side, int enemy_slot);
ProbeAttackResult autoplay_probe_attack(const CombatState *state, int attacker_side, int attacker_slot,
                                        int target_side, int target_slot, bool ranged);
