// The start-up pages' small rules, case by case: which characters a name
// takes and how a confirmed name ends, the save picker's first row and what
// choosing a row asks for, the classes shown and the ids chosen, the title
// menu's entries, the caret's blink, the introduction text and the load page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "resources/resources.h"
#include "screens/class_select.h"
#include "screens/modern_gamemenu.h"
#include "screens/new_game_pages.h"
#include "screens/save_picker.h"
#include "screens/startup_flow.h"
#include "support/startup_pack.h"
#include "uikit/modern_list.h"
#include "uikit/save_slots.h"
#include "world/game.h"

namespace {

// Letters, digits and spaces are taken, and everything else in the table is refused: punctuation,
// control characters, the terminator and a byte outside ASCII. The length is what the name holds
// before the new character, so at 9 the tenth still fits and at 10 nothing more does.
TEST(StartupNameRules, WhichCharactersANameTakes) {
    struct Case {
        int length;
        char byte;
        bool taken;
    };
    const Case cases[] = {
        {0, 'a', true},   {0, 'Z', true},   {3, '7', true},         {3, ' ', true},  {9, 'x', true},
        {10, 'x', false}, {11, 'x', false}, {0, '-', false},        {0, '_', false}, {0, '\n', false},
        {0, '\0', false}, {0, '%', false},  {2, char(0xe9), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(name_char_allowed("", c.length, c.byte), c.taken) << c.length << " '" << c.byte << "'";
}

TEST(StartupNameRules, AConfirmedName) {
    StartupScene scene;
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    struct Case {
        const char *default_name;
        const char *typed;
        const char *result;
    };
    // An empty entry falls back to the default name, and either one gets its first character
    // raised if it is a lower-case letter. A leading digit or space is kept and nothing after it
    // is raised, so " ada" stays as typed.
    const Case cases[] = {
        {"Hero", "", "Hero"},
        {"hero", "", "Hero"},
        {"Bartholomew the Bold", "", "Bartholome"},  // the default name is cut to ten
        {"Hero", "zed", "Zed"},
        {"Hero", "9lives", "9lives"},
        {"Hero", " ada", " ada"},
        {"Hero", "Ada", "Ada"},
    };
    for (const Case &c : cases) {
        // The default name lives in the scene's resources, which all the cases share, so each case
        // sets it again before calling name_finish.
        std::snprintf(res->default_name, sizeof res->default_name, "%s", c.default_name);
        char name[HERO_NAME_MAX + 1];
        std::snprintf(name, sizeof name, "%s", c.typed);
        // The name is finished in place: the buffer goes in with the typed text and comes out with
        // the result, so its size has to cover the default name as well.
        name_finish(res, name, sizeof name);
        EXPECT_STREQ(name, c.result) << c.default_name << " / " << c.typed;
    }
}

// The caret is off for the first half of each second and on from the half onwards, the boundary
// included. At 1.6 the fraction is 0.6, so it is on; at 2.2 it is 0.2, so it is off.
TEST(StartupNameRules, TheCaretBlinksEveryHalfSecond) {
    const struct {
        double timer;
        bool on;
    } cases[] = {{0.0, false}, {0.49, false}, {0.5, true}, {0.99, true},
                 {1.0, false}, {1.6, true},   {2.2, false}};
    for (const auto &c : cases)
        EXPECT_EQ(caret_on(c.timer), c.on) << c.timer;
}

TEST(StartupSavePickerRules, TheFirstRowAndWhatAChoiceAsksFor) {
    // Builds a slot list in memory, with no save files involved. A used slot has both a valid
    // header and the used state; an unreadable one has a state and a reason but no valid header.
    // Slots named in neither list keep their zero values and count as free.
    auto slots_with = [](std::initializer_list<int> used, std::initializer_list<int> unreadable = {}) {
        SaveSlotList list{};
        for (int s : used) {
            list.headers[s].valid = true;
            list.state[s] = SAVE_SLOT_USED;
        }
        for (int s : unreadable) {
            list.state[s] = SAVE_SLOT_UNREADABLE;
            list.why[s] = SAVE_PARSE_ERROR;
        }
        return list;
    };
    struct Case {
        const char *name;
        SaveSlotList slots;
        int first_row;
        int row;
        int kind;
        int slot;
    };
    const SaveSlotList all = slots_with({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // A row is a slot number, except for the new-game row. The cursor opens on the lowest used
    // slot, or on the new-game row when no slot is used; with 2 and 6 used it opens on 2.
    const Case cases[] = {
        {"no saves: the new-game row", slots_with({}), SAVE_PICKER_NEW_GAME_ROW, SAVE_PICKER_NEW_GAME_ROW,
         START_NEW_GAME, 0},
        {"a used slot loads", slots_with({2, 6}), 2, 6, START_LOAD, 6},
        {"a free slot starts a new game there", slots_with({2, 6}), 2, 4, START_NEW_GAME, 4},
        {"the new-game row takes the first free slot", slots_with({0, 1, 3}), 0, SAVE_PICKER_NEW_GAME_ROW,
         START_NEW_GAME, 2},
        {"all ten used: slot 0", all, 0, SAVE_PICKER_NEW_GAME_ROW, START_NEW_GAME, 0},
        // A file that cannot be loaded is no free slot: a new game never
        // goes where it would be replaced.
        {"the new-game row passes over unreadable slots", slots_with({0}, {1, 2}), 0, SAVE_PICKER_NEW_GAME_ROW,
         START_NEW_GAME, 3},
        {"the cursor opens on a used slot, not an unreadable one", slots_with({4}, {1}), 4, 4, START_LOAD, 4},
        {"a used slot beyond the first five", slots_with({9}), 9, 9, START_LOAD, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(save_picker_first_row(&c.slots), c.first_row);
        StartRequest request{};
        save_picker_choose(&c.slots, c.row, &request);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.slot, c.slot);
    }
}

TEST(StartupSavePickerRules, TheLoadPageOffersTheFirstFiveSlots) {
    // The save in slot 7 lies beyond the five slots this page offers, so it must add no row and
    // change no count.
    StartupScene scene(StartupPackOptions{}, {{0, "Corwin", 3}, {3, "Maud", 9}, {7, "Later", 2}});
    ASSERT_TRUE(scene.ok());
    const Resources *res = scene.res();
    SaveSlotList slots;
    // The scan takes only the list to fill and finds the saves the scene was given, so the scene
    // has to be built first.
    saveslots_scan(&slots);
    ModernMenuPage page;
    save_picker_page(&page, &slots);
    EXPECT_STREQ(page.title, res->ui.ui2.title_load_adventure);
    // Five slot rows and Back, whatever the number of saves.
    ASSERT_EQ(page.count, 6);
    EXPECT_EQ(page.pinned, 1);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const bool used = i == 0 || i == 3;
        EXPECT_EQ(page.items[i].code, ITEM_CODE_SLOT_FIRST + i);
        // An empty slot is disabled here because the page can only load, whereas in
        // save_picker_choose a free slot's row starts a new game.
        EXPECT_EQ(page.items[i].enabled, used);
        EXPECT_STREQ(page.items[i].description, used ? res->banners.gmd_load : res->banners.gmr_empty_slot);
    }
    EXPECT_EQ(page.items[5].code, ITEM_CODE_BACK);
    EXPECT_TRUE(page.items[5].enabled);
    EXPECT_STREQ(page.items[5].label, res->ui.menu_items.gm_back);
    EXPECT_EQ(gm_first_enabled(&page), 0);

    // The rows: the slots as save slots with the page's enabled flags, then
    // Back as a plain row.
    const SavePickerRows rows{&page, &slots};
    char label[ML_LABEL_SIZE], hint[ML_HINT_SIZE];
    // The return value is the row's enabled flag, while the text goes to the two buffers. The cast
    // is needed because rows is const and the function takes a pointer to non-const.
    EXPECT_TRUE(title_slot_row(const_cast<SavePickerRows *>(&rows), 3, label, hint, ML_LABEL_SIZE));
    EXPECT_NE(std::string(label).find("Maud"), std::string::npos);
    EXPECT_FALSE(title_slot_row(const_cast<SavePickerRows *>(&rows), 2, label, hint, ML_LABEL_SIZE));
    EXPECT_NE(std::string(label).find(res->ui.startup.save_picker_empty), std::string::npos);
    EXPECT_TRUE(title_slot_row(const_cast<SavePickerRows *>(&rows), 5, label, hint, ML_LABEL_SIZE));
    EXPECT_STREQ(label, res->ui.menu_items.gm_back);
    // Row 6 is one past Back: an index outside the page reports a disabled row.
    EXPECT_FALSE(title_slot_row(const_cast<SavePickerRows *>(&rows), 6, label, hint, ML_LABEL_SIZE));
}

TEST(StartupSavePickerRules, WithoutSavesOnlyBackIsEnabled) {
    StartupScene scene;
    ASSERT_TRUE(scene.ok());
    SaveSlotList slots;
    saveslots_scan(&slots);
    ModernMenuPage page;
    save_picker_page(&page, &slots);
    // All five slot rows are disabled, so the search runs past them to Back at index 5.
    EXPECT_EQ(gm_first_enabled(&page), 5);
}

TEST(StartupClassRules, ClassesShownAndIdsChosen) {
    StartupScene scene;
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    ASSERT_EQ(res->class_count, SP_CLASSES);
    EXPECT_EQ(class_select_count(res), SP_CLASSES);
    // The legacy page offers the letters A to D only.
    g_layout.modern = 0;
    EXPECT_EQ(class_select_count(res), CLASS_SELECT_LEGACY_MAX);
    // The layout is global state, so the legacy value would carry over into the checks that
    // follow.
    g_layout.modern = 1;
    EXPECT_EQ(class_select_count(nullptr), 1) << "a pack without classes still shows one column";

    struct Case {
        int position;
        const char *id;
    };
    // Position -1 has no class behind it and still gives a usable id, the same "knight" as
    // position 5.
    const Case cases[] = {{0, "ranger"}, {4, "herald"}, {5, "knight"}, {-1, "knight"}};
    for (const Case &c : cases) {
        char id[24];
        class_select_id(res, c.position, id, sizeof id);
        EXPECT_STREQ(id, c.id) << c.position;
    }
    // Ids keep at most 23 characters.
    std::snprintf(res->classes[1].id, sizeof res->classes[1].id, "%s", "an_unusually_long_class_ident");
    // The buffer has room for 23 characters and the terminator, so the 29-character id loses its
    // last six, "_ident".
    char id[24];
    class_select_id(res, 1, id, sizeof id);
    EXPECT_STREQ(id, "an_unusually_long_class");
    StartRequest request{};
    EXPECT_EQ(std::strlen(request.class_id), 0u);
    std::snprintf(request.class_id, sizeof request.class_id, "%s", "brute");
    // The class is looked up by id. The id of class 1 was overwritten above, so this check has to
    // use another class.
    EXPECT_STREQ(new_game_class(res, &request)->name, "Brute");
    std::snprintf(request.class_id, sizeof request.class_id, "%s", "nobody");
    EXPECT_STREQ(new_game_class(res, &request)->name, "Ranger") << "an unknown class: the first";
    // An empty id is treated like an unknown one, so the result can be used without a null check
    // in both cases.
    request.class_id[0] = '\0';
    EXPECT_STREQ(new_game_class(res, &request)->name, "Ranger");
}

TEST(StartupTitleRules, TheIntroductionEntryComesFirstWhenThereIsOne) {
    for (bool intro : {false, true}) {
        SCOPED_TRACE(intro ? "with an intro" : "without");
        StartupPackOptions o;
        o.intro = intro;
        // The intro option belongs to the pack the scene is built from, so each pass builds a
        // scene of its own.
        StartupScene scene(o);
        ASSERT_TRUE(scene.ok());
        int entries[TITLE_ENTRIES_MAX];
        const int n = title_menu_entries(scene.res(), entries);
        // Only the first n entries are compared; the array is sized for the longest menu and its
        // tail may be unset.
        std::vector<int> got(entries, entries + n);
        std::vector<int> want = {TITLE_NEW_ADVENTURE, TITLE_LOAD_ADVENTURE, TITLE_CREDITS, TITLE_EXIT};
        if (intro) want.insert(want.begin(), TITLE_INTRO);
        EXPECT_EQ(got, want);
    }
}

TEST(StartupIntroRules, TheIntroductionTextNamesTheHeroAndTheClass) {
    StartupScene scene(StartupPackOptions{false});
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    std::snprintf(res->banners.new_game_intro, sizeof res->banners.new_game_intro, "%s",
                  "%NAME% the %CLASS%, %UNKNOWN% stays.");
    struct Case {
        const char *class_id;
        const char *name;
        const char *text;
    };
    // An unknown or empty class id leaves the class name blank, unlike new_game_class, which falls
    // back to the first class. An empty hero name becomes "Hero". Inserted text is not searched
    // again, so a hero called "%CLASS%" keeps that name, and a placeholder the function does not
    // know stays as written.
    const Case cases[] = {
        {"paladin", "Wynn", "Wynn the Paladin, %UNKNOWN% stays."},
        {"", "Wynn", "Wynn the , %UNKNOWN% stays."},
        {"nobody", "", "Hero the , %UNKNOWN% stays."},
        {"knight", "%CLASS%", "%CLASS% the Knight, %UNKNOWN% stays."},
    };
    for (const Case &c : cases) {
        char out[NEW_GAME_INTRO_SIZE];
        new_game_intro_body(res, c.class_id, c.name, out);
        EXPECT_STREQ(out, c.text) << c.class_id << " / " << c.name;
    }
    // A long text is cut to the 320 bytes of the page.
    std::string banner(300, 'x');
    // With a ten-letter name the full text would be 300 + 3 * 11 = 333 characters. The page keeps
    // 319 and the terminator, so the limit falls inside the second name.
    banner += " %NAME% %NAME% %NAME%";
    std::snprintf(res->banners.new_game_intro, sizeof res->banners.new_game_intro, "%s", banner.c_str());
    char out[NEW_GAME_INTRO_SIZE];
    new_game_intro_body(res, "knight", "Abcdefghij", out);
    EXPECT_EQ(std::strlen(out), size_t(NEW_GAME_INTRO_SIZE - 1));
}

TEST(StartupRequestRules, DifficultyRowsAndTheRecord) {
    const int rows[] = {DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD, DIFFICULTY_IMPOSSIBLE};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(difficulty_of_row(row), rows[row]);
    // Back gives the same answer as the normal row, so a caller has to test for the Back row
    // itself before converting.
    EXPECT_EQ(difficulty_of_row(DIFFICULTY_BACK_ROW), DIFFICULTY_NORMAL);
    // Pins the size of the record: a field added, removed or resized so that the total changes
    // fails here.
    EXPECT_EQ(sizeof(StartRequest), 68u);
    // Without a request to fill in, the flow returns false and writes nothing.
    EXPECT_FALSE(startup_flow(nullptr, nullptr, nullptr, nullptr, false));
    StartRequest request;
    // The record starts full of non-zero bytes, so a slot of 0 afterwards can only have been
    // written by the call.
    std::memset(&request, 0x5a, sizeof request);
    EXPECT_FALSE(startup_flow(nullptr, nullptr, nullptr, &request, false));
    EXPECT_EQ(request.kind, START_QUIT);
    EXPECT_EQ(request.slot, 0) << "the request is cleared first";
}

}  // namespace
