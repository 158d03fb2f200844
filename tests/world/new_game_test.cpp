// New-game generation on a small hand-made pack: each step of a new world
// and how many draws of the game's generator it makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "world/career.h"
#include "world/game.h"
#include "world/game_rng.h"
#include "world/map.h"
#include "world/new_game.h"
#include "world_fixture.h"

namespace {

// Two zones, "home" and "far", with towns, castles, villains, two classes,
// a few troops and spawn tables that always give one of five troops.
struct GenWorld : TestWorld {
    Game game{};

    GenWorld() {
        ZoneDef &home = zone("home", 6, 4, "......\n.FF...\n......\n~~~~~~\n");
        home.hero_spawn_x = 0;
        home.hero_spawn_y = 2;
        home.is_home = 1;
        // The two spawns of home differ on purpose of the checks: a new hero starts on the home
        // spawn at 1,0, while calm bands are measured from the hero spawn at 0,2.
        home.home_spawn_x = 1;
        home.home_spawn_y = 0;
        home.magic_alcove_x = 5;
        home.magic_alcove_y = 0;
        ZoneDef &far = zone("far", 6, 4, "......\n......\n..^^..\n......\n");
        far.hero_spawn_x = 5;
        far.hero_spawn_y = 3;
        far.magic_alcove_x = 0;
        far.magic_alcove_y = 0;

        // The order gives the troop indices: gnomes are 4 and knights 5, the last and the only
        // castle troop. The dwelling range tests rely on both.
        for (const char *id : {"peasants", "ogres", "elves", "wolves", "gnomes", "knights"}) {
            const char *dwelling = std::strcmp(id, "knights") == 0 ? "castle" : "plains";
            TroopDef &t = add_troop(id, dwelling);
            // Tier 0 gives random bands of 4 to 6, tier 2 bands of 2 or 3 after the raise, and
            // tier 3 garrisons of 10. The counts differ so that a wrong tier shows.
            t.tier_counts[0] = 4;
            t.tier_counts[1] = 6;
            t.tier_counts[2] = 1;  // below 3: raised to 2
            t.tier_counts[3] = 10;
            // This is also the stock a dwelling of the troop starts with.
            t.max_population = 25;
        }
        add_spell("fireball", false);
        add_spell("bridge", true);

        ClassDef &knight = add_class("knight");
        knight.starting_gold = 7500;
        knight.rank_count = 2;
        // The first rank's numbers reach a new hero unchanged: leadership 100, 2 spells, spell
        // power 1 and a weekly commission of 1000.
        knight.ranks[0] = ClassRank{"squire", "Squire", 0, 100, 2, 1, 1000, 0, 0};
        knight.ranks[1] = ClassRank{"lord", "Lord", 2, 200, 3, 2, 2000, 1, 0};
        knight.starting_troop_count = 4;
        // An entry with an empty id or a count of 0 leaves its army slot empty and does not move
        // the later ones up: elves stay in slot 3.
        knight.starting_troop_ids = ids({"peasants", "", "wolves", "elves"});
        knight.starting_troop_counts = list<int>({20, 5, 0, 3});
        ClassDef &sorceress = add_class("sorceress");
        sorceress.starting_gold = 5000;
        sorceress.rank_count = 1;
        sorceress.ranks[0] = ClassRank{"apprentice", "Apprentice", 0, 80, 3, 2, 500, 1, 0};

        VillainDef &baron = add_villain("baron", "home");
        std::snprintf(baron.army_troops[0], 32, "ogres");
        baron.army_counts[0] = 12;
        add_villain("count", "far");
        // A villain without a zone still takes a place in the contract cycle but holds no castle.
        add_villain("nobody", "");

        // The palace ends up with a special owner and an empty garrison, which leaves "keep" as
        // the one castle of home that a villain can take.
        CastleDef &palace = castle("palace");
        std::snprintf(palace.zone, sizeof palace.zone, "home");
        std::snprintf(palace.flow, sizeof palace.flow, "audience");
        palace.excluded_from_contract = 1;
        CastleDef &keep = castle("keep");
        std::snprintf(keep.zone, sizeof keep.zone, "home");
        CastleDef &tower = castle("tower");
        std::snprintf(tower.zone, sizeof tower.zone, "far");
        tower.difficulty_tier = 3;
        CastleDef &crag = castle("crag");
        std::snprintf(crag.zone, sizeof crag.zone, "far");
        // Tiers run from 0 to 3, so 7 does not count and this castle is garrisoned as tier 0.
        crag.difficulty_tier = 7;

        TownDef &t0 = town("t0", 4, 0);
        std::snprintf(t0.zone, sizeof t0.zone, "home");
        TownDef &t1 = town("t1", 4, 1);
        std::snprintf(t1.zone, sizeof t1.zone, "far");

        usual_calendar();
        Resources &r = *res();
        r.cycle_length = 5;
        r.initial_last_contract = 4;
        std::snprintf(r.default_name, sizeof r.default_name, "Wanderer");
        std::snprintf(r.starting_zone, sizeof r.starting_zone, "home");
        // Seven different values, 10 to 16, so an option copied to the wrong place would be
        // noticed.
        for (int i = 0; i < 7; ++i)
            r.default_options[i] = 10 + i;
        // All four pools hold the same five troops, and the thresholds climb to 100, so a draw
        // from 1 to 100 always finds one. Tests can then foresee the counts whichever pool is
        // drawn.
        for (int i = 0; i < 4; ++i) {
            r.spawn.tier_troop_pool[i].ids = ids({"ogres", "elves", "wolves", "peasants", "gnomes"});
            r.spawn.tier_troop_pool[i].count = 5;
            r.spawn.tier_chance_curve[i].values = list<int>({20, 40, 60, 80, 100});
            r.spawn.tier_chance_curve[i].count = 5;
        }
    }
    ~GenWorld() { GameFree(&game); }

