// The demo agent's errands: how many troops it would buy, what the king's
// castle and the towns sell it, where it sails, and the battles it foresees
// with the raise-control spell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "agents/demo/demo_errands.h"
#include "agents/demo/demo_fixture.h"
#include "combat/combat_engine.h"
#include "combat/combat_targets.h"
#include "world/calendar.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

TEST(DemoRecruiting, HowManyTroopsAreWorthBuying) {
    struct Case {
        const char *name;
        const char *troop;
        int gold;
        int commission;
        bool war;
        bool siege;
        std::initializer_list<std::pair<const char *, int>> army;
        int expect;
    };
    // The knight costs 300, has 10 hit points; leadership is 1000.
    const Case cases[] = {
        {"gold_above_the_reserve_pays", "knight", 1500 + 3 * 300, 0, true, false, {{"peasant", 5}}, 3},
        {"below_the_reserve_nothing", "knight", 1400, 0, true, false, {{"peasant", 5}}, 0},
        {"leadership_caps_it", "knight", 100000, 0, true, false, {{"knight", 95}}, 5},
        {"no_slot_for_it", "knight", 100000, 0, true, false,
         {{"peasant", 1}, {"ogre", 1}, {"archer", 1}, {"peasant", 1}, {"ogre", 1}},
         0},
        // Without a war, upkeep may take half the commission: room 500 - 5
        // buys 495 / 30 knights.
        {"weekly_room_limits_it", "knight", 100000, 1000, false, false, {{"peasant", 5}}, 16},
        {"no_room_no_troops", "knight", 100000, 10, false, false, {{"peasant", 5}}, 0},
        // A strong army buys only worthwhile batches: four or more, for at
        // least 400 gold.
        {"strong_army_small_batch_refused", "knight", 5000 + 3 * 300, 100000, false, false, {{"ogre", 1}}, 0},
        {"strong_army_without_room", "knight", 100000, 110, false, false, {{"ogre", 1}}, 0},
        {"strong_army_cheap_batch_refused", "peasant", 100000, 200, false, false, {{"ogre", 1}}, 0},
        {"strong_army_worth_it", "knight", 100000, 400, false, false, {{"ogre", 1}}, 4},
        {"strong_army_at_war_buys_any_batch", "knight", 5000 + 3 * 300, 0, true, false, {{"ogre", 1}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        w.res()->siege_cost = 3000;
        w.play();
        w.army(c.army);
        w.game.gold = c.gold;
        w.game.commission_weekly = c.commission;
        w.game.siege_weapons = c.siege;
        w.mem().war = c.war;
        EXPECT_EQ(recruit_count_for(&w.game, troop_by_id(c.troop)), c.expect);
    }
}

TEST(DemoRecruiting, LowMoraleAndUnpricedTroopsAreNotBought) {
    DemoWorld w;
    w.morale_low('B', 'A');
    w.res()->troops[1].morale_group = 'B';  // knights dislike the peasants
    w.play();
    w.army({{"peasant", 5}});
    w.game.gold = 100000;
    w.mem().war = true;
    EXPECT_FALSE(morale_safe_with(&w.game, "knight"));
    EXPECT_TRUE(morale_safe_with(&w.game, "peasant"));
    EXPECT_FALSE(morale_safe_with(&w.game, "nobody"));
    EXPECT_EQ(recruit_count_for(&w.game, troop_by_id("knight")), 0);
    w.res()->troops[3].recruit_cost = 0;
    EXPECT_EQ(recruit_count_for(&w.game, troop_by_id("archer")), 0);
    EXPECT_EQ(recruit_count_for(&w.game, nullptr), 0);
}

TEST(DemoRecruiting, TheKingsCastleSellsOnlyWhatItOffers) {
    // Knights and archers are the castle's troops; with 50 leadership the
    // castle offers neither (it wants six times their hit points), with 60
    // both, and the knights are worth more.
    for (int lead : {50, 60}) {
        SCOPED_TRACE(lead);
        DemoWorld w;
        w.play();
        w.army({{"peasant", 1}});
        w.game.leadership_base = w.game.leadership_current = lead;
        w.game.gold = 100000;
        w.mem().war = true;
        SET_TEXT(w.game.at_home_castle, "home");
        int n = -1;
        const TroopDef *t = best_home_buy(&w.game, &n);
        if (lead == 50) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(n, 0);
            EXPECT_FALSE(home_business(&w.game));
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_STREQ(t->id, "knight");
            EXPECT_EQ(n, 6);
            testing::internal::CaptureStdout();
            EXPECT_TRUE(home_business(&w.game));
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "[DEMO] recruited 6 knight (day 900)\n");
            EXPECT_STREQ(w.game.army[1].troop_id, "knight");
        }
    }
}

