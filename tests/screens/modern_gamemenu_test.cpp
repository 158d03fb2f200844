// The modern game menu on the default pack in the modern mode: every page's
// rows (codes, key hints, enabled flags, texts) in the hero's states that
// change them, the rows' effects through the real play loop (keys injected for
// the map, pages, the depth limit, confirmations and actions, the debug page),
// and its pages drawn headless, pinned by golden hashes and probed.
#include "screens/modern_gamemenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/menu_actions.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "screens/loop_player.h"
#include "support/scoped_save_dir.h"
#include "support/temp_dir.h"
#include "support/touch_frames.h"
#include "uikit/modern_list.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"
#include "uikit/save_slots.h"
#include "uikit/ui_services.h"

namespace {

std::string slot_path(const Resources *res, int slot) {
    char path[1024];
    EXPECT_TRUE(SavePathGetSlot(res->pack_id, slot, path, sizeof path));
    return path;
}

void save_slot(AdventureFrame &f, int slot) {
    ASSERT_EQ(SaveGameWrite(slot_path(f.res(), slot).c_str(), &f.game(), &f.map(), &f.fog()), 0);
}

template <size_t N>
void set_text(char (&field)[N], const char *text) {
    std::snprintf(field, N, "%s", text);
}

struct Row {
    int code;
    const char *hint;
    bool enabled;
};

std::vector<Row> rows_of(const ModernMenuPage &page) {
    std::vector<Row> rows;
    for (int i = 0; i < page.count; ++i)
        rows.push_back({page.items[i].code, page.items[i].key_hint, page.items[i].enabled});
    return rows;
}

std::string describe(const std::vector<Row> &rows) {
    std::string s;
    for (const Row &r : rows)
        s += std::to_string(r.code) + "/" + r.hint + (r.enabled ? "" : "(off)") + " ";
    return s;
}

enum class HeroState { OnFootWithTroops, NoTroops, FlyingOnBoat };

struct PageCase {
    const char *name;
    int kind;
    HeroState hero;
    bool debug;
    std::vector<int> saved_slots;
    bool goto_text;
    std::vector<Row> rows;
    int pinned;
};

class MenuPages : public testing::TestWithParam<PageCase> {};

TEST_P(MenuPages, RowsFollowTheHeroAndTheSaves) {
    const PageCase &c = GetParam();
    AdventureFrame f(FrameSetup::modern_640x400());
    ASSERT_TRUE(f.ok());
    ScopedSaveDir saves;
    Resources *res = f.res();
    Game &g = f.game();
    set_text(res->banners.gm_goto, c.goto_text ? "Go to" : "");
    if (c.hero == HeroState::NoTroops)
        for (ArmySlot &slot : g.army)
            slot.count = 0;
    if (c.hero == HeroState::FlyingOnBoat) {
        g.mount = MOUNT_FLY;
        g.travel_mode = TRAVEL_BOAT;
    }
    for (int slot : c.saved_slots)
        save_slot(f, slot);
    modern_gamemenu_open(c.debug);

    ModernMenuPage page;
    modern_gamemenu_page(&g, c.kind, &page);
    const std::vector<Row> got = rows_of(page);
    ASSERT_EQ(got.size(), c.rows.size()) << describe(got);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].code, c.rows[i].code) << "row " << i << ": " << describe(got);
        EXPECT_STREQ(got[i].hint, c.rows[i].hint) << "row " << i;
        EXPECT_EQ(got[i].enabled, c.rows[i].enabled) << "row " << i << ": " << describe(got);
    }
    EXPECT_EQ(page.pinned, c.pinned);
    // The first enabled row is where the page opens.
    int first = 0;
    while (first < page.count && !page.items[first].enabled)
        ++first;
    EXPECT_EQ(open_cursor(&g, c.kind), first < page.count ? first : 0);
}

