// Selection lists and the on-screen keypad: wrapping, numbered hotkeys, the
// key sets and cursor moves, the fit into a space, and typing by keys, pad
// and taps with the capacity and filter limits.
#include "uikit/selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "support/ui_input.h"

namespace {

// The layout, the keypad fit and the input state are globals that outlive a test. SetUp puts them
// into a known state and TearDown undoes it, so a test may change g_layout, for example switch
// modern off, without restoring it.
class SelectionTest : public ::testing::Test {
   protected:
    void SetUp() override {
        saved_ = g_layout;
        // The lists and the keypad answer input and take a fit in modern mode alone, so the tests
        // need it on by default.
        g_layout.modern = 1;
        g_layout.unit = 1;
        g_layout.design_w = 640;
        g_layout.design_h = 400;
        // The font metrics are loaded after the layout is set; the fit test repeats this call when
        // it changes the unit.
        bfont_preload_metrics(nullptr);
        textsel_layout(false, 0, 0);  // no fit: the defaults
        input_quiet_reset();
    }
    void TearDown() override {
        input_quiet_reset();
        textsel_layout(false, 0, 0);
        g_layout = saved_;
    }
    Layout saved_{};
};

TEST_F(SelectionTest, WrapAndHotkeyRows) {
    struct Wrap {
        int index, delta, count, want;
    };
    // The result lies in 0 to count - 1 even for a negative sum, where the C++ remainder alone
    // would be negative: 0 - 1 of 5 gives 4, and 2 - 7 = -5 gives 0. Steps longer than the list
    // wrap as well, 1 + 12 = 13 of 5 giving 3. A count of zero or less gives 0.
    for (const Wrap &c : {Wrap{0, -1, 5, 4}, Wrap{3, 1, 0, 0}, Wrap{4, 1, 5, 0}, Wrap{2, -7, 5, 0},
                          Wrap{-1, 0, 3, 2}, Wrap{1, 12, 5, 3}, Wrap{0, 0, -2, 0}})
        EXPECT_EQ(sel_wrap(c.index, c.delta, c.count), c.want)
            << c.index << " + " << c.delta << " of " << c.count;
    // The row is the distance from the first hotkey, so KEY_TWO is row 1. KEY_FOUR would be row 3,
    // past the last of three rows, and KEY_ZERO lies below the first key. A first hotkey of 0
    // turns the hotkeys off.
    EXPECT_EQ(sel_hotkey_row(KEY_TWO, KEY_ONE, 3), 1);
    EXPECT_EQ(sel_hotkey_row(KEY_FOUR, KEY_ONE, 3), -1);
    EXPECT_EQ(sel_hotkey_row(KEY_ZERO, KEY_ONE, 3), -1);
    EXPECT_EQ(sel_hotkey_row(KEY_ONE, 0, 3), -1);
}

TEST_F(SelectionTest, ListInputWithNumberedHotkeys) {
    // The result is 2 when a row is chosen, 1 when the cursor moved and 0 when nothing happened.
    // The row is filled in for a choice and is -1 otherwise. A hotkey moves the cursor to its row
    // and chooses it in one step.
    struct Case {
        const char *name;
        int key;
        int first_hotkey;
        int result, cursor, row;
    };
    const Case cases[] = {
        {"a numbered key chooses its row", KEY_TWO, KEY_ONE, 2, 1, 1},
        {"a key past the rows does nothing", KEY_FOUR, KEY_ONE, 0, 0, -1},
        {"down moves", KEY_DOWN, KEY_ONE, 1, 1, -1},
        {"enter chooses the cursor row", KEY_ENTER, 0, 2, 0, 0},
        {"cancel gives nothing", KEY_ESCAPE, 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        input_quiet_reset();
        frame_with_keys({c.key});
        ListSel sel{3, 0};
        int row = -1;
        EXPECT_EQ(sel_input(&sel, 6, c.first_hotkey, &row), c.result);
        EXPECT_EQ(sel.cursor, c.cursor);
        EXPECT_EQ(row, c.row);
    }
    // This key chose row 1 in the table above. Here it stays pressed through the calls below, so
    // their zeros come from the null list, the empty list and the mode, not from a lack of input.
    frame_with_keys({KEY_TWO});
    ListSel sel{3, 0};
    EXPECT_EQ(sel_input(nullptr, 6, KEY_ONE, nullptr), 0);
    ListSel none{0, 0};
    EXPECT_EQ(sel_input(&none, 6, KEY_ONE, nullptr), 0);
    g_layout.modern = 0;
    EXPECT_EQ(sel_input(&sel, 6, KEY_ONE, nullptr), 0) << "modern mode only";
    EXPECT_EQ(sel.cursor, 0);
}

TEST_F(SelectionTest, KeySetsAndCursorMoves) {
    // The letter set is 26 letters, a space, DEL and OK. In 6 columns that makes four full rows
    // and a last row of five keys, indexes 24 to 28. The digit set fills three rows of 4, whose
    // last column is DEL, OK and 0.
    EXPECT_EQ(textsel_count(false), 29);
    EXPECT_EQ(textsel_count(true), 12);
    EXPECT_EQ(textsel_cols(false), 6);
    EXPECT_EQ(textsel_cols(true), 4);
    EXPECT_EQ(textsel_char(0, false), 'A');
    EXPECT_EQ(textsel_char(26, false), ' ');
    EXPECT_EQ(textsel_char(27, false), KEYPAD_DEL);
    EXPECT_EQ(textsel_char(28, false), KEYPAD_OK);
    // An index outside the set gives 0, which is no key.
    EXPECT_EQ(textsel_char(29, false), 0);
    EXPECT_EQ(textsel_char(-1, false), 0);
    EXPECT_EQ(textsel_char(3, true), KEYPAD_DEL);
    EXPECT_EQ(textsel_char(7, true), KEYPAD_OK);
    EXPECT_EQ(textsel_char(11, true), '0');

    struct Move {
        const char *name;
        bool digits;
        int index, dx, dy, want;
    };
    // A sideways move wraps within its row, and an up or down move wraps within its column. The
    // letters' last row has no sixth key, so a move into that gap lands on the row's last key, OK:
    // X is 23, column 5 of row 3, and down gives 28, not 29. An index outside the set counts as 0
    // before the move, so 40 moved right gives 1.
    const Move moves[] = {
        {"right on OK wraps within the short last row to Y", false, 28, 1, 0, 24},
        {"down from X lands on OK", false, 23, 0, 1, 28},
        {"left from A wraps to F", false, 0, -1, 0, 5},
        {"up from A wraps to Y", false, 0, 0, -1, 24},
        {"down from Y wraps to A", false, 24, 0, 1, 0},
        {"up from F lands on OK", false, 5, 0, -1, 28},
        {"an index outside starts at A", false, 40, 1, 0, 1},
        {"digits: right from DEL wraps to 7", true, 3, 1, 0, 0},
        {"digits: down from 1 wraps to 7", true, 8, 0, 1, 0},
        {"digits: down from 0 reaches DEL", true, 11, 0, 1, 3},
        {"digits: up from 9 reaches 3", true, 2, 0, -1, 10},
    };
    for (const Move &m : moves)
        EXPECT_EQ(textsel_move(m.index, m.dx, m.dy, m.digits), m.want) << m.name;
}

TEST_F(SelectionTest, LayoutFitsColumnsAndCells) {
    // A touch unit (the row height, once touch was seen) below both minimums,
    // so that the fit is the same with or without touch.
    g_layout.unit = 2;
    g_layout.tile_h = 20;
    bfont_preload_metrics(nullptr);
    // The minimum cell height is the glyph height plus 6 units, which is 12 at unit 2. If the
    // touch unit reached that, it could decide the height, and the numbers below would depend on
    // whether touch was seen.
    ASSERT_LT(touch_unit_design(), bfont_glyph_h() + 12);
    const int mw = textsel_min_cell_w();
    const int mh = bfont_glyph_h() + 6 * g_layout.unit;
    EXPECT_EQ(mw, 4 * bfont_glyph_w());
    struct Case {
        int avail_w, avail_h;
        int cols, cell_w, cell_h;
    };
    // The column count is the width divided by the minimum cell width, held between 4 and 10: 15
    // cells give 10, four and a half give 4, and three still give 4, so the keypad may be wider
    // than the space. Six columns need five rows, so 5 * mh - 1 is one short of fitting, yet the
    // cells keep their minimum height. A height of 0 sets no limit.
    const Case cases[] = {
        {15 * mw, 0, 10, mw, mh},         // at most 10 columns
        {9 * mw / 2, 0, 4, mw, mh},       // 4 columns of the minimum
        {3 * mw, 0, 4, mw, mh},           // still 4, wider than the space
        {5 * mw, 0, 5, mw, mh},           // 5 stays 5
        {6 * mw, 5 * mh - 1, 6, mw, mh},  // a short space does not shrink below the minimum
        {6 * mw, 50 * mh, 6, mw, mh},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.avail_w) + " x " + std::to_string(c.avail_h));
        textsel_layout(false, c.avail_w, c.avail_h);
        EXPECT_EQ(textsel_cols(false), c.cols);
        EXPECT_EQ(textsel_cell_w(), c.cell_w);
        EXPECT_EQ(textsel_cell_h(), c.cell_h);
        EXPECT_EQ(textsel_w(false, c.cell_w), c.cols * c.cell_w);
    }
    // The digit set keeps its 4 columns whatever the width.
    textsel_layout(true, 15 * mw, 0);
    EXPECT_EQ(textsel_cols(true), 4);
    textsel_layout(false, 0, 100);
    EXPECT_EQ(textsel_cols(false), 6) << "no space: the defaults";
    g_layout.modern = 0;
    // This width gave 10 columns in modern mode; outside it the fit is ignored and the default 6
    // applies.
    textsel_layout(false, 15 * mw, 0);
    EXPECT_EQ(textsel_cols(false), 6) << "modern mode only";
}

