// The hero's career: the contract cycle, promotion, the king's blessing and
// tributes, and the score.
#include "world/career.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "world/rules_fixture.h"

namespace {

// One rank in a test's class table. Only `needed` is a threshold, compared with the number of
// villains caught. The other numbers are amounts added when the hero enters the rank, so totals
// build up over several promotions.
struct RankRow {
    const char *id;
    int needed;
    int leadership;
    int max_spells;
    int spell_power;
    int commission;
};

class CareerWorld : public RulesWorld {
   public:
    // Villains v0 .. v(n-1) with rewards 100 x (i + 1), a cycle of `cycle`
    // slots and the given first last_contract.
    void villains(int n, int cycle, int initial_last = 4) {
        // Ids and rewards follow the catalog index, so a test can work out either one: v2 sits at
        // index 2 and pays 300. Tests turn an id back into its index by skipping the leading "v".
        for (int i = 0; i < n; ++i) {
            std::string id = "v" + std::to_string(i);
            std::string name = "Villain " + std::to_string(i);
            villain(id.c_str(), name.c_str()).reward = 100 * (i + 1);
        }
        // These settings belong to the catalog, so call this before begin(), which copies
        // initial_last_contract into the game and fills slots from the villains present at that
        // moment.
        res()->cycle_length = cycle;
        res()->initial_last_contract = initial_last;
    }

    // Builds the class "knight", the id that begin() gives the hero. The rank list is emptied
    // first, so the rows passed here are the whole ladder, and index 0 is the starting rank.
    void hero_class(std::initializer_list<RankRow> ranks) {
        ClassDef &c = add_class("knight");
        c.rank_count = 0;
        for (const RankRow &r : ranks) {
            ClassRank &k = c.ranks[c.rank_count++];
            SET_TEXT(k.id, r.id);
            set_text(k.name, sizeof k.name, (std::string("Title ") + r.id).c_str());
            k.villains_needed = r.needed;
            k.leadership = r.leadership;
            k.max_spells = r.max_spells;
            k.spell_power = r.spell_power;
            k.commission = r.commission;
        }
    }

    // Starts the game and fills the cycle as a new game does.
    void begin() {
        // start() has to come first, because the lines below read contract_cycle_len from the game
        // and overwrite fields of the started game.
        start();
        SET_TEXT(game.class_id, "knight");
        // Slot i gets villain i. The inner bound keeps a catalog shorter than the cycle from being
        // read past its end; the slots left over are not written here.
        for (int i = 0; i < game.contract_cycle_len; ++i)
            if (i < res()->villain_count) SET_TEXT(game.contract_cycle[i], res()->villains[i].id);
        game.last_contract = res()->initial_last_contract;
        // max_contract is the catalog index at which a refill begins its search. Villains below it
        // already have slots, so a cycle of 5 starts searching at v5.
        game.max_contract = game.contract_cycle_len;
        // Taking a contract requires a non-empty at_town, so the hero starts in a town and the
        // refusal tests blank this field themselves.
        SET_TEXT(game.at_town, "town");
    }

    // Marks catalog indexes 0 to n-1, whatever the cycle holds. It only sets flags: no reward,
    // refill or promotion happens.
    void catch_villains(int n) {
        for (int i = 0; i < n; ++i)
            game.villains_caught[i] = true;
    }

    // Returns a copy as std::string, so a value saved before a call survives changes to the slot,
    // and EXPECT_EQ compares text rather than addresses.
    std::string slot(int i) const { return game.contract_cycle[i]; }
};

// last_contract holds the slot taken last, and the next take uses the one after it. Starting at 4
// in a cycle of 5, the first take wraps to slot 0. Six takes therefore end on v0 again, and v5 and
// v6 are never offered.
TEST(Career, ContractCycleTakesSlotsInTurnAndWraps) {
    CareerWorld w;
    w.villains(7, 5, 4);
    w.begin();
    const char *expected[] = {"v0", "v1", "v2", "v3", "v4", "v0"};
    for (const char *id : expected) {
        const char *got = GameTakeNextContract(&w.game);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, id);
        EXPECT_STREQ(w.game.active_contract, id);
        // This compares addresses: the returned pointer must be the game's own active_contract
        // buffer, not the cycle slot the text came from.
        EXPECT_EQ(got, w.game.active_contract);
    }
    EXPECT_EQ(w.game.last_contract, 0);
}

