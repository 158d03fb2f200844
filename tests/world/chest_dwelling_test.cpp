// Chests rolled from the world's position hash, their deferred rewards, and
// dwellings with their troop by hash, made on first touch.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"
#include "world/chest_dwelling.h"
#include "world/game_rng.h"
#include "world/rules_fixture.h"

namespace {

// The expected chest rolls and the dwelling rows marked SEED hold for this value; with another
// seed the hashes, and so the expected numbers, change.
constexpr uint64_t SEED = 0xFEEDFACE12345678ull;

// A world with the chest odds and amounts written out, so that expected rewards can be worked out
// by hand. There are five zones but four columns in the tables, which lets a test reach a position
// past the last column. Order matters: the spells are fireball 0, freeze 1 and bridge 2, the
// artifacts banner 0 and tome 1, and tests use those numbers directly.
struct ChestWorld : RulesWorld {
    ChestWorld() {
        for (const char *id : {"west", "east", "north", "south", "far"})
            zone(id, 64, 64, "");
        spell("fireball");
        spell("freeze");
        spell("bridge");
        artifact("banner", ARTIFACT_DOUBLE_LEADERSHIP);
        artifact("tome", ARTIFACT_DOUBLE_MAX_SPELLS);
        Resources &r = *res();
        // The tables of the default pack.
        const int gold[4] = {61, 66, 76, 71}, commission[4] = {81, 86, 86, 81}, power[4] = {83, 89, 89, 86},
                  max_spells[4] = {86, 92, 93, 91}, gold_min[4] = {0, 4, 9, 19},
                  gold_max[4] = {5, 16, 21, 31}, com_min[4] = {9, 49, 99, 199},
                  com_max[4] = {41, 51, 101, 301}, base[4] = {1, 1, 2, 2};
        // Column t belongs to a zone position. The five chance rows are rising limits read in
        // order: in column 0 they are 61, 81, 83, 86 and 101, so gold takes the first share and
        // commission the next 20 steps. The last limit lies past 100, so a roll that passed the
        // other four ends as a new spell.
        for (int t = 0; t < 4; ++t) {
            r.chance_gold[t] = gold[t];
            r.chance_commission[t] = commission[t];
            r.chance_spell_power[t] = power[t];
            r.chance_max_spells[t] = max_spells[t];
            r.chance_new_spell[t] = 101;
            r.gold_min[t] = gold_min[t];
            r.gold_max[t] = gold_max[t];
            r.commission_min[t] = com_min[t];
            r.commission_max[t] = com_max[t];
            r.max_spells_base[t] = base[t];
        }
        BannerTable &b = r.banners;
        SET_TEXT(b.chest_gold, "%GOLD% gold or %LEADERSHIP% leadership");
        SET_TEXT(b.chest_commission, "commission +%POINTS%");
        SET_TEXT(b.chest_spell_power, "spell power +%POINTS%");
        SET_TEXT(b.chest_max_spells, "max spells +%POINTS%");
        SET_TEXT(b.chest_new_spell, "%COUNT% x %SPELL%");
        SET_TEXT(b.chest_empty, "empty");
        start();
        game.seed = SEED;
        // This 10 is also the limit per spell that NewSpellChargesAndTheCap measures against.
        game.max_spells = 10;
    }
    // Forces every roll into one branch of the table.
    void only(int branch) {
        Resources &r = *res();
        int *rows[5] = {r.chance_gold, r.chance_commission, r.chance_spell_power, r.chance_max_spells,
                        r.chance_new_spell};
        // Limits before the branch become 0, so no roll falls under them; from the branch on they
        // are 101 and catch the roll. For branch 3 the rows read 0, 0, 0, 101, 101.
        for (int t = 0; t < 4; ++t)
            for (int i = 0; i < 5; ++i)
                rows[i][t] = i >= branch ? 101 : 0;
    }
    struct Roll {
        int outcome;
        std::string text;
        int values[2];
    };
    // Changes the game as well as reporting: commission, spell power, max spells and charges are
    // applied during the call, so a second roll adds to the first. The zone is given by its
    // position, not by its id.
    Roll roll(int zone_position, int x, int y) {
        Roll r{};
        char text[128];
        r.outcome = GameRollChest(&game, zone_position, x, y, text, sizeof text, r.values);
        r.text = text;
        return r;
    }
};

TEST(Chests, RolledFromThePositionHash) {
    // Expected values worked out apart from the program, on unsigned 32 bits.
    struct Case {
        int zone, x, y;
        int outcome;
        const char *text;
        int values[2];
    } cases[] = {
        {2, 0, 0, CHEST_GOLD_OR_LEADERSHIP, "1200 gold or 24 leadership", {1200, 24}},
        {3, 0, 0, CHEST_GOLD_OR_LEADERSHIP, "2300 gold or 46 leadership", {2300, 46}},
        {3, 0, 1, CHEST_COMMISSION, "commission +429", {0, 0}},
        {1, 0, 53, CHEST_SPELL_POWER, "spell power +1", {0, 0}},
        {2, 63, 1, CHEST_MAX_SPELLS, "max spells +2", {0, 0}},
        {3, 0, 24, CHEST_SPELL_CHARGES, "3 x Spell of freeze", {0, 0}},
        {4, 0, 0, CHEST_GOLD_OR_LEADERSHIP, "300 gold or 6 leadership", {300, 6}},  // the fifth zone: column
                                                                                    // 0
    };
    for (const Case &c : cases) {
        // Two separately built worlds must agree, so nothing left over from an earlier game may
        // enter the roll.
        for (int game_run = 0; game_run < 2; ++game_run) {
            ChestWorld w;  // every new game finds the same
            ChestWorld::Roll r = w.roll(c.zone, c.x, c.y);
            EXPECT_EQ(r.outcome, c.outcome) << c.zone << " " << c.x << "," << c.y;
            EXPECT_EQ(r.text, c.text);
            EXPECT_EQ(r.values[0], c.values[0]);
            EXPECT_EQ(r.values[1], c.values[1]);
        }
    }
    // What each branch applies at once; the gold offer waits for the answer.
    ChestWorld w;
    // One world takes all the rolls in turn. Each check looks at a different field, so the
    // differences from this copy stay exact.
    const Game before = w.game;
    w.roll(3, 0, 1);
    EXPECT_EQ(w.game.commission_weekly, before.commission_weekly + 429);
    w.roll(1, 0, 53);
    EXPECT_EQ(w.game.spell_power, before.spell_power + 1);
    w.roll(2, 63, 1);
    EXPECT_EQ(w.game.max_spells, before.max_spells + 2);
    w.roll(3, 0, 24);
    EXPECT_EQ(w.game.spell_charges[1], 3);
    // Found charges can be held without the spell being learned.
    EXPECT_FALSE(w.game.spells_learned[1]);
    w.roll(2, 0, 0);
    EXPECT_EQ(w.game.gold, before.gold);
    EXPECT_EQ(w.game.leadership_base, before.leadership_base);
}

TEST(Chests, FixedGoldSpotsAndArtifacts) {
    ChestWorld w;
    ZoneDef &west = w.res()->zones[0];
    west.chest_count = 4;
    // Three spots share square 5,5 with gold of 700, 1000 and 0. The zero does not replace the
    // 1000, and the leadership offered is a fiftieth of the gold, 1000 / 50 = 20.
    west.chests = w.list<ChestSpot>(
        {{5, 5, "a", 1, 700, ""}, {5, 5, "b", 1, 1000, ""}, {5, 5, "c", 1, 0, ""}, {6, 6, "d", 0, 0, ""}});
    ChestWorld::Roll r = w.roll(0, 5, 5);
    EXPECT_EQ(r.outcome, CHEST_GOLD_OR_LEADERSHIP);
    EXPECT_EQ(r.text, "1000 gold or 20 leadership");  // the last spot with gold wins
    w.game.artifacts_found[0] = true;
    r = w.roll(0, 5, 5);
    EXPECT_EQ(r.values[1], 40);
    EXPECT_EQ(w.roll(2, 5, 5).values[0], 2200);  // the spots are the zone's own: this one is rolled

    // Doubling artifacts on the rolled rewards.
    w.only(0);
    // A minimum of 2 and a step of 1 make 3 hundreds, so 300 gold. Leadership is 300 / 50 = 6, and
    // 12 while the banner found above is still held.
    w.res()->gold_min[0] = 2;
    w.res()->gold_max[0] = 1;
    EXPECT_EQ(w.roll(0, 9, 9).text, "300 gold or 12 leadership");
    w.game.artifacts_found[0] = false;
    EXPECT_EQ(w.roll(0, 9, 9).text, "300 gold or 6 leadership");
    w.only(3);
    // The tome turns the base of 1 in column 0 into 2.
    w.game.artifacts_found[1] = true;
    EXPECT_EQ(w.roll(0, 9, 9).text, "max spells +2");
}

// The limit is max_spells, 10 in this world, and it applies when max_per_spell is set. Holding 9
// leaves room for 1 of the 3 charges; holding 10 leaves none, and the chest turns into a gold
// offer instead of being empty.
TEST(Chests, NewSpellChargesAndTheCap) {
    struct Case {
        const char *what;
        bool per_spell;
        int held;  // charges of every spell before
        int zone;
        int outcome;
        int added;
    } cases[] = {
        {"no cap without one per spell", false, 10, 3, CHEST_SPELL_CHARGES, 3},
        {"at the cap the chest offers gold", true, 10, 3, CHEST_GOLD_OR_LEADERSHIP, 0},
        {"charges cut to the room left", true, 9, 3, CHEST_SPELL_CHARGES, 1},
        {"room enough", true, 2, 3, CHEST_SPELL_CHARGES, 3},
    };
    for (const Case &c : cases) {
        ChestWorld w;
        w.res()->max_per_spell = c.per_spell;
        for (int i = 0; i < 3; ++i)
            w.game.spell_charges[i] = c.held;
        ChestWorld::Roll r = w.roll(c.zone, 0, 24);  // freeze, 3 charges
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(w.game.spell_charges[1], c.held + c.added) << c.what;
        if (c.outcome == CHEST_GOLD_OR_LEADERSHIP) {
            EXPECT_GT(r.values[0], 0) << c.what;
        }
    }
}

TEST(Chests, EmptyAndBoundaries) {
    {
        RulesWorld w;  // no spells at all: a new-spell roll finds nothing
        w.zone("z", 8, 8, "");
        // Nothing here sets the limits of the other branches, so each roll comes through to the
        // new spell.
        for (int t = 0; t < 4; ++t)
            w.res()->chance_new_spell[t] = 101;
        SET_TEXT(w.res()->banners.chest_empty, "empty");
        w.start();
        char text[32];
        // Values other than 0 show that the call clears them.
        int values[2] = {7, 7};
        EXPECT_EQ(GameRollChest(&w.game, 0, 1, 1, text, sizeof text, values), CHEST_NOTHING);
        EXPECT_STREQ(text, "empty");
        EXPECT_EQ(values[0], 0);
        EXPECT_EQ(GameRollChest(nullptr, 0, 1, 1, text, sizeof text, values), CHEST_NOTHING);
        EXPECT_STREQ(text, "");
    }
    // Numbers from the pack near the integer limits.
    struct Case {
        const char *what;
        int branch;
        // Plain function pointers, so the lambdas in the table must not capture. The setup changes
        // the world before the roll, and the check, where given, reads the game after it.
        void (*setup)(ChestWorld &);
        const char *text;
        void (*check)(const Game &);
    } cases[] = {
        {"a huge gold minimum", 0,
         [](ChestWorld &w) {
             // The sum is multiplied by 100, and even a fiftieth of that lies above INT_MAX, so
             // both numbers stop at the limit.
             w.res()->gold_min[0] = INT_MAX;
             w.res()->gold_max[0] = INT_MAX;
         },
         "2147483647 gold or 2147483647 leadership", nullptr},
        {"a gold minimum below 0 offers nothing", 0,
         [](ChestWorld &w) {
             // -50 + 1 is below zero and so would be the gold; the offer stops at 0 instead of
             // going negative.
             w.res()->gold_min[0] = -50;
             w.res()->gold_max[0] = 1;
         },
         "0 gold or 0 leadership", nullptr},
        {"commission saturates", 1,
         [](ChestWorld &w) {
             w.res()->commission_min[0] = INT_MAX;
             // The rolled amount stops at INT_MAX, and so does the weekly total when it is added
             // to the 10 already there.
             w.game.commission_weekly = 10;
         },
         "commission +2147483647", [](const Game &g) { EXPECT_EQ(g.commission_weekly, INT_MAX); }},
        {"spell power saturates", 2, [](ChestWorld &w) { w.game.spell_power = INT_MAX; }, "spell power +1",
         [](const Game &g) { EXPECT_EQ(g.spell_power, INT_MAX); }},
        {"doubled max spells saturate", 3,
         [](ChestWorld &w) {
             w.res()->max_spells_base[0] = INT_MAX;
             w.game.artifacts_found[1] = true;
         },
         "max spells +2147483647", [](const Game &g) { EXPECT_EQ(g.max_spells, INT_MAX); }},
        {"charges saturate", 4,
         [](ChestWorld &w) {
             // Which spell is drawn is left to the hash, so all three are full, all three are
             // checked and no text is expected.
             for (int i = 0; i < 3; ++i)
                 w.game.spell_charges[i] = INT_MAX;
         },
         nullptr,
         [](const Game &g) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(g.spell_charges[i], INT_MAX);
         }},
    };
    for (const Case &c : cases) {
        ChestWorld w;
        w.only(c.branch);
        c.setup(w);
        ChestWorld::Roll r = w.roll(0, 3, 3);
        if (c.text) {
            EXPECT_EQ(r.text, c.text) << c.what;
        }
        if (c.check) c.check(w.game);
    }
}

