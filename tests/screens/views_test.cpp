// The view stack (push, replace, pop, its limit of four, the screen-request
// pump) and the legacy game menu's pages, keys, taps and callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/player_io.h"
#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "support/complete_pack.h"
#include "support/headless.h"
#include "support/temp_dir.h"
#include "support/touch_frames.h"
#include "world/game.h"

namespace {

// Checks the view stack and the game menu that is open while VIEW_GAME_MENU is on top. Both live
// in module state shared by the whole test program, so the ViewStackTest fixture clears the
// injected input and the stack before and after each test. LegacyMenuTest builds on it: press()
// injects keys, runs one menu update and clears the keys, while the menu callbacks record their
// calls through s_calls. Tests then compare the stack, the menu page and cursor, and the recorded
// calls.
class ViewStackTest : public ::testing::Test {
   protected:
    void SetUp() override {
        platform_input_reset();
        input_host_clear_injected();
        views_set(VIEW_NONE);
    }
    // Leaves no view open and no key pending for the next test, even when an assertion ended this
    // one early.
    void TearDown() override {
        input_host_clear_injected();
        views_set(VIEW_NONE);
    }

    // Gives the views from bottom to top. It is const only for the fixture: the module's stack is
    // emptied and filled again on the way.
    std::vector<int> stack() const {
        // Read from the top down by popping a copy: the stack itself is module
        // state, so rebuild it afterwards.
        std::vector<int> views;
        while (views_depth() > 0) {
            // Each view popped goes in front of those found before it: SPELLS, then ARMY, gives
            // {ARMY, SPELLS}.
            views.insert(views.begin(), views_active());
            views_dismiss();
        }
        // The bottom view is pushed first, which restores the old order. At most four views come
        // back, so the limit is not hit.
        for (int v : views)
            views_push(v);
        return views;
    }
};

// stack() itself pops and pushes, so each comparison here exercises those two calls as well.
TEST_F(ViewStackTest, PushSetAndPop) {
    views_push(VIEW_ARMY);
    views_push(VIEW_SPELLS);
    EXPECT_EQ(views_active(), VIEW_SPELLS);
    EXPECT_EQ(stack(), (std::vector<int>{VIEW_ARMY, VIEW_SPELLS}));

    views_push(VIEW_NONE);  // nothing
    EXPECT_EQ(views_depth(), 2);

    views_set(VIEW_TOWN);  // replaces the whole stack
    EXPECT_EQ(stack(), (std::vector<int>{VIEW_TOWN}));

    views_dismiss();
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_EQ(views_depth(), 0);
    views_dismiss();  // an empty stack stays empty
    EXPECT_EQ(views_depth(), 0);

    views_push(VIEW_CHARACTER);
    views_set(VIEW_NONE);
    EXPECT_EQ(views_depth(), 0);
}

TEST_F(ViewStackTest, AFifthPushIsRefusedWithTheOverflowLine) {
    const int four[] = {VIEW_GAME_MENU, VIEW_ARMY, VIEW_CHARACTER, VIEW_OPTIONS};
    for (int v : four)
        views_push(v);
    // Only the fifth push is captured, so the text must match exactly, line end included.
    testing::internal::CaptureStdout();
    views_push(VIEW_CONTRACT);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "views_push: stack overflow (depth=4, max=4)\n");
    // The refused push must leave the four views and their order alone.
    EXPECT_EQ(stack(), (std::vector<int>(std::begin(four), std::end(four))));
    // One pop brings the depth to 3, and the next push fills it to 4 again.
    views_dismiss();
    views_push(VIEW_CONTRACT);  // room again
    EXPECT_EQ(views_active(), VIEW_CONTRACT);
    EXPECT_EQ(views_depth(), 4);
}

// The mark is an army slot index, with -1 for no mark. Setting the view that is already open still
// clears it.
TEST_F(ViewStackTest, ArmyMarkIsClearedByEverySet) {
    views_army_mark(3);
    views_push(VIEW_ARMY);
    EXPECT_EQ(views_army_marked(), 3);  // a push keeps it
    views_set(VIEW_ARMY);
    EXPECT_EQ(views_army_marked(), -1);
}