TEST(Career, ContractRefusalsAndEmptySlots) {
    CareerWorld w;
    w.villains(7, 5, 4);
    w.begin();

    // An empty slot gives nothing but is passed over on the next call.
    std::memset(w.game.contract_cycle[0], 0, GAME_ID_SIZE);
    EXPECT_EQ(GameTakeNextContract(&w.game), nullptr);
    // The position moves to 0 even though nothing was given. If it stayed at 4, each later call
    // would meet the same empty slot and the cycle would be stuck.
    EXPECT_EQ(w.game.last_contract, 0);
    EXPECT_STREQ(w.game.active_contract, "");
    EXPECT_STREQ(GameTakeNextContract(&w.game), "v1");

    struct Case {
        const char *name;
        bool in_town;
        int slot;
        const char *expect;  // null: refused, nothing changes
    };
    // Slot 0 is still blank from the step above. With 5 slots the valid indexes are 0 to 4, so -1
    // and 5 test both edges. The last case names a filled slot, leaving the missing town as the
    // only reason to refuse.
    const Case cases[] = {
        {"chosen slot", true, 3, "v3"},         {"empty slot", true, 0, nullptr},
        {"below the cycle", true, -1, nullptr}, {"beyond the cycle", true, 5, nullptr},
        {"outside a town", false, 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The active contract and position are set again for each case, so a refusal can be told
        // from a success left over by the case before.
        SET_TEXT(w.game.active_contract, "v1");
        w.game.last_contract = 1;
        if (c.in_town)
            SET_TEXT(w.game.at_town, "town");
        else
            std::memset(w.game.at_town, 0, sizeof w.game.at_town);
        const char *got = GameTakeContractAt(&w.game, c.slot);
        if (c.expect) {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, c.expect);
            EXPECT_EQ(w.game.last_contract, c.slot);
        } else {
            EXPECT_EQ(got, nullptr);
            EXPECT_EQ(w.game.last_contract, 1);
            EXPECT_STREQ(w.game.active_contract, "v1");
        }
    }
    // Outside a town the call is refused before the cycle moves, so last_contract stays at 1. An
    // empty slot met in town differs: it also returns null but does advance the position.
    std::memset(w.game.at_town, 0, sizeof w.game.at_town);
    EXPECT_EQ(GameTakeNextContract(&w.game), nullptr);
    EXPECT_EQ(w.game.last_contract, 1);
    EXPECT_EQ(GameTakeNextContract(nullptr), nullptr);
}

// A villain is obtainable if it is the active contract or stands in a slot the pack still offers.
// v7 is in no slot and passes only as the active one; v3 is in the game's slot 3 but fails because
// just slots 0 to 2 are offered.
TEST(Career, ObtainableVillainsAreTheActiveOneAndTheOfferedSlots) {
    CareerWorld w;
    w.villains(8, 5);
    w.begin();
    SET_TEXT(w.game.active_contract, "v7");
    // Changed after begin(), so slots 3 and 4 are already filled and only the limit on offered
    // slots can exclude them.
    w.res()->cycle_length = 3;  // the pack offers fewer slots than the game holds
    struct Case {
        const char *id;
        bool expect;
    };
    const Case cases[] = {{"v7", true},  {"v0", true}, {"v2", true},     {"v3", false},
                          {"v5", false}, {"", false},  {"nobody", false}};
    for (const Case &c : cases)
        EXPECT_EQ(GameVillainContractObtainable(&w.game, c.id), c.expect) << c.id;
    EXPECT_FALSE(GameVillainContractObtainable(&w.game, nullptr));
    EXPECT_FALSE(GameVillainContractObtainable(nullptr, "v0"));
}

