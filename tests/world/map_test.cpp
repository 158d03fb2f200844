/*
 * Checks how a zone becomes a Map: the text grid is read through the tile codes, objects are
 * stamped on it, and a game's placements and foes are added last. TestWorld supplies a small pack;
 * its zones are described first and open() is called before they are loaded. HandMap skips loading
 * and sets tiles directly, to test the changes made during play. Tiles refer to text by ids in the
 * map's string pool, so such an id has meaning only together with its map and until MapFree.
 * Further tests cover that pool, allocation limits and the word tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "world/army.h"
#include "world/game.h"
#include "world/map.h"
#include "world_fixture.h"

namespace {

// The code letter a tile was filled from, told by its art; '.' for grass.
std::string row_codes(const Map &map, const Resources *res, int y) {
    std::string out;
    for (int x = 0; x < map.width; ++x) {
        const char *art = MapStrGet(&map, MapGetTile(&map, x, y)->art);
        char c = '?';
        // Compares with the bare art name of each code, so it suits zones without an art folder.
        // If two codes share their art, the higher one wins, and '?' means that none matched.
        for (int code = 0; code < 256; ++code)
            if (res->tile_codes[code].present && std::strcmp(res->tile_codes[code].art, art) == 0)
                c = static_cast<char>(code);
        out += c;
    }
    return out;
}

struct GrammarCase {
    const char *name;
    std::string text;
    bool ok;
    std::vector<std::string> rows;  // expected codes of the 4 x 3 zone
    // The exact text expected on standard output. It is empty for a good load, which must print
    // nothing.
    std::string message;
};

TEST(MapGrammar, ReadsRowsCommentsAndLineEnds) {
    // Places in messages are row:column, both counted from 1, and rows leave out the comment lines
    // before the grid. A '#' starts a comment only until the first row has been read; after that
    // it is an ordinary code. Blank lines are skipped before the first row, but later an empty
    // line is a row of default ground. Codes outside the zone's width or height are not checked.
    const GrammarCase cases[] = {
        {"plain rows", "~...\n.~..\n..~.\n", true, {"~...", ".~..", "..~."}, ""},
        {"crlf like lf", "~...\r\n.~..\r\n..~.\r\n", true, {"~...", ".~..", "..~."}, ""},
        {"no final newline", "~...\n.~..\n..~.", true, {"~...", ".~..", "..~."}, ""},
        {"short row keeps default ground", "~~\n", true, {"~~..", "....", "...."}, ""},
        {"long row is cut", "~~~~~~~\nD\n", true, {"~~~~", "D...", "...."}, ""},
        {"rows beyond the height are ignored", "~\n~\n~\nX\n", true, {"~...", "~...", "~..."}, ""},
        {"comment header", "# z 4x3\n~...\n", true, {"~...", "....", "...."}, ""},
        {"only comments", "# one\n# two\n", true, {"....", "....", "...."}, ""},
        {"blank lines before the rows", "\n\r\n~\n", true, {"~...", "....", "...."}, ""},
        {"empty line inside the rows", "~\n\n~\n", true, {"~...", "....", "~..."}, ""},
        {"unknown code names row and column",
         "....\n....\n.X..\n",
         false,
         {},
         "MapLoadZone: maps/z.dat:3:2 unknown tile code 0x58 'X'\n"},
        {"comment line counts no row",
         "# head\n~X\n",
         false,
         {},
         "MapLoadZone: maps/z.dat:1:2 unknown tile code 0x58 'X'\n"},
        {"hash in a later row is a code",
         "~...\n#...\n",
         false,
         {},
         "MapLoadZone: maps/z.dat:2:1 unknown tile code 0x23 '#'\n"},
        {"unprintable code",
         std::string("..\x01.\n"),
         false,
         {},
         "MapLoadZone: maps/z.dat:1:3 unknown tile code 0x01 '?'\n"},
        {"unknown code past the width is ignored", "....X\n", true, {"....", "....", "...."}, ""},
    };
    for (const GrammarCase &c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.zone("z", 4, 3, c.text);
        w.open();
        Map map{};
        // The loader reports errors on standard output, so the output is captured around this one
        // call.
        testing::internal::CaptureStdout();
        bool ok = MapLoadZone(&map, w.res(), "z");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(out, c.message);
        if (ok) {
            ASSERT_EQ(map.width, 4);
            ASSERT_EQ(map.height, 3);
            for (int y = 0; y < 3; ++y)
                EXPECT_EQ(row_codes(map, w.res(), y), c.rows[static_cast<size_t>(y)]) << y;
        }
        // Also reached after a failed load, where the map is still the zeroed one.
        MapFree(&map);
    }
}

TEST(MapLoad, TileFillFromCodesAndArtFolder) {
    TestWorld w;
    // This code draws grass beneath its own art. Codes without such a ground use one id for both,
    // as the water tile below shows.
    TileCodeDef &edge = w.code('e', "forest_edge", 1, true);
    std::snprintf(edge.ground, sizeof edge.ground, "%s", "grass");
    // Marks the code as an object, whose art keeps its bare name even in a zone with an art
    // folder.
    w.code('o', "stone_tower", 0, true).object = 1;
    ZoneDef &z = w.zone("z", 4, 1, "e~o=\n");
    std::snprintf(z.tile_set, sizeof z.tile_set, "%s", "deep");
    z.hero_spawn_x = 2;
    z.hero_spawn_y = 0;
    w.open();
    Map map{};
    ASSERT_TRUE(MapLoadZone(&map, w.res(), "z"));
    EXPECT_STREQ(map.zone_id, "z");
    EXPECT_STREQ(map.art_folder, "deep");
    EXPECT_STREQ(map.foe_art, "wandering_army");
    EXPECT_EQ(map.arrival_x, 2);
    const MapTile *t = MapGetTile(&map, 0, 0);
    EXPECT_STREQ(MapStrGet(&map, t->art), "deep/forest_edge");
    EXPECT_STREQ(MapStrGet(&map, t->ground), "deep/grass");
    EXPECT_EQ(t->terrain, TERRAIN_FOREST);
    EXPECT_EQ(t->blocked, 1);
    t = MapGetTile(&map, 1, 0);
    EXPECT_EQ(t->ground, t->art);
    EXPECT_EQ(t->terrain, TERRAIN_WATER);
    // -1 means that no boat place is set, since 0 is a valid coordinate.
    EXPECT_EQ(t->boat_x, -1);
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 2, 0)->art), "stone_tower");  // object art is bare
    EXPECT_EQ(MapGetTile(&map, 3, 0)->bridge, 1);
    // The zone is 4 wide, so x = 4 is the first column outside. Callers get null there and must
    // test for it.
    EXPECT_EQ(MapGetTile(&map, 4, 0), nullptr);
    EXPECT_EQ(MapGetTile(&map, -1, 0), nullptr);
    char buf[64];
    EXPECT_STREQ(MapTerrainArt(&map, "grass", buf, sizeof buf), "deep/grass");
    // Without a buffer the result is still a valid empty string, not null.
    EXPECT_STREQ(MapTerrainArt(&map, "grass", nullptr, 0), "");
    MapFree(&map);
}

// A 6 x 4 grass zone with one object of each kind, some stacked on purpose.
struct StampWorld : TestWorld {
    StampWorld() {
        // 300 does not fit in a byte, so the tile's boat fields must be wider. boat_y is left
        // unset on purpose.
        town("t1", 1, 1).boat_x = 300;
        castle("c1");
        CastleDef &small = castle("c2");
        // A footprint of 1 makes the castle a single tile with its own art, instead of the 3 x 3
        // block around the gate.
        small.footprint = 1;
        ZoneDef &z = zone("z", 6, 4, "......\n......\n......\n......\n");
        z.town_count = 1;
        // Towns are given by their index in the pack's list, and the position comes from the town
        // itself.
        z.towns = list<int>({0});
        z.signs =
            list<ZoneSign>({ZoneSign{0, 0, "s1", "Title", "Body"}, ZoneSign{4, 1, "s2", "Under", "Castle"}});
        z.sign_count = 2;
        // Offsets count from the gate: (-1, 1) from the gate at (4, 1) is tile (3, 2), the lower
        // left corner of the castle.
        CastleDecoration *dec = list<CastleDecoration>({CastleDecoration{-1, 1, "banner"}});
        z.castles = list<ZoneCastleSpot>(
            {ZoneCastleSpot{4, 1, "c1", 1, dec}, ZoneCastleSpot{0, 3, "c2", 0, nullptr}});
        z.castle_count = 2;
        z.chests = list<ChestSpot>({ChestSpot{2, 2, "ch1", 0, 0, ""}, ChestSpot{5, 3, "ch2", 0, 0, ""}});
        z.chest_count = 2;
        z.dwellings = list<DwellingSpot>(
            {DwellingSpot{1, 3, "d1", "hill", "ogre"}, DwellingSpot{2, 3, "d2", "moon", ""}});
        z.dwelling_count = 2;
        z.magic_alcove_x = 2;
        z.magic_alcove_y = 0;
    }
};

TEST(MapLoad, ObjectsStampedInOrder) {
    StampWorld w;
    w.open();
    Map map{};
    ASSERT_TRUE(MapLoadZone(&map, w.res(), "z"));
    struct Expect {
        int x, y, interaction;
        const char *object, *art;
        int blocked;
    };
    // The castle c1 spans x 3 to 5 and y 0 to 2. Its walls block and carry neither object nor
    // interaction, while the gate stays open to walk on. The sign s2 lies under the gate and has
    // to disappear, which fixes the order of signs before castles.
    const Expect expect[] = {
        {0, 0, INTERACT_SIGN, "s1", "sign", 0},
        {1, 1, INTERACT_TOWN, "t1", "town", 0},
        {4, 1, INTERACT_CASTLE_GATE, "c1", "castle_gate", 0},  // the castle overwrites the sign
        {3, 0, INTERACT_NONE, "", "castle_tl", 1},
        {5, 1, INTERACT_NONE, "", "castle_mr", 1},
        {3, 2, INTERACT_NONE, "", "banner", 1},
        {0, 3, INTERACT_CASTLE_GATE, "c2", "castle", 0},
        {2, 2, INTERACT_CHEST, "ch1", "chest", 0},
        {1, 3, INTERACT_DWELLING_HILLS, "d1", "dwelling_hills", 0},
        {2, 3, INTERACT_NONE, "d2", "grass", 0},  // an unknown kind sets only the id
        {2, 0, INTERACT_ALCOVE, "alcove", "dwelling_hills", 0},
    };
    for (const Expect &e : expect) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        const MapTile *t = MapGetTile(&map, e.x, e.y);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->interaction, e.interaction);
        EXPECT_STREQ(MapStrGet(&map, t->object), e.object);
        EXPECT_STREQ(MapStrGet(&map, t->art), e.art);
        EXPECT_EQ(t->blocked, e.blocked);
    }
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 0, 0)->title), "Title");
    EXPECT_EQ(MapGetTile(&map, 1, 1)->boat_x, 300);
    EXPECT_EQ(MapGetTile(&map, 1, 1)->boat_y, -1);
    MapFree(&map);
}

// Origin and position start out equal. They are kept apart because a band moves later, while its
// origin still decides which chest it replaced.
Foe make_foe(const char *zone, const char *id, int x, int y, bool friendly) {
    Foe f{};
    game_copy_id(f.zone, sizeof f.zone, zone);
    game_copy_id(f.id, sizeof f.id, id);
    f.x = f.origin_x = x;
    f.y = f.origin_y = y;
    f.alive = true;
    f.friendly = friendly;
    return f;
}

TEST(MapLoad, GamePlacementsAndFoes) {
    StampWorld w;
    w.open();
    Game game{};
    ASSERT_TRUE(GameReserveFoes(&game, 8));
    ASSERT_TRUE(GameReservePlacements(&game, 8));
    // The pointer stays good for the whole test because no later reserve can move the table.
    Foe *foes = game.foes.items;
    foes[0] = make_foe("z", "on_town", 1, 1, false);
    // Of the fixed objects, a chest gives way to a band, while a town and a dwelling keep their
    // tile.
    foes[1] = make_foe("z", "on_chest", 5, 3, false);
    foes[2] = make_foe("z", "friends", 2, 2, true);  // took the place of chest ch1
    foes[3] = make_foe("z", "dead", 3, 3, false);
    foes[3].alive = false;
    foes[4] = make_foe("other", "elsewhere", 4, 3, false);
    foes[5] = make_foe("z", "on_dwelling", 1, 3, false);
    game.foes.count = 6;
    Placement *p = game.placements.items;
    p[0] = Placement{"z", 4, 3, INTERACT_TELECAVE, "cave1"};
    // This tile is the middle of the castle's top wall, so the orb also shows that placements are
    // stamped after castles.
    p[1] = Placement{"z", 4, 0, INTERACT_ORB, "orb1"};
    p[2] = Placement{"other", 5, 0, INTERACT_ORB, "orb2"};
    game.placements.count = 3;

    Map map{};
    ASSERT_TRUE(MapLoadZoneWithPlacements(&map, w.res(), "z", &game));
    EXPECT_EQ(MapGetTile(&map, 1, 1)->interaction, INTERACT_TOWN);
    EXPECT_EQ(MapGetTile(&map, 5, 3)->interaction, INTERACT_FOE);
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 5, 3)->object), "on_chest");
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 5, 3)->art), "wandering_army");
    EXPECT_EQ(MapGetTile(&map, 2, 2)->interaction, INTERACT_FOE);  // chest skipped, band stamped
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 2, 2)->object), "friends");
    EXPECT_EQ(MapGetTile(&map, 3, 3)->interaction, INTERACT_NONE);
    EXPECT_EQ(MapGetTile(&map, 1, 3)->interaction, INTERACT_DWELLING_HILLS);
    EXPECT_EQ(MapGetTile(&map, 4, 3)->interaction, INTERACT_TELECAVE);
    // A telecave has no art of its own and borrows that of the dungeon dwelling.
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 4, 3)->art), "dwelling_dungeon");
    EXPECT_EQ(MapGetTile(&map, 4, 0)->interaction, INTERACT_ORB);
    // Neither the orb of the other zone nor any object of this one belongs here, only a castle
    // wall.
    EXPECT_EQ(MapGetTile(&map, 5, 0)->interaction, INTERACT_NONE);

    // The friendly band's chest is skipped only with a game that holds it.
    foes[2].alive = false;
    // A dead band is not stamped, but its record still keeps the chest away, so the tile ends up
    // with nothing on it.
    ASSERT_TRUE(MapLoadZoneWithPlacements(&map, w.res(), "z", &game));
    EXPECT_EQ(MapGetTile(&map, 2, 2)->interaction, INTERACT_NONE);
    // Loading without the game brings both chests back, the one the friendly band replaced and the
    // one the hostile band covered.
    ASSERT_TRUE(MapLoadZone(&map, w.res(), "z"));
    EXPECT_EQ(MapGetTile(&map, 2, 2)->interaction, INTERACT_CHEST);
    EXPECT_EQ(MapGetTile(&map, 5, 3)->interaction, INTERACT_CHEST);
    MapFree(&map);
    GameFree(&game);
}

TEST(MapLoad, ReloadByTheMapsOwnZoneId) {
    StampWorld w;
    w.open();
    Map map{};
    ASSERT_TRUE(MapLoadZone(&map, w.res(), "z"));
    MapClearInteractive(&map, 2, 2);
    // The id passed in lies inside the map that is being replaced, so the loader must finish with
    // it before it overwrites or clears the map.
    ASSERT_TRUE(MapLoadZone(&map, w.res(), map.zone_id));
    EXPECT_STREQ(map.zone_id, "z");
    EXPECT_EQ(MapGetTile(&map, 2, 2)->interaction, INTERACT_CHEST);
    MapFree(&map);
}

// The match needs the zone, the origin and a friendly band together. Each false case below breaks
// one of these or passes null.
TEST(MapLoad, FriendlyFoeOrigin) {
    Game game{};
    ASSERT_TRUE(GameReserveFoes(&game, 2));
    game.foes.items[0] = make_foe("z", "band", 3, 4, true);
    game.foes.items[0].x = 9;  // it has moved on; its origin still counts
    game.foes.items[1] = make_foe("z", "hostile", 5, 5, false);
    game.foes.count = 2;
    EXPECT_TRUE(GameFriendlyFoeOriginAt(&game, "z", 3, 4));
    EXPECT_FALSE(GameFriendlyFoeOriginAt(&game, "z", 9, 4));
    EXPECT_FALSE(GameFriendlyFoeOriginAt(&game, "y", 3, 4));
    EXPECT_FALSE(GameFriendlyFoeOriginAt(&game, "z", 5, 5));
    EXPECT_FALSE(GameFriendlyFoeOriginAt(nullptr, "z", 3, 4));
    EXPECT_FALSE(GameFriendlyFoeOriginAt(&game, nullptr, 3, 4));
    GameFree(&game);
}

TEST(MapLoad, FailedLoadKeepsTheLoadedMap) {
    struct Case {
        const char *zone;
        const char *message;
    };
    // Each load fails for a different reason: unknown id, missing file, bad code, too many tiles
    // and a negative width. The 10^10 tiles of the huge zone do not even fit a 32-bit count.
    const Case cases[] = {
        {"nozone", "MapLoadZone: unknown zone id 'nozone'\n"},
        {"missing", "MapLoadZone: cannot read maps/absent.dat\n"},
        {"broken", "MapLoadZone: maps/broken.dat:1:2 unknown tile code 0x3f '?'\n"},
        {"huge", "MapLoadZone: huge: cannot allocate 100000x100000\n"},
        {"negative", "MapLoadZone: negative: cannot allocate -3x4\n"},
    };
    TestWorld w;
    w.zone("good", 3, 2, "~~~\n...\n");
    w.zone("broken", 3, 2, "~?~\n");
    w.zone("huge", 100000, 100000, "...\n");
    w.zone("negative", -3, 4, "...\n");
    ZoneDef &missing = w.zone("missing", 3, 2, "");
    // Points the zone to a file that does not exist, while its id stays known, so that the failure
    // comes from reading.
    std::snprintf(missing.map, sizeof missing.map, "%s", "maps/absent.dat");
    w.open();
    Map map{};
    ASSERT_TRUE(MapLoadZone(&map, w.res(), "good"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(MapLoadZone(&map, w.res(), c.zone));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        // The old map must stay whole after each failure, its tiles as well as its id, because the
        // caller goes on using it.
        EXPECT_STREQ(map.zone_id, "good");
        ASSERT_EQ(map.width, 3);
        EXPECT_EQ(MapGetTile(&map, 2, 0)->terrain, TERRAIN_WATER);
    }
    MapFree(&map);
}

// A bare map whose tiles are set by hand, for the mutations.
struct HandMap {
    Map map{};
    HandMap(int w, int h, const char *folder = "") {
        EXPECT_TRUE(MapAlloc(&map, w, h));
        std::snprintf(map.art_folder, sizeof map.art_folder, "%s", folder);
        std::snprintf(map.foe_art, sizeof map.foe_art, "%s", "band_art");
    }
    ~HandMap() { MapFree(&map); }
    // Gives the tile a known object and art, so a test can tell what a change replaced and what it
    // left. The place must lie inside the map, as the tile pointer is used unchecked.
    MapTile *set(int x, int y, int terrain, const char *ground, int interaction, int blocked = 0,
                 int bridge = 0) {
        MapTile *t = MapGetTile(&map, x, y);
        t->terrain = static_cast<uint8_t>(terrain);
        t->ground = MapStrIntern(&map, ground);
        t->art = MapStrIntern(&map, "object_art");
        t->interaction = static_cast<uint8_t>(interaction);
        t->object = MapStrIntern(&map, "thing");
        t->blocked = static_cast<uint8_t>(blocked);
        t->bridge = static_cast<uint8_t>(bridge);
        return t;
    }
};

TEST(MapMutations, ClearingAnObject) {
    struct Case {
        const char *name;
        int terrain;
        const char *ground;
        bool keep_ground;
        const char *art;
        const char *ground_after;
        int terrain_after;
        int blocked_after, bridge_after;
    };
    // Water keeps its terrain, blocked and bridge values. On land the ground art returns if it is
    // some kind of grass, or desert when the map keeps its ground; anything else becomes plain
    // grass. The terrain then follows that art, so desert changes it from 0 to 4. Only the part
    // after the last slash counts, which is why deep/desert_dune is taken as desert.
    const Case cases[] = {
        {"water keeps blocked and bridge", 3, "water", false, "water", "water", 3, 1, 1},
        {"grass ground comes back", 0, "grass_tuft", false, "grass_tuft", "grass_tuft", 0, 0, 0},
        {"forest ground without keep", 1, "forest_edge_n", false, "grass", "grass", 0, 0, 0},
        {"desert ground with keep", 0, "desert", true, "desert", "desert", 4, 0, 0},
        {"desert ground without keep", 0, "desert", false, "grass", "grass", 0, 0, 0},
        {"forest ground with keep", 0, "forest", true, "grass", "grass", 0, 0, 0},
        {"file name part decides", 0, "deep/desert_dune", true, "deep/desert_dune", "deep/desert_dune", 4, 0,
         0},
        {"empty ground", 0, "", false, "grass", "grass", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HandMap h(2, 2);
        h.map.clear_keeps_ground = c.keep_ground;
        // The tile starts blocked and with a bridge in every case, so a 0 afterwards shows that
        // the value was cleared.
        h.set(1, 1, c.terrain, c.ground, INTERACT_DWELLING_FOREST, 1, 1);
        MapClearInteractive(&h.map, 1, 1);
        const MapTile *t = MapGetTile(&h.map, 1, 1);
        EXPECT_EQ(t->interaction, INTERACT_NONE);
        EXPECT_EQ(t->object, 0);
        EXPECT_STREQ(MapStrGet(&h.map, t->art), c.art);
        EXPECT_STREQ(MapStrGet(&h.map, t->ground), c.ground_after);
        EXPECT_EQ(t->terrain, c.terrain_after);
        EXPECT_EQ(t->blocked, c.blocked_after);
        EXPECT_EQ(t->bridge, c.bridge_after);
    }
    HandMap h(1, 1);
    MapClearInteractive(&h.map, 5, 5);  // outside: nothing
}

TEST(MapMutations, BridgesAndFoeStamps) {
    HandMap h(4, 1, "deep");
    h.set(0, 0, TERRAIN_GRASS, "grass", INTERACT_NONE);
    h.set(1, 0, TERRAIN_WATER, "water", INTERACT_CHEST, 1);
    h.set(2, 0, TERRAIN_RIVER, "river_ns", INTERACT_NONE);
    h.set(3, 0, TERRAIN_GRASS, "grass", INTERACT_TOWN);
    // A refused bridge must change nothing, so the whole tile is saved for a comparison.
    MapTile before = *MapGetTile(&h.map, 0, 0);
    EXPECT_FALSE(MapLayBridge(&h.map, 0, 0, false));
    EXPECT_EQ(std::memcmp(&before, MapGetTile(&h.map, 0, 0), sizeof before), 0);
    EXPECT_FALSE(MapLayBridge(&h.map, 9, 0, false));
    uint16_t ground = MapGetTile(&h.map, 1, 0)->ground;
    // The last argument picks the direction: true gives the north-south art and false the
    // east-west one. A river has its own pair of names, as the second bridge shows.
    ASSERT_TRUE(MapLayBridge(&h.map, 1, 0, true));
    const MapTile *t = MapGetTile(&h.map, 1, 0);
    EXPECT_STREQ(MapStrGet(&h.map, t->art), "deep/bridge_ns");
    // The tile becomes grass so that it can be walked on, while ground still names the water
    // below. Any interaction is dropped, but the object text stays, so interaction is what tells
    // whether something is there.
    EXPECT_EQ(t->terrain, TERRAIN_GRASS);
    EXPECT_EQ(t->interaction, INTERACT_NONE);
    EXPECT_EQ(t->blocked, 0);
    EXPECT_EQ(t->bridge, 1);
    EXPECT_EQ(t->ground, ground);
    EXPECT_STREQ(MapStrGet(&h.map, t->object), "thing");
    ASSERT_TRUE(MapLayBridge(&h.map, 2, 0, false));
    EXPECT_STREQ(MapStrGet(&h.map, MapGetTile(&h.map, 2, 0)->art), "deep/bridge_river_ew");

    MapStampFoe(&h.map, 0, 0, "band");
    EXPECT_EQ(MapGetTile(&h.map, 0, 0)->interaction, INTERACT_FOE);
    EXPECT_STREQ(MapStrGet(&h.map, MapGetTile(&h.map, 0, 0)->art), "band_art");
    MapStampFoe(&h.map, 3, 0, "band");  // a town is never covered
    EXPECT_EQ(MapGetTile(&h.map, 3, 0)->interaction, INTERACT_TOWN);
    // A stamp outside the map has no effect and reports nothing.
    MapStampFoe(&h.map, 7, 0, "band");
    // Clears only tiles that hold a foe. The result tells the caller whether there was one, so the
    // town stays.
    EXPECT_FALSE(MapClearFoeStamp(&h.map, 3, 0));
    EXPECT_TRUE(MapClearFoeStamp(&h.map, 0, 0));
    EXPECT_EQ(MapGetTile(&h.map, 0, 0)->interaction, INTERACT_NONE);
}

TEST(MapMutations, SetTileFromCode) {
    TestWorld w;
    Map map{};
    ASSERT_TRUE(MapAlloc(&map, 2, 1));
    MapGetTile(&map, 0, 0)->interaction = INTERACT_SIGN;
    // Works without open(), because the code table is already filled. The old sign must go
    // together with the old ground.
    EXPECT_TRUE(MapSetTileFromCode(&map, w.res(), 0, 0, '~'));
    EXPECT_EQ(MapGetTile(&map, 0, 0)->interaction, INTERACT_NONE);
    EXPECT_EQ(MapGetTile(&map, 0, 0)->terrain, TERRAIN_WATER);
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 0, 0)->art), "water");
    EXPECT_FALSE(MapSetTileFromCode(&map, w.res(), 1, 0, 'Q'));
    // An unknown code leaves the tile as it was, here still with art 0, the empty text.
    EXPECT_EQ(MapGetTile(&map, 1, 0)->art, 0);
    EXPECT_FALSE(MapSetTileFromCode(&map, w.res(), 2, 0, '~'));
    EXPECT_FALSE(MapSetTileFromCode(&map, nullptr, 0, 0, '~'));
    MapFree(&map);
}

TEST(MapPool, InternsDenseStableIds) {
    Map map{};
    // Id 0 is reserved for the empty text, so a zeroed tile has empty names without any setup.
    // Null text and a null map give 0 as well.
    EXPECT_EQ(MapStrIntern(&map, ""), 0);
    EXPECT_EQ(MapStrIntern(&map, nullptr), 0);
    EXPECT_EQ(MapStrIntern(nullptr, "x"), 0);
    std::vector<std::string> texts;
    // 300 texts of some 30 letters exceed what an 8-bit id can count and add up to about 9000
    // bytes, so the pool has to cope with growth.
    for (int i = 0; i < 300; ++i)
        texts.push_back("art_name_number_" + std::to_string(i) + "_with_padding");
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(MapStrIntern(&map, texts[i].c_str()), i + 1);
    // Asks again for texts that are already stored. Each must give its first id, and the id must
    // still lead to the right text.
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(MapStrIntern(&map, texts[i].c_str()), i + 1);
        EXPECT_EQ(MapStrGet(&map, static_cast<uint16_t>(i + 1)), texts[i]);
    }
    EXPECT_STREQ(MapStrGet(&map, 0), "");
    // 301 is one past the last id, and the result is an empty text instead of a read outside the
    // pool.
    EXPECT_STREQ(MapStrGet(&map, 301), "");
    EXPECT_STREQ(MapStrGet(nullptr, 1), "");
    MapFree(&map);
    EXPECT_EQ(map.str_count, 0);
    // Numbering starts again at 1 after MapFree, so ids kept from before would name other texts.
    EXPECT_EQ(MapStrIntern(&map, "again"), 1);
    MapFree(&map);
}

TEST(MapPool, HoldsEverySixteenBitIdThenEndsTheProgram) {
    // Ids stay first-come and dense however the texts fall in the index.
    Map map{};
    std::vector<std::string> texts;
    // Both 7919 and 100003 are primes, so no number repeats while i stays below 100003. The order
    // is scattered: i = 1 gives t7919 and i = 13 gives t2944, since 102947 - 100003 = 2944.
    for (int i = 1; i < MAP_STRINGS_MAX; ++i)
        texts.push_back("t" + std::to_string(i * 7919 % 100003));
    // ASSERT stops at the first wrong id, where EXPECT could print tens of thousands of failures.
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(MapStrIntern(&map, texts[i].c_str()), i + 1) << texts[i];
    for (size_t i = 0; i < texts.size(); i += 97)
        EXPECT_EQ(MapStrIntern(&map, texts[i].c_str()), i + 1) << texts[i];
    // The count includes the empty text at id 0, so one text fewer than the limit fills the pool.
    EXPECT_EQ(map.str_count, MAP_STRINGS_MAX);
    EXPECT_STREQ(MapStrGet(&map, MAP_STRINGS_MAX - 1), texts.back().c_str());
    // The call runs in a child process, which is the one that exits. The map here is unchanged and
    // can still be freed. The empty pattern accepts any error text.
    EXPECT_EXIT(MapStrIntern(&map, "one too many"), testing::ExitedWithCode(EXIT_FAILURE),
                "");
    MapFree(&map);
}

TEST(MapAlloc, SizesAndWalkability) {
    Map map{};
    EXPECT_FALSE(MapAlloc(&map, -1, 4));
    // An empty map is valid but has no tile array, so bounds must be checked before tiles is used.
    EXPECT_TRUE(MapAlloc(&map, 0, 0));
    EXPECT_EQ(map.tiles, nullptr);
    EXPECT_FALSE(MapWalkable(&map, 0, 0));
    // The product is 4,900,000,000, which would wrap to 605,032,704 in 32 bits and look like a
    // possible size. The failure must leave an empty map.
    EXPECT_FALSE(MapAlloc(&map, 70000, 70000));
    EXPECT_EQ(map.width, 0);
    EXPECT_EQ(map.tiles, nullptr);
    // The same map can be allocated again after a failure.
    ASSERT_TRUE(MapAlloc(&map, 2, 1));
    MapGetTile(&map, 1, 0)->terrain = TERRAIN_DESERT;
    MapGetTile(&map, 0, 0)->terrain = TERRAIN_FOREST;
    EXPECT_FALSE(MapWalkable(&map, 0, 0));
    EXPECT_TRUE(MapWalkable(&map, 1, 0));
    // Outside the map nothing is walkable, so a caller need not check the bounds first.
    EXPECT_FALSE(MapWalkable(&map, 2, 0));
    EXPECT_TRUE(MapInBounds(&map, 1, 0));
    EXPECT_FALSE(MapInBounds(&map, 1, 1));
    MapFree(&map);
    MapFree(nullptr);
}

TEST(MapNames, TerrainInteractAndDwellingWords) {
    // A name matches as a whole word or when an underscore follows, so water_deep is water but
    // waterfall is not. River differs: it needs the suffix, and the bare word counts as grass, 0.
    const std::pair<const char *, int> terrain[] = {
        {"water", 3},    {"water_deep", 3}, {"waterfall", 0}, {"forest", 1},      {"forest_edge_n", 1},
        {"mountain", 2}, {"mountain_x", 2}, {"desert", 4},    {"desert_dune", 4}, {"river", 0},
        {"river_ns", 5}, {"grass", 0},      {"", 0},          {nullptr, 0},
    };
    for (const auto &[name, kind] : terrain)
        EXPECT_EQ(TerrainFromArt(name), kind) << (name ? name : "null");
    EXPECT_STREQ(TerrainName(5), "river");
    EXPECT_STREQ(TerrainName(6), "?");
    EXPECT_STREQ(TerrainName(-1), "?");
    EXPECT_TRUE(TerrainWalkable(TERRAIN_GRASS));
    EXPECT_TRUE(TerrainWalkable(TERRAIN_DESERT));
    EXPECT_FALSE(TerrainWalkable(TERRAIN_RIVER));
    for (int k = 1; k <= 14; ++k) {
        // The alcove has no word of its own. It turns into "none", which reads back as 0, so it
        // cannot make the round trip.
        if (k == INTERACT_ALCOVE) continue;
        EXPECT_EQ(InteractFromString(InteractToString(k)), k) << k;
    }
    EXPECT_STREQ(InteractToString(10), "none");
    EXPECT_STREQ(InteractToString(15), "none");
    EXPECT_STREQ(InteractToString(-2), "none");
    // Two words lead to the same number, so a round trip that starts from a word may end with the
    // other one.
    EXPECT_EQ(InteractFromString("chest"), 3);
    EXPECT_EQ(InteractFromString("treasure_chest"), 3);
    EXPECT_EQ(InteractFromString("none"), 0);
    EXPECT_EQ(InteractFromString("alcove"), 0);
    EXPECT_EQ(InteractFromString(nullptr), 0);
    // Dwelling kinds use the numbers 6 to 9. Both spellings of hills are accepted, and a word that
    // is no dwelling gives 0.
    const std::pair<const char *, int> kinds[] = {{"plains", 6},  {"forest", 7}, {"hills", 8}, {"hill", 8},
                                                  {"dungeon", 9}, {"castle", 0}, {nullptr, 0}};
    for (const auto &[word, kind] : kinds)
        EXPECT_EQ(DwellingInteractFromKind(word), kind);
    // The way back gives the singular "hill", the form the catalog uses, so it need not equal the
    // word that was read.
    EXPECT_STREQ(DwellingCatalogKind(8), "hill");
    EXPECT_STREQ(DwellingCatalogKind(9), "dungeon");
    // A number that is no dwelling gives null here, not "none", so the result must be tested
    // before it is used as text.
    EXPECT_EQ(DwellingCatalogKind(5), nullptr);
}

}  // namespace
