// The demo agent's decisions on small hand-set states: how it answers each
// question, which fights it takes or refuses by its prediction, when it digs,
// waits or gives up, and what it remembers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/demo/demo_errands.h"
#include "agents/demo/demo_fixture.h"
#include "world/fog.h"

namespace {

// Only names the flow and raises its yes-or-no question. Whatever else the flow needs, such as the
// chest's amounts, the friendly troop or the castle id, the caller sets in the pending_ variables
// itself.
void pose(DemoWorld &w, int flow) {
    pending_flow = flow;
    player_io_ask_self(&w.game, flow, ASK_YES_NO);
}

TEST(DemoAnswers, EachQuestionGetsItsAnswer) {
    struct Case {
        const char *name;
        int flow;
        int gold;
        bool magic;
        int expect_gold;  // -1: as it was
        int expect_leadership_gain;
        bool expect_magic;
    };
    // The gold values sit on the edges of the agent's choices: 499 still takes the chest's gold
    // and 500 takes its leadership. At the alcove, gold equal to the 5000 price is refused, while
    // 6000 buys and leaves 1000.
    const Case cases[] = {
        {"chest_takes_the_gold_while_poor", FLOW_CHEST_CHOICE, 499, false, 499 + 300, 0, false},
        {"chest_takes_the_leadership_from_500", FLOW_CHEST_CHOICE, 500, false, -1, 7, false},
        {"alcove_buys_magic", FLOW_ALCOVE, 6000, false, 1000, 0, true},
        {"alcove_not_when_too_poor", FLOW_ALCOVE, 5000, false, -1, 0, false},
        {"alcove_not_when_already_magic", FLOW_ALCOVE, 6000, true, -1, 0, true},
        {"search_declined", FLOW_SEARCH, 100, false, -1, 0, false},
        {"discard_declined", FLOW_DISCARD_SPELL, 100, false, -1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        w.res()->alcove_cost = 5000;
        w.zone_at(0).alcove_cost = -1;  // the pack's price
        w.play();
        w.army({{"peasant", 5}});
        w.game.gold = c.gold;
        w.game.knows_magic = c.magic;
        const int lead = w.game.leadership_base;
        const int days = w.game.days_left;
        // The chest's amounts are set for every case, so the unchanged gold and leadership in the
        // other flows also show that an answer there never pays out a chest.
        pending_chest_gold = 300;
        pending_chest_leadership = 7;
        pose(w, c.flow);
        EXPECT_TRUE(w.tick());
        EXPECT_EQ(pending_flow, FLOW_NONE);
        EXPECT_EQ(w.game.gold, c.expect_gold < 0 ? c.gold : c.expect_gold);
        EXPECT_EQ(w.game.leadership_base, lead + c.expect_leadership_gain);
        EXPECT_EQ(w.game.knows_magic, c.expect_magic);
        EXPECT_EQ(w.game.days_left, days);  // a declined search spends no days
    }
}

TEST(DemoAnswers, AFriendlyBandJoinsOnlyWhenItFits) {
    struct Case {
        const char *name;
        const char *troop;
        int count;
        char own_group;
        bool expect_joined;
    };
    // Leadership is 1000 and a knight has 10 hit points, so 100 knights would just be covered,
    // while 101 need 1010 and are turned away.
    const Case cases[] = {
        {"fits", "knight", 5, 'A', true},
        {"more_than_the_leadership", "knight", 101, 'A', false},
        {"low_morale_beside_the_army", "knight", 5, 'B', false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        // The fixture fills the whole morale chart with 'N', so row A, column B becomes the only
        // low cell. It comes into play only in the case that moves the peasants, troop 0, to group
        // B.
        w.morale_low('A', 'B');
        w.res()->troops[0].morale_group = c.own_group;
        w.play();
        w.army({{"peasant", 5}});
        SET_TEXT(pending_dwelling_troop, c.troop);
        pending_friendly_count = c.count;
        pose(w, FLOW_FOE_FRIENDLY);
        EXPECT_TRUE(w.tick());
        // The peasants hold slot 0, so a band that joins shows up in slot 1.
        EXPECT_EQ(std::strcmp(w.game.army[1].troop_id, c.troop) == 0, c.expect_joined);
    }
}

TEST(DemoFights, TakenOrRefusedByThePrediction) {
    struct Case {
        const char *name;
        std::initializer_list<std::pair<const char *, int>> army, band;
        bool chosen;  // the agent stepped onto the band itself
        bool blocked;  // the band cannot be evaded
        bool expect_alive;
        bool expect_memo_lost;
        // Whether any memory of the band remains. Together with expect_memo_lost it separates a
        // fight that was really lost from one only predicted to be lost and evaded.
        bool expect_memo;
    };
    const Case cases[] = {
        {"a sure win is fought", {{"knight", 50}}, {{"peasant", 3}}, false, false, false, false, false},
        {"a sure loss is evaded and remembered", {{"peasant", 5}}, {{"ogre", 50}}, false, false, true, false, true},
        {"its own choice is fought anyway", {{"peasant", 5}}, {{"ogre", 50}}, true, false, true, true, true},
        {"no way out is fought anyway", {{"peasant", 5}}, {{"ogre", 50}}, false, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        w.play();
        w.army(c.army);
        w.band("band", 3, 2, c.band);
        // The real flow is started here instead of pose(), so that the band's id and its cell,
        // next to the hero at (2, 2), come from the game's own code.
        start_foe_hostile_flow(&w.game, "band", 3, 2);
        ASSERT_EQ(pending_flow, FLOW_FOE_HOSTILE);
        // Set after the flow has started, so that the case's value is the one in force when the
        // agent decides.
        pending_foe_evade_blocked = c.blocked;
        w.mem().chosen_fight = c.chosen;
        // Read before the tick, because a battle changes the army while the memory is measured
        // against its strength beforehand. Five peasants give 5 x 1 x (1 + 5) x 1 / 10 = 3.
        const int64_t power = demo_army_power(&w.game);
        EXPECT_TRUE(w.tick());
        EXPECT_EQ(pending_flow, FLOW_NONE);
        EXPECT_EQ(w.game.foes.items[0].alive, c.expect_alive);
        // The mark of a chosen fight holds for one question only: it is gone after every outcome,
        // so it cannot force a later fight.
        EXPECT_EQ(w.mem().chosen_fight, 0);
        // Asking with power 0 is the widest question, since a memory answers yes up to some power
        // and no above it. A no here means nothing is remembered about the band.
        if (!c.expect_memo) {
            EXPECT_FALSE(demo_known_beaten_by("band", 0));
        } else if (c.expect_memo_lost) {
            // Remembered at half as much again as the army had.
            EXPECT_TRUE(demo_known_loss("band", power + power / 2));
            // One point above the limit the memory no longer holds, so a stronger army may try
            // again. With power 3 the limit is 3 + 1 = 4, and 5 is free of it.
            EXPECT_FALSE(demo_known_loss("band", power + power / 2 + 1));
        } else {
            // An evaded band was never fought, so it must not count as a loss. It counts only as
            // too strong, up to a quarter above the army's power, rounded down: for power 3 that
            // is 3 + 0 = 3.
            EXPECT_FALSE(demo_known_loss("band", 0));
            EXPECT_TRUE(demo_known_beaten_by("band", power + power / 4));
            EXPECT_FALSE(demo_known_beaten_by("band", power + power / 4 + 1));
        }
    }
}

TEST(DemoFights, SiegesAreNeverForcedAndKeepANote) {
    struct Case {
        const char *name;
        int flow;
        const char *contract;
        std::initializer_list<std::pair<const char *, int>> army;
        bool expect_taken;
        // Empty when the castle is taken and no stack is left in it. In the refused sieges
        // "peasant" is the defenders' own stack, still in place.
        const char *expect_garrison;  // the castle's first garrison stack afterwards
        // A memory is expected only where the army was the obstacle. Refusing for want of the
        // right contract says nothing about strength, so that case leaves none.
        bool expect_memo;
    };
    const Case cases[] = {
        // A monster castle needs two stacks left after the battle.
        {"monsters_with_two_stacks", FLOW_SIEGE_MONSTER, "", {{"knight", 60}, {"peasant", 30}}, true, "peasant",
         false},
        {"monsters_with_one_stack", FLOW_SIEGE_MONSTER, "", {{"knight", 60}}, false, "peasant", true},
        {"villain_under_contract_with_one_stack", FLOW_SIEGE_VILLAIN, "v0", {{"knight", 60}}, true, "", false},
        {"villain_without_the_contract", FLOW_SIEGE_VILLAIN, "v1", {{"knight", 60}}, false, "peasant", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        w.villain("v0", "Morbus");
        w.villain("v1", "Lurk");
        w.castle("keep");
        w.res()->cycle_length = 2;
        w.play();
        SET_TEXT(w.game.contract_cycle[0], "v0");
        SET_TEXT(w.game.contract_cycle[1], "v1");
        w.game.max_contract = 2;
        w.game.commission_weekly = 100000;
        w.army(c.army);
        Castle &keep = w.game.castles[0];
        SET_TEXT(keep.id, "keep");
        keep.owner = c.flow == FLOW_SIEGE_VILLAIN ? OWNER_VILLAIN : OWNER_MONSTERS;
        SET_TEXT(keep.villain, c.flow == FLOW_SIEGE_VILLAIN ? "v0" : "");
        SET_TEXT(keep.garrison[0].troop_id, "peasant");
        keep.garrison[0].count = 2;
        // The castle holds v0 in both villain cases, so a contract for v1 is a contract for the
        // wrong man and the siege is refused despite the strong army.
        SET_TEXT(w.game.active_contract, c.contract);
        SET_TEXT(pending_castle_id, "keep");
        pose(w, c.flow);
        EXPECT_TRUE(w.tick());
        EXPECT_EQ(keep.owner == OWNER_PLAYER, c.expect_taken);
        EXPECT_STREQ(keep.garrison[0].troop_id, c.expect_garrison);
        EXPECT_EQ(demo_known_beaten_by("keep", 0), c.expect_memo);
        // The note must exist whether the castle was taken or refused, and it records whose castle
        // it was when the question was asked, even if the player owns it by now.
        const DemoCastleNote *n = demo_note_find("keep");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->villain, c.flow == FLOW_SIEGE_VILLAIN);
        EXPECT_STREQ(n->villain_id, c.flow == FLOW_SIEGE_VILLAIN ? "v0" : "");
    }
}

TEST(DemoDigging, DaysLeftDecideWhenToDig) {
    // One stored candidate under the hero, with `found` matches in all.
    struct Case {
        int search_days;
        int found;
        int days_left;
        bool expect_dig;
    };
    // The first six cases and the last fit one rule: dig when fewer than 6 x search days + 10 days
    // are left, so 70 for 10-day searches and 130 for 20-day ones. A search cost of 0 behaves like
    // 10. With three matches and 5-day searches the edge moves from 40 to 45.
    const Case cases[] = {
        {10, 5, 69, true}, {10, 5, 70, false}, {0, 5, 69, true}, {0, 5, 70, false},
        {20, 5, 129, true}, {20, 5, 130, false},
        // Few matches and days short of them: with short searches this reaches
        // past six searches' worth of days.
        {5, 3, 44, true}, {5, 3, 45, false}, {5, 4, 44, false}, {5, 4, 39, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.search_days << " " << c.found << " " << c.days_left);
        DemoWorld w;
        w.res()->search_cost_days = c.search_days;
        w.play();
        w.army({{"peasant", 5}});
        // The scepter lies in another zone, so a dig here cannot find it and end the game.
        SET_TEXT(w.game.scepter_zone, "y");
        w.game.days_left = c.days_left;
        DemoMemory &m = w.mem();
        m.last_uncovered = 0;
        m.last_dug = 0;
        SET_TEXT(m.candidates[0].zone, "z");
        // The candidate is the hero's own cell, so no walk comes first and a single tick shows
        // whether the agent digs.
        m.candidates[0].x = w.game.x;
        m.candidates[0].y = w.game.y;
        m.candidates_stored = 1;
        m.candidates_found = c.found;
        EXPECT_TRUE(w.tick());
        EXPECT_EQ(m.digs, c.expect_dig ? 1 : 0);
        if (c.expect_dig) {
            EXPECT_EQ(m.dug_count, 1);
        }
    }
}

TEST(DemoStopping, AnUnchangedWorldStopsItAfter400Ticks) {
    DemoWorld w;
    w.play();
    w.army({{"peasant", 5}});
    // A declined search changes nothing the progress hash sees.
    for (int i = 0; i < 401; ++i) {
        // Each tick answers the question, so it must be posed again every time. Otherwise the
        // agent would turn to its other business and could change the world. Ticks 1 to 401 go on,
        // and the 402nd stops.
        pose(w, FLOW_SEARCH);
        ASSERT_TRUE(w.tick()) << i;
    }
    EXPECT_FALSE(w.mem().stopped);
    pose(w, FLOW_SEARCH);
    EXPECT_FALSE(w.tick());
    EXPECT_TRUE(w.mem().stuck);
    EXPECT_STREQ(w.mem().stop_reason, "stuck");
}

TEST(DemoStopping, AStoppedAgentLeavesTheGameAlone) {
    DemoWorld w;
    w.play();
    w.army({{"peasant", 5}});
    w.game.won = true;
    EXPECT_FALSE(w.tick());
    EXPECT_TRUE(w.mem().won);
    EXPECT_STREQ(w.mem().stop_reason, "scepter recovered");
    const int ticks = w.mem().ticks;
    // With the win taken back and a question waiting, only the agent's own memory of having
    // stopped can keep it still.
    w.game.won = false;
    pose(w, FLOW_CHEST_CHOICE);
    // Taken after the question is posed, so the comparison covers only what the stopped agent's
    // tick does.
    const uint32_t print = GameFingerprint(&w.game, GAME_FNV_BASIS);
    // This goes through demo_tick, whereas the fixture's tick() calls demo_brain_tick directly.
    EXPECT_FALSE(demo_tick(&w.game, &w.map, &w.fog, w.res()));
    EXPECT_EQ(pending_flow, FLOW_CHEST_CHOICE);
    EXPECT_EQ(w.mem().ticks, ticks);
    EXPECT_EQ(GameFingerprint(&w.game, GAME_FNV_BASIS), print);
}

TEST(DemoStopping, WaitingWeeksUntilTwentyUnlessSaving) {
    // Nothing is left to do on the seen zone: the agent waits a week a tick.
    for (bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "saving for siege weapons" : "not saving");
        DemoWorld w;
        w.res()->siege_cost = 3000;
        w.play();
        w.army({{"peasant", 5}});
        w.game.gold = saving ? 100 : 9000;
        w.game.commission_weekly = 50;
        int ticks = 0;
        // The limit of 30 is tested first, so the loop ends even though a saving agent keeps
        // waiting. Thirty full commissions of 50 on top of 100 gold make 1600, still short of the
        // 3000 for siege weapons.
        while (ticks < 30 && w.tick())
            ++ticks;
        if (saving) {
            EXPECT_EQ(ticks, 30);
            EXPECT_EQ(w.mem().waits, 30);
        } else {
            EXPECT_EQ(ticks, DEMO_WAIT_WEEKS);
            EXPECT_STREQ(w.mem().stop_reason, "no moves left");
            EXPECT_TRUE(w.mem().stuck);
            // Each wait costs a week of five days, and the tick that gives up costs none.
            EXPECT_EQ(w.game.days_left, 900 - DEMO_WAIT_WEEKS * 5);
        }
    }
}

TEST(DemoMemoryTables, BlockedSpotsAndTheirRadius) {
    DemoWorld w;
    w.play();
    DemoMemory &m = w.mem();
    block_spot(&w.game, 4, 4);
    EXPECT_TRUE(demo_spot_blocked(&w.game, 4, 4));
    EXPECT_FALSE(demo_spot_blocked(&w.game, 5, 4));
    // A block left by a defeat covers a square reaching two cells each way: (3, 3) is two off on
    // both axes and blocked, (1, 4) is three off and free. The plain block above covered only its
    // own cell.
    block_spot_for(&w.game, 1, 1, DEMO_DEFEAT_BLOCK_TICKS);
    EXPECT_TRUE(demo_spot_blocked(&w.game, 3, 3));
    EXPECT_FALSE(demo_spot_blocked(&w.game, 1, 4));
    // Blocks belong to a zone, so the same coordinates elsewhere are free.
    SET_TEXT(w.game.zone, "y");
    EXPECT_FALSE(demo_spot_blocked(&w.game, 4, 4));
    SET_TEXT(w.game.zone, "z");

    // A spot's time runs out; the next one takes the first expired slot.
    m.ticks += DEMO_BLOCK_TICKS;
    EXPECT_FALSE(demo_spot_blocked(&w.game, 4, 4));
    // (2, 2) lies within the defeat's square around (1, 1), which outlasts an ordinary block.
    EXPECT_TRUE(demo_spot_blocked(&w.game, 2, 2));
    block_spot(&w.game, 6, 5);
    // The count stays at 2 because the expired slot 0 was reused and nothing was appended.
    EXPECT_EQ(m.blocked_count, 2);
    EXPECT_EQ(m.blocked[0].x, 6);

    // With sixteen live spots a new one overwrites slot 0.
    for (int i = 0; i < DEMO_BLOCKED_MAX; ++i)
        block_spot(&w.game, i % 8, i / 8);
    EXPECT_EQ(m.blocked_count, DEMO_BLOCKED_MAX);
    block_spot(&w.game, 7, 5);
    EXPECT_EQ(m.blocked[0].x, 7);
    // The row matters here: the loop used only rows 0 and 1, so y = 5 can come only from the last
    // call.
    EXPECT_EQ(m.blocked[0].y, 5);
}

TEST(DemoMemoryTables, FightMemoryAndNotesAreBounded) {
    DemoWorld w;
    w.play();
    for (int i = 0; i < DEMO_MEMO_MAX + 3; ++i)
        demo_memo_write(("foe" + std::to_string(i)).c_str(), 100, false);
    EXPECT_EQ(w.mem().memo_count, DEMO_MEMO_MAX);
    // This is the first name past the table's limit, and it is not held.
    EXPECT_FALSE(demo_known_beaten_by(("foe" + std::to_string(DEMO_MEMO_MAX)).c_str(), 0));
    // A name already held can still be rewritten when the table is full, and the newer, lower
    // power replaces the 100. A loss at 40 is known up to 40, but counts as too strong up to 40 x
    // 5 / 4 = 50.
    demo_memo_write("foe0", 40, true);
    EXPECT_TRUE(demo_known_loss("foe0", 40));
    EXPECT_FALSE(demo_known_loss("foe0", 41));
    EXPECT_TRUE(demo_known_beaten_by("foe0", 50));
    EXPECT_FALSE(demo_known_beaten_by("foe0", 51));
    for (int i = 0; i < DEMO_NOTES_MAX; ++i)
        EXPECT_NE(demo_note_touch(("keep" + std::to_string(i)).c_str()), nullptr);
    EXPECT_EQ(demo_note_touch("one_too_many"), nullptr);
    // The full table refuses new names only; touching a known one returns its existing note.
    EXPECT_EQ(demo_note_touch("keep3"), demo_note_find("keep3"));
}

TEST(DemoPower, TroopAndArmyPower) {
    DemoWorld w;
    w.play();
    const TroopDef *knight = troop_by_id("knight");
    const TroopDef *archer = troop_by_id("archer");
    // 3 knights: 3 x 10 hp x (5 + 5) x mean 6 / 10; the archer's ranged mean
    // (2) beats its melee mean (1).
    EXPECT_EQ(troop_power(knight, 3), 3 * 10 * 10 * 6 / 10);
    EXPECT_EQ(troop_power(archer, 4), 4 * 10 * 7 * 2 / 10);
    EXPECT_EQ(troop_power(knight, 0), 0);
    EXPECT_EQ(troop_power(nullptr, 5), 0);
    // The unknown troop adds nothing and does not spoil the sum.
    w.army({{"knight", 3}, {"archer", 4}, {"unknown", 9}});
    EXPECT_EQ(demo_army_power(&w.game), 180 + 56);
    // A stack beyond the leadership counts against the army.
    w.game.leadership_current = 35;
    // Each stack is measured against the leadership by itself: 3 x 10 = 30 fits into 35, while 4 x
    // 10 = 40 does not, so only the archers' 56 is subtracted.
    EXPECT_EQ(demo_army_power(&w.game), 180 - 56);
    w.game.leadership_current = 29;
    EXPECT_EQ(demo_army_power(&w.game), -180 - 56);
}

}  // namespace