// Fulfilling pays the reward, sets the caught flag and clears the active contract, even for a
// villain outside the cycle. The return value tells whether a slot held the villain; only then is
// that slot refilled and max_contract raised.
TEST(Career, FulfillingRefillsTheSlotFromTheCatalog) {
    struct Case {
        const char *name;
        const char *villain;
        const char *active;
        int max_contract;
        std::vector<int> caught_before;  // catalog indexes already caught
        bool expect;
        int slot;                // -1: no slot changes
        const char *slot_after;  // what the slot holds afterwards
        int max_after;
        int gold_gain;
    };
    // The refill search starts at max_contract and skips caught villains. With 5 and 6 caught it
    // picks v7, yet max_contract goes from 5 to 6: it rises by one per refill, not to the index
    // picked. At 8, the catalog's end, nothing is found and the slot stays empty, but the count
    // still becomes 9.
    const Case cases[] = {
        {"active villain in slot 2", "v2", "v2", 5, {}, true, 2, "v5", 6, 300},
        {"later villains caught are passed over", "v1", "v1", 5, {5, 6}, true, 1, "v7", 6, 200},
        {"none left: the slot stays empty", "v0", "", 8, {}, true, 0, "", 9, 100},
        {"not in the cycle: reward and flag only", "v6", "v6", 5, {}, false, -1, "", 5, 700},
        {"a reward below zero gains nothing", "v3", "v3", 5, {}, true, 3, "v5", 6, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CareerWorld w;
        w.villains(8, 5);
        // A gain of 0 marks the negative-reward case. Added as it stands, -5000 would take the
        // gold from 1000 to -4000, so the check for an unchanged 1000 shows that it is ignored.
        if (c.gold_gain == 0) w.res()->villains[std::stoi(c.villain + 1)].reward = -5000;
        w.begin();
        SET_TEXT(w.game.active_contract, c.active);
        w.game.max_contract = c.max_contract;
        for (int i : c.caught_before)
            w.game.villains_caught[i] = true;
        w.game.gold = 1000;
        std::vector<std::string> before;
        for (int i = 0; i < 5; ++i)
            before.push_back(w.slot(i));

        EXPECT_EQ(GameFulfillContract(&w.game, c.villain), c.expect);
        EXPECT_EQ(w.game.gold, 1000 + c.gold_gain);
        EXPECT_TRUE(w.game.villains_caught[std::stoi(c.villain + 1)]);
        EXPECT_STREQ(w.game.active_contract, "");
        EXPECT_EQ(w.game.max_contract, c.max_after);
        // When c.slot is -1 no index matches, so all five slots are compared with their saved
        // text; otherwise just the refilled one may differ.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(w.slot(i), i == c.slot ? std::string(c.slot_after) : before[i]) << "slot " << i;
    }
}

// An unknown, empty or null id, or a null game, must be refused before anything changes: gold, the
// active contract and the caught flags all keep their values.
TEST(Career, FulfillingRefusesUnknownVillains) {
    CareerWorld w;
    w.villains(6, 5);
    w.begin();
    w.game.gold = 50;
    SET_TEXT(w.game.active_contract, "v1");
    EXPECT_FALSE(GameFulfillContract(&w.game, "stranger"));
    EXPECT_FALSE(GameFulfillContract(&w.game, ""));
    EXPECT_FALSE(GameFulfillContract(&w.game, nullptr));
    EXPECT_FALSE(GameFulfillContract(nullptr, "v1"));
    EXPECT_EQ(w.game.gold, 50);
    EXPECT_STREQ(w.game.active_contract, "v1");
    EXPECT_EQ(GameVillainsCaught(&w.game), 0);
}

TEST(Career, FulfillingAcceptsTheCycleSlotItself) {
    // The caller may hand the slot's own text; the slot is emptied before refill.
    CareerWorld w;
    w.villains(7, 5);
    w.begin();
    // The argument points into the slot that gets emptied, so the villain must be looked up before
    // the slot is cleared. Reading the id afterwards would find an empty string, and catalog index
    // 3 would not be marked.
    EXPECT_TRUE(GameFulfillContract(&w.game, w.game.contract_cycle[3]));
    EXPECT_EQ(w.slot(3), "v5");
    EXPECT_TRUE(w.game.villains_caught[3]);
}

// One call climbs as many ranks as the catches allow and returns whether the rank changed. With
// thresholds 0, 2, 5 and 8, five catches lead from rank 0 through 1 to 2 and stop short of 8.
TEST(Career, PromotionClimbsEveryRankThatTheCatchesAllow) {
    struct Case {
        const char *name;
        int ranks;  // how many of the four ranks the class has
        int rank_before;
        int caught;
        bool expect;
        int rank_after;
    };
    const Case cases[] = {
        {"five caught at rank 0 reach rank 2", 4, 0, 5, true, 2},
        {"one short of rank 1", 4, 0, 1, false, 0},
        {"exactly rank 1", 4, 0, 2, true, 1},
        {"all eight at rank 0 reach rank 3", 4, 0, 8, true, 3},
        {"from rank 1 with eight", 4, 1, 8, true, 3},
        {"the top rank stays", 4, 3, 8, false, 3},
        {"three ranks never reach index 3", 3, 0, 8, true, 2},
        {"three ranks at their top", 3, 2, 8, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CareerWorld w;
        w.villains(8, 5);
        // Rank r0 has large amounts of its own, so adding the starting rank's values by mistake
        // would show up in the totals.
        const RankRow all[] = {{"r0", 0, 100, 2, 1, 1000},
                               {"r1", 2, 50, 1, 1, 500},
                               {"r2", 5, 70, 2, 2, 700},
                               {"r3", 8, 200, 3, 3, 900}};
        // The three-rank class leaves out r3. Eight catches would meet its threshold, so it is
        // rank_count that must stop the climb at index 2.
        if (c.ranks == 4)
            w.hero_class({all[0], all[1], all[2], all[3]});
        else
            w.hero_class({all[0], all[1], all[2]});
        w.begin();
        w.catch_villains(c.caught);
        w.game.rank_index = c.rank_before;
        // Base and current leadership start apart so that the test can see both receive the same
        // increase, rather than current being reset to base.
        w.game.leadership_base = 1000;
        w.game.leadership_current = 900;
        w.game.max_spells = 4;
        w.game.spell_power = 3;
        w.game.commission_weekly = 2000;

        EXPECT_EQ(GameMaybeRankUp(&w.game), c.expect);
        EXPECT_EQ(w.game.rank_index, c.rank_after);
        int lead = 0, spells = 0, power = 0, commission = 0;
        // Sums the ranks entered, leaving out the one held before. From rank 0 to 2 that is 50 +
        // 70 = 120 leadership and 500 + 700 = 1200 commission; with no promotion the loop does not
        // run and the totals must stay as they were.
        for (int r = c.rank_before + 1; r <= c.rank_after; ++r) {
            lead += all[r].leadership;
            spells += all[r].max_spells;
            power += all[r].spell_power;
            commission += all[r].commission;
        }
        EXPECT_EQ(w.game.leadership_base, 1000 + lead);
        EXPECT_EQ(w.game.leadership_current, 900 + lead);
        EXPECT_EQ(w.game.max_spells, 4 + spells);
        EXPECT_EQ(w.game.spell_power, 3 + power);
        EXPECT_EQ(w.game.commission_weekly, 2000 + commission);
        if (c.expect) {
            EXPECT_STREQ(w.game.rank_id, all[c.rank_after].id);
            EXPECT_EQ(std::string(w.game.rank_title), std::string("Title ") + all[c.rank_after].id);
        }
    }
}

// The result is 1 for a promotion, 0 when more villains are needed and 2 when no higher rank can
// be found, which includes an unknown class. At rank 1 with two caught, rank 2 needs 5, so 3 are
// still needed.
TEST(Career, AudienceWithTheKing) {
    struct Case {
        const char *name;
        bool known_class;
        int rank_before;
        int caught;
        int expect;
        int still_needed;
        int rank_after;
    };
    const Case cases[] = {
        {"promoted two ranks", true, 0, 5, 1, 0, 2},
        {"three more villains needed", true, 1, 2, 0, 3, 1},
        {"no higher rank", true, 3, 8, 2, 0, 3},
        {"class not in the catalog", false, 0, 8, 2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CareerWorld w;
        w.villains(8, 5);
        w.hero_class(
            {{"r0", 0, 0, 0, 0, 0}, {"r1", 2, 0, 0, 0, 0}, {"r2", 5, 0, 0, 0, 0}, {"r3", 8, 0, 0, 0, 0}});
        w.begin();
        if (!c.known_class) SET_TEXT(w.game.class_id, "bard");
        w.catch_villains(c.caught);
        w.game.rank_index = c.rank_before;
        // -7 is a value the call would not produce, so the check below proves that the count is
        // written on every outcome, including those where it is 0.
        int still = -7;
        EXPECT_EQ(GameAudienceWithKing(&w.game, &still), c.expect);
        EXPECT_EQ(still, c.still_needed);
        EXPECT_EQ(w.game.rank_index, c.rank_after);
    }
}

// The result is 0 when the blessing is given, 1 when artifacts are missing and 2 when the hero is
// already blessed. The gain is a percentage of base leadership: 1000 at 50 gives 500. A base of 1
// would round down to 0 and is raised to 1, but a zero base or zero percentage gains nothing.
TEST(Career, BlessingOnceEveryArtifactIsFound) {
    struct Case {
        const char *name;
        int found;  // of three artifacts
        bool blessed;
        int leadership;
        int pct;
        int expect;
        int missing;
        int gain;
    };
    const Case cases[] = {
        {"half again", 3, false, 1000, 50, 0, 0, 500},
        {"a small base still gains one", 3, false, 1, 50, 0, 0, 1},
        {"no base, no gain", 3, false, 0, 50, 0, 0, 0},
        {"no pct, no gain", 3, false, 1000, 0, 0, 0, 0},
        {"two artifacts missing", 1, false, 1000, 50, 1, 2, 0},
        {"already blessed", 3, true, 1000, 50, 2, 0, 0},
        {"held at the stat cap", 3, false, CAREER_STAT_CAP - 10, 50, 0, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CareerWorld w;
        w.artifact("a0", 0);
        w.artifact("a1", 0);
        w.artifact("a2", 0);
        w.res()->blessing_leadership_pct = c.pct;
        w.begin();
        for (int i = 0; i < c.found; ++i)
            w.game.artifacts_found[i] = true;
        w.game.blessed = c.blessed;
        w.game.leadership_base = c.leadership;
        // Current leadership is 7 above base, so a gain worked out from current instead of base,
        // or a current simply overwritten with base, would be noticed.
        w.game.leadership_current = c.leadership + 7;
        int missing = -1;
        // The entries are leadership, spell power and maximum spells, in the order tributes use. A
        // blessing raises leadership alone, but it must still write 0 to the other two.
        int gains[3] = {-1, -1, -1};
        EXPECT_EQ(GameSeekBlessing(&w.game, &missing, gains), c.expect);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(gains[0], c.gain);
        EXPECT_EQ(gains[1], 0);
        EXPECT_EQ(gains[2], 0);
        EXPECT_EQ(w.game.leadership_base, c.leadership + c.gain);
        EXPECT_EQ(w.game.leadership_current, c.leadership + 7 + c.gain);
        EXPECT_EQ(w.game.blessed, c.blessed || c.expect == 0);
    }
}

// The world has no artifacts here, so none can be missing and the first call succeeds. The second
// must leave leadership at 150 rather than adding another half. The null argument shows that the
// missing count is optional.
TEST(Career, SecondBlessingIsRefused) {
    CareerWorld w;
    w.res()->blessing_leadership_pct = 50;
    w.begin();
    w.game.leadership_base = w.game.leadership_current = 100;
    int gains[3];
    EXPECT_EQ(GameSeekBlessing(&w.game, nullptr, gains), 0);
    EXPECT_EQ(GameSeekBlessing(&w.game, nullptr, gains), 2);
    EXPECT_EQ(w.game.leadership_base, 150);
}

TEST(Career, Tribute) {
    struct Case {
        const char *name;
        int gold;
        int leadership;
        int power;
        int spells;
        bool expect;
        int missing;
        int gains[3];
    };
    // At 25 percent, 1000 leadership gains 250 and 8 spell power gains 2, while 3 spells would
    // gain 0.75, which rounds down to 0 and is raised to 1. Gold equal to the cost is enough; at
    // 4999 the missing amount is 1 and nothing changes.
    const Case cases[] = {
        {"gold equal to the cost", 5000, 1000, 8, 3, true, 0, {250, 2, 1}},
        {"one gold short", 4999, 1000, 8, 3, false, 1, {0, 0, 0}},
        {"nothing to raise", 9000, 0, 0, 0, true, 0, {0, 0, 0}},
        {"large stats keep exact products", 5000, 40000, 60000, 20000, true, 0, {10000, 5000, 5000}},
        {"stats at the cap stay",
         5000,
         CAREER_STAT_CAP,
         CAREER_STAT_CAP,
         CAREER_STAT_CAP,
         true,
         0,
         {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CareerWorld w;
        w.res()->tribute_cost = 5000;
        w.res()->tribute_leadership_pct = 25;
        w.res()->tribute_magic_pct = 25;
        w.begin();
        w.game.gold = c.gold;
        w.game.leadership_base = c.leadership;
        w.game.leadership_current = c.leadership;
        w.game.spell_power = c.power;
        w.game.max_spells = c.spells;
        int missing = -1;
        int gains[3] = {-1, -1, -1};
        EXPECT_EQ(GamePayTribute(&w.game, &missing, gains), c.expect);
        EXPECT_EQ(missing, c.missing);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gains[i], c.gains[i]) << i;
        // Payment depends on gold alone. With stats at zero or at the cap the gains are all 0, yet
        // the cost is still taken and the tribute counted.
        EXPECT_EQ(w.game.gold, c.expect ? c.gold - 5000 : c.gold);
        EXPECT_EQ(w.game.tributes, c.expect ? 1 : 0);
        const int lead_cap =
            c.leadership + c.gains[0] > CAREER_STAT_CAP ? CAREER_STAT_CAP : c.leadership + c.gains[0];
        EXPECT_EQ(w.game.leadership_base, lead_cap);
        EXPECT_EQ(w.game.leadership_current, lead_cap);
        EXPECT_EQ(w.game.spell_power, c.power + c.gains[1]);
        EXPECT_EQ(w.game.max_spells, c.spells + c.gains[2]);
    }
}

// At 100 percent each tribute doubles the stats. Without a limit, 3, 2 and 5 would pass INT_MAX
// after about 30 doublings, so 200 payments check that the stats settle at the cap. Both output
// pointers are null, so the results are optional.
TEST(Career, RepeatedTributesSaturate) {
    CareerWorld w;
    w.res()->tribute_cost = 1;
    w.res()->tribute_leadership_pct = 100;
    w.res()->tribute_magic_pct = 100;
    w.begin();
    // The cost is 1, so this leaves plenty for every payment, and the final balance shows that
    // exactly 200 were charged.
    w.game.gold = INT_MAX;
    w.game.leadership_base = w.game.leadership_current = 3;
    w.game.spell_power = 2;
    w.game.max_spells = 5;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(GamePayTribute(&w.game, nullptr, nullptr));
    EXPECT_EQ(w.game.leadership_base, CAREER_STAT_CAP);
    EXPECT_EQ(w.game.leadership_current, CAREER_STAT_CAP);
    EXPECT_EQ(w.game.spell_power, CAREER_STAT_CAP);
    EXPECT_EQ(w.game.max_spells, CAREER_STAT_CAP);
    EXPECT_EQ(w.game.tributes, 200);
    EXPECT_EQ(w.game.gold, INT_MAX - 200);
}

// Three villains, one artifact and one castle give 900 + 100 + 1 = 1001 before the multiplier. The
// odd total makes the halving visible: 1001 becomes 500. Twenty kills cost 200, so one villain's
// 300 becomes 100, and a total below zero is reported as 0.
TEST(Career, Score) {
    struct Case {
        const char *name;
        int difficulty;
        bool easy_halves;
        int villains;
        int artifacts;
        int castles;
        int killed;
        int expect;
    };
    // per villain 300, per artifact 100, per castle 1, kill penalty 10;
    // multipliers: normal 1, hard 2, impossible 3, beyond 5.
    const Case cases[] = {
        {"easy halves 1001 to 500", DIFFICULTY_EASY, true, 3, 1, 1, 0, 500},
        {"easy without halving", DIFFICULTY_EASY, false, 3, 1, 1, 0, 1001},
        {"normal", DIFFICULTY_NORMAL, true, 3, 1, 1, 0, 1001},
        {"hard doubles", DIFFICULTY_HARD, true, 3, 1, 1, 0, 2002},
        {"impossible triples", DIFFICULTY_IMPOSSIBLE, true, 3, 1, 1, 0, 3003},
        {"the fifth multiplier", 4, true, 3, 1, 1, 0, 5005},
        {"kills lower the score", DIFFICULTY_NORMAL, true, 1, 0, 0, 20, 100},
        {"a negative score gives 0", DIFFICULTY_HARD, true, 0, 0, 1, 50, 0},
        {"easy negative gives 0", DIFFICULTY_EASY, true, 0, 0, 0, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CareerWorld w;
        w.castle("c0");
        w.castle("c1");
        w.villains(4, 4);
        w.artifact("a0", 0);
        w.artifact("a1", 0);
        Resources *r = w.res();
        r->per_villain = 300;
        r->per_artifact = 100;
        r->per_castle = 1;
        r->kill_penalty = 10;
        // The difficulty value is the index into this table, so difficulty 4 picks the last entry:
        // 1001 x 5 = 5005. The memcpy needs difficulty_multiplier to hold at least five ints.
        const int mult[5] = {1, 1, 2, 3, 5};
        std::memcpy(r->difficulty_multiplier, mult, sizeof mult);
        r->easy_halves = c.easy_halves ? 1 : 0;
        w.begin();
        w.game.difficulty = c.difficulty;
        w.catch_villains(c.villains);
        for (int i = 0; i < c.artifacts; ++i)
            w.game.artifacts_found[i] = true;
        // Stops the test before the writes to castles 0 and 1 if the game has fewer rows.
        ASSERT_GE(w.game.castle_count, 2);
        // The ids matter because castles without one are not counted as owned. Both rows are first
        // given to monsters so that the loop below alone decides how many belong to the player.
        SET_TEXT(w.game.castles[0].id, "c0");
        SET_TEXT(w.game.castles[1].id, "c1");
        w.game.castles[0].owner = OWNER_MONSTERS;
        w.game.castles[1].owner = OWNER_MONSTERS;
        for (int i = 0; i < c.castles; ++i)
            w.game.castles[i].owner = OWNER_PLAYER;
        w.game.followers_killed = c.killed;
        EXPECT_EQ(GameComputeScore(&w.game), c.expect);
    }
    EXPECT_EQ(GameComputeScore(nullptr), 0);
}

// Each row covers one outcome: owned with an id counts, owned without an id does not, and an id
// with another owner does not. A count of 1 is right only if both conditions are checked.
TEST(Career, CastlesOwnedSkipsRowsWithoutAnId) {
    CareerWorld w;
    w.castle("c0");
    w.castle("c1");
    w.castle("c2");
    w.begin();
    ASSERT_EQ(w.game.castle_count, 3);
    SET_TEXT(w.game.castles[0].id, "c0");
    w.game.castles[0].owner = OWNER_PLAYER;
    w.game.castles[1].owner = OWNER_PLAYER;  // no id
    SET_TEXT(w.game.castles[2].id, "c2");
    w.game.castles[2].owner = OWNER_VILLAIN;
    EXPECT_EQ(GameCastlesOwned(&w.game), 1);
}

}  // namespace