TEST(Chests, AcceptingTheGoldOrTheLeadership) {
    ChestWorld w;
    Game &g = w.game;
    g.gold = 100;
    // Base and current start equal, and accepting leadership must raise both by the same amount.
    g.leadership_base = g.leadership_current = 50;
    GameAcceptChestGold(&g, 300);
    EXPECT_EQ(g.gold, 400);
    GameAcceptChestGold(&g, 0);
    // Amounts of 0 and below change nothing, so a negative offer cannot take gold away.
    GameAcceptChestGold(&g, -300);
    EXPECT_EQ(g.gold, 400);
    GameAcceptChestLeadership(&g, 6);
    EXPECT_EQ(g.leadership_base, 56);
    EXPECT_EQ(g.leadership_current, 56);
    GameAcceptChestLeadership(&g, -6);
    EXPECT_EQ(g.leadership_current, 56);
    g.gold = INT_MAX - 10;
    GameAcceptChestGold(&g, INT_MAX);
    EXPECT_EQ(g.gold, INT_MAX);
    // A null game is ignored; the test passes if these calls return.
    GameAcceptChestGold(nullptr, 5);
    GameAcceptChestLeadership(nullptr, 5);
}

TEST(Chests, DefaultPackWorlds) {
    const std::string dir = std::string(TALLOWMARK_BINARY_DIR) + "/assets/garnovel";
    if (!path_exists(dir + "/game.json")) GTEST_SKIP() << "the default pack is not built in " << dir;
    ScopedResources res;
    PackLoad load = complete_pack_load(dir, res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;
    // Squares of the pack's own chest spots, worked out apart from the program.
    struct Case {
        int world, zone, x, y;
        int outcome;
        int values[2];
        int commission, max_spells, spell;
    } cases[] = {
        {0, 0, 15, 59, CHEST_GOLD_OR_LEADERSHIP, {500, 10}, 0, 0, -1},
        {0, 3, 60, 61, CHEST_GOLD_OR_LEADERSHIP, {4100, 82}, 0, 0, -1},
        {0, 0, 49, 60, CHEST_MAX_SPELLS, {0, 0}, 0, 1, -1},
        {0, 0, 41, 52, CHEST_COMMISSION, {0, 0}, 45, 0, -1},
        {200, 1, 60, 45, CHEST_SPELL_POWER, {0, 0}, 0, 0, -1},
        {1, 2, 36, 57, CHEST_SPELL_CHARGES, {0, 0}, 0, 0, spell_index_by_id("bridge")},
        {255, 3, 60, 61, CHEST_SPELL_CHARGES, {0, 0}, 0, 0, spell_index_by_id("instant_army")},
    };
    for (const Case &c : cases) {
        // The game is allocated but no new game is set up, so commission_weekly and max_spells
        // start at 0 and the totals below equal the chest's own reward.
        Game g{};
        g.resources = res.get();
        ASSERT_TRUE(GameAlloc(&g));
        g.seed = GameSeedFromIndex(c.world);
        char text[LOCALE_TEXT_WIDTH];
        int values[2];
        EXPECT_EQ(GameRollChest(&g, c.zone, c.x, c.y, text, sizeof text, values), c.outcome) << c.world;
        EXPECT_EQ(values[0], c.values[0]) << c.world;
        EXPECT_EQ(values[1], c.values[1]) << c.world;
        EXPECT_EQ(g.commission_weekly, c.commission) << c.world;
        EXPECT_EQ(g.max_spells, c.max_spells) << c.world;
        // A spell of -1 marks a row without charges; both spell rows give 2.
        if (c.spell >= 0) {
            EXPECT_EQ(g.spell_charges[c.spell], 2) << c.world;
        }
        EXPECT_NE(text[0], '\0');
        GameFree(&g);
    }
    pack_stack_clear();
}

// Three troops live in the forest, so the hash has a choice there, while each other terrain has
// one troop and a fixed answer. Catalog order matters: the orc is troop 3, and a later test
// reaches it by that index.
struct DwellingWorld : RulesWorld {
    DwellingWorld() {
        troop("wolf", "forest").max_population = 30;
        troop("peasant", "plains").max_population = 80;
        troop("elf", "forest").max_population = 12;
        troop("orc", "hill").max_population = 40;
        troop("bear", "forest").max_population = 20;
        troop("lizard", "swamp").max_population = 9;
        troop("knight", "castle").max_population = 0;
        start();
        game.seed = SEED;
    }
};

TEST(Dwellings, TroopByPositionHash) {
    // Forest troops in catalog order: wolf, elf, bear.
    struct Case {
        uint64_t seed;
        int x, y;
        const char *troop;
    } cases[] = {
        {0, 0, 0, "elf"},     {0, 5, 9, "elf"},     {0, 17, 3, "wolf"},    {SEED, 0, 0, "wolf"},
        {SEED, 5, 9, "wolf"}, {SEED, 17, 3, "elf"}, {SEED, -1, 2, "bear"},
    };
    for (const Case &c : cases) {
        DwellingWorld w;
        w.game.seed = c.seed;
        const TroopDef *t = GameDwellingTroopAt(&w.game, "forest", c.x, c.y);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->id, c.troop) << c.x << "," << c.y;
    }
    DwellingWorld w;
    EXPECT_STREQ(GameDwellingTroopAt(&w.game, "hill", 4, 4)->id, "orc");
    // The word is compared as given here, while game_enforce_dwelling further down accepts "hills"
    // and finds the orc.
    EXPECT_EQ(GameDwellingTroopAt(&w.game, "hills", 4, 4), nullptr);  // the catalog's word only
    EXPECT_EQ(GameDwellingTroopAt(&w.game, "dungeon", 4, 4), nullptr);
    EXPECT_EQ(GameDwellingTroopAt(&w.game, "", 4, 4), nullptr);
    EXPECT_EQ(GameDwellingTroopAt(nullptr, "forest", 4, 4), nullptr);
}