constexpr int BACK = ITEM_CODE_BACK;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, MenuPages,
    testing::Values(
        PageCase{"Root", GM_PAGE_ROOT, HeroState::OnFootWithTroops, false, {}, false,
                 {{100101, "", true}, {100102, "", true}, {100103, "", true}, {BACK, "", true},
                  {100202, "", true}},
                 2},
        PageCase{"Hero", GM_PAGE_HERO, HeroState::OnFootWithTroops, false, {}, false,
                 {{65, "A", true}, {86, "V", true}, {73, "I", true}, {80, "P", true}, {68, "D", true},
                  {BACK, "", true}},
                 1},
        PageCase{"HeroWithoutTroops", GM_PAGE_HERO, HeroState::NoTroops, false, {}, false,
                 {{65, "A", true}, {86, "V", true}, {73, "I", true}, {80, "P", true}, {68, "D", false},
                  {BACK, "", true}},
                 1},
        PageCase{"WorldOnFoot", GM_PAGE_WORLD, HeroState::OnFootWithTroops, false, {}, false,
                 {{77, "M", true}, {85, "U", true}, {83, "S", true}, {70, "F", true}, {87, "W", true},
                  {325, "5", true}, {78, "N", false}, {BACK, "", true}},
                 1},
        PageCase{"WorldFlyingOnBoatWithGoto", GM_PAGE_WORLD, HeroState::FlyingOnBoat, false, {}, true,
                 {{77, "M", true}, {71, "G", true}, {85, "U", true}, {83, "S", true}, {76, "L", true},
                  {87, "W", true}, {325, "5", true}, {78, "N", true}, {BACK, "", true}},
                 1},
        PageCase{"GameWithoutSaves", GM_PAGE_GAME, HeroState::OnFootWithTroops, false, {}, false,
                 {{100104, "", true}, {100105, "", false}, {100200, "C", true}, {100201, "", true},
                  {BACK, "", true}},
                 1},
        PageCase{"GameOnlyLaterSlotsUsed", GM_PAGE_GAME, HeroState::OnFootWithTroops, false, {5, 9}, false,
                 {{100104, "", true}, {100105, "", false}, {100200, "C", true}, {100201, "", true},
                  {BACK, "", true}},
                 1},
        PageCase{"GameDebugWithASave", GM_PAGE_GAME, HeroState::OnFootWithTroops, true, {2}, false,
                 {{100106, "", true}, {100104, "", true}, {100105, "", true}, {100200, "C", true},
                  {100201, "", true}, {BACK, "", true}},
                 1},
        PageCase{"Save", GM_PAGE_SAVE, HeroState::OnFootWithTroops, false, {1}, false,
                 {{100300, "", true}, {100301, "", true}, {100302, "", true}, {100303, "", true},
                  {100304, "", true}, {BACK, "", true}},
                 1},
        PageCase{"Load", GM_PAGE_LOAD, HeroState::OnFootWithTroops, false, {2, 4, 6}, false,
                 {{100300, "", false}, {100301, "", false}, {100302, "", true}, {100303, "", false},
                  {100304, "", true}, {BACK, "", true}},
                 1},
        PageCase{"Debug", GM_PAGE_DEBUG, HeroState::OnFootWithTroops, true, {}, false,
                 {{100400, "", true}, {100401, "", true}, {100402, "", true}, {100403, "", true},
                  {100404, "", true}, {100405, "", true}, {100406, "", true}, {100407, "", true},
                  {100408, "", true}, {100409, "", true}, {BACK, "", true}},
                 1},
        PageCase{"Unknown", 7, HeroState::OnFootWithTroops, true, {}, false, {}, 0}),
    [](const testing::TestParamInfo<PageCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(MenuPageTexts, LabelsAndDescriptionsAreThePacksAndTheShells) {
    AdventureFrame f(FrameSetup::modern_640x400());
    ASSERT_TRUE(f.ok());
    ScopedSaveDir saves;
    const Resources *res = f.res();
    Game &g = f.game();
    modern_gamemenu_open(true);
    ModernMenuPage page;
    modern_gamemenu_page(&g, GM_PAGE_ROOT, &page);
    EXPECT_STREQ(page.title, res->ui.menu_items.gm_title);
    EXPECT_STREQ(page.items[0].label, res->ui.menu_items.gm_hero);
    EXPECT_STREQ(page.items[3].label, res->ui.menu_items.gm_close);
    EXPECT_STREQ(page.items[3].description, res->banners.gmd_back);
    EXPECT_STREQ(page.items[4].label, res->ui.menu_items.gm_exit);

    for (ArmySlot &slot : g.army)
        slot.count = 0;
    modern_gamemenu_page(&g, GM_PAGE_HERO, &page);
    EXPECT_STREQ(page.items[4].description, res->banners.gmr_no_troops);
    EXPECT_STREQ(page.items[5].label, res->ui.menu_items.gm_back);
    EXPECT_STREQ(page.items[5].description, res->banners.gmd_back_up);

    modern_gamemenu_page(&g, GM_PAGE_GAME, &page);
    EXPECT_STREQ(page.items[2].description, res->banners.gmr_no_saves);

    modern_gamemenu_page(&g, GM_PAGE_DEBUG, &page);
    for (int i = 0; i < CHEAT_COUNT; ++i) {
        EXPECT_STREQ(page.items[i].label, cheat_label(i));
        EXPECT_STREQ(page.items[i].description, cheat_desc(i));
    }

    save_slot(f, 1);
    SaveSlotList slots;
    saveslots_scan(&slots);
    gm_load_page(&page, &slots, "Continue");
    EXPECT_STREQ(page.title, "Continue");
    EXPECT_STREQ(page.items[0].description, res->banners.gmr_empty_slot);
    EXPECT_STREQ(page.items[1].description, res->banners.gmd_load);
    EXPECT_STREQ(page.items[1].label, "") << "slot rows are drawn from the slot list";
}

// The menu through the real play loop: Esc opens it on the map.
class MenuPlay : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(f_.ok());
        views_menu_set_debug(false);
        player_ = std::make_unique<Player>(f_, &actions_);
        open_menu();
    }
    void TearDown() override {
        views_menu_set_debug(false);
        toast_show("");  // no toast of these games over later frames
    }

    void open_menu() {
        player_->press(KEY_ESCAPE);
        ASSERT_EQ(views_active(), VIEW_GAME_MENU);
    }
    std::string path() {
        char out[128];
        modern_gamemenu_path(&f_.game(), out, sizeof out);
        return out;
    }
    // Y to the open question: read in the frame after it is pressed, the
    // answer in that frame, the action (which ends the loop) in the next.
    void yes_ends_the_loop() {
        platform_inject_key(KEY_Y, true);
        EXPECT_TRUE(player_->step());
        platform_inject_key(KEY_Y, false);
        EXPECT_TRUE(player_->step());
        EXPECT_FALSE(player_->step());
    }
    // Moves the cursor down n rows and chooses.
    void choose(int down) {
        for (int i = 0; i < down; ++i)
            player_->press(KEY_DOWN);
        player_->press(KEY_ENTER);
    }

    AdventureFrame f_{FrameSetup::modern_640x400()};
    ScopedSaveDir saves_;
    MenuActions actions_{menu_save, menu_load, menu_new, menu_quit};
    std::unique_ptr<Player> player_;
};

