// The modern castle, dwelling and alcove screens through the real play loop
// over the default pack forced into the modern mode: recruiting and
// garrisoning by keys and taps, the tribute asked in place and paid only on a
// yes, and purchases at a dwelling and at the alcove with the deal's outcome
// shown before the screen closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/present.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "screens/adventure_frame_fixture.h"
#include "screens/loop_player.h"
#include "screens/modern_castle.h"
#include "world/army.h"
#include "world/castle_report.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

// Adds up matching slots across the army, so a check holds whichever slot the recruits land in; a
// troop that is not in the army gives 0.
int army_count(const Game &g, const char *troop) {
    int n = 0;
    for (const ArmySlot &s : g.army)
        if (std::string(s.troop_id) == troop) n += s.count;
    return n;
}

// Probes row numbers from 0 upward and stops at the first one the last frame did not register. The
// result is a row count only for a list numbered without gaps from 0.
int rows_registered(int list) {
    int n = 0;
    while (touch_last_row_rect(list, n, nullptr, nullptr, nullptr, nullptr))
        ++n;
    return n;
}

// Taps the middle of a row of the last frame, in window pixels.
void tap_row(Player &player, int list, int row) {
    int x = 0, y = 0, w = 0, h = 0;
    // A fatal assertion in a helper returns from the helper alone: when the row is not registered
    // the failure is recorded, no tap is sent, and the calling test runs on.
    ASSERT_TRUE(touch_last_row_rect(list, row, &x, &y, &w, &h)) << "list " << list << " row " << row;
    int dx = 0, dy = 0, dw = 0, dh = 0;
    present_last_dst(&dx, &dy, &dw, &dh);
    // Row rectangles are in design units and taps in window pixels, so the row's middle is scaled
    // by the shown picture's size and moved by its offset. With a design width of 640 shown 1280
    // wide at offset 10, a row at x 100 and 40 wide is tapped at 10 + 120 * 1280 / 640 = 250.
    // Multiplying before dividing keeps the integer result from losing the scale.
    player.tap(dx + (x + w / 2) * dw / g_layout.design_w, dy + (y + h / 2) * dh / g_layout.design_h);
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own
// AdventureFrame and a Player driving it. The deal state is reached without a game argument and
// outlives the fixture, which is why it is cleared at both ends.
class ModernLocations : public testing::Test {
   protected:
    void SetUp() override {
        // The skip returns from here with player_ still null and the test body is not run.
        // TearDown still runs, and resetting an empty unique_ptr does nothing.
        if (!f_.ok()) GTEST_SKIP() << "the default pack is not built";
        player_ = std::make_unique<Player>(f_);
        loc_deal_clear();
    }
    void TearDown() override {
        player_.reset();
        loc_deal_clear();
    }
    Game &game() { return f_.game(); }
    Player &player() { return *player_; }

    // Puts the game into the state of a hero standing in the king's castle, without walking there.
    // The closing frame matters: rows are registered by drawing, so taps and row counts need one
    // drawn frame first.
    void open_home() {
        const CastleDef *home = resources_home_castle(f_.res());
        ASSERT_NE(home, nullptr);
        game_copy_id(game().at_home_castle, sizeof game().at_home_castle, home->id);
        // The castle id is also set as the pending one, which lets a test check that leaving the
        // castle empties it.
        game_copy_id(pending_castle_id, sizeof pending_castle_id, home->id);
        modern_castle_open(&game(), true, home->id);
        views_set(VIEW_HOME_CASTLE);
        player().frame();
    }

    // The hero put beside the first square of that kind which he can step
    // onto from a square he can stand on; false when the continent has none.
    bool stand_beside(int kind_lo, int kind_hi, int *dx, int *dy) {
        const Map &m = f_.map();
        // Each pair is the step from the standing square to the target, so the hero goes to the
        // target minus the pair. For a target at (5, 3) and the pair {1, 0} he stands at (4, 3)
        // and must press right.
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                const MapTile *t = MapGetTile(&m, x, y);
                // The kinds form an inclusive range, so passing the same kind twice looks for that
                // one alone.
                if (!t || t->interaction < kind_lo || t->interaction > kind_hi) continue;
                for (const auto &d : dirs) {
                    const MapTile *from = MapGetTile(&m, x - d[0], y - d[1]);
                    // The standing square must be plain: a null tile is passed over, and so is one
                    // with an interaction of its own or one that cannot be walked on foot.
                    if (!from || from->interaction != 0 || !adventure_walkable_on_foot(from)) continue;
                    game().x = game().last_x = x - d[0];
                    game().y = game().last_y = y - d[1];
                    // The hero was moved without a step, so the fog around his new square is
                    // lifted by hand.
                    FogRevealFor(f_.res(), &f_.fog(), &f_.map(), game().x, game().y);
                    *dx = d[0];
                    *dy = d[1];
                    return true;
                }
            }
        }
        return false;
    }

    // Expects one of the four unit steps from stand_beside. The map's y grows downward, so a
    // positive dy is the down key.
    static int direction_key(int dx, int dy) {
        if (dx > 0) return KEY_RIGHT;
        if (dx < 0) return KEY_LEFT;
        return dy > 0 ? KEY_DOWN : KEY_UP;
    }

    // Declared before player_, which is built from it: members are destroyed in reverse order, so
    // the player goes before the frame it plays on.
    AdventureFrame f_{FrameSetup::modern_640x400()};
    std::unique_ptr<Player> player_;
};