// The table also pins the edges: VIEW_NONE and 19 close on a tap but show no hint, and -1 does
// neither.
TEST_F(ViewStackTest, ClosesOnTapAndExitHintByView) {
    struct Case {
        int view;
        bool closes_on_tap;
        bool exit_hint;
    };
    const Case cases[] = {
        {VIEW_NONE, true, false},
        {VIEW_GAME_MENU, false, false},
        {VIEW_CHARACTER, true, true},
        {VIEW_ARMY, true, true},
        {VIEW_SPELLS, false, true},
        {VIEW_GATE, false, true},
        {VIEW_PUZZLE, true, true},
        {VIEW_WORLD_MAP, false, true},
        {VIEW_OPTIONS, true, true},
        {VIEW_CONTROLS, false, true},
        {VIEW_TOWN, false, true},
        {VIEW_HOME_CASTLE, false, true},
        {VIEW_OWN_CASTLE, false, true},
        {VIEW_DWELLING, false, true},
        {VIEW_ALCOVE, false, true},
        {VIEW_RECRUIT, false, true},
        {VIEW_END_WON, true, true},
        {VIEW_END_LOST, true, true},
        {19, true, false},
        {-1, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(views_closes_on_tap(c.view), c.closes_on_tap) << "view " << c.view;
        // Without this the pushes would pile up and be refused after the fourth.
        views_set(VIEW_NONE);
        // A negative view is not pushed as it is: VIEW_NONE leaves the stack empty, so that case
        // checks the hint with no view open.
        views_push(c.view < 0 ? VIEW_NONE : c.view);
        EXPECT_EQ(views_wants_exit_hint(), c.exit_hint) << "view " << c.view;
    }
    // The contract view shows the hint only for a hero with a contract.
    views_set(VIEW_CONTRACT);
    EXPECT_TRUE(views_closes_on_tap(VIEW_CONTRACT));
    views_contract_set_active(false);
    EXPECT_FALSE(views_wants_exit_hint());
    views_contract_set_active(true);
    EXPECT_TRUE(views_wants_exit_hint());
    // The contract flag is module state that TearDown does not touch, so the test puts it back
    // itself.
    views_contract_set_active(false);
}

TEST_F(ViewStackTest, ScreenRequestsBecomeViews) {
    Game game{};
    EXPECT_FALSE(shell_pump_player_io_view(nullptr));
    EXPECT_FALSE(shell_pump_player_io_view(&game));  // an empty queue

    player_io_note(&game, "Sign", "A note is no screen request.");
    EXPECT_FALSE(shell_pump_player_io_view(&game));
    // Empties the queue so that the note does not stand before the screen requests below.
    player_io_reset(&game);

    player_io_screen(&game, VIEW_TOWN, false, nullptr, "");
    EXPECT_TRUE(shell_pump_player_io_view(&game));
    EXPECT_EQ(stack(), (std::vector<int>{VIEW_TOWN}));
    EXPECT_TRUE(player_io_idle(&game)) << "the request is acknowledged";

    // The view already on top: acknowledged, the stack as it was.
    player_io_screen(&game, VIEW_TOWN, false, nullptr, "");
    EXPECT_TRUE(shell_pump_player_io_view(&game));
    EXPECT_EQ(stack(), (std::vector<int>{VIEW_TOWN}));
    EXPECT_TRUE(player_io_idle(&game));

    // Another view asked for with false goes on top of the town, which stays below.
    player_io_screen(&game, VIEW_DWELLING, false, nullptr, "");
    EXPECT_TRUE(shell_pump_player_io_view(&game));
    EXPECT_EQ(stack(), (std::vector<int>{VIEW_TOWN, VIEW_DWELLING}));

    // With true the request replaces the whole stack: {TOWN, DWELLING} becomes {END_LOST}.
    player_io_screen(&game, VIEW_END_LOST, true, nullptr, "");
    EXPECT_TRUE(shell_pump_player_io_view(&game));
    EXPECT_EQ(stack(), (std::vector<int>{VIEW_END_LOST}));
    GameFree(&game);
}

// ---------------------------------------------------------------- legacy game menu

struct Calls {
    // Ids in call order, so a test sees which callback ran and also that it ran just once.
    std::vector<int> made;
    // What each callback returns to the menu; true asks the menu to close.
    bool result = false;
    // The context of the latest call, compared by address with the fixture's own.
    MenuContext *context_seen = nullptr;
};
// The callbacks are plain functions without a fixture pointer, so they reach the running test's
// record here. It is set only between SetUp and TearDown, and no callback may run outside that
// time.
Calls *s_calls;

bool record(int id, MenuContext *context) {
    s_calls->made.push_back(id);
    s_calls->context_seen = context;
    return s_calls->result;
}
// The four callbacks differ only in the id they record, which shows which slot of MenuActions the
// menu used.
bool on_save(MenuContext *c) {
    return record(MENU_CALLBACK_SAVE, c);
}
bool on_load(MenuContext *c) {
    return record(MENU_CALLBACK_LOAD, c);
}
bool on_new_game(MenuContext *c) {
    return record(MENU_CALLBACK_NEW_GAME, c);
}
bool on_quit(MenuContext *c) {
    return record(MENU_CALLBACK_EXIT, c);
}

// Adds the call record to the stack fixture. The base is set up first and torn down last, so
// s_calls is valid only while the base state is ready.
class LegacyMenuTest : public ViewStackTest {
   protected:
    void SetUp() override {
        ViewStackTest::SetUp();
        s_calls = &calls_;
    }
    void TearDown() override {
        s_calls = nullptr;
        ViewStackTest::TearDown();
    }

    // One frame of the menu with these keys pressed.
    bool press(std::initializer_list<int> keys, const MenuActions *actions = &kActions) {
        // All keys go in before the single update, so the menu sees them as pressed in the same
        // frame.
        for (int k : keys)
            input_host_inject_key(k);
        const bool used = views_menu_update(actions, &context_);
        // Injected keys would otherwise still be there in the next press() and be mixed with its
        // own.
        input_host_clear_injected();
        return used;
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        // The count bounds the loop, because a label past the end is null and cannot become a
        // string.
        for (int i = 0; i < views_menu_entry_count(); ++i)
            out.push_back(views_menu_entry_label(i));
        return out;
    }

    // The order must follow the slots of MenuActions: save, load, new game, exit.
    static constexpr MenuActions kActions = {on_save, on_load, on_new_game, on_quit};
    Calls calls_;
    MenuContext context_{};
};

TEST_F(LegacyMenuTest, PagesOpenFromTheRootAndGoBackWithEsc) {
    EXPECT_EQ(views_menu_title(), nullptr) << "no menu without view 1";
    EXPECT_FALSE(press({KEY_ENTER}));

    views_push(VIEW_GAME_MENU);
    // The title is read here and not spelled out, since the labels of a pack loaded by an earlier
    // test may still be in place.
    const std::string root = views_menu_title();
    ASSERT_EQ(views_menu_entry_count(), 4);
    EXPECT_EQ(views_menu_cursor(), 0);
    EXPECT_TRUE(views_menu_entry_is_submenu(0));
    EXPECT_TRUE(views_menu_entry_is_submenu(1));
    EXPECT_FALSE(views_menu_entry_is_submenu(2));
    // Index 4 is one past the last entry; it must answer false and a null label, as -1 does below.
    EXPECT_FALSE(views_menu_entry_is_submenu(4));
    EXPECT_EQ(views_menu_entry_label(4), nullptr);
    EXPECT_EQ(views_menu_entry_label(-1), nullptr);

    EXPECT_TRUE(press({KEY_SPACE}));  // the Views page
    EXPECT_EQ(views_menu_depth(), 2);
    // Six views and a Back entry.
    EXPECT_EQ(views_menu_entry_count(), 7);
    EXPECT_NE(views_menu_title(), root);

    EXPECT_TRUE(press({KEY_ESCAPE}));
    EXPECT_EQ(views_menu_title(), root);
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);

    EXPECT_TRUE(press({KEY_ESCAPE}));  // Esc on the root page closes the menu
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_EQ(views_menu_depth(), 0);
    EXPECT_EQ(views_menu_title(), nullptr);
    EXPECT_TRUE(calls_.made.empty());
}

