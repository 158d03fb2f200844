// The save-slot list: which slots hold a save of this pack, which nothing and
// which a file it cannot load, the used count among the offered five, and
// the rows' texts.
#include "uikit/save_slots.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/resources.h"
#include "save/save_paths.h"
#include "support/kit_scene.h"
#include "support/temp_dir.h"
#include "uikit/modern_list.h"

namespace {

// The fields are joined as plain text with no JSON escaping, so a quote or backslash in name or
// rank would break the document. The default version 11 is the one the scan accepts, while 10 is
// expected to come back as SAVE_OLD_VERSION. The text starts with the opening brace, so inserting
// at index 1 adds a new first field.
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
        // From here the save code looks in the temporary folder, so the scan sees just the files a
        // test writes.
        SavePathSetDirOverride(saves_.path().c_str());
    }
    void TearDown() override {
        // The override goes back to null while saves_ still exists, because members are destroyed
        // after TearDown.
        SavePathSetDirOverride(nullptr);
        scene_.reset();
    }
    TempDir saves_;
    std::unique_ptr<KitScene> scene_;
};

TEST_F(SaveSlotsTest, ScanTellsSavesFromFreeSlotsAndFilesThatCannotBeLoaded) {
    const std::string pack = scene_->res()->pack_id;
    saves_.write("save_0.dat", save_text("Aldo", "Knight", 412));
    saves_.write("save_1.dat", save_text("Old", "Knight", 3, 10));  // another format version
    saves_.write("save_2.dat", "not json");
    saves_.write("save_3.dat", save_text("Bertram the Unusually Long", "Lord Protector of All", 7));
    // A directory under a save's name exists but cannot be read as a file, which gives
    // SAVE_IO_ERROR instead of a free slot.
    saves_.mkdir("save_4.dat");
    std::string other = save_text("Stranger", "Knight", 5);
    // Index 1 is just behind the opening brace, so the text becomes {"pack_id": "another",
    // "version": 11, ... and stays valid JSON. Slot 6 gets the same treatment with the loaded
    // pack's own id and is accepted.
    saves_.write("save_5.dat", other.insert(1, "\"pack_id\": \"another\", "));
    std::string own = save_text("Mine", "Knight", 5);
    saves_.write("save_6.dat", own.insert(1, "\"pack_id\": \"" + pack + "\", "));
    saves_.write("save_7.dat", save_text("Later", "Knight", 9));  // beyond the offered five
    std::string zero = save_text("Zed", "Knight", 1);
    // A raw zero byte lands inside the quoted name, right before the Z. The slot must be refused
    // as a parse error, not shown with an empty name.
    saves_.write("save_8.dat", zero.insert(zero.find("Zed"), 1, '\0'));
    SaveSlotList list;
    saveslots_scan(&list);
    // Slots 0 and 3 are the loadable ones among indexes 0 to 4. Slot 6 loads too but lies past the
    // offered five, so it does not count.
    EXPECT_EQ(list.used, 2);
    // An unreadable file still occupies its slot. Files 0 to 8 all exist, so the first free index
    // is 9, which its row shows as number 10.
    EXPECT_EQ(saveslots_first_free(&list), 9);

    const std::string empty = scene_->res()->ui.startup.save_picker_empty;
    const std::string unreadable = saveslots_unreadable_label();
    struct Row {
        int slot;
        int state;
        int why;  // for an unreadable slot
        std::string label, hint;
    };
    // A used label is the slot number plus one, right-aligned to two places, two spaces, the name
    // cut or padded to 10 characters, a space, and the rank cut or padded to 13. "Bertram the
    // Unusually Long" therefore ends at "Bertram th" and "Lord Protector of All" at "Lord
    // Protecto". The days left go into the hint.
    const Row rows[] = {
        {0, SAVE_SLOT_USED, 0, " 1  Aldo       Knight       ", "412d"},
        {1, SAVE_SLOT_UNREADABLE, SAVE_OLD_VERSION, " 2  " + unreadable, ""},
        {2, SAVE_SLOT_UNREADABLE, SAVE_PARSE_ERROR, " 3  " + unreadable, ""},
        {3, SAVE_SLOT_USED, 0, " 4  Bertram th Lord Protecto", "7d"},
        {4, SAVE_SLOT_UNREADABLE, SAVE_IO_ERROR, " 5  " + unreadable, ""},
        {5, SAVE_SLOT_UNREADABLE, SAVE_OTHER_PACK, " 6  " + unreadable, ""},
        {6, SAVE_SLOT_USED, 0, " 7  Mine       Knight       ", "5d"},
        {8, SAVE_SLOT_UNREADABLE, SAVE_PARSE_ERROR, " 9  " + unreadable, ""},
        {9, SAVE_SLOT_FREE, 0, "10  " + empty, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.slot);
        EXPECT_EQ(saveslots_state(&list, r.slot), r.state);
        EXPECT_EQ(list.headers[r.slot].valid, r.state == SAVE_SLOT_USED);
        // The label starts as "x", which matches none of the expected texts, so a row that was
        // never written would show up.
        char label[ML_LABEL_SIZE] = "x", hint[ML_LABEL_SIZE] = "";
        EXPECT_TRUE(saveslots_row(&list, r.slot, label, hint, ML_LABEL_SIZE));
        EXPECT_EQ(label, r.label);
        EXPECT_EQ(hint, r.hint);
        // The reason is compared for unreadable slots alone; the zeros in the other table rows are
        // fillers.
        if (r.state != SAVE_SLOT_UNREADABLE) continue;
        EXPECT_EQ(list.why[r.slot], r.why);
        char why[160], want[160];
        saveslots_refusal_text(&list, r.slot, why, sizeof why);
        // The wanted text is built from the pack's own load_failed template, so the check follows
        // the pack's wording and does not hard-code it.
        const TemplatePair pair{"REASON", SaveResultText(r.why)};
        resources_format_template(want, sizeof want, scene_->res()->ui.toasts.load_failed, &pair, 1);
        EXPECT_STREQ(why, want);
    }
}

}  // namespace
