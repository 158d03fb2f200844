// The agents' battle policy on small hand-set fields: which action and which
// spell the one-step look-ahead picks, the threat it reckons with, where the
// solver's fork differs, and that its probes never reach the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agents/combat_policy.h"
#include "combat/combat_fixture.h"
#include "combat/combat_spells.h"

namespace {

struct Field {
    CombatWorld w;
    CombatState st;
    int imp, archer, bat, brute;
    Field() {
        for (const char *id : {"clone", "teleport", "fireball", "lightning", "freeze", "resurrect", "turn_undead"})
            w.spell(id);
        imp = w.troops({{.id = "imp"},
                        {.id = "archer", .ranged_min = 1, .ranged_max = 1, .shots = 5},
                        {.id = "bat", .abilities = TROOP_FLY, .move_rate = 1},
                        {.id = "brute", .skill = 4, .move_rate = 2}});
        archer = imp + 1;
        bat = imp + 2;
        brute = imp + 3;
        w.res()->troops[imp].move_rate = 2;
        w.begin(&st);
        w.game.spell_power = 1;
        st.unit_id = 0;
    }
    CombatUnit &own(int slot, int troop, int count, int x, int y) { return w.put(&st, 0, slot, troop, count, x, y); }
    CombatUnit &foe(int slot, int troop, int count, int x, int y) { return w.put(&st, 1, slot, troop, count, x, y); }
    void magic(int spell, int charges) {
        w.game.knows_magic = true;
        w.game.spell_charges[spell] = charges;
    }
    std::string units() const { return std::string(reinterpret_cast<const char *>(st.units), sizeof st.units); }
};

TEST(AgentPolicy, StacksThatCannotAct) {
    struct Case {
        const char *name;
        int unit_id;
        bool frozen;
        int troop;  // -2: the imp
        int expect_return;
        bool expect_acted;
    };
    const Case cases[] = {
        {"no_active_stack", -1, false, -2, 0, false},
        {"slot_off_the_record", 5, false, -2, 0, false},
        {"frozen", 0, true, -2, 1, true},
        {"unknown_troop", 0, false, 99, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (auto fn : {demo_combat_policy, autoplay_combat_policy}) {
            Field f;
            CombatUnit &u = f.own(0, f.imp, 10, 2, 2);
            f.foe(0, f.imp, 10, 3, 2);
            u.frozen = c.frozen;
            if (c.troop != -2) u.troop = c.troop;
            f.st.unit_id = c.unit_id;
            const std::string before_foes(reinterpret_cast<const char *>(f.st.units[1]), sizeof f.st.units[1]);
            EXPECT_EQ(fn(&f.st, nullptr), c.expect_return);
            EXPECT_EQ(f.st.units[0][0].acted, c.expect_acted);
            EXPECT_EQ(f.st.units[0][0].x, 2);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(f.st.units[1]), sizeof f.st.units[1]), before_foes);
        }
    }
}

TEST(AgentPolicy, StrikesTheStackBesideIt) {
    Field f;
    f.own(0, f.imp, 10, 2, 2);
    f.foe(0, f.imp, 10, 3, 2);
    f.foe(1, f.imp, 10, 5, 4);
    EXPECT_EQ(demo_combat_policy(&f.st, nullptr), 1);
    EXPECT_LT(f.st.units[1][0].count, 10);
    EXPECT_EQ(f.st.units[1][1].count, 10);
    EXPECT_TRUE(f.st.units[0][0].acted);
    EXPECT_EQ(f.st.units[0][0].x, 2);
}

TEST(AgentPolicy, StepsNearerWithoutSpendingItsTurn) {
    // Every step that gets nearer scores the same; the first in the scan
    // order (upward rows first, then left to right) is taken.
    Field f;
    f.own(0, f.imp, 10, 0, 2);
    f.foe(0, f.imp, 10, 5, 2);
    EXPECT_EQ(demo_combat_policy(&f.st, nullptr), 1);
    const CombatUnit &u = f.st.units[0][0];
    EXPECT_EQ(u.x, 1);
    EXPECT_EQ(u.y, 1);
    EXPECT_FALSE(u.acted);
    EXPECT_EQ(u.moves, 1);
}

TEST(AgentPolicy, BoxedInItWaits) {
    Field f;
    f.own(0, f.imp, 10, 0, 0);
    f.foe(0, f.imp, 10, 5, 4);
    f.st.obstacles[0][1] = f.st.obstacles[1][0] = f.st.obstacles[1][1] = 1;
    EXPECT_EQ(demo_combat_policy(&f.st, nullptr), 1);
    EXPECT_TRUE(f.st.units[0][0].acted);
    EXPECT_EQ(f.st.units[0][0].x, 0);
    EXPECT_EQ(f.st.units[0][0].y, 0);
    EXPECT_EQ(f.st.units[1][0].count, 10);
}