    // Kept apart from init() so that a test can change the pack first, or call a single generation
    // step on a game that was only allocated.
    void ready() {
        open();
        game.resources = res();
    }
    // Opens the pack only when the game has no resources yet, so a second call generates again
    // from the same pack. A seed index of -1 makes the generation use the seed already stored in
    // the game.
    void init(int seed_index, const char *name = "Ada", int class_index = 0, int difficulty = 1) {
        if (!game.resources) ready();
        GameInitSeeded(&game, name, class_index, difficulty, 0, seed_index);
    }
    ZoneDef &home() { return zone_at(0); }
    ZoneDef &far() { return zone_at(1); }
};

// The generator's state after `n` draws from the state of seed index i.
uint64_t state_after(int seed_index, int n) {
    game_rng_seed(GameSeedFromIndex(seed_index));
    for (int k = 0; k < n; ++k)
        game_rng_next(0, 1000);
    return GameRngSnapshot();
}

TEST(NewGame, TheHeroAndHisStart) {
    GenWorld w;
    w.ready();
    // A flow left waiting from an earlier game must not survive into the new one.
    pending_flow = FLOW_CHEST_CHOICE;
    w.init(7);
    Game &g = w.game;
    EXPECT_EQ(pending_flow, FLOW_NONE);
    EXPECT_EQ(g.io_count, 0);
    EXPECT_TRUE(g.seed_from_catalog);
    EXPECT_EQ(g.seed_index, 7);
    EXPECT_EQ(g.seed, GameSeedFromIndex(7));
    EXPECT_GE(g.first_draw, 0);
    EXPECT_LE(g.first_draw, 255);
    EXPECT_EQ(g.loaded_version, 0);

    EXPECT_STREQ(g.class_id, "knight");
    EXPECT_STREQ(g.rank_id, "squire");
    EXPECT_STREQ(g.rank_title, "Squire");
    EXPECT_EQ(g.rank_index, 0);
    EXPECT_EQ(g.leadership_base, 100);
    EXPECT_EQ(g.leadership_current, 100);
    EXPECT_EQ(g.max_spells, 2);
    EXPECT_EQ(g.spell_power, 1);
    EXPECT_EQ(g.commission_weekly, 1000);
    EXPECT_EQ(g.gold, 7500);
    EXPECT_FALSE(g.knows_magic);
    const char *army[5] = {"peasants", "", "", "elves", ""};
    const int counts[5] = {20, 0, 0, 3, 0};
    // All five slots are checked, the empty ones included, so a starting troop that slipped into a
    // neighbouring slot would fail.
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(g.army[i].troop_id, army[i]) << i;
        EXPECT_EQ(g.army[i].count, counts[i]) << i;
    }

    EXPECT_EQ(g.steps_left_today, 40);
    EXPECT_EQ(g.days_left, 600);
    EXPECT_EQ(g.difficulty, 1);
    EXPECT_STREQ(g.zone, "home");
    EXPECT_EQ(g.x, 1);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.last_x, 1);
    EXPECT_EQ(g.last_y, 0);
    EXPECT_TRUE(g.zones_discovered[0]);
    EXPECT_FALSE(g.zones_discovered[1]);
    EXPECT_FALSE(g.has_boat);
    // No boat is marked by -1 in both coordinates, since 0,0 is a real square.
    EXPECT_EQ(g.boat_x, -1);
    EXPECT_EQ(g.boat_y, -1);
    EXPECT_EQ(g.mount, MOUNT_RIDE);
    EXPECT_EQ(g.week_renewed_spell, -1);
    EXPECT_EQ(g.last_contract, 4);
    EXPECT_EQ(g.max_contract, 5);
    // Three villains fill a cycle of five in catalog order, and the rest stays empty.
    const char *cycle[5] = {"baron", "count", "nobody", "", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(g.contract_cycle[i], cycle[i]) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(g.options[i], 10 + i);
    // A knight without magic leaves every alcove on the map.
    EXPECT_EQ(g.consumed.count, 0);
}

TEST(NewGame, NamesClassesAndDifficulties) {
    struct Case {
        const char *name;
        int class_index, difficulty;
        const char *stored_name, *class_id;
        int days;
    };
    // A first letter in plain ASCII is raised, while a digit or the byte \xe9 stays as it is.
    // Twenty letters are cut to 15. An empty or null name takes the pack's default, and class 5 or
    // -1 falls back to class 0.
    const Case cases[] = {
        {"ada", 0, 0, "Ada", "knight", 900},
        {"abcdefghijklmnopqrst", 0, 3, "Abcdefghijklmno", "knight", 200},
        {"1st", 1, 2, "1st", "sorceress", 400},
        {"", 5, 9, "Wanderer", "knight", 900},
        {nullptr, -1, -1, "Wanderer", "knight", 900},
        {"\xe9mile", 1, 1, "\xe9mile", "sorceress", 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored_name);
        GenWorld w;
        w.ready();
        w.init(1, c.name, c.class_index, c.difficulty);
        EXPECT_STREQ(w.game.name, c.stored_name);
        EXPECT_STREQ(w.game.class_id, c.class_id);
        // A difficulty out of range is stored as given; only the lookup of the days falls back to
        // difficulty 0, so both 9 and -1 get 900 days.
        EXPECT_EQ(w.game.difficulty, c.difficulty);
        EXPECT_EQ(w.game.days_left, c.days);
    }
}

