// Towns: spell charges and room, the rites, the alcove's price, boats, siege
// weapons, spells for sale and the informant's artifact hint.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "world/map.h"
#include "world/rules_fixture.h"
#include "world/towns.h"

namespace {

// One of the three towns lies in a zone the pack lacks, which lets the tests reach the
// unknown-zone paths. Pack indexes follow the order of the calls: fireball 0, freeze 1, bridge 2,
// and crown 0, ring 1, orb 2. The tests index spell_charges, spells_learned and artifacts_found by
// these numbers, so reordering the calls changes what they touch.
struct TownWorld : RulesWorld {
    TownWorld() {
        ZoneDef &west = zone("west", 4, 4, "");
        west.alcove_cost = 700;
        zone("east", 4, 4, "").alcove_cost = -1;
        TownDef &harbor = town("harbor", 1, 1);
        SET_TEXT(harbor.zone, "west");
        TownDef &mill = town("mill", 2, 2);
        SET_TEXT(mill.zone, "east");
        TownDef &vale = town("vale", 3, 3);
        SET_TEXT(vale.zone, "nowhere");
        spell("fireball", 100);
        spell("freeze", 250);
        spell("bridge", 50);
        artifact("crown", ARTIFACT_CHEAPER_BOAT_RENTAL);
        artifact("ring", ARTIFACT_DOUBLE_LEADERSHIP);
        artifact("orb", ARTIFACT_INCREASED_DAMAGE);
        Resources &r = *res();
        r.boat_cost_normal = 500;
        r.boat_cost_cheap = 100;
        r.siege_cost = 3000;
        r.alcove_cost = 5000;
        // Comes after the pack entries, since it publishes the record and allocates the game over
        // it, and before the game's own fields are set below.
        start();
        game.max_spells = 5;
        // Rows as the new game leaves them: ids in pack order, one spell each.
        const char *ids[] = {"harbor", "mill", "vale"};
        const char *sells[] = {"fireball", "freeze", "bridge"};
        for (int i = 0; i < 3; ++i) {
            game_copy_id(game.towns[i].id, sizeof game.towns[i].id, ids[i]);
            game_copy_id(game.towns[i].spell_for_sale, sizeof game.towns[i].spell_for_sale, sells[i]);
        }
        game_copy_id(game.at_town, sizeof game.at_town, "harbor");
    }
};

// Room is the cap minus the charges, counted over all spells or, with max_per_spell, for the asked
// spell alone. With a cap of 5 and charges 1, 2, 0 the first way leaves 5 - 3 = 2 for each spell,
// the second leaves 4, 3 and 5. Two charges of INT_MAX add up to INT_MAX instead of overflowing.
TEST(TownSpells, ChargesAndRoom) {
    struct Case {
        bool per_spell;
        int max_spells;
        int charges[3];
        int known;
        int room[3];
    } cases[] = {
        {false, 5, {1, 2, 0}, 3, {2, 2, 2}},
        {true, 5, {1, 2, 0}, 3, {4, 3, 5}},
        {true, 5, {5, 0, 0}, 5, {0, 5, 5}},  // at the cap of one spell, room for the others
        {false, 5, {5, 0, 0}, 5, {0, 0, 0}},
        {false, 2, {3, 1, 0}, 4, {0, 0, 0}},  // never below 0
        {true, INT_MAX, {INT_MAX, INT_MAX, 0}, INT_MAX, {0, 0, INT_MAX}},
    };
    for (const Case &c : cases) {
        TownWorld w;
        w.res()->max_per_spell = c.per_spell;
        w.game.max_spells = c.max_spells;
        for (int i = 0; i < 3; ++i)
            w.game.spell_charges[i] = c.charges[i];
        EXPECT_EQ(GameKnownSpells(&w.game), c.known);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(GameSpellRoom(&w.game, i), c.room[i]) << i << " per spell " << c.per_spell;
        EXPECT_EQ(GameSpellRoom(&w.game, 3), 0);
        EXPECT_EQ(GameSpellRoom(&w.game, -1), 0);
    }
    EXPECT_EQ(GameSpellRoom(nullptr, 0), 0);
    EXPECT_EQ(GameKnownSpells(nullptr), 0);
}

// Without rites per zone, GameHasRites answers from knows_magic and ignores the zone, and a town
// counts as having rites even when the pack does not list it. With them, knows_magic no longer
// counts: the town leads to its zone and the zone to its flag in zone_rites, and a gap on the way
// gives false.
TEST(TownRites, PerZoneOrOnce) {
    struct Case {
        bool per_zone;
        bool knows_magic;
        bool west_rites;
        const char *zone;
        bool has_rites;
        const char *town;
        bool town_rites;
    } cases[] = {
        {false, false, true, "west", false, "harbor", true},  // without rites per zone: always for sale
        {false, true, false, "west", true, "vale", true},
        {false, false, false, "west", false, "ghost-town", true},
        {true, true, false, "west", false, "harbor", false},
        {true, false, true, "west", true, "harbor", true},
        {true, false, true, "east", false, "mill", false},
        {true, false, true, "nowhere", false, "vale", false},  // the town's zone is not in the pack
        {true, false, true, "west", true, "ghost-town", false},
        {true, false, true, "west", true, "", false},
    };
    for (const Case &c : cases) {
        TownWorld w;
        w.res()->rites_per_zone = c.per_zone;
        w.game.knows_magic = c.knows_magic;
        w.game.zone_rites[0] = c.west_rites;
        EXPECT_EQ(GameHasRites(&w.game, c.zone), c.has_rites) << c.zone << " per zone " << c.per_zone;
        EXPECT_EQ(GameTownHasRites(&w.game, c.town), c.town_rites) << c.town << " per zone " << c.per_zone;
    }
    TownWorld w;
    w.game.knows_magic = true;
    // Only the struct is meant to be copied: w's destructor frees the game, so bare must not go to
    // GameFree as well.
    Game bare = w.game;
    // With no record, GameHasRites still answers from knows_magic, while GameTownHasRites has no
    // town to look up and gives false.
    bare.resources = nullptr;
    EXPECT_TRUE(GameHasRites(&bare, "west"));
    EXPECT_FALSE(GameTownHasRites(&bare, "harbor"));
    EXPECT_FALSE(GameTownHasRites(nullptr, "harbor"));
}

TEST(TownAlcove, ZonePriceElseThePacks) {
    TownWorld w;
    EXPECT_EQ(GameAlcoveCost(&w.game, "west"), 700);
    EXPECT_EQ(GameAlcoveCost(&w.game, "east"), 5000);
    EXPECT_EQ(GameAlcoveCost(&w.game, "nowhere"), 5000);
    EXPECT_EQ(GameAlcoveCost(&w.game, nullptr), 5000);
    // 0 is a real price and makes the alcove free, unlike the -1 in east, which hands over to the
    // pack's price.
    w.res()->zones[0].alcove_cost = 0;
    EXPECT_EQ(GameAlcoveCost(&w.game, "west"), 0);
    w.res()->alcove_cost = -400;  // a price below 0 from the pack is free, never a gift
    EXPECT_EQ(GameAlcoveCost(&w.game, "east"), 0);
    EXPECT_EQ(GameAlcoveCost(nullptr, "west"), 0);
}

// One purchase and what it leaves behind.
struct Purchase {
    const char *what;
    // The wrappers below fix the other arguments, which gives three calls with different
    // parameters one signature.
    int (*buy)(Game &);
    // May be null. It runs before gold is set, so a gold value written here would be lost.
    void (*setup)(TownWorld &);
    int gold;
    // 0 means bought. The other codes depend on the call: too little gold is 1 for a boat, 2 for a
    // siege weapon and 3 for a spell.
    int result;
    int gold_after;
};

int rent(Game &g) {
    return GameRentBoat(&g, 7, 8, "west");
}
int siege(Game &g) {
    return GameBuySiege(&g);
}
int harbor_spell(Game &g) {
    return GameBuySpell(&g, "harbor");
}

// Gold must be strictly above the price, so a rent of 500 is refused at 500 gold and leaves 1 at
// 501. A price below 0 counts as 0, but the comparison stays: 1 gold buys and remains 1, while 0
// gold is refused because 0 is not above 0. Counting it as 0 also avoids subtracting INT_MIN from
// INT_MAX, which would overflow.
TEST(TownPurchases, GoldMustExceedThePrice) {
    const Purchase cases[] = {
        {"boat at the rent", rent, nullptr, 500, 1, 500},
        {"boat one above", rent, nullptr, 501, 0, 1},
        {"cheap boat with the artifact", rent, [](TownWorld &w) { w.game.artifacts_found[0] = true; }, 101, 0,
         1},
        {"another artifact changes nothing", rent, [](TownWorld &w) { w.game.artifacts_found[1] = true; },
         500, 1, 500},
        {"boat outside a town", rent, [](TownWorld &w) { w.game.at_town[0] = '\0'; }, 9999, 1, 9999},
        {"siege at the price", siege, nullptr, 3000, 2, 3000},
        {"siege one above", siege, nullptr, 3001, 0, 1},
        {"siege already held", siege, [](TownWorld &w) { w.game.siege_weapons = 1; }, 9999, 1, 9999},
        {"siege outside a town", siege, [](TownWorld &w) { w.game.at_town[0] = '\0'; }, 9999, 2, 9999},
        {"spell at the price", harbor_spell, nullptr, 100, 3, 100},
        {"spell one above", harbor_spell, nullptr, 101, 0, 1},
        // Prices from the pack near the integer limits, or below 0.
        {"a boat rent of the int limit", rent, [](TownWorld &w) { w.res()->boat_cost_normal = INT_MAX; },
         INT_MAX, 1, INT_MAX},
        {"a boat rent below 0 is free", rent, [](TownWorld &w) { w.res()->boat_cost_normal = -50; }, 1, 0, 1},
        {"no gold at all, even for free", rent, [](TownWorld &w) { w.res()->boat_cost_normal = -50; }, 0, 1,
         0},
        {"a siege price below 0 is free", siege, [](TownWorld &w) { w.res()->siege_cost = INT_MIN; }, INT_MAX,
         0, INT_MAX},
        {"a spell price below 0 is free", harbor_spell, [](TownWorld &w) { w.res()->spells[0].cost = -999; },
         10, 0, 10},
        {"a spell price of the int limit", harbor_spell,
         [](TownWorld &w) { w.res()->spells[0].cost = INT_MAX; }, INT_MAX, 3, INT_MAX},
    };
    for (const Purchase &c : cases) {
        TownWorld w;
        if (c.setup) c.setup(w);
        w.game.gold = c.gold;
        EXPECT_EQ(c.buy(w.game), c.result) << c.what;
        EXPECT_EQ(w.game.gold, c.gold_after) << c.what;
        EXPECT_GE(w.game.gold, 0) << c.what;
    }
}

TEST(TownPurchases, BoatsRentedMovedAndGivenUp) {
    TownWorld w;
    Game &g = w.game;
    g.gold = 2000;
    // Longer than the boat's zone field, which keeps 23 characters and the terminator.
    const std::string long_zone(40, 'z');
    ASSERT_EQ(GameRentBoat(&g, 7, 8, long_zone.c_str()), 0);
    EXPECT_TRUE(g.has_boat);
    EXPECT_EQ(g.boat_x, 7);
    EXPECT_EQ(g.boat_y, 8);
    EXPECT_EQ(std::string(g.boat_zone), long_zone.substr(0, 23));
    ASSERT_EQ(GameRentBoat(&g, 2, 3, nullptr), 0);  // moved and paid again
    EXPECT_EQ(g.gold, 1000);
    EXPECT_EQ(g.boat_x, 2);
    EXPECT_STREQ(g.boat_zone, "");

    // Code 3 refuses to give up the boat while the hero is travelling in it.
    g.travel_mode = TRAVEL_BOAT;
    EXPECT_EQ(GameCancelBoat(&g), 3);
    EXPECT_TRUE(g.has_boat);
    g.travel_mode = TRAVEL_FOOT;
    g.at_town[0] = '\0';
    EXPECT_EQ(GameCancelBoat(&g), 2);
    EXPECT_TRUE(g.has_boat);  // outside a town nothing changes
    game_copy_id(g.at_town, sizeof g.at_town, "harbor");
    // The code is 2 here as well as outside a town, so only has_boat and the position reset to -1
    // tell success from refusal.
    EXPECT_EQ(GameCancelBoat(&g), 2);
    EXPECT_FALSE(g.has_boat);
    EXPECT_EQ(g.boat_x, -1);
    EXPECT_EQ(g.boat_y, -1);
    EXPECT_EQ(GameCancelBoat(nullptr), 2);
    EXPECT_EQ(GameRentBoat(nullptr, 1, 1, "west"), 1);
    EXPECT_EQ(GameBuySiege(nullptr), 2);
}

// The first check that fails decides the code: rites 4, then room 2, then gold 3. A wrong or
// missing town, or no spell the pack knows, gives 1. The rows with two failures at once pin this
// order, so moving a check changes their result.
TEST(TownPurchases, SpellResultCodesInOrder) {
    struct Case {
        const char *what;
        const char *town;
        void (*setup)(TownWorld &);
        int result;
        int charges_after;  // of the town's spell
    } cases[] = {
        {"bought", "harbor", nullptr, 0, 1},
        {"another town than the one he is in", "mill", nullptr, 1, 0},
        {"no town id", "", nullptr, 1, 0},
        {"no row for the town", "harbor", [](TownWorld &w) { w.game.towns[0].id[0] = '\0'; }, 1, 0},
        {"nothing for sale", "harbor", [](TownWorld &w) { w.game.towns[0].spell_for_sale[0] = '\0'; }, 1, 0},
        {"a spell the pack lacks", "harbor",
         [](TownWorld &w) { SET_TEXT(w.game.towns[0].spell_for_sale, "meteor"); }, 1, 0},
        {"no rites in its zone", "harbor", [](TownWorld &w) { w.res()->rites_per_zone = 1; }, 4, 0},
        {"rites in its zone", "harbor",
         [](TownWorld &w) {
             w.res()->rites_per_zone = 1;
             w.game.zone_rites[0] = true;
         },
         0, 1},
        {"without rites per zone a hero who never learned magic buys", "harbor",
         [](TownWorld &w) { w.game.knows_magic = false; }, 0, 1},
        {"no rites comes before no room", "harbor",
         [](TownWorld &w) {
             w.res()->rites_per_zone = 1;
             w.game.spell_charges[0] = 5;
         },
         4, 5},
        {"the town's zone is not in the pack", "vale",
         [](TownWorld &w) {
             w.res()->rites_per_zone = 1;
             // The hero has to stand in vale, since buying from a town he is not in gives 1, as
             // the mill row shows.
             game_copy_id(w.game.at_town, sizeof w.game.at_town, "vale");
         },
         4, 0},
        {"total at the cap", "harbor", [](TownWorld &w) { w.game.spell_charges[2] = 5; }, 2, 0},
        {"at the cap of another spell, one per spell", "harbor",
         [](TownWorld &w) {
             w.res()->max_per_spell = 1;
             // Bridge is full at 5, but the cap now holds for each spell alone, so fireball still
             // has room.
             w.game.spell_charges[2] = 5;
         },
         0, 1},
        {"at the cap of this spell, one per spell", "harbor",
         [](TownWorld &w) {
             w.res()->max_per_spell = 1;
             w.game.spell_charges[0] = 5;
         },
         2, 5},
        {"no room comes before no gold", "harbor",
         [](TownWorld &w) {
             w.game.spell_charges[0] = 5;
             w.game.gold = 0;
         },
         2, 5},
        {"no gold", "harbor", [](TownWorld &w) { w.game.gold = 100; }, 3, 0},
    };
    for (const Case &c : cases) {
        TownWorld w;
        // Set before setup so that a row can lower it, the reverse of the order in
        // GoldMustExceedThePrice.
        w.game.gold = 1000;
        if (c.setup) c.setup(w);
        const int gold = w.game.gold;
        EXPECT_EQ(GameBuySpell(&w.game, c.town), c.result) << c.what;
        const bool bought = c.result == 0;
        // Index 0 is fireball, harbor's spell. The mill and vale rows buy nothing, so 0 charges is
        // right for them too.
        EXPECT_EQ(w.game.spell_charges[0], c.charges_after) << c.what;
        EXPECT_EQ(w.game.spells_learned[0], bought) << c.what;
        EXPECT_EQ(w.game.gold, bought ? gold - 100 : gold) << c.what;
    }
    EXPECT_EQ(GameBuySpell(nullptr, "harbor"), 1);
}

// A known id returns the row inside g.towns, not a copy, and marks that row alone as visited.
TEST(TownRows, TouchingMarksVisitedAndMakesMissingRows) {
    TownWorld w;
    Game &g = w.game;
    Town *harbor = GameTouchTown(&g, "harbor");
    ASSERT_EQ(harbor, &g.towns[0]);
    EXPECT_TRUE(harbor->visited);
    EXPECT_FALSE(g.towns[1].visited);

    // A row made on first entry takes the first free row p and the spell
    // ((p + 1) XOR seed) mod the number of spells.
    struct Case {
        uint64_t seed;
        int free_row;
        const char *spell;
    } cases[] = {
        {0, 1, "bridge"},                      // (2 ^ 0) % 3
        {5, 1, "freeze"},                      // (2 ^ 5) % 3 = 7 % 3
        {0xFFFFFFFFFFFFFFFFull, 0, "bridge"},  // (1 ^ ~0) % 3 on 64 bits
    };
    // The result of the rule is a pack index, 1 for freeze and 2 for bridge. In the last row 1 XOR
    // all ones is 2^64 - 2, which leaves 2 when divided by 3.
    for (const Case &c : cases) {
        TownWorld v;
        v.game.seed = c.seed;
        // An empty id marks the row as free.
        v.game.towns[c.free_row].id[0] = '\0';
        const std::string id(30, 'n');
        Town *t = GameTouchTown(&v.game, id.c_str());
        ASSERT_EQ(t, &v.game.towns[c.free_row]) << c.seed;
        EXPECT_EQ(std::string(t->id), id.substr(0, 23));
        EXPECT_TRUE(t->visited);
        EXPECT_STREQ(t->spell_for_sale, c.spell) << c.seed;
    }
    EXPECT_EQ(GameTouchTown(&g, "elsewhere"), nullptr);  // every row is taken
    EXPECT_EQ(GameTouchTown(&g, ""), nullptr);
    EXPECT_EQ(GameTouchTown(nullptr, "harbor"), nullptr);
}

// A plain RulesWorld fills in no town rows, so touching harbor has to produce one. With 0 spells
// the modulo of the row rule would divide by zero, so the row must come back with an empty spell
// instead.
TEST(TownRows, NoSpellsInThePackLeaveNothingForSale) {
    RulesWorld w;
    w.town("harbor", 1, 1);
    w.start();
    Town *t = GameTouchTown(&w.game, "harbor");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->spell_for_sale, "");
}