TEST_F(LegacyMenuTest, CursorWrapsBothWaysAndArrowsComeBeforeEnter) {
    views_set(VIEW_GAME_MENU);
    // Up from entry 0 of the four wraps to entry 3, and Down from there wraps to 0.
    EXPECT_TRUE(press({KEY_UP}));
    EXPECT_EQ(views_menu_cursor(), 3);
    EXPECT_TRUE(press({KEY_DOWN}));
    EXPECT_EQ(views_menu_cursor(), 0);
    EXPECT_TRUE(press({KEY_W}));
    EXPECT_EQ(views_menu_cursor(), 3);
    EXPECT_TRUE(press({KEY_KP_2}));
    EXPECT_EQ(views_menu_cursor(), 0);
    // Goes from 0 to 3 and the S below goes back to 0, so the one check after both covers the two
    // keys.
    EXPECT_TRUE(press({KEY_KP_8}));
    EXPECT_TRUE(press({KEY_S}));
    EXPECT_EQ(views_menu_cursor(), 0);

    // Down and Enter in one frame only move.
    EXPECT_TRUE(press({KEY_DOWN, KEY_ENTER}));
    // The cursor is on Options. Had Enter counted too, the depth would be 2.
    EXPECT_EQ(views_menu_cursor(), 1);
    EXPECT_EQ(views_menu_depth(), 1);
    EXPECT_FALSE(press({KEY_A})) << "a key the menu does not use";

    // Opening view 1 again starts on the root page's first entry.
    EXPECT_TRUE(press({KEY_KP_ENTER}));
    EXPECT_EQ(views_menu_depth(), 2);
    // Setting the view again must forget both the open page and the cursor, which stood on entry 1
    // of the root.
    views_set(VIEW_GAME_MENU);
    EXPECT_EQ(views_menu_depth(), 1);
    EXPECT_EQ(views_menu_cursor(), 0);
}