// A filter returns true for a byte that may be typed. This one judges by the byte alone and
// ignores the text so far.
bool no_spaces(const char *, int, char byte) {
    return byte != ' ';
}

TEST_F(SelectionTest, TypingWithKeysAndPad) {
    // The fields from before to filter set up one frame of input, and the rest is what it must
    // leave behind. A pad of 0 means no button, and ok is the return value, true when OK was
    // pressed.
    struct Case {
        const char *name;
        const char *before;
        int capacity;
        int cursor;
        std::vector<int> keys;
        int pad;
        bool filter;
        const char *after;
        int cursor_after;
        bool ok;
    };
    // Moves are applied before the confirm key, so right and enter from A type B. Up and left in
    // one frame both count, taking 7 to 1 and then to 0, but of two opposite keys one wins. The
    // capacity includes the ending zero, so 8 is full at seven letters. OK leaves the text alone.
    const std::vector<Case> cases = {
        {"enter types the key under the cursor", "AB", 8, 2, {KEY_ENTER}, 0, false, "ABC", 2, false},
        {"keypad enter too", "", 8, 0, {KEY_KP_ENTER}, 0, false, "A", 0, false},
        {"a move and enter in one frame type the new key",
         "",
         8,
         0,
         {KEY_RIGHT, KEY_ENTER},
         0,
         false,
         "B",
         1,
         false},
        {"right wins over left", "", 8, 1, {KEY_LEFT, KEY_RIGHT}, 0, false, "", 2, false},
        {"down wins over up", "", 8, 1, {KEY_UP, KEY_DOWN}, 0, false, "", 7, false},
        {"keypad keys move", "", 8, 7, {KEY_KP_8, KEY_KP_4}, 0, false, "", 0, false},
        {"a full text takes no more", "ABCDEFG", 8, 0, {KEY_ENTER}, 0, false, "ABCDEFG", 0, false},
        {"backspace deletes", "AB", 8, 0, {KEY_BACKSPACE}, 0, false, "A", 0, false},
        {"delete on an empty text does nothing", "", 8, 0, {KEY_BACKSPACE}, 0, false, "", 0, false},
        {"the DEL key deletes", "AB", 8, 27, {KEY_ENTER}, 0, false, "A", 27, false},
        {"OK answers and leaves the text", "AB", 8, 28, {KEY_ENTER}, 0, false, "AB", 28, true},
        {"the filter refuses a space", "A", 8, 26, {KEY_ENTER}, 0, true, "A", 26, false},
        {"the filter lets letters by", "A", 8, 1, {KEY_ENTER}, 0, true, "AB", 1, false},
        {"pad confirm types", "", 8, 3, {}, PAD_FACE_DOWN, false, "D", 3, false},
        {"pad cancel deletes", "XY", 8, 3, {}, PAD_FACE_RIGHT, false, "X", 3, false},
        {"pad direction moves", "", 8, 0, {}, PAD_DPAD_DOWN, false, "", 6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        input_quiet_reset();
        // Presses and releases are queued here and reach the keypad together in the one frame run
        // by frame_quiet below.
        for (int k : c.keys) {
            platform_inject_key(k, true);
            platform_inject_key(k, false);
        }
        if (c.pad) {
            platform_inject_pad_connected(true);
            platform_inject_pad_button(c.pad, true);
            platform_inject_pad_button(c.pad, false);
        }
        frame_quiet();
        // The buffer is larger than the capacity of 8 used in the table, so it is the capacity
        // passed in that stops the typing.
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.before);
        int length = int(std::strlen(text));
        KeypadState pad{c.cursor, 0};
        EXPECT_EQ(textsel_input(&pad, text, &length, c.capacity, 8, c.filter ? no_spaces : nullptr), c.ok);
        EXPECT_STREQ(text, c.after);
        // The caller's length has to follow each change, since the next call starts from it.
        EXPECT_EQ(length, int(std::strlen(c.after)));
        EXPECT_EQ(pad.cursor, c.cursor_after);
    }
}

