// The hero's army, recruiting at dwellings and the king's castle, garrisons,
// and the wandering armies that follow him or bar his way.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "world/army.h"
#include "world/map.h"
#include "world/rules_fixture.h"

namespace {

using Slots = std::vector<std::pair<const char *, int>>;

// All slots are reset first, so no stack of an earlier call remains. The slots are then filled in
// order without a bounds check, so callers must pass five at most.
void set_army(Game &g, const Slots &slots) {
    for (ArmySlot &s : g.army)
        s = ArmySlot{};
    int i = 0;
    for (const auto &[troop, count] : slots) {
        game_copy_id(g.army[i].troop_id, sizeof g.army[i].troop_id, troop);
        g.army[i++].count = count;
    }
}

// The pairs hold pointers to the ids inside the game, not copies. The result is good just as long
// as the game lives and its army is unchanged, so tests turn it into text at once.
Slots army_of(const Game &g) {
    Slots out;
    for (const ArmySlot &s : g.army)
        out.emplace_back(s.troop_id, s.count);
    return out;
}

// Armies are compared as text because comparing the pairs would compare the addresses of the ids.
// {"wolf", 5} becomes "wolf:5 ", and an empty slot still adds ":0 ", so a stack in the wrong place
// shows.
std::string show(const Slots &slots) {
    std::string out;
    for (const auto &[troop, count] : slots)
        out += std::string(troop) + ":" + std::to_string(count) + " ";
    return out;
}

// Five named slots, empty ones padded.
Slots five(Slots slots) {
    while (slots.size() < 5)
        slots.emplace_back("", 0);
    return slots;
}

// The last two numbers of a troop are its hit points and its price: a wolf takes 10 leadership and
// costs 50. The order of these calls matters, because tests reach into the table by index, with 0
// for the peasant, 1 for the wolf and 5 for the giant. The morale letters A to E pick rows and
// columns 0 to 4 of the chart.
struct ArmyWorld : RulesWorld {
    ArmyWorld() {
        troop("peasant", "plains", 1, 10).morale_group = 'A';
        troop("wolf", "forest", 10, 50).morale_group = 'B';
        troop("knight", "castle", 20, 100).morale_group = 'C';
        troop("ogre", "hill", 40, 200).morale_group = 'D';
        troop("ghost", "dungeon", 5, 30).morale_group = 'E';
        troop("giant", "castle", INT_MAX / 4, 1);
        CastleDef &keep = castle("keep");
        (void)keep;
        castle("tower");
        zone("z", 4, 4, "");
        start();
        game_copy_id(game.zone, sizeof game.zone, "z");
        game_copy_id(game.castles[0].id, sizeof game.castles[0].id, "keep");
        // The garrison tests work on castles[0], the keep; the second castle is there as another
        // place to stand.
        game_copy_id(game.castles[1].id, sizeof game.castles[1].id, "tower");
        game.castles[1].owner = OWNER_MONSTERS;
    }
    // Room is reserved before the new entry is used. A later call may have to grow the array, so
    // the returned reference should not be kept across one.
    Dwelling &dwelling(const char *troop_id, int x, int y, int count) {
        EXPECT_TRUE(GameReserveDwellings(&game, game.dwellings.count + 1));
        Dwelling &d = game.dwellings.items[game.dwellings.count++];
        game_copy_id(d.zone, sizeof d.zone, "z");
        game_copy_id(d.troop_id, sizeof d.troop_id, troop_id);
        d.x = x;
        d.y = y;
        d.count = d.max_population = count;
        return d;
    }
};

// "nobody" counts as a stack, because it has an id and a count, but it takes no leadership as the
// pack has no hit points for it. The slot with an empty id counts for neither.
TEST(Army, CountsLeadershipAndCompaction) {
    ArmyWorld w;
    Game &g = w.game;
    set_army(g, {{"peasant", 7}, {"", 0}, {"wolf", 3}, {"nobody", 9}, {"ogre", 2}});
    EXPECT_EQ(GameArmyStackCount(&g), 4);
    EXPECT_EQ(GameArmyTotalLeadership(&g), 7 + 30 + 80);  // a troop the pack lacks adds nothing
    // A single stack of these giants already passes the int range by far. The sum stops at
    // INT_MAX, where wrapping round could give a small or negative number.
    set_army(g, {{"giant", INT_MAX}, {"giant", INT_MAX}});
    EXPECT_EQ(GameArmyTotalLeadership(&g), INT_MAX);
    EXPECT_EQ(GameArmyTotalLeadership(nullptr), 0);

    // Both kinds of empty slot are closed up, the one without an id and the knights with a count
    // of 0. The stacks left keep their order.
    set_army(g, {{"peasant", 7}, {"", 0}, {"wolf", 3}, {"knight", 0}, {"ogre", 2}});
    GameCompactArmy(&g);
    EXPECT_EQ(show(army_of(g)), show(five({{"peasant", 7}, {"wolf", 3}, {"ogre", 2}})));
    GameCompactArmy(nullptr);
}

// The slot's troop is compared with each of the other stacks. One L decides the letter at once;
// without it a single N is enough for N, and H needs every pairing to be high. A stack with
// nothing to be compared with is therefore H, while a slot that holds no known troop is N.
TEST(Army, MoraleLetterAgainstTheOtherStacks) {
    struct Case {
        const char *what;
        Slots army;
        int slot;
        char letter;
    } cases[] = {
        {"alone", {{"peasant", 5}}, 0, 'H'},
        {"every other stack high", {{"peasant", 5}, {"wolf", 2}, {"knight", 1}}, 0, 'H'},
        {"one low wins over highs", {{"peasant", 5}, {"wolf", 2}, {"ogre", 1}}, 0, 'L'},
        {"a normal pairing", {{"peasant", 5}, {"wolf", 2}, {"ghost", 1}}, 0, 'N'},
        {"troops the pack lacks and empty stacks are not compared",
         {{"peasant", 5}, {"nobody", 2}, {"ogre", 0}},
         0,
         'H'},
        {"the slot's own troop unknown", {{"nobody", 5}, {"wolf", 2}}, 0, 'N'},
        {"an empty slot", {{"peasant", 5}}, 3, 'N'},
        {"beyond the army", {{"peasant", 5}}, 5, 'N'},
        {"before the army", {{"peasant", 5}}, -1, 'N'},
    };
    ArmyWorld w;
    // The reference keeps the array type, so sizeof below is the whole 5 x 5 table and not the
    // size of a pointer. The row is the group of the slot's own troop and the column that of the
    // other stack, which is why chart[0][3] is peasants beside ogres.
    char(&chart)[5][5] = w.res()->combat.morale_chart;
    std::memset(chart, 'N', sizeof chart);
    chart[0][1] = 'H';  // peasants beside wolves
    chart[0][2] = 'H';  // beside knights
    chart[0][3] = 'L';  // beside ogres
    for (const Case &c : cases) {
        set_army(w.game, c.army);
        EXPECT_EQ(GameArmySlotMorale(&w.game, c.slot), c.letter) << c.what;
    }
    EXPECT_EQ(GameArmySlotMorale(nullptr, 0), 'N');
}

// Stacks with troops in them are looked at before free slots: with peasants of 0 in the first slot
// and 5 in the third, the new one goes to the third. A slot whose count is 0 is free even if it
// still has an id, so ogres replace the knights there. INT_MAX - 2 takes 2 more but refuses 3.
TEST(Army, AddingTroopsForFree) {
    struct Case {
        const char *what;
        Slots before;
        const char *troop;
        int n;
        int result;
        Slots after;
    } cases[] = {
        {"onto the stack that holds it",
         {{"wolf", 2}, {"peasant", 5}},
         "peasant",
         3,
         0,
         {{"wolf", 2}, {"peasant", 8}}},
        {"a stack of 0 is taken over",
         {{"peasant", 0}, {"wolf", 2}, {"peasant", 5}},
         "peasant",
         1,
         0,
         {{"peasant", 0}, {"wolf", 2}, {"peasant", 6}}},
        {"into the first unused slot",
         {{"wolf", 2}, {"knight", 0}},
         "ogre",
         4,
         0,
         {{"wolf", 2}, {"ogre", 4}}},
        {"any id, no cost, no leadership", {}, "stranger", 1000000, 0, {{"stranger", 1000000}}},
        {"no free slot",
         {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}},
         "peasant",
         1,
         1,
         {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}}},
        {"n of 0", {{"wolf", 2}}, "wolf", 0, 1, {{"wolf", 2}}},
        {"n below 0", {{"wolf", 2}}, "wolf", -3, 1, {{"wolf", 2}}},
        {"empty id", {}, "", 3, 1, {}},
        {"a count past the int limit", {{"wolf", INT_MAX - 2}}, "wolf", 3, 1, {{"wolf", INT_MAX - 2}}},
        {"up to the int limit", {{"wolf", INT_MAX - 2}}, "wolf", 2, 0, {{"wolf", INT_MAX}}},
    };
    for (const Case &c : cases) {
        ArmyWorld w;
        set_army(w.game, c.before);
        EXPECT_EQ(GameAddTroop(&w.game, c.troop, c.n), c.result) << c.what;
        // The army is compared after a refusal as well, where it has to be the same as before.
        EXPECT_EQ(show(army_of(w.game)), show(five(c.after))) << c.what;
    }
    EXPECT_EQ(GameAddTroop(nullptr, "wolf", 1), 1);
}