TEST(AgentPolicy, AShooterShootsUnlessSurrounded) {
    {
        Field f;
        f.own(0, f.archer, 20, 0, 2);
        f.foe(0, f.imp, 10, 5, 2);
        demo_combat_policy(&f.st, nullptr);
        EXPECT_EQ(f.st.units[0][0].shots, 4);
        EXPECT_LT(f.st.units[1][0].count, 10);
        EXPECT_TRUE(f.st.units[0][0].acted);
    }
    {
        Field f;
        f.own(0, f.archer, 20, 2, 2);
        f.foe(0, f.imp, 10, 3, 2);
        f.foe(1, f.imp, 10, 5, 0);
        demo_combat_policy(&f.st, nullptr);
        EXPECT_EQ(f.st.units[0][0].shots, 5);
        EXPECT_LT(f.st.units[1][0].count, 10);
        EXPECT_EQ(f.st.units[1][1].count, 10);
    }
}

TEST(AgentPolicy, AFlyerUnderThreatFliesClearWhileItsSideShoots) {
    // Striking the brute costs the bat its stack and every cell beside the
    // brute leaves it exposed; with a shooter on its side the bat flies to
    // the first cell farthest from the enemy and keeps its turn.
    Field f;
    f.own(0, f.bat, 10, 1, 1);
    f.own(1, f.archer, 5, 0, 4);
    f.foe(0, f.brute, 50, 2, 1);
    EXPECT_EQ(demo_combat_policy(&f.st, nullptr), 1);
    const CombatUnit &u = f.st.units[0][0];
    EXPECT_EQ(u.x, 5);
    EXPECT_EQ(u.y, 0);
    EXPECT_FALSE(u.acted);
    EXPECT_EQ(u.fly_moves, 1);
    EXPECT_EQ(f.st.units[1][0].count, 50);
}

TEST(AgentPolicyThreat, WhatTheEnemyWouldDealNext) {
    // The side's stacks in slots 1 and 3 hold equal counts but die at
    // different rates, so the shooter's target shows in the damage. With a
    // stack beside it the shooter is surrounded and only strikes.
    for (bool surrounded : {false, true}) {
        SCOPED_TRACE(surrounded ? "surrounded" : "free");
        Field f;
        f.own(0, f.imp, 5, 0, 0);
        f.own(1, f.imp, 30, 0, 2);
        f.own(3, f.brute, 30, 0, 4);
        if (surrounded) f.own(2, f.imp, 7, 4, 2);
        f.foe(0, f.archer, 10, 5, 2);
        f.foe(1, f.imp, 10, 1, 0);
        f.foe(2, f.imp, 10, 4, 4);
        f.foe(3, f.imp, 10, 2, 4).frozen = true;
        const std::string units = f.units();
        const uint32_t print = GameFingerprint(&f.w.game, GAME_FNV_BASIS);

        if (surrounded) {
            EXPECT_EQ(probe_enemy_output(&f.st, 0, 0), probe_attack(&f.st, 1, 0, 0, 2, false).target_side_lost);
        } else {
            const int64_t shot_at_1 = probe_attack(&f.st, 1, 0, 0, 1, true).target_side_lost;
            const int64_t shot_at_3 = probe_attack(&f.st, 1, 0, 0, 3, true).target_side_lost;
            ASSERT_NE(shot_at_1, shot_at_3);
            EXPECT_EQ(probe_enemy_output(&f.st, 0, 0), shot_at_1);
            EXPECT_EQ(autoplay_enemy_output(&f.st, 0, 0), shot_at_1);
        }
        EXPECT_EQ(probe_enemy_output(&f.st, 0, 1), probe_attack(&f.st, 1, 1, 0, 0, false).target_side_lost);
        EXPECT_GT(probe_enemy_output(&f.st, 0, 1), 0);
        EXPECT_EQ(probe_enemy_output(&f.st, 0, 2), 0);  // nobody beside it
        EXPECT_EQ(probe_enemy_output(&f.st, 0, 3), 0);  // frozen
        EXPECT_EQ(probe_enemy_output(&f.st, 0, 4), 0);  // empty
        EXPECT_EQ(f.units(), units);
        EXPECT_EQ(GameFingerprint(&f.w.game, GAME_FNV_BASIS), print);
    }
}

TEST(AgentPolicyThreat, SideHitPointsLeaveWoundsOut) {
    Field f;
    f.w.res()->troops[f.brute].hit_points = 4;
    f.own(0, f.brute, 10, 0, 0).wound = 3;
    f.own(1, f.imp, 5, 0, 1);
    f.own(2, f.imp, 0, 0, 2);
    EXPECT_EQ(probe_side_hp(&f.st, 0), 10 * 4 - 3 + 5);
    EXPECT_EQ(side_hp(&f.st, 0), probe_side_hp(&f.st, 0));
    EXPECT_EQ(probe_side_hp(&f.st, 1), 0);
}

