// The modern world map over a game of the default pack: the goto cursor with
// its keys, taps and clamping, the route and its days, confirming and
// cancelling, the place list and its zoom, the orb's whole-map switch and the
// pictures pinned by golden hashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/world_walk.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/legacy_view_renderer.h"
#include "screens/view_screen.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "support/ui_input.h"
#include "world/fog.h"
#include "world/route_planner.h"
#include "world/towns.h"

namespace {

// Fixture that drives the map the way the shell does: a test queues a key, pad button or tap on
// `s`, then calls input(), which passes the game, map and fog to modern_worldmap_input. The open
// view, the goto mode and the running walk live outside the fixture, so SetUp and TearDown both
// have to reset them or one test would leak into the next.
class WorldMap : public testing::Test {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        s.showcase();
        BannerTable &b = s.res()->banners;
        // The default pack leaves the goto texts to the modern packs.
        std::snprintf(b.goto_title, sizeof b.goto_title, "%s", "Go to");
        std::snprintf(b.goto_to, sizeof b.goto_to, "%s", "To %X%, %Y%");
        std::snprintf(b.goto_days, sizeof b.goto_days, "%s", "%DAYS% day%S%");
        std::snprintf(b.goto_today, sizeof b.goto_today, "%s", "Today");
        std::snprintf(b.goto_no_route, sizeof b.goto_no_route, "%s", "No way there");
        std::snprintf(b.goto_go, sizeof b.goto_go, "%s", "Go");
        std::snprintf(b.goto_cancel, sizeof b.goto_cancel, "%s", "Cancel");
        shell_goto_cancel();
    }
    // The order matters: the view is closed first, so the input call that follows finds the map
    // gone and drops its goto mode. Calling input while the map was still open would leave the
    // mode on.
    void TearDown() override {
        shell_goto_cancel();
        views_set(VIEW_NONE);
        modern_worldmap_input(g(), s.map(), s.fog());
    }
    Game *g() { return s.game(); }
    void open_goto() {
        views_set(VIEW_WORLD_MAP);
        modern_worldmap_goto_open(g());
    }
    bool input() { return modern_worldmap_input(g(), s.map(), s.fog()); }
    // Queues one key and handles it at once; the result tells whether the map took the input, not
    // whether anything moved.
    bool key(int k) {
        s.keys({k});
        return input();
    }
    void cursor(int *x, int *y) { modern_worldmap_goto_cursor(x, y); }
    // A seen cell the planner finds a route to, of the given days.
    bool target_of_days(int days, int *tx, int *ty) {
        RoutePlan plan;
        for (int y = 0; y < s.map()->height; ++y)
            for (int x = 0; x < s.map()->width; ++x)
                if (FogSeen(s.fog(), x, y) && GamePlanGoto(g(), s.map(), s.fog(), s.res(), x, y, &plan) &&
                    plan.days == days) {
                    *tx = x;
                    *ty = y;
                    return true;
                }
        return false;
    }
    // The design points of the map's tap grid in the last frame: the first
    // and the last one found, row by row.
    bool grid_corners(int *x0, int *y0, int *x1, int *y1) {
        bool any = false;
        for (int y = 0; y < g_layout.design_h; y += 2)
            for (int x = 0; x < g_layout.design_w; x += 2) {
                int id = 0;
                if (!touch_last_resolve(x, y, &id, nullptr, nullptr) || id != WORLDMAP_TAP_GRID) continue;
                // Only the first hit sets the start corner, while each later hit moves the end
                // corner, which therefore finishes at the bottom right of a rectangular grid.
                if (!any) *x0 = x, *y0 = y;
                *x1 = x;
                *y1 = y;
                any = true;
            }
        return any;
    }
    // Draws before tapping so that the tap meets the map as it is now, not the layout of an
    // earlier cursor position.
    void tap_map(int x, int y) {
        s.frame();
        s.tap(x, y);
        input();
        frame_quiet();
    }
    ViewScreen s{ViewMode::Modern};
};

