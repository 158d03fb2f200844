// The clock and the week end (pay, stacks leaving, boat rent, astrology,
// renewal, fallen castles), forecasts, time spells and artifacts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "world/calendar.h"
#include "world/game.h"
#include "world/game_rng.h"
#include "world/map.h"
#include "world_fixture.h"

namespace {

// Troops "a", "b" and "c" cost 100, 100 and 100 a head (10 gold of weekly pay
// each); "blob" absorbs; spells of the three time and leadership effects.
struct ClockWorld : TestWorld {
    // Starts zeroed, so a test sets only the fields it cares about; castles, artifacts and charges
    // it leaves alone begin empty.
    Game game{};

    // The order of the add calls fixes the indices used in the tests: troops 0 to 4 are peasants,
    // a, b, c and blob; spells 1 to 3 are time_stop, raise_control and find_villain; artifacts 0
    // to 5 follow the list below. Inserting an entry in the middle would shift troops[1],
    // spell_charges[3] and the like.
    ClockWorld() {
        for (const char *id : {"peasants", "a", "b", "c", "blob"}) {
            TroopDef &t = add_troop(id, "plains");
            t.recruit_cost = 100;
            t.max_population = 40;
        }
        add_spell("fireball", false);
        add_spell("time_stop", true);
        add_spell("raise_control", true);
        add_spell("find_villain", true);
        add_artifact("compass", ARTIFACT_CHEAPER_BOAT_RENTAL);
        add_artifact("crown", ARTIFACT_DOUBLE_LEADERSHIP);
        add_artifact("purse", ARTIFACT_INCREASE_COMMISSION);
        add_artifact("orb", ARTIFACT_DOUBLE_SPELL_POWER);
        add_artifact("tome", ARTIFACT_DOUBLE_MAX_SPELLS);
        add_artifact("blade", ARTIFACT_INCREASED_DAMAGE);
        castle("keep");
        castle("tower");
        usual_calendar();
        Resources &r = *res();
        r.boat_cost_normal = 100;
        r.boat_cost_cheap = 40;
    }
    // Pairs with the GameAlloc in start(), so each ClockWorld releases its own game even when an
    // ASSERT leaves the test early.
    ~ClockWorld() { GameFree(&game); }

    // Call before touching w.game: it hands the game its tables, allocates it and sets the clock.
    // The default of 600 days left is the point from which GameWeekId counts week 0.
    void start(int days_left = 600) {
        open();
        game.resources = res();
        ASSERT_TRUE(GameAlloc(&game));
        game.difficulty = DIFFICULTY_NORMAL;
        game.days_left = days_left;
        game.steps_left_today = 40;
        game.week_renewed_spell = -1;
    }

    // Writes one slot directly, without any check on leadership or neighbouring slots, so a test
    // can leave gaps or a stack of zero.
    void army(int slot, const char *troop, int count) {
        game_copy_id(game.army[slot].troop_id, sizeof game.army[slot].troop_id, troop);
        game.army[slot].count = count;
    }