TEST(Recruiting, LeadershipRoomAndTheLocationCap) {
    ArmyWorld w;
    Game &g = w.game;
    // Room is what the wolves already in the army leave: (100 - 40) / 10 = 6.
    g.leadership_current = 100;
    set_army(g, {{"wolf", 4}});
    EXPECT_EQ(GameMaxRecruitable(&g, "wolf"), 6);
    // Seven wolves take 70, so 3 more fit. The peasant is not charged: with its 1 point the room
    // would be 29 and the answer 2.
    set_army(g, {{"wolf", 4}, {"peasant", 1}, {"wolf", 3}});
    EXPECT_EQ(GameMaxRecruitable(&g, "wolf"), 3);  // both stacks count
    // Eleven wolves take 110 of 100, and the shortfall gives 0, not a negative number. The ogres
    // are measured on their own, 100 / 40 = 2, although wolves fill the army.
    set_army(g, {{"wolf", 11}});
    EXPECT_EQ(GameMaxRecruitable(&g, "wolf"), 0);
    EXPECT_EQ(GameMaxRecruitable(&g, "ogre"), 2);
    EXPECT_EQ(GameMaxRecruitable(&g, "nobody"), 0);
    // Hit points are what the room is divided by, so a troop with none has to be answered before
    // the division.
    w.res()->troops[0].hit_points = 0;
    EXPECT_EQ(GameMaxRecruitable(&g, "peasant"), 0);
    g.leadership_current = INT_MAX;
    // Two negative stacks would add far more room than an int can hold; the answer is held at
    // INT_MAX.
    set_army(g, {{"wolf", INT_MIN}, {"wolf", INT_MIN}});  // a damaged save
    EXPECT_EQ(GameMaxRecruitable(&g, "wolf"), INT_MAX);

    // A dwelling's cap is its population, even with a leadership of 0, since leadership is tested
    // elsewhere. For a castle troop leadership decides whether it is offered at all: 120 is six
    // knights of 20 hit points, while 119 holds just five. A cap of -1 means that the troop is not
    // sold here.
    struct Case {
        const char *what;
        const char *troop;
        const char *at_dwelling;
        bool at_home;
        int leadership;
        int cap;
    } cases[] = {
        {"the dwelling the hero stands at", "wolf", "wolf", false, 0, 12},
        {"a dwelling of another troop", "ogre", "wolf", false, 1000, -1},
        {"a castle troop at the king's castle", "knight", "", true, 120, CASTLE_RECRUIT_CAP},
        {"too little leadership for the king to offer it", "knight", "", true, 119, -1},
        {"away from the king's castle", "knight", "", false, 1000, -1},
        {"the king sells only castle troops", "wolf", "", true, 1000, -1},
        {"a troop the pack lacks", "nobody", "nobody", true, 1000, -1},
    };
    for (const Case &c : cases) {
        ArmyWorld v;
        v.dwelling("wolf", 2, 3, 12);
        v.dwelling("ogre", 1, 1, 5);
        game_copy_id(v.game.at_dwelling_troop, sizeof v.game.at_dwelling_troop, c.at_dwelling);
        // The square picks the dwelling's record, and with it the population of 12. The ogres at
        // (1, 1) are in the same zone, but not where the hero stands.
        v.game.at_dwelling_x = 2;
        v.game.at_dwelling_y = 3;
        game_copy_id(v.game.at_home_castle, sizeof v.game.at_home_castle, c.at_home ? "palace" : "");
        v.game.leadership_current = c.leadership;
        EXPECT_EQ(GameRecruitLocationCap(&v.game, c.troop), c.cap) << c.what;
    }
    // The same dwelling square in another zone is not the one here.
    game_copy_id(g.at_dwelling_troop, sizeof g.at_dwelling_troop, "wolf");
    w.dwelling("wolf", 0, 0, 9);
    game_copy_id(w.game.dwellings.items[0].zone, sizeof w.game.dwellings.items[0].zone, "elsewhere");
    EXPECT_EQ(GameRecruitLocationCap(&g, "wolf"), -1);
    EXPECT_EQ(GameRecruitLocationCap(nullptr, "wolf"), -1);
    EXPECT_FALSE(GameCastleOffersTroop(&g, nullptr));
}

