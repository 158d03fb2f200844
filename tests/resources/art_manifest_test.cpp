/*
 * Checks which picture paths resources_art_manifest draws from a pack's sprite, map and zone
 * tables, that none is repeated, and in which order they come. ManifestWorld fills the tables so
 * that the rules meet in one small world, and some tests change single sprite fields before asking
 * for the list. manifest() copies the result into strings and position() turns a path into its
 * index, so presence and order are both compared as numbers. The ArtList keeps its array from call
 * to call, and each test hands it back with resources_art_list_free.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/art_manifest.h"
#include "resources/resources.h"
#include "world/world_fixture.h"

namespace {

// The two zones are opposites. "deep_isle" has a readable map and a tile set of its own but no
// army art; "lost" has army art, no tile set and a map file that does not exist. They share one
// backdrop, which gives the list a duplicate to drop.
struct ManifestWorld : TestWorld {
    ManifestWorld() {
        SpritePaths &s = res()->sprites;
        s.combat_count = COMBAT_PICTURE_COUNT;
        for (int i = 0; i < COMBAT_PICTURE_COUNT; ++i)
            std::snprintf(s.combat[i], sizeof s.combat[i], "art/combat/c%d.png", i);
        std::snprintf(s.font, sizeof s.font, "%s", "art/font/strip.png");
        std::snprintf(s.combat_ground, sizeof s.combat_ground, "%s", "field");
        res()->map_art.detail_count = 2;
        std::snprintf(res()->map_art.details[0], 32, "%s", "speck");
        std::snprintf(res()->map_art.details[1], 32, "%s", "ghost");
        code('o', "stone_tower", 0, true).object = 1;
        res()->map_objects = ids({"stone_tower", "chest"});
        res()->map_object_count = 2;
        // Of the two details "speck" alone gets a file. Its content is no picture, so what counts
        // is that the file exists.
        write("art/tiles/speck.png", "x");

        ZoneDef &a = zone("deep_isle", 2, 1, "~.\n");
        std::snprintf(a.tile_set, sizeof a.tile_set, "%s", "deep");
        a.tile_set_arts = ids({"water"});
        a.tile_set_art_count = 1;
        std::snprintf(a.town_backdrop, sizeof a.town_backdrop, "%s", "art/backdrop.png");
        ZoneDef &b = zone("lost", 2, 1, "");
        std::snprintf(b.map, sizeof b.map, "%s", "maps/absent.dat");
        std::snprintf(b.town_backdrop, sizeof b.town_backdrop, "%s", "art/backdrop.png");
        std::snprintf(b.army_art, sizeof b.army_art, "%s", "raiders");
        open();
    }
};

// The strings are copies, so a result can still be compared after the list has been built again or
// freed.
std::vector<std::string> manifest(const Resources *res, ArtList *list) {
    int n = resources_art_manifest(res, list);
    return std::vector<std::string>(list->paths, list->paths + n);
}

// A missing path gives -1, which is less than any index. A "comes before" check on positions
// therefore means something only once the path is known to be present.
int position(const std::vector<std::string> &paths, const std::string &p) {
    auto it = std::find(paths.begin(), paths.end(), p);
    return it == paths.end() ? -1 : static_cast<int>(it - paths.begin());
}

TEST(ArtManifest, ListsEachPathOnceInOrder) {
    ManifestWorld w;
    ArtList list{};
    std::vector<std::string> paths = manifest(w.res(), &list);
    // Duplicates end up side by side in a sorted copy; the original keeps its order for the
    // position checks below.
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "art/backdrop.png"), 1);

    struct Where {
        const char *path;
        bool present;
    };
    const Where where[] = {
        {"art/combat/c0.png", true},
        {"art/combat/c7.png", true},
        {"art/font/strip.png", true},
        {"art/tiles/deep/water.png", true},  // the set's folder provides water
        {"art/tiles/grass.png", true},       // but not grass
        {"art/tiles/water.png", true},       // the zone without a set uses the common folder
        {"art/tiles/forest.png", true},      // the unreadable map lists every code
        {"art/tiles/river_ns.png", true},
        {"art/objects/stone_tower.png", true},
        {"art/tiles/speck.png", true},   // a detail whose file exists
        {"art/tiles/ghost.png", false},  // and one whose file does not
        {"art/objects/raiders.png", true},
        {"art/objects/wandering_army.png", true},  // the first zone has no army art
        {"art/objects/town.png", true},            // no towns at all
        {"", false},
    };
    for (const Where &p : where)
        EXPECT_EQ(position(paths, p.path) >= 0, p.present) << p.path;
    EXPECT_LT(position(paths, "art/combat/c0.png"), position(paths, "art/font/strip.png"));
    EXPECT_LT(position(paths, "art/font/strip.png"), position(paths, "art/backdrop.png"));
    EXPECT_LT(position(paths, "art/objects/raiders.png"), position(paths, "art/tiles/deep/water.png"));
    EXPECT_LT(position(paths, "art/tiles/deep/water.png"), position(paths, "art/tiles/forest.png"));

    // A second call reuses the array and gives the same list.
    auto *array = list.paths;
    EXPECT_EQ(manifest(w.res(), &list), paths);
    EXPECT_EQ(list.paths, array);
    resources_art_list_free(&list);
    EXPECT_EQ(list.paths, nullptr);
}

TEST(ArtManifest, FieldGroundListedWithAnEmptyCombatList) {
    // An empty `combat` array leaves count 0 and the built-in paths in place.
    for (const char *ground : {"field", "terrain"}) {
        SCOPED_TRACE(ground);
        ManifestWorld w;
        SpritePaths &s = w.res()->sprites;
        s.combat_count = 0;
        std::snprintf(s.combat_ground, sizeof s.combat_ground, "%s", ground);
        ArtList list{};
        std::vector<std::string> paths = manifest(w.res(), &list);
        // Slot 0 follows the kind of ground and not the count: "field" lists c0 even at count 0,
        // "terrain" leaves it out.
        EXPECT_EQ(position(paths, "art/combat/c0.png") >= 0, std::string(ground) == "field");
        EXPECT_EQ(position(paths, "art/combat/c1.png"), -1);
        resources_art_list_free(&list);
    }
}

TEST(ArtManifest, TerrainGroundAndSiegeGrid) {
    ManifestWorld w;
    SpritePaths &s = w.res()->sprites;
    std::snprintf(s.combat_ground, sizeof s.combat_ground, "%s", "terrain");
    // This is the beginning of a name and not a file: each piece adds its column and row, so
    // column 2 in row 3 is "art/siege/grid_2_3.png".
    std::snprintf(s.siege_grid, sizeof s.siege_grid, "%s", "art/siege/grid");
    ArtList list{};
    std::vector<std::string> paths = manifest(w.res(), &list);
    for (int i = 0; i < COMBAT_PICTURE_COUNT; ++i) {
        // Terrain ground drops slot 0 and slots 5 to 10 and keeps the others.
        bool present = !(i == 0 || (i >= 5 && i <= 10));
        EXPECT_EQ(position(paths, "art/combat/c" + std::to_string(i) + ".png") >= 0, present) << i;
    }
    int pieces = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            pieces += position(paths,
                               "art/siege/grid_" + std::to_string(c) + "_" + std::to_string(r) + ".png") >= 0;
    EXPECT_EQ(pieces, 36);
    resources_art_list_free(&list);
}

TEST(ArtManifest, AddingPaths) {
    ArtList list{};
    // Starting at -1 shows that art_add writes the count itself and does not add to what it finds.
    int count = -1;
    art_add(&list, &count, "a.png");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list.capacity, 256);
    art_add(&list, &count, "a.png");
    art_add(&list, &count, "");
    art_add(&list, &count, nullptr);
    EXPECT_EQ(list.count, 1);
    for (int i = 0; i < 300; ++i)
        art_add(&list, &count, ("p" + std::to_string(i)).c_str());
    // "a.png" and p0 to p299 make 301 entries, more than the first 256 places, so the capacity has
    // doubled to 512.
    EXPECT_EQ(count, 301);
    EXPECT_EQ(list.capacity, 512);
    std::string longer(200, 'x');
    art_add(&list, &count, longer.c_str());
    // Entries 0 to 300 are taken, so the long path lands at 301, cut from 200 to 127 characters.
    EXPECT_EQ(std::string(list.paths[301]), longer.substr(0, 127));
    // Without resources the list is emptied, but its array still has to be freed.
    EXPECT_EQ(resources_art_manifest(nullptr, &list), 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(resources_art_manifest(nullptr, nullptr), 0);
    resources_art_list_free(&list);
    resources_art_list_free(nullptr);
}

}  // namespace
