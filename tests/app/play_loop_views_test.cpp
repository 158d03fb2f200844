// The play loop's input to the spells, gate and controls views in both render
// modes: casting a spell, choosing a gate destination and changing a control
// with keys, gamepad buttons and taps, over a game of the default pack.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/player_io.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_image.h"
#include "resources/resources.h"
#include "screens/overlay.h"
#include "screens/spells_gate_controls.h"
#include "screens/view_screen.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "support/ui_input.h"
#include "uikit/dialog.h"
#include "world/zone_travel.h"

namespace {

// The rows of the legacy controls box whose label stands in the highlight
// colour, in the frame the loop drew last (the box at the viewport's corner,
// a title line, then one row of a glyph height and two pixels each).
std::vector<int> lit_control_rows(ViewScreen &s, int rows) {
    Pixels p(*s.target());
    int x0 = 0, y0 = 0;
    screens_viewport_origin(&x0, &y0);
    const int g = bfont_glyph_h(), gw = bfont_glyph_w();
    std::vector<int> lit;
    for (int row = 0; row < rows; ++row) {
        // With a glyph height of 8, row 0 starts at y0 + 13 and row 1 at y0 + 23. This follows the
        // layout of the box, so a change to its title height or row spacing must be made here too.
        const int ry = y0 + g + 5 + row * (g + 2);
        // One pixel in the highlight colour is enough to call the row lit, and both loops stop at
        // the first one found.
        bool any = false;
        // The digit and the label; the value column stands further right.
        for (int y = ry; y < ry + g && !any; ++y)
            for (int x = x0 + 3; x < x0 + 3 + 7 * gw && !any; ++x)
                any = p.at(x, y) == PAL[14];
        if (any) lit.push_back(row);
    }
    return lit;
}

// The frame the loop drew last, as $TALLOWMARK_FRAME_DIR/<name>.png when set.
void keep_frame(ViewScreen &s, const char *name) {
    const char *dir = std::getenv("TALLOWMARK_FRAME_DIR");
    // An unset or empty variable writes nothing, so an ordinary run leaves no pictures behind.
    if (!dir || !dir[0]) return;
    Pixels p(*s.target());
    platform_png_write((std::string(dir) + "/" + name + ".png").c_str(), p.image());
}

// Joins a screen in the mode of the test's parameter to a play loop that runs its frames. A test
// injects input, lets the loop run, and then looks at the game, the active view or the pixels. The
// two aliases below give this one class a suite name for each mode.
class LoopViews : public testing::TestWithParam<ViewMode> {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        s.showcase();
        // With no charges left over from the showcase, a test decides itself which spells can be
        // cast and where the modern cursor opens.
        for (int i = 0; i < g()->spell_count; ++i)
            g()->spell_charges[i] = 0;
        rig = std::make_unique<ViewLoop>(s);
        ASSERT_TRUE(rig->frames(2));
        // The queue and the dialog are cleared after the first two frames, so whatever those
        // frames raised cannot take the test's first key.
        player_io_reset(g());
        dialog_dismiss();
    }
    void TearDown() override {
        // Resetting an empty pointer does nothing, so this also holds when SetUp stopped before
        // the loop was made.
        rig.reset();
        views_set(VIEW_NONE);
        dialog_dismiss();
    }
    Game *g() { return s.game(); }
    void press(int key) {
        ViewLoop::press(key);
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // to its own checks.
        ASSERT_TRUE(rig->frames(2));
    }
    void pad(int button) {
        platform_inject_pad_connected(true);
        // Press and release are both queued before a frame runs, so the loop gets a whole click
        // and no button stays down for the next call.
        platform_inject_pad_button(button, true);
        platform_inject_pad_button(button, false);
        ASSERT_TRUE(rig->frames(2));
    }
    ViewScreen s{GetParam()};
    // Declared after the screen it is built from, so it is also destroyed before it.
    std::unique_ptr<ViewLoop> rig;
};

