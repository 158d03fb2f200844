// The demo agent's navigation: distances on foot and in the boat, the first
// step of a path, the bands it keeps away from, the frontier, and the scepter
// candidates matched from uncovered puzzle pieces.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "agents/demo/demo_fixture.h"
#include "agents/demo/demo_nav.h"
#include "world/fog.h"
#include "world/map.h"

namespace {

DemoField s_field;

void set_interaction(Map &map, int x, int y, int kind) {
    MapGetTile(&map, x, y)->interaction = static_cast<uint8_t>(kind);
}

TEST(DemoNav, OnFootAroundAWall) {
    DemoWorld w;
    w.play();
    // A wall of forest at x = 4 with a gap at the bottom row.
    for (int y = 0; y < 5; ++y) {
        MapTile *t = MapGetTile(&w.map, 4, y);
        t->terrain = TERRAIN_FOREST;
        t->blocked = 1;
    }
    set_interaction(w.map, 3, 2, INTERACT_CHEST);
    set_interaction(w.map, 6, 2, INTERACT_CHEST);
    ASSERT_TRUE(demo_field_build(&w.game, &w.map, &w.fog, &s_field));
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 2, 2), 0);
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 3, 2), 1);  // entered from beside it, never crossed
    EXPECT_EQ(s_field.dist[0][2][3], -1);
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 6, 2), 6);  // down through the gap and back up
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 99, 2), -1);

    int dx = 9, dy = 9;
    ASSERT_TRUE(demo_path_step(&w.game, &w.map, &w.fog, 3, 2, &dx, &dy));
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);
    ASSERT_TRUE(demo_path_step(&w.game, &w.map, &w.fog, 6, 2, &dx, &dy));
    EXPECT_EQ(dy, 1);  // the way starts downward
    ASSERT_TRUE(demo_path_step(&w.game, &w.map, &w.fog, 2, 2, &dx, &dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_FALSE(demo_path_step(&w.game, &w.map, &w.fog, -1, 2, &dx, &dy));
}

TEST(DemoNav, UnseenCellsAreNotWalked) {
    DemoWorld w;
    w.begin();
    FogRevealRect(&w.fog, &w.map, 2, 2, 1, 1);
    ASSERT_TRUE(demo_begin(&w.game, &w.map, &w.fog));
    ASSERT_TRUE(demo_field_build(&w.game, &w.map, &w.fog, &s_field));
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 3, 3), 1);
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 4, 4), 2);  // beside a seen cell
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 5, 5), -1);
}

TEST(DemoNav, FromTheBoatTownsButNotChestsOnAnIslet) {
    DemoWorld w;
    w.zone("sea", 7, 5, ".......\n~~~~~~~\n~~~.~~~\n~~~~~~~\n~.~~~~~\n");
    w.play();
    ASSERT_TRUE(MapLoadZone(&w.map, w.res(), "sea"));
    SET_TEXT(w.game.zone, "sea");
    FogRevealRect(&w.fog, &w.map, 3, 2, 8, 8);
    w.game.x = 0;
    w.game.y = 2;
    w.game.travel_mode = TRAVEL_BOAT;
    w.game.has_boat = true;
    w.game.boat_x = 0;
    w.game.boat_y = 2;
    SET_TEXT(w.game.boat_zone, "sea");
    set_interaction(w.map, 3, 2, INTERACT_TOWN);
    set_interaction(w.map, 1, 4, INTERACT_CHEST);
    ASSERT_TRUE(demo_field_build(&w.game, &w.map, &w.fog, &s_field));
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 3, 2), 3);
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 1, 4), -1);
    EXPECT_EQ(s_field.dist[1][2][1], 1);
    EXPECT_EQ(s_field.dist[0][0][1], 2);  // stepping ashore
    int dx = 0, dy = 0;
    ASSERT_TRUE(demo_path_step(&w.game, &w.map, &w.fog, 3, 2, &dx, &dy));
    EXPECT_EQ(dx, 1);
    EXPECT_FALSE(demo_path_step(&w.game, &w.map, &w.fog, 1, 4, &dx, &dy));

    // On foot beside the boat, the boat's cell boards it.
    w.game.x = 0;
    w.game.y = 0;
    w.game.travel_mode = TRAVEL_FOOT;
    w.game.boat_x = 0;
    w.game.boat_y = 1;
    ASSERT_TRUE(demo_field_build(&w.game, &w.map, &w.fog, &s_field));
    EXPECT_EQ(s_field.dist[1][1][0], 1);
    EXPECT_EQ(s_field.dist[1][1][1], 2);
    EXPECT_EQ(s_field.dist[0][1][1], -1);  // water is no way on foot
    EXPECT_EQ(demo_field_dist(&s_field, &w.map, 3, 2), 4);
}