struct Presented {
    std::vector<int> errands;
};

void note_errand(void *user, DemoTownErrand errand) {
    static_cast<Presented *>(user)->errands.push_back(errand);
}

TEST(DemoTown, BusinessInTownOneErrandATick) {
    DemoWorld w;
    w.villain("v0", "Morbus");
    w.res()->cycle_length = 1;
    w.res()->siege_cost = 3000;
    w.res()->boat_cost_normal = 500;
    TownDef &town = w.town("port", 5, 1);
    SET_TEXT(town.zone, "z");
    town.boat_x = 6;
    town.boat_y = 0;
    w.play();
    SET_TEXT(w.game.contract_cycle[0], "v0");
    w.game.max_contract = 1;
    w.game.gold = 10000;
    SET_TEXT(w.game.at_town, "port");
    SET_TEXT(w.game.towns[0].id, "port");
    Presented seen;
    demo_set_hooks(nullptr, note_errand, &seen);
    w.mem().want_boat = 1;

    testing::internal::CaptureStdout();
    EXPECT_TRUE(town_business(&w.game, w.res()));
    EXPECT_TRUE(town_business(&w.game, w.res()));
    EXPECT_TRUE(town_business(&w.game, w.res()));
    EXPECT_FALSE(town_business(&w.game, w.res()));
    const std::string out = testing::internal::GetCapturedStdout();
    demo_set_hooks(nullptr, nullptr, nullptr);
    EXPECT_EQ(out,
              "[DEMO] contract: v0 (day 900)\n"
              "[DEMO] bought siege weapons (day 900)\n"
              "[DEMO] rented a boat at port (day 900)\n");
    EXPECT_EQ(seen.errands, (std::vector<int>{DEMO_TOWN_CONTRACT, DEMO_TOWN_SIEGE, DEMO_TOWN_BOAT}));
    EXPECT_TRUE(w.game.has_boat);
    EXPECT_EQ(w.game.gold, 10000 - 3000 - 500);
    EXPECT_FALSE(w.mem().want_boat);

    // Long past the last boat trip, the boat just rented is not given back
    // while the hero still stands in the town.
    w.mem().ticks = 5000;
    w.mem().last_boat_tick = 0;
    w.game.gold = 10000;
    w.mem().want_boat = 1;
    EXPECT_TRUE(town_business(&w.game, w.res()));
    w.mem().want_boat = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(w.tick());
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("cancelled the boat"), std::string::npos);
    EXPECT_TRUE(w.game.has_boat);
}

TEST(DemoTown, TheInformantsCastleBecomesANote) {
    struct Case {
        int owner;
        bool expect_note;
        bool expect_villain;
    };
    for (const Case c : {Case{OWNER_MONSTERS, true, false}, Case{OWNER_VILLAIN, true, true},
                         Case{OWNER_PLAYER, false, false}}) {
        SCOPED_TRACE(c.owner);
        DemoWorld w;
        w.castle("keep");
        TownDef &town = w.town("port", 5, 1);
        SET_TEXT(town.intel_castle, "keep");
        w.play();
        SET_TEXT(w.game.castles[0].id, "keep");
        w.game.castles[0].owner = c.owner;
        SET_TEXT(w.game.castles[0].villain, "v9");
        SET_TEXT(w.game.at_town, "port");
        SET_TEXT(w.game.active_contract, "v9");  // no contract to take
        w.game.siege_weapons = 1;
        town_business(&w.game, w.res());
        const DemoCastleNote *n = demo_note_find("keep");
        EXPECT_EQ(n != nullptr, c.expect_note);
        if (n) {
            EXPECT_EQ(n->villain, c.expect_villain);
            EXPECT_STREQ(n->villain_id, c.expect_villain ? "v9" : "");
        }
    }
}

