// The location screens: their openings and what each shows, the legacy
// recruit screen's keys, the castle and dwelling purchases through the play
// loop, and the legacy and modern drawings pinned by golden pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "platform/platform_keys.h"
#include "screens/location_screens.h"
#include "screens/view_screen.h"
#include "uikit/prompt.h"
#include "world/army.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "screens/overlay.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "world/game.h"
#include "world/world_fixture.h"

namespace {

// The order of the add_troop calls fixes the table indices the tests rely on: peasant 0, knight 1,
// ogre 2, archer 3. Only 1 and 3 live in the castle, and the ogre doubles as the alcove's troop.
struct ScreenWorld : TestWorld {
    Game game{};
    ScreenWorld() {
        add_troop("peasant", "plains");
        add_troop("knight", "castle");
        add_troop("ogre", "hill");
        add_troop("archer", "castle");
        std::snprintf(res()->sprites.alcove_troop, sizeof res()->sprites.alcove_troop, "%s", "ogre");
        open();
        game.resources = res();
        game.seed = 0x1234;
        game.days_left = 200;
    }
    // This body runs before the TestWorld base is destroyed, so the game is freed while the
    // resources it points at still exist.
    ~ScreenWorld() { GameFree(&game); }
};

TEST(LocationScreens, OpeningsPostScreenRequests) {
    ScreenWorld w;
    Game &g = w.game;
    screen_home_castle_open(&g);
    PlayerIoMessage *m = player_io_front(&g);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->view_id, VIEW_HOME_CASTLE);
    EXPECT_FALSE(m->replace);
    int troop = screen_home_castle_troop();
    EXPECT_TRUE(troop == 1 || troop == 3) << troop;  // only castle troops are drawn there
    // Opening the same screen again must neither redraw the troop nor queue a second request, so
    // the count stays at one.
    screen_home_castle_open(&g);
    EXPECT_EQ(screen_home_castle_troop(), troop);
    EXPECT_EQ(g.io_count, 1);  // a newer request replaces the older

    // Forty letters overrun the id buffers. Both the posted message and the screen's own copy must
    // keep the first 23.
    std::string long_id(40, 'k');
    screen_own_castle_open(&g, long_id.c_str());
    m = player_io_front(&g);
    EXPECT_EQ(m->view_id, VIEW_OWN_CASTLE);
    EXPECT_EQ(std::string(m->castle_id), long_id.substr(0, 23));
    EXPECT_EQ(std::string(screen_own_castle_castle_id()), long_id.substr(0, 23));
    EXPECT_EQ(screen_own_castle_cursor(), 1);
    EXPECT_FALSE(screen_own_castle_is_garrison_mode());
    EXPECT_TRUE(screen_own_castle_troop() == 1 || screen_own_castle_troop() == 3);

    // After the kind and troop id come population 30, cost 75, gold 900 and cap 12. Each has a
    // different value, so two swapped fields would show up below.
    screen_dwelling_open(&g, 2, "ogre", 30, 75, 900, 12);
    m = player_io_front(&g);
    EXPECT_EQ(m->view_id, VIEW_DWELLING);
    EXPECT_EQ(m->dwelling_kind, 2);
    EXPECT_EQ(m->dwelling_population, 30);
    EXPECT_EQ(m->dwelling_cost, 75);
    EXPECT_EQ(m->dwelling_gold, 900);
    EXPECT_EQ(m->dwelling_cap, 12);
    // No valid result is -9, so an output the call failed to write would be noticed.
    int index = -9, cap = -9;
    // The return value is the dwelling kind, while the troop comes back as a table index, here 2
    // for the ogre. Outputs passed as null are skipped.
    EXPECT_EQ(screen_dwelling_state(&index, nullptr, nullptr, nullptr, &cap), 2);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(cap, 12);
    // An id that is not in the troop table must reset the index to -1 and not leave the ogre's 2
    // from the opening before.
    screen_dwelling_open(&g, 0, "nobody", 1, 1, 1, 1);
    screen_dwelling_state(&index, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(index, -1);

    m = screen_alcove_open(&g);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->view_id, VIEW_ALCOVE);
    EXPECT_EQ(screen_alcove_troop(), 2);

