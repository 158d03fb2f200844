// The synthesized game.json: key order, table values, the town-gate search, the map scrape and the
// appended template.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "extract/ex_gamejson.h"
#include "extract/ex_tables.h"

namespace {

// Lets a unique_ptr free the whole tree. The nodes returned by at() point into that tree and must
// not be used after the owning Json is gone.
struct JsonDeleter {
    void operator()(cJSON *j) const { cJSON_Delete(j); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// Collects member names in document order, so comparing the result checks order as well as
// presence. A null object gives an empty list, and unnamed array elements give empty strings.
std::vector<std::string> keys_of(const cJSON *obj) {
    std::vector<std::string> out;
    for (const cJSON *c = obj ? obj->child : nullptr; c; c = c->next)
        out.push_back(c->string ? c->string : "");
    return out;
}

const cJSON *at(const cJSON *obj, const char *key) {
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

// A missing or non-numeric value becomes -9999, which no expectation here uses, so a wrong
// document fails a comparison instead of dereferencing null.
int num(const cJSON *obj, const char *key) {
    const cJSON *v = at(obj, key);
    return cJSON_IsNumber(v) ? v->valueint : -9999;
}

// The marker keeps a missing key apart from a present but empty string, which is a valid value for
// the abilities of a troop that has none.
std::string str(const cJSON *obj, const char *key) {
    const cJSON *v = at(obj, key);
    return cJSON_IsString(v) ? v->valuestring : "<none>";
}

// Builds the document with stderr captured and hands the text to err when asked. Captures cannot
// be nested, so do not call this while another one is open. The returned Json owns the tree.
Json build_quiet(const unsigned char *land, size_t land_size, const unsigned char *exe, size_t exe_size,
                 std::string *err = nullptr) {
    testing::internal::CaptureStderr();
    Json doc(ex_gamejson_build(land, land_size, exe, exe_size));
    std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    return doc;
}

// An unpacked executable with the gate block at `at_offset`: the gate-x signature, then classic gate y.
std::vector<unsigned char> exe_with_gates(size_t size, size_t at_offset, const unsigned char classic_y[26]) {
    std::vector<unsigned char> exe(size, 0);
    // The signature is copied without a bounds check, so at_offset + 26 must not exceed size.
    for (int i = 0; i < 26; ++i)
        exe[at_offset + i] = EX_TOWN_GATE_SIGNATURE[i];
    // The y bytes are cut off at the end of the buffer, which lets a case describe a truncated
    // block. With size 60 and offset 20 they start at 46 and only 14 of the 26 fit.
    for (int i = 0; i < 26 && at_offset + 26 + i < size; ++i)
        exe[at_offset + 26 + i] = classic_y[i];
    return exe;
}

// Compares the full key list, so an added, dropped or moved section fails here. The strings
// section has to stay last.
TEST(ExGameJson, TopLevelKeysInOrderWithStringsLast) {
    Json doc = build_quiet(nullptr, 0, nullptr, 0);
    ASSERT_TRUE(doc);
    const std::vector<std::string> want = {
        "title",    "version",   "pack_id", "pack_name",  "pack_kind", "world",  "time",     "economy",
        "tuning",   "combat",    "zones",   "towns",      "castles",   "troops", "spells",   "classes",
        "villains", "artifacts", "render",  "tile_codes", "map_art",   "spawn",  "contract", "controls",
        "sprites",  "ending",    "colors",  "credits",    "audio",     "strings"};
    EXPECT_EQ(keys_of(doc.get()), want);
    EXPECT_EQ(str(doc.get(), "title"), "Garnovel");
    EXPECT_EQ(num(doc.get(), "version"), 1);
    EXPECT_EQ(str(doc.get(), "pack_kind"), "base");
    EXPECT_EQ(str(at(doc.get(), "render"), "mode"), "legacy");
    EXPECT_EQ(cJSON_GetArraySize(at(doc.get(), "tile_codes")), 54);
}

// Samples values from each rules section rather than comparing whole sections. The array sizes are
// asserted before their elements are indexed, because cJSON returns null past the end.
TEST(ExGameJson, RulesSectionsCarryTheClassicNumbers) {
    Json doc = build_quiet(nullptr, 0, nullptr, 0);
    const cJSON *world = at(doc.get(), "world");
    EXPECT_EQ(str(world, "starting_zone"), "continentia");
    EXPECT_EQ(str(world, "default_name"), "Hero");
    EXPECT_EQ(num(at(at(doc.get(), "time"), "days_per_difficulty"), "impossible"), 200);
    const cJSON *chest = at(at(doc.get(), "economy"), "chest");
    EXPECT_EQ(cJSON_GetArrayItem(at(chest, "commission_max"), 3)->valueint, 301);
    EXPECT_EQ(cJSON_GetArrayItem(at(chest, "gold_min"), 0)->valueint, 0);
    EXPECT_TRUE(cJSON_IsTrue(at(at(at(doc.get(), "economy"), "scoring"), "easy_halves")));
    const cJSON *chart = at(at(doc.get(), "combat"), "morale_chart");
    ASSERT_EQ(cJSON_GetArraySize(chart), 5);
    EXPECT_STREQ(cJSON_GetArrayItem(cJSON_GetArrayItem(chart, 2), 2)->valuestring, "H");
    EXPECT_STREQ(cJSON_GetArrayItem(cJSON_GetArrayItem(chart, 3), 0)->valuestring, "L");
    const cJSON *names = at(at(doc.get(), "combat"), "number_names");
    ASSERT_EQ(cJSON_GetArraySize(names), 6);
    // Checking the first threshold and the last label fixes both ends of the list, so a reversed
    // or shifted list fails.
    EXPECT_EQ(num(cJSON_GetArrayItem(names, 0), "min"), 500);
    EXPECT_EQ(str(cJSON_GetArrayItem(names, 5), "label"), "A few");
}

TEST(ExGameJson, CatalogRowsMatchTheTables) {
    Json doc = build_quiet(nullptr, 0, nullptr, 0);
    struct Count {
        const char *key;
        int n;
    };
    for (Count c : {Count{"zones", 4},
                    {"towns", 26},
                    {"castles", 27},
                    {"troops", 25},
                    {"spells", 14},
                    {"classes", 4},
                    {"villains", 17},
                    {"artifacts", 8}})
        EXPECT_EQ(cJSON_GetArraySize(at(doc.get(), c.key)), c.n) << c.key;

    const cJSON *paths_end = cJSON_GetArrayItem(at(doc.get(), "towns"), 2);
    // The exact list also shows that pinned_spell is optional: this row lacks the key, while row
    // 21 below carries it.
    EXPECT_EQ(keys_of(paths_end), (std::vector<std::string>{"index", "id", "name", "x", "y", "boat", "gate",
                                                            "zone", "intel_castle"}));
    EXPECT_EQ(str(paths_end, "id"), "paths_end");
    EXPECT_EQ(str(paths_end, "intel_castle"), "cancomar");
    EXPECT_EQ(num(at(paths_end, "boat"), "x"), 39);
    EXPECT_EQ(str(cJSON_GetArrayItem(at(doc.get(), "towns"), 21), "pinned_spell"), "bridge");

    // The home castle is the last of the 27 rows and holds the special block with the audience
    // texts. Row 25, checked below, is the last one before it.
    const cJSON *home = cJSON_GetArrayItem(at(doc.get(), "castles"), 26);
    EXPECT_EQ(num(home, "index"), 26);
    EXPECT_EQ(str(home, "id"), "king_maximus");
    EXPECT_EQ(str(at(at(home, "special"), "audience"), "rank_up"),
              "\n\nCongratulations %NAME%,\n\nI now promote you to\n%RANK%.\n");
    EXPECT_EQ(num(cJSON_GetArrayItem(at(doc.get(), "castles"), 25), "difficulty_tier"), 3);

    const cJSON *troops = at(doc.get(), "troops");
    struct Abil {
        int index;
        const char *text;
    };
    for (Abil a :
         {Abil{0, ""}, {1, "FLY"}, {13, "ABSORB|UNDEAD"}, {21, "FLY|LEECH|UNDEAD"}, {24, "FLY|IMMUNE"}})
        EXPECT_EQ(str(cJSON_GetArrayItem(troops, a.index), "abilities"), a.text) << a.index;
    const cJSON *dragons = cJSON_GetArrayItem(troops, 24);
    EXPECT_EQ(str(dragons, "name"), "Dragons");
    EXPECT_EQ(str(dragons, "sprite"), "art/troops/dragons_00.png");
    EXPECT_EQ(str(dragons, "morale_group"), "D");
    // Frame files are numbered from 00, so element 3 ends in _03 and the sprite key names frame
    // 00.
    EXPECT_STREQ(cJSON_GetArrayItem(at(dragons, "anim"), 3)->valuestring, "art/troops/dragons_03.png");

    EXPECT_EQ(str(cJSON_GetArrayItem(at(doc.get(), "spells"), 6), "id"), "turn_undead");
    const cJSON *mage = cJSON_GetArrayItem(at(cJSON_GetArrayItem(at(doc.get(), "classes"), 2), "ranks"), 2);
    EXPECT_EQ(str(mage, "name"), "Mage");
    EXPECT_EQ(num(mage, "spell_power"), 5);
    // Villain 16 is the last of 17, so a list that stops early or shifts by one shows up here.
    const cJSON *arech = cJSON_GetArrayItem(at(doc.get(), "villains"), 16);
    EXPECT_EQ(num(arech, "puzzle_cell"), 16);
    EXPECT_EQ(cJSON_GetArraySize(at(arech, "army")), 5);
    EXPECT_EQ(str(arech, "portrait"), "art/villains/arech_00.png");
    const cJSON *anchor = cJSON_GetArrayItem(at(doc.get(), "artifacts"), 7);
    EXPECT_EQ(str(anchor, "icon"), "art/ui/inventory_artifact_anchor.png");
    EXPECT_EQ(str(anchor, "zone"), "forestria");
}

// The array length is part of the check: a class with a single starting troop gets a one-element
// array, with no empty entry to fill the second place.
TEST(ExGameJson, OnlyTheBarbarianStartsWithOneTroop) {
    Json doc = build_quiet(nullptr, 0, nullptr, 0);
    struct Case {
        int index;
        const char *id;
        int troops;
        const char *first;
        int first_count;
    };
    const Case cases[] = {{0, "knight", 2, "militia", 20},
                          {1, "paladin", 2, "peasants", 20},
                          {2, "sorceress", 2, "peasants", 30},
                          {3, "barbarian", 1, "wolves", 20}};
    for (const Case &c : cases) {
        const cJSON *cls = cJSON_GetArrayItem(at(doc.get(), "classes"), c.index);
        EXPECT_EQ(str(cls, "id"), c.id);
        const cJSON *st = at(cls, "starting_troops");
        ASSERT_EQ(cJSON_GetArraySize(st), c.troops) << c.id;
        EXPECT_EQ(str(cJSON_GetArrayItem(st, 0), "id"), c.first);
        EXPECT_EQ(num(cJSON_GetArrayItem(st, 0), "count"), c.first_count);
    }
}

// Each continent lists its own places in addition to the global catalogs. The key order is
// compared exactly, for the home continent and for the other three separately.
TEST(ExGameJson, ZonesHoldTheirPlacesInOrder) {
    Json doc = build_quiet(nullptr, 0, nullptr, 0);
    const cJSON *zones = at(doc.get(), "zones");
    const std::vector<std::string> home_keys = {
        "id",         "name",    "map",        "width",        "height",    "neighbors",
        "hero_spawn", "is_home", "home_spawn", "magic_alcove", "salt",      "signs",
        "towns",      "castles", "chests",     "artifacts",    "dwellings", "wandering_armies"};
    EXPECT_EQ(keys_of(cJSON_GetArrayItem(zones, 0)), home_keys);
    // The same list without is_home, home_spawn and magic_alcove, which only the home continent
    // writes.
    const std::vector<std::string> other_keys = {
        "id",    "name",  "map",     "width",  "height",    "neighbors", "hero_spawn",      "salt",
        "signs", "towns", "castles", "chests", "artifacts", "dwellings", "wandering_armies"};
    struct Case {
        const char *id;
        int entry_x, entry_y, towns, castles, signs;
        const char *first_neighbor;
    };
    // The per-continent counts add up to the catalogs: 11 + 6 + 6 + 3 = 26 towns and 12 + 6 + 6 +
    // 3 = 27 castles.
    const Case cases[] = {{"continentia", 12, 62, 11, 12, 22, "forestria"},
                          {"forestria", 1, 26, 6, 6, 21, "continentia"},
                          {"archipelia", 14, 1, 6, 6, 15, "continentia"},
                          {"saharia", 9, 62, 3, 3, 13, "continentia"}};
    for (int z = 0; z < 4; ++z) {
        const Case &c = cases[z];
        const cJSON *zone = cJSON_GetArrayItem(zones, z);
        if (z > 0) {
            EXPECT_EQ(keys_of(zone), other_keys) << c.id;
        }
        EXPECT_EQ(str(zone, "id"), c.id);
        EXPECT_EQ(str(zone, "map"), std::string("maps/") + c.id + ".dat");
        EXPECT_EQ(num(at(zone, "hero_spawn"), "x"), c.entry_x);
        EXPECT_EQ(num(at(zone, "hero_spawn"), "y"), c.entry_y);
        // With four continents, three neighbors means every other one. The first neighbor is
        // continentia except on continentia itself, which starts with forestria.
        EXPECT_EQ(cJSON_GetArraySize(at(zone, "neighbors")), 3);
        EXPECT_STREQ(cJSON_GetArrayItem(at(zone, "neighbors"), 0)->valuestring, c.first_neighbor);
        EXPECT_EQ(cJSON_GetArraySize(at(zone, "towns")), c.towns) << c.id;
        EXPECT_EQ(cJSON_GetArraySize(at(zone, "castles")), c.castles) << c.id;
        const cJSON *signs = at(zone, "signs");
        ASSERT_EQ(cJSON_GetArraySize(signs), c.signs) << c.id;
        for (int i = 0; i < c.signs; ++i) {
            const cJSON *s = cJSON_GetArrayItem(signs, i);
            char id[16];
            // Sign numbers restart at 000 on each continent and follow the order of the position
            // table, so reordering that table changes the ids.
            std::snprintf(id, sizeof id, "sign_%03d", i);
            EXPECT_EQ(str(s, "id"), id);
            // Sign positions are compared as they stand: the table already uses the document's y
            // direction and needs no flip, unlike cells read from the map.
            EXPECT_EQ(num(s, "x"), EX_SIGN_POSITIONS[z][i].x);
            EXPECT_EQ(num(s, "y"), EX_SIGN_POSITIONS[z][i].y);
            EXPECT_NE(str(s, "title"), "");
            EXPECT_NE(str(s, "body"), "");
        }
        EXPECT_EQ(keys_of(cJSON_GetArrayItem(signs, 0)),
                  (std::vector<std::string>{"x", "y", "id", "title", "body"}));
    }
    // The home castle comes last among the 12 castles of continentia, hence index 11, just as it
    // comes last in the global list.
    const cJSON *home = cJSON_GetArrayItem(at(cJSON_GetArrayItem(zones, 0), "castles"), 11);
    EXPECT_EQ(str(home, "id"), "king_maximus");
    EXPECT_EQ(cJSON_GetArraySize(at(home, "decorations")), 24);
    EXPECT_EQ(str(cJSON_GetArrayItem(at(home, "decorations"), 23), "art"), "castle_mr");
    const cJSON *salt = at(cJSON_GetArrayItem(zones, 3), "salt");
    EXPECT_EQ(cJSON_GetArraySize(at(salt, "preferred_troops")), 5);
    EXPECT_EQ(cJSON_GetArrayItem(at(salt, "dwelling_range"), 0)->valueint, 20);
    EXPECT_EQ(keys_of(salt),
              (std::vector<std::string>{"artifacts", "navmaps", "orbs", "telecaves", "dwellings",
                                        "friendly_foes", "preferred_troops", "dwelling_range"}));
    // Here the boat position is flat, as boat_x and boat_y, while the global towns list nests it
    // in a boat object. The two layouts must not be mixed up.
    const cJSON *zone_town = cJSON_GetArrayItem(at(cJSON_GetArrayItem(zones, 1), "towns"), 0);
    EXPECT_EQ(keys_of(zone_town), (std::vector<std::string>{"x", "y", "id", "boat_x", "boat_y"}));
}

// The builder looks for the 26 signature bytes and reads the 26 bytes after them as gate y values.
// The cases cover where the block may lie and how much room it needs.
TEST(ExGameJson, TownGatesComeFromTheExecutableWhenFound) {
    unsigned char classic[26];
    // The table holds document coordinates and the executable holds flipped ones, so each value is
    // turned back before being planted.
    for (int i = 0; i < 26; ++i)
        classic[i] = static_cast<unsigned char>(ex_flip_y(EX_TOWNS[i].gate.y));
    // 63 - 20 = 43, against 36 in the table.
    classic[8] = 20;  // differs from the table, so the source is visible
    struct Case {
        const char *name;
        size_t size;
        size_t offset;
        bool found;
    };
    // Signature and y values take 26 + 26 = 52 bytes, so a 52-byte file with the block at 0 is the
    // smallest that works and 51 is one short. In the 60-byte case the y values would have to run
    // to byte 72.
    const Case cases[] = {
        {"block in the middle", 40000, 20000, true},
        {"block at the very start", 52, 0, true},
        {"signature without room for the y bytes", 60, 20, false},
        {"executable too small", 51, 0, false},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> exe = exe_with_gates(c.size, c.offset, classic);
        std::string err;
        Json doc = build_quiet(nullptr, 0, exe.data(), exe.size(), &err);
        const cJSON *quiln = cJSON_GetArrayItem(at(doc.get(), "towns"), 8);
        // Gate x is 13 whether or not the block is found, so only y depends on the search.
        EXPECT_EQ(num(at(quiln, "gate"), "x"), 13) << c.name;
        EXPECT_EQ(num(at(quiln, "gate"), "y"), c.found ? 43 : 36) << c.name;
        EXPECT_EQ(num(at(cJSON_GetArrayItem(at(doc.get(), "towns"), 0), "gate"), "y"), 52) << c.name;
        if (c.found) {
            char line[96];
            // The position reported is that of the y values, not of the signature: for offset
            // 20000 it is 20026, printed as 0x4e3a. Comparing the whole text also proves that
            // nothing else was written.
            std::snprintf(line, sizeof line, "extract: located towngate Y array in GV.EXE @ 0x%zx\n",
                          c.offset + 26);
            EXPECT_EQ(err, line) << c.name;
        } else {
            EXPECT_NE(err.find("extract: warning: towngate Y signature not found in GV.EXE"),
                      std::string::npos)
                << c.name;
        }
    }
}

// A matching signature is not enough: the y values must lie on the 64-row map as well. 200 would
// flip to 63 - 200 = -137, so the candidate is refused and the table is used with the usual
// warning.
TEST(ExGameJson, GateRowsOutsideTheMapAreNotTheArray) {
    unsigned char classic[26];
    for (int i = 0; i < 26; ++i)
        classic[i] = static_cast<unsigned char>(ex_flip_y(EX_TOWNS[i].gate.y));
    classic[3] = 200;
    std::vector<unsigned char> exe = exe_with_gates(40000, 20000, classic);
    std::string err;
    Json doc = build_quiet(nullptr, 0, exe.data(), exe.size(), &err);
    const cJSON *town = cJSON_GetArrayItem(at(doc.get(), "towns"), 3);
    EXPECT_EQ(num(at(town, "gate"), "y"), EX_TOWNS[3].gate.y);
    EXPECT_NE(err.find("extract: warning: towngate Y signature not found in GV.EXE"), std::string::npos);
}

// Checks all towns, not a sample, because the fallback has to supply the complete set of gates.
TEST(ExGameJson, NoExecutableFallsBackToTheTable) {
    std::string err;
    Json doc = build_quiet(nullptr, 0, nullptr, 0, &err);
    for (int i = 0; i < EX_TOWN_COUNT; ++i) {
        const cJSON *gate = at(cJSON_GetArrayItem(at(doc.get(), "towns"), i), "gate");
        EXPECT_EQ(num(gate, "x"), EX_TOWNS[i].gate.x) << i;
        EXPECT_EQ(num(gate, "y"), EX_TOWNS[i].gate.y) << i;
    }
    EXPECT_NE(err.find("falling back"), std::string::npos);
}

// Runs the scraper on a single continent, without the document builder. It walks the map row by
// row from the stored top, and the stored row becomes y = 63 - row.
TEST(ExGameJson, ScrapeFindsCellsRowByRowAndFlipsY) {
    struct Cell {
        int row, x;
        unsigned char code;
    };
    struct Case {
        const char *name;
        std::vector<Cell> cells;
        unsigned char code;
        // First id number to hand out, passed in through the counter.
        int start;
        std::vector<std::array<int, 3>> want;  // x, y, number
    };
    // In the row order case, row 2 is read before row 5 although x 60 is larger than x 40. That
    // gives (1, 61), (60, 61) and (40, 58), numbered 0 to 2.
    const std::vector<Case> cases = {
        {"none", {}, 139, 0, {}},
        {"one at the origin", {{0, 0, 139}}, 139, 0, {{0, 63, 0}}},
        {"row order beats x order",
         {{5, 40, 139}, {2, 60, 139}, {2, 1, 139}},
         139,
         0,
         {{1, 61, 0}, {60, 61, 1}, {40, 58, 2}}},
        {"other codes ignored", {{10, 10, 145}, {10, 11, 139}, {63, 63, 11}}, 139, 7, {{11, 53, 7}}},
        {"last cell", {{63, 63, 145}}, 145, 0, {{63, 0, 0}}},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> map(EX_LAND_ZONE_BYTES, 0);
        for (const Cell &cell : c.cells)
            map[cell.row * 64 + cell.x] = cell.code;
        int counter = c.start;
        // The counter is both input and output: ids start at its value and it moves on by one per
        // match, so a caller can continue the numbering over several calls. Starting at 7 with one
        // match gives thing_007 and leaves 8.
        Json arr(scrape_positions(map.data(), c.code, "thing", &counter));
        ASSERT_EQ(cJSON_GetArraySize(arr.get()), static_cast<int>(c.want.size())) << c.name;
        for (size_t i = 0; i < c.want.size(); ++i) {
            const cJSON *o = cJSON_GetArrayItem(arr.get(), static_cast<int>(i));
            EXPECT_EQ(num(o, "x"), c.want[i][0]) << c.name;
            EXPECT_EQ(num(o, "y"), c.want[i][1]) << c.name;
            char id[32];
            std::snprintf(id, sizeof id, "thing_%03d", c.want[i][2]);
            EXPECT_EQ(str(o, "id"), id) << c.name;
        }
        EXPECT_EQ(counter, c.start + static_cast<int>(c.want.size())) << c.name;
    }
}

// Each continent gets a different number of chests, z + 1, so ids that ran on from the previous
// continent or data read from the wrong block would show.
TEST(ExGameJson, ChestAndArmyIdsRestartOnEveryContinent) {
    std::vector<unsigned char> land(4 * EX_LAND_ZONE_BYTES, 0);
    for (int z = 0; z < 4; ++z) {
        unsigned char *m = land.data() + z * EX_LAND_ZONE_BYTES;
        // Chests go down one column from row 10, so the first one read has y 63 - 10 = 53. The
        // army on row 30 gets y 33, and its x shifts with z to tell the continents apart.
        for (int k = 0; k <= z; ++k)
            m[(10 + k) * 64 + 5] = EX_LAND_CHEST_CODE;
        m[30 * 64 + 20 + z] = EX_LAND_ARMY_CODE;
    }
    Json doc = build_quiet(land.data(), land.size(), nullptr, 0);
    for (int z = 0; z < 4; ++z) {
        const cJSON *zone = cJSON_GetArrayItem(at(doc.get(), "zones"), z);
        const cJSON *chests = at(zone, "chests");
        ASSERT_EQ(cJSON_GetArraySize(chests), z + 1) << z;
        EXPECT_EQ(str(cJSON_GetArrayItem(chests, 0), "id"), "treasure_chest_000") << z;
        EXPECT_EQ(num(cJSON_GetArrayItem(chests, 0), "y"), 53) << z;
        // Appending a single digit to the two zeros works because z stays below 10.
        EXPECT_EQ(str(cJSON_GetArrayItem(chests, z), "id"), "treasure_chest_00" + std::to_string(z));
        const cJSON *armies = at(zone, "wandering_armies");
        ASSERT_EQ(cJSON_GetArraySize(armies), 1) << z;
        EXPECT_EQ(str(cJSON_GetArrayItem(armies, 0), "id"), "wandering_army_000") << z;
        EXPECT_EQ(num(cJSON_GetArrayItem(armies, 0), "x"), 20 + z) << z;
        EXPECT_EQ(num(cJSON_GetArrayItem(armies, 0), "y"), 33) << z;
    }
}

// Every byte is a chest, so a continent with map data yields 64 * 64 = 4096 chests and one without
// yields none. Nothing in between is accepted.
TEST(ExGameJson, ContinentsBeyondTheMapDataKeepEveryOtherKey) {
    std::vector<unsigned char> land(4 * EX_LAND_ZONE_BYTES, EX_LAND_CHEST_CODE);
    struct Case {
        const char *name;
        const unsigned char *data;
        size_t size;
        int covered;  // continents with map data
    };
    const Case cases[] = {{"no map", nullptr, 0, 0},
                          {"one byte short of two", land.data(), 2 * EX_LAND_ZONE_BYTES - 1, 1},
                          {"exactly two", land.data(), 2 * EX_LAND_ZONE_BYTES, 2},
                          {"all four", land.data(), land.size(), 4}};
    Json full = build_quiet(land.data(), land.size(), nullptr, 0);
    for (const Case &c : cases) {
        Json doc = build_quiet(c.data, c.size, nullptr, 0);
        for (int z = 0; z < 4; ++z) {
            const cJSON *zone = cJSON_GetArrayItem(at(doc.get(), "zones"), z);
            const int want = z < c.covered ? 4096 : 0;
            EXPECT_EQ(cJSON_GetArraySize(at(zone, "chests")), want) << c.name << " zone " << z;
            EXPECT_EQ(cJSON_GetArraySize(at(zone, "wandering_armies")), 0) << c.name << " zone " << z;
            // Missing map data may empty the arrays but must not remove keys, so the layout is
            // compared with that of the fully covered document.
            EXPECT_EQ(keys_of(zone), keys_of(cJSON_GetArrayItem(at(full.get(), "zones"), z))) << c.name;
            EXPECT_EQ(cJSON_GetArraySize(at(zone, "signs")), EX_SIGN_COUNTS[z]) << c.name;
        }
    }
}

// An unknown id gives an empty array rather than null, so the result can be attached to a zone
// without a check. The capitalised Continentia shows that ids are matched case-sensitively.
TEST(ExGameJson, SignsForAnUnknownContinentAreEmpty) {
    for (const char *id : {"", "atlantis", "Continentia"}) {
        Json arr(embedded_signs_for_zone(id));
        ASSERT_TRUE(cJSON_IsArray(arr.get())) << id;
        EXPECT_EQ(cJSON_GetArraySize(arr.get()), 0) << id;
    }
    Json a(embedded_signs_for_zone("saharia"));
    Json b(embedded_signs_for_zone("saharia"));
    // Equal content in separate trees: the caller owns each result, and freeing or attaching one
    // leaves the other intact.
    EXPECT_TRUE(cJSON_Compare(a.get(), b.get(), true));
    EXPECT_NE(a.get(), b.get());  // each call hands out its own copy
}

// Guards the appended template by its group order and entry counts. Adding or removing a text
// means updating the matching count here.
TEST(ExGameJson, TemplateStringsCarryTheirGroupsAndCredits) {
    Json doc = build_quiet(nullptr, 0, nullptr, 0);
    const cJSON *strings = at(doc.get(), "strings");
    const std::vector<std::string> groups = {
        "lose",      "win",           "banners",       "combat_log",    "ui",
        "toasts",    "contract_view", "spells_view",   "menu",          "stats",
        "army_view", "morale",        "count_buckets", "difficulty",    "keybinds",
        "startup",   "controls",      "prompts",       "dialog_titles", "villain_descriptions"};
    EXPECT_EQ(keys_of(strings), groups);
    // The required banners and one description per class, with the optional texts of screens that
    // would otherwise show blank rows or drop a question (the goto panel, the modern chest choices,
    // the siege question after a gate report); the optional banners that switch features on stay
    // out, so those features stay off as in the classic game.
    EXPECT_EQ(cJSON_GetArraySize(at(strings, "banners")), 264);
    for (const char *present : {"goto_title", "goto_to", "goto_today", "goto_days", "goto_no_route", "goto_go",
                                "goto_cancel", "chest_gold_title", "chest_gold_found", "chest_gold_take",
                                "chest_gold_share", "castle_gate_owner", "castle_siege_ask"})
        EXPECT_NE(at(at(strings, "banners"), present), nullptr) << present;
    for (const char *optional : {"gm_goto", "signpost_header", "week_troops_left", "spell_combat_only"})
        EXPECT_EQ(at(at(strings, "banners"), optional), nullptr) << optional;
    // Another text that is left out on purpose, checked by name because the count alone would not
    // tell which entry is absent.
    EXPECT_EQ(at(at(strings, "combat_log"), "melee_no_kill"), nullptr);
    EXPECT_EQ(cJSON_GetArraySize(at(strings, "combat_log")), 21);
    EXPECT_EQ(cJSON_GetArraySize(at(strings, "ui")), 69);
    EXPECT_EQ(cJSON_GetArraySize(at(strings, "keybinds")), 20);
    EXPECT_EQ(cJSON_GetArraySize(at(at(strings, "menu"), "items")), 43);
    const cJSON *descs = at(strings, "villain_descriptions");
    // Loops over the villain table, so a villain added there also needs a description under the
    // same id, with these three keys in this order.
    for (const ExVillain &v : EX_VILLAINS) {
        const cJSON *d = at(descs, v.id);
        ASSERT_TRUE(cJSON_IsObject(d)) << v.id;
        EXPECT_EQ(keys_of(d), (std::vector<std::string>{"alias", "features", "crimes"})) << v.id;
    }
    for (const ExClass &c : EX_CLASSES) {
        // The banner key is built from the class id, as in class_desc_knight, so renaming a class
        // id also means renaming its banner.
        const std::string key = std::string("class_desc_") + c.id;
        EXPECT_TRUE(cJSON_IsString(at(at(strings, "banners"), key.c_str()))) << key;
    }
    const cJSON *credits = at(doc.get(), "credits");
    EXPECT_EQ(cJSON_GetArraySize(at(credits, "groups")), 3);
    // Searching the printed text finds the credit line wherever it sits in the groups. The text
    // has to be released with cJSON_free.
    char *text = cJSON_PrintUnformatted(credits);
    EXPECT_NE(std::string(text).find("Tallowmark contributors"), std::string::npos);
    cJSON_free(text);
    EXPECT_EQ(str(at(at(doc.get(), "audio"), "tunes"), "defeat"), "audio/tune_defeat.wav");
    EXPECT_EQ(str(at(at(doc.get(), "sprites"), "ui"), "alcove_troop"), "gnomes");
}

}  // namespace
