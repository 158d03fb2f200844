// Whole battles without a screen: the step budget and the stall test, what a
// recording holds for each kind of action, and what a win writes back.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "combat/combat_headless.h"
#include "combat/combat_spells.h"
#include "combat_fixture.h"

namespace {

// Runs whole battles through combat_run_headless_rec, with a small policy function playing the
// hero, and checks the return value, the recording and what was written back to the game. A test
// adds its troops, calls start, fills army slots with hero and foe, and then calls run. The band
// and the recording point into the arena's own arrays, so a copied arena would still use the
// storage of the first.
struct Arena {
    CombatWorld w;
    GarrisonSlot army[5] = {};
    CombatTarget band{};
    std::vector<CombatRecordingEntry> entries = std::vector<CombatRecordingEntry>(64);
    CombatRecording rec{};

    Arena() {
        std::strcpy(band.name, "Hostile band");
        std::strcpy(band.id, "band_1");
        band.army = army;
        band.slot_count = 5;
        rec.entries = entries.data();
        rec.capacity = static_cast<int>(entries.size());
    }
    // Call after the troops are added.
    void start() {
        // Without rocks the paths depend on the stacks alone, and the high leadership below keeps
        // the hero's stacks in control.
        w.res()->combat.field_obstacle_chance = 0;
        w.start();
        w.game.leadership_current = 1000000;
    }
    void hero(int slot, const char *troop, int count) {
        SET_TEXT(w.game.army[slot].troop_id, troop);
        w.game.army[slot].count = count;
    }
    void foe(int slot, const char *troop, int count) {
        SET_TEXT(army[slot].troop_id, troop);
        army[slot].count = count;
    }
    // Gives 0 for a win and 1 for a loss or a battle cut short.
    int run(int steps, CombatPolicyFn policy, void *user = nullptr) {
        return combat_run_headless_rec(&w.game, 1, &band, steps, policy, user, &rec);
    }
};

struct Calls {
    int n = 0;
};

int idle_policy(CombatState *, void *user) {
    ++static_cast<Calls *>(user)->n;
    return 0;
}

// Acts every time without ending anything: its stack's wound goes 0, 1, 0...
int fidget_policy(CombatState *st, void *user) {
    ++static_cast<Calls *>(user)->n;
    CombatUnit &u = st->units[0][st->unit_id];
    // Flipping between 0 and 1 changes the battle at each call, so the stall test does not end it
    // and the step budget is what runs out.
    u.wound = 1 - u.wound;
    u.acted = true;
    return 1;
}

int stand_policy(CombatState *st, void *) {
    st->units[0][st->unit_id].acted = true;
    return 1;
}

TEST(HeadlessBudget, AnIdlePolicyStallsAfter512Calls) {
    Arena a;
    a.w.troops({{.id = "imp"}});
    a.start();
    a.hero(0, "imp", 5);
    a.foe(0, "imp", 5);
    Calls calls;
    EXPECT_EQ(a.run(0, idle_policy, &calls), 1);
    // The policy does nothing, and 512 calls without progress end the battle well before the 4096
    // steps that a step count of 0 allows.
    EXPECT_EQ(calls.n, 512);
    EXPECT_EQ(a.rec.outcome, COMBAT_RESULT_ONGOING);
    EXPECT_EQ(a.rec.count, 0);
    EXPECT_EQ(a.rec.surviving_stacks, 1);
    EXPECT_EQ(a.rec.surviving_hit_points, 5);
    EXPECT_EQ(a.w.game.army[0].count, 5);
}

TEST(HeadlessBudget, StepsTimesSixtyFourOr4096) {
    struct Case {
        int steps;
        int calls;  // the hero acts on every second step
    };
    // A step count of 10 allows 10 * 64 = 640 steps, half of them the hero's: 320 calls. Counts of
    // 0 and below take the default of 4096, so 2048 calls.
    for (const Case &c : {Case{10, 320}, Case{0, 2048}, Case{-3, 2048}, Case{1, 32}}) {
        SCOPED_TRACE(c.steps);
        Arena a;
        // The opponent never targets a troop of more than 1,000 hit points.
        a.w.troops({{.id = "colossus", .hit_points = 1500}, {.id = "imp"}});
        a.start();
        a.hero(0, "colossus", 1);
        a.foe(0, "imp", 5);
        Calls calls;
        EXPECT_EQ(a.run(c.steps, fidget_policy, &calls), 1);
        EXPECT_EQ(calls.n, c.calls);
        EXPECT_EQ(a.rec.outcome, COMBAT_RESULT_ONGOING);
    }
}

TEST(HeadlessBudget, NothingToFightWith) {
    Arena a;
    a.w.troops({{.id = "imp"}});
    a.start();
    a.foe(0, "imp", 5);
    // Leftovers of an earlier run: both must be reset even when there is no battle to fight.
    a.rec.count = 9;
    a.rec.outcome = 7;
    EXPECT_EQ(a.run(0, nullptr), 1);
    EXPECT_EQ(a.rec.count, 0);
    EXPECT_EQ(a.rec.outcome, 0);
    EXPECT_EQ(combat_run_headless_rec(nullptr, 1, &a.band, 0, nullptr, nullptr, &a.rec), 1);
    EXPECT_EQ(combat_run_headless(nullptr, 1, &a.band, 0), 1);
}

// Strikes the first enemy stack after flying next to it: a melee in the record.
int pounce_policy(CombatState *st, void *) {
    // The first enemy stack stands at (5,0), so this lands right beside it. Flight and blow belong
    // to one action, so the recording gets one melee entry, with the cells before and after the
    // flight.
    combat_fly_unit(st, 0, st->unit_id, 4, 0);
    combat_hit_unit(st, 0, st->unit_id, 1, 0, false);
    st->units[0][st->unit_id].acted = true;
    return 1;
}

TEST(HeadlessRecording, AFinalBlowIsOneMeleeEntry) {
    Arena a;
    a.w.troops({{.id = "knight", .hit_points = 10, .melee_min = 10, .melee_max = 10}, {.id = "imp"}});
    a.start();
    a.hero(0, "knight", 10);
    a.foe(0, "imp", 4);
    EXPECT_EQ(a.run(0, pounce_policy), 0);
    ASSERT_EQ(a.rec.count, 1);
    const CombatRecordingEntry &e = a.rec.entries[0];
    EXPECT_EQ(e.side, 0);
    EXPECT_EQ(e.slot, 0);
    EXPECT_EQ(e.kind, COMBAT_ACTION_MELEE);
    EXPECT_EQ(e.target_side, 1);
    EXPECT_EQ(e.target_slot, 0);
    EXPECT_EQ(e.target_count, 0);
    EXPECT_EQ(e.actor_count, 10);
    EXPECT_EQ(e.x_before, 0);
    EXPECT_EQ(e.x_after, 4);
    EXPECT_EQ(e.reserved, 0);
    // 10 knights at 10 damage deal far more than four imps can take; the line counts the 4 that
    // fell, not the damage.
    EXPECT_STREQ(e.log, "hit knight>imp 4");
    EXPECT_EQ(a.rec.outcome, COMBAT_RESULT_WON);
    EXPECT_EQ(a.rec.surviving_stacks, 0);
}

TEST(HeadlessRecording, WalkingAndFlyingOpponents) {
    struct Case {
        TroopSpec foe;
        int hero_x_slot;  // the hero's stack stands in this army slot (x 0, y slot)
        uint8_t kind;
        int x_after, y_after;
    };
    const Case cases[] = {
        {{.id = "walker", .move_rate = 1}, 0, COMBAT_ACTION_WALK, 4, 0},
        // Around the hero at (0, 3) the first cell tried, (-1, 4), is off the
        // grid: the bat lands on (0, 4), five cells from where it stood.
        {{.id = "bat", .abilities = TROOP_FLY, .move_rate = 1}, 3, COMBAT_ACTION_FLY, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.foe.id);
        Arena a;
        a.w.troops({{.id = "rock", .hit_points = 5}, c.foe});
        a.start();
        a.hero(c.hero_x_slot, "rock", 1);
        a.foe(0, c.foe.id, 1);
        EXPECT_EQ(a.run(1, stand_policy), 1);
        ASSERT_GE(a.rec.count, 2);
        // A stack that stands still gets an entry too, without a kind or a target, so the band's
        // first action is entry 1.
        const CombatRecordingEntry &hero = a.rec.entries[0];
        EXPECT_EQ(hero.kind, COMBAT_ACTION_NONE);
        EXPECT_EQ(hero.target_side, COMBAT_NO_TARGET);
        EXPECT_EQ(hero.slot, c.hero_x_slot);
        const CombatRecordingEntry &foe = a.rec.entries[1];
        EXPECT_EQ(foe.side, 1);
        EXPECT_EQ(foe.kind, c.kind);
        EXPECT_EQ(foe.x_before, 5);
        EXPECT_EQ(foe.y_before, 0);
        EXPECT_EQ(foe.x_after, c.x_after);
        EXPECT_EQ(foe.y_after, c.y_after);
        EXPECT_EQ(foe.actor_count, 1);
    }
}

// Deals 100 damage to the first enemy stack without an attacker.
int drain_policy(CombatState *st, void *) {
    combat_deal_damage(st, 0, 0, 1, 0, false, true, 100, false);
    st->units[0][st->unit_id].acted = true;
    return 1;
}

TEST(HeadlessRecording, CountsBeyondSixteenBits) {
    Arena a;
    a.w.troops({{.id = "imp", .hit_points = 1}, {.id = "giant", .hit_points = 1500}});
    a.start();
    a.hero(0, "giant", 40000);
    a.foe(0, "imp", 32800);
    a.rec.capacity = 1;
    EXPECT_EQ(a.run(1, drain_policy), 1);
    ASSERT_EQ(a.rec.count, 1);
    const CombatRecordingEntry &e = a.rec.entries[0];
    // 32,800 does not fit in a signed 16-bit field. Wrapped, it would read -32,736 and the fall to
    // 32,700 would look like a gain, so the loss has to be found from the full counts.
    EXPECT_EQ(e.target_side, 1) << "32,800 down to 32,700 is a loss";
    EXPECT_EQ(e.target_slot, 0);
    EXPECT_EQ(e.target_count, 32700);
    EXPECT_EQ(e.actor_count, 32767) << "held at the limit, never wrapped";
    EXPECT_EQ(e.kind, COMBAT_ACTION_RANGED);
    EXPECT_EQ(a.rec.surviving_stacks, 1);
    // One step in two is the hero's: 32 actions at 100 damage take 3,200 of the 32,800 imps and
    // leave 29,600. The recording was full after one entry, but the battle went on.
    EXPECT_EQ(a.rec.surviving_hit_points, 32800 - 64 / 2 * 100);
}

// Slot 0 falls on its own, then slot 1 wipes out the band.
int sacrifice_policy(CombatState *st, void *) {
    if (st->unit_id == 0)
        spell_damage(st, 0, 0, 1000);
    else
        spell_damage(st, 1, 0, 1000);
    st->units[0][st->unit_id].acted = true;
    return 1;
}

// Spoils below 0 from a pack gain nothing, as a price below 0 is free.
TEST(HeadlessWin, SpoilsAndSurvivorsWrittenBack) {
    // A factor of 10 brings 10 * 4 * 5 = 200 gold on top of 1000. At -10 the sum would be -200,
    // and the gain is held at 0.
    for (const auto &[spoils, gold] : {std::pair{10, 1200}, std::pair{-10, 1000}}) {
        SCOPED_TRACE(spoils);
        Arena a;
        a.w.troops({{.id = "fodder"}, {.id = "champion", .hit_points = 3}, {.id = "imp", .spoils = spoils}});
        a.start();
        a.hero(0, "fodder", 1);
        // Slot 1 stays empty on purpose: after the win the survivors are packed from the front, so
        // the champions move from slot 2 to slot 0 and the other slots are cleared.
        a.hero(2, "champion", 10);
        a.foe(0, "imp", 4);
        a.w.game.gold = 1000;
        EXPECT_EQ(a.run(0, sacrifice_policy), 0);
        EXPECT_EQ(a.w.game.gold, gold) << "spoils x 4 creatures x 5";
        EXPECT_STREQ(a.w.game.army[0].troop_id, "champion");
        EXPECT_EQ(a.w.game.army[0].count, 10);
        for (int i = 1; i < 5; ++i) {
            EXPECT_STREQ(a.w.game.army[i].troop_id, "") << i;
            EXPECT_EQ(a.w.game.army[i].count, 0) << i;
        }
        EXPECT_EQ(a.w.game.followers_killed, 1);
        ASSERT_EQ(a.rec.count, 2);
        // The fodder fell by its own action, so the count recorded for the acting stack is already
        // 0.
        EXPECT_EQ(a.rec.entries[0].actor_count, 0);
        EXPECT_EQ(a.rec.entries[0].kind, COMBAT_ACTION_NONE);
        EXPECT_EQ(a.rec.entries[1].target_count, 0);
    }
}

int mutual_policy(CombatState *st, void *) {
    // The enemy falls first and the hero's stack second within one call, so both sides are empty
    // when the result is decided.
    spell_damage(st, 1, 0, 1000);
    spell_damage(st, 0, 0, 1000);
    return 1;
}

TEST(HeadlessWin, BothSidesFallingInOneActionIsAWin) {
    Arena a;
    a.w.troops({{.id = "imp", .spoils = 1}});
    a.start();
    a.hero(0, "imp", 3);
    a.foe(0, "imp", 2);
    EXPECT_EQ(a.run(0, mutual_policy), 0);
    EXPECT_EQ(a.rec.outcome, COMBAT_RESULT_WON);
    // The spoils are 1 * 2 * 5 = 10, paid although no hero stack is left to write back.
    EXPECT_EQ(a.w.game.gold, 10);
    EXPECT_STREQ(a.w.game.army[0].troop_id, "");
}

TEST(HeadlessWin, ALossLeavesTheArmyAlone) {
    Arena a;
    a.w.troops(
        {{.id = "imp", .hit_points = 1}, {.id = "ogre", .hit_points = 50, .melee_min = 9, .melee_max = 9}});
    a.start();
    a.hero(0, "imp", 3);
    a.foe(0, "ogre", 5);
    a.w.game.gold = 50;
    EXPECT_EQ(a.run(0, nullptr), 1);
    EXPECT_EQ(a.rec.outcome, COMBAT_RESULT_LOST);
    // A loss changes neither the army nor the gold, yet the three fallen imps still count in
    // followers_killed.
    EXPECT_EQ(a.w.game.army[0].count, 3);
    EXPECT_EQ(a.w.game.gold, 50);
    EXPECT_EQ(a.w.game.followers_killed, 3);
    EXPECT_EQ(a.rec.surviving_stacks, 1);
    EXPECT_EQ(a.rec.surviving_hit_points, 250);
}

TEST(HeadlessRecording, AFullRecordingStopsGrowing) {
    Arena a;
    a.w.troops({{.id = "imp", .melee_min = 2, .melee_max = 2, .move_rate = 1}});
    a.start();
    a.hero(0, "imp", 30);
    a.foe(0, "imp", 30);
    a.rec.capacity = 3;
    int result = a.run(0, nullptr);
    EXPECT_EQ(a.rec.count, 3);
    EXPECT_NE(a.rec.outcome, COMBAT_RESULT_ONGOING) << "the battle went on to its end";
    // The capacity of 3 limits the entries alone; the return value still follows the real outcome.
    EXPECT_EQ(result, a.rec.outcome == COMBAT_RESULT_WON ? 0 : 1);

    // The second arena has the same world, band and armies, so it draws the same numbers. Whether
    // actions are recorded must not change how the battle goes.
    Arena b;
    b.w.troops({{.id = "imp", .melee_min = 2, .melee_max = 2, .move_rate = 1}});
    b.start();
    b.hero(0, "imp", 30);
    b.foe(0, "imp", 30);
    // Without entries nobody reads the battle's lines, and none are written;
    // the battle goes the same way.
    b.rec.entries = nullptr;
    EXPECT_EQ(b.run(0, nullptr), result);
    EXPECT_EQ(b.rec.count, 0);
    EXPECT_EQ(b.rec.outcome, a.rec.outcome);
    EXPECT_EQ(b.rec.surviving_stacks, a.rec.surviving_stacks);
    EXPECT_EQ(b.rec.surviving_hit_points, a.rec.surviving_hit_points);
    EXPECT_EQ(b.w.game.army[0].count, a.w.game.army[0].count);
    EXPECT_EQ(b.w.game.followers_killed, a.w.game.followers_killed);
}

}  // namespace