TEST(NewGame, SeedsFromTheIndexTheRecordOrTheClock) {
    GenWorld w;
    w.ready();
    w.init(300);  // only the low eight bits count
    // 300 is 256 + 44, so index 44 remains.
    EXPECT_EQ(w.game.seed_index, 44);
    EXPECT_EQ(w.game.seed, GameSeedFromIndex(44));

    GameFree(&w.game);
    // Set after GameFree and before init(-1), because the generation reads the seed from the
    // record. Such a seed is not marked as coming from the catalog, and the index is 0.
    w.game.seed = 0xABCDEF123ull;
    w.init(-1);
    EXPECT_FALSE(w.game.seed_from_catalog);
    EXPECT_EQ(w.game.seed_index, 0);
    EXPECT_EQ(w.game.seed, 0xABCDEF123ull);

    GameFree(&w.game);
    // The clock chooses here, so only the range of the index can be checked, and that the seed
    // belongs to it.
    GameInit(&w.game, "Hero", 0, 1, 0);
    EXPECT_TRUE(w.game.seed_from_catalog);
    EXPECT_GE(w.game.seed_index, 0);
    EXPECT_LE(w.game.seed_index, 255);
    EXPECT_EQ(w.game.seed, GameSeedFromIndex(w.game.seed_index));
}

TEST(NewGame, SameWorldSameGame) {
    GenWorld w;
    w.ready();
    std::set<uint32_t> prints;
    for (int seed = 0; seed < 16; ++seed) {
        // The second init runs on the game the first one filled. Equal fingerprints show that
        // nothing of the old game leaks in, and equal generator states that both made the same
        // draws.
        w.init(seed);
        uint32_t a = GameFingerprint(&w.game, GAME_FNV_BASIS);
        uint64_t after = GameRngSnapshot();
        w.init(seed);
        EXPECT_EQ(GameFingerprint(&w.game, GAME_FNV_BASIS), a) << seed;
        EXPECT_EQ(GameRngSnapshot(), after) << seed;
        prints.insert(a);
    }
    // Sixteen seeds give sixteen different fingerprints, so the seed does reach the generated
    // world.
    EXPECT_EQ(prints.size(), 16u);
}

// A pack whose only zone has one scepter square and no towns, castles or
// salt makes exactly one draw: the first number.
TEST(NewGameDraws, OneZoneMakesNoZoneDraw) {
    TestWorld w;
    // Forest is no place for the scepter, which leaves the square at x = 1. A choice among one is
    // made without a draw.
    w.zone("only", 3, 1, "F.F\n");
    w.open();
    Game g{};
    g.resources = w.res();
    GameInitSeeded(&g, "Ada", 0, 0, 0, 9);
    EXPECT_EQ(GameRngSnapshot(), state_after(9, 1));
    EXPECT_STREQ(g.scepter_zone, "only");
    EXPECT_EQ(g.scepter_x, 1);
    EXPECT_EQ(g.scepter_y, 0);
    GameFree(&g);

    // A second zone adds the zone draw; a second square the square draw.
    w.zone("more", 2, 1, "..\n");
    w.open();
    g.resources = w.res();
    GameInitSeeded(&g, "Ada", 0, 0, 0, 9);
    // The first number and the zone draw make 2. "more" has two open squares and needs a third
    // draw to choose between them, while "only" has one and needs none.
    int expected = std::strcmp(g.scepter_zone, "more") == 0 ? 3 : 2;
    EXPECT_EQ(GameRngSnapshot(), state_after(9, expected)) << g.scepter_zone;
    GameFree(&g);
}