TEST(DemoSailing, WhereToSail) {
    // The catalog's zones are z, y, a, b (the four that can be chosen by
    // continent) and c; the hero is in y.
    struct Case {
        const char *name;
        const char *contract_zone;  // "" no contract
        bool discovered[5];
        bool sailed[4];
        const char *candidate_zone;  // "" none
        int expect;
    };
    const Case cases[] = {
        {"the_contracts_continent_first", "b", {true, true, true, true, true}, {}, "", 3},
        {"only_the_first_four_by_contract", "c", {true, true, false, false, true}, {}, "", 0},
        {"never_the_heros_own", "y", {false, true, false, false, false}, {}, "", -1},
        {"the_first_not_yet_left", "", {true, true, true, false, false}, {true, false, false, false}, "", 2},
        {"then_a_candidates_continent", "", {true, true, false, false, false}, {true, false, false, false}, "c", 4},
        {"a_candidate_at_home_is_no_reason", "", {true, true, false, false, false}, {true, false, false, false},
         "y", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        for (const char *id : {"a", "b", "c"})
            w.zone(id, 4, 4, DemoWorld::rows(4, 4));
        w.villain("v0", "Morbus");
        w.play();
        SET_TEXT(w.res()->villains[0].zone, c.contract_zone);
        if (c.contract_zone[0]) SET_TEXT(w.game.active_contract, "v0");
        SET_TEXT(w.game.zone, "y");
        ASSERT_EQ(w.game.zone_count, 5);
        for (int k = 0; k < 5; ++k)
            w.game.zones_discovered[k] = c.discovered[k];
        for (int k = 0; k < 4; ++k)
            w.mem().sailed_away[k] = c.sailed[k];
        if (c.candidate_zone[0]) {
            SET_TEXT(w.mem().candidates[0].zone, c.candidate_zone);
            w.mem().candidates_stored = 1;
        }
        EXPECT_EQ(pick_sail_zone(&w.game, w.res()), c.expect);
    }
}

TEST(DemoForesight, RaiseControlCastsNeededToWin) {
    // Knights in high spirits hit half as hard again, but only while the
    // hero's leadership covers them; each cast of raise control adds 100.
    // Among growing bands, the first that the knights beat only in control
    // needs some casts k: fewer charges than k foresee no win, k or more
    // foresee exactly k.
    DemoWorld w;
    for (const char *id : {"clone", "teleport", "fireball", "lightning", "freeze", "resurrect", "turn_undead",
                           "bridge", "time_stop", "find_villain", "castle_gate", "town_gate", "instant_army",
                           "raise_control"})
        w.spell(id);
    w.res()->spells[13].is_adventure = 1;
    w.res()->combat.morale_chart[0][0] = 'H';
    w.play();
    ASSERT_EQ(spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL), 13);
    w.army({{"knight", 30}});
    w.game.leadership_current = 100;
    w.game.spell_power = 1;
    w.game.knows_magic = true;
    Foe &band = w.band("band", 5, 5, {{"ogre", 1}});
    CombatTarget t{};
    auto boost = [&](int charges, bool magic = true) {
        w.game.spell_charges[13] = charges;
        w.game.knows_magic = magic;
        CombatTargetForFoe(&w.game, "band", &t);
        int survivors = -1;
        const int r = demo_predict_boost(&w.game, 1, &t, 1, nullptr, &survivors);
        EXPECT_EQ(survivors >= 1, r >= 0);
        return r;
    };
    int k = -1;
    for (int ogres = 1; ogres <= 60 && k < 0; ++ogres) {
        band.garrison[0].count = ogres;
        if (boost(0) < 0) k = boost(5);
    }
    ASSERT_GT(k, 0);
    const uint32_t print = GameFingerprint(&w.game, GAME_FNV_BASIS);
    EXPECT_EQ(boost(k - 1), -1);
    EXPECT_EQ(boost(k), k);
    EXPECT_EQ(boost(5, false), -1);  // without magic no cast is foreseen
    w.game.spell_charges[13] = 5;
    w.game.knows_magic = true;
    EXPECT_EQ(GameFingerprint(&w.game, GAME_FNV_BASIS), print);
}

}  // namespace
