// The save-slot list: which slots hold a readable save, the used count among
// the offered five, and the rows' texts.
#include "uikit/save_slots.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/resources.h"
#include "save/save_paths.h"
#include "support/kit_scene.h"
#include "support/temp_dir.h"
#include "uikit/modern_list.h"

namespace {

std::string save_text(const char *name, const char *rank, int days, int version = 11) {
    return "{\"version\": " + std::to_string(version) + ", \"character\": {\"name\": \"" + name +
           "\", \"class\": \"knight\", \"rank_title\": \"" + rank +
           "\"}, \"stats\": {\"days_left\": " + std::to_string(days) +
           ", \"gold\": 100}, \"position\": {\"zone\": \"meadow\"}}";
}

class SaveSlotsTest : public ::testing::Test {
   protected:
    void SetUp() override {
        scene_ = std::make_unique<KitScene>(KitPack::Legacy);
        ASSERT_TRUE(scene_->ok());
        SavePathSetDirOverride(saves_.path().c_str());
    }
    void TearDown() override {
        SavePathSetDirOverride(nullptr);
        scene_.reset();
    }
    TempDir saves_;
    std::unique_ptr<KitScene> scene_;
};

TEST_F(SaveSlotsTest, ScanCountsReadableSavesAmongTheOfferedSlots) {
    saves_.write("save_0.dat", save_text("Aldo", "Knight", 412));
    saves_.write("save_1.dat", save_text("Old", "Knight", 3, 10));  // another format version
    saves_.write("save_2.dat", "not json");
    saves_.write("save_3.dat", save_text("Bertram the Unusually Long", "Lord Protector of All", 7));
    saves_.write("save_7.dat", save_text("Later", "Knight", 9));  // beyond the offered five
    SaveSlotList list;
    saveslots_scan(&list);
    EXPECT_EQ(list.used, 2);
    EXPECT_TRUE(list.headers[0].valid);
    EXPECT_FALSE(list.headers[1].valid);
    EXPECT_FALSE(list.headers[2].valid);
    EXPECT_TRUE(list.headers[7].valid);

    struct Row {
        int row;
        std::string label, hint;
    };
    const std::string empty = scene_->res()->ui.startup.save_picker_empty;
    const Row rows[] = {
        {0, " 1  Aldo       Knight       ", "412d"},
        {1, " 2  " + empty, ""},
        {3, " 4  Bertram th Lord Protecto", "7d"},
        {9, "10  " + empty, ""},
    };
    for (const Row &r : rows) {
        char label[ML_LABEL_SIZE] = "x", hint[ML_LABEL_SIZE] = "";
        EXPECT_TRUE(saveslots_row(&list, r.row, label, hint, ML_LABEL_SIZE));
        EXPECT_EQ(label, r.label) << "row " << r.row;
        EXPECT_EQ(hint, r.hint) << "row " << r.row;
    }
}

}  // namespace