// The moves add up to offsets between -1 and +1 on both axes, so the hero must stand at least one
// cell from each edge; otherwise clamping would swallow a step and the expected offset would be
// wrong.
TEST_F(WorldMap, TheGotoCursorStartsOnTheHeroAndMovesWithTheDirections) {
    open_goto();
    int x, y;
    cursor(&x, &y);
    EXPECT_EQ(x, g()->x);
    EXPECT_EQ(y, g()->y);
    EXPECT_TRUE(modern_worldmap_goto_mode());
    struct Case {
        int key, dx, dy;
    } cases[] = {{KEY_KP_6, 1, 0}, {KEY_KP_2, 0, 1}, {KEY_KP_7, -1, -1}, {KEY_LEFT, -1, 0}, {KEY_UP, 0, -1}};
    // Each case is measured from the cursor's place just before its key, so the moves build on
    // each other and their order does not affect what is expected.
    for (const auto &c : cases) {
        int bx, by;
        cursor(&bx, &by);
        EXPECT_TRUE(key(c.key));
        cursor(&x, &y);
        EXPECT_EQ(x, bx + c.dx) << c.key;
        EXPECT_EQ(y, by + c.dy) << c.key;
    }
    // Here `x` still holds the column after the last key, which is the base for the pad's step to
    // the right.
    s.pad({PAD_DPAD_RIGHT});
    input();
    int px, py;
    cursor(&px, &py);
    EXPECT_EQ(px, x + 1) << "the gamepad's pad moves it too";
}