TEST(Scepter, BridgesAreSkipped) {
    struct Case {
        const char *row;
        int expect[4];  // the square taken for each d
    };
    // A bridge counts when d is drawn but cannot hold the scepter, so the search moves on to the
    // next square that can. In "=.=." a d of 0 starts on the bridge at x = 0 and ends at 1, and a
    // d of 2 ends at 3. -1 means that no square qualifies, and -9 stands where d cannot occur.
    const Case cases[] = {
        {"=.=.", {1, 1, 3, 3}},
        {".=F=", {0, 0, 0, -9}},  // after the last bridge: the first that is not one
        {"==F=", {-1, -1, -1, -9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        TestWorld w;
        w.zone("z", 4, 1, std::string(c.row) + "\n");
        w.open();
        Game g{};
        g.resources = w.res();
        ASSERT_TRUE(GameAlloc(&g));
        // The range of the draw: open squares and bridges count, forest does not. ".=F=" gives 3,
        // so d runs from 0 to 2.
        int n = 0;
        for (const char *p = c.row; *p; ++p)
            n += *p != 'F';
        std::set<int> seen;
        // Tries generator states until each possible d has come up once, with 200 as the limit.
        for (uint64_t s = 0; s < 200 && seen.size() < static_cast<size_t>(n); ++s) {
            GameRngRestore(s);
            // Looks ahead at the number bury_scepter will draw. The state is then restored, so
            // that the function makes the same draw again and its result can be looked up by d.
            int d = game_rng_next(0, n - 1);
            GameRngRestore(s);
            bury_scepter(&g, 0);
            seen.insert(d);
            EXPECT_STREQ(g.scepter_zone, "z");
            EXPECT_EQ(g.scepter_x, c.expect[d]) << "d " << d;
            // Without a square both coordinates are -1, yet the zone is still named.
            EXPECT_EQ(g.scepter_y, c.expect[d] < 0 ? -1 : 0);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(n));
        GameRngRestore(5);
        bury_scepter(&g, 1);  // no such zone: nothing, no draw
        EXPECT_EQ(GameRngSnapshot(), 5u);
        GameFree(&g);
    }
}

TEST(TownSpells, EachSpellFindsATownUntilTheyRunOut) {
    struct Case {
        int towns, spells;
        int pinned_town, pinned_spell;
    };
    // The pairs cover fewer towns than spells, more towns, equal numbers with a pinned spell, no
    // spells at all, and a single town whose only spell is pinned.
    const Case cases[] = {{3, 5, -1, -1}, {5, 3, -1, -1}, {4, 4, 2, 3}, {2, 0, -1, -1}, {1, 1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.towns << " towns, " << c.spells << " spells");
        TestWorld w;
        w.zone("z", 1, 1, ".\n");
        for (int i = 0; i < c.towns; ++i)
            w.town(("t" + std::to_string(i)).c_str(), 0, 0);
        for (int i = 0; i < c.spells; ++i)
            w.add_spell(("s" + std::to_string(i)).c_str(), false);
        // The pin belongs to the pack's town and not to the game's, so it is written before the
        // pack is opened.
        if (c.pinned_town >= 0)
            std::snprintf(w.res()->towns[c.pinned_town].pinned_spell, 32, "s%d", c.pinned_spell);
        w.open();
        for (uint64_t seed = 0; seed < 20; ++seed) {
            Game g{};
            g.resources = w.res();
            ASSERT_TRUE(GameAlloc(&g));
            GameRngRestore(seed);
            // Called directly on an allocated game, so the twenty generator states exercise this
            // step alone.
            salt_spells(&g);
            std::vector<int> sold(static_cast<size_t>(c.spells), 0);
            for (int i = 0; i < c.towns; ++i) {
                EXPECT_STREQ(g.towns[i].id, ("t" + std::to_string(i)).c_str());
                EXPECT_FALSE(g.towns[i].visited);
                if (c.spells == 0) {
                    EXPECT_STREQ(g.towns[i].spell_for_sale, "");
                    continue;
                }
                ASSERT_EQ(g.towns[i].spell_for_sale[0], 's') << i;
                // Spell ids are "s" and a number, so "s3" is counted under 3. The ASSERT above
                // makes sure that there is a letter to skip.
                sold[static_cast<size_t>(std::atoi(g.towns[i].spell_for_sale + 1))] += 1;
            }
            if (c.pinned_town >= 0) {
                EXPECT_EQ(std::string(g.towns[c.pinned_town].spell_for_sale),
                          "s" + std::to_string(c.pinned_spell));
            }
            for (int s = 0; s < c.spells; ++s) {
                // With 3 towns and 5 spells, spells 0 to 2 are sold exactly once and 3 and 4 not
                // at all. With 5 towns and 3 spells each is sold at least once, and the two towns
                // left over may repeat any of them.
                int want_at_least = c.towns >= c.spells || s < c.towns ? 1 : 0;
                int want_at_most = c.towns >= c.spells ? c.towns : want_at_least;
                EXPECT_GE(sold[static_cast<size_t>(s)], want_at_least) << "spell " << s;
                EXPECT_LE(sold[static_cast<size_t>(s)], want_at_most) << "spell " << s;
            }
            // With equal numbers the towns form a permutation of the spells, and a pinned spell
            // must not turn up in a second town.
            if (c.towns == c.spells) {
                for (int s = 0; s < c.spells; ++s)
                    EXPECT_EQ(sold[static_cast<size_t>(s)], 1) << "spell " << s;
            }
            GameFree(&g);
        }
    }
}

// Zone "home" gets eight candidate chests; tests set its salt counts.
struct SaltWorld : GenWorld {
    SaltWorld() {
        ZoneDef &z = home();
        // The fourth field marks a chest as fixed, followed by its gold and its artifact. Ten
        // chests less the two fixed ones leave the eight candidates.
        z.chests = list<ChestSpot>({
            ChestSpot{0, 0, "c0", 0, 0, ""}, ChestSpot{1, 0, "c1", 0, 0, ""}, ChestSpot{2, 0, "c2", 0, 0, ""},
            ChestSpot{3, 0, "c3", 1, 500, ""},  // fixed: never a candidate
            ChestSpot{3, 1, "c4", 0, 0, ""}, ChestSpot{4, 1, "c5", 0, 0, ""}, ChestSpot{5, 1, "c6", 0, 0, ""},
            ChestSpot{0, 2, "c7", 0, 0, ""}, ChestSpot{1, 2, "c8", 0, 0, ""},
            ChestSpot{2, 2, "c9", 1, 0, "amulet"},  // holds its artifact
        });
        z.chest_count = 10;
        // The local index numbers the artifacts inside one zone: amulet 0 and ring 1 in home.
        // "cup" belongs to far and must not appear when home is salted.
        ArtifactDef &amulet = add_artifact("amulet", 0);
        std::snprintf(amulet.zone, sizeof amulet.zone, "home");
        amulet.local_idx = 0;
        ArtifactDef &ring = add_artifact("ring", 0);
        std::snprintf(ring.zone, sizeof ring.zone, "home");
        ring.local_idx = 1;
        ArtifactDef &cup = add_artifact("cup", 0);
        std::snprintf(cup.zone, sizeof cup.zone, "far");
        cup.local_idx = 0;
    }

    int placed(int kind) const {
        int n = 0;
        for (int i = 0; i < game.placements.count; ++i)
            n += game.placements.items[i].kind == kind ? 1 : 0;
        return n;
    }
    bool has_placement(const char *id) const {
        for (int i = 0; i < game.placements.count; ++i)
            if (std::strcmp(game.placements.items[i].id, id) == 0) return true;
        return false;
    }
    // Prepares a game for calling salt_continent by itself, without the placements and foes a full
    // generation would add.
    void alloc() {
        ready();
        ASSERT_TRUE(GameAlloc(&game));
    }
};

TEST(Salting, EveryKindOnItsOwnChest) {
    SaltWorld w;
    // Preferred troops are used in order, one for each dwelling, and the placement id joins the
    // troop with the dwelling's number: sd_ogres_0, then sd_elves_1.
    w.home().preferred_troops = w.ids({"ogres", "elves"});
    w.home().preferred_troop_count = 2;
    w.alloc();
    Game &g = w.game;
    game_rng_seed(3);
    // artifacts 2 (one already in a fixed chest), a navmap, an orb, two
    // telecaves, two dwellings, one friendly band: eight marks on eight chests.
    salt_continent(&g, 0, 2, 1, 1, 2, 2, 1);
    EXPECT_TRUE(w.has_placement("amulet"));
    EXPECT_TRUE(w.has_placement("ring"));
    EXPECT_EQ(w.placed(INTERACT_ARTIFACT), 2);
    EXPECT_TRUE(w.has_placement("navmap_0"));
    EXPECT_TRUE(w.has_placement("orb_0"));
    EXPECT_TRUE(w.has_placement("telecave_0"));
    EXPECT_TRUE(w.has_placement("telecave_1"));
    EXPECT_TRUE(w.has_placement("sd_ogres_0"));
    EXPECT_TRUE(w.has_placement("sd_elves_1"));
    EXPECT_EQ(w.placed(INTERACT_DWELLING_PLAINS), 2);
    // Two artifacts, a navmap, an orb, two telecaves and two dwellings make eight. The friendly
    // band is not among them, as it goes into the foe table.
    EXPECT_EQ(g.placements.count, 8);
    ASSERT_EQ(g.foes.count, 1);
    EXPECT_STREQ(g.foes.items[0].id, "salt_foe_friendly_0");
    EXPECT_TRUE(g.foes.items[0].friendly);
    EXPECT_FALSE(g.foes.items[0].is_static);
    EXPECT_TRUE(g.foes.items[0].alive);
    // The salted dwellings exist from the start with their troop.
    ASSERT_EQ(g.dwellings.count, 2);
    EXPECT_EQ(g.dwellings.items[0].count, 25);

    // No two objects share a chest, and none lands on the fixed-gold chest.
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < g.placements.count; ++i)
        cells.insert({g.placements.items[i].x, g.placements.items[i].y});
    cells.insert({g.foes.items[0].x, g.foes.items[0].y});
    // Eight placements and the band give nine different cells: the eight candidates and the fixed
    // chest of the amulet.
    EXPECT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells.count({3, 0}), 0u);
}

