// The whole chain on the synthetic classic files: the extractor turns them into a pack that
// loads, holds every picture, and whose maps put every town, castle, sign, chest and army on
// the terrain the rules need.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classicgen/synth_files.h"
#include "extract/emit_fixture.h"
#include "extract/extract.h"
#include "extract/pack_check.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Holds one extraction run and what it left behind. The two temporary folders are members, so the
// written pack lasts as long as the object does. rc starts at -1, which differs from the 0 the
// tests take as success. The constructor uses EXPECT_TRUE because gtest's ASSERT macros return
// from the function and cannot be used in a constructor; each test therefore asserts rc before it
// reads the pack.
struct Pack {
    TempDir in, out;
    int rc = -1;
    std::string err;
    Pack() {
        std::string error;
        EXPECT_TRUE(synth_write_classic_files(in.path(), &error)) << error;
        // Capture spans only the extractor call, so err holds its log and nothing from the
        // generator. Each start needs its matching GetCapturedStderr.
        testing::internal::CaptureStderr();
        rc = extract_run(in.path().c_str(), out.path().c_str());
        err = testing::internal::GetCapturedStderr();
    }
};

// Extracted once per test program; the folders go when the program ends.
const Pack &pack() {
    // A function-local static is built at the first call, so a failed expectation in the
    // constructor is reported under whichever test asks for the pack first.
    static const Pack p;
    return p;
}

// The result is borrowed from the parsed tree and is valid only until cJSON_Delete; a missing key
// gives null.
cJSON *item(const cJSON *o, const char *k) {
    return cJSON_GetObjectItemCaseSensitive(o, k);
}
// A missing coordinate becomes -1000, not 0, because 0 is a real map column. Even with the castle
// offsets of one cell added it stays off the map, so terrain answers "outside" and the check fails
// visibly.
int num(const cJSON *o, const char *k) {
    return item(o, k) ? item(o, k)->valueint : -1000;
}

