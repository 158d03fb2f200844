// game.json synthesis from classic files made by the encoders and read back by the real readers:
// LAND.ORG in a 256.CC archive and the gate block in a packed GV.EXE.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"
#include "extract/ex_gamejson.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_tables.h"

namespace {

// Yields null for a missing key, and cJSON also accepts a null object, so nested calls simply pass
// the null outward. A caller that reads valueint straight off the result needs the key to exist.
const cJSON *at(const cJSON *obj, const char *key) {
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

// Owns the loaded archive and the malloc'ed executable, so an early return from a failed assertion
// still releases both. The members start zeroed because the destructor runs even when loading
// never happened. Pass it by pointer: a copy would free exe twice.
struct Classic {
    CcArchive archive{};
    unsigned char *exe = nullptr;
    size_t exe_size = 0;
    ~Classic() {
        ex_cc_free(&archive);
        std::free(exe);
    }
};

// One chest on each continent at (7, 9) and one army on saharia at (30, 2); the gate block at image
// offset 4000 gives Quiln Point the classic gate y 27 (written 36) and Riverton 10 (written 53).
void make_classic(bool with_land, bool with_gates, Classic *out) {
    // Four continents back to back, one byte per cell and 64 cells per row. Rows are stored
    // flipped, so the chest at y 9 goes to row 54, byte 54 * 64 + 7 = 3463 of its continent.
    CgBytes land(4 * EX_LAND_ZONE_BYTES, 0);
    for (int z = 0; z < 4; ++z)
        land[z * EX_LAND_ZONE_BYTES + ex_flip_y(9) * 64 + 7] = EX_LAND_CHEST_CODE;
    land[3 * EX_LAND_ZONE_BYTES + ex_flip_y(2) * 64 + 30] = EX_LAND_ARMY_CODE;
    // This entry is written in every case, so the archive still has content when LAND.ORG is left
    // out.
    std::vector<CgCcEntry> entries = {{"MCGA.DRV", CgBytes(1600, 7)}};
    if (with_land) entries.push_back({"LAND.ORG", land});
    CgBytes cc;
    std::string error;
    // A failed ASSERT in a void helper returns from the helper only, which is why the test checks
    // HasFatalFailure after calling it.
    ASSERT_TRUE(cg_cc_write(entries, &cc, &error)) << error;
    // GoogleTest allows one stderr capture at a time, so this one has to end before the test
    // starts its own.
    testing::internal::CaptureStderr();
    ASSERT_EQ(ex_cc_load(cc.data(), cc.size(), &out->archive), 0);

    CgBytes image(8192, 0);
    if (with_gates) {
        for (int i = 0; i < 26; ++i) {
            image[4000 + i] = EX_TOWN_GATE_SIGNATURE[i];
            image[4026 + i] = static_cast<uint8_t>(ex_flip_y(EX_TOWNS[i].gate.y));
        }
        // 63 - 10 = 53, one more than the 52 of the built-in table, so the result shows which
        // source was used.
        image[4026 + 0] = 10;
    }
    CgBytes gv;
    ASSERT_TRUE(cg_gv_exe_packed(image, &gv, &error)) << error;
    ASSERT_EQ(ex_unpack_gv_exe(gv.data(), gv.size(), &out->exe, &out->exe_size), 0);
    testing::internal::GetCapturedStderr();
}

TEST(ExGameJsonClassic, ReadsMapAndGatesThroughTheReaders) {
    struct Case {
        const char *name;
        bool land, gates;
        int riverton_gate_y;
        const char *gate_line;
    };
    const Case cases[] = {
        {"everything", true, true, 53, "extract: located towngate Y array in GV.EXE @ 0x"},
        {"no LAND.ORG", false, true, 53, "extract: located towngate Y array in GV.EXE @ 0x"},
        {"no gate block", true, false, 52, "extract: warning: towngate Y signature not found"},
    };
    for (const Case &c : cases) {
        Classic classic;
        make_classic(c.land, c.gates, &classic);
        if (testing::Test::HasFatalFailure()) return;
        testing::internal::CaptureStderr();
        cJSON *doc = ex_gamejson_synthesize(&classic.archive, classic.exe, classic.exe_size);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(doc, nullptr) << c.name;
        // rfind with position 0 is a prefix test: the gate message has to be the first thing
        // written to stderr.
        EXPECT_EQ(err.rfind(c.gate_line, 0), 0u) << c.name << ": " << err;
        if (c.gates) {
            EXPECT_NE(err.find("0xfda"), std::string::npos) << err;
        }  // 4000 + 26 + 32
        const cJSON *towns = at(doc, "towns");
        EXPECT_EQ(at(at(cJSON_GetArrayItem(towns, 0), "gate"), "y")->valueint, c.riverton_gate_y) << c.name;
        // The image and the table agree on 36 here, so the value holds whether or not the gate
        // block is found.
        EXPECT_EQ(at(at(cJSON_GetArrayItem(towns, 8), "gate"), "y")->valueint, 36) << c.name;
        for (int z = 0; z < 4; ++z) {
            const cJSON *zone = cJSON_GetArrayItem(at(doc, "zones"), z);
            const cJSON *chests = at(zone, "chests");
            ASSERT_EQ(cJSON_GetArraySize(chests), c.land ? 1 : 0) << c.name << " zone " << z;
            if (c.land) {
                EXPECT_EQ(at(cJSON_GetArrayItem(chests, 0), "x")->valueint, 7);
                EXPECT_EQ(at(cJSON_GetArrayItem(chests, 0), "y")->valueint, 9);
                EXPECT_STREQ(at(cJSON_GetArrayItem(chests, 0), "id")->valuestring, "treasure_chest_000");
            }
            EXPECT_EQ(cJSON_GetArraySize(at(zone, "wandering_armies")), (c.land && z == 3) ? 1 : 0) << c.name;
            // Signs do not depend on LAND.ORG, so their counts stay the same in every case.
            EXPECT_EQ(cJSON_GetArraySize(at(zone, "signs")), EX_SIGN_COUNTS[z]) << c.name;
        }
        cJSON_Delete(doc);
    }
}

TEST(ExGameJsonClassic, NullArchiveAndExecutableStillGiveADocument) {
    testing::internal::CaptureStderr();
    cJSON *doc = ex_gamejson_synthesize(nullptr, nullptr, 0);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(cJSON_GetArraySize(at(cJSON_GetArrayItem(at(doc, "zones"), 0), "chests")), 0);
    // cJSON keeps members in a linked list in insertion order, so the last sibling is the last key
    // written.
    cJSON *last = doc->child;
    while (last && last->next)
        last = last->next;
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->string, "strings");
    cJSON_Delete(doc);
}

}  // namespace