TEST_F(MenuPlay, AHeroRowClosesTheMenuAndItsKeyOpensTheViewNextFrame) {
    EXPECT_EQ(path(), "Game Menu");
    choose(0);
    EXPECT_EQ(path(), "Game Menu > Hero");
    // Enter on Army (a key injected now is read in the next frame): the
    // menu goes in the frame that reads it, and the A it leaves behind opens
    // the army one frame later.
    platform_inject_key(KEY_ENTER, true);
    player_->frames(2);
    EXPECT_EQ(views_active(), VIEW_NONE) << "the menu closed in the frame of the choice";
    platform_inject_key(KEY_ENTER, false);
    player_->frame();
    EXPECT_EQ(views_active(), VIEW_ARMY);
    player_->press(KEY_SPACE);
    EXPECT_EQ(views_active(), VIEW_NONE);

    // A one-letter hint is the row's hotkey: P on the hero page.
    open_menu();
    EXPECT_EQ(path(), "Game Menu") << "the menu opens on its root page again";
    choose(0);
    player_->press(KEY_P);
    EXPECT_EQ(views_active(), VIEW_PUZZLE);
}

TEST_F(MenuPlay, BackGoesUpAPageAndOutOfTheRoot) {
    choose(2);
    EXPECT_EQ(path(), "Game Menu > Game");
    player_->press(KEY_ESCAPE);
    EXPECT_EQ(path(), "Game Menu");
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
    // The root page keeps its cursor on Game; its Close row (4th) leaves.
    choose(1);
    EXPECT_EQ(views_active(), VIEW_NONE);

    // Quick save opens the save page alone: Esc closes the menu.
    views_set(VIEW_GAME_MENU);
    modern_gamemenu_open_save();
    player_->frame();
    EXPECT_EQ(path(), "Save");
    player_->press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

TEST_F(MenuPlay, AtTheFourthPageNoFurtherPageOpens) {
    const int kinds[] = {GM_PAGE_ROOT, GM_PAGE_GAME, GM_PAGE_ROOT, GM_PAGE_ROOT};
    modern_gamemenu_gallery(4, kinds, 1);
    player_->press(KEY_ENTER);  // World on the top root page
    EXPECT_EQ(path(), "Game Menu > Game > Game Menu > Game Menu");
    modern_gamemenu_gallery(3, kinds, 1);
    player_->press(KEY_ENTER);
    EXPECT_EQ(path(), "Game Menu > Game > Game Menu > World");
}

TEST_F(MenuPlay, ControlsOpenOverTheMenu) {
    choose(2);
    player_->press(KEY_C);
    EXPECT_EQ(views_active(), VIEW_CONTROLS);
    EXPECT_EQ(views_depth(), 2) << "the menu stays under the controls";
    views_dismiss();
    player_->frame();
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
    EXPECT_EQ(path(), "Game Menu > Game");
}

// Save into a free slot at once, over a used one after a question; load after
// a question; a failed save tells of its failure and of no save.
TEST_F(MenuPlay, SaveAndLoadThroughThePages) {
    Game &g = f_.game();
    const Resources *res = f_.res();
    g.gold = 1234;
    choose(2);  // Game
    choose(0);  // Save
    EXPECT_EQ(path(), "Game Menu > Game > Save");
    choose(1);  // slot 2, free: no question
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(views_active(), VIEW_NONE);
    ASSERT_TRUE(path_exists(slot_path(res, 1)));
    ASSERT_TRUE(dialog_is_active());
    EXPECT_STREQ(dialog_header_text(), res->banners.save_done_title);
    EXPECT_EQ(std::string(dialog_body_text()), "Slot 2: Tester the " + std::string(g.rank_title) + ", " +
                                                   std::to_string(g.days_left) + " days left.");
    player_->press(KEY_SPACE);
    EXPECT_FALSE(dialog_is_active());

    // Over the used slot: the question, drawn in place, then yes.
    g.gold = 2222;
    open_menu();
    choose(2);
    choose(0);
    choose(1);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_STREQ(prompt_body_text(), "Save over slot 2?");
    EXPECT_EQ(prompt_req_kind(), REQ_IN_PLACE);
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
    // The answer in one frame, the save in the next, its note after it.
    player_->press(KEY_Y);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(views_active(), VIEW_NONE);
    player_->frame();
    ASSERT_TRUE(dialog_is_active());
    player_->press(KEY_SPACE);

    // Load: the page opens on the used slot; the question names it.
    g.gold = 5;
    open_menu();
    choose(2);
    choose(1);  // Load, enabled now
    EXPECT_EQ(path(), "Game Menu > Game > Load");
    choose(0);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_STREQ(prompt_body_text(), "Load the game in slot 2?");
    // No first: nothing happens, the menu stays.
    player_->press(KEY_N);
    EXPECT_EQ(g.gold, 5);
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
    player_->press(KEY_ENTER);
    player_->press(KEY_Y);
    EXPECT_EQ(g.gold, 2222);
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_STREQ(toast_text_current(), res->ui.toasts.load_ok);

    // A save that cannot be written: the failure and no "saved" note.
    ASSERT_EQ(std::remove(slot_path(res, 3).c_str()), -1);
    saves_.dir().mkdir(std::string("save_3.dat"));
    ASSERT_TRUE(path_exists(slot_path(res, 3))) << "the slot is a folder";
    open_menu();
    choose(2);
    choose(0);
    choose(3);
    // What stands there is no save this pack can read; it is replaced only after a yes.
    ASSERT_TRUE(prompt_is_active()) << "an unreadable slot is no free slot";
    player_->press(KEY_Y);
    EXPECT_EQ(views_active(), VIEW_NONE) << "the menu closes after a failed save too";
    EXPECT_FALSE(dialog_is_active()) << "no note of a save that did not happen";
    const std::string toast = toast_text_current() ? toast_text_current() : "";
    EXPECT_EQ(toast.rfind("Save failed: ", 0), 0u) << toast;
}

// A file in a slot that this pack cannot load: the load page says why at
// once, without a question, and the save page asks before replacing it.
TEST_F(MenuPlay, AnUnreadableSlotSaysWhyAndIsReplacedOnlyAfterAYes) {
    Game &g = f_.game();
    const Resources *res = f_.res();
    save_slot(f_, 0);
    saves_.dir().write("save_2.dat", "{\"version\": 11, \"pack_id\": \"elsewhere\"}");
    saves_.dir().write("save_3.dat", "{\"version\": 11, \"gold\": ");
    player_->press(KEY_ESCAPE);  // the menu opens anew and reads the slots again
    open_menu();
    choose(2);
    choose(1);  // Load
    EXPECT_EQ(path(), "Game Menu > Game > Load");
    choose(2);
    EXPECT_FALSE(prompt_is_active()) << "nothing to lose by trying, so nothing to ask";
    const TemplatePair other{"REASON", SaveResultText(SAVE_OTHER_PACK)};
    char want[TOAST_TEXT_SIZE];
    resources_format_template(want, sizeof want, res->ui.toasts.load_failed, &other, 1);
    EXPECT_STREQ(toast_text_current(), want);
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);

    player_->press(KEY_ESCAPE);  // back on the game page, on Load
    player_->press(KEY_UP);
    player_->press(KEY_ENTER);  // Save
    EXPECT_EQ(path(), "Game Menu > Game > Save");
    g.gold = 777;
    choose(3);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_STREQ(prompt_body_text(), "Save over slot 4?");
    player_->press(KEY_N);
    EXPECT_EQ(read_file_text(slot_path(res, 3)), "{\"version\": 11, \"gold\": ");
    player_->press(KEY_ENTER);
    player_->press(KEY_Y);
    SaveHeader header;
    ASSERT_EQ(SaveGameReadHeader(slot_path(res, 3).c_str(), &header), 0);
    EXPECT_EQ(header.gold, 777);
}