    // A null game or castle id has to be survived. The alcove request from above is then still the
    // one message queued.
    screen_home_castle_open(nullptr);
    screen_own_castle_open(&g, nullptr);
    EXPECT_EQ(screen_alcove_open(nullptr), nullptr);
    EXPECT_EQ(g.io_count, 1);
}

TEST(LocationScreens, NoCastleTroopsAndEndText) {
    // The only troop lives on the plains, so the castle has nobody to offer and the troop index
    // becomes -1.
    TestWorld w;
    w.add_troop("peasant", "plains");
    w.open();
    Game g{};
    screen_home_castle_open(&g);
    EXPECT_EQ(screen_home_castle_troop(), -1);
    GameFree(&g);

    // The text is longer than the screen keeps: of 1500 characters the first 1023 remain.
    std::string text(1500, 'e');
    screen_end_game_open(1, text.c_str());
    EXPECT_TRUE(screen_end_game_won());
    EXPECT_EQ(std::string(screen_end_game_text()), text.substr(0, 1023));
    // A null text must clear the one stored by the opening before, not leave it showing.
    screen_end_game_open(0, nullptr);
    EXPECT_FALSE(screen_end_game_won());
    EXPECT_STREQ(screen_end_game_text(), "");
}

TEST(ScreenServices, TownViewStackAndDim) {
    // Name and id are cut to different lengths, 47 and 23 characters. The 30-character id
    // therefore ends at "a_town_identifier_that_".
    std::string name(60, 'n');
    views_open_town(name.c_str(), "a_town_identifier_that_is_long", 4, 7);
    EXPECT_EQ(std::string(views_town_name()), name.substr(0, 47));
    EXPECT_EQ(std::string(views_town_id()), std::string("a_town_identifier_that_is_long").substr(0, 23));
    int x = 0, y = 0;
    views_town_boat(&x, &y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 7);
    // Opening a town only stores its data. The cursor stays at -1 until views_set makes the town
    // the active view, and then starts at 0.
    EXPECT_EQ(views_town_cursor(), -1) << "no cursor while the town is not shown";
    views_set(VIEW_TOWN);
    EXPECT_EQ(views_town_cursor(), 0);

    // Start from an empty stack, because the depths checked below are counted from zero. Pushing
    // VIEW_NONE must not take up a slot.
    views_set(VIEW_NONE);
    EXPECT_EQ(views_active(), VIEW_NONE);
    views_push(VIEW_NONE);
    EXPECT_EQ(views_depth(), 0);
    for (int v : {2, 3, 4, 6})
        views_push(v);
    // Capturing starts after the four pushes that fill the stack, so the whole captured output has
    // to be the message of the refused fifth push.
    testing::internal::CaptureStdout();
    views_push(7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "views_push: stack overflow (depth=4, max=4)\n");
    // The refused push leaves the stack as it was: 6 is still on top, and dismissing it uncovers
    // 4.
    EXPECT_EQ(views_active(), 6);
    views_dismiss();
    EXPECT_EQ(views_active(), 4);
    // views_set replaces the whole stack and not just its top, so the three views left become one.
    views_set(9);
    EXPECT_EQ(views_depth(), 1);
    views_set(VIEW_NONE);
    // Dismissing on an empty stack must not take the depth below zero.
    views_dismiss();
    EXPECT_EQ(views_depth(), 0);

    // Pairs of a percentage and the alpha expected for it. Input is clamped to 0..100 and the
    // result rounded down: 50 gives 127.5, hence 127, and 130 counts as 100.
    const int dims[][2] = {{-5, 0}, {0, 0}, {50, 127}, {100, 255}, {130, 255}};
    for (const auto &d : dims)
        EXPECT_EQ(overlay_dim_alpha(d[0]), d[1]) << d[0];
    EXPECT_GE(overlay_dialog_page_count(), 1);
}

