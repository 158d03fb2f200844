// The opponent of a battle built from the game's wandering bands and castles,
// and from the question the rules are waiting for.
#include <gtest/gtest.h>

#include "adventure/pending_flows.h"
#include "combat/combat_targets.h"
#include "combat_fixture.h"
#include "world/castle_report.h"

namespace {

// Checks how a CombatTarget gets its name, id, army, slot count and full_band flag from a
// wandering band, a castle or the pending question. Every row builds its own CombatWorld, sets the
// pack's values before w.start() and the game's values after it. Bands are looked up in the hero's
// current zone, and a target that isn't found still gets a name and an id, but no army and no
// slots. The last test adds the step that picks castle or band from pending_flow.
TEST(CombatTarget, WanderingBands) {
    struct Case {
        const char *name;
        const char *foe_zone;
        bool is_static;
        bool pack_full_band;
        bool found;
        bool full_band;
    };
    const Case cases[] = {
        {"roaming", "east", false, true, true, false},
        {"guardian", "east", true, true, true, true},
        {"guardian_without_the_pack_rule", "east", true, false, true, false},
        {"other_zone", "west", true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        w.res()->combat.guardian_full_band = c.pack_full_band;
        w.start();
        SET_TEXT(w.game.zone, "east");
        Foe &f = w.foe(c.foe_zone, "band_a", 3, 4);
        f.is_static = c.is_static;
        SET_TEXT(f.garrison[0].troop_id, "imp");
        f.garrison[0].count = 7;
        CombatTarget t;
        t.slot_count = 99;
        CombatTargetForFoe(&w.game, "band_a", &t);
        EXPECT_STREQ(t.name, "Hostile band");
        EXPECT_STREQ(t.id, "band_a");
        EXPECT_EQ(t.army != nullptr, c.found);
        EXPECT_EQ(t.slot_count, c.found ? 5 : 0);
        EXPECT_EQ(t.full_band, c.full_band);
        if (c.found) {
            EXPECT_EQ(t.army, GameFindFoeConst(&w.game, "band_a")->garrison);
        }
        EXPECT_EQ(CombatFoeFieldsFullBand(&w.game, nullptr), false);
    }
}

TEST(CombatTarget, CastlesAndWhoHoldsThem) {
    struct Case {
        const char *name;
        const char *villain;   // the castle's garrisoning villain
        const char *def_name;  // the pack's name of the castle
        bool in_game;
        const char *expected;
    };
    // The name is chosen in steps: the villain's name, else the pack's name for the castle, else
    // the castle's id. The villain "nobody" is not in the pack, so that row falls back to "Old
    // Keep".
    const Case cases[] = {
        {"villain", "baron", "Old Keep", true, "Baron Gray"},
        {"unknown_villain", "nobody", "Old Keep", true, "Old Keep"},
        {"no_villain", "", "Old Keep", true, "Old Keep"},
        {"no_names", "", "", true, "keep"},
        {"missing_from_the_game", "baron", "Old Keep", false, "Old Keep"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        SET_TEXT(w.castle("keep").name, c.def_name);
        w.villain("baron", "Baron Gray");
        w.start();
        // Without the id the game has no castle "keep", so the villain written into slot 0 below
        // is not used and the name comes from the pack.
        if (c.in_game) {
            SET_TEXT(w.game.castles[0].id, "keep");
        }
        SET_TEXT(w.game.castles[0].villain, c.villain);
        CombatTarget t;
        CombatTargetForCastle(&w.game, "keep", &t);
        EXPECT_STREQ(t.name, c.expected);
        EXPECT_STREQ(t.id, "keep");
        // The army must be the castle's own garrison array inside the game, not a copy of it.
        EXPECT_EQ(t.army, c.in_game ? w.game.castles[0].garrison : nullptr);
        EXPECT_EQ(t.slot_count, c.in_game ? 5 : 0);
        EXPECT_FALSE(t.full_band);
    }
}

TEST(CombatTarget, ThePendingFight) {
    struct Case {
        int flow;
        bool fight;
        int is_foe;
        const char *name;
    };
    // Both siege flows lead to the castle (is_foe 0) and the hostile band to the foe (is_foe 1).
    // The other flows are no fight, and is_foe ends at its starting -1.
    const Case cases[] = {
        {FLOW_SIEGE_MONSTER, true, 0, "Old Keep"},
        {FLOW_SIEGE_VILLAIN, true, 0, "Old Keep"},
        {FLOW_FOE_HOSTILE, true, 1, "Hostile band"},
        {FLOW_FOE_FRIENDLY, false, -1, ""},
        {FLOW_NONE, false, -1, ""},
        {FLOW_CHEST_CHOICE, false, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flow);
        CombatWorld w;
        SET_TEXT(w.castle("keep").name, "Old Keep");
        w.start();
        SET_TEXT(w.game.castles[0].id, "keep");
        w.foe("", "band_b", 1, 1);
        // The pending values are globals shared by all tests, so they are cleared before each row
        // and again after it.
        pending_reset();
        pending_flow = c.flow;
        // Both ids are set in every row, so the flow alone decides which of them is used.
        SET_TEXT(pending_castle_id, "keep");
        SET_TEXT(pending_foe_id, "band_b");
        int is_foe = -1;
        CombatTarget t{};
        EXPECT_EQ(CombatTargetForPendingFlow(&w.game, &is_foe, &t), c.fight);
        EXPECT_EQ(is_foe, c.is_foe);
        EXPECT_STREQ(t.name, c.name);
        if (c.fight) {
            EXPECT_NE(t.army, nullptr);
        }
        pending_reset();
    }
}

}  // namespace