TEST_F(MenuPlay, NewGameAndExitAskFirst) {
    bool &quit = player_->quit_;
    bool &new_game = player_->new_game_;
    choose(2);
    choose(3);  // New game
    ASSERT_TRUE(prompt_is_active());
    EXPECT_STREQ(prompt_body_text(), f_.res()->ui.ui2.new_game_confirm);
    player_->press(KEY_N);
    EXPECT_FALSE(quit);
    EXPECT_FALSE(new_game);
    player_->press(KEY_ENTER);
    yes_ends_the_loop();
    EXPECT_TRUE(quit);
    EXPECT_TRUE(new_game);
    EXPECT_EQ(views_active(), VIEW_NONE);

    quit = new_game = false;
    open_menu();
    choose(4);  // Exit, pinned at the foot of the root page
    ASSERT_TRUE(prompt_is_active());
    EXPECT_STREQ(prompt_body_text(), f_.res()->banners.gmc_exit);
    yes_ends_the_loop();
    EXPECT_TRUE(quit);
    EXPECT_FALSE(new_game);
}

// With --debug the game page starts with the cheats; a cheat closes the menu
// and is applied by the loop.
TEST_F(MenuPlay, DebugPageAppliesACheat) {
    views_menu_set_debug(true);
    player_->press(KEY_ESCAPE);
    open_menu();
    Game &g = f_.game();
    const int gold = g.gold;
    choose(2);
    EXPECT_EQ(path(), "Game Menu > Game");
    choose(0);  // Debug
    EXPECT_EQ(path(), "Game Menu > Game > Debug");
    choose(0);  // Gold +50000
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_EQ(g.gold, gold + 50000);
    ASSERT_TRUE(dialog_is_active());
    EXPECT_STREQ(dialog_header_text(), "Debug");
    EXPECT_STREQ(dialog_body_text(), "Gold +50000");
    EXPECT_EQ(modern_gamemenu_take_cheat(), -1) << "the loop took it";
    EXPECT_EQ(views_menu_take_cheat(), -1);
}

