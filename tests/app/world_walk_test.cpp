// The world-map walk: its pace of one step every 0.15 s, everything that ends
// it, and a goto chosen on the modern world map walked by the real play loop
// on the injected clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/world_walk.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/view_screen.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/fog.h"
#include "world/map.h"
#include "world/route_planner.h"

namespace {

// step_count takes the number asked for even when it exceeds the table, while the loop fills at
// most ROUTE_MAX_STEPS entries. The table-limit test relies on a plan being able to claim more
// steps than it holds.
RoutePlan straight(int steps, int dx, int dy) {
    RoutePlan p{};
    p.step_count = steps;
    for (int i = 0; i < steps && i < ROUTE_MAX_STEPS; ++i) {
        p.dx[i] = static_cast<int8_t>(dx);
        p.dy[i] = static_cast<int8_t>(dy);
    }
    return p;
}

// The walk, the pending flows, the open view, the dialog and the prompt live outside this fixture,
// so they outlast a test. They are cleared here so that one test's leftovers can't end the walk of
// the next.
class Walk : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        shell_goto_cancel();
    }
    void TearDown() override {
        shell_goto_cancel();
        pending_reset();
        player_io_reset(g());
        dialog_dismiss();
        prompt_dismiss();
        views_set(VIEW_NONE);
    }
    Game *g() { return s.game(); }
    ViewScreen s{ViewMode::Legacy};
};

// A refused plan isn't neutral: starting with zero steps while a walk is running also stops that
// walk.
TEST_F(Walk, OnlyAPlanWithStepsStartsAWalk) {
    RoutePlan none = straight(0, 1, 0);
    RoutePlan three = straight(3, 1, 0);
    EXPECT_FALSE(shell_goto_start(g(), &none));
    EXPECT_FALSE(shell_goto_active());
    EXPECT_FALSE(shell_goto_start(nullptr, &three));
    EXPECT_FALSE(shell_goto_start(g(), nullptr));
    EXPECT_TRUE(shell_goto_start(g(), &three));
    EXPECT_TRUE(shell_goto_active());
    EXPECT_FALSE(shell_goto_start(g(), &none)) << "a plan without steps stops the walk";
    EXPECT_FALSE(shell_goto_active());
}

// The test plays the part of the game loop: shell_goto_next hands out a direction, the test moves
// the hero, and shell_goto_after_step reports the result. With the first step taken at 20.0, the
// next is refused at 20.1 and given at 20.15.
TEST_F(Walk, OneStepEveryFifteenHundredthsOfASecond) {
    RoutePlan plan = straight(3, 1, 0);
    // Makes the second step diagonal, so the test can tell that the steps come out in the plan's
    // order.
    plan.dy[1] = 1;
    ASSERT_TRUE(shell_goto_start(g(), &plan));
    int dx = 9, dy = 9;
    ASSERT_TRUE(shell_goto_next(g(), &dx, &dy, 20.0)) << "the first step is due at once";
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);
    // The position must be changed by hand before the step is reported, since a hero found
    // somewhere unexpected ends the walk.
    ++g()->x;
    shell_goto_after_step(g(), true);
    EXPECT_FALSE(shell_goto_next(g(), &dx, &dy, 20.1));
    EXPECT_TRUE(shell_goto_active()) << "waiting is no interruption";
    // A refused call also clears the direction, so the 1 left from the first step is gone.
    EXPECT_EQ(dx, 0);
    ASSERT_TRUE(shell_goto_next(g(), &dx, &dy, 20.15));
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 1);
    ++g()->x;
    ++g()->y;
    shell_goto_after_step(g(), true);
    ASSERT_TRUE(shell_goto_next(g(), &dx, &dy, 20.5));
    ++g()->x;
    shell_goto_after_step(g(), true);
    // The walk ends when its last step is reported, without a further call to shell_goto_next.
    EXPECT_FALSE(shell_goto_active()) << "the route is done";
    EXPECT_FALSE(shell_goto_next(g(), &dx, &dy, 30.0));
}

// A report of false stands for a blocked step. The later report of true finds no walk and must not
// revive the old one.
TEST_F(Walk, AStepThatDidNotMoveTheHeroEndsTheWalk) {
    RoutePlan plan = straight(4, 0, 1);
    ASSERT_TRUE(shell_goto_start(g(), &plan));
    int dx, dy;
    ASSERT_TRUE(shell_goto_next(g(), &dx, &dy, 1.0));
    shell_goto_after_step(g(), false);
    EXPECT_FALSE(shell_goto_active());
    shell_goto_after_step(g(), true);
    EXPECT_FALSE(shell_goto_active()) << "nothing to report to";
}