TEST(LocationScreens, ASmallPoolLeavesTheLaterLettersIdle) {
    ScreenWorld w;
    Game &g = w.game;
    for (int i = 0; i < w.res()->troop_count; ++i) {
        w.res()->troops[i].hit_points = 5;
        // Costs fall as the index rises: 40, 30, 20, 10. The archer (3) costs 10 and the knight
        // (1) costs 30, so a pool left in table order would fail the checks below.
        w.res()->troops[i].recruit_cost = 10 * (4 - i);
    }
    g.leadership_current = 1000;
    g.gold = 5000;
    // The castle has to be the active view first, so that the recruit screen is pushed on top of
    // it and the depth becomes 2.
    views_set(VIEW_HOME_CASTLE);
    screen_recruit_soldiers_open(&g);
    EXPECT_EQ(views_active(), VIEW_RECRUIT) << "pushed over the castle";
    EXPECT_EQ(views_depth(), 2);
    int pool[RECRUIT_POOL_MAX];
    ASSERT_EQ(screen_recruit_pool(pool, RECRUIT_POOL_MAX), 2);
    EXPECT_EQ(pool[0], 3) << "the cheaper castle troop first";
    EXPECT_EQ(pool[1], 1);
    // Zero means no troop is picked yet, and until one is the maximum stands at the placeholder
    // 9999.
    EXPECT_EQ(screen_recruit_whom(), 0);
    EXPECT_EQ(screen_recruit_max(), 9999);
    // The arguments are the text so far, its length and the new character. Five digits leave room
    // for a sixth, six are full, and a letter is refused at any length.
    EXPECT_TRUE(digit_allowed("12345", 5, '7'));
    EXPECT_FALSE(digit_allowed("123456", 6, '7'));
    EXPECT_FALSE(digit_allowed("1", 1, 'x'));
    // The pool holds entries 0 and 1, so 2 is the first index past its end.
    EXPECT_EQ(recompute_max(&g, 2), 0) << "no such entry";
    EXPECT_EQ(recompute_max(&g, -1), 0);
    EXPECT_EQ(recompute_max(nullptr, 0), 0);
    // The view stack is global and outlives this test, so it is emptied for the next one.
    views_set(VIEW_NONE);
}

// ---------------------------------------------------------------- on the default pack

// The king's castle of the default pack with a rich hero standing in it.
class KingsCastle : public testing::TestWithParam<ViewMode> {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        home = resources_home_castle(s.res());
        // A fatal failure here ends SetUp and gtest skips the test body, but TearDown still runs.
        // It touches only globals, so it does not depend on how far SetUp came.
        ASSERT_NE(home, nullptr);
        // Plenty of both, so that a purchase is refused only where a test lowers one of them or
        // fills the army.
        g()->leadership_current = 100000;
        g()->gold = 50000;
        game_copy_id(g()->at_home_castle, sizeof g()->at_home_castle, home->id);
        game_copy_id(pending_castle_id, GAME_ID_SIZE, home->id);
        views_set(VIEW_HOME_CASTLE);
    }
    void TearDown() override {
        views_set(VIEW_NONE);
        pending_castle_id[0] = '\0';
    }
    Game *g() { return s.game(); }
    // Takes a zero-based pool index, so 0 is the troop under letter A, whereas screen_recruit_whom
    // counts from 1. Past the end of the pool it gives null; the index must not be negative.
    const TroopDef *entry(int i) {
        int pool[RECRUIT_POOL_MAX];
        const int n = screen_recruit_pool(pool, RECRUIT_POOL_MAX);
        return i < n ? troop_by_index(pool[i]) : nullptr;
    }
    // Adds up every slot holding the troop, so the result does not depend on how the army is split
    // into stacks.
    int count_of(const char *troop) {
        int n = 0;
        for (const ArmySlot &a : g()->army)
            if (std::strcmp(a.troop_id, troop) == 0) n += a.count;
        return n;
    }
    // One frame of the recruit screen: the keys, its update, then its drawing.
    bool key(int k) {
        // The keys must be set before the update that reads them. The result is true when the
        // screen asks to be left.
        s.keys({k});
        const bool left = screen_recruit_soldiers_update(g());
        s.frame();
        return left;
    }
    ViewScreen s{GetParam()};
    const CastleDef *home = nullptr;
};

using RecruitScreen = KingsCastle;
using KingsCastleLoop = KingsCastle;