// Each case starts in a corner and pushes diagonally out of it. From (w - 1, h - 1), keypad 3
// would lead to (w, h), so both axes have to be held back. The key still counts as handled
// although the cursor stays put.
TEST_F(WorldMap, TheCursorStaysOnTheMap) {
    const int w = s.map()->width, h = s.map()->height;
    struct Case {
        int x, y, key, ex, ey;
    } cases[] = {
        {w - 1, h - 1, KEY_KP_3, w - 1, h - 1},
        {0, 0, KEY_KP_7, 0, 0},
        {w - 1, 0, KEY_KP_9, w - 1, 0},
        {0, h - 1, KEY_KP_1, 0, h - 1},
    };
    for (const auto &c : cases) {
        views_set(VIEW_WORLD_MAP);
        modern_worldmap_goto_gallery(c.x, c.y, false);
        EXPECT_TRUE(key(c.key));
        int x, y;
        cursor(&x, &y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
}

// The window is never read directly: the cells that taps on its outer corners select show which
// part of the map it covers. Around the middle cell, the first corner must lie before it on both
// axes and the last corner after it.
TEST_F(WorldMap, ATapPutsTheCursorOnTheCellAndTheZoomedWindowKeepsInsideTheMap) {
    const int w = s.map()->width, h = s.map()->height;
    views_set(VIEW_WORLD_MAP);
    modern_worldmap_goto_gallery(w / 2, h / 2, false);
    s.quiet_frame();
    int x0, y0, x1, y1;
    ASSERT_TRUE(grid_corners(&x0, &y0, &x1, &y1));
    tap_map(x0, y0);
    int x, y;
    cursor(&x, &y);
    EXPECT_LT(x, w / 2);
    EXPECT_LT(y, h / 2);
    // The first tap moved the cursor, so it is put back in the middle and the corners are measured
    // again from a new frame.
    modern_worldmap_goto_gallery(w / 2, h / 2, false);
    s.quiet_frame();
    ASSERT_TRUE(grid_corners(&x0, &y0, &x1, &y1));
    tap_map(x1, y1);
    cursor(&x, &y);
    EXPECT_GT(x, w / 2);
    EXPECT_GT(y, h / 2);

    // Zoomed near a corner the window starts at the map's first cell...
    modern_worldmap_goto_gallery(0, 0, false);
    // A window centred on cell (0, 0) would begin at negative cells. Because it is shifted to fit,
    // its first tap point selects exactly (0, 0).
    s.quiet_frame();
    ASSERT_TRUE(grid_corners(&x0, &y0, &x1, &y1));
    tap_map(x0, y0);
    cursor(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // ... and near the far corner it ends at the last one.
    modern_worldmap_goto_gallery(w - 1, h - 1, false);
    s.quiet_frame();
    ASSERT_TRUE(grid_corners(&x0, &y0, &x1, &y1));
    tap_map(x1, y1);
    cursor(&x, &y);
    EXPECT_EQ(x, w - 1);
    EXPECT_EQ(y, h - 1);
}

// One flag per case decides all the outcomes together. With a route the walk starts, the view
// closes and the goto mode ends; without one the map stays open in goto mode and the cursor
// flashes.
TEST_F(WorldMap, ConfirmingStartsTheWalkOnlyWithARoute) {
    int tx, ty;
    ASSERT_TRUE(target_of_days(0, &tx, &ty));
    struct Case {
        const char *what;
        int x, y;  // -1: the hero's own cell
        int key;
        bool walks;
    } cases[] = {
        {"enter on a reachable cell", tx, ty, KEY_ENTER, true},
        {"space too", tx, ty, KEY_SPACE, true},
        {"the hero's own cell has no route", -1, -1, KEY_ENTER, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A case that walks leaves its walk running, which would make the next case look as if it
        // had started one.
        shell_goto_cancel();
        views_set(VIEW_WORLD_MAP);
        // The hero's cell is looked up here, when the case runs, which is why the table holds -1
        // in place of a position.
        modern_worldmap_goto_gallery(c.x < 0 ? g()->x : c.x, c.y < 0 ? g()->y : c.y, false);
        EXPECT_TRUE(key(c.key));
        EXPECT_EQ(shell_goto_active(), c.walks);
        EXPECT_EQ(views_active(), c.walks ? VIEW_NONE : VIEW_WORLD_MAP);
        EXPECT_EQ(modern_worldmap_goto_mode(), !c.walks);
        EXPECT_EQ(modern_worldmap_flashing(), !c.walks) << "no route flashes the cursor";
    }
    // An unseen cell has no route either.
    int ux = -1, uy = -1;
    // Both loop conditions test `ux`, so the search ends at the first unseen cell instead of only
    // leaving the inner row.
    for (int y = 0; y < s.map()->height && ux < 0; ++y)
        for (int x = 0; x < s.map()->width && ux < 0; ++x)
            if (!FogSeen(s.fog(), x, y)) ux = x, uy = y;
    ASSERT_GE(ux, 0);
    views_set(VIEW_WORLD_MAP);
    modern_worldmap_goto_gallery(ux, uy, false);
    EXPECT_EQ(goto_route(g(), s.map(), s.fog()), nullptr);
    EXPECT_TRUE(key(KEY_KP_ENTER));
    EXPECT_FALSE(shell_goto_active());
    EXPECT_TRUE(modern_worldmap_flashing());
    EXPECT_EQ(s.golden("goto_no_route"), "");
}

// Each case has exactly one way of input set, and the others are 0 or -1. The target is reachable
// on purpose: had a cancel been taken for a confirmation, a walk would start and the last check
// would catch it.
TEST_F(WorldMap, CancellingLeavesWithoutAWalk) {
    struct Case {
        const char *what;
        int key, pad, row;
    } cases[] = {
        {"escape", KEY_ESCAPE, 0, -1},
        {"the gamepad's cancel", 0, PAD_FACE_RIGHT, -1},
        {"the cancel row", 0, 0, 1},
    };
    int tx, ty;
    ASSERT_TRUE(target_of_days(0, &tx, &ty));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        views_set(VIEW_WORLD_MAP);
        modern_worldmap_goto_gallery(tx, ty, false);
        if (c.key)
            s.keys({c.key});
        else if (c.pad)
            s.pad({c.pad});
        else
            ASSERT_TRUE(s.tap_row(WORLDMAP_TOUCH_LIST, c.row));
        EXPECT_TRUE(input());
        EXPECT_EQ(views_active(), VIEW_NONE);
        EXPECT_FALSE(modern_worldmap_goto_mode());
        EXPECT_FALSE(shell_goto_active());
    }
    // The go row walks.
    views_set(VIEW_WORLD_MAP);
    modern_worldmap_goto_gallery(tx, ty, false);
    ASSERT_TRUE(s.tap_row(WORLDMAP_TOUCH_LIST, 0));
    EXPECT_TRUE(input());
    EXPECT_TRUE(shell_goto_active());
}

// The planner is called directly and its answer compared with the one the map keeps. `direct` is
// the test's own copy, so it stays usable when a later goto_route call plans again.
TEST_F(WorldMap, TheRouteIsThePlannersAndFollowsTheHeroAndHisWayOfTravel) {
    int tx, ty;
    ASSERT_TRUE(target_of_days(0, &tx, &ty));
    views_set(VIEW_WORLD_MAP);
    modern_worldmap_goto_gallery(tx, ty, false);
    RoutePlan direct;
    ASSERT_TRUE(GamePlanGoto(g(), s.map(), s.fog(), s.res(), tx, ty, &direct));
    const RoutePlan *route = goto_route(g(), s.map(), s.fog());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->step_count, direct.step_count);
    EXPECT_EQ(std::memcmp(route->dx, direct.dx, static_cast<size_t>(direct.step_count)), 0);
    // Comparing the pointers as well as the steps shows that an unchanged game gets the same
    // stored plan back.
    EXPECT_EQ(goto_route(g(), s.map(), s.fog()), route) << "the cached plan";

    // The hero takes the first step himself: the plan from there is one shorter.
    const int hx = g()->x, hy = g()->y;
    // Moving the hero must make the stored plan stale: a route of 5 steps becomes one of 4. The
    // target has to be at least two steps away, because the hero's own cell has no route.
    g()->x += route->dx[0];
    g()->y += route->dy[0];
    const RoutePlan *shorter = goto_route(g(), s.map(), s.fog());
    ASSERT_NE(shorter, nullptr);
    EXPECT_EQ(shorter->step_count, direct.step_count - 1);
    g()->x = hx;
    g()->y = hy;
    // Flying plans anew.
    g()->mount = MOUNT_FLY;
    const RoutePlan *flying = goto_route(g(), s.map(), s.fog());
    RoutePlan flight;
    // The planner is asked with the same mount, so the test holds whether or not a flight to the
    // target exists. Step counts are compared only when both have a route.
    const bool flies = GamePlanGoto(g(), s.map(), s.fog(), s.res(), tx, ty, &flight);
    EXPECT_EQ(flying != nullptr, flies);
    if (flying) {
        EXPECT_EQ(flying->step_count, flight.step_count);
    }
    g()->mount = MOUNT_RIDE;
}

// Drawn text cannot be read back from a picture, so the test changes one banner text at a time and
// compares hashes: a different hash means that the text was on screen, an equal one that both
// wordings draw the same.
TEST_F(WorldMap, TheDaysLineReadsOneDayTodayOrNoRoute) {
    int x0, y0, x1, y1;
    ASSERT_TRUE(target_of_days(0, &x0, &y0));
    // A cell one day away may not exist on this map. Then `x1` and `y1` stay unset, and the check
    // of the plural is skipped.
    const bool one_day = target_of_days(1, &x1, &y1);
    BannerTable &b = s.res()->banners;
    auto page = [&](int x, int y) {
        views_set(VIEW_WORLD_MAP);
        modern_worldmap_goto_gallery(x, y, false);
        return s.picture()->hash();
    };
    const uint64_t today = page(x0, y0);
    std::snprintf(b.goto_today, sizeof b.goto_today, "%s", "Later today");
    EXPECT_NE(page(x0, y0), today) << "a route within today's steps reads the today text";
    if (one_day) {
        const uint64_t templated = page(x1, y1);
        // The template "%DAYS% day%S%" filled in for one day must look just like the fixed text "1
        // day"; a leftover plural would read "1 days" and change the hash.
        std::snprintf(b.goto_days, sizeof b.goto_days, "%s", "1 day");
        EXPECT_EQ(page(x1, y1), templated) << "one day has no plural s";
    }
    EXPECT_EQ(s.golden("goto"), "");
}

// The expected names come from the definitions without looking at visits, so this relies on the
// showcase game having visited each listed town and castle. A castle without a name goes by its
// id, and one with a negative x is left out.
TEST_F(WorldMap, ThePlacesAreTheVisitedTownsThenCastlesOfTheContinent) {
    const Resources *r = s.res();
    std::vector<std::string> towns, castles;
    for (int i = 0; i < r->town_count; ++i)
        if (std::strcmp(r->towns[i].zone, g()->zone) == 0) towns.push_back(r->towns[i].name);
    for (int i = 0; i < r->castle_count; ++i) {
        const CastleDef &c = r->castles[i];
        if (std::strcmp(c.zone, g()->zone) == 0 && c.x >= 0) castles.push_back(c.name[0] ? c.name : c.id);
    }
    ASSERT_FALSE(towns.empty());
    ASSERT_FALSE(castles.empty());
    WorldmapPlace places[WORLDMAP_PLACES_MAX];
    ASSERT_EQ(worldmap_places(g(), places), static_cast<int>(towns.size() + castles.size()));
    for (size_t i = 0; i < towns.size(); ++i) {
        EXPECT_EQ(places[i].name, towns[i]) << i;
        EXPECT_FALSE(places[i].castle);
    }
    for (size_t i = 0; i < castles.size(); ++i) {
        EXPECT_EQ(places[towns.size() + i].name, castles[i]) << i;
        EXPECT_TRUE(places[towns.size() + i].castle);
    }
    // Places not yet visited are not listed.
    for (int i = 0; i < g()->town_count; ++i)
        g()->towns[i].visited = false;
    EXPECT_EQ(worldmap_places(g(), places), static_cast<int>(castles.size()));
    for (int i = 0; i < g()->castle_count; ++i)
        g()->castles[i].visited = false;
    EXPECT_EQ(worldmap_places(g(), places), 0);
}

// Seventy visited towns on the hero's continent overfill the list. The first 64 are kept in order,
// so the last entry is town 63 and the remaining six, along with the castles, find no room.
TEST_F(WorldMap, AtMostSixtyFourPlacesAreListed) {
    Resources *r = s.res();
    std::vector<TownDef> towns(70);
    for (int i = 0; i < 70; ++i) {
        TownDef &t = towns[i];
        t.index = i;
        std::snprintf(t.id, sizeof t.id, "t%d", i);
        std::snprintf(t.zone, sizeof t.zone, "%s", g()->zone);
        t.x = i % 20;
        t.y = i / 20;
    }
    std::vector<Town> visited(70);
    for (int i = 0; i < 70; ++i) {
        std::snprintf(visited[i].id, sizeof visited[i].id, "t%d", i);
        visited[i].visited = true;
    }
    // The resources and the game are pointed at local vectors for a while. The old pointers and
    // counts must be put back before those vectors go away, and the checks in between are EXPECTs,
    // which do not return early.
    TownDef *kept_defs = r->towns;
    const int kept_count = r->town_count;
    Town *kept_towns = g()->towns;
    const int kept_game_count = g()->town_count;
    r->towns = towns.data();
    r->town_count = 70;
    g()->towns = visited.data();
    g()->town_count = 70;
    WorldmapPlace places[WORLDMAP_PLACES_MAX];
    EXPECT_EQ(worldmap_places(g(), places), WORLDMAP_PLACES_MAX);
    EXPECT_STREQ(places[63].name, "t63") << "named by the id without a name";
    r->towns = kept_defs;
    r->town_count = kept_count;
    g()->towns = kept_towns;
    g()->town_count = kept_game_count;
}

// Row 0 shows the whole continent, rows 1 to n the places, and row n + 1 closes the view. The
// steps build on each other, so the cursor left by one part is where the next begins.
TEST_F(WorldMap, ThePlaceListZoomsAndTheOrbSwitchesTheWholeMap) {
    const int zone = resources_zone_index(s.res(), g()->zone);
    ASSERT_GE(zone, 0);
    g()->orbs_found[zone] = false;
    views_set(VIEW_WORLD_MAP);
    EXPECT_TRUE(input());
    EXPECT_EQ(modern_worldmap_cursor(), 0) << "the list starts on the whole continent";
    const uint64_t overview = s.picture()->hash();
    EXPECT_TRUE(key(KEY_DOWN));
    EXPECT_EQ(modern_worldmap_cursor(), 1);
    EXPECT_NE(s.picture()->hash(), overview) << "zoomed onto the first place";
    EXPECT_EQ(s.golden("place_zoomed"), "");
    EXPECT_TRUE(key(KEY_ENTER));
    EXPECT_EQ(views_active(), VIEW_WORLD_MAP) << "choosing a place changes nothing else";

    // Without the orb Space switches nothing, and there is no orb row.
    const bool whole = views_render_worldmap_whole();
    EXPECT_TRUE(key(KEY_SPACE));
    EXPECT_EQ(views_render_worldmap_whole(), whole);
    // A frame has to be drawn first, since the row lookup answers for the last frame, and only a
    // frame drawn without the orb can show that its row is missing.
    s.quiet_frame();
    int x, y, w, h;
    EXPECT_FALSE(touch_last_row_rect(WORLDMAP_ORB_TOUCH_LIST, 0, &x, &y, &w, &h));

    // Space flips the switch once and the orb row flips it back, so the switch ends as it began.
    g()->orbs_found[zone] = true;
    EXPECT_TRUE(key(KEY_SPACE));
    EXPECT_NE(views_render_worldmap_whole(), whole);
    ASSERT_TRUE(s.tap_row(WORLDMAP_ORB_TOUCH_LIST, 0));
    EXPECT_TRUE(input());
    EXPECT_EQ(views_render_worldmap_whole(), whole) << "the orb row switches back";

    // The close row and Escape close the view; reopened, the list starts over.
    WorldmapPlace places[WORLDMAP_PLACES_MAX];
    const int n = worldmap_places(g(), places);
    // The cursor still stands on row 1, so n steps down reach the close row: with 3 places, 1 + 3
    // = 4.
    for (int i = 0; i < n; ++i)
        key(KEY_DOWN);
    EXPECT_TRUE(key(KEY_ENTER));
    EXPECT_EQ(views_active(), VIEW_NONE);
    // The shell hands a closed map no input: closing alone starts it over.
    views_set(VIEW_WORLD_MAP);
    key(KEY_X);
    EXPECT_EQ(modern_worldmap_cursor(), 0) << "the first frame puts the cursor on the first row";
    EXPECT_TRUE(key(KEY_ESCAPE));
    EXPECT_EQ(views_active(), VIEW_NONE);
}

// The map learns that it was left only through its next input call, which refuses the input and
// ends the mode. A null game is refused too, even with the map open.
TEST_F(WorldMap, LeavingTheViewEndsTheGotoMode) {
    open_goto();
    views_set(VIEW_ARMY);
    EXPECT_FALSE(input());
    EXPECT_FALSE(modern_worldmap_goto_mode());
    views_set(VIEW_WORLD_MAP);
    EXPECT_FALSE(modern_worldmap_input(nullptr, s.map(), s.fog()));
}

}  // namespace
