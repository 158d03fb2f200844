// The built-in combat opponent: attack what stands next to the stack, else
// shoot, else fly next to a target, else step toward it.
#pragma once

#include "combat/combat_engine.h"

// 1 when the active stack was handled, 0 when there is none.
int combat_ai_action(CombatState *state);
// The stack code (side * 5 + slot + 1) of the chosen target, 0 for none.
int ai_pick_target(const CombatState *state, int side, int slot, bool adjacent_only);
// The step among the eight neighbouring cells that brings `unit` (a stack of
// `state`) nearest to (target_x, target_y), (0, 0) for none; returns a length
// that grows with the remaining distance.
int unit_move_offset(const CombatState *state, const CombatUnit *unit, int target_x, int target_y, int *dx,
                     int *dy);