TEST(ClassicGenPack, ExtractsCleanlyWithEveryPicture) {
    const Pack &p = pack();
    ASSERT_EQ(p.rc, 0) << p.err;
    EXPECT_EQ(p.err.find("warning"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("fail"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("extract: located towngate Y array"), std::string::npos) << p.err;
    // The count is matched exactly, newline included, so adding or dropping a picture means
    // changing this number.
    EXPECT_NE(p.err.find("extract: wrote 319 sprite PNGs\n"), std::string::npos) << p.err;
    for (const char *tune : {"walk", "bump", "victory", "chest", "defeat"})
        EXPECT_TRUE(path_exists(p.out / (std::string("audio/tune_") + tune + ".wav"))) << tune;
    pack_check_loads_and_is_whole(p.out.path());

    // Figures come out with a transparent background, portraits and tiles opaque.
    struct Probe {
        const char *file;
        bool transparent_corner;
    } probes[] = {{"art/troops/dragons_00.png", true},
                  {"art/troops/peasants_03.png", true},
                  {"art/sprites/hero_walk_00.png", true},
                  {"art/sprites/boat_02.png", true},
                  {"art/villains/arech_02.png", false},
                  {"art/classes/sorceress.png", false},
                  {"art/tiles/water.png", false},
                  {"art/objects/castle_gate.png", false},
                  {"art/ui/class_select_picker.png", false},
                  {"art/ui/end_lose_screen.png", false},
                  {"art/ui/backdrop_town.png", false},
                  {"art/ui/inventory_zone_saharia.png", false}};
    for (const Probe &pr : probes) {
        PngImage img = read_extractor_png(read_file_text(p.out / pr.file));
        ASSERT_TRUE(img.ok) << pr.file;
        // The corner pixel's alpha stands for the background: 0 must coincide with the flag, so a
        // figure with an opaque corner fails just as a tile with a clear one does.
        EXPECT_EQ(img.at(0, 0)[3] == 0, pr.transparent_corner) << pr.file;
        int opaque = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                opaque += img.at(x, y)[3] != 0;
        // At least a twentieth of the area must show. A 48 by 34 picture has 1632 pixels, 1632 /
        // 20 is 81, so 82 visible ones are the fewest that pass.
        EXPECT_GT(opaque, img.width * img.height / 20) << pr.file << " is (nearly) empty";
    }
}

TEST(ClassicGenPack, MapsPutEveryObjectOnItsTerrain) {
    const Pack &p = pack();
    ASSERT_EQ(p.rc, 0) << p.err;
    cJSON *doc = cJSON_Parse(read_file_text(p.out / "game.json").c_str());
    ASSERT_NE(doc, nullptr);
    const cJSON *codes = item(doc, "tile_codes");
    ASSERT_NE(codes, nullptr);
    const cJSON *zones = item(doc, "zones");
    ASSERT_EQ(cJSON_GetArraySize(zones), 4);
    const cJSON *zone = nullptr;
    cJSON_ArrayForEach(zone, zones) {
        std::string id = item(zone, "id")->valuestring;
        SCOPED_TRACE(id);
        std::string text = read_file_text(p.out / item(zone, "map")->valuestring);
        // Blank lines and lines starting with # are dropped, so the index in rows is the map's y.
        // The size checks that follow must pass before terrain may index by cell.
        std::vector<std::string> rows;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') rows.push_back(line);
        ASSERT_EQ(rows.size(), 64u);
        for (const std::string &r : rows)
            ASSERT_EQ(r.size(), 64u);
        // Turns a cell into its terrain name by looking its map character up in tile_codes. The
        // bounds test comes first because num can yield -1000. "outside" and "undefined" match no
        // expected terrain, so they show up in the failure message.
        auto terrain = [&](int x, int y) -> std::string {
            if (x < 0 || y < 0 || x > 63 || y > 63) return "outside";
            char key[2] = {rows[size_t(y)][size_t(x)], 0};
            const cJSON *code = item(codes, key);
            if (!code || !item(code, "terrain")) return "undefined";
            return item(code, "terrain")->valuestring;
        };
        auto on = [&](const cJSON *o, const char *want, const std::string &what) {
            EXPECT_EQ(terrain(num(o, "x"), num(o, "y")), want)
                << what << " at " << num(o, "x") << "," << num(o, "y");
        };
        const cJSON *o = nullptr;
        for (const char *list : {"signs", "chests", "wandering_armies"}) {
            cJSON_ArrayForEach(o, item(zone, list)) on(o, "grass", list);
        }
        // A missing or empty list would pass the loop above without a single check; these minimums
        // catch that for chests and armies.
        EXPECT_GE(cJSON_GetArraySize(item(zone, "chests")), 21);
        EXPECT_GE(cJSON_GetArraySize(item(zone, "wandering_armies")), 3);
        cJSON_ArrayForEach(o, item(zone, "castles")) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Leaves seven cells: the three-wide rows above and at the castle's position,
                    // and the single cell below it. A castle at 10,20 needs grass at 9 to 11 in
                    // rows 19 and 20, and at 10,21.
                    if (dy == 1 && dx != 0) continue;
                    EXPECT_EQ(terrain(num(o, "x") + dx, num(o, "y") + dy), "grass")
                        << "castle " << item(o, "id")->valuestring;
                }
        }
        EXPECT_EQ(terrain(num(item(zone, "hero_spawn"), "x"), num(item(zone, "hero_spawn"), "y")), "water");
        // Not each zone has these two, so they are checked only where present.
        if (item(zone, "home_spawn")) on(item(zone, "home_spawn"), "grass", "home spawn");
        if (item(zone, "magic_alcove")) on(item(zone, "magic_alcove"), "grass", "alcove");
        // The catalog's towns of this zone: the town, its gate and its boat.
        cJSON_ArrayForEach(o, item(doc, "towns")) {
            // Towns are listed once for the whole pack, not under their zone, so each pass picks
            // its own by zone id. Gate and boat are nested objects with their own x and y.
            if (id != item(o, "zone")->valuestring) continue;
            std::string name = item(o, "id")->valuestring;
            on(o, "grass", name);
            on(item(o, "gate"), "grass", name + " gate");
            on(item(o, "boat"), "water", name + " boat");
        }
    }
    cJSON_Delete(doc);
}

}  // namespace