TEST(Salting, TooFewChestsSaltsNothing) {
    SaltWorld w;
    // A guard with an army of its own, which has to be set up even when the zone is skipped.
    WanderingArmyDef guard{};
    guard.x = 5;
    guard.y = 2;
    std::snprintf(guard.id, sizeof guard.id, "guard");
    guard.is_static = 1;
    guard.army_slot_count = 1;
    std::snprintf(guard.army_troops[0], 32, "ogres");
    guard.army_counts[0] = 30;
    w.home().wandering_armies = &guard;
    w.home().wandering_army_count = 1;
    w.alloc();
    Game &g = w.game;
    // 1 + 3 + 1 + 2 + 1 + 1 = 9 against eight candidates: the zone keeps
    // only its guard and its fixed artifact.
    game_rng_seed(4);
    uint64_t before = GameRngSnapshot();
    // The message goes to standard output, so it is captured and compared word for word.
    testing::internal::CaptureStdout();
    salt_continent(&g, 0, 2, 3, 1, 2, 1, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "salt_continent: zone 'home' has 8 chests, need 9. Skipping.\n");
    // The check for enough chests comes before any draw, so a skipped zone does not shift the
    // random numbers of what follows.
    EXPECT_EQ(GameRngSnapshot(), before);  // the guard's own army draws nothing
    ASSERT_EQ(g.placements.count, 1);
    EXPECT_STREQ(g.placements.items[0].id, "amulet");
    ASSERT_EQ(g.foes.count, 1);
    EXPECT_STREQ(g.foes.items[0].id, "guard");
    EXPECT_TRUE(g.foes.items[0].is_static);
    EXPECT_STREQ(g.foes.items[0].garrison[0].troop_id, "ogres");
    EXPECT_EQ(g.foes.items[0].garrison[0].count, 30);

    // Counts below zero from a pack count as none, and never lower the need
    // below what the chests can give.
    testing::internal::CaptureStdout();
    // The need is 0 + 1 = 1. If the -4 were added as it stands, the need would be -3 and a zone
    // with no chest at all would pass the check.
    salt_continent(&g, 1, -4, 1, 0, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "salt_continent: zone 'far' has 0 chests, need 1. Skipping.\n");
}