TEST_F(LegacyMenuTest, ViewEntriesReplaceTheStack) {
    // The Views page in order: army, spells, character, contract, puzzle, map.
    const int views[] = {VIEW_ARMY, VIEW_SPELLS, VIEW_CHARACTER, VIEW_CONTRACT, VIEW_PUZZLE, VIEW_WORLD_MAP};
    for (int i = 0; i < 6; ++i) {
        // The town lies under the menu to show that an entry replaces the whole stack and not just
        // the menu.
        views_set(VIEW_TOWN);
        views_push(VIEW_GAME_MENU);
        press({KEY_ENTER});
        // The page opens on entry 0, so i presses of Down reach entry i: three of them reach the
        // contract.
        for (int k = 0; k < i; ++k)
            press({KEY_DOWN});
        EXPECT_TRUE(press({KEY_ENTER}));
        EXPECT_EQ(stack(), (std::vector<int>{views[i]})) << "entry " << i;
    }
    // The Back entry of the Views page goes up like Esc.
    views_set(VIEW_GAME_MENU);
    press({KEY_ENTER});
    // Up from the first entry wraps to the last one, Back.
    press({KEY_UP});
    EXPECT_TRUE(press({KEY_ENTER}));
    EXPECT_EQ(views_menu_depth(), 1);
    // And the root page's Back closes the menu.
    press({KEY_DOWN});
    // The root cursor is still on Views, entry 0, so the second Down lands on Back, entry 2.
    press({KEY_DOWN});
    EXPECT_TRUE(press({KEY_ENTER}));
    EXPECT_EQ(views_active(), VIEW_NONE);
}

TEST_F(LegacyMenuTest, CallbacksGetTheContextAndTrueClosesTheMenu) {
    struct Case {
        // Save, Load and New Game sit on the Options page, while Exit is on the root.
        int page;  // 0 root, 1 the Options page
        int entry;
        int callback;
    };
    const Case cases[] = {
        {1, 0, MENU_CALLBACK_SAVE},
        {1, 1, MENU_CALLBACK_LOAD},
        {1, 2, MENU_CALLBACK_NEW_GAME},
        {0, 3, MENU_CALLBACK_EXIT},
    };
    for (bool result : {false, true}) {
        for (const Case &c : cases) {
            // A fresh record per case, so made must hold exactly one id afterwards.
            calls_ = Calls{};
            calls_.result = result;
            // The army view below the menu shows that a true result removes the menu alone.
            views_set(VIEW_ARMY);
            views_push(VIEW_GAME_MENU);
            if (c.page == 1) {
                // One Down from Views reaches Options, and Enter opens it with the cursor on its
                // first entry.
                press({KEY_DOWN});
                press({KEY_ENTER});
            }
            for (int k = 0; k < c.entry; ++k)
                press({KEY_DOWN});
            // Copied before Enter, to check afterwards that a false result keeps the same page.
            const std::string page = views_menu_title();
            EXPECT_TRUE(press({KEY_ENTER}));
            EXPECT_EQ(calls_.made, std::vector<int>{c.callback})
                << "entry " << c.entry << " of page " << c.page;
            EXPECT_EQ(calls_.context_seen, &context_);
            if (result) {
                EXPECT_EQ(stack(), std::vector<int>{VIEW_ARMY}) << "a true result pops the menu";
            } else {
                EXPECT_EQ(views_active(), VIEW_GAME_MENU) << "a false result leaves it open";
                EXPECT_EQ(views_menu_title(), page);
                EXPECT_EQ(views_menu_cursor(), c.entry);
            }
        }
    }
}