// A purchase answers 0 when done, 1 for gold, 2 for a request that makes no sense or a full army,
// 3 for leadership and 4 for a troop not sold here or not in that number. An n of 0 and an unknown
// troop come first, then the place, the gold and the leadership. So ogres without any gold give 4,
// and 5 wolves with 10 gold and no leadership give 1.
TEST(Recruiting, BuyingRefusalOrderAndBoundaries) {
    // Gold and army are given before and after, so that each refusal is also seen to take nothing.
    // A bought troop goes onto a stack with its id even at a count of 0.
    struct Case {
        const char *what;
        const char *troop;
        int n;
        int gold;
        int leadership;
        int population;  // of the wolf dwelling the hero stands at
        bool at_home;
        Slots before;
        int result;
        int gold_after;
        Slots after;
    } cases[] = {
        {"gold equal to the price", "wolf", 10, 500, 100, 20, false, {}, 0, 0, {{"wolf", 10}}},
        {"one gold piece short", "wolf", 10, 499, 100, 20, false, {}, 1, 499, {}},
        {"the whole population", "wolf", 20, 1000, 200, 20, false, {}, 0, 0, {{"wolf", 20}}},
        {"more than the population", "wolf", 21, 9999, 1000, 20, false, {}, 4, 9999, {}},
        {"not sold here comes before gold", "ogre", 1, 0, 0, 20, false, {}, 4, 0, {}},
        {"gold comes before leadership", "wolf", 5, 10, 0, 20, false, {}, 1, 10, {}},
        {"leadership", "wolf", 5, 9999, 49, 20, false, {}, 3, 9999, {}},
        {"onto the stack of that troop, whatever its count",
         "wolf",
         2,
         100,
         100,
         20,
         false,
         {{"peasant", 1}, {"wolf", 0}},
         0,
         0,
         {{"peasant", 1}, {"wolf", 2}}},
        {"into the first slot without a troop",
         "wolf",
         1,
         50,
         100,
         20,
         false,
         {{"peasant", 1}, {"", 0}},
         0,
         0,
         {{"peasant", 1}, {"wolf", 1}}},
        {"army full",
         "wolf",
         1,
         50,
         100,
         20,
         false,
         {{"peasant", 1}, {"ogre", 1}, {"ghost", 1}, {"knight", 1}, {"peasant", 1}},
         2,
         50,
         {{"peasant", 1}, {"ogre", 1}, {"ghost", 1}, {"knight", 1}, {"peasant", 1}}},
        {"n of 0", "wolf", 0, 500, 100, 20, false, {}, 2, 500, {}},
        {"a troop the pack lacks", "nobody", 1, 500, 100, 20, false, {}, 2, 500, {}},
        {"the king's castle has no population limit",
         "knight",
         300,
         30000,
         6000,
         0,
         true,
         {},
         0,
         0,
         {{"knight", 300}}},
        {"the king does not offer it", "knight", 1, 30000, 119, 0, true, {}, 4, 30000, {}},
        // Prices and counts from the pack near the integer limits.
        {"a price past the int range", "giant", 8, INT_MAX, INT_MAX, 0, true, {}, 1, INT_MAX, {}},
        {"a count the int cannot hold",
         "wolf",
         5,
         9999,
         INT_MAX,
         20,
         false,
         {{"wolf", INT_MAX - 2}, {"wolf", -INT_MAX}},
         3,
         9999,
         {{"wolf", INT_MAX - 2}, {"wolf", -INT_MAX}}},
    };
    for (const Case &c : cases) {
        ArmyWorld w;
        Game &g = w.game;
        // Eight giants at this price come to 4,294,967,288, which cut to 32 bits would be -8 and
        // so look affordable. The hit points are brought down to 1 so that leadership does not
        // stand in the way of the price test.
        w.res()->troops[5].recruit_cost = INT_MAX / 4;  // giants
        w.res()->troops[5].hit_points = 1;
        w.dwelling("wolf", 2, 3, c.population);
        // Ogres do live in the zone, but not at the hero's square, so the case that asks for them
        // is refused because of the place.
        w.dwelling("ogre", 5, 5, 20);
        game_copy_id(g.at_dwelling_troop, sizeof g.at_dwelling_troop, "wolf");
        g.at_dwelling_x = 2;
        g.at_dwelling_y = 3;
        game_copy_id(g.at_home_castle, sizeof g.at_home_castle, c.at_home ? "palace" : "");
        // At the king's castle the hero is at no dwelling, so the wolves' population cannot limit
        // what he buys there.
        if (c.at_home) g.at_dwelling_troop[0] = '\0';
        g.gold = c.gold;
        g.leadership_current = c.leadership;
        set_army(g, c.before);
        EXPECT_EQ(GameBuyTroop(&g, c.troop, c.n), c.result) << c.what;
        EXPECT_EQ(g.gold, c.gold_after) << c.what;
        EXPECT_EQ(show(army_of(g)), show(five(c.after))) << c.what;
        EXPECT_EQ(g.dwellings.items[0].count, c.population)
            << c.what;  // the answer lowers it, not the purchase
    }
}