TEST(Dwellings, MadeOnFirstTouchAndNeverRefilledByTouching) {
    DwellingWorld w;
    Game &g = w.game;
    // The first touch makes the dwelling, takes its troop from the hash, a wolf at 5,9 as in the
    // table above, and fills it to the troop's max_population.
    Dwelling *d = GameTouchDwelling(&g, "z", 5, 9, "forest");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->troop_id, "wolf");
    EXPECT_EQ(d->count, 30);
    EXPECT_EQ(d->max_population, 30);
    d->count = 4;  // recruited from
    // The square is already known, so the kind passed here is ignored: no second dwelling, no new
    // troop and no refill of the 4 left.
    Dwelling *again = GameTouchDwelling(&g, "z", 5, 9, "plains");
    EXPECT_EQ(again, &g.dwellings.items[0]);
    EXPECT_EQ(again->count, 4);
    EXPECT_STREQ(again->troop_id, "wolf");
    EXPECT_EQ(g.dwellings.count, 1);

    struct Case {
        const char *zone;
        const char *kind;
        const char *troop;
        int count;
    } cases[] = {
        {"z", "hills", "orc", 40},    // the pack's other spelling
        {"z", "swamp", "lizard", 9},  // a word the map does not know is used as it is
        {"z", "dungeon", "", 0},      // nobody lives there: kept, empty
        {"a_zone_id_far_longer_than_the_field", "plains", "peasant", 80},
    };
    // x moves on with each case, since a square touched before would give back its old dwelling.
    int x = 20;
    for (const Case &c : cases) {
        Dwelling *n = game_enforce_dwelling(&g, c.zone, x, 1, c.kind);
        ASSERT_NE(n, nullptr) << c.kind;
        EXPECT_STREQ(n->troop_id, c.troop) << c.kind;
        EXPECT_EQ(n->count, c.count) << c.kind;
        // The stored zone id keeps at most 23 characters; the long id is cut and its dwelling is
        // still made.
        EXPECT_EQ(std::string(n->zone), std::string(c.zone).substr(0, 23));
        ++x;
    }
    EXPECT_NE(GameTouchDwelling(&g, "other", 5, 9, "forest"), &g.dwellings.items[0]);  // another zone
    EXPECT_EQ(game_enforce_dwelling(&g, "", 1, 1, "forest"), nullptr);
    EXPECT_EQ(game_enforce_dwelling(&g, nullptr, 1, 1, "forest"), nullptr);
    EXPECT_EQ(game_enforce_dwelling(nullptr, "z", 1, 1, "forest"), nullptr);
}

