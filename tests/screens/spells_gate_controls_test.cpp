// The spells, gate and controls views: their keys, gamepad buttons and taps
// in both render modes, over a game of the default pack.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/spells_gate_controls.h"
#include "screens/view_screen.h"
#include "screens/views.h"
#include "support/temp_dir.h"
#include "world/zone_travel.h"

namespace {

// Charges in the adventure slots 8 and 10 and the combat slots 1 and 3.
void charge(Game *g) {
    // Old charges are cleared first, so a slot that charge() does not name is known to be empty,
    // whatever the default pack starts with.
    for (int i = 0; i < g->spell_count; ++i)
        g->spell_charges[i] = 0;
    // The four slots form two pairs seven apart, 1 with 8 and 3 with 10. Slots 0 to 6 are the
    // combat list and 7 to 13 the adventure list, so each charged slot has a charged partner at
    // the same place in the other list.
    for (int slot : {1, 3, 8, 10})
        g->spell_charges[slot] = 2;
}

// Fixture for the spells page in modern mode. The tests either pass their own cursor to
// views_spells_input or open VIEW_SPELLS themselves, so SetUp opens no view.
class SpellsModern : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        charge(s.game());
    }
    ViewScreen s{ViewMode::Modern};
};

// Checks the cursor arithmetic one key at a time: 0 to 13 are spell slots and 14 is the exit row.
// Up and Down run through one list plus the exit row and wrap, so with combat 0 Up goes from 7 to
// 14 and from 14 to 13. Left takes away seven and Right adds seven: 9 becomes 2, and 3 becomes 10.
TEST_F(SpellsModern, KeysMoveThroughTheListsAndTheExitRow) {
    struct Case {
        const char *what;
        // 0 casts on the map and 1 in battle. It decides which list may be cast from: Enter on
        // charged slot 1 does nothing with 0, while charged slot 3 is chosen with 1.
        int combat;
        int cursor;
        // At most the first entry is pressed; an empty list stands for a frame without input.
        std::vector<int> keys;
        int result;
        int cursor_after;
        int chosen;
    } cases[] = {
        {"up from the first adventure slot", 0, 7, {KEY_UP}, SPELLS_INPUT_MOVED, 14, -1},
        {"up from the exit row", 0, 14, {KEY_UP}, SPELLS_INPUT_MOVED, 13, -1},
        {"down from the last adventure slot", 0, 13, {KEY_DOWN}, SPELLS_INPUT_MOVED, 14, -1},
        {"down from the exit row", 0, 14, {KEY_DOWN}, SPELLS_INPUT_MOVED, 7, -1},
        {"keypad down inside the list", 0, 9, {KEY_KP_2}, SPELLS_INPUT_MOVED, 10, -1},
        {"keypad up inside the list", 0, 9, {KEY_KP_8}, SPELLS_INPUT_MOVED, 8, -1},
        {"up from the first combat slot", 1, 0, {KEY_UP}, SPELLS_INPUT_MOVED, 14, -1},
        {"left to the same place in the combat list", 0, 9, {KEY_LEFT}, SPELLS_INPUT_MOVED, 2, -1},
        {"right to the same place in the adventure list", 1, 3, {KEY_RIGHT}, SPELLS_INPUT_MOVED, 10, -1},
        {"keypad left", 0, 12, {KEY_KP_4}, SPELLS_INPUT_MOVED, 5, -1},
        {"left keeps the exit row", 0, 14, {KEY_LEFT}, SPELLS_INPUT_MOVED, 14, -1},
        {"enter on a charged adventure slot", 0, 8, {KEY_ENTER}, SPELLS_INPUT_CHOSEN, 8, 8},
        {"space on a charged adventure slot", 0, 10, {KEY_SPACE}, SPELLS_INPUT_CHOSEN, 10, 10},
        {"enter on an adventure slot without charges", 0, 9, {KEY_ENTER}, SPELLS_INPUT_NONE, 9, -1},
        {"enter on a combat slot when casting on the map", 0, 1, {KEY_ENTER}, SPELLS_INPUT_NONE, 1, -1},
        {"enter on a charged combat slot in battle", 1, 3, {KEY_KP_ENTER}, SPELLS_INPUT_CHOSEN, 3, 3},
        {"enter on the exit row", 0, 14, {KEY_ENTER}, SPELLS_INPUT_EXIT, 14, -1},
        {"escape", 0, 9, {KEY_ESCAPE}, SPELLS_INPUT_EXIT, 9, -1},
        {"a cursor past the rows starts on the first charged slot", 0, 99, {}, SPELLS_INPUT_NONE, 8, -1},
        {"nothing pressed", 0, 9, {}, SPELLS_INPUT_NONE, 9, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The empty case still sets the input, to no key at all, before the page is asked.
        if (c.keys.empty())
            s.keys({});
        else
            s.keys({c.keys[0]});
        int cursor = c.cursor;
        // 77 is neither a slot nor -1, so a case that expects -1 passes only if views_spells_input
        // writes the result itself, even when nothing is chosen.
        int chosen = 77;
        EXPECT_EQ(views_spells_input(s.game(), c.combat, &cursor, &chosen), c.result);
        EXPECT_EQ(cursor, c.cursor_after);
        EXPECT_EQ(chosen, c.chosen);
    }
}

// The pad follows the same rules as the keys: D-pad left takes 10 to 3, and the lower face button
// chooses slot 8 because it holds charges. The right face button leaves and keeps the cursor where
// it was.
TEST_F(SpellsModern, TheGamepadMovesChoosesAndLeaves) {
    struct Case {
        int button;
        int cursor;
        int result;
        int cursor_after;
    } cases[] = {
        {PAD_DPAD_UP, 7, SPELLS_INPUT_MOVED, 14},
        {PAD_DPAD_DOWN, 8, SPELLS_INPUT_MOVED, 9},
        {PAD_DPAD_LEFT, 10, SPELLS_INPUT_MOVED, 3},
        {PAD_FACE_DOWN, 8, SPELLS_INPUT_CHOSEN, 8},
        {PAD_FACE_RIGHT, 8, SPELLS_INPUT_EXIT, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        s.pad({c.button});
        int cursor = c.cursor, chosen = -1;
        EXPECT_EQ(views_spells_input(s.game(), 0, &cursor, &chosen), c.result);
        EXPECT_EQ(cursor, c.cursor_after);
    }
}

// Two ways of reading taps are used here. views_spells_input changes only the local cursor, so
// each result is handed back with views_spells_set_cursor before the next tap. The last step goes
// through views_spells_update_modern, which takes the view's own mode and cursor and closes the
// view.
TEST_F(SpellsModern, TapsChooseAChargedSlotAtOnceAndSwitchTabs) {
    views_set(VIEW_SPELLS);
    views_spells_set_mode(1);
    views_spells_set_cursor(9);

    // A tab tap keeps the place in the other list.
    ASSERT_TRUE(s.tap_row(SPELLS_TOUCH_LIST, SPELLS_TAB_ROW));
    // The local cursor starts at 9, the same as the view's, so the tab tap has to give 9 - 7 = 2.
    int cursor = 9, chosen = -1;
    EXPECT_EQ(views_spells_input(s.game(), 0, &cursor, &chosen), SPELLS_INPUT_MOVED);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(views_spells_list(cursor), 0);
    views_spells_set_cursor(cursor);

    // The combat list shows now: a tap on its charged slot only moves there
    // while the page casts adventure spells.
    ASSERT_TRUE(s.tap_row(SPELLS_TOUCH_LIST, 3));
    // Slot 3 has charges, but the second argument is 0, casting on the map, so the combat slot is
    // selected and not chosen.
    EXPECT_EQ(views_spells_input(s.game(), 0, &cursor, &chosen), SPELLS_INPUT_MOVED);
    EXPECT_EQ(cursor, 3);
    views_spells_set_cursor(cursor);

    ASSERT_TRUE(s.tap_row(SPELLS_TOUCH_LIST, SPELLS_TAB_ROW + 1));
    EXPECT_EQ(views_spells_input(s.game(), 0, &cursor, &chosen), SPELLS_INPUT_MOVED);
    // 3 + 7 = 10. Slot 10 is charged and castable here, yet a tap on the tab reports a move and
    // casts nothing.
    EXPECT_EQ(cursor, 10);
    views_spells_set_cursor(cursor);

    // A slot without charges is only selected; a charged one is cast.
    ASSERT_TRUE(s.tap_row(SPELLS_TOUCH_LIST, 9));
    EXPECT_EQ(views_spells_input(s.game(), 0, &cursor, &chosen), SPELLS_INPUT_MOVED);
    EXPECT_EQ(cursor, 9);
    views_spells_set_cursor(cursor);
    ASSERT_TRUE(s.tap_row(SPELLS_TOUCH_LIST, 8));
    EXPECT_TRUE(views_spells_update_modern(s.game()));
    EXPECT_EQ(views_spells_chosen(), 8);
    // Reading the choice clears it, so a caller has to keep the value from its first call.
    EXPECT_EQ(views_spells_chosen(), -1) << "taken once";
    EXPECT_EQ(views_active(), VIEW_NONE);
}

// Slot 8 under the cursor is charged, so a -1 at the end shows that the exit row does not fall
// back to the cursor's spell. The update returns false although the view has closed: its result
// tells whether a spell was chosen.
TEST_F(SpellsModern, TheExitRowTapLeavesWithoutASpell) {
    views_set(VIEW_SPELLS);
    views_spells_set_mode(1);
    views_spells_set_cursor(8);
    ASSERT_TRUE(s.tap_row(SPELLS_TOUCH_LIST, SPELLS_EXIT_ROW));
    EXPECT_FALSE(views_spells_update_modern(s.game()));
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_FALSE(views_spells_casting());
    EXPECT_EQ(views_spells_chosen(), -1);
}

TEST_F(SpellsModern, BrowsingTakesNoInput) {
    views_set(VIEW_SPELLS);
    // Mode 0 is what this test turns on: slot 8 is charged and Enter would choose it when casting,
    // but here the key neither chooses nor closes the view.
    views_spells_set_mode(0);
    views_spells_set_cursor(8);
    s.keys({KEY_ENTER});
    EXPECT_FALSE(views_spells_update_modern(s.game()));
    EXPECT_EQ(views_active(), VIEW_SPELLS);
}

// Fixture for the legacy spells page, opened in casting mode. The tests set the mode after
// views_set each time they reopen the page, since a choice or Escape closes it.
class SpellsLegacy : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        charge(s.game());
        views_set(VIEW_SPELLS);
        views_spells_set_mode(1);
    }
    ViewScreen s{ViewMode::Legacy};
};