// A negative price is taken as 0. If it were paid out, ten wolves would add 10,000 gold to a purse
// just 5 below the int limit. The second purchase shows that an empty purse is enough too.
TEST(Recruiting, APriceBelowZeroIsFree) {
    ArmyWorld w;
    Game &g = w.game;
    w.res()->troops[1].recruit_cost = -1000;
    w.dwelling("wolf", 2, 3, 20);
    game_copy_id(g.at_dwelling_troop, sizeof g.at_dwelling_troop, "wolf");
    g.at_dwelling_x = 2;
    g.at_dwelling_y = 3;
    g.gold = INT_MAX - 5;
    g.leadership_current = 1000;
    EXPECT_EQ(GameBuyTroop(&g, "wolf", 10), 0);
    EXPECT_EQ(g.gold, INT_MAX - 5);
    g.gold = 0;
    EXPECT_EQ(GameBuyTroop(&g, "wolf", 1), 0);
    EXPECT_EQ(g.gold, 0);
}

// One row serves both directions: `slot` is a slot of the army on the way into the castle and of
// the garrison on the way back. `castle` is the id passed to the call and `at_castle` the place
// where the hero stands; moving troops needs the two to agree.
struct GarrisonCase {
    const char *what;
    const char *castle;
    const char *at_castle;
    int owner;
    int slot;
    int n;  // -1: the whole stack through the whole-stack call
    Slots army;
    Slots garrison;
    int result;
    Slots army_after;
    Slots garrison_after;
};

// The keep is set up from the row, one call is made, and both sides are compared afterwards. A
// refused move must leave both as they were; a move that changed just one of them would create or
// lose troops.
void run_garrison(const GarrisonCase &c, bool into_castle) {
    ArmyWorld w;
    Game &g = w.game;
    game_copy_id(g.at_castle, sizeof g.at_castle, c.at_castle);
    // This is the keep also in the rows that name another castle, so they show that its garrison
    // is not touched.
    Castle &keep = g.castles[0];
    keep.owner = c.owner;
    set_army(g, c.army);
    for (int i = 0; i < static_cast<int>(c.garrison.size()); ++i) {
        game_copy_id(keep.garrison[i].troop_id, sizeof keep.garrison[i].troop_id, c.garrison[i].first);
        keep.garrison[i].count = c.garrison[i].second;
    }
    int r;
    if (into_castle)
        r = c.n < 0 ? GameGarrisonTroop(&g, c.castle, c.slot)
                    : GameGarrisonTroopCount(&g, c.castle, c.slot, c.n);
    else
        r = c.n < 0 ? GameUngarrisonTroop(&g, c.castle, c.slot)
                    : GameUngarrisonTroopCount(&g, c.castle, c.slot, c.n);
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(show(army_of(g)), show(five(c.army_after))) << c.what;
    Slots garrison;
    for (const GarrisonSlot &s : keep.garrison)
        garrison.emplace_back(s.troop_id, s.count);
    EXPECT_EQ(show(garrison), show(five(c.garrison_after))) << c.what;
}