TEST(DemoNav, ABandThatWonIsGivenRoomUnlessRelaxedOrAlreadyNear) {
    struct Case {
        const char *name;
        bool relaxed;
        int hero_x;
        bool expect_reached;
    };
    const Case cases[] = {
        {"kept_away", false, 0, false},
        {"relaxed", true, 0, true},
        {"already_beside_it", false, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DemoWorld w;
        w.zone("lane", 8, 3, DemoWorld::rows(8, 3));
        w.play();
        ASSERT_TRUE(MapLoadZone(&w.map, w.res(), "lane"));
        SET_TEXT(w.game.zone, "lane");
        FogRevealRect(&w.fog, &w.map, 4, 1, 8, 8);
        w.game.x = c.hero_x;
        w.game.y = 1;
        w.army({{"peasant", 5}});
        Foe &f = w.foe("lane", "brute", 3, 1);
        f.alive = true;
        set_interaction(w.map, 3, 1, INTERACT_FOE);
        demo_memo_write("brute", demo_army_power(&w.game) * 2, true);
        w.mem().relaxed = c.relaxed;
        ASSERT_TRUE(demo_field_build(&w.game, &w.map, &w.fog, &s_field));
        EXPECT_EQ(demo_field_dist(&s_field, &w.map, 6, 1) >= 0, c.expect_reached);
    }
}

TEST(DemoNav, TheFrontierSkipsBlockedSpots) {
    DemoWorld w;
    w.begin();
    FogRevealRect(&w.fog, &w.map, 2, 2, 1, 1);
    ASSERT_TRUE(demo_begin(&w.game, &w.map, &w.fog));
    ASSERT_TRUE(demo_field_build(&w.game, &w.map, &w.fog, &s_field));
    int x = -1, y = -1;
    ASSERT_TRUE(demo_frontier_pick(&w.game, &w.map, &w.fog, &s_field, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 1));
    block_spot(&w.game, 1, 1);
    ASSERT_TRUE(demo_frontier_pick(&w.game, &w.map, &w.fog, &s_field, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 1));
    FogRevealRect(&w.fog, &w.map, 0, 0, 16, 16);
    EXPECT_FALSE(demo_frontier_pick(&w.game, &w.map, &w.fog, &s_field, &x, &y));
}

struct ScepterWorld : DemoWorld {
    // Zone "p" holds one desert cell in its top-left corner; "big" is all grass.
    ScepterWorld() {
        zone("p", 8, 6, "D.......\n" + rows(8, 5));
        zone("big", 16, 12, rows(16, 12));
        artifact("ring", 0);
    }
    void scepter_in(const char *zone_id, int x, int y) {
        play();
        ASSERT_TRUE(MapLoadZone(&map, res(), zone_id));
        SET_TEXT(game.zone, zone_id);
        SET_TEXT(game.scepter_zone, zone_id);
        game.scepter_x = x;
        game.scepter_y = y;
        FogRevealRect(&fog, &map, 0, 0, 32, 32);
        const int k = resources_zone_index(res(), zone_id);
        game.zones_discovered[k] = true;
    }
};

TEST(DemoScepter, TheWindowIsClampedToTheEdge) {
    // With the scepter one cell from the corner, the puzzle window starts at
    // the corner, and so does every candidate's window near it: the desert
    // top-left cell matches the cells whose clamped window starts there.
    ScepterWorld w;
    w.scepter_in("p", 1, 1);
    demo_scepter_update(&w.game, &w.fog);
    EXPECT_EQ(w.mem().candidates_found, 0);  // nothing uncovered yet
    w.game.artifacts_found[0] = true;
    demo_scepter_update(&w.game, &w.fog);
    std::set<std::pair<int, int>> got;
    for (int i = 0; i < w.mem().candidates_stored; ++i) {
        EXPECT_STREQ(w.mem().candidates[i].zone, "p");
        got.insert({w.mem().candidates[i].x, w.mem().candidates[i].y});
    }
    const std::set<std::pair<int, int>> want = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(w.mem().candidates_found, 8);

    DemoSpot nearest{};
    w.game.x = 2;
    w.game.y = 2;
    ASSERT_TRUE(demo_scepter_nearest(&w.game, &nearest));
    EXPECT_EQ(std::make_pair(nearest.x, nearest.y), std::make_pair(2, 2));

    // A dig takes its spot out at the next rebuild.
    SET_TEXT(w.mem().dug[0].zone, "p");
    w.mem().dug[0].x = 1;
    w.mem().dug[0].y = 1;
    w.mem().dug_count = 1;
    demo_scepter_update(&w.game, &w.fog);
    EXPECT_EQ(w.mem().candidates_found, 7);
}

TEST(DemoScepter, MatchesAreCountedBeyondThoseStored) {
    ScepterWorld w;
    w.scepter_in("big", 15, 11);
    w.game.artifacts_found[0] = true;
    demo_scepter_update(&w.game, &w.fog);
    EXPECT_EQ(w.mem().candidates_found, 16 * 12);
    EXPECT_EQ(w.mem().candidates_stored, DEMO_CANDIDATES_MAX);
    // Unchanged pieces and digs leave the candidates alone.
    w.mem().candidates_found = 3;
    demo_scepter_update(&w.game, &w.fog);
    EXPECT_EQ(w.mem().candidates_found, 3);
}

}  // namespace