// A letter is an offset into the list shown: C is 2, so it gives 7 + 2 = 9 in the adventure list
// and 2 in the combat list after Left. Slot 9 holds no charges and is still chosen, because the
// letters leave that question to the rules.
TEST_F(SpellsLegacy, LettersChooseFromTheListShown) {
    struct Case {
        const char *what;
        std::vector<int> keys;  // one frame each; the last one chooses
        int chosen;
    } cases[] = {
        {"C with the adventure list", {KEY_C}, 9},
        {"A with the adventure list", {KEY_A}, 7},
        {"left, then C", {KEY_LEFT, KEY_C}, 2},
        {"left, right, then G", {KEY_LEFT, KEY_RIGHT, KEY_G}, 13},
        // The rules refuse a spell without charges; the letters do not ask.
        {"D without charges", {KEY_D}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended with a choice that closed the view, so it is opened afresh, mode
        // included.
        views_set(VIEW_SPELLS);
        views_spells_set_mode(1);
        bool chosen = false;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            s.keys({c.keys[i]});
            chosen = views_spells_update();
            // Only the last key may report a choice; an earlier true would mean that switching
            // lists had already closed the page.
            EXPECT_EQ(chosen, i + 1 == c.keys.size());
            if (i + 1 < c.keys.size()) {
                EXPECT_EQ(views_active(), VIEW_SPELLS) << "the lists switch in place";
            }
        }
        EXPECT_TRUE(chosen);
        EXPECT_EQ(views_spells_chosen(), c.chosen);
        EXPECT_EQ(views_active(), VIEW_NONE);
    }
}