// The answers are 0 for done, 1 for refused and 2 when the hero would be left without troops. The
// 2 comes before the test for a full garrison. Stacks of 0 do not count as troops left: five
// wolves beside ogres of 0 cannot all go, but four of five wolves can.
TEST(Garrisons, IntoTheCastle) {
    // Wolves and ogres are not in `full`, so that garrison has neither a stack to join nor a free
    // slot.
    const Slots two = {{"wolf", 5}, {"ogre", 2}};
    const Slots full = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}};
    const GarrisonCase cases[] = {
        {"part of a stack",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         3,
         two,
         {},
         0,
         {{"wolf", 2}, {"ogre", 2}},
         {{"wolf", 3}}},
        {"a whole stack closes the army up",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         -1,
         two,
         {},
         0,
         {{"ogre", 2}},
         {{"wolf", 5}}},
        {"onto the garrison's stack of that troop",
         "keep",
         "keep",
         OWNER_PLAYER,
         1,
         2,
         two,
         {{"", 0}, {"ogre", 4}},
         0,
         {{"wolf", 5}},
         {{"", 0}, {"ogre", 6}}},
        {"all but one of the last stack",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         4,
         {{"wolf", 5}},
         {},
         0,
         {{"wolf", 1}},
         {{"wolf", 4}}},
        {"the last stack whole",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         5,
         {{"wolf", 5}, {"ogre", 0}},
         {},
         2,
         {{"wolf", 5}, {"ogre", 0}},
         {}},
        {"the last stack whole, garrison full too",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         -1,
         {{"wolf", 5}},
         full,
         2,
         {{"wolf", 5}},
         full},
        {"garrison full", "keep", "keep", OWNER_PLAYER, 0, 1, two, full, 1, two, full},
        {"not standing at it", "keep", "tower", OWNER_PLAYER, 0, 1, two, {}, 1, two, {}},
        {"not the player's", "keep", "keep", OWNER_VILLAIN, 0, 1, two, {}, 1, two, {}},
        {"not in the game", "gone", "gone", OWNER_PLAYER, 0, 1, two, {}, 1, two, {}},
        {"no castle id", "", "", OWNER_PLAYER, 0, 1, two, {}, 1, two, {}},
        {"an empty slot", "keep", "keep", OWNER_PLAYER, 2, 1, two, {}, 1, two, {}},
        {"slot 5", "keep", "keep", OWNER_PLAYER, 5, 1, two, {}, 1, two, {}},
        {"n of 0", "keep", "keep", OWNER_PLAYER, 0, 0, two, {}, 1, two, {}},
        {"more than the stack", "keep", "keep", OWNER_PLAYER, 0, 6, two, {}, 1, two, {}},
        {"a garrison count past the int limit",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         3,
         two,
         {{"wolf", INT_MAX - 2}},
         1,
         two,
         {{"wolf", INT_MAX - 2}}},
    };
    for (const GarrisonCase &c : cases)
        run_garrison(c, true);
}

// The garrison closes up after a whole stack has left: without the ogres in slot 1, the ghosts,
// knights and peasants each move up one. Part of a stack joins the army's stack of that troop
// wherever it is, so two wolves go to slot 1. A move that would take a count past INT_MAX changes
// nothing on either side.
TEST(Garrisons, BackIntoTheArmy) {
    const Slots held = {{"wolf", 5}, {"ogre", 2}, {"ghost", 7}, {"knight", 1}, {"peasant", 9}};
    const Slots full = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}};
    const GarrisonCase cases[] = {
        {"a whole stack moves the later ones up",
         "keep",
         "keep",
         OWNER_PLAYER,
         1,
         -1,
         {{"wolf", 1}},
         held,
         0,
         {{"wolf", 1}, {"ogre", 2}},
         {{"wolf", 5}, {"ghost", 7}, {"knight", 1}, {"peasant", 9}}},
        {"part of a stack, onto the army's stack",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         2,
         {{"ogre", 1}, {"wolf", 1}},
         held,
         0,
         {{"ogre", 1}, {"wolf", 3}},
         {{"wolf", 3}, {"ogre", 2}, {"ghost", 7}, {"knight", 1}, {"peasant", 9}}},
        {"no leadership test",
         "keep",
         "keep",
         OWNER_PLAYER,
         4,
         -1,
         {},
         held,
         0,
         {{"peasant", 9}},
         {{"wolf", 5}, {"ogre", 2}, {"ghost", 7}, {"knight", 1}}},
        {"army full", "keep", "keep", OWNER_PLAYER, 0, 1, full, held, 1, full, held},
        {"an empty garrison slot",
         "keep",
         "keep",
         OWNER_PLAYER,
         1,
         1,
         {},
         {{"wolf", 5}},
         1,
         {},
         {{"wolf", 5}}},
        {"more than the garrison stack", "keep", "keep", OWNER_PLAYER, 0, 6, {}, held, 1, {}, held},
        {"not standing at it", "keep", "", OWNER_PLAYER, 0, 1, {}, held, 1, {}, held},
        {"not the player's", "keep", "keep", OWNER_MONSTERS, 0, -1, {}, held, 1, {}, held},
        {"not in the game", "gone", "gone", OWNER_PLAYER, 0, -1, {}, {}, 1, {}, {}},
        {"slot 5", "keep", "keep", OWNER_PLAYER, 5, -1, {}, held, 1, {}, held},
        {"an army count past the int limit",
         "keep",
         "keep",
         OWNER_PLAYER,
         0,
         1,
         {{"wolf", INT_MAX}},
         held,
         1,
         {{"wolf", INT_MAX}},
         held},
    };
    for (const GarrisonCase &c : cases)
        run_garrison(c, false);
    // Without a game the answer is the ordinary refusal.
    EXPECT_EQ(GameGarrisonTroop(nullptr, "keep", 0), 1);
    EXPECT_EQ(GameUngarrisonTroop(nullptr, "keep", 0), 1);
}

// ---------------------------------------------------------------- wandering armies

// A small field drawn as text: '.' grass, 'F' forest, '~' water, 'D' desert,
// '=' bridge; 'a' to 'e' bands in table order on grass, 'H' the hero, '*' his
// previous square, '@' both, 'G' a castle gate, 'E' an event, 'C' a chest,
// 'B' the hero's boat on water.
struct Field : RulesWorld {
    Map map{};
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> events;