// Drives the recruit page by keys alone. The stepper opens at its maximum and one press of left
// takes one off, so max - 1 troops must join and be paid for.
TEST_F(ModernLocations, RecruitingAtTheKingsCastle) {
    game().gold = 2000;
    open_home();
    player().press(KEY_ENTER);
    ASSERT_EQ(modern_castle_page(), CASTLE_PAGE_RECRUIT);
    const int troop = modern_castle_pool_troop(modern_castle_cursor());
    ASSERT_GE(troop, 0) << "the cursor starts on a troop the castle offers";
    const TroopDef *t = troop_by_index(troop);
    const int before = army_count(game(), t->id);
    player().press(KEY_ENTER);
    int value = 0, max = 0;
    ASSERT_TRUE(modern_castle_stepper(&value, &max));
    EXPECT_EQ(value, max);
    // The maximum is the smaller of what the rules let the hero recruit and what the gold buys.
    // The division drops the remainder: at a cost of 300, 2000 gold buys 6.
    EXPECT_EQ(max, std::min(GameMaxRecruitable(&game(), t->id), 2000 / t->recruit_cost));
    player().press(KEY_LEFT);
    player().press(KEY_ENTER);
    // Confirming the count closes the stepper but leaves the castle open, as the view check below
    // shows.
    EXPECT_FALSE(modern_castle_stepper(nullptr, nullptr));
    EXPECT_EQ(army_count(game(), t->id), before + max - 1);
    EXPECT_EQ(game().gold, 2000 - (max - 1) * t->recruit_cost);
    EXPECT_EQ(views_active(), VIEW_HOME_CASTLE);

    // Esc walks back to the menu and out of the castle.
    player().press(KEY_ESCAPE);
    EXPECT_EQ(modern_castle_page(), CASTLE_PAGE_MENU);
    player().press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_EQ(pending_castle_id[0], '\0');
}