TEST(TownIntel, TheSameTownNamesTheSameSpotUntilFound) {
    TownWorld w;
    Game &g = w.game;
    g.seed = 0xDEADBEEFCAFEBABEull;
    w.res()->zones[0].artifact_count = 1;
    w.res()->zones[0].artifacts = w.list<ArtifactSpot>({{1, 2, "crown"}});
    w.res()->zones[1].artifact_count = 2;
    w.res()->zones[1].artifacts = w.list<ArtifactSpot>({{3, 4, "ring"}, {0, 0, "unknown"}});
    // Makes the room that the writes to items need; count is then set by hand.
    ASSERT_TRUE(GameReservePlacements(&g, 3));
    // Of the placements only the orb at 5, 6 is a candidate: the first is a chest and the last
    // names an artifact the pack lacks. The zones' own spots add crown and ring, while the unknown
    // id drops out.
    g.placements.items[0] = Placement{"east", 9, 9, INTERACT_CHEST, "orb"};
    g.placements.items[1] = Placement{"east", 5, 6, INTERACT_ARTIFACT, "orb"};
    g.placements.items[2] = Placement{"west", 7, 7, INTERACT_ARTIFACT, "nothing"};
    g.placements.count = 3;

    struct Case {
        const char *town;
        const char *zone;
        int x, y;
    } cases[] = {
        {"harbor", "east", 3, 4},  // candidates: orb, crown, ring
        {"mill", "east", 5, 6},
        {"vale", "west", 1, 2},
    };
    // The second round must give the same answers as the first, so asking for a hint may not use
    // up or change anything the next answer depends on.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) {
            // Preset to values no row expects, so a call that returns true without writing its
            // outputs fails.
            char zone[32] = "stale";
            int x = -9, y = -9;
            ASSERT_TRUE(GameTownArtifactIntel(&g, c.town, zone, sizeof zone, &x, &y)) << c.town;
            EXPECT_STREQ(zone, c.zone) << c.town;
            EXPECT_EQ(x, c.x) << c.town;
            EXPECT_EQ(y, c.y) << c.town;
        }

    // Harbor named the ring before; with two candidates left its hint moves to the crown at 1, 2
    // in west.
    g.artifacts_found[1] = true;  // the ring: candidates orb, crown
    char zone[4];
    int x = 0, y = 0;
    ASSERT_TRUE(GameTownArtifactIntel(&g, "harbor", zone, sizeof zone, &x, &y));
    EXPECT_STREQ(zone, "wes");  // cut to the room given
    EXPECT_EQ(x, 1);
    g.artifacts_found[0] = g.artifacts_found[2] = true;
    EXPECT_FALSE(GameTownArtifactIntel(&g, "harbor", zone, sizeof zone, &x, &y));
    EXPECT_FALSE(GameTownArtifactIntel(nullptr, "harbor", zone, sizeof zone, &x, &y));
    EXPECT_FALSE(GameTownArtifactIntel(&g, nullptr, zone, sizeof zone, &x, &y));
}

}  // namespace
