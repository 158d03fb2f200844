// The synthesized game.json and its detached English strings, written as a pack folder, load
// through the real resources loader without a single diagnostic line.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "extract/ex_gamejson.h"
#include "extract/ex_tables.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"

namespace {

// The text from cJSON_Print belongs to the caller and goes back through cJSON_free. A failed print
// gives an empty string.
std::string printed(const cJSON *doc) {
    char *text = cJSON_Print(doc);
    std::string out = text ? text : "";
    cJSON_free(text);
    return out;
}

// Splits the document as the extractor's driver does and writes the two files.
void write_pack(const TempDir &dir, const unsigned char *land, size_t land_size) {
    // Building without an executable prints a gate warning, which is captured here to keep the
    // test output quiet.
    testing::internal::CaptureStderr();
    cJSON *doc = ex_gamejson_build(land, land_size, nullptr, 0);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(doc, nullptr);
    // Detaching before printing keeps the strings out of game.json. It also hands over ownership,
    // so the detached tree needs its own cJSON_Delete below.
    cJSON *strings = cJSON_DetachItemFromObjectCaseSensitive(doc, "strings");
    ASSERT_NE(strings, nullptr);
    const cJSON *last = doc->child;
    while (last && last->next)
        last = last->next;
    EXPECT_STREQ(last ? last->string : "", "audio");
    dir.write("game.json", printed(doc));
    dir.write("strings/en.json", printed(strings));
    cJSON_Delete(strings);
    cJSON_Delete(doc);
}

TEST(ExGameJsonPack, SynthesizedPackLoadsWithoutAnyMessage) {
    // A std::string serves as the byte buffer. The chest lies on the first continent at row 63 -
    // 20 = 43, the army on the second at row 63 - 40 = 23.
    std::string land(4 * EX_LAND_ZONE_BYTES, '\0');
    land[ex_flip_y(20) * 64 + 30] = static_cast<char>(EX_LAND_CHEST_CODE);
    land[EX_LAND_ZONE_BYTES + ex_flip_y(40) * 64 + 12] = static_cast<char>(EX_LAND_ARMY_CODE);
    struct Case {
        const char *name;
        bool with_land;
    };
    for (const Case &c : {Case{"with map data", true}, Case{"without map data", false}}) {
        // A new folder and new resources for each case keep the first load from hiding something
        // absent in the second.
        TempDir dir;
        write_pack(dir, c.with_land ? reinterpret_cast<const unsigned char *>(land.data()) : nullptr,
                   c.with_land ? land.size() : 0);
        ScopedResources res;
        PackLoad load = complete_pack_load(dir.path(), res.get());
        EXPECT_TRUE(load.ok) << c.name;
        // A load can succeed and still print diagnostics, so the output is checked apart from the
        // ok flag.
        EXPECT_EQ(load.out, "") << c.name;
        EXPECT_EQ(res->missing_string_count, 0) << c.name;
        EXPECT_NE(resources_home_castle(res.get()), nullptr) << c.name;
        EXPECT_NE(resources_zone_by_id(res.get(), "saharia"), nullptr) << c.name;
        // These two lookups take no resources argument, so they check the catalogs the load made
        // available outside res.
        EXPECT_NE(troop_by_id("dragons"), nullptr) << c.name;
        EXPECT_EQ(villains_count(), EX_VILLAIN_COUNT) << c.name;
    }
}

}  // namespace