// Three visits to the page in a row, each one reopened after the last: Escape, a tap, and
// browsing.
TEST_F(SpellsLegacy, EscapeAndTheExitTapLeaveAndATappedEntryIsChosen) {
    s.keys({KEY_ESCAPE});
    EXPECT_FALSE(views_spells_update());
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_FALSE(views_spells_casting());

    views_set(VIEW_SPELLS);
    views_spells_set_mode(1);
    ASSERT_TRUE(s.tap_row(SPELLS_TOUCH_LIST, 3)) << "the legacy spells panel registers its entries";
    EXPECT_TRUE(views_spells_update());
    // The row tapped is the slot number itself, so entry 3 gives slot 3, and the list is then 0,
    // the combat one. A letter's slot depends on the list shown instead.
    EXPECT_EQ(views_spells_chosen(), 3);
    EXPECT_EQ(views_spells_legacy_list(), 0);

    views_set(VIEW_SPELLS);
    views_spells_set_mode(0);
    // C chooses slot 9 when the page is casting; in mode 0 the same key gives nothing.
    s.keys({KEY_C});
    EXPECT_FALSE(views_spells_update()) << "browsing chooses nothing";
}

// These helpers need no screen, so a zeroed Game with a local array of charges is enough. The
// array is shared through the pointer, and writing to charges changes what the helpers see.
TEST(SpellsState, FirstChargedSlotAndCastable) {
    Game g{};
    int charges[14] = {};
    g.spell_charges = charges;
    g.spell_count = 14;
    // With no charges anywhere, the answer falls back to the first slot of the list asked for, 7
    // for the map and 0 for battle; a null game gives the same fallback.
    EXPECT_EQ(views_spells_first(&g, 0), 7);
    EXPECT_EQ(views_spells_first(&g, 1), 0);
    EXPECT_EQ(views_spells_first(nullptr, 0), 7);
    charges[11] = 1;
    charges[4] = 3;
    EXPECT_EQ(views_spells_first(&g, 0), 11);
    EXPECT_EQ(views_spells_first(&g, 1), 4);
    EXPECT_TRUE(views_spell_castable(&g, 0, 11));
    EXPECT_FALSE(views_spell_castable(&g, 1, 11)) << "an adventure spell is no combat spell";
    EXPECT_FALSE(views_spell_castable(&g, 0, 14));
    EXPECT_FALSE(views_spell_castable(nullptr, 1, 4));
    // Slot 4 still holds three charges, but a count of 4 leaves 0 to 3 as the valid slots, so the
    // count is tested as well as the charge.
    g.spell_count = 4;
    EXPECT_FALSE(views_spell_castable(&g, 1, 4)) << "beyond the game's spells";
    EXPECT_EQ(views_spells_list(12), 1);
    EXPECT_EQ(views_spells_list(14), 1) << "the exit row keeps the tab";
    EXPECT_EQ(views_spells_list(3), 0);
    EXPECT_EQ(views_spells_list(99), 0);
}

