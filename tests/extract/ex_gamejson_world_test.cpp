// The synthesized game.json against the generated continents: every sign, town gate and castle
// front stands on grass, every boat on water, and the map scrape finds the generated chests.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <vector>

#include "classicgen/synth_world.h"
#include "extract/ex_gamejson.h"
#include "extract/ex_tables.h"

namespace {

// Checks the JSON document that ex_gamejson_build makes from synthetic land bytes against those
// same bytes. GeneratedWorld builds both once for the suite, and its tests only read them through
// the static pointers. Positions come from the document or from the extractor's tables, and
// terrain() turns a zone and position into a terrain class by way of the raw land byte.
const cJSON *at(const cJSON *obj, const char *key) {
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

class GeneratedWorld : public testing::Test {
   protected:
    static void SetUpTestSuite() {
        s_land = new std::vector<uint8_t>(synth_land_org());
        // Keeps the build's messages out of the test output. GoogleTest allows one stderr capture
        // at a time, so this one has to end before a test starts its own.
        testing::internal::CaptureStderr();
        s_doc = ex_gamejson_build(s_land->data(), s_land->size(), nullptr, 0);
        testing::internal::GetCapturedStderr();
    }
    static void TearDownTestSuite() {
        cJSON_Delete(s_doc);
        delete s_land;
    }
    static SynthTerrain terrain(int zone, int x, int y) {
        return synth_land_terrain(synth_land_at(*s_land, zone, x, y));
    }
    static std::vector<uint8_t> *s_land;
    static cJSON *s_doc;
};
std::vector<uint8_t> *GeneratedWorld::s_land = nullptr;
cJSON *GeneratedWorld::s_doc = nullptr;

TEST_F(GeneratedWorld, EverySignStandsOnPlainGrass) {
    ASSERT_EQ(s_land->size(), static_cast<size_t>(4 * EX_LAND_ZONE_BYTES));
    for (int z = 0; z < EX_ZONE_COUNT; ++z) {
        // Zones are found by position, so the document's array must keep the order of
        // EX_SIGN_COUNTS and EX_ZONE_IDS.
        const cJSON *signs = at(cJSON_GetArrayItem(at(s_doc, "zones"), z), "signs");
        ASSERT_EQ(cJSON_GetArraySize(signs), EX_SIGN_COUNTS[z]);
        const cJSON *s = nullptr;
        cJSON_ArrayForEach(s, signs) {
            const int x = at(s, "x")->valueint, y = at(s, "y")->valueint;
            EXPECT_EQ(terrain(z, x, y), ST_GRASS) << EX_ZONE_IDS[z] << " sign at " << x << "," << y;
            // The raw byte is checked as well as its class, so a sign on a chest or army code
            // fails whatever terrain that code counts as.
            const uint8_t b = synth_land_at(*s_land, z, x, y);
            EXPECT_NE(b, EX_LAND_CHEST_CODE) << EX_ZONE_IDS[z] << " " << x << "," << y;
            EXPECT_NE(b, EX_LAND_ARMY_CODE) << EX_ZONE_IDS[z] << " " << x << "," << y;
        }
    }
}

TEST_F(GeneratedWorld, TownsAndCastlesSitOnTheTerrainTheyNeed) {
    for (const ExTown &t : EX_TOWNS) {
        EXPECT_EQ(terrain(t.zone, t.pos.x, t.pos.y), ST_GRASS) << t.name;
        EXPECT_EQ(terrain(t.zone, t.gate.x, t.gate.y), ST_GRASS) << t.name << " gate";
        EXPECT_EQ(terrain(t.zone, t.boat.x, t.boat.y), ST_WATER) << t.name << " boat";
    }
    for (const ExCastle &c : EX_CASTLES) {
        EXPECT_EQ(terrain(c.zone, c.pos.x, c.pos.y + 1), ST_GRASS) << c.name << " front";
    }
    EXPECT_EQ(terrain(0, EX_HOME_SPAWN.x, EX_HOME_SPAWN.y), ST_GRASS);
    EXPECT_EQ(terrain(0, EX_MAGIC_ALCOVE.x, EX_MAGIC_ALCOVE.y), ST_GRASS);
}

TEST_F(GeneratedWorld, ScrapeFindsEnoughChestsOnEveryContinent) {
    for (int z = 0; z < EX_ZONE_COUNT; ++z) {
        const cJSON *zone = cJSON_GetArrayItem(at(s_doc, "zones"), z);
        const int chests = cJSON_GetArraySize(at(zone, "chests"));
        int expected = 0;
        // Counts chest codes straight from the land bytes, independently of the document. Zone z
        // owns the bytes from z * EX_LAND_ZONE_BYTES up to the start of the next zone.
        for (int i = 0; i < EX_LAND_ZONE_BYTES; ++i)
            expected += (*s_land)[z * EX_LAND_ZONE_BYTES + i] == EX_LAND_CHEST_CODE ? 1 : 0;
        EXPECT_EQ(chests, expected) << EX_ZONE_IDS[z];
        EXPECT_GE(chests, 21) << EX_ZONE_IDS[z];  // salting needs 2 + 1 + 1 + 2 + 10 + 5 spots
        EXPECT_GE(cJSON_GetArraySize(at(zone, "wandering_armies")), 1) << EX_ZONE_IDS[z];
    }
}

}  // namespace