TEST(AgentPolicySpells, FireballGoesWhereItTakesAThreatAway) {
    // Both stacks lose the same to the fireball; only the one beside the
    // hero's stack threatens it.
    Field f;
    f.own(0, f.imp, 100, 2, 2);
    f.foe(0, f.imp, 100, 5, 0);
    f.foe(1, f.imp, 100, 3, 2);
    f.magic(COMBAT_SPELL_FIREBALL, 1);
    f.magic(COMBAT_SPELL_LIGHTNING, 1);
    const uint32_t followers = static_cast<uint32_t>(f.w.game.followers_killed);
    demo_combat_policy(&f.st, nullptr);
    EXPECT_EQ(f.w.game.spell_charges[COMBAT_SPELL_FIREBALL], 0);
    EXPECT_EQ(f.w.game.spell_charges[COMBAT_SPELL_LIGHTNING], 1);
    EXPECT_EQ(f.st.units[1][0].count, 100);
    EXPECT_LT(f.st.units[1][1].count, 75);  // the fireball, then the stack's own blow
    EXPECT_EQ(f.st.spells_cast, 1);
    EXPECT_TRUE(f.st.units[0][0].acted);
    EXPECT_EQ(static_cast<uint32_t>(f.w.game.followers_killed) - followers,
              static_cast<uint32_t>(100 - f.st.units[0][0].count));
}

TEST(AgentPolicySpells, WhenNoSpellIsWorthIt) {
    struct Case {
        const char *name;
        int spell;
        bool threatened;
        bool already_cast;
        bool expect_cast;
    };
    const Case cases[] = {
        {"freeze_a_threat", COMBAT_SPELL_FREEZE, true, false, true},
        {"freeze_no_threat", COMBAT_SPELL_FREEZE, false, false, false},
        {"fireball_after_a_spell_this_round", COMBAT_SPELL_FIREBALL, true, true, false},
        {"clone_grows_the_stack", COMBAT_SPELL_CLONE, false, false, true},
        {"no_magic", COMBAT_SPELL_FIREBALL, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        f.own(0, f.imp, 50, 2, 2);
        f.foe(0, f.imp, 50, c.threatened ? 3 : 5, c.threatened ? 2 : 0);
        f.magic(c.spell, 2);
        if (std::string(c.name) == "no_magic") f.w.game.knows_magic = false;
        if (c.already_cast) f.st.spells_cast = 1;
        demo_combat_policy(&f.st, nullptr);
        EXPECT_EQ(f.w.game.spell_charges[c.spell], c.expect_cast ? 1 : 2);
    }
}

TEST(AgentPolicySpells, TeleportPushesAWalkerAwayOnlyInTheDemo) {
    // The walker stands beside the hero's only stack: the demo sends it to
    // the first free cell farthest from the hero's stacks (scanning rows,
    // then columns); the solver's fork only
    // brings a stack to a threat, and this one is already there.
    for (bool demo : {true, false}) {
        SCOPED_TRACE(demo ? "demo" : "autoplay");
        Field f;
        f.own(0, f.imp, 10, 0, 0);
        f.foe(0, f.imp, 50, 1, 1);
        f.magic(COMBAT_SPELL_TELEPORT, 1);
        (demo ? demo_combat_policy : autoplay_combat_policy)(&f.st, nullptr);
        const CombatUnit &e = f.st.units[1][0];
        if (demo) {
            EXPECT_EQ(f.w.game.spell_charges[COMBAT_SPELL_TELEPORT], 0);
            EXPECT_EQ(e.x, 5);
            EXPECT_EQ(e.y, 0);
        } else {
            EXPECT_EQ(f.w.game.spell_charges[COMBAT_SPELL_TELEPORT], 1);
            EXPECT_EQ(e.x, 1);
            EXPECT_EQ(e.y, 1);
        }
    }
}

TEST(AgentPolicySpells, TeleportBringsTheStrongestStackToTheBiggestThreat) {
    // The first free cell of the order around the threat is below and to its
    // left; the stack then strikes from there.
    for (auto fn : {demo_combat_policy, autoplay_combat_policy}) {
        Field f;
        f.own(0, f.imp, 5, 0, 0);
        f.own(1, f.imp, 80, 0, 4);
        f.foe(0, f.archer, 40, 4, 1);
        f.magic(COMBAT_SPELL_TELEPORT, 1);
        f.st.unit_id = 1;
        fn(&f.st, nullptr);
        EXPECT_EQ(f.w.game.spell_charges[COMBAT_SPELL_TELEPORT], 0);
        EXPECT_EQ(f.st.units[0][1].x, 3);
        EXPECT_EQ(f.st.units[0][1].y, 2);
        EXPECT_LT(f.st.units[1][0].count, 40);
    }
}

}  // namespace