TEST(Salting, DwellingTroopsThatDoNotQualify) {
    SaltWorld w;
    // Preferred troop 0 is not in the catalog, troop 1 is; dwelling 2 draws
    // from a range cut to the last troop, a castle troop: none qualifies.
    w.home().preferred_troops = w.ids({"griffins", "gnomes"});
    w.home().preferred_troop_count = 2;
    w.home().dwelling_range_lo = 5;
    w.home().dwelling_range_hi = 9;
    w.alloc();
    Game &g = w.game;
    game_rng_seed(11);
    salt_continent(&g, 0, 0, 0, 0, 0, 3, 0);
    // Three dwellings were asked for. A troop that does not qualify costs its own dwelling only,
    // and the next one is still tried. The number in sd_gnomes_1 is the dwelling's place in the
    // list, not a count of those placed.
    EXPECT_EQ(g.placements.count, 2);  // the fixed artifact and one dwelling
    EXPECT_TRUE(w.has_placement("sd_gnomes_1"));
    EXPECT_EQ(g.dwellings.count, 1);

    // Two castle troops in the range: the draws end after 20 per troop and one
    // more, and the chest stays a chest.
    std::snprintf(w.res()->troops[4].dwelling, 32, "castle");
    // Without preferred troops the first dwelling already draws from the range, which now holds
    // gnomes and knights, both castle troops.
    w.home().preferred_troop_count = 0;
    w.home().dwelling_range_lo = 4;
    // Freed and allocated again so that the placements of the first half are gone.
    GameFree(&g);
    ASSERT_TRUE(GameAlloc(&g));
    game_rng_seed(12);
    salt_continent(&g, 0, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(g.placements.count, 1);
    EXPECT_EQ(g.dwellings.count, 0);
    uint64_t after = GameRngSnapshot();
    game_rng_seed(12);
    // 1 + 20 * 2 + 1 = 42 draws. The limit is what ends the search when no troop in the range can
    // qualify.
    for (int i = 0; i < 1 + 20 * 2 + 1; ++i)  // the mark, then the troop draws
        game_rng_next(0, 100);
    EXPECT_EQ(after, GameRngSnapshot());
}

TEST(Bands, RandomCalmAndFixed) {
    GenWorld w;
    // A band within 2 squares of the spawn is calm. It gets at most one stack, and slot 0 as the
    // highest leaves the first entry of the pool, the ogres.
    w.res()->spawn.calm_radius = 2;
    w.res()->spawn.calm_max_stacks = 1;
    w.res()->spawn.calm_max_slot = 0;
    w.ready();
    ASSERT_TRUE(GameAlloc(&w.game));
    Game &g = w.game;
    for (int seed = 0; seed < 30; ++seed) {
        // Empties the table for the next seed, so that items 0 and 1 are again the two bands added
        // below.
        g.foes.count = 0;
        game_rng_seed(static_cast<uint64_t>(seed));
        // Next to home's spawn (0, 2): calm, one stack of the first troop.
        add_foe(&g, 0, "home", 1, 3, "near", false, false, nullptr);
        const Foe &calm = g.foes.items[0];
        EXPECT_STREQ(calm.garrison[0].troop_id, "ogres");
        // Home is tier 0 with a base of 4, and a random stack lies between the base and half as
        // much again: 4 to 6 here, 2 to 3 for the base of 2 further down.
        EXPECT_GE(calm.garrison[0].count, 4);
        EXPECT_LE(calm.garrison[0].count, 6);
        for (int s = 1; s < 5; ++s)
            EXPECT_EQ(calm.garrison[s].count, 0);
        EXPECT_EQ(calm.scene_index, -1);
        EXPECT_EQ(calm.origin_x, 1);
        EXPECT_EQ(calm.origin_y, 3);

        // Far away in zone 2 (tier 2): one to three stacks of base 2.
        add_foe(&g, 2, "elsewhere", 50, 50, "away", false, false, nullptr);
        const Foe &band = g.foes.items[1];
        int stacks = 0;
        for (const GarrisonSlot &s : band.garrison) {
            if (s.count == 0) continue;
            stacks += 1;
            EXPECT_GE(s.count, 2);
            EXPECT_LE(s.count, 3);
        }
        EXPECT_GE(stacks, 1);
        EXPECT_LE(stacks, 3);
    }
}

TEST(Villains, TakeCastlesInTheirZones) {
    GenWorld w;
    w.init(5);
    Game &g = w.game;
    ASSERT_EQ(g.castle_count, 4);
    EXPECT_STREQ(g.castles[0].id, "palace");
    EXPECT_EQ(g.castles[0].owner, OWNER_SPECIAL);
    EXPECT_EQ(g.castles[0].garrison[0].count, 0);
    // "baron" holds the one free castle of home, with his army.
    EXPECT_EQ(g.castles[1].owner, OWNER_VILLAIN);
    EXPECT_STREQ(g.castles[1].villain, "baron");
    EXPECT_STREQ(g.castles[1].garrison[0].troop_id, "ogres");
    EXPECT_EQ(g.castles[1].garrison[0].count, 12);
    // "count" holds one of the two far castles; the other is the monsters'.
    int held = 2 + (g.castles[2].owner == OWNER_VILLAIN ? 0 : 1);
    int monsters = held == 2 ? 3 : 2;
    EXPECT_EQ(g.castles[held].owner, OWNER_VILLAIN);
    EXPECT_STREQ(g.castles[held].villain, "count");
    EXPECT_EQ(g.castles[monsters].owner, OWNER_MONSTERS);
    // Its tier: "tower" is 3, "crag" has none that counts and uses 0.
    int count = monsters == 2 ? 10 : 4;
    // The tables always give a troop, so all five slots must be filled, with a count that comes
    // from the tier alone.
    for (const GarrisonSlot &s : g.castles[monsters].garrison) {
        EXPECT_NE(s.troop_id[0], '\0');
        EXPECT_EQ(s.count, count);
    }
}

// Numbers of a pack that the generation hands to the hero or his foes: one
// below 0 gives nothing, the largest ones stop at the largest int.
TEST(NewGame, PackNumbersAtTheEdgesStayWithinTheCounts) {
    struct Case {
        const char *name;
        int number;  // every number below is set to it
        // band_min is 2 even for -40, because a random band raises a low base to 2. The fixed band
        // and the baron's army have no such floor and end up empty.
        int gold, leadership, spells, power, commission, days, steps, baron_count, band_min;
    };
    const int big = 2147483647;
    const Case cases[] = {
        {"below zero", -40, 0, 0, 0, 0, 0, 0, 0, 0, 2},
        {"the largest", big, big, big, big, big, big, big, big, big, big},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GenWorld w;
        ClassDef &knight = w.res()->classes[0];
        knight.starting_gold = c.number;
        // Every rank gets the number, because the promotion at the end adds the second rank's
        // values to those of the first.
        for (ClassRank &rank : knight.ranks) {
            rank.leadership = rank.max_spells = rank.spell_power = rank.commission = c.number;
        }
        w.res()->day_steps = c.number;
        // Index 1 is the difficulty that init() uses by default.
        w.res()->days_per_difficulty[1] = c.number;
        w.res()->villains[0].army_counts[0] = c.number;
        for (int i = 0; i < w.res()->troop_count; ++i)
            for (int &n : w.res()->troops[i].tier_counts)
                n = c.number;
        // A random band and a fixed one whose count is the number.
        WanderingArmyDef *rows = w.list<WanderingArmyDef>({WanderingArmyDef{}, WanderingArmyDef{}});
        // The first row names no troop and so gets a random army. The second names elves and keeps
        // its own count.
        rows[0].x = 5;
        rows[1].x = 4;
        std::snprintf(rows[1].army_troops[0], sizeof rows[1].army_troops[0], "elves");
        rows[1].army_counts[0] = c.number;
        rows[1].army_slot_count = 1;
        w.far().wandering_armies = rows;
        w.far().wandering_army_count = 2;
        w.init(5);
        const Game &g = w.game;
        EXPECT_EQ(g.gold, c.gold);
        EXPECT_EQ(g.leadership_base, c.leadership);
        EXPECT_EQ(g.leadership_current, c.leadership);
        EXPECT_EQ(g.max_spells, c.spells);
        EXPECT_EQ(g.spell_power, c.power);
        EXPECT_EQ(g.commission_weekly, c.commission);
        EXPECT_EQ(g.days_left, c.days);
        EXPECT_EQ(g.steps_left_today, c.steps);
        // The baron holds his castle even when his army comes to nothing.
        ASSERT_STREQ(g.castles[1].villain, "baron");
        EXPECT_EQ(g.castles[1].garrison[0].count, c.baron_count);
        EXPECT_STREQ(g.castles[1].garrison[0].troop_id, c.baron_count ? "ogres" : "")
            << "a count below 1 leaves no troop behind";
        ASSERT_EQ(g.foes.count, 2);
        int stacks = 0;
        for (const GarrisonSlot &s : g.foes.items[0].garrison) {
            if (!s.troop_id[0]) continue;
            ++stacks;
            // For the largest number the random extra has no room left, so the count has to stop
            // at the largest int and must not wrap below zero.
            EXPECT_GE(s.count, c.band_min);
        }
        EXPECT_GE(stacks, 1);
        EXPECT_EQ(g.foes.items[1].garrison[0].count, c.baron_count);
        EXPECT_STREQ(g.foes.items[1].garrison[0].troop_id, c.baron_count ? "elves" : "");

        // A promotion adds nothing below 0 either, and never passes an int.
        w.game.rank_index = 0;
        // With all villains caught the second rank's requirement is met, whatever its number.
        for (int i = 0; i < w.game.villain_count; ++i)
            w.game.villains_caught[i] = true;
        ASSERT_TRUE(GameMaybeRankUp(&w.game));
        // The largest int plus itself stays the largest int, and 0 plus -40 stays 0.
        EXPECT_EQ(w.game.leadership_base, c.leadership);
        EXPECT_EQ(w.game.commission_weekly, c.commission);
    }
}

TEST(Castles, RepopulatingAlwaysDrawsTen) {
    GenWorld w;
    // Pool 1 has entries without a troop, and pool 2 a troop missing from the catalog. Neither may
    // change the number of draws.
    w.res()->spawn.tier_troop_pool[1].ids = w.ids({"", "", "", "", ""});  // pool 1 gives nothing
    w.res()->spawn.tier_troop_pool[2].ids = w.ids({"hydras", "hydras", "hydras", "hydras", "hydras"});
    w.ready();
    ASSERT_TRUE(GameAlloc(&w.game));
    Game &g = w.game;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        game_rng_seed(seed);
        uint64_t start = GameRngSnapshot();
        repopulate_castle(&g, 2);
        uint64_t end = GameRngSnapshot();
        // Goes back to the start and repeats the ten draws, a pool and a chance for each of five
        // slots. This tells which pool a slot came from and that the function drew nothing else.
        GameRngRestore(start);
        int pools[5];
        for (int s = 0; s < 5; ++s) {
            pools[s] = game_rng_next(0, 3);
            game_rng_next(1, 100);
        }
        EXPECT_EQ(GameRngSnapshot(), end);
        for (int s = 0; s < 5; ++s) {
            const GarrisonSlot &slot = g.castles[2].garrison[s];
            if (pools[s] == 1) {
                // The same castle is filled again for each seed, so an empty result has to clear
                // the troop that an earlier round left in the slot.
                EXPECT_STREQ(slot.troop_id, "");
                EXPECT_EQ(slot.count, 0);
            } else if (pools[s] == 2) {
                EXPECT_STREQ(slot.troop_id, "hydras");
                EXPECT_EQ(slot.count, 2);  // a troop the catalog lacks
            } else {
                EXPECT_EQ(slot.count, 10);  // tower's tier 3
            }
        }
    }
    GameRngRestore(1);
    // The pack has castles 0 to 3. An index on either side of them does nothing and draws nothing.
    repopulate_castle(&g, 4);
    repopulate_castle(&g, -1);
    EXPECT_EQ(GameRngSnapshot(), 1u);
}