// Moves two troops into an emptied garrison by taps, cancels a second move, then withdraws one,
// comparing castle and army after each change.
TEST_F(ModernLocations, GarrisoningAnOwnedCastleByTaps) {
    Castle *keep = nullptr;
    for (int i = 0; i < game().castle_count && !keep; ++i)
        if (!resources_castle_is_home(resources_castle_by_id(f_.res(), game().castles[i].id)))
            keep = &game().castles[i];
    ASSERT_NE(keep, nullptr);
    keep->owner = OWNER_PLAYER;
    // The garrison is emptied so that the first stack moved must land in slot 0, where the checks
    // look.
    for (GarrisonSlot &s : keep->garrison)
        s = GarrisonSlot{};
    game_copy_id(game().at_castle, sizeof game().at_castle, keep->id);
    // Copied by value, because the army slot itself changes once troops move and later checks need
    // the starting count.
    const ArmySlot first = game().army[0];
    ASSERT_GT(first.count, 1);
    ASSERT_GT(GameArmyStackCount(&game()), 1) << "the last stack could not be garrisoned";
    modern_castle_open(&game(), false, keep->id);
    views_set(VIEW_OWN_CASTLE);
    player().frame();
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), 3);

    tap_row(player(), CASTLE_ROWS_LIST, 0);
    ASSERT_EQ(modern_castle_page(), CASTLE_PAGE_GARRISON);
    // The same list and row now mean something else: the first tap chose the garrison page from
    // the menu, this one picks the first army stack on that page.
    tap_row(player(), CASTLE_ROWS_LIST, 0);
    int value = 0;
    ASSERT_TRUE(modern_castle_stepper(&value, nullptr));
    EXPECT_EQ(value, first.count);
    // Home takes the stepper to 1 and right adds one, so 2 are garrisoned whatever the stack's
    // size.
    player().press(KEY_HOME);
    player().press(KEY_RIGHT);
    tap_row(player(), CASTLE_ROWS_LIST, 0);  // the count page's action row
    EXPECT_EQ(keep->garrison[0].count, 2);
    EXPECT_STREQ(keep->garrison[0].troop_id, first.troop_id);
    EXPECT_EQ(army_count(game(), first.troop_id), first.count - 2);

    // The count page's cancel row closes it without moving anyone.
    tap_row(player(), CASTLE_ROWS_LIST, 0);
    ASSERT_TRUE(modern_castle_stepper(nullptr, nullptr));
    tap_row(player(), CASTLE_ROWS_LIST, 1);
    EXPECT_FALSE(modern_castle_stepper(nullptr, nullptr));
    EXPECT_EQ(keep->garrison[0].count, 2);

    // Back to the menu, then withdraw one of the two.
    player().press(KEY_ESCAPE);
    tap_row(player(), CASTLE_ROWS_LIST, 1);
    ASSERT_EQ(modern_castle_page(), CASTLE_PAGE_WITHDRAW);
    tap_row(player(), CASTLE_ROWS_LIST, 0);
    // The stepper opens at the full garrison stack of 2, so one press of left leaves 1 to
    // withdraw.
    player().press(KEY_LEFT);
    player().press(KEY_ENTER);
    EXPECT_EQ(keep->garrison[0].count, 1);
    EXPECT_EQ(army_count(game(), first.troop_id), first.count - 1);
    keep->owner = OWNER_MONSTERS;
    game().at_castle[0] = '\0';
}

// The amounts are set so that 600 gold covers one tribute of 500 and the 100 left cannot cover a
// second, which takes one test through no, yes and refusal.
TEST_F(ModernLocations, TheTributeIsAskedInPlaceAndPaidOnlyOnAYes) {
    f_.res()->audiences = 1;
    f_.res()->tribute_cost = 500;
    game().gold = 600;
    open_home();
    player().press(KEY_DOWN);
    player().press(KEY_ENTER);
    ASSERT_EQ(modern_castle_page(), CASTLE_PAGE_AUDIENCE);
    player().press(KEY_DOWN);
    player().press(KEY_DOWN);
    player().press(KEY_ENTER);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_EQ(prompt_req_kind(), REQ_IN_PLACE);
    char expected[LOCALE_TEXT_WIDTH];
    const TemplatePair gold = {"GOLD", "500"};
    // The expected question is built from the pack's own template with the price filled in, so the
    // check follows the pack's wording.
    resources_format_template(expected, sizeof expected, f_.res()->banners.castle_tribute_confirm, &gold, 1);
    EXPECT_STREQ(prompt_body_text(), expected);
    // Drawn by the castle page: its two buttons and no castle rows.
    EXPECT_EQ(rows_registered(CASTLE_OUTCOME_LIST), 2);
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), 0);
    AdventureFrame::keep(Pixels(f_.target()), "play_tribute_question");

    player().press(KEY_ESCAPE);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(game().gold, 600) << "no is not paid";
    EXPECT_EQ(views_active(), VIEW_HOME_CASTLE);

    // The cursor is still on the tribute row after the no, so one Enter asks again and a second
    // one accepts.
    player().press(KEY_ENTER);
    ASSERT_TRUE(prompt_is_active());
    player().press(KEY_ENTER);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(game().gold, 100);
    EXPECT_EQ(game().tributes, 1);
    int result = 0;
    EXPECT_EQ(modern_castle_audience_result(&result, nullptr, nullptr), CASTLE_ANSWER_TRIBUTE);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rows_registered(CASTLE_OUTCOME_LIST), 1) << "the answer's continue button";
    tap_row(player(), CASTLE_OUTCOME_LIST, 0);
    EXPECT_EQ(modern_castle_audience_result(&result, nullptr, nullptr), CASTLE_ANSWER_NONE);
    EXPECT_EQ(views_active(), VIEW_HOME_CASTLE);

    // Too little gold left: refused at once, no question.
    player().press(KEY_ENTER);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(modern_castle_audience_result(&result, nullptr, nullptr), CASTLE_ANSWER_TRIBUTE);
    // In the results seen here 1 stands for a paid tribute and 2 for one refused for lack of gold.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(game().gold, 100);
}

