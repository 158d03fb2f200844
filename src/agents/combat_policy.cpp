// How the agents command the hero's side in a headless battle.
#include "agents/combat_policy.h"

#include "combat/combat_headless.h"

// The agents' own look-ahead comes with the demo agent; until then the hero's
// side is played by the engine's built-in AI.
int autoplay_combat_policy(CombatState *state, void *user) {
    return combat_default_player_fn(state, user);
}