TEST(Dwellings, PinnedTroopsAndPopulationsFromThePack) {
    DwellingWorld w;
    Game &g = w.game;
    Dwelling *d = game_enforce_dwelling_pinned(&g, "z", 2, 2, "bear");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->troop_id, "bear");
    EXPECT_EQ(d->count, 20);
    EXPECT_EQ(game_enforce_dwelling_pinned(&g, "z", 2, 2, "orc"), d);  // unchanged
    EXPECT_STREQ(d->troop_id, "bear");
    // An unknown or empty troop id is refused without adding a row, so the count below is still 1.
    EXPECT_EQ(game_enforce_dwelling_pinned(&g, "z", 3, 3, "dragon"), nullptr);
    EXPECT_EQ(game_enforce_dwelling_pinned(&g, "z", 3, 3, ""), nullptr);
    EXPECT_EQ(g.dwellings.count, 1);

    // A negative population from the pack becomes 0 in both fields of the dwelling.
    w.res()->troops[3].max_population = -500;  // orcs
    Dwelling *orcs = game_enforce_dwelling_pinned(&g, "z", 4, 4, "orc");
    ASSERT_NE(orcs, nullptr);
    EXPECT_EQ(orcs->count, 0);
    EXPECT_EQ(orcs->max_population, 0);
}

}  // namespace