// One frame in which Enter is pressed, given to the menu alone.
void press_enter_into(Game *game) {
    input_host_flush(0.0);
    platform_inject_key(KEY_ENTER, true);
    end_frame();
    modern_gamemenu_update(game);
    platform_inject_key(KEY_ENTER, false);
    end_frame();
}

TEST(MenuConfirmations, QuestionsAndActions) {
    AdventureFrame f(FrameSetup::modern_640x400());
    ASSERT_TRUE(f.ok());
    ScopedSaveDir saves;
    Game &g = f.game();
    save_slot(f, 3);
    views_set(VIEW_GAME_MENU);
    // Nothing is pending at first; yes without a question is no action.
    char text[320];
    EXPECT_FALSE(modern_gamemenu_take_confirm(&g, text, sizeof text));
    modern_gamemenu_confirm_yes();
    int slot = -1;
    EXPECT_EQ(modern_gamemenu_take_action(&slot), GAMEMENU_NONE);

    // Each question and what its yes gives, through the page of the gallery.
    const struct {
        int kind;
        int row;
        const char *question;
        int action;
        int slot;
    } cases[] = {
        {GM_PAGE_SAVE, 3, "Save over slot 4?", GAMEMENU_SAVE, 3},
        {GM_PAGE_LOAD, 3, "Load the game in slot 4?", GAMEMENU_LOAD, 3},
        {GM_PAGE_GAME, 3, nullptr, GAMEMENU_NEW_GAME, 0},
        {GM_PAGE_ROOT, 4, nullptr, GAMEMENU_EXIT, 0},
    };
    platform_input_reset();
    for (const auto &c : cases) {
        modern_gamemenu_open(false);
        const int kinds[] = {c.kind};
        modern_gamemenu_gallery(1, kinds, c.row);
        press_enter_into(&g);
        ASSERT_TRUE(modern_gamemenu_take_confirm(&g, text, sizeof text)) << c.kind;
        if (c.question) {
            EXPECT_STREQ(text, c.question);
        }
        EXPECT_FALSE(modern_gamemenu_take_confirm(&g, text, sizeof text)) << "taken once";
        EXPECT_EQ(modern_gamemenu_take_action(&slot), GAMEMENU_NONE) << "nothing before the yes";
        modern_gamemenu_confirm_yes();
        EXPECT_EQ(modern_gamemenu_take_action(&slot), c.action);
        if (c.action == GAMEMENU_SAVE || c.action == GAMEMENU_LOAD) {
            EXPECT_EQ(slot, c.slot);
        }
        EXPECT_EQ(modern_gamemenu_take_action(&slot), GAMEMENU_NONE) << "taken once";
        views_set(VIEW_GAME_MENU);
    }
    end_frame();
    views_set(VIEW_NONE);
    EXPECT_EQ(modern_gamemenu_take_cheat(), -1);
}

