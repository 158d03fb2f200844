// Zone maps loaded from packs that go through the real game.json loader.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pack/pack_stack.h"
#include "resources/art_manifest.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"
#include "world/fog.h"
#include "world/map.h"

namespace {

// The parsed item is handed over to doc, which frees it later. A failed ASSERT leaves only this
// helper, not the test that called it.
void add_json(cJSON *doc, const char *key, const char *text) {
    cJSON *item = cJSON_Parse(text);
    ASSERT_NE(item, nullptr) << key;
    cJSON_AddItemToObject(doc, key, item);
}

TEST(MapPack, ZoneFromGameJson) {
    TempDir dir;
    cJSON *game = complete_pack_game_json();
    // The raw string keeps both backslashes and JSON reduces them to one, so the loader gets the
    // four characters \x7e as the key and has to decode them itself.
    add_json(game, "tile_codes", R"({
        ".": {"art": "grass"},
        "~": {"art": "water", "terrain": "water"},
        "F": {"art": "forest", "terrain": "forest", "blocks_foot": true, "variants": ["forest_b"]},
        "\\x7e": {"art": "sea", "terrain": "water"}
    })");
    add_json(game, "towns", R"([{"id": "harbour", "name": "Harbour", "zone": "zone_a", "x": 2, "y": 1,
                                 "boat": {"x": 3, "y": 1}}])");
    add_json(game, "castles", R"([{"id": "keep", "zone": "zone_a", "x": 5, "y": 2}])");
    // The zone lists the town by id alone. Its position (2, 1) and its boat come from the towns
    // entry above.
    add_json(game, "zones",
             R"([{"id": "zone_a", "map": "assets/garnovel/maps/zone_a.dat", "width": 8, "height": 4,
        "tile_set": "isle", "tile_set_arts": ["sea"],
        "hero_spawn": {"x": 1, "y": 3},
        "towns": [{"id": "harbour"}],
        "castles": [{"id": "keep", "x": 5, "y": 2}],
        "chests": [{"id": "c1", "x": 0, "y": 3}],
        "signs": [{"id": "s1", "x": 1, "y": 0, "title": "Welcome", "body": "Mind the sea."}]}])");
    complete_pack_write(dir, game);
    cJSON_Delete(game);
    // Rows count from the first line after the header, so the forest row is y = 2. The line ends
    // are CRLF on purpose.
    dir.write("maps/zone_a.dat", "# zone_a 8x4\r\n..~~~~~~\r\n..~~~~~~\r\nFF......\r\n........\r\n");

    ScopedResources res;
    PackLoad load = complete_pack_load(dir.path(), res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;
    Map map{};
    ASSERT_TRUE(MapLoadZone(&map, res.get(), "zone_a"));
    // The arrival place is the zone's hero_spawn.
    EXPECT_EQ(map.arrival_y, 3);
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 0, 2)->art), "isle/forest");
    EXPECT_EQ(MapGetTile(&map, 0, 2)->blocked, 1);
    EXPECT_EQ(MapGetTile(&map, 2, 1)->interaction, INTERACT_TOWN);
    EXPECT_EQ(MapGetTile(&map, 2, 1)->boat_x, 3);
    EXPECT_EQ(MapGetTile(&map, 5, 2)->interaction, INTERACT_CASTLE_GATE);
    // A castle covers the 3 x 3 tiles around its gate. With the gate at (5, 2) this is the top
    // left corner, a wall.
    EXPECT_EQ(MapGetTile(&map, 4, 1)->blocked, 1);
    EXPECT_EQ(MapGetTile(&map, 0, 3)->interaction, INTERACT_CHEST);
    EXPECT_STREQ(MapStrGet(&map, MapGetTile(&map, 1, 0)->body), "Mind the sea.");

    Fog fog{};
    // The fog starts without a size and takes that of the map. The view from (0, 0) reaches at
    // least two tiles diagonally.
    FogRevealFor(res.get(), &fog, &map, 0, 0);
    EXPECT_EQ(fog.width, 8);
    EXPECT_TRUE(FogSeen(&fog, 2, 2));

    // The art manifest lists the codes the map uses with their variants, and
    // the code it does not use ('\x7e' is '~' again, so "sea" replaced "water").
    ArtList list{};
    int n = resources_art_manifest(res.get(), &list);
    // The paths are copied into strings because the list is freed before the test ends.
    std::vector<std::string> paths(list.paths, list.paths + n);
    auto has = [&](const char *p) { return std::find(paths.begin(), paths.end(), p) != paths.end(); };
    // "sea" is named in tile_set_arts and so lies in the isle folder, while forest_b is not named
    // there and stays in the common one.
    EXPECT_TRUE(has("art/tiles/isle/sea.png"));
    EXPECT_TRUE(has("art/tiles/forest_b.png"));
    EXPECT_TRUE(has("art/objects/castle_gate.png"));
    EXPECT_FALSE(has("art/tiles/isle/water.png"));
    resources_art_list_free(&list);
    MapFree(&map);
    FogFree(&fog);
    // The pack stack belongs to the process, not to this test, so it is emptied for the next one.
    pack_stack_clear();
}

TEST(MapPack, DefaultPackZonesLoad) {
    std::string dir = std::string(TALLOWMARK_BINARY_DIR) + "/assets/garnovel";
    // The default pack is a build product, so a tree without it skips the test instead of failing.
    if (!path_exists(dir + "/game.json")) GTEST_SKIP() << "the default pack is not built in " << dir;
    ScopedResources res;
    PackLoad load = complete_pack_load(dir, res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;
    ASSERT_GT(res->zone_count, 0);
    // One map serves all zones, so each load also has to replace the zone before it.
    Map map{};
    for (int z = 0; z < res->zone_count; ++z) {
        SCOPED_TRACE(res->zones[z].id);
        EXPECT_TRUE(MapLoadZone(&map, res.get(), res->zones[z].id));
        EXPECT_EQ(map.width, res->zones[z].width);
    }
    ArtList list{};
    EXPECT_GT(resources_art_manifest(res.get(), &list), 0);
    resources_art_list_free(&list);
    MapFree(&map);
    pack_stack_clear();
}

}  // namespace