TEST_P(RecruitScreen, ThePoolIsTheKingsTroopsByCost) {
    screen_recruit_soldiers_open(g());
    int pool[RECRUIT_POOL_MAX];
    const int n = screen_recruit_pool(pool, RECRUIT_POOL_MAX);
    std::vector<int> castle;
    for (int i = 0; i < s.res()->troop_count; ++i)
        if (std::strcmp(s.res()->troops[i].dwelling, "castle") == 0) castle.push_back(i);
    ASSERT_GE(castle.size(), 2u);
    // The cut comes before the sort: the pool takes the first castle troops in table order and
    // then sorts those, so a cheaper one beyond the limit is left out.
    castle.resize(std::min<size_t>(castle.size(), RECRUIT_POOL_MAX));
    // The sort is stable because troops of equal cost are expected to stay in table order.
    std::stable_sort(castle.begin(), castle.end(), [&](int a, int b) {
        return s.res()->troops[a].recruit_cost < s.res()->troops[b].recruit_cost;
    });
    ASSERT_EQ(n, static_cast<int>(castle.size()));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(pool[i], castle[i]) << i;
}

TEST_P(RecruitScreen, TheCapKeepsAThousandGoldBack) {
    screen_recruit_soldiers_open(g());
    // The cases change the cost in the shared troop table, hence the cast and the restoring at the
    // end. The pool is opened once, before any change, and entry 0 must go on meaning this troop.
    TroopDef *t = const_cast<TroopDef *>(entry(0));
    ASSERT_NE(t, nullptr);
    const int kept_cost = t->recruit_cost;
    // The cap is what the gold above 1,000 pays for. With 2,500 gold at 50 each, 1,500 / 50 = 30.
    // A cost of zero cannot be divided by, so there the leadership alone decides.
    struct Case {
        const char *what;
        int gold, cost, leadership;
        int cap;  // -1: what the leadership allows
    } cases[] = {
        {"a thousand gold buys nothing", 1000, 50, 100000, 0},
        {"less than a thousand neither", 400, 50, 100000, 0},
        {"2,500 at 50 each", 2500, 50, 100000, 30},
        {"a free troop: the leadership alone", 10, 0, 100000, -1},
        {"the leadership is the lesser cap", 1000000, 1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g()->gold = c.gold;
        t->recruit_cost = c.cost;
        // A leadership of 0 in the table stands for just enough to lead seven more than the army
        // already has. With 10 hit points and 3 held that is 70 + 30 = 100.
        g()->leadership_current = c.leadership > 0 ? c.leadership : 7 * t->hit_points + count_of(t->id) * t->hit_points;
        // The room left may come out negative when the army already exceeds the leadership; the
        // screen's cap never goes below zero.
        const int lead = std::max(GameMaxRecruitable(g(), t->id), 0);
        EXPECT_EQ(recompute_max(g(), 0), c.cap < 0 ? lead : std::min(lead, c.cap));
    }
    t->recruit_cost = kept_cost;
}

TEST_P(RecruitScreen, DigitsBackspaceAndTheWayBack) {
    screen_recruit_soldiers_open(g());
    EXPECT_FALSE(key(KEY_A));
    ASSERT_EQ(screen_recruit_whom(), 1);
    // Picking a troop replaces the placeholder maximum with the real one for pool entry 0.
    EXPECT_EQ(screen_recruit_max(), recompute_max(g(), 0));
    // Seven digits, one of them from the keypad, which must count like the top row.
    for (int k : {KEY_ONE, KEY_TWO, KEY_KP_3, KEY_FOUR, KEY_FIVE, KEY_SIX, KEY_SEVEN})
        EXPECT_FALSE(key(k));
    EXPECT_STREQ(screen_recruit_digits(), "123456") << "a seventh digit is ignored";
    EXPECT_FALSE(key(KEY_BACKSPACE));
    EXPECT_STREQ(screen_recruit_digits(), "12345");
    // Escape works in two steps: from the count it returns to choosing and drops the digits, and
    // only from choosing does it leave the screen.
    EXPECT_FALSE(key(KEY_ESCAPE));
    EXPECT_EQ(screen_recruit_whom(), 0);
    EXPECT_STREQ(screen_recruit_digits(), "");
    const int gold = g()->gold;
    EXPECT_FALSE(key(KEY_A));
    EXPECT_FALSE(key(KEY_ENTER));
    EXPECT_EQ(screen_recruit_whom(), 0) << "enter with no digits buys nothing";
    EXPECT_EQ(g()->gold, gold);
    EXPECT_TRUE(key(KEY_ESCAPE)) << "escape while choosing leaves";
    // Without a game there is nothing to recruit for, so the update asks to be left at once.
    EXPECT_TRUE(screen_recruit_soldiers_update(nullptr));
}

TEST_P(RecruitScreen, APurchaseAndItsRefusals) {
    screen_recruit_soldiers_open(g());
    const TroopDef *t = entry(0);
    ASSERT_NE(t, nullptr);
    const int before = count_of(t->id), gold = g()->gold;
    key(KEY_A);
    key(KEY_SEVEN);
    EXPECT_FALSE(key(KEY_ENTER));
    EXPECT_EQ(count_of(t->id), before + 7);
    EXPECT_EQ(g()->gold, gold - 7 * t->recruit_cost);
    EXPECT_EQ(screen_recruit_whom(), 0);
    EXPECT_STREQ(screen_recruit_error(), "");

    // The gold runs short between the pick and the purchase.
    key(KEY_A);
    // A free troop could be bought with any gold, and the refusal below would never come.
    ASSERT_GT(t->recruit_cost, 0);
    // The gold now pays for one, but nine are asked for. Lowering it after the pick means the
    // purchase has to check the gold again.
    g()->gold = t->recruit_cost;
    key(KEY_NINE);
    key(KEY_ENTER);
    EXPECT_EQ(count_of(t->id), before + 7);
    EXPECT_STREQ(screen_recruit_error(), s.res()->banners.town_no_gold) << "short enough for 63 characters";
    // While an error shows, a key is used up by clearing it. The first B therefore picks nothing
    // and the second one picks entry 2.
    EXPECT_FALSE(key(KEY_B)) << "the next key only clears the error";
    EXPECT_STREQ(screen_recruit_error(), "");
    EXPECT_EQ(screen_recruit_whom(), 0);
    EXPECT_FALSE(key(KEY_B));
    EXPECT_EQ(screen_recruit_whom(), 2);

    // An army of five other troops has no room for another.
    key(KEY_ESCAPE);
    g()->gold = 50000;
    int filled = 0;
    for (int i = 0; i < s.res()->troop_count && filled < GAME_ARMY_SLOTS; ++i) {
        const TroopDef &other = s.res()->troops[i];
        // Castle troops are left out, so the troop bought below has no stack of its own to join
        // and would need a free slot.
        if (std::strcmp(other.dwelling, "castle") == 0) continue;
        game_copy_id(g()->army[filled].troop_id, sizeof g()->army[filled].troop_id, other.id);
        g()->army[filled++].count = 1;
    }
    // The pack must have enough troops from outside the castle to fill every slot, or the refusal
    // would not be tested.
    ASSERT_EQ(filled, GAME_ARMY_SLOTS);
    key(KEY_A);
    key(KEY_THREE);
    key(KEY_ENTER);
    EXPECT_STREQ(screen_recruit_error(), s.res()->banners.no_troop_slots);
}

TEST_P(RecruitScreen, ATroopTheCastleDoesNotOfferCannotBePicked) {
    screen_recruit_soldiers_open(g());
    const TroopDef *t = entry(0);
    ASSERT_NE(t, nullptr);
    // A letter works only once the leadership reaches six times the troop's hit points. With 10
    // hit points, 59 leaves the choice open and 60 picks.
    g()->leadership_current = 6 * t->hit_points - 1;
    key(KEY_A);
    EXPECT_EQ(screen_recruit_whom(), 0);
    g()->leadership_current = 6 * t->hit_points;
    key(KEY_A);
    EXPECT_EQ(screen_recruit_whom(), 1);
}

TEST_P(KingsCastleLoop, RecruitingSoldiersWithKeys) {
    ViewLoop rig(s);
    // A failed ASSERT_TRUE returns from this lambda only, not from the test, which goes on with
    // the next press.
    auto press = [&](int k) {
        ViewLoop::press(k);
        ASSERT_TRUE(rig.frames(2));
    };
    press(KEY_A);
    ASSERT_EQ(views_active(), VIEW_RECRUIT);
    const TroopDef *t = entry(1);
    ASSERT_NE(t, nullptr);
    const int before = count_of(t->id);
    // In the castle A opened recruiting; here letters name troops, so B takes entry 1. The keys 4
    // and 2 then make 42.
    press(KEY_B);
    ASSERT_EQ(screen_recruit_whom(), 2);
    press(KEY_FOUR);
    press(KEY_TWO);
    press(KEY_ENTER);
    EXPECT_EQ(count_of(t->id), before + 42);
    press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_HOME_CASTLE) << "back in the castle";
    press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_STREQ(pending_castle_id, "");
}