    // The drawing is split up: the zone gets the terrain as text, and the marks become events,
    // objects and bands. All rows must be as long as the first, since that one sets the width.
    explicit Field(const std::vector<std::string> &drawing) : rows(drawing) {
        const int h = static_cast<int>(rows.size());
        const int w = static_cast<int>(rows[0].size());
        std::string text;
        // Apart from the boat, which stands on water, each mark becomes grass, the hero's and the
        // bands' included. What is under a mark cannot be drawn, so a hero on water has to be set
        // up by the test.
        for (const std::string &r : rows) {
            for (char ch : r)
                text += (ch == '~' || ch == 'B') ? '~' : (ch == 'F' || ch == 'D' || ch == '=') ? ch : '.';
            text += '\n';
        }
        troop("wolf", "forest");
        ZoneDef &z = zone("z", w, h, text);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[y][x] == 'E') events.emplace_back(x, y);
        if (!events.empty()) {
            std::vector<ZoneEvent> list(events.size());
            for (size_t i = 0; i < events.size(); ++i) {
                list[i].x = events[i].first;
                list[i].y = events[i].second;
            }
            // The zone keeps a plain pointer to its events. They are stored in the member so that
            // they live as long as the pack uses them; `list` ends with this block.
            event_rows_ = list;
            z.event_count = static_cast<int>(event_rows_.size());
            z.events = event_rows_.data();
        }
        start();
        game_copy_id(game.zone, sizeof game.zone, "z");
        EXPECT_TRUE(MapLoadZone(&map, res(), "z"));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char ch = rows[y][x];
                if (ch == 'H' || ch == '@') game.x = x, game.y = y;
                if (ch == '*' || ch == '@') game.last_x = x, game.last_y = y;
                // Gates and chests are written to the loaded map and not to the zone, so loading
                // the zone again would lose them.
                if (ch == 'G') MapGetTile(&map, x, y)->interaction = INTERACT_CASTLE_GATE;
                if (ch == 'C') MapGetTile(&map, x, y)->interaction = INTERACT_CHEST;
                if (ch == 'B') game.has_boat = true, game.boat_x = x, game.boat_y = y;
                if (ch >= 'a' && ch <= 'e') {
                    // The index is taken before foe() adds the band. Bands are added row by row
                    // from the top left, so that is their table order, whatever their letters.
                    // When a letter is drawn several times, as in a ring of 'a', the last one is
                    // remembered.
                    band_index_[ch - 'a'] = game.foes.count;
                    foe("z", std::string(1, ch).c_str(), x, y);
                }
            }
        if (game.x >= 0 && MapGetTile(&map, game.x, game.y)->terrain == TERRAIN_WATER)
            game.travel_mode = TRAVEL_BOAT;
    }
    ~Field() { MapFree(&map); }

    // The letter must be from 'a' to 'e' and be in the drawing. The index of a letter that was not
    // drawn stays 0, so the call would give the first band of the table.
    Foe &band(char letter) { return game.foes.items[band_index_[letter - 'a']]; }

    // The field with the bands drawn where they stand now.
    std::vector<std::string> drawing() const {
        std::vector<std::string> out = rows;
        for (std::string &r : out)
            for (char &ch : r)
                if (ch >= 'a' && ch <= 'e') ch = '.';
        // Bands are drawn whether or not they are alive or in this zone, so one that has to stay
        // is visible in its place. On a shared square the last in table order shows, and a band
        // hides the hero's mark.
        for (int i = 0; i < game.foes.count; ++i) {
            const Foe &f = game.foes.items[i];
            out[f.y][f.x] = f.id[0];
        }
        return out;
    }

   private:
    std::vector<ZoneEvent> event_rows_;
    int band_index_[5] = {};
};

// As one text with line breaks, a failed comparison prints the whole field instead of a single
// row.
std::string joined(const std::vector<std::string> &rows) {
    std::string s;
    for (const std::string &r : rows)
        s += r + "\n";
    return s;
}

