// Whole battles without a screen: the runner with its step budget, stall test
// and policy callback, the recording the screens replay, and the damage digest.
#pragma once

#include <cstdint>

#include "combat/combat_engine.h"

// Acts for side 0's active stack; nonzero when it did something.
typedef int (*CombatPolicyFn)(CombatState *state, void *user);

enum CombatActionKind : uint8_t {
    COMBAT_ACTION_WALK = 0,
    COMBAT_ACTION_FLY = 1,
    COMBAT_ACTION_MELEE = 2,
    COMBAT_ACTION_RANGED = 3,
    COMBAT_ACTION_NONE = 4,
};

constexpr uint8_t COMBAT_NO_TARGET = 255;

struct CombatRecordingEntry {
    uint8_t side;
    uint8_t slot;
    uint8_t kind;  // CombatActionKind
    uint8_t target_side;
    uint8_t target_slot;
    uint8_t x_before;
    uint8_t y_before;
    uint8_t x_after;
    uint8_t y_after;
    uint8_t reserved;
    int16_t actor_count;   // held at the int16 limits when the count is beyond them
    int16_t target_count;  // likewise
    char log[COMBAT_LINE_SIZE];
};

// Owned and sized by the caller: `entries` may be null, and then only the
// outcome and the summary are filled.
struct CombatRecording {
    int count;
    int capacity;
    int outcome;  // CombatResult; 0 when cut off unresolved
    CombatRecordingEntry *entries;
    int surviving_stacks;
    int64_t surviving_hit_points;
};

// 0 when the hero won, 1 otherwise.
int combat_run_headless_rec(Game *game, int is_foe, const CombatTarget *target, int steps,
                            CombatPolicyFn policy, void *user, CombatRecording *recording);
int combat_run_headless(Game *game, int is_foe, const CombatTarget *target, int steps);
int combat_run_headless_ex(Game *game, int is_foe, const CombatTarget *target, int steps,
                           CombatPolicyFn policy, void *user);
int combat_default_player_fn(CombatState *state, void *user);

// A repeated melee exchange between two stacks condensed into one number;
// 0 when a troop id is not in the catalog.
uint64_t combat_test_digest(uint64_t seed, const char *troop_a, int count_a, const char *troop_b, int count_b,
                            int exchanges);