// ---------------------------------------------------------------- gate

std::vector<GateDestination> destinations(std::initializer_list<const char *> names, const char *zone) {
    // Builds one row per name, all in the same zone. Places differ from row to row: the third
    // name, with i = 2, lies at x = 7, y = 6. Names longer than the field are cut and still
    // terminated by snprintf.
    std::vector<GateDestination> rows;
    int i = 0;
    for (const char *n : names) {
        GateDestination d{};
        std::snprintf(d.name, sizeof d.name, "%s", n);
        std::snprintf(d.zone, sizeof d.zone, "%s", zone);
        d.x = 3 + 2 * i;
        d.y = 4 + i;
        rows.push_back(d);
        ++i;
    }
    return rows;
}

// Fixture for the legacy gate with five destinations. Their order matters: two names start with B,
// at 1 and 3, and five rows leave the second column one short. The rows are a member so that the
// array behind the pointer given to views_gate_open lasts for the whole test.
class GateLegacy : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        rows = destinations({"Arden", "Bexley", "Corvin", "Bramble", "Eastwick"}, s.game()->zone);
        views_set(VIEW_NONE);
        views_gate_open(rows.data(), static_cast<int>(rows.size()), true);
    }
    ViewScreen s{ViewMode::Legacy};
    std::vector<GateDestination> rows;
};