// Covers both ways to have no callback: no MenuActions at all, and a table whose slot is null.
// Enter still counts as used in both.
TEST_F(LegacyMenuTest, MissingCallbacksDoNothingButUseTheKey) {
    views_set(VIEW_GAME_MENU);
    press({KEY_UP});  // Exit
    EXPECT_TRUE(press({KEY_ENTER}, nullptr));
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);

    // The other three slots are filled, so a call through a wrong slot would show up in made.
    const MenuActions without_exit = {on_save, on_load, on_new_game, nullptr};
    EXPECT_TRUE(press({KEY_ENTER}, &without_exit));
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
    EXPECT_TRUE(calls_.made.empty());
}

TEST_F(LegacyMenuTest, ATappedRowIsChosen) {
    ScopedHeadless window(320, 200);
    // Stands before the layout is changed, so a failed window leaves g_layout as it was.
    ASSERT_TRUE(window.ok());
    // The layout is global: the copy is put back on the last line so that later tests keep their
    // own.
    const Layout saved = g_layout;
    g_layout.modern = 0;
    present_store_dst(0, 0, 320, 200, 1);
    views_set(VIEW_GAME_MENU);
    // Rows are registered while a frame is drawn; a tap resolves at that
    // frame's end and is read during the next.
    ui_tile_row(0, 0, 50, 10, VIEWS_MENU_TOUCH_LIST, 0);
    ui_tile_row(0, 10, 50, 10, VIEWS_MENU_TOUCH_LIST, 1);
    // The point 5, 15 lies below the first row, which covers y 0 to 9, and inside the second,
    // which covers 10 to 19. So row 1 is chosen.
    end_frame_touch(true, 5, 15);
    EXPECT_TRUE(views_menu_update(&kActions, &context_));
    EXPECT_EQ(views_menu_depth(), 2) << "row 1, the Options page";
    // Lifts the finger and ends one more frame, so that no touch is left over for the next test.
    end_frame_touch(false, 5, 15);
    end_frame();
    g_layout = saved;
}

TEST_F(LegacyMenuTest, LabelsAreThePacksTexts) {
    TempDir dir;
    complete_pack_write(dir);
    std::string title;
    {
        ScopedResources res;
        ASSERT_TRUE(complete_pack_load(dir.path(), res.get()).ok);
        views_set(VIEW_GAME_MENU);
        // A copy of our own, to compare with after the resources are gone.
        title = views_menu_title();
        EXPECT_EQ(std::string(views_menu_title()), res->ui.menu.root_title);
        // The expected order is that of the root page: Views, Options, Back, Exit.
        EXPECT_EQ(labels(), (std::vector<std::string>{res->ui.menu_items.views, res->ui.menu_items.options,
                                                      res->ui.menu_items.back, res->ui.menu_items.exit}));
        press({KEY_DOWN});
        press({KEY_ENTER});
        EXPECT_EQ(std::string(views_menu_title()), res->ui.menu.options_title);
        EXPECT_EQ(labels(), (std::vector<std::string>{res->ui.menu_items.save, res->ui.menu_items.load,
                                                      res->ui.menu_items.new_game, res->ui.menu_items.back}));
        // Closes the menu while the resources still exist; it is opened again below without them.
        views_set(VIEW_NONE);
    }
    // The labels are the menu's own copies: they outlive the record.
    views_set(VIEW_GAME_MENU);
    EXPECT_EQ(views_menu_title(), title);
}

// Once the program has shut down (and so before any pack in a new run), the
// menu shows its built-in labels again, not the last pack's.
TEST_F(LegacyMenuTest, TheResetBringsBackTheBuiltInLabels) {
    TempDir dir;
    complete_pack_write(dir);
    {
        ScopedResources res;
        ASSERT_TRUE(complete_pack_load(dir.path(), res.get()).ok);
        views_set(VIEW_GAME_MENU);
        // The pack's title must differ from the built-in one, or the check after the reset would
        // prove nothing.
        ASSERT_STRNE(views_menu_title(), "Game Menu");
        views_set(VIEW_NONE);
    }
    // The pack's labels outlive its resources, as the test above shows, so leaving the block does
    // not bring back the built-in ones; this call does.
    views_reset();
    views_set(VIEW_GAME_MENU);
    EXPECT_STREQ(views_menu_title(), "Game Menu");
    // The entries are checked as well as the title, since both were replaced by the pack's texts.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Views", "Options", "Back", "Exit"}));
}

}  // namespace