// ---------------------------------------------------------------- pictures

class MenuPictures : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(f_.ok());
        keyboard_last();
        ASSERT_TRUE(ml_keys_shown());
    }
    void TearDown() override { platform_input_reset(); }

    // The adventure frame with the menu drawn over it (the map itself shows
    // no view, so that only the menu covers it); the frame then ends, so
    // that its tap rows can be looked at.
    std::unique_ptr<Pixels> draw(const std::string &name) {
        present_begin(f_.target());
        draw_frame(&f_.game(), &f_.map(), &f_.fog(), &f_.sprites());
        modern_gamemenu_draw(&f_.game());
        present_end();
        end_frame();
        auto p = std::make_unique<Pixels>(f_.target());
        AdventureFrame::keep(*p, name);
        return p;
    }
    void expect_golden(const Pixels &p, const std::string &name) {
        const std::string problem = golden_hash_check(name, p.hash());
        EXPECT_TRUE(problem.empty()) << problem;
    }
    // Where the last drawing put a row of the menu's list (or the prompt's).
    static bool row_rect(int list, int row, int *x, int *y, int *w, int *h) {
        return touch_last_row_rect(list, row, x, y, w, h);
    }
    static uint64_t region(const Pixels &p, int x, int y, int w, int h) {
        uint64_t hash = 1469598103934665603ull;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                hash = (hash ^ p.at(i, j)) * 1099511628211ull;
        return hash;
    }

    AdventureFrame f_{FrameSetup::modern_640x400()};
    ScopedSaveDir saves_;
};