// Walks onto a dwelling, buys three troops through the count page, and checks that the deal's
// outcome holds the screen until a key is pressed.
TEST_F(ModernLocations, BuyingAtADwelling) {
    int dx = 0, dy = 0;
    ASSERT_TRUE(stand_beside(INTERACT_DWELLING_PLAINS, INTERACT_DWELLING_DUNGEON, &dx, &dy));
    // Gold and leadership are set far above what three recruits should need, so that neither holds
    // the count down.
    game().gold = 100000;
    game().leadership_current = 100000;
    player().press(direction_key(dx, dy));
    player().frame();
    ASSERT_EQ(views_active(), VIEW_DWELLING);
    ASSERT_TRUE(prompt_is_active());
    ASSERT_EQ(prompt_req_kind(), REQ_NUMBER_IN_PLACE);
    // Kept as a string of its own, so the later checks do not depend on the game's dwelling field.
    const std::string troop = game().at_dwelling_troop;
    const int before = army_count(game(), troop.c_str());
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 2) << "recruit and leave, drawn in place";

    player().press(KEY_ENTER);
    ASSERT_TRUE(prompt_view().step_open);
    int hx = 0;
    EXPECT_TRUE(touch_last_key_rect(KEY_HOME, &hx, nullptr, nullptr, nullptr)) << "the count page's stepper";
    AdventureFrame::keep(Pixels(f_.target()), "play_dwelling_count");
    // Home gives 1 and two presses of right give 3, the number the army must grow by.
    player().press(KEY_HOME);
    player().press(KEY_RIGHT);
    player().press(KEY_RIGHT);
    const int gold = game().gold;
    player().press(KEY_ENTER);
    EXPECT_FALSE(prompt_is_active());
    EXPECT_EQ(army_count(game(), troop.c_str()), before + 3);
    EXPECT_LT(game().gold, gold);
    // The outcome waits on the page instead of a dialog over it.
    EXPECT_FALSE(dialog_is_active());
    EXPECT_TRUE(loc_deal_pending());
    EXPECT_EQ(views_active(), VIEW_DWELLING);
    char text[320];
    loc_deal_text(&game(), text, sizeof text);
    // The outcome must hold the troop's display name, looked up by id, rather than the id itself.
    EXPECT_NE(std::string(text).find(troop_by_id(troop.c_str())->name), std::string::npos) << text;
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 1) << "one continue button";
    AdventureFrame::keep(Pixels(f_.target()), "play_dwelling_outcome");

    player().press(KEY_SPACE);
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_FALSE(loc_deal_pending());
}

// Visits the alcove twice from the same square, first refusing and then learning, to show that a
// refusal grants nothing and leaves the offer open.
TEST_F(ModernLocations, LearningAtTheAlcoveAndLeavingIt) {
    int dx = 0, dy = 0;
    ASSERT_TRUE(stand_beside(INTERACT_ALCOVE, INTERACT_ALCOVE, &dx, &dy));
    const int cost = GameAlcoveCost(&game(), game().zone);
    // The step toward the alcove may move the hero, so his square is kept and he is put back on it
    // before the second visit.
    const int stand_x = game().x, stand_y = game().y;
    // Leaving: the no answers, and the screen closes with nothing to show.
    player().press(direction_key(dx, dy));
    player().frame();
    ASSERT_EQ(views_active(), VIEW_ALCOVE);
    ASSERT_TRUE(prompt_is_active());
    EXPECT_EQ(prompt_req_kind(), REQ_IN_PLACE);
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 2);
    player().press(KEY_DOWN);
    player().press(KEY_ENTER);
    player().frames(2);
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_FALSE(GameHasRites(&game(), game().zone));

    // Learning: paid, and the rules' note shown on the page.
    game().x = game().last_x = stand_x;
    game().y = game().last_y = stand_y;
    // Ten more than the price, so a remainder of exactly 10 shows that the full price was taken,
    // and taken once.
    game().gold = cost + 10;
    player().press(direction_key(dx, dy));
    player().frame();
    ASSERT_TRUE(prompt_is_active());
    player().press(KEY_ENTER);
    EXPECT_EQ(game().gold, 10);
    EXPECT_TRUE(GameHasRites(&game(), game().zone));
    EXPECT_FALSE(dialog_is_active());
    EXPECT_TRUE(loc_deal_pending());
    EXPECT_EQ(views_active(), VIEW_ALCOVE);
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 1);
    tap_row(player(), PROMPT_LIST_ID, 0);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

}  // namespace