    // The five days of a week pass so that its week end comes next.
    void to_week_end() { game.days_left = 601; }
};

TEST(Clock, StepsCountDownAndTheDayEnds) {
    ClockWorld w;
    w.start();
    Game &g = w.game;
    bool day = true, week = true;
    int paid = -1;
    // The 39 steps take the count from 40 down to 1, leaving exactly one step before the day must
    // end.
    for (int i = 0; i < 39; ++i) {
        GameOnStep(&g, false, &day, &week, &paid);
        ASSERT_FALSE(day) << i;
    }
    EXPECT_EQ(g.steps_left_today, 1);
    EXPECT_EQ(g.days_left, 600);
    // The fortieth step ends the day: 600 becomes 599. That is not a multiple of the five-day
    // week, so no week ends and paid is overwritten with 0.
    GameOnStep(&g, false, &day, &week, &paid);
    EXPECT_TRUE(day);
    EXPECT_FALSE(week);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(g.steps_left_today, 40);
    EXPECT_EQ(g.days_left, 599);

    // A full day (a desert step) ends the day at once.
    GameOnStep(&g, true, &day, &week, &paid);
    EXPECT_TRUE(day);
    EXPECT_EQ(g.days_left, 598);
    EXPECT_TRUE(GameTerrainCostsFullDay(TERRAIN_DESERT));
    EXPECT_FALSE(GameTerrainCostsFullDay(TERRAIN_GRASS));

    // Under time stop a step costs nothing.
    g.time_stop = 2;
    // The full-day flag is set here too, yet time stop takes precedence: one of its 2 units is
    // used and neither the steps nor the days move.
    GameOnStep(&g, true, &day, &week, &paid);
    EXPECT_FALSE(day);
    EXPECT_EQ(g.time_stop, 1);
    EXPECT_EQ(g.steps_left_today, 40);
    EXPECT_EQ(g.days_left, 598);

    // Over is over.
    g.time_stop = 0;
    g.game_over = true;
    GameOnStep(&g, true, &day, &week, &paid);
    EXPECT_EQ(g.days_left, 598);
}

TEST(Clock, ZeroStepDaysRunToTheEnd) {
    ClockWorld w;
    // With no steps in a day, each new day is over as soon as it begins, so one step must run
    // through all 12 days and stop at 0.
    w.res()->day_steps = 0;
    w.start(12);
    bool day = false, week = false;
    int paid = 0;
    w.game.commission_weekly = 300;
    w.game.steps_left_today = 1;
    GameOnStep(&w.game, false, &day, &week, &paid);
    EXPECT_TRUE(day);
    EXPECT_TRUE(week);  // the week ends at 10 days left
    // The days pass both 10 and 5 on their way to 0, but paid is a single week's 300 rather than a
    // sum. GameSpendDays, by contrast, adds up its weeks.
    EXPECT_EQ(paid, 300);
    EXPECT_EQ(w.game.days_left, 0);
    EXPECT_TRUE(w.game.game_over);
    EXPECT_TRUE(GameIsOver(&w.game));
}

TEST(Clock, TheLastDayPaysNoWeek) {
    ClockWorld w;
    w.start(1);
    Game &g = w.game;
    g.commission_weekly = 1000;
    g.gold = 5;
    bool week = true;
    int paid = -1;
    // Calls the day end directly, without steps. 1 becomes 0, which is a multiple of five, but the
    // end of the game comes before any pay, so the 1000 never reaches the gold.
    end_day(&g, &week, &paid);
    EXPECT_EQ(g.days_left, 0);
    EXPECT_TRUE(g.game_over);
    EXPECT_FALSE(week);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(g.gold, 5);

    // A damaged count of days never keeps a step's day-end loop going.
    g.game_over = false;
    g.days_left = -3;
    g.steps_left_today = 1;
    // Zero steps a day would ask for another day again and again; a count already below 0 has to
    // end the game instead of being counted down further.
    w.res()->day_steps = 0;
    bool day = false;
    GameOnStep(&g, false, &day, &week, &paid);
    EXPECT_TRUE(day);
    EXPECT_TRUE(g.game_over);
}

TEST(Clock, SpendingDaysAndWeeks) {
    struct Case {
        const char *name;
        int days_left;
        int spend;  // -1: a week
        int days_after;
        int weeks;
        bool over;
    };
    // A week end falls whenever days_left reaches a multiple of five above 0. Twelve days from 600
    // pass 595 and 590, so two weeks; from 7, asking for 30 passes only 5 and then stops at 0, so
    // one week. Spending a week from 598 takes three days, to 595, not five.
    const Case cases[] = {
        {"a week from its first day", 600, -1, 595, 1, false}, {"the rest of a week", 598, -1, 595, 1, false},
        {"a week with three days left", 3, -1, 0, 0, true},    {"twelve days", 600, 12, 588, 2, false},
        {"more days than are left", 7, 30, 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, since spending days changes the clock, the gold and the
        // game_over flag.
        ClockWorld w;
        w.start(c.days_left);
        w.game.commission_weekly = 250;
        int total = -1;
        int weeks = c.spend < 0 ? GameSpendWeek(&w.game, &total) : GameSpendDays(&w.game, c.spend, &total);
        EXPECT_EQ(w.game.days_left, c.days_after);
        EXPECT_EQ(weeks, c.weeks);
        // The total covers all the weeks passed: twelve days give 2 * 250 = 500. It starts at -1
        // above, so a case without a week end also proves that 0 is written.
        EXPECT_EQ(total, 250 * c.weeks);
        EXPECT_EQ(GameIsOver(&w.game), c.over);
    }
    ClockWorld w;
    w.start(600);
    EXPECT_EQ(GameWeekId(&w.game), 0);
    // 600 - 589 = 11 days gone, and 11 / 5 gives week 2.
    w.game.days_left = 589;
    EXPECT_EQ(GameWeekId(&w.game), 2);
    // A pack with no days in a week yields week 0 instead of a division by zero.
    w.res()->week_days = 0;
    EXPECT_EQ(GameWeekId(&w.game), 0);
}

TEST(WeekEnd, PayTroopsAndBoat) {
    struct Case {
        const char *name;
        bool unpaid_leave;
        int gold;
        bool boat;
        bool cheap_boat;
        // The army closes its gaps after a stack leaves, so "c" moves from slot 2 to slot 1, while
        // left_unpaid keeps the slot the stack had before the week end: "b" stays at index 1.
        const char *army_after[3];
        const char *left[3];
        // What was really paid to the army and for the boat, then the gold left, then the forecast
        // made beforehand. The forecast counts full costs, so it can fall below 0 where the gold
        // itself stops at 0.
        int last_army, last_boat, gold_after, net;
    };
    // Stacks paying 800 (slot 0), 300 (slot 1) and 150 (slot 2), commission 1,000.
    const Case cases[] = {
        {"short: the dear middle stack leaves",
         true,
         0,
         false,
         false,
         {"a", "c", ""},
         {"", "b", ""},
         950,
         0,
         50,
         50},
        {"and the boat takes the rest", true, 0, true, false, {"a", "c", ""}, {"", "b", ""}, 950, 50, 0, -50},
        {"a cheaper boat", true, 0, true, true, {"a", "c", ""}, {"", "b", ""}, 950, 40, 10, 10},
        {"enough gold", true, 500, false, false, {"a", "b", "c"}, {"", "", ""}, 1250, 0, 250, -250},
        {"nobody leaves", false, 0, false, false, {"a", "b", "c"}, {"", "", ""}, 1000, 0, 0, -250},
        {"nobody leaves, boat unpaid",
         false,
         0,
         true,
         false,
         {"a", "b", "c"},
         {"", "", ""},
         1000,
         0,
         0,
         -350},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClockWorld w;
        w.res()->unpaid_troops_leave = c.unpaid_leave;
        w.start();
        Game &g = w.game;
        w.army(0, "a", 80);
        w.army(1, "b", 30);
        w.army(2, "c", 15);
        g.gold = c.gold;
        g.commission_weekly = 1000;
        g.has_boat = c.boat;
        // Artifact 0 is the compass, which lowers the rent from 100 to 40. Setting the flag
        // directly avoids the other work of GameClaimArtifact.
        g.artifacts_found[0] = c.cheap_boat;
        // Forecasts are read before end_day, which changes the gold and the army they depend on.
        EXPECT_EQ(GameWeeklyNetGold(&g), c.net);
        EXPECT_EQ(GameArmyWeeklyUpkeep(&g), 1250);
        // Outgoings include every stack, even one that will leave unpaid; GameWeeklyNetGold leaves
        // that stack out.
        EXPECT_EQ(GameWeeklyOutgoings(&g), 1250 + (c.boat ? (c.cheap_boat ? 40 : 100) : 0));

        // From 601 the next end_day lands on 600, a multiple of five, and so closes a week.
        w.to_week_end();
        bool week = false;
        int paid = 0;
        end_day(&g, &week, &paid);
        EXPECT_TRUE(week);
        EXPECT_EQ(paid, 1000);
        EXPECT_EQ(g.last_commission, 1000);
        // The gold at hand is recorded before the commission is added.
        EXPECT_EQ(g.last_week_on_hand, c.gold);
        EXPECT_EQ(g.last_week_army, c.last_army);
        EXPECT_EQ(g.last_week_boat, c.last_boat);
        EXPECT_EQ(g.gold, c.gold_after);
        EXPECT_EQ(g.has_boat, c.boat);  // never taken away for want of gold
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(g.army[i].troop_id, c.army_after[i]) << i;
            EXPECT_STREQ(g.left_unpaid[i].troop_id, c.left[i]) << i;
        }
    }
}

// A pack may give a troop's price or the boat's rent below 0: such a price
// costs nothing and pays nothing, so gold stays what the saves hold.
TEST(WeekEnd, PackNumbersBelowZeroNeitherPayNorCost) {
    ClockWorld w;
    // Troop 1 is "a". Were the price not held at 0, a tenth of -500 for 80 heads would pay the
    // hero 4,000 gold.
    w.res()->troops[1].recruit_cost = -500;
    w.res()->boat_cost_normal = -300;
    w.start();
    Game &g = w.game;
    w.army(0, "a", 80);
    g.gold = 40;
    g.has_boat = true;
    EXPECT_EQ(GameArmyWeeklyUpkeep(&g), 0);
    EXPECT_EQ(GameBoatCost(&g), 0);
    w.to_week_end();
    bool week = false;
    int paid = 0;
    end_day(&g, &week, &paid);
    EXPECT_TRUE(week);
    EXPECT_EQ(g.gold, 40);
    EXPECT_EQ(g.last_week_army, 0);
    EXPECT_EQ(g.last_week_boat, 0);
    EXPECT_STREQ(g.army[0].troop_id, "a");
}

TEST(WeekEnd, ACheaperStackAfterAnUnpaidOneIsPaid) {
    ClockWorld w;
    w.res()->unpaid_troops_leave = 1;
    w.start();
    Game &g = w.game;
    w.army(0, "a", 200);  // 2,000: too dear
    w.army(2, "b", 10);   // 100: paid
    w.army(4, "c", 0);    // empty: neither paid nor leaving
    g.commission_weekly = 500;
    // The forecast follows the same rule as the payment: the 2,000 stack is skipped as leaving,
    // and 500 - 100 = 400.
    EXPECT_EQ(GameWeeklyNetGold(&g), 400);
    w.to_week_end();
    // Both result pointers may be null when the caller needs neither.
    end_day(&g, nullptr, nullptr);
    EXPECT_EQ(g.gold, 400);
    // "b" was paid in slot 2 and moves up to slot 0, while left_unpaid[0] still names the "a"
    // stack that stood there.
    EXPECT_STREQ(g.army[0].troop_id, "b");
    EXPECT_STREQ(g.left_unpaid[0].troop_id, "a");
    EXPECT_EQ(g.left_unpaid[0].count, 200);
    EXPECT_STREQ(g.left_unpaid[2].troop_id, "");
}

TEST(WeekEnd, LeadershipAstrologyAndRenewal) {
    ClockWorld w;
    w.res()->weekly_renewal = 1;
    w.start();
    Game &g = w.game;
    g.seed = 0x1234567890ull;
    g.leadership_base = 500;
    g.leadership_current = 900;
    g.max_spells = 6;
    g.spells_learned[1] = g.spells_learned[3] = true;
    g.spell_charges[1] = 9;  // above the cap: never lowered
    g.spell_charges[3] = 2;
    w.to_week_end();
    end_day(&g, nullptr, nullptr);
    // Temporary leadership ends with the week: 900 drops back to the base of 500.
    EXPECT_EQ(g.leadership_current, 500);
    // The week number is taken after the day has been counted off: 601 becomes 600, so this is
    // week 0.
    EXPECT_EQ(g.week_troop, GamePickAstrologyCreature(&g, 0));
    int renewed = g.week_renewed_spell;
    // Which of the two known spells is drawn depends on the seed, so either is accepted here and
    // the charges below are checked against the one chosen.
    ASSERT_TRUE(renewed == 1 || renewed == 3) << renewed;
    EXPECT_EQ(renewed, GamePickRenewedSpell(&g, 0));
    EXPECT_EQ(g.spell_charges[1], 9);
    // Renewal fills up to max_spells, from 2 to 6, and does not add a fixed number.
    EXPECT_EQ(g.spell_charges[3], renewed == 3 ? 6 : 2);

    // The pick depends only on the world and the week.
    for (int week = 0; week < 40; ++week) {
        int s = GamePickRenewedSpell(&g, week);
        EXPECT_TRUE(s == 1 || s == 3);
        EXPECT_EQ(s, GamePickRenewedSpell(&g, week));
    }
    w.res()->weekly_renewal = 0;
    EXPECT_EQ(GamePickRenewedSpell(&g, 1), -1);
    w.res()->weekly_renewal = 1;
    g.spells_learned[1] = g.spells_learned[3] = false;
    EXPECT_EQ(GamePickRenewedSpell(&g, 1), -1);
    GameRenewSpell(&g, 99);  // outside the table: ignored
}

TEST(Astrology, EveryFourthWeekIsTroopZero) {
    ClockWorld w;
    w.start();
    Game &g = w.game;
    for (uint64_t seed : {0ull, 7ull, 0xDEADBEEFCAFEull}) {
        g.seed = seed;
        for (int week = 0; week < 64; ++week) {
            int t = GamePickAstrologyCreature(&g, week);
            if (week % 4 == 0)
                EXPECT_EQ(t, 0) << week;
            else
                EXPECT_TRUE(t >= 1 && t < 5) << week << " gave " << t;
        }
    }
    EXPECT_EQ(GamePickAstrologyCreature(nullptr, 3), 0);
}

TEST(Astrology, DwellingsRefillAndAbsorbersTurn) {
    ClockWorld w;
    w.res()->troops[4].abilities = TROOP_ABSORB;
    w.res()->troops[2].growth_per_week = 5;
    w.start();
    Game &g = w.game;
    ASSERT_TRUE(GameReserveDwellings(&g, 2));
    g.dwellings.items[0] = Dwelling{"z", 1, 1, "peasants", 3, 40};
    g.dwellings.items[1] = Dwelling{"z", 2, 2, "b", 3, 40};
    g.dwellings.count = 2;
    w.army(0, "blob", 7);
    w.army(1, "b", 4);

    EXPECT_STREQ(GameApplyAstrology(&g, 0), "peasants");
    EXPECT_EQ(g.dwellings.items[0].count, 40);
    EXPECT_EQ(g.dwellings.items[1].count, 3);
    EXPECT_STREQ(g.army[0].troop_id, "peasants");
    EXPECT_EQ(g.army[0].count, 7);
    EXPECT_STREQ(g.army[1].troop_id, "b");

    // Other weeks refill their own troop's dwellings and turn nobody.
    w.army(0, "blob", 7);
    EXPECT_STREQ(GameApplyAstrology(&g, 2), "b");
    EXPECT_EQ(g.dwellings.items[1].count, 40);
    EXPECT_STREQ(g.army[0].troop_id, "blob");
    EXPECT_STREQ(GameApplyAstrology(&g, 9), "");
    EXPECT_STREQ(GameApplyAstrology(nullptr, 0), "");
}

TEST(WeekEnd, AstrologyGrowthAndFallenCastles) {
    ClockWorld w;
    for (int i = 0; i < 5; ++i)
        w.res()->troops[i].growth_per_week = 5;
    w.start();
    Game &g = w.game;
    // The week end of week 1, in a world whose creature of that week is "b".
    g.days_left = 596;
    for (g.seed = 1; GamePickAstrologyCreature(&g, 1) != 2; ++g.seed) {
    }
    game_copy_id(g.castles[0].id, 24, "keep");
    g.castles[0].owner = OWNER_MONSTERS;
    g.castles[0].garrison[0] = GarrisonSlot{"b", 10};
    g.castles[0].garrison[1] = GarrisonSlot{"b", 0};
    g.castles[0].garrison[2] = GarrisonSlot{"a", 10};
    // A castle of the hero's left empty falls back to the monsters.
    game_copy_id(g.castles[1].id, 24, "tower");
    g.castles[1].owner = OWNER_PLAYER;
    game_copy_id(g.castles[1].villain, 24, "baron");
    game_copy_id(g.at_castle, sizeof g.at_castle, "tower");
    ASSERT_TRUE(GameReserveFoes(&g, 2));
    g.foes.items[0].alive = true;
    g.foes.items[0].garrison[3] = GarrisonSlot{"b", 2};
    g.foes.items[1].alive = false;
    g.foes.items[1].garrison[3] = GarrisonSlot{"b", 2};
    g.foes.count = 2;

    // The fallen castle's new garrison costs ten draws of the game's generator.
    game_rng_seed(99);
    uint64_t before = GameRngSnapshot();
    for (int i = 0; i < 10; ++i)
        game_rng_next(0, i % 2 ? 100 : 3);
    uint64_t expected = GameRngSnapshot();
    GameRngRestore(before);

    bool week_ended = false;
    end_day(&g, &week_ended, nullptr);
    ASSERT_TRUE(week_ended);
    EXPECT_EQ(g.week_troop, 2);
    EXPECT_EQ(g.castles[0].garrison[0].count, 15);
    EXPECT_EQ(g.castles[0].garrison[1].count, 0);
    EXPECT_EQ(g.castles[0].garrison[2].count, 10);
    EXPECT_EQ(g.foes.items[0].garrison[3].count, 7);
    EXPECT_EQ(g.foes.items[1].garrison[3].count, 2);  // the dead do not grow
    EXPECT_EQ(g.castles[1].owner, OWNER_MONSTERS);
    EXPECT_STREQ(g.castles[1].villain, "");
    EXPECT_STREQ(g.at_castle, "");
    EXPECT_EQ(GameRngSnapshot(), expected);
}

TEST(Spells, TimeStopRaiseControlFindVillain) {
    ClockWorld w;
    w.start();
    Game &g = w.game;
    g.spell_power = 2;
    EXPECT_EQ(GameTimeStopStepsPerCast(&g), 20);
    EXPECT_EQ(GameRaiseControlAmount(&g), 200);

    GameCastTimeStop(&g);  // no charge
    EXPECT_EQ(g.time_stop, 0);
    g.spell_charges[1] = 2;
    GameCastTimeStop(&g);
    GameCastTimeStop(&g);
    EXPECT_EQ(g.time_stop, 40);
    EXPECT_EQ(g.spell_charges[1], 0);

    g.spell_charges[2] = 1;
    g.leadership_current = 64900;
    GameCastRaiseControl(&g);
    EXPECT_EQ(g.leadership_current, 65000);
    EXPECT_EQ(g.spell_charges[2], 0);

    game_copy_id(g.castles[0].id, 24, "keep");
    game_copy_id(g.castles[0].villain, 24, "baron");
    g.castles[0].owner = OWNER_MONSTERS;  // the wrong owner
    game_copy_id(g.castles[1].id, 24, "tower");
    game_copy_id(g.castles[1].villain, 24, "baron");
    g.castles[1].owner = OWNER_VILLAIN;
    g.spell_charges[3] = 3;
    GameCastFindVillain(&g);  // no contract: nothing
    EXPECT_EQ(g.spell_charges[3], 3);
    game_copy_id(g.active_contract, 24, "baron");
    GameCastFindVillain(&g);
    EXPECT_FALSE(g.castles[0].known);
    EXPECT_TRUE(g.castles[1].known);
    EXPECT_EQ(g.spell_charges[3], 2);
    game_copy_id(g.active_contract, 24, "count");
    GameCastFindVillain(&g);  // no castle holds him: the charge is still spent
    EXPECT_EQ(g.spell_charges[3], 1);
}

TEST(Artifacts, ClaimedOnceWithTheirPowers) {
    ClockWorld w;
    w.start();
    Game &g = w.game;
    g.leadership_base = 300;
    g.leadership_current = 250;
    g.commission_weekly = 1000;
    g.spell_power = 3;
    g.max_spells = 4;
    EXPECT_FALSE(GameHasPower(&g, ARTIFACT_CHEAPER_BOAT_RENTAL));
    EXPECT_EQ(GameBoatCost(&g), 100);
    EXPECT_TRUE(GameClaimArtifact(&g, 0));
    EXPECT_TRUE(GameHasPower(&g, ARTIFACT_CHEAPER_BOAT_RENTAL));
    EXPECT_EQ(GameBoatCost(&g), 40);
    EXPECT_TRUE(GameClaimArtifact(&g, 1));
    EXPECT_EQ(g.leadership_base, 600);
    EXPECT_EQ(g.leadership_current, 600);
    EXPECT_FALSE(GameClaimArtifact(&g, 1));  // a second time: nothing doubles
    EXPECT_EQ(g.leadership_base, 600);
    EXPECT_TRUE(GameClaimArtifact(&g, 2));
    EXPECT_EQ(g.commission_weekly, 3000);
    EXPECT_TRUE(GameClaimArtifact(&g, 3));
    EXPECT_EQ(g.spell_power, 6);
    EXPECT_TRUE(GameClaimArtifact(&g, 4));
    EXPECT_EQ(g.max_spells, 8);
    EXPECT_TRUE(GameClaimArtifact(&g, 5));  // a combat power: nothing here
    EXPECT_FALSE(GameClaimArtifact(&g, 6));
    EXPECT_FALSE(GameClaimArtifact(&g, -1));
    EXPECT_FALSE(GameClaimArtifact(nullptr, 0));
}

TEST(Upkeep, StacksAndBoundaries) {
    ClockWorld w;
    w.res()->troops[1].recruit_cost = 2000000000;
    w.start();
    EXPECT_EQ(GameStackWeeklyUpkeep("b", 7), 70);
    EXPECT_EQ(GameStackWeeklyUpkeep("b", 0), 0);
    EXPECT_EQ(GameStackWeeklyUpkeep("b", -3), 0);
    EXPECT_EQ(GameStackWeeklyUpkeep("ghosts", 5), 0);
    EXPECT_EQ(GameStackWeeklyUpkeep("", 5), 0);
    EXPECT_EQ(GameStackWeeklyUpkeep(nullptr, 5), 0);
    // A pack's huge price never wraps the pay around.
    EXPECT_EQ(GameStackWeeklyUpkeep("a", 1000), 2147483647);
    EXPECT_EQ(GameWeeklyNetGold(nullptr), 0);
    EXPECT_EQ(GameBoatCost(nullptr), 0);
}

}  // namespace
