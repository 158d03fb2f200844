// The play loop's input to the spells, gate and controls views in both render
// modes: casting a spell, choosing a gate destination and changing a control
// with keys, gamepad buttons and taps, over a game of the default pack.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/player_io.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/spells_gate_controls.h"
#include "screens/view_screen.h"
#include "screens/views.h"
#include "support/ui_input.h"
#include "uikit/dialog.h"
#include "world/zone_travel.h"

namespace {

class LoopViews : public testing::TestWithParam<ViewMode> {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        s.showcase();
        for (int i = 0; i < g()->spell_count; ++i)
            g()->spell_charges[i] = 0;
        rig = std::make_unique<ViewLoop>(s);
        ASSERT_TRUE(rig->frames(2));
        player_io_reset(g());
        dialog_dismiss();
    }
    void TearDown() override {
        rig.reset();
        views_set(VIEW_NONE);
        dialog_dismiss();
    }
    Game *g() { return s.game(); }
    void press(int key) {
        ViewLoop::press(key);
        ASSERT_TRUE(rig->frames(2));
    }
    void pad(int button) {
        platform_inject_pad_connected(true);
        platform_inject_pad_button(button, true);
        platform_inject_pad_button(button, false);
        ASSERT_TRUE(rig->frames(2));
    }
    ViewScreen s{GetParam()};
    std::unique_ptr<ViewLoop> rig;
};

using LoopViewsLegacy = LoopViews;
using LoopViewsModern = LoopViews;

TEST_P(LoopViewsLegacy, CastingTimeStopFromTheSpellsView) {
    const int slot = spell_index_by_id("time_stop");
    ASSERT_GE(slot, SPELLS_LIST_SLOTS);
    g()->spell_charges[slot] = 2;
    press(KEY_U);
    ASSERT_EQ(views_active(), VIEW_SPELLS);
    ASSERT_TRUE(views_spells_casting());
    press(KEY_RIGHT);
    EXPECT_EQ(views_active(), VIEW_SPELLS) << "switching the list keeps the view";
    press(KEY_A + (slot - SPELLS_LIST_SLOTS));
    EXPECT_EQ(g()->spell_charges[slot], 1);
    EXPECT_GT(g()->time_stop, 0);
    EXPECT_NE(views_active(), VIEW_SPELLS);
}

TEST_P(LoopViewsLegacy, BrowsingSpellsClosesOnAnyKey) {
    views_set(VIEW_SPELLS);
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
    for (int i = 1; i < n && pick < 0; ++i) {
        bool shared = false;
        for (int k = 0; k < i; ++k)
            shared = shared || std::toupper(rows[k].name[0]) == std::toupper(rows[i].name[0]);
        if (!shared) pick = i;
    }
    ASSERT_GE(pick, 0);
    views_gate_open(rows, n, true);
    press(KEY_A + (std::toupper(static_cast<unsigned char>(rows[pick].name[0])) - 'A'));
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_STREQ(g()->zone, rows[pick].zone);
    EXPECT_EQ(g()->x, rows[pick].x);
    EXPECT_EQ(g()->y, rows[pick].y);
}

TEST_P(LoopViewsLegacy, ChangingTheControlsWithCursorAndDigits) {
    for (int &o : g()->options)
        o = 0;
    views_controls_set_cursor(0);  // the legacy cursor stays from one opening to the next
    press(KEY_C);
    ASSERT_EQ(views_active(), VIEW_CONTROLS);
    press(KEY_DOWN);
    EXPECT_EQ(views_controls_cursor(), 1);
    press(KEY_ENTER);
    EXPECT_EQ(g()->options[1], 1);
    press(KEY_FOUR);
    EXPECT_EQ(views_controls_cursor(), 3);
    EXPECT_EQ(g()->options[3], 1);
    press(KEY_FIVE);
    EXPECT_EQ(g()->options[4], 0) << "row 5 is the setting after the hidden one";
    EXPECT_EQ(g()->options[5], 1);
    press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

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

    dialog_dismiss();
    player_io_reset(g());
    g()->spell_charges[stop] = 1;
    pad(PAD_FACE_LEFT);
    ASSERT_EQ(views_active(), VIEW_SPELLS) << "the gamepad's magic button";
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
    press(KEY_ENTER);
    EXPECT_EQ(g()->options[1], 0);
    press(KEY_C);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

INSTANTIATE_TEST_SUITE_P(Modern, LoopViewsModern, testing::Values(ViewMode::Modern));

}  // namespace