// Rows stand three to a column, 0 to 2 on the left and 3 and 4 on the right, so Right adds three
// when that row exists: 1 goes to 4, but 2 would go to 5 and stays. Up and Down run through all
// five rows and wrap.
TEST_F(GateLegacy, TwoColumnsOfRowsAndTheirKeys) {
    ASSERT_EQ(views_active(), VIEW_GATE);
    ASSERT_EQ(views_gate_count(), 5);
    struct Step {
        int key;
        int cursor;
    };
    struct Case {
        const char *what;
        int start_down;  // Down presses first
        std::vector<Step> steps;
    } cases[] = {
        {"right from row 1 to row 4", 1, {{KEY_RIGHT, 4}, {KEY_RIGHT, 4}, {KEY_LEFT, 1}}},
        {"right from row 2 stays: row 5 does not exist", 2, {{KEY_RIGHT, 2}}},
        {"left in the left column stays", 0, {{KEY_LEFT, 0}}},
        {"up wraps to the last row", 0, {{KEY_UP, 4}, {KEY_DOWN, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // views_gate_open adds to a stack of views that holds four, and these cases end with the
        // gate still open. Clearing it first keeps the depth from growing and starts the cursor at
        // row 0 again.
        views_set(VIEW_NONE);
        views_gate_open(rows.data(), 5, true);
        for (int i = 0; i < c.start_down; ++i) {
            s.keys({KEY_DOWN});
            EXPECT_FALSE(views_gate_update());
        }
        for (const Step &st : c.steps) {
            s.keys({st.key});
            // The legacy gate returns false for a move; the modern one returns true for it, so the
            // two modes cannot share this expectation.
            EXPECT_FALSE(views_gate_update()) << "moving alone reports nothing";
            EXPECT_EQ(views_gate_cursor(), st.cursor);
        }
        EXPECT_EQ(views_active(), VIEW_GATE);
    }
}

// A first letter chooses at once, and the lowest row wins when two share it: B gives 1, Bexley,
// and not 3, Bramble. Enter and Space take the cursor row, which is 0 after opening.
TEST_F(GateLegacy, ChoosingAndLeaving) {
    struct Case {
        const char *what;
        int key;
        bool reported;
        int chosen;
    } cases[] = {
        {"the first row of a shared letter", KEY_B, true, 1},
        {"a letter of its own", KEY_E, true, 4},
        {"a letter nobody starts with", KEY_Z, false, -1},
        {"enter on the cursor row", KEY_ENTER, true, 0},
        {"space on the cursor row", KEY_SPACE, true, 0},
        {"escape", KEY_ESCAPE, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        views_set(VIEW_NONE);
        views_gate_open(rows.data(), 5, true);
        s.keys({c.key});
        EXPECT_EQ(views_gate_update(), c.reported);
        EXPECT_EQ(views_gate_chosen(), c.chosen);
        // Z and Escape both report false with -1, so the choice alone cannot tell whether the view
        // is closed; the key has to be looked at too.
        const bool closes = c.chosen >= 0 || c.key == KEY_ESCAPE;
        EXPECT_EQ(views_active(), closes ? VIEW_NONE : VIEW_GATE);
    }
    views_set(VIEW_NONE);
    views_gate_open(rows.data(), 5, true);
    ASSERT_TRUE(s.tap_row(GATE_TOUCH_LIST, 3)) << "the legacy gate panel registers its rows";
    EXPECT_TRUE(views_gate_update());
    EXPECT_EQ(views_gate_chosen(), 3);
    EXPECT_EQ(views_gate_chosen(), -1) << "taken once";
    // The destinations can still be read by row after the view has closed and the choice was
    // taken. Rows outside 0 to 4 give a null pointer.
    EXPECT_STREQ(views_gate_dest(3)->name, "Bramble");
    EXPECT_EQ(views_gate_dest(5), nullptr);
    EXPECT_EQ(views_gate_dest(-1), nullptr);
}

// A null array counts as no destinations, even with a count of 3. Enter then has no row to choose
// and leaves the view open, and Escape still closes it.
TEST_F(GateLegacy, AViewWithoutDestinationsStillLetsGo) {
    views_set(VIEW_NONE);
    views_gate_open(nullptr, 3, false);
    EXPECT_EQ(views_active(), VIEW_GATE);
    EXPECT_EQ(views_gate_count(), 0);
    s.keys({KEY_ENTER});
    EXPECT_FALSE(views_gate_update());
    EXPECT_EQ(views_active(), VIEW_GATE);
    s.keys({KEY_ESCAPE});
    EXPECT_FALSE(views_gate_update());
    EXPECT_EQ(views_active(), VIEW_NONE);
}

// views_set leaves one view on the stack and the three pushes fill it to four, so opening the gate
// has no place left. The refusal prints a line and keeps the top view; the text is compared
// exactly, so changing the message breaks this test.
TEST_F(GateLegacy, AFifthViewIsRefused) {
    views_set(VIEW_CHARACTER);
    views_push(VIEW_ARMY);
    views_push(VIEW_CONTRACT);
    views_push(VIEW_PUZZLE);
    testing::internal::CaptureStdout();
    views_gate_open(rows.data(), 5, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "views_push: stack overflow (depth=4, max=4)\n");
    EXPECT_EQ(views_active(), VIEW_PUZZLE);
}

// Fixture for the modern gate with three destinations, which puts the travel row at 3 and the
// cancel row at 4.
class GateModern : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        rows = destinations({"Arden", "Bexley", "Corvin"}, s.game()->zone);
        views_set(VIEW_NONE);
        views_gate_open(rows.data(), 3, false);
    }
    ViewScreen s{ViewMode::Modern};
    std::vector<GateDestination> rows;
};

// The cursor opens on row 0, so the first tap on row 2 moves it there, and the second tap finds it
// there and travels. The update returns true both times; views_gate_chosen and the active view
// tell the two apart.
TEST_F(GateModern, TheFirstTapSelectsAndTheSecondTravels) {
    ASSERT_TRUE(s.tap_row(GATE_TOUCH_LIST, 2));
    EXPECT_TRUE(views_gate_update());
    EXPECT_EQ(views_gate_cursor(), 2);
    EXPECT_EQ(views_gate_row(), 2);
    EXPECT_EQ(views_gate_chosen(), -1);
    EXPECT_EQ(views_active(), VIEW_GATE);
    ASSERT_TRUE(s.tap_row(GATE_TOUCH_LIST, 2));
    EXPECT_TRUE(views_gate_update());
    EXPECT_EQ(views_gate_chosen(), 2);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

TEST_F(GateModern, TheTravelAndCancelButtons) {
    s.keys({KEY_DOWN});
    EXPECT_TRUE(views_gate_update());
    // The buttons below are a touch list of their own with rows counted from 0: 0 travels and 1
    // cancels, where the key cursor knows them as rows 3 and 4.
    ASSERT_TRUE(s.tap_row(GATE_FOOT_TOUCH_LIST, 0));
    EXPECT_TRUE(views_gate_update());
    EXPECT_EQ(views_gate_chosen(), 1) << "travel goes to the cursor row";

    views_gate_open(rows.data(), 3, false);
    ASSERT_TRUE(s.tap_row(GATE_FOOT_TOUCH_LIST, 1));
    // Cancelling also returns true, so a caller must look for a choice of -1 before travelling.
    EXPECT_TRUE(views_gate_update());
    EXPECT_EQ(views_gate_chosen(), -1);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

// The row runs over the destinations and both buttons, while the cursor stays on the last
// destination visited. Three Downs give row 3 with cursor 2, so Enter there travels to 2. Up from
// row 0 wraps to row 4, cancel, and leaves the cursor at 0.
TEST_F(GateModern, ListKeysOverTheDestinationsAndTheTwoRowsBelow) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        int row;
        int cursor;
        // -2 lies outside what the gate reports, where -1 already means that it closed without a
        // choice.
        int chosen;  // -2: still open
    } cases[] = {
        {"down twice", {KEY_DOWN, KEY_DOWN}, 2, 2, -2},
        {"down onto the travel row keeps the cursor", {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 3, 2, -2},
        {"enter on the travel row", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, 3, 2, 2},
        {"enter on the cancel row", {KEY_UP, KEY_ENTER}, 4, 0, -1},
        {"enter on a destination", {KEY_DOWN, KEY_ENTER}, 1, 1, 1},
        {"escape", {KEY_ESCAPE}, 0, 0, -1},
        {"the gamepad's cancel", {}, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        views_set(VIEW_NONE);
        views_gate_open(rows.data(), 3, false);
        for (int k : c.keys) {
            s.keys({k});
            views_gate_update();
        }
        // An empty key list marks the gamepad case, which presses the right face button instead.
        if (c.keys.empty()) {
            s.pad({PAD_FACE_RIGHT});
            EXPECT_TRUE(views_gate_update());
        }
        EXPECT_EQ(views_gate_row(), c.row);
        EXPECT_EQ(views_gate_cursor(), c.cursor);
        if (c.chosen == -2) {
            EXPECT_EQ(views_active(), VIEW_GATE);
        } else {
            EXPECT_EQ(views_gate_chosen(), c.chosen);
            EXPECT_EQ(views_active(), VIEW_NONE);
        }
    }
}

// ---------------------------------------------------------------- controls

TEST(ControlsAdvance, ValuesCycleRoundTheirRange) {
    ViewScreen s(ViewMode::Legacy);
    VIEW_SCREEN_OR_SKIP(s);
    Game *g = s.game();
    Resources *r = s.res();
    struct Case {
        const char *what;
        int range;
        std::vector<int> values;  // after each advance, from 0
    } cases[] = {
        {"range 10 runs 0 to 9", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"a bool setting (range 0) flips", 0, {1, 0, 1}},
        {"range 2", 2, {1, 0}},
        {"range 1 counts as two values", 1, {1, 0}},
        {"range 3", 3, {1, 2, 0}},
    };
    // The cases overwrite the range of the first setting in the loaded resources, so the pack's
    // own value is kept and put back before the checks that follow.
    const int kept = r->controls.rows[0].range;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        r->controls.rows[0].range = c.range;
        g->options[0] = 0;
        for (int v : c.values) {
            views_controls_advance(g, 0);
            EXPECT_EQ(g->options[0], v);
        }
    }
    r->controls.rows[0].range = kept;
    g->options[0] = 3;
    // The index is refused on both sides, -1 and the count itself, which is one past the last
    // setting. A null game is refused as well.
    views_controls_advance(g, -1);
    views_controls_advance(g, r->controls.count);
    views_controls_advance(nullptr, 0);
    EXPECT_EQ(g->options[0], 3) << "a bad setting changes nothing";
    // A cursor below the rows is pulled up to 0, and the call returns the place it settled on.
    EXPECT_EQ(views_controls_set_cursor(-4), 0);
    EXPECT_EQ(views_controls_set_cursor(3), 3);
}

TEST(ControlsAdvance, AudioSettingsStayWithoutADevice) {
    // The variable is set before the screen and the audio start, and names a driver SDL does not
    // have, so opening a device fails on machines with sound too.
    ScopedEnv none("SDL_AUDIODRIVER", "no_such_driver");
    ViewScreen s(ViewMode::Legacy);
    VIEW_SCREEN_OR_SKIP(s);
    testing::internal::CaptureStdout();
    audio_init_blocking(s.res());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(audio_status(), AUDIO_NO_DEVICE);
    Game *g = s.game();
    int sounds = -1, delay = -1;
    // The two settings are looked up by id, so the test holds when the pack reorders its rows; a
    // missing id stays at -1 and stops the test below.
    for (int i = 0; i < s.res()->controls.count; ++i) {
        if (std::strcmp(s.res()->controls.rows[i].id, "sounds") == 0) sounds = i;
        if (std::strcmp(s.res()->controls.rows[i].id, "delay") == 0) delay = i;
    }
    ASSERT_GE(sounds, 0);
    ASSERT_GE(delay, 0);
    EXPECT_TRUE(views_controls_row_disabled(g, sounds));
    EXPECT_FALSE(views_controls_row_disabled(g, delay));
    g->options[sounds] = 1;
    // A disabled row ignores the advance and keeps its 1, while the delay setting, which needs no
    // device, goes from 1 to 2.
    views_controls_advance(g, sounds);
    EXPECT_EQ(g->options[sounds], 1);
    g->options[delay] = 1;
    views_controls_advance(g, delay);
    EXPECT_EQ(g->options[delay], 2);
    audio_shutdown();
}

// Fixture for the modern controls page, opened with the cursor on the first row and all options at
// 0.
class ControlsModern : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        views_set(VIEW_CONTROLS);
        views_controls_set_cursor(0);
        for (int &o : s.game()->options)
            o = 0;
    }
    ViewScreen s{ViewMode::Modern};
};

TEST_F(ControlsModern, RowsDigitsAndTheWaysOut) {
    // Filled with the setting behind each row shown. Rows and settings part ways after a hidden
    // setting: row 3 is setting 3, but row 4 is setting 5.
    int settings[CONTROLS_ROWS_SHOWN];
    const int n = views_controls_rows(s.game(), settings, CONTROLS_ROWS_SHOWN);
    ASSERT_GE(n, 5);
    // The default pack hides its fifth setting: row 4 is the sixth.
    ASSERT_TRUE(s.res()->controls.rows[4].hidden);
    EXPECT_EQ(settings[3], 3);
    EXPECT_EQ(settings[4], 5);

    struct Case {
        const char *what;
        int key;
        int pad;
        bool closed;
        int cursor;
        // This is an index into the options, not a row: digit 5 moves the cursor to row 4 and
        // advances setting 5.
        int setting;  // the setting that moved on, -1 none
    } cases[] = {
        {"down moves", KEY_DOWN, 0, false, 1, -1},
        {"enter advances the cursor row", KEY_ENTER, 0, false, 0, 0},
        {"digit 5 is the row of the sixth setting", KEY_FIVE, 0, false, 4, 5},
        {"keypad 2", KEY_KP_2, 0, false, 1, 1},
        {"C closes", KEY_C, 0, true, 0, -1},
        {"escape closes", KEY_ESCAPE, 0, true, 0, -1},
        {"the gamepad's cancel closes", 0, PAD_FACE_RIGHT, true, 0, -1},
        {"the gamepad's confirm advances", 0, PAD_FACE_DOWN, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        views_set(VIEW_CONTROLS);
        views_controls_set_cursor(0);
        int before[GAME_OPTION_COUNT];
        // The options are not reset between cases, so each case is compared with a copy taken just
        // before its input.
        std::memcpy(before, s.game()->options, sizeof before);
        if (c.key)
            s.keys({c.key});
        else
            s.pad({c.pad});
        EXPECT_EQ(views_controls_input(s.game()), c.closed);
        EXPECT_EQ(views_active(), c.closed ? VIEW_NONE : VIEW_CONTROLS);
        if (!c.closed) {
            EXPECT_EQ(views_controls_cursor(), c.cursor);
        }
        for (int i = 0; i < GAME_OPTION_COUNT; ++i)
            EXPECT_EQ(s.game()->options[i] != before[i], i == c.setting) << "setting " << i;
    }

    // The exit row below the settings.
    views_set(VIEW_CONTROLS);
    // The settings take rows 0 to n - 1, so a cursor at n is the exit row, where Enter closes the
    // page.
    views_controls_set_cursor(n);
    s.keys({KEY_ENTER});
    EXPECT_TRUE(views_controls_input(s.game()));
    EXPECT_EQ(views_active(), VIEW_NONE);
}

}  // namespace