// Each case starts a fresh walk, makes one change and asks for a step. The first step of a walk is
// due at once, so a refusal here comes from the change and not from the pace.
TEST_F(Walk, AnythingThatAsksOrShowsOrMovesTheHeroEndsIt) {
    // Copied into a string because one case overwrites the zone array in place.
    const std::string zone = g()->zone;
    struct Case {
        const char *what;
        std::function<void()> set;
    } cases[] = {
        {"a question of the rules", [] { pending_flow = FLOW_SEARCH; }},
        {"a queued note", [&] { player_io_note(g(), "Header", "Body"); }},
        {"a week end on its way", [] { pending_week_phase = 1; }},
        {"a foe's bounce held", [] { pending_foe_bounce = true; }},
        {"a view", [] { views_set(VIEW_ARMY); }},
        {"a dialog", [] { open_dialog("Header", "Body"); }},
        {"a prompt", [] { prompt_yes_no_open(nullptr, "Sure?"); }},
        {"the game is over", [&] { g()->game_over = true; }},
        {"the hero moved by other means", [&] { g()->x += 3; }},
        {"another zone", [&] { std::snprintf(g()->zone, sizeof g()->zone, "%s", "elsewhere"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RoutePlan plan = straight(5, 1, 0);
        const int x = g()->x;
        ASSERT_TRUE(shell_goto_start(g(), &plan));
        c.set();
        int dx, dy;
        EXPECT_FALSE(shell_goto_next(g(), &dx, &dy, 1.0));
        EXPECT_FALSE(shell_goto_active());
        // Undoes whatever the case did. Anything left over would end the next case's walk too, and
        // that case would pass without testing its own change.
        pending_reset();
        player_io_reset(g());
        views_set(VIEW_NONE);
        dialog_dismiss();
        prompt_dismiss();
        g()->game_over = false;
        g()->x = x;
        std::snprintf(g()->zone, sizeof g()->zone, "%s", zone.c_str());
    }
    // What opens during a step ends the walk as the step is reported.
    RoutePlan plan = straight(5, 1, 0);
    ASSERT_TRUE(shell_goto_start(g(), &plan));
    int dx, dy;
    ASSERT_TRUE(shell_goto_next(g(), &dx, &dy, 1.0));
    // The hero moves just as the plan says and the step is reported as a success, which leaves the
    // opened view as the sole reason for the walk to end.
    ++g()->x;
    views_set(VIEW_TOWN);
    shell_goto_after_step(g(), true);
    EXPECT_FALSE(shell_goto_active());
}

// The plan claims five times the steps its table can hold, and the walk must stop at the table's
// end instead of reading past it.
TEST_F(Walk, ARouteHoldsAtMostItsTableOfSteps) {
    RoutePlan plan = straight(ROUTE_MAX_STEPS, 1, 0);
    plan.step_count = 5 * ROUTE_MAX_STEPS;
    ASSERT_TRUE(shell_goto_start(g(), &plan));
    int dx, dy, steps = 0;
    // The clock advances a full second per round, well over the 0.15 s pace, so a refusal here
    // means the end of the route and never a wait.
    for (double now = 0; shell_goto_next(g(), &dx, &dy, now); now += 1.0) {
        ++g()->x;
        shell_goto_after_step(g(), true);
        ++steps;
    }
    EXPECT_EQ(steps, ROUTE_MAX_STEPS);
}

// ---------------------------------------------------------------- the play loop

// A modern game with the land around the hero seen and no band to meet.
class GotoWalk : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        shell_goto_cancel();
        // Foes and a spent day could interrupt a walk, so the bands are removed and the step
        // budget is raised far above the length of the routes used here.
        g()->foes.count = 0;
        g()->steps_left_today = 1000;
        FogRevealRect(s.fog(), s.map(), g()->x, g()->y, 16, 16);
        rig = std::make_unique<ViewLoop>(s);
        ASSERT_TRUE(rig->frames(2));
    }
    void TearDown() override {
        shell_goto_cancel();
        rig.reset();
        views_set(VIEW_NONE);
    }
    Game *g() { return s.game(); }
    // A seen target the planner reaches in exactly n steps, without a stop.
    bool target(int n, int *tx, int *ty, RoutePlan *plan) {
        // Scans row by row and takes the first match. The plan is overwritten by each attempt, so
        // on success it holds the route to the returned cell; on failure tx and ty stay unset.
        for (int y = 0; y < s.map()->height; ++y)
            for (int x = 0; x < s.map()->width; ++x) {
                const MapTile *t = MapGetTile(s.map(), x, y);
                // Leaves out cells that are off the map, unseen or have something to interact
                // with, before the planner is asked at all.
                if (!t || t->interaction != INTERACT_NONE || !FogSeen(s.fog(), x, y)) continue;
                if (GamePlanGoto(g(), s.map(), s.fog(), s.res(), x, y, plan) && plan->step_count == n) {
                    *tx = x;
                    *ty = y;
                    return true;
                }
            }
        return false;
    }
    // The goto chosen on the world map and confirmed with Enter.
    void go_to(int x, int y) {
        // The map view has to be closed again by the confirmation, because an open view ends a
        // walk. An ASSERT failing in this helper leaves only the helper, so most callers check
        // shell_goto_active themselves.
        views_set(VIEW_WORLD_MAP);
        modern_worldmap_goto_gallery(x, y, false);
        ViewLoop::press(KEY_ENTER);
        ASSERT_TRUE(rig->frames(2));
        EXPECT_EQ(views_active(), VIEW_NONE);
    }
    // Declared before rig, which is built from it, so that it is destroyed after rig.
    ViewScreen s{ViewMode::Modern};
    std::unique_ptr<ViewLoop> rig;
};

// At 60 frames a second 0.15 s is 9 frames, or 10 when the due time falls just after a frame. Ten
// steps have nine gaps between them: 81 frames make 1.35 s and 90 make 1.5 s, which the limits of
// 1.34 and 1.55 enclose.
TEST_F(GotoWalk, TenStepsAtSixtyFramesASecondTakeAboutOneAndAHalfSeconds) {
    int tx, ty;
    RoutePlan plan;
    ASSERT_TRUE(target(10, &tx, &ty, &plan));
    go_to(tx, ty);
    std::vector<std::pair<int, int>> cells;
    std::vector<int> frames;
    // Read after go_to has run its two frames. The first step must still be to come, or fewer than
    // ten cells would be recorded.
    int x = g()->x, y = g()->y;
    for (int f = 0; f < 240 && shell_goto_active(); ++f) {
        ASSERT_TRUE(rig->frame());
        if (g()->x != x || g()->y != y) {
            x = g()->x;
            y = g()->y;
            cells.emplace_back(x, y);
            frames.push_back(f);
        }
    }
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells.back(), std::make_pair(tx, ty));
    EXPECT_FALSE(shell_goto_active());
    for (size_t i = 1; i < frames.size(); ++i) {
        const int gap = frames[i] - frames[i - 1];
        EXPECT_TRUE(gap == 9 || gap == 10) << "step " << i << " came " << gap << " frames after the one before";
    }
    const double seconds = (frames.back() - frames.front()) / 60.0;
    EXPECT_GE(seconds, 1.34);
    EXPECT_LE(seconds, 1.55);
}