// Both names are aliases of one fixture class, but gtest keeps suites by name, so each needs its
// own instantiation.
INSTANTIATE_TEST_SUITE_P(Default, RecruitScreen, testing::Values(ViewMode::Legacy));
INSTANTIATE_TEST_SUITE_P(Default, KingsCastleLoop, testing::Values(ViewMode::Legacy));

// A dwelling of the hero's continent with a cell beside it he can stand on.
bool stand_beside_a_dwelling(ViewScreen &s, int *dx, int *dy) {
    Map *m = s.map();
    for (int y = 0; y < m->height; ++y)
        for (int x = 0; x < m->width; ++x) {
            const MapTile *t = MapGetTile(m, x, y);
            // This range test relies on the dwelling interactions being consecutive values from
            // plains to dungeon.
            if (!t || t->interaction < INTERACT_DWELLING_PLAINS || t->interaction > INTERACT_DWELLING_DUNGEON) continue;
            for (int d = 0; d < 4; ++d) {
                static const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                // The step is subtracted because it points from the hero to the dwelling: for a
                // dwelling at (10, 5) and the step (1, 0) he stands at (9, 5).
                const int nx = x - steps[d][0], ny = y - steps[d][1];
                const MapTile *n = MapGetTile(m, nx, ny);
                // The cell must lie on the map, hold nothing to interact with and be walkable, or
                // the hero could not really have stood there.
                if (!n || n->interaction != INTERACT_NONE || !adventure_walkable_on_foot(n)) continue;
                s.game()->x = nx;
                s.game()->y = ny;
                *dx = steps[d][0];
                *dy = steps[d][1];
                return true;
            }
        }
    return false;
}

