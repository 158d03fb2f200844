// The modern list widget: row geometry, the scrolled window of rows with its
// buttons and marks, tap rows numbered absolutely, list input from keys, pad,
// taps and hotkeys, the count stepper's keys and layouts, menu pages.
#include "uikit/modern_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "support/headless.h"
#include "support/scoped_target.h"
#include "support/ui_input.h"
#include "uikit/ui_kit.h"

namespace {

// Strip text of 8 x 8 cells at unit 1, 48-pixel tiles: rows 22 high, 24 apart.
class ModernListTest : public ::testing::Test {
   protected:
    // The layout is one global, so it is saved before it is changed. The font metrics are loaded
    // after the unit is set because they depend on it, and every later change of unit in these
    // tests loads them again.
    void SetUp() override {
        saved_ = g_layout;
        g_layout.modern = 1;
        g_layout.unit = 1;
        g_layout.tile_h = 48;
        g_layout.design_w = 320;
        g_layout.design_h = 200;
        bfont_preload_metrics(nullptr);
        input_quiet_reset();
    }
    void TearDown() override {
        input_quiet_reset();
        // The layout goes back first, so that the metrics are measured for the restored unit and
        // not for the test's.
        g_layout = saved_;
        bfont_preload_metrics(nullptr);
    }
    // Lists, in rising order, the rows below upto that have a tap area under this list id. The
    // tests run a frame between drawing and asking. An upto above the expected count also shows
    // that no extra row was registered.
    static std::vector<int> rows_registered(int list_id, int upto) {
        std::vector<int> rows;
        for (int r = 0; r < upto; ++r)
            if (touch_last_row_rect(list_id, r, nullptr, nullptr, nullptr, nullptr)) rows.push_back(r);
        return rows;
    }
    Layout saved_{};
};

bool numbered(void *, int row, char *label, char *, int size) {
    std::snprintf(label, size_t(size), "Row %d", row);
    return true;
}

TEST_F(ModernListTest, RowHeightFollowsGlyphAndTile) {
    struct Case {
        int unit, tile_h, row_h;
    };
    // Three heights equal the glyph plus 8: 16 + 8 = 24 at unit 2, 24 + 8 = 32 at unit 3, and 8 +
    // 8 = 16 at unit 1 with a tile of 20. At unit 1 the 48-pixel tile raises the row from 16 to
    // 22.
    for (const Case &c : {Case{2, 48, 24}, Case{1, 48, 22}, Case{1, 20, 16}, Case{3, 48, 32}}) {
        g_layout.unit = c.unit;
        g_layout.tile_h = c.tile_h;
        bfont_preload_metrics(nullptr);
        EXPECT_EQ(ml_row_h(), c.row_h) << "unit " << c.unit << ", tile " << c.tile_h;
        EXPECT_EQ(ml_list_height(3), 3 * (c.row_h + 2));
        // The gap of 2 below the last row need not fit: three rows of 22 take 72 with all gaps,
        // yet 70 is room enough.
        EXPECT_EQ(ml_list_fit(3 * (c.row_h + 2) - 2), 3);
        // Even with no height at all the answer is one row, not zero.
        EXPECT_EQ(ml_list_fit(0), 1);
    }
}

// Forcing touch lasts for the process, so it is tried in a fresh copy.
TEST_F(ModernListTest, TouchDeviceRowsAreTaller) {
    // The threadsafe style starts the test binary again for the child, which runs this test from
    // its beginning, so SetUp and the unit of 2 apply there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_layout.unit = 2;
    bfont_preload_metrics(nullptr);
    // The child reports through its exit code: 0 only if the row is 30 high, against 24 for the
    // same unit and tile without touch.
    EXPECT_EXIT(
        {
            input_host_force_touch();
            std::exit(ml_row_h() == 30 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(ModernListTest, FirstRowKeepsTheCursorOnTheLastVisibleRow) {
    struct Case {
        int count, cursor, visible, first;
    };
    // The first row is cursor - visible + 1, held between 0 and count - visible. Cursor 6 with
    // four visible gives 3. Cursor 20 would give 17 and is held at 6, while a negative cursor, a
    // list shorter than the window or no visible rows gives 0.
    for (const Case &c : {Case{10, 6, 4, 3}, Case{10, 9, 4, 6}, Case{10, 0, 4, 0}, Case{10, 20, 4, 6},
                          Case{3, 2, 4, 0}, Case{10, 6, 0, 0}, Case{10, -5, 4, 0}})
        EXPECT_EQ(ml_list_first(c.count, c.cursor, c.visible), c.first)
            << c.count << " rows, cursor " << c.cursor << ", " << c.visible << " visible";
    EXPECT_EQ(ml_rows_top_h(200, 0), 200);
    // Two pinned rows take two steps of 24 and 4 pixels more, which leaves 148 of 200 for the rows
    // above them.
    EXPECT_EQ(ml_rows_top_h(200, 2), 200 - 2 * 24 - 4);
}

TEST_F(ModernListTest, ScrolledWindowShowsItsRowsButtonsAndMarks) {
    ScopedHeadless window(320, 200);
    ScopedTarget target(320, 200);
    const int h = 4 * 24 - 2;  // room for four rows
    struct Case {
        int cursor;
        std::vector<int> rows;
        bool up, down;
    };
    // Of ten rows four are shown: a middle window has both buttons, the end of the list only the
    // upper one and its start only the lower one.
    for (const Case &c : {Case{6, {3, 4, 5, 6}, true, true}, Case{9, {6, 7, 8, 9}, true, false},
                          Case{1, {0, 1, 2, 3}, false, true}}) {
        SCOPED_TRACE("cursor " + std::to_string(c.cursor));
        gfx_target_begin(target.get());
        gfx_clear(0xff000000u);
        EXPECT_EQ(ml_list_draw(10, 20, 200, h, 10, c.cursor, numbered, nullptr, 5, uk_ink()), 4);
        gfx_target_end();
        Pixels p(target.get());
        // The tap areas noted while drawing are looked up after a frame has passed.
        frame_quiet();
        EXPECT_EQ(rows_registered(5, 10), c.rows);
        int x = 0, y = 0, w = 0, rh = 0;
        EXPECT_EQ(touch_last_key_rect(KEY_UP, &x, &y, &w, &rh), c.up);
        if (c.up) {
            // The up button starts at the top of the first shown row, and the down button at the
            // top of the fourth, 20 + 72 = 92.
            EXPECT_EQ(y, 20);
        }
        EXPECT_EQ(touch_last_key_rect(KEY_DOWN, &x, &y, &w, &rh), c.down);
        if (c.down) {
            EXPECT_EQ(y, 20 + 3 * 24);
        }
        // The marks sit 12 pixels in from the right edge; the cursor row's is
        // in the cursor colour on its highlight.
        const int cx = 10 + 200 - 12;
        // The cursor may stand on an edge row, which changes the colour expected at that row's
        // probe: with cursor 6 or 9 it is the last shown row, with cursor 1 neither edge.
        const bool up_on_cursor = c.cursor == c.rows.front();
        const bool down_on_cursor = c.cursor == c.rows.back();
        const PackedRgba up_colour = c.up ? (up_on_cursor ? uk_ink() : PAL[14]) : 0xff000000u;
        // Without a mark the probe sees the row itself: the highlight PAL[14] on the cursor row,
        // which is the case at cursor 9, or else the black the target was cleared to.
        const PackedRgba down_colour =
            c.down ? (down_on_cursor ? uk_ink() : PAL[14]) : (down_on_cursor ? PAL[14] : 0xff000000u);
        // The probes lie 10 pixels below the top of the first row and 6 above the bottom of the
        // fourth.
        EXPECT_EQ(p.at(cx, 20 + 10), up_colour);
        EXPECT_EQ(p.at(cx, 20 + 3 * 24 + 22 - 6), down_colour);
    }
}

TEST_F(ModernListTest, TapsReportAbsoluteRowsAcrossScrollingAndPinnedFeet) {
    // Scrolled: rows 3..6 shown; a press in the drag area is a tap when it is
    // lifted without moving, and the second shown row is row 4.
    auto draw = [] { ml_list_draw(10, 20, 200, 4 * 24 - 2, 10, 6, numbered, nullptr, 5, uk_ink()); };
    // The rows must be drawn before the tap, because drawing is what registers the areas it can
    // hit.
    draw();
    // y = 49 falls in the second shown row, which covers 44 to 65.
    frame_with_tap(50, 20 + 24 + 5);
    EXPECT_EQ(touch_tapped_row(5), -1) << "not before the finger is lifted";
    // The list is drawn again so that its rows are still there in the frame in which the finger
    // lifts.
    draw();
    frame_quiet();
    EXPECT_EQ(touch_tapped_row(5), 4);
    // The cursor starts on row 6, so the 4 expected below can only come from the tap.
    ListNav nav{10, 6, nullptr, nullptr};
    int chosen = -1;
    EXPECT_EQ(ml_list_input(&nav, 5, &chosen), ML_CHOSEN);
    EXPECT_EQ(chosen, 4);
    EXPECT_EQ(nav.cursor, 4);
    // One more frame lets the tap pass before the second list is tried.
    frame_quiet();

    // Pinned: six rows, the last two at the foot, numbered on from the top list.
    ml_rows_draw(10, 10, 200, 180, 6, 2, 5, numbered, nullptr, 7);
    frame_quiet();
    // Asking for eight rows shows that the numbering stops at 5.
    EXPECT_EQ(rows_registered(7, 8), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    int x, y, w, h;
    ASSERT_TRUE(touch_last_row_rect(7, 4, &x, &y, &w, &h));
    // The pinned rows are measured up from the bottom edge at 190: row 4 starts at 142 and row 5
    // at 166.
    EXPECT_EQ(y, 10 + 180 - 2 * 24);
    ASSERT_TRUE(touch_last_row_rect(7, 5, &x, &y, &w, &h));
    EXPECT_EQ(y, 10 + 180 - 24);
    ml_rows_draw(10, 10, 200, 180, 6, 2, 5, numbered, nullptr, 7);
    frame_with_tap(50, 10 + 180 - 24 + 5);
    // Here the tap counts in the frame of the press, unlike in the scrolled list, where it waits
    // for the lift.
    EXPECT_EQ(touch_tapped_row(7), 5);
    frame_quiet();
}

TEST_F(ModernListTest, InputFromKeysPadAndHotkeys) {
    // Rows 2 and 4 are disabled. Row 4 also has a hotkey, so a hotkey that finds its row but may
    // not choose it can be tried.
    const unsigned char enabled[5] = {1, 1, 0, 1, 0};
    const char *hotkeys[5] = {"a", "7", "xy", "", "b"};
    struct Case {
        const char *name;
        int cursor;
        int key;  // 0: none
        std::vector<int> pad;
        int result, cursor_after, chosen;
    };
    // Moving does not skip disabled rows: up from row 0 lands on row 4 and right from row 1 on row
    // 2. Only choosing looks at the enabled flags. Two pad directions in one frame make a single
    // step, so up and left together go from 0 to 4 and not on to 3.
    const std::vector<Case> cases = {
        {"up wraps to the last row", 0, KEY_UP, {}, ML_MOVED, 4, -1},
        {"keypad 8 is up", 3, KEY_KP_8, {}, ML_MOVED, 2, -1},
        {"left is up", 3, KEY_LEFT, {}, ML_MOVED, 2, -1},
        {"keypad 4 is up", 3, KEY_KP_4, {}, ML_MOVED, 2, -1},
        {"down wraps to the first row", 4, KEY_DOWN, {}, ML_MOVED, 0, -1},
        {"right is down", 1, KEY_RIGHT, {}, ML_MOVED, 2, -1},
        {"keypad 6 is down", 1, KEY_KP_6, {}, ML_MOVED, 2, -1},
        {"keypad 2 is down", 1, KEY_KP_2, {}, ML_MOVED, 2, -1},
        {"enter chooses", 1, KEY_ENTER, {}, ML_CHOSEN, 1, 1},
        {"keypad enter chooses", 3, KEY_KP_ENTER, {}, ML_CHOSEN, 3, 3},
        {"space chooses", 0, KEY_SPACE, {}, ML_CHOSEN, 0, 0},
        {"enter on a disabled row does nothing", 2, KEY_ENTER, {}, ML_NONE, 2, -1},
        {"escape cancels", 1, KEY_ESCAPE, {}, ML_CANCEL, 1, -1},
        {"letter hotkey", 3, KEY_A, {}, ML_CHOSEN, 0, 0},
        {"digit hotkey on the top row", 0, KEY_SEVEN, {}, ML_CHOSEN, 1, 1},
        {"digit hotkey on the keypad", 0, KEY_KP_7, {}, ML_CHOSEN, 1, 1},
        {"two characters are no hotkey", 0, KEY_X, {}, ML_NONE, 0, -1},
        {"hotkey of a disabled row only moves", 0, KEY_B, {}, ML_MOVED, 4, -1},
        {"a cursor outside the list starts at 0", 9, KEY_DOWN, {}, ML_MOVED, 1, -1},
        {"pad up-left counts as up", 0, 0, {PAD_DPAD_UP, PAD_DPAD_LEFT}, ML_MOVED, 4, -1},
        {"pad down", 0, 0, {PAD_DPAD_DOWN}, ML_MOVED, 1, -1},
        {"pad right", 0, 0, {PAD_DPAD_RIGHT}, ML_MOVED, 1, -1},
        {"pad A chooses", 3, 0, {PAD_FACE_DOWN}, ML_CHOSEN, 3, 3},
        {"pad B cancels", 3, 0, {PAD_FACE_RIGHT}, ML_CANCEL, 3, -1},
        {"nothing pressed", 3, 0, {}, ML_NONE, 3, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, so that its keys or pad buttons cannot answer
        // for this one.
        input_quiet_reset();
        if (c.key != 0) {
            frame_with_keys({c.key});
        } else if (!c.pad.empty()) {
            platform_inject_pad_connected(true);
            // Press and release both arrive before the frame runs, and the button must still count
            // as pressed in it.
            for (int b : c.pad) {
                platform_inject_pad_button(b, true);
                platform_inject_pad_button(b, false);
            }
            frame_quiet();
        } else {
            frame_quiet();
        }
        ListNav nav{5, c.cursor, enabled, hotkeys};
        // 42 is neither a row nor -1, so it shows that the call writes the chosen row even when
        // nothing is chosen.
        int chosen = 42;
        EXPECT_EQ(ml_list_input(&nav, 5, &chosen), c.result);
        EXPECT_EQ(nav.cursor, c.cursor_after);
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST_F(ModernListTest, TapOnADisabledRowOnlyMovesAndEmptyListsOnlyCancel) {
    const unsigned char enabled[3] = {1, 0, 1};
    // Three rows take 72 of the 100 pixels, so nothing scrolls and the tap counts at once, with no
    // frame for the lift.
    ml_list_draw(10, 20, 200, 100, 3, 0, numbered, nullptr, 5, uk_ink());
    frame_with_tap(50, 20 + 24 + 5);
    ListNav nav{3, 0, enabled, nullptr};
    int chosen = 42;
    EXPECT_EQ(ml_list_input(&nav, 5, &chosen), ML_MOVED);
    EXPECT_EQ(nav.cursor, 1);
    // The cursor follows the tap to the disabled row, but no row is reported as chosen.
    EXPECT_EQ(chosen, -1);

    ListNav empty{0, 0, nullptr, nullptr};
    frame_with_keys({KEY_ENTER});
    // With no rows Enter has nothing to choose. The pointer for the chosen row may be null.
    EXPECT_EQ(ml_list_input(&empty, 5, nullptr), ML_NONE);
    frame_with_keys({KEY_ESCAPE});
    EXPECT_EQ(ml_list_input(&empty, 5, nullptr), ML_CANCEL);
    EXPECT_EQ(ml_list_input(nullptr, 5, nullptr), ML_CANCEL);
}

TEST_F(ModernListTest, StepperKeys) {
    struct Case {
        int value, min, max;
        std::vector<int> keys;
        int want;
        bool changed;
    };
    // Left and right step by 1, up and down by 10, and the result is held in the range: 15 + 10
    // stops at 20 and 5 - 10 at 1. The call reports whether the value differs in the end, so left
    // and right in one frame answer false. End beats Home when both are pressed. The range is
    // applied without any key too, which turns 7 into 0 when the maximum is 0.
    const std::vector<Case> cases = {
        {5, 1, 20, {KEY_LEFT}, 4, true},
        {5, 1, 20, {KEY_RIGHT}, 6, true},
        {5, 1, 20, {KEY_LEFT, KEY_RIGHT}, 5, false},
        {5, 1, 20, {KEY_UP}, 15, true},
        {15, 1, 20, {KEY_UP}, 20, true},
        {5, 1, 20, {KEY_DOWN}, 1, true},
        {5, 1, 20, {KEY_HOME}, 1, true},
        {5, 1, 20, {KEY_END}, 20, true},
        {5, 1, 20, {KEY_HOME, KEY_END}, 20, true},
        {20, 1, 20, {KEY_RIGHT}, 20, false},
        {7, 1, 0, {}, 0, true},  // max wins over min
        {0, 1, 0, {KEY_RIGHT}, 0, false},
        {-5, 0, 0, {KEY_HOME}, 0, true},
    };
    for (const Case &c : cases) {
        input_quiet_reset();
        // All keys of a case are injected before the single frame below, so they reach the stepper
        // together.
        for (int k : c.keys) {
            platform_inject_key(k, true);
            platform_inject_key(k, false);
        }
        frame_quiet();
        int v = c.value;
        EXPECT_EQ(ml_stepper_keys(&v, c.min, c.max), c.changed)
            << c.value << " in " << c.min << ".." << c.max;
        EXPECT_EQ(v, c.want) << c.value << " in " << c.min << ".." << c.max;
    }
}

TEST_F(ModernListTest, StepperLaysOutOneRowOrTwo) {
    // Wide: six buttons and the value box in one row; the maximum's label is
    // empty without a pack, so it keeps its place but takes no taps.
    int x, y, w, h;
    const int wide = ml_count_buttons(10, 30, 400, 5, 10);
    frame_quiet();
    // 22 for the row and 16 for the rest, whose last 8 pixels hold the bar that a later test
    // probes.
    EXPECT_EQ(wide, 22 + 8 + 8);
    // Five gaps of 8 and 80 for the value box leave 280, so each of the six buttons gets 46.
    const int bw = (400 - 5 * 8 - 80) / 6;
    // The box takes what the buttons and six gaps leave, including the remainder of the division:
    // 400 - 276 - 48 = 76.
    const int box_w = 400 - 6 * bw - 48;
    ASSERT_TRUE(touch_last_key_rect(KEY_HOME, &x, &y, &w, &h));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(w, bw);
    ASSERT_TRUE(touch_last_key_rect(KEY_UP, &x, &y, &w, &h));
    // Four buttons and the value box stand to the left of this one: 10 + 4 * 54 + 76 + 8 = 310.
    EXPECT_EQ(x, 10 + 4 * (bw + 8) + box_w + 8);
    EXPECT_FALSE(touch_last_key_rect(KEY_END, nullptr, nullptr, nullptr, nullptr));

    // Narrow: the value box takes a row of its own and the buttons go below.
    const int narrow = ml_count_buttons(10, 30, 150, 5, 10);
    frame_quiet();
    // A second row of 22 and another gap of 8 bring the height from 38 to 68.
    EXPECT_EQ(narrow, 2 * 22 + 8 + 8 + 8);
    const int nbw = (150 - 40) / 6;
    ASSERT_TRUE(touch_last_key_rect(KEY_DOWN, &x, &y, &w, &h));
    // This is the second button of the lower row: 10 + 18 + 8 = 36.
    EXPECT_EQ(x, 10 + nbw + 8);
    EXPECT_EQ(y, 30 + 22 + 8);
    EXPECT_EQ(w, nbw);
}

TEST_F(ModernListTest, StepperBarShowsTheShareOfTheMaximum) {
    ScopedHeadless window(320, 200);
    ScopedTarget target(320, 200);
    struct Case {
        int value, max;
        int filled;  // bar pixels in the button colour
    };
    // The bar is 300 wide, so 5 of 10 fills 150. A value above the maximum fills it and no more,
    // and a maximum of 0 leaves it empty.
    for (const Case &c :
         {Case{5, 10, 150}, Case{10, 10, 300}, Case{0, 10, 0}, Case{7, 0, 0}, Case{20, 10, 300}}) {
        gfx_target_begin(target.get());
        gfx_clear(0xff000000u);
        const int used = ml_count_buttons(10, 30, 300, c.value, c.max);
        gfx_target_end();
        frame_quiet();
        Pixels p(target.get());
        // The bar lies at the foot of the stepper, so its line is found from the height returned.
        const int bar_y = 30 + used - 4;
        int filled = 0;
        // The scan leaves out the outermost pixels and sees 298 at most, so a full bar of 300
        // still passes within the tolerance of 2.
        for (int x = 11; x < 309; ++x)
            filled += p.at(x, bar_y) == uk_button();
        EXPECT_NEAR(filled, c.filled, 2) << c.value << " of " << c.max;
    }
}

TEST_F(ModernListTest, ButtonRowsShareTheWidthAndZeroDrawsNothing) {
    ml_hrow_draw(10, 50, 200, 22, 0, 0, numbered, nullptr, 9);
    frame_quiet();
    // A count of zero registers no row to tap.
    EXPECT_TRUE(rows_registered(9, 4).empty());
    ml_hrow_draw(10, 50, 200, 22, 3, 1, numbered, nullptr, 9);
    frame_quiet();
    int x, y, w, h;
    // Three gaps of 4 are taken off and the one after the last button is given back: 192 / 3 = 64.
    // Three buttons and two gaps then fill the 200 exactly, and the last one ends at 210.
    const int bw = (200 - 12 + 4) / 3;
    ASSERT_TRUE(touch_last_row_rect(9, 1, &x, &y, &w, &h));
    EXPECT_EQ(x, 10 + bw + 4);
    EXPECT_EQ(w, bw);
    ASSERT_TRUE(touch_last_row_rect(9, 2, &x, &y, &w, &h));
    EXPECT_EQ(x + w, 210);
}

// A page with a disabled item between two enabled ones. The first has a code from the page range
// and the last the back code, which gm_row marks in different ways. The last item gets no key hint
// of its own.
ModernMenuPage two_item_page() {
    ModernMenuPage page{};
    page.count = 3;
    std::snprintf(page.items[0].label, sizeof page.items[0].label, "Hero");
    page.items[0].code = ITEM_CODE_PAGE_FIRST + 1;
    std::snprintf(page.items[0].key_hint, sizeof page.items[0].key_hint, "H");
    page.items[0].enabled = true;
    std::snprintf(page.items[1].label, sizeof page.items[1].label, "Search");
    std::snprintf(page.items[1].key_hint, sizeof page.items[1].key_hint, "S");
    page.items[1].code = 8;
    page.items[1].enabled = false;
    std::snprintf(page.items[2].label, sizeof page.items[2].label, "Back");
    page.items[2].code = ITEM_CODE_BACK;
    page.items[2].enabled = true;
    return page;
}

TEST_F(ModernListTest, MenuPagesAnswerAndLabelTheirRows) {
    const ModernMenuPage page = two_item_page();
    ModernMenuPage empty{};
    int cursor = 0;
    frame_quiet();
    // No key is needed for this answer: a page without items cancels by itself.
    EXPECT_EQ(gm_page_input(&empty, &cursor, 4), 2) << "an empty page cancels";
    frame_with_keys({KEY_H});
    cursor = 2;
    // The hotkey works from any cursor: it moves from row 2 to row 0 and answers 1 for a choice.
    EXPECT_EQ(gm_page_input(&page, &cursor, 4), 1);
    EXPECT_EQ(cursor, 0);
    frame_with_keys({KEY_S});
    EXPECT_EQ(gm_page_input(&page, &cursor, 4), 0) << "a disabled item's hotkey only moves";
    EXPECT_EQ(cursor, 1);
    frame_with_keys({KEY_ESCAPE});
    EXPECT_EQ(gm_page_input(&page, &cursor, 4), 2);
    EXPECT_EQ(gm_first_enabled(&page), 0);
    ModernMenuPage none = page;
    for (auto &item : none.items)
        item.enabled = false;
    // With every item disabled the answer is 0 as well, so 0 does not prove that item 0 can be
    // used.
    EXPECT_EQ(gm_first_enabled(&none), 0);
    none.items[2].enabled = true;
    EXPECT_EQ(gm_first_enabled(&none), 2);

    char label[ML_LABEL_SIZE], hint[ML_LABEL_SIZE];
    frame_with_keys({KEY_Z});
    // Reading a pressed key is what makes the keyboard the last device used, and the hints follow
    // that device.
    input_key_pressed(KEY_Z);  // the keyboard leads
    label[0] = hint[0] = 0;
    // gm_row takes its page through an untyped pointer like any row callback, hence the cast. The
    // page is a const object, so it may only be read there.
    EXPECT_TRUE(gm_row(const_cast<ModernMenuPage *>(&page), 0, label, hint, ML_LABEL_SIZE));
    // An item that leads to another page gets the arrow after its label.
    EXPECT_STREQ(label, "Hero >");
    EXPECT_STREQ(hint, "H");
    label[0] = hint[0] = 0;
    // The answer is the item's enabled state, and the label is written either way.
    EXPECT_FALSE(gm_row(const_cast<ModernMenuPage *>(&page), 1, label, hint, ML_LABEL_SIZE));
    EXPECT_STREQ(label, "Search");
    label[0] = hint[0] = 0;
    gm_row(const_cast<ModernMenuPage *>(&page), 2, label, hint, ML_LABEL_SIZE);
    // The back item shows Esc although the page sets no hint for it.
    EXPECT_STREQ(hint, "Esc");
    frame_with_pad({PAD_DPAD_DOWN});
    int dx, dy;
    // Reading the direction is what hands the lead to the pad; the values themselves are not used.
    input_gamepad_dir(&dx, &dy);  // the pad leads now
    label[0] = hint[0] = 0;
    gm_row(const_cast<ModernMenuPage *>(&page), 0, label, hint, ML_LABEL_SIZE);
    EXPECT_STREQ(hint, "") << "no key hints for the pad";
    gm_row(const_cast<ModernMenuPage *>(&page), 2, label, hint, ML_LABEL_SIZE);
    EXPECT_STREQ(hint, "");
}

TEST_F(ModernListTest, HintTextFollowsTheLastDevice) {
    char out[64];
    frame_with_keys({KEY_Z});
    input_key_pressed(KEY_Z);
    ml_hint_text(out, sizeof out, "Close", "Esc", "B");
    // Keys are shown in square brackets and pad buttons in round ones. An empty or null name
    // leaves the label alone, without empty brackets.
    EXPECT_STREQ(out, "Close [Esc]");
    ml_hint_text(out, sizeof out, "Close", "", "B");
    EXPECT_STREQ(out, "Close");
    frame_with_pad({PAD_DPAD_DOWN});
    int dx, dy;
    input_gamepad_dir(&dx, &dy);
    ml_hint_text(out, sizeof out, "Close", "Esc", "B");
    EXPECT_STREQ(out, "Close (B)");
    ml_hint_text(out, sizeof out, "Close", "Esc", nullptr);
    EXPECT_STREQ(out, "Close");
}

}  // namespace
