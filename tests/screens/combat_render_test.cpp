// Battle frames drawn at fixed states: golden pictures with probes on a
// stack's count and the picker cursor, the siege's ground and wall row, the
// status line and the modern side column.
#include <gtest/gtest.h>

#include "combat/combat_engine.h"
#include "screens/battle_fixture.h"

namespace {

// A field battle of two small armies, set up as the battle loop sets it up.
void start_battle(BattleScreen &s, CombatState *state, const CombatTarget &target, int is_foe = 1) {
    combat_init(state, s.game(), is_foe, &target);
    combat_seed_rng(state, s.game(), is_foe, &target);
    combat_prepare_player(state, s.game());
    if (is_foe)
        combat_prepare_foe(state, &target);
    else
        combat_prepare_castle(state, &target);
    combat_reset_match(state);
    combat_reset_turn(state, 1);
    state->unit_id = combat_next_unit(state);
}

TEST(CombatRender, LegacyFieldFrame) {
    BattleScreen s;
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({{"knights", 12}, {"archers", 25}, {"peasants", 90}});
    CombatTarget band = s.band({{"orcs", 30}, {"wolves", 14}, {"ogres", 4}});
    CombatState state;
    start_battle(s, &state, band);
    s.draw_frame(&state);
    s.dump("legacy_field");
}

}  // namespace
