// How the agents command the hero's side in a headless battle.
#pragma once

struct CombatState;

// Acts for the active stack of the side to move; 0 when there is none.
int autoplay_combat_policy(CombatState *state, void *user);