TEST_F(SelectionTest, TappedKeysActInTheSameFrame) {
    const int cw = textsel_cell_w(), ch = textsel_cell_h();
    KeypadState pad{0, 0};
    // Drawing records where each key lies under touch group 8, and textsel_input is given the same
    // group to find the tapped key. It must therefore come before the tap.
    textsel_draw(&pad, 10, 10, cw, ch, 0xffffffffu, 0xff000000u, 8);
    // SPC is key 26: column 2 of row 4.
    frame_with_tap(10 + 2 * cw + 2, 10 + 4 * ch + 2);
    char text[8] = "AB";
    int length = 2;
    EXPECT_FALSE(textsel_input(&pad, text, &length, sizeof text, 8, nullptr));
    EXPECT_STREQ(text, "AB ");
    // A tap moves the cursor to the tapped key as well as typing it, so keys and pad carry on from
    // there.
    EXPECT_EQ(pad.cursor, 26);
    // The null pointers skip the rectangle's values; the check is that each of the 29 letter keys
    // was recorded.
    for (int i = 0; i < 29; ++i)
        EXPECT_TRUE(touch_last_row_rect(8, i, nullptr, nullptr, nullptr, nullptr)) << "key " << i;
    frame_quiet();

    // The keypad is drawn again for the second tap. OK is key 28, column 4 of row 4, and the tap
    // lands 2 units inside its corner. It answers true and leaves the text from the first tap as
    // it was.
    textsel_draw(&pad, 10, 10, cw, ch, 0xffffffffu, 0xff000000u, 8);
    frame_with_tap(10 + 4 * cw + 2, 10 + 4 * ch + 2);  // OK
    EXPECT_TRUE(textsel_input(&pad, text, &length, sizeof text, 8, nullptr));
    EXPECT_STREQ(text, "AB ");
    frame_quiet();

    KeypadState digits{0, 1};
    g_layout.modern = 0;
    EXPECT_FALSE(textsel_input(&digits, text, &length, sizeof text, 8, nullptr)) << "modern mode only";
    EXPECT_FALSE(textsel_input(nullptr, text, &length, sizeof text, 8, nullptr));
    EXPECT_FALSE(textsel_input(&digits, nullptr, &length, sizeof text, 8, nullptr));
}

}  // namespace