// Bands head for '*', the square the hero has just left, and move one after the other. In the
// field with one gap in the forest, 'a' takes the square at (1, 1), so 'b' finds it occupied and
// goes to (1, 0). The hero's own square is different: several bands may step onto it in one call.
TEST(FoesFollow, StepsTowardsTheHerosPreviousSquare) {
    struct Case {
        const char *what;
        std::vector<std::string> before;
        std::vector<std::string> after;
        int result;  // -1, or the letter of the band that reached the hero
        // Runs after the field is built and before the call, for what a drawing cannot show, such
        // as a mount, a dead band or a hero on water.
        void (*setup)(Field &);
    } cases[] = {
        {"two squares away it steps closer, three away it stays",
         {".......",  //
          "a.*H.b.",  //
          "......."},
         {".......",  //
          ".a*H.b.",  //
          "......."},
         -1,
         nullptr},
        {"next to the hero it steps onto him",
         {".......",  //
          "..*Ha..",  //
          "......."},
         {".......",  //
          "..*a...",  //
          "......."},
         'a',
         nullptr},
        {"several reach him: the last in table order is named",
         {"....a..",  //
          "..*H...",  //
          "....b.."},
         {".......",  //
          "..*b...",  //
          "......."},
         'b',
         nullptr},
        {"a flying hero is out of reach",
         {".......",  //
          "..*Ha..",  //
          "......."},
         {"...a...",  //
          "..*H...",  //
          "......."},
         -1,
         [](Field &f) { f.game.mount = MOUNT_FLY; }},
        {"except in the agents' games",
         {".......",  //
          "..*Ha..",  //
          "......."},
         {".......",  //
          "..*a...",  //
          "......."},
         'a',
         [](Field &f) {
             // The same field as in the case before: the mount alone keeps the band off the hero,
             // and autoplay lifts that.
             f.game.mount = MOUNT_FLY;
             f.game.autoplay = true;
         }},
        {"a hero in the boat on water cannot be reached",
         {"...~~~.",  //
          "..*~a..",  //
          "...~~~."},
         {"...~~~.",  //
          "..*~a..",  //
          "...~~~."},
         -1,
         [](Field &f) { f.game.x = 3, f.game.y = 1, f.game.travel_mode = TRAVEL_BOAT; }},
        {"the first band takes the free square, the second looks elsewhere",
         {"a.b",  //
          "F.F",  //
          "F*F",  //
          "FHF"},
         {".b.",  //
          "FaF",  //
          "F*F",  //
          "FHF"},
         -1,
         nullptr},
        {"no square next to a castle gate",
         {".G....",  //
          ".a.*H.",  //
          "......"},
         {".G....",  //
          "...*H.",  //
          "..a..."},
         -1,
         nullptr},
        {"only plain grass: desert, bridges, water and forest stop it",
         {"FD..",  //
          "a=*H",  //
          "F~.."},
         {"FD..",  //
          "a=*H",  //
          "F~.."},
         -1,
         nullptr},
        {"nor onto an event or an object",
         {"FE..",  //
          "aC*H",  //
          "FF.."},
         {"FE..",  //
          "aC*H",  //
          "FF.."},
         -1,
         nullptr},
        {"static, dead and other bands stay",
         {".....",  //
          "a.*Hb",  //
          "..c.."},
         {".....",  //
          "a.*Hb",  //
          "..c.."},
         -1,
         [](Field &f) {
             // Each band has its own reason to stay: 'a' is static, 'b' is dead although it stands
             // next to the hero, and 'c' belongs to another zone.
             f.band('a').is_static = true;
             f.band('b').alive = false;
             game_copy_id(f.band('c').zone, sizeof f.band('c').zone, "elsewhere");
         }},
        {"an equally near square scanned before its own square wins",
         {"..*H",  //
          ".FF.",  //
          ".aF.",  //
          "...."},
         {"..*H",  //
          "aFF.",  //
          "..F.",  //
          "...."},
         -1,
         nullptr},
    };
    for (const Case &c : cases) {
        Field f(c.before);
        if (c.setup) c.setup(f);
        // In the last case '*' is at (2, 0) and the band at (1, 2), one column and two rows away.
        // The square (0, 1) is two columns and one row away, so equally near. The squares are
        // looked at from the top left, the band's own among them, so (0, 1) comes first and wins.
        const int result = GameFoesFollow(&f.game, &f.map);
        if (c.result < 0) {
            EXPECT_EQ(result, -1) << c.what;
        } else if (result < 0) {
            // The case ends with a failure here, because -1 must not be used as an index below.
            ADD_FAILURE() << c.what << ": nobody reached the hero";
        } else {
            // The result is an index into the table of bands; its letter is compared, so a row
            // need not know the order in which its bands were added.
            EXPECT_EQ(f.game.foes.items[result].id[0], c.result) << c.what;
        }
        EXPECT_EQ(joined(f.drawing()), joined(c.after)) << c.what;
    }
}

TEST(FoesFollow, StampsFollowTheBands) {
    Field f({".......",  //
             "a.*Hb..",  //
             "......."});
    // 'b' is the second band in the table, hence 1. 'a' has moved from (0, 1) to (1, 1) in the
    // same call, so both kinds of step can be checked on one map.
    ASSERT_EQ(GameFoesFollow(&f.game, &f.map), 1);
    EXPECT_EQ(MapGetTile(&f.map, 0, 1)->interaction, INTERACT_NONE);
    const MapTile *moved = MapGetTile(&f.map, 1, 1);
    EXPECT_EQ(moved->interaction, INTERACT_FOE);
    EXPECT_STREQ(MapStrGet(&f.map, moved->object), "a");
    EXPECT_STREQ(MapStrGet(&f.map, moved->art), "wandering_army");
    EXPECT_EQ(MapGetTile(&f.map, 4, 1)->interaction, INTERACT_NONE);  // its old square
    EXPECT_EQ(MapGetTile(&f.map, 3, 1)->interaction, INTERACT_NONE);  // the hero's square is left alone

    // A reload loses the stamps; the next call puts back every band but the
    // one on the hero, even when nobody is near enough to move.
    ASSERT_TRUE(MapLoadZone(&f.map, f.res(), "z"));
    // This puts the square the bands head for at (6, 2), which is five columns from 'a' and three
    // from 'b', so neither moves. The answer is -1 although 'b' still stands on the hero, as it
    // did not step there in this call.
    f.game.last_x = 6;
    f.game.last_y = 2;
    EXPECT_EQ(GameFoesFollow(&f.game, &f.map), -1);
    EXPECT_EQ(MapGetTile(&f.map, 1, 1)->interaction, INTERACT_FOE);
    EXPECT_EQ(MapGetTile(&f.map, 3, 1)->interaction, INTERACT_NONE);

    EXPECT_EQ(GameFoesFollow(nullptr, &f.map), -1);
    EXPECT_EQ(GameFoesFollow(&f.game, nullptr), -1);
    // With no bands left there is nothing to move and nothing to stamp.
    f.game.foes.count = 0;
    EXPECT_EQ(GameFoesFollow(&f.game, &f.map), -1);
}