TEST_F(GotoWalk, ADirectionStopsTheWalkWithoutAStep) {
    int tx, ty;
    RoutePlan plan;
    ASSERT_TRUE(target(8, &tx, &ty, &plan));
    go_to(tx, ty);
    ASSERT_TRUE(shell_goto_active());
    ASSERT_TRUE(rig->frames(3));
    // Taken just before the key press, since the walk may already have made a step by now.
    const int x = g()->x, y = g()->y;
    ViewLoop::press(KEY_KP_4);
    ASSERT_TRUE(rig->frames(1));
    ASSERT_TRUE(rig->frame());
    EXPECT_FALSE(shell_goto_active());
    EXPECT_EQ(g()->x, x) << "the key was dropped, not walked";
    EXPECT_EQ(g()->y, y);
    // Thirty frames are half a second, enough for three more steps if the walk were still going or
    // the key had been kept.
    ASSERT_TRUE(rig->frames(30));
    EXPECT_EQ(g()->x, x);
}

TEST_F(GotoWalk, AStepOntoATownOpensTheTownAndEndsTheWalk) {
    const ZoneDef *zone = resources_zone_by_id(s.res(), g()->zone);
    ASSERT_NE(zone, nullptr);
    // The hero a few steps away from a town of his continent.
    RoutePlan plan;
    const TownDef *town = nullptr;
    for (int i = 0; i < zone->town_count && !town; ++i) {
        const TownDef *t = resources_zone_town(s.res(), zone, i);
        // Tries starting cells 3 to 6 tiles from the town in the four straight directions. The
        // loops stop as soon as town is set, so the hero stays on the cell whose plan was
        // accepted.
        for (int d = 3; d <= 6 && !town && t; ++d)
            for (int dir = 0; dir < 4 && !town; ++dir) {
                static const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                const int hx = t->x + d * steps[dir][0], hy = t->y + d * steps[dir][1];
                const MapTile *c = MapGetTile(s.map(), hx, hy);
                if (!c || c->interaction != INTERACT_NONE || c->terrain == TERRAIN_WATER) continue;
                // Moving the hero directly is fine at this point because no walk has started yet.
                // The surroundings are revealed from the new cell before planning, as the planner
                // is given the fog.
                g()->x = hx;
                g()->y = hy;
                FogRevealRect(s.fog(), s.map(), hx, hy, 8, 8);
                if (GamePlanGoto(g(), s.map(), s.fog(), s.res(), t->x, t->y, &plan) && plan.step_count <= 8)
                    town = t;
            }
    }
    ASSERT_NE(town, nullptr);
    go_to(town->x, town->y);
    ASSERT_TRUE(shell_goto_active());
    // At most 8 steps of about 10 frames need some 80 frames, so 200 is a limit against hanging
    // and not a timing check.
    for (int f = 0; f < 200 && shell_goto_active(); ++f)
        ASSERT_TRUE(rig->frame());
    ASSERT_TRUE(rig->frames(2));
    EXPECT_FALSE(shell_goto_active());
    // The hero may end up beside the town instead of on its cell, so a distance of one is accepted
    // on both axes.
    EXPECT_LE(std::abs(g()->x - town->x), 1) << "at the town's gate";
    EXPECT_LE(std::abs(g()->y - town->y), 1);
    EXPECT_EQ(views_active(), VIEW_TOWN);
    EXPECT_STREQ(views_town_name(), town->name);
}

}  // namespace