TEST_F(MenuPictures, PagesMatchTheirGoldens) {
    save_slot(f_, 1);
    modern_gamemenu_open(true);

    auto root = draw("gamemenu_root");
    expect_golden(*root, "gamemenu_modern_root");
    int x, y, w, h;
    ASSERT_TRUE(row_rect(GAMEMENU_TOUCH_LIST, 0, &x, &y, &w, &h));
    int x4, y4, w4, h4;
    ASSERT_TRUE(row_rect(GAMEMENU_TOUCH_LIST, 4, &x4, &y4, &w4, &h4));
    EXPECT_GT(y4, y + 3 * h) << "the pinned rows stand at the foot";
    const uint64_t first_row = region(*root, x, y, w, h);

    // The cursor's row is drawn apart from the others.
    modern_gamemenu_gallery(1, nullptr, 1);
    auto moved = draw("gamemenu_root_cursor1");
    EXPECT_NE(region(*moved, x, y, w, h), first_row);

    const int game_kinds[] = {GM_PAGE_ROOT, GM_PAGE_GAME};
    modern_gamemenu_gallery(2, game_kinds, 0);
    auto game = draw("gamemenu_game_debug");
    expect_golden(*game, "gamemenu_modern_game_debug");

    // The save page lists the used slot by its hero.
    const int save_kinds[] = {GM_PAGE_ROOT, GM_PAGE_GAME, GM_PAGE_SAVE};
    modern_gamemenu_gallery(3, save_kinds, 1);
    auto save = draw("gamemenu_save");
    expect_golden(*save, "gamemenu_modern_save");
    int sx, sy, sw, sh;
    ASSERT_TRUE(row_rect(GAMEMENU_TOUCH_LIST, 1, &sx, &sy, &sw, &sh));
    int ex, ey, ew, eh;
    ASSERT_TRUE(row_rect(GAMEMENU_TOUCH_LIST, 2, &ex, &ey, &ew, &eh));
    EXPECT_NE(region(*save, sx + 8, sy, sw / 2, sh), region(*save, ex + 8, ey, ew / 2, eh))
        << "a used slot reads apart from an empty one";

    // The overwrite question takes the page's place with its two rows.
    press_enter_into(&f_.game());
    prompt_yes_no_open(nullptr, "Save over slot 2?");
    prompt_set_req_kind(REQ_IN_PLACE);
    char text[320];
    ASSERT_TRUE(modern_gamemenu_take_confirm(&f_.game(), text, sizeof text));
    auto question = draw("gamemenu_question");
    expect_golden(*question, "gamemenu_modern_question");
    int qx, qy, qw, qh;
    EXPECT_TRUE(row_rect(PROMPT_LIST_ID, 0, &qx, &qy, &qw, &qh)) << "the yes row answers taps";
    EXPECT_TRUE(row_rect(PROMPT_LIST_ID, 1, &qx, &qy, &qw, &qh)) << "the no row answers taps";
    EXPECT_FALSE(row_rect(GAMEMENU_TOUCH_LIST, 0, &qx, &qy, &qw, &qh)) << "the page's rows are gone";
    prompt_dismiss();
    modern_gamemenu_confirm_yes();
    int slot = 0;
    EXPECT_EQ(modern_gamemenu_take_action(&slot), GAMEMENU_SAVE);
}

}  // namespace