// Exactly one of dx and dy is expected to be nonzero. Map rows grow downwards, so a positive dy is
// keypad 2.
int keypad_for(int dx, int dy) {
    if (dx > 0) return KEY_KP_6;
    if (dx < 0) return KEY_KP_4;
    return dy > 0 ? KEY_KP_2 : KEY_KP_8;
}

TEST(DwellingScreen, RecruitingWithTheNumberAskedOverTheScreen) {
    ViewScreen s(ViewMode::Legacy);
    VIEW_SCREEN_OR_SKIP(s);
    Game *g = s.game();
    g->gold = 50000;
    g->leadership_current = 100000;
    int dx = 0, dy = 0;
    ASSERT_TRUE(stand_beside_a_dwelling(s, &dx, &dy));
    ViewLoop rig(s);
    ViewLoop::press(keypad_for(dx, dy));
    ASSERT_TRUE(rig.frames(3));
    ASSERT_EQ(views_active(), VIEW_DWELLING);
    ASSERT_TRUE(prompt_is_active());
    int index = -1, population = 0, cap = 0;
    screen_dwelling_state(&index, &population, nullptr, nullptr, &cap);
    const TroopDef *t = troop_by_index(index);
    ASSERT_NE(t, nullptr);
    // The test buys two, so the dwelling must allow at least that many.
    ASSERT_GE(cap, 2);
    const std::string label = screen_dwelling_info(g, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(label.empty());
    // The picture is compared before any digit is typed, so the prompt in it is still empty. An
    // empty result means no difference to report.
    EXPECT_EQ(s.golden("dwelling"), "");
    ViewLoop::press(KEY_TWO);
    ASSERT_TRUE(rig.frames(2));
    ViewLoop::press(KEY_ENTER);
    ASSERT_TRUE(rig.frames(3));
    // Counts the whole army and expects exactly 2, so the hero must not start with this troop.
    int bought = 0;
    for (const ArmySlot &a : g->army)
        if (std::strcmp(a.troop_id, t->id) == 0) bought += a.count;
    EXPECT_EQ(bought, 2);
    EXPECT_FALSE(prompt_is_active());
}

// ---------------------------------------------------------------- castles and pictures

TEST(OwnCastle, CursorsAreClampedAndThePickIsTheCastles) {
    ViewScreen s(ViewMode::Legacy);
    VIEW_SCREEN_OR_SKIP(s);
    // The cursor is held within 0 to 5: 9 becomes 5, -3 becomes 0, and 3 stays. The home castle's
    // cursor below has only 0 and 1.
    const int cases[][2] = {{9, 5}, {-3, 0}, {3, 3}};
    for (const auto &c : cases) {
        screen_own_castle_set_cursor(c[0]);
        EXPECT_EQ(screen_own_castle_cursor(), c[1]);
    }
    screen_home_castle_set_cursor(7);
    EXPECT_EQ(screen_home_castle_cursor(), 1);
    screen_home_castle_set_cursor(0);
    EXPECT_EQ(screen_home_castle_cursor(), 0);

    std::vector<int> picks;
    for (int i = 0; i < s.res()->castle_count; ++i) {
        screen_own_castle_open(s.game(), s.res()->castles[i].id);
        const int first = screen_own_castle_troop();
        screen_own_castle_open(s.game(), s.res()->castles[i].id);
        EXPECT_EQ(screen_own_castle_troop(), first) << "the same castle shows the same troop";
        ASSERT_GE(first, 0);
        EXPECT_STREQ(troop_by_index(first)->dwelling, "castle");
        picks.push_back(first);
    }
    // std::unique drops only neighbouring duplicates, so the picks are sorted first. The distance
    // to its result is then the number of different troops, which must exceed one.
    std::sort(picks.begin(), picks.end());
    EXPECT_GT(std::unique(picks.begin(), picks.end()) - picks.begin(), 1) << "castles differ";
    // Each opening left a request in the game's queue; drop it before the test ends.
    player_io_reset(s.game());
}

// The text box of the legacy location screens stands under the backdrop.
void expect_text_box(const Pixels &p) {
    int x, y, w, h;
    screens_text_rect(&x, &y, &w, &h);
    // One sample in the middle of the top edge hits the frame. The other lies two pixels in from
    // the last column and row, which is past the frame and in the fill.
    EXPECT_EQ(p.at(x + w / 2, y), PAL[14]) << "the box's frame";
    EXPECT_EQ(p.at(x + w - 3, y + h - 3), PAL[1]) << "its fill";
}

TEST(LocationPictures, TheLegacyScreens) {
    ViewScreen s(ViewMode::Legacy);
    VIEW_SCREEN_OR_SKIP(s);
    s.showcase();
    Game *g = s.game();
    const CastleDef *home = resources_home_castle(s.res());
    ASSERT_NE(home, nullptr);

    screen_home_castle_open(g);
    views_set(VIEW_HOME_CASTLE);
    EXPECT_EQ(s.golden("home_castle"), "");
    expect_text_box(*s.picture());

    // A castle of the hero's with two stacks in its garrison.
    Castle *own = nullptr;
    // The home castle is skipped since it has a screen of its own; the first other castle is taken
    // and given to the player.
    for (int i = 0; i < g->castle_count && !own; ++i)
        if (!resources_castle_is_home(resources_castle_by_id(s.res(), g->castles[i].id))) own = &g->castles[i];
    ASSERT_NE(own, nullptr);
    own->owner = OWNER_PLAYER;
    for (GarrisonSlot &slot : own->garrison)
        slot = GarrisonSlot{};
    // Slots 0 and 2 are filled and slot 1 stays empty, so the picture also covers a gap between
    // stacks.
    game_copy_id(own->garrison[0].troop_id, sizeof own->garrison[0].troop_id, g->army[0].troop_id);
    own->garrison[0].count = 9;
    game_copy_id(own->garrison[2].troop_id, sizeof own->garrison[2].troop_id, g->army[1].troop_id);
    own->garrison[2].count = 3;
    screen_own_castle_open(g, own->id);
    views_set(VIEW_OWN_CASTLE);
    EXPECT_EQ(s.golden("own_castle_remove"), "");
    // The hash is kept because toggling the mode must change the picture: a golden match alone
    // would not prove that the two modes differ.
    const uint64_t remove = s.picture()->hash();
    screen_own_castle_toggle_mode();
    EXPECT_EQ(s.golden("own_castle_garrison"), "");
    EXPECT_NE(s.picture()->hash(), remove) << "the rows show the army now";

    game_copy_id(g->at_home_castle, sizeof g->at_home_castle, home->id);
    views_set(VIEW_HOME_CASTLE);
    screen_recruit_soldiers_open(g);
    EXPECT_EQ(s.golden("recruit_choosing"), "");
    expect_text_box(*s.picture());
    // B picks a troop and the digits then make 12. Each key needs its own update, since setting
    // the next key comes before the next read.
    s.keys({KEY_B});
    screen_recruit_soldiers_update(g);
    for (int k : {KEY_ONE, KEY_TWO}) {
        s.keys({k});
        screen_recruit_soldiers_update(g);
    }
    EXPECT_EQ(s.golden("recruit_count"), "");
    // The gold is cut only after the count is typed, so enter runs into a refusal and the error
    // can be drawn.
    g->gold = 1001;
    s.keys({KEY_ENTER});
    screen_recruit_soldiers_update(g);
    EXPECT_STRNE(screen_recruit_error(), "");
    EXPECT_EQ(s.golden("recruit_error"), "");

    views_set(VIEW_NONE);
    // All four kinds are checked for the text box, but only kind 1 is compared with a golden
    // picture.
    for (int kind = 0; kind < 4; ++kind) {
        screen_dwelling_open(g, kind, g->army[0].troop_id, 25, 60, 12345, 8);
        views_set(VIEW_DWELLING);
        if (kind == 1) {
            EXPECT_EQ(s.golden("dwelling_forest"), "");
        }
        expect_text_box(*s.picture());
    }
    player_io_reset(g);

    screen_alcove_open(g);
    views_set(VIEW_ALCOVE);
    EXPECT_EQ(s.golden("alcove"), "");
    player_io_reset(g);
}

class EndScreen : public testing::TestWithParam<ViewMode> {};

TEST_P(EndScreen, WonAndLost) {
    ViewScreen s(GetParam());
    VIEW_SCREEN_OR_SKIP(s);
    Resources *r = s.res();
    // The text has a blank line and a line too long for the box, so paragraph breaks and wrapping
    // both show in the picture.
    screen_end_game_open(1, "You won the game.\n\nThe land is at peace, and the songs tell of you for years to come.");
    views_set(VIEW_END_WON);
    EXPECT_EQ(s.golden("end_won"), "");
    const uint64_t won = s.picture()->hash();
    screen_end_game_open(0, r->lose.body);
    views_set(VIEW_END_LOST);
    EXPECT_EQ(s.golden("end_lost"), "");
    EXPECT_NE(s.picture()->hash(), won);
    if (!s.modern()) {
        // A pack whose ending is a whole scene as wide as the box leaves no
        // columns beside it: the text then runs over it in lines of many
        // glyphs, not one glyph a line.
        SpriteBank *bank = s.sprites();
        // Only the Texture value is copied, so the title picture serves as the ending for a moment
        // and the original is put back after the layout.
        const Texture kept = bank->ending_lose;
        bank->ending_lose = bank->splash_title;
        // The borrowed picture must really be as wide as the whole box, or the layout would find
        // columns beside it and the case would not arise.
        ASSERT_GE(bank->ending_lose.width, 240 * g_layout.unit + g_layout.hud_w);
        TextBox text;
        screen_end_game_legacy_layout(bank, &text);
        bank->ending_lose = kept;
        ASSERT_FALSE(text.lines.empty());
        // Text squeezed into no width would give lines one glyph wide; more than 20 glyph widths
        // shows that it took the full box.
        EXPECT_GT(text.lines[0].w, 20 * bfont_glyph_w()) << text.lines[0].text;
        return;
    }
    // An empty header is titled with the fallback title.
    char kept[sizeof r->lose.header];
    std::memcpy(kept, r->lose.header, sizeof kept);
    // From here on only the modern mode runs. The picture is hashed with an empty header, then
    // with the fallback title written out, and both must be the same.
    r->lose.header[0] = '\0';
    const uint64_t empty = s.picture()->hash();
    std::snprintf(r->lose.header, sizeof r->lose.header, "%s", r->ui.dialog_titles.lose_fallback);
    EXPECT_EQ(s.picture()->hash(), empty);
    // The header belongs to the loaded resources, so its full buffer is restored, including
    // whatever follows the terminator.
    std::memcpy(r->lose.header, kept, sizeof kept);
}

// The lambda names each instance after its view mode, so a failure shows the mode and not just an
// index.
INSTANTIATE_TEST_SUITE_P(BothModes, EndScreen, testing::Values(ViewMode::Legacy, ViewMode::Modern),
                         [](const auto &info) { return std::string(view_mode_name(info.param)); });

}  // namespace