TEST(NewGame, MagicRitesAndAlcoves) {
    struct Case {
        int class_index;
        bool rites_per_zone;
        int consumed;
        bool home_rites;
    };
    // The knight leaves both alcoves alone. The sorceress already knows magic, so both are used up
    // from the start; when rites count per zone, only home has its rites and only its alcove goes.
    const Case cases[] = {{0, false, 0, false}, {1, false, 2, false}, {1, true, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.class_index << " " << c.rites_per_zone);
        GenWorld w;
        w.res()->rites_per_zone = c.rites_per_zone;
        w.ready();
        w.init(2, "Ada", c.class_index);
        EXPECT_EQ(w.game.knows_magic, c.class_index == 1);
        EXPECT_EQ(w.game.consumed.count, c.consumed);
        EXPECT_EQ(w.game.zone_rites[0], c.home_rites);
        EXPECT_FALSE(w.game.zone_rites[1]);
        if (c.consumed > 0) {
            EXPECT_STREQ(w.game.consumed.items[0].zone, "home");
            // x = 5 is home's alcove, so the record removes the alcove and not some other tile.
            EXPECT_EQ(w.game.consumed.items[0].x, 5);
        }
    }
}

TEST(NewGame, StaticDwellingsAndFoeRows) {
    GenWorld w;
    w.far().dwellings = w.list<DwellingSpot>(
        {DwellingSpot{1, 1, "d0", "plains", "wolves"}, DwellingSpot{2, 1, "d1", "hills", ""}});
    w.far().dwelling_count = 2;
    // The zone keeps a pointer to these rows, and GameFoeArmy returns addresses inside them, so
    // they must stay in place while the game is used.
    static WanderingArmyDef rows[2] = {};
    rows[0].x = 4;
    rows[0].y = 0;
    rows[0].scene_index = 3;
    std::snprintf(rows[0].title, sizeof rows[0].title, "Old guard");
    std::snprintf(rows[0].requires_troop, sizeof rows[0].requires_troop, "elves");
    rows[1].x = 5;
    rows[1].y = 0;
    std::snprintf(rows[1].id, sizeof rows[1].id, "gate_watch");
    w.far().wandering_armies = rows;
    w.far().wandering_army_count = 2;
    w.init(3);
    Game &g = w.game;
    ASSERT_GE(g.dwellings.count, 1);
    EXPECT_STREQ(g.dwellings.items[0].zone, "far");
    EXPECT_STREQ(g.dwellings.items[0].troop_id, "wolves");
    EXPECT_EQ(g.dwellings.items[0].count, 25);

    ASSERT_EQ(g.foes.count, 2);
    // A row without an id is named after its index, while the second row keeps its own id.
    EXPECT_STREQ(g.foes.items[0].id, "static_foe_0");
    EXPECT_EQ(g.foes.items[0].scene_index, 3);
    EXPECT_STREQ(g.foes.items[0].scene_title, "Old guard");
    EXPECT_STREQ(g.foes.items[0].requires_troop, "elves");
    // The foe leads back to its row by its id: a generated name through the number in it, any
    // other by comparing ids.
    EXPECT_EQ(GameFoeArmy(&g, &g.foes.items[0]), &rows[0]);
    EXPECT_EQ(GameFoeArmy(&g, &g.foes.items[1]), &rows[1]);
    Foe stray = g.foes.items[1];
    // Index 7 is past the two rows of the zone, so there is no army to return.
    game_copy_id(stray.id, sizeof stray.id, "static_foe_7");
    EXPECT_EQ(GameFoeArmy(&g, &stray), nullptr);
    stray = g.foes.items[0];
    // A friendly band has no row of its own, so the flag decides even though the id would match
    // row 0.
    stray.friendly = true;
    EXPECT_EQ(GameFoeArmy(&g, &stray), nullptr);
    game_copy_id(stray.zone, sizeof stray.zone, "atlantis");
    // Cleared again so that the unknown zone is the only reason for the null result.
    stray.friendly = false;
    EXPECT_EQ(GameFoeArmy(&g, &stray), nullptr);
}

}  // namespace