// The rows share one map, so each uses squares of its own. The drawn 'T' is plain grass to the
// field, and the town is written in below. The id is not in the game's table: these two map calls
// work from the text they are given.
TEST(FoesFollow, MovingAStampKeepsWhatAFreshStampWouldGive) {
    Field f({"T....",  //
             "....."});
    MapGetTile(&f.map, 0, 0)->interaction = INTERACT_TOWN;
    struct Case {
        const char *what;
        int from_x, from_y, to_x, to_y;
        bool stamp_first;
        int interaction_after;
    } cases[] = {
        {"a stamped band", 1, 0, 2, 0, true, INTERACT_FOE},
        {"a band whose stamp was lost", 3, 0, 4, 0, false, INTERACT_FOE},
        {"onto a town nothing is stamped", 1, 1, 0, 0, true, INTERACT_TOWN},
    };
    for (const Case &c : cases) {
        // Without this stamp the old square is already bare. The move must still put a full stamp
        // on the new one, with the object and the picture, and not just carry over what it finds.
        if (c.stamp_first) MapStampFoe(&f.map, c.from_x, c.from_y, "wolves_of_the_far_north_pass");
        MapMoveFoeStamp(&f.map, c.from_x, c.from_y, c.to_x, c.to_y, "wolves_of_the_far_north_pass");
        // The old square is cleared in the third row too, where the town keeps its own interaction
        // and the band is stamped nowhere.
        EXPECT_EQ(MapGetTile(&f.map, c.from_x, c.from_y)->interaction, INTERACT_NONE) << c.what;
        const MapTile *to = MapGetTile(&f.map, c.to_x, c.to_y);
        EXPECT_EQ(to->interaction, c.interaction_after) << c.what;
        if (c.interaction_after == INTERACT_FOE) {
            EXPECT_STREQ(MapStrGet(&f.map, to->object), "wolves_of_the_far_north_pass") << c.what;
            EXPECT_STREQ(MapStrGet(&f.map, to->art), "wandering_army") << c.what;
        }
    }
}

// With the rule on, a square next to the hero has to suit the way he travels: free grass or his
// own boat on foot, water or a bridge in the boat, and also forest when flying. Bands block a
// square in each of these. With the rule off he can evade even with water all round.
TEST(FoesEvade, AFreeSquareNextToTheHero) {
    struct Case {
        const char *what;
        std::vector<std::string> field;
        bool rule;
        bool can;
        void (*setup)(Field &);
    } cases[] = {
        {"without the rule", {"~~~", "~@~", "~~~"}, false, true, nullptr},
        {"water all round on foot", {"~~~", "~@~", "~~~"}, true, false, nullptr},
        {"one grass square", {"~~~", "~@~", "~~."}, true, true, nullptr},
        {"bands on every land square", {"a~~", "~@~", "~~b"}, true, false, nullptr},
        {"a square with an object", {"~~~", "~@C", "~~~"}, true, false, nullptr},
        {"his own boat here", {"~~~", "B@~", "~~~"}, true, true, nullptr},
        {"his own boat with no zone recorded",
         {"~~~", "B@~", "~~~"},
         true,
         true,
         [](Field &f) { f.game.boat_zone[0] = '\0'; }},
        {"his boat in another zone",
         {"~~~", "B@~", "~~~"},
         true,
         false,
         [](Field &f) { game_copy_id(f.game.boat_zone, sizeof f.game.boat_zone, "elsewhere"); }},
        {"in the boat, land all round",
         {"...", ".@.", "..."},
         true,
         false,
         [](Field &f) { f.game.travel_mode = TRAVEL_BOAT; }},
        {"in the boat, a bridge",
         {"...", ".@.", "..="},
         true,
         true,
         [](Field &f) { f.game.travel_mode = TRAVEL_BOAT; }},
        {"in the boat, open water",
         {"FF~", "F@F", "FFF"},
         true,
         true,
         [](Field &f) { f.game.travel_mode = TRAVEL_BOAT; }},
        {"flying over forest", {"FFF", "F@F", "FFF"}, true, true, [](Field &f) { f.game.mount = MOUNT_FLY; }},
        {"flying, but bands all round",
         {"aaa", "a@a", "aaa"},
         true,
         false,
         [](Field &f) { f.game.mount = MOUNT_FLY; }},
        {"in a corner, the squares off the map do not count", {"@~", "~~"}, true, false, nullptr},
    };
    for (const Case &c : cases) {
        Field f(c.field);
        // The boat is put in this zone before the case's own setup runs, so that a case can still
        // empty the zone or name another one.
        game_copy_id(f.game.boat_zone, sizeof f.game.boat_zone, "z");
        f.res()->evade_needs_free_square = c.rule;
        if (c.setup) c.setup(f);
        EXPECT_EQ(GameFoeCanEvade(&f.game, &f.map, nullptr), c.can) << c.what;
    }
    Field f({"~~~", "~@~", "~~~"});
    EXPECT_FALSE(GameFoeCanEvade(&f.game, nullptr, nullptr));
    EXPECT_FALSE(GameFoeCanEvade(nullptr, &f.map, nullptr));
}

// A band that names no troop does not bar the way. One that asks for wolves does until the army
// has at least one: a stack of 0 wolves is not enough, and other troops do not help. Without a
// game or a band nothing is barred.
TEST(FoesBar, ABandThatAsksForATroop) {
    ArmyWorld w;
    Foe &f = w.foe("z", "gatekeeper", 1, 1);
    EXPECT_FALSE(GameFoeBarsHero(&w.game, &f));
    game_copy_id(f.requires_troop, sizeof f.requires_troop, "wolf");
    set_army(w.game, {{"peasant", 3}});
    EXPECT_TRUE(GameFoeBarsHero(&w.game, &f));
    set_army(w.game, {{"peasant", 3}, {"wolf", 0}});
    EXPECT_TRUE(GameFoeBarsHero(&w.game, &f));
    set_army(w.game, {{"peasant", 3}, {"wolf", 1}});
    EXPECT_FALSE(GameFoeBarsHero(&w.game, &f));
    EXPECT_FALSE(GameFoeBarsHero(nullptr, &f));
    EXPECT_FALSE(GameFoeBarsHero(&w.game, nullptr));
}

}  // namespace