using LoopViewsLegacy = LoopViews;
using LoopViewsModern = LoopViews;

TEST_P(LoopViewsLegacy, CastingTimeStopFromTheSpellsView) {
    const int slot = spell_index_by_id("time_stop");
    // The spell must be on the second list: the test turns to it with Right and then counts
    // letters from its start.
    ASSERT_GE(slot, SPELLS_LIST_SLOTS);
    g()->spell_charges[slot] = 2;
    press(KEY_U);
    ASSERT_EQ(views_active(), VIEW_SPELLS);
    ASSERT_TRUE(views_spells_casting());
    press(KEY_RIGHT);
    EXPECT_EQ(views_active(), VIEW_SPELLS) << "switching the list keeps the view";
    // A slot of SPELLS_LIST_SLOTS + 2 gives KEY_A + 2, the third letter: the letters start again
    // at A on the second list.
    press(KEY_A + (slot - SPELLS_LIST_SLOTS));
    // Starting from two charges shows that a cast takes one and does not empty the slot.
    EXPECT_EQ(g()->spell_charges[slot], 1);
    EXPECT_GT(g()->time_stop, 0);
    EXPECT_NE(views_active(), VIEW_SPELLS);
}

TEST_P(LoopViewsLegacy, BrowsingSpellsClosesOnAnyKey) {
    views_set(VIEW_SPELLS);
    // The view is opened directly here and put in browsing mode; opened with U, as in the test
    // above, it would be casting and a letter would choose a spell.
    views_spells_set_mode(0);
    press(KEY_X);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

TEST_P(LoopViewsLegacy, ChoosingAGateDestinationByItsLetter) {
    const int slot = spell_index_by_id("town_gate");
    ASSERT_GE(slot, 0);
    g()->spell_charges[slot] = 1;
    GateDestination rows[32];
    const int n = GameGateDestinations(g(), true, rows, 32);
    ASSERT_GE(n, 2) << "the hero has visited towns";
    // The second destination whose letter no earlier one shares.
    int pick = -1;
    // The search starts at the second row, so that a view which just took the first row would
    // fail. With Alder, Ash and Birch it passes over Ash, which shares its A, and picks row 2.
    for (int i = 1; i < n && pick < 0; ++i) {
        bool shared = false;
        for (int k = 0; k < i; ++k)
            shared = shared || std::toupper(rows[k].name[0]) == std::toupper(rows[i].name[0]);
        if (!shared) pick = i;
    }
    ASSERT_GE(pick, 0);
    views_gate_open(rows, n, true);
    // A name that starts with B gives KEY_A + 1.
    press(KEY_A + (std::toupper(static_cast<unsigned char>(rows[pick].name[0])) - 'A'));
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_STREQ(g()->zone, rows[pick].zone);
    EXPECT_EQ(g()->x, rows[pick].x);
    EXPECT_EQ(g()->y, rows[pick].y);
}

TEST_P(LoopViewsLegacy, ChangingTheControlsWithCursorAndDigits) {
    // All options start at 0, so a 1 later on shows which setting a key changed.
    for (int &o : g()->options)
        o = 0;
    views_controls_set_cursor(0);  // the legacy cursor stays from one opening to the next
    press(KEY_C);
    ASSERT_EQ(views_active(), VIEW_CONTROLS);
    press(KEY_DOWN);
    EXPECT_EQ(views_controls_cursor(), 1);
    press(KEY_ENTER);
    EXPECT_EQ(g()->options[1], 1);
    // Digits count rows from one, so 4 is row index 3; the one key both moves the cursor there and
    // changes the setting.
    press(KEY_FOUR);
    EXPECT_EQ(views_controls_cursor(), 3);
    EXPECT_EQ(g()->options[3], 1);
    press(KEY_FIVE);
    EXPECT_EQ(g()->options[4], 0) << "row 5 is the setting after the hidden one";
    EXPECT_EQ(g()->options[5], 1);
    press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

// A hidden setting (the default pack hides one before its last rows) takes
// no row: the cursor counts rows, and the box lights the row it is on, the
// one Enter changes.
TEST_P(LoopViewsLegacy, TheControlsBoxLightsTheRowUnderTheCursor) {
    for (int &o : g()->options)
        o = 0;
    views_controls_set_cursor(0);
    press(KEY_C);
    ASSERT_EQ(views_active(), VIEW_CONTROLS);
    // Maps a row to the index of its setting in options. The two part after a hidden setting: in
    // the test above row index 4 stands for options[5].
    int settings[CONTROLS_ROWS_SHOWN];
    const int n = views_controls_rows(g(), settings, CONTROLS_ROWS_SHOWN);
    ASSERT_GE(n, 6);
    // Without that shift, row and setting would be the same number, and code that mixed them up
    // would still pass.
    ASSERT_NE(settings[n - 1], n - 1) << "a hidden setting stands before the last row";
    for (int row = 0; row < n; ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(views_controls_cursor(), row);
        const bool disabled = views_controls_row_disabled(g(), settings[row]);
        // The whole list is compared, so a second lit row fails as well. A disabled row under the
        // cursor leaves no row lit.
        EXPECT_EQ(lit_control_rows(s, n), disabled ? std::vector<int>{} : std::vector<int>{row});
        if (row == n - 2) keep_frame(s, "loop_legacy_controls_cursor_after_hidden");
        press(KEY_DOWN);
    }
    EXPECT_EQ(views_controls_cursor(), 0) << "Down on the last row wraps";
    // The cursor is back on row 0, so n - 2 steps end on the last row but one; with n = 6 that is
    // four steps to row 4.
    for (int k = 0; k < n - 2; ++k)
        press(KEY_DOWN);
    const int lit = settings[n - 2];
    const int before = g()->options[lit];
    press(KEY_ENTER);
    // Both sides are yes or no: the value must change when the row is enabled and must stay when
    // it is disabled.
    EXPECT_EQ(g()->options[lit] != before, !views_controls_row_disabled(g(), lit))
        << "Enter changes the lit row's setting";
    press(KEY_ESCAPE);
}

// Binds this suite name to the legacy mode, so its tests do not run in the modern one.
INSTANTIATE_TEST_SUITE_P(Legacy, LoopViewsLegacy, testing::Values(ViewMode::Legacy));

TEST_P(LoopViewsModern, CastingWithKeysAndWithTheGamepad) {
    const int bridge = spell_index_by_id("bridge");
    const int stop = spell_index_by_id("time_stop");
    g()->spell_charges[bridge] = 1;
    g()->spell_charges[stop] = 1;
    press(KEY_U);
    ASSERT_EQ(views_active(), VIEW_SPELLS);
    EXPECT_EQ(views_spells_cursor(), bridge) << "on the first charged adventure spell";
    press(KEY_DOWN);
    EXPECT_EQ(views_spells_cursor(), stop);
    press(KEY_ENTER);
    EXPECT_EQ(g()->spell_charges[stop], 0);
    EXPECT_GT(g()->time_stop, 0);
    EXPECT_NE(views_active(), VIEW_SPELLS);

    // What the first cast left on screen or in the queue must go, or it could take the gamepad's
    // button.
    dialog_dismiss();
    player_io_reset(g());
    g()->spell_charges[stop] = 1;
    pad(PAD_FACE_LEFT);
    ASSERT_EQ(views_active(), VIEW_SPELLS) << "the gamepad's magic button";
    // The bridge charge was not spent, so the cursor has to be moved down from it again before the
    // cast.
    pad(PAD_DPAD_DOWN);
    pad(PAD_FACE_DOWN);
    EXPECT_EQ(g()->spell_charges[stop], 0);
}

TEST_P(LoopViewsModern, ATapOnTheDestinationTwiceTravels) {
    GateDestination rows[32];
    const int n = GameGateDestinations(g(), true, rows, 32);
    ASSERT_GE(n, 2);
    views_gate_open(rows, n, true);
    ASSERT_TRUE(rig->frame());
    int x = 0, y = 0;
    ASSERT_TRUE(s.row_centre(GATE_TOUCH_LIST, 1, &x, &y));
    for (int i = 0; i < 2; ++i) {
        // The touch is held for one frame and released in the next, so the loop sees a start and
        // an end for each of the two taps.
        platform_inject_touch(true, float(x), float(y));
        ASSERT_TRUE(rig->frame());
        platform_inject_touch(false, 0, 0);
        ASSERT_TRUE(rig->frames(2));
    }
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_EQ(g()->x, rows[1].x);
    EXPECT_EQ(g()->y, rows[1].y);
}

TEST_P(LoopViewsModern, TheControlsListTakesDigitsAndTheCKey) {
    for (int &o : g()->options)
        o = 0;
    press(KEY_C);
    ASSERT_EQ(views_active(), VIEW_CONTROLS);
    EXPECT_EQ(views_controls_cursor(), 0) << "the action opens it on the first row";
    press(KEY_TWO);
    EXPECT_EQ(g()->options[1], 1);
    // Enter turns the same option back to 0, which shows that the digit also left the cursor on
    // its row.
    press(KEY_ENTER);
    EXPECT_EQ(g()->options[1], 0);
    press(KEY_C);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

// However the map was left (Esc, its close row, or Esc and then a goto
// cancelled), M opens it again on the whole continent, not on the place the
// list was on last time.
TEST_P(LoopViewsModern, TheWorldMapOpensAgainOnTheWholeContinent) {
    WorldmapPlace places[WORLDMAP_PLACES_MAX];
    const int n = worldmap_places(g(), places);
    ASSERT_GE(n, 2) << "the hero has visited places on his continent";
    press(KEY_M);
    ASSERT_EQ(views_active(), VIEW_WORLD_MAP);
    EXPECT_EQ(modern_worldmap_cursor(), 0);
    // The picture of the whole continent, against which each later reopening is compared.
    const uint64_t overview = Pixels(*s.target()).hash();
    press(KEY_ESCAPE);

    // The cursor stands on row 2 when these keys are pressed. Row 0 is the continent and rows 1 to
    // n the places, so n - 1 steps reach the close row n + 1; with 4 places, three steps lead from
    // row 2 to row 5.
    std::vector<int> close_row(static_cast<size_t>(n - 1), KEY_DOWN);
    close_row.push_back(KEY_ENTER);
    struct Leave {
        const char *how;
        std::vector<int> keys;
    } const leaves[] = {
        {"Esc", {KEY_ESCAPE}},
        {"the close row", close_row},
        {"Esc, then a goto cancelled", {KEY_ESCAPE, KEY_G, KEY_ESCAPE}},
    };
    for (const Leave &leave : leaves) {
        SCOPED_TRACE(leave.how);
        press(KEY_M);
        ASSERT_EQ(views_active(), VIEW_WORLD_MAP);
        press(KEY_DOWN);
        press(KEY_DOWN);
        ASSERT_EQ(modern_worldmap_cursor(), 2) << "on the second place";
        // If zooming did not change the picture, the equal hash after reopening would prove
        // nothing.
        ASSERT_NE(Pixels(*s.target()).hash(), overview) << "zoomed onto it";
        for (int key : leave.keys)
            press(key);
        ASSERT_EQ(views_active(), VIEW_NONE);
        press(KEY_M);
        ASSERT_EQ(views_active(), VIEW_WORLD_MAP);
        EXPECT_EQ(modern_worldmap_cursor(), 0);
        EXPECT_EQ(Pixels(*s.target()).hash(), overview) << "the whole continent, no place zoomed";
        keep_frame(s, "loop_modern_world_map_reopened");
        // Closes the map again, since the next case expects M to open it.
        press(KEY_ESCAPE);
    }
}

INSTANTIATE_TEST_SUITE_P(Modern, LoopViewsModern, testing::Values(ViewMode::Modern));

}  // namespace
