// The solver's navigation search on small drawn maps: walking, desert and
// foe costs, bridges, the boat and flight layers, telecaves, the cache, and
// the prices and hops between zones.
#include "agents/autoplay/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/movement.h"
#include "solver_fixture.h"
#include "world/rule_tables.h"

namespace {

// '.' grass, '~' water, '^' mountain, 'd' desert, 'f' a band, 'T' a telecave.
void draw(Map *map, const std::vector<std::string> &rows) {
    MapFree(map);
    ASSERT_TRUE(MapAlloc(map, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (int y = 0; y < map->height; ++y) {
        for (int x = 0; x < map->width; ++x) {
            MapTile *t = MapGetTile(map, x, y);
            switch (rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
                case '~':
                    t->terrain = TERRAIN_WATER;
                    break;
                case '^':
                    t->terrain = TERRAIN_MOUNTAIN;
                    break;
                case 'd':
                    t->terrain = TERRAIN_DESERT;
                    break;
                case 'f':
                    t->interaction = INTERACT_FOE;
                    break;
                case 'T':
                    t->interaction = INTERACT_TELECAVE;
                    break;
                default:
                    break;
            }
        }
    }
}

class NavigationTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(world_.ok());
        ASSERT_TRUE(world_.start(1));
        ASSERT_TRUE(recsink_init(64));
        Game &g = world_.game();
        g.gold = 0;  // no boat can be rented
        g.has_boat = false;
        g.mount = MOUNT_RIDE;
        g.travel_mode = TRAVEL_FOOT;
        g.placements.count = 0;
        bridge_ = spell_index_by_adventure_effect(ADV_EFFECT_BRIDGE);
        ASSERT_GE(bridge_, 0);
        g.spell_charges[bridge_] = 0;
        nav_cache_invalidate();
    }
    void TearDown() override { recsink_free(); }

    void at(int x, int y) {
        world_.game().x = x;
        world_.game().y = y;
    }
    // A search with a goal at (gx, gy); the cheaper of its foot and boat costs.
    int cost_to(int gx, int gy, int bridges = 0, bool flight = false) {
        nav_clear_goals();
        nav_clear_avoid();
        nav_set_goal(gx, gy);
        nav5_run(world_.ctx(), bridges, flight, false);
        return nav_cell_cost(gx, gy);
    }
    SolverWorld world_;
    int bridge_ = -1;
};

TEST_F(NavigationTest, FootCostsForGrassDesertAndBands) {
    const int day = world_.res().day_steps;
    draw(&world_.map(),
         {"......",
          "^^^^^.",
          ".d.f..",
          "^^^^^^"});
    at(0, 0);
    EXPECT_EQ(cost_to(5, 0), 5);
    // Through the desert cell (a full day) and past the band.
    at(0, 2);
    EXPECT_EQ(cost_to(2, 2), 1 + day);
    EXPECT_EQ(cost_to(3, 2), 1 + day + 1) << "a band that is the goal costs no surcharge";
    EXPECT_EQ(cost_to(4, 2), 1 + day + 1 + day + 1) << "passing a band costs a day more";
}

TEST_F(NavigationTest, BridgesCrossGapsOfOneOrTwoWaterCells) {
    struct Case {
        const char *row;
        int goal_x;
        int bridges;
        int cost;
    };
    const Case cases[] = {
        {".~.", 2, 1, 2},       {".~~.", 3, 1, 3},           {".~~~.", 4, 1, NAV_UNREACHED},
        {".~.", 2, 0, NAV_UNREACHED}, {".~.~.", 4, 1, NAV_UNREACHED}, {".~.~.", 4, 2, 4},
    };
    for (const Case &c : cases) {
        draw(&world_.map(), {c.row});
        at(0, 0);
        world_.game().spell_charges[bridge_] = c.bridges;
        EXPECT_EQ(cost_to(c.goal_x, 0, c.bridges), c.cost) << c.row << " with " << c.bridges;
        if (c.cost < NAV_UNREACHED) {
            const int node = nav_node(NAV_FOOT, c.goal_x, 0);
            EXPECT_LE(nav_tables()->bridges[node], c.bridges);
        }
    }
    // The price of a target uses the hero's charges of the bridge spell.
    draw(&world_.map(), {".~."});
    world_.game().spell_charges[bridge_] = 1;
    const NavTarget target = {hero_zone_index(world_.ctx()), 2, 0};
    int price = 0;
    move_price_all(world_.ctx(), &target, 1, &price);
    EXPECT_EQ(price, 2);
}

TEST_F(NavigationTest, BoatLayerSailsAndLands) {
    draw(&world_.map(),
         {"~~~~~",
          "~^^^~",
          "~~~~.",
          "^^^^^"});
    Game &g = world_.game();
    at(0, 0);
    g.travel_mode = TRAVEL_BOAT;
    EXPECT_EQ(cost_to(4, 0), 4);
    EXPECT_EQ(cost_to(4, 2), 5) << "four sea cells, then the step onto the shore";
    // On foot the same sea is closed; a parked boat next to the hero opens it.
    g.travel_mode = TRAVEL_FOOT;
    draw(&world_.map(),
         {".~~~.",
          "^^^^^"});
    at(0, 0);
    EXPECT_EQ(cost_to(4, 0), NAV_UNREACHED);
    g.has_boat = true;
    g.boat_x = 1;
    g.boat_y = 0;
    game_copy_id(g.boat_zone, sizeof g.boat_zone, g.zone);
    nav_cache_invalidate();  // the boat came without a recorded primitive
    EXPECT_EQ(cost_to(4, 0), 4);
    EXPECT_EQ(nav_tables()->from[nav_node(NAV_BOAT, 1, 0)], nav_node(NAV_FOOT, 0, 0));
}

TEST_F(NavigationTest, FlightLayerTakesOffFliesAndLands) {
    draw(&world_.map(),
         {".^^^.",
          "^^^^^"});
    at(0, 0);
    EXPECT_EQ(cost_to(4, 0), NAV_UNREACHED);
    // Take off (1), fly three cells (3) and land on grass (2).
    EXPECT_EQ(cost_to(4, 0, 0, true), 1 + 3 + 2);
    EXPECT_EQ(nav_tables()->dist[nav_node(NAV_FOOT, 2, 0)], NAV_UNREACHED) << "no landing on a mountain";
    // A flying hero searched without flight reaches only his own node.
    world_.game().mount = MOUNT_FLY;
    cost_to(4, 0);
    int reached = 0;
    for (int i = 0; i < NAV_NODES; ++i) reached += nav_tables()->dist[i] < NAV_UNREACHED ? 1 : 0;
    EXPECT_EQ(reached, 1);
}

// What a cell offers a search comes from its tile, the goals and the avoided
// cells together: a site is entered only as a goal, a sign is passed like
// grass, an avoided cell is never entered even as a goal, and at sea a boat
// passes quiet water and sails onto a goal.
TEST_F(NavigationTest, GoalsAndAvoidedCellsOpenAndCloseCells) {
    struct Case {
        const char *name;
        bool sea;         // the row is water and the hero sails
        int interaction;  // on the middle cell
        bool goal_middle;
        bool avoid_middle;
        int goal_x;
        int cost;
    };
    const Case cases[] = {
        {"a chest is no way through", false, INTERACT_CHEST, false, false, 4, NAV_UNREACHED},
        {"a chest that is a goal is entered", false, INTERACT_CHEST, true, false, 2, 2},
        {"a sign is passed", false, INTERACT_SIGN, false, false, 4, 4},
        {"an avoided cell is not entered", false, INTERACT_NONE, false, true, 4, NAV_UNREACHED},
        {"an avoided goal is not entered either", false, INTERACT_NONE, true, true, 2, NAV_UNREACHED},
        {"quiet water is sailed", true, INTERACT_NONE, false, false, 4, 4},
        {"a site at sea is sailed past only as a goal", true, INTERACT_CHEST, false, false, 4, NAV_UNREACHED},
        {"a site at sea that is a goal is sailed onto", true, INTERACT_CHEST, true, false, 2, 2},
    };
    for (const Case &c : cases) {
        draw(&world_.map(), {c.sea ? "~~~~~" : ".....", "^^^^^"});
        MapGetTile(&world_.map(), 2, 0)->interaction = c.interaction;
        world_.game().travel_mode = c.sea ? TRAVEL_BOAT : TRAVEL_FOOT;
        at(0, 0);
        nav_clear_goals();
        nav_clear_avoid();
        nav_set_goal(c.goal_x, 0);
        if (c.goal_middle) nav_set_goal(2, 0);
        if (c.avoid_middle) nav_tables()->avoid[2] = 1;
        nav_cache_invalidate();  // the map was drawn without a recorded primitive
        nav5_run(world_.ctx(), 0, false, false);
        EXPECT_EQ(nav_cell_cost(c.goal_x, 0), c.cost) << c.name;
    }
}

TEST_F(NavigationTest, TelecavesJumpOnlyWhenTheCaveIsAGoal) {
    draw(&world_.map(),
         {".T^^^T.",
          "^^^^^^^"});
    Game &g = world_.game();
    GameAddPlacement(&g, g.zone, 1, 0, INTERACT_TELECAVE, "cave_a");
    GameAddPlacement(&g, g.zone, 5, 0, INTERACT_TELECAVE, "cave_b");
    at(0, 0);
    EXPECT_EQ(cost_to(6, 0), NAV_UNREACHED) << "a cave that is no goal is never entered";
    nav_clear_goals();
    nav_set_goal(1, 0);
    nav_set_goal(6, 0);
    nav5_run(world_.ctx(), 0, false, false);
    EXPECT_EQ(nav_cell_cost(1, 0), 1);
    EXPECT_EQ(nav_tables()->dist[nav_node(NAV_FOOT, 5, 0)], 1) << "the partner cave at the entered cave's cost";
    EXPECT_EQ(nav_cell_cost(6, 0), 2);
}

TEST_F(NavigationTest, CacheSearchesAgainOnlyWhenTheRequestOrTheSinkChanged) {
    draw(&world_.map(), {"......"});
    at(0, 0);
    cost_to(5, 0);
    const int64_t searches = nav_search_count();
    cost_to(5, 0);
    EXPECT_EQ(nav_search_count(), searches);
    cost_to(4, 0);
    EXPECT_EQ(nav_search_count(), searches + 1);
    cost_to(4, 0);
    rec_push_move(&world_.game(), 1, 0);
    cost_to(4, 0);
    EXPECT_EQ(nav_search_count(), searches + 2);
    nav_cache_invalidate();
    cost_to(4, 0);
    EXPECT_EQ(nav_search_count(), searches + 3);
}

TEST_F(NavigationTest, StoredSearchesComeBackOnlyForTheSameRequest) {
    struct Request {
        int bridges = 0;
        bool flight = false;
    };
    Game &g = world_.game();
    struct Case {
        const char *name;
        std::function<void(Request &)> change;
    };
    const Case cases[] = {
        {"the hero a cell on", [&](Request &) { at(1, 0); }},
        {"a mountain drawn", [&](Request &) { MapGetTile(&world_.map(), 3, 2)->terrain = TERRAIN_MOUNTAIN; }},
        {"a band drawn", [&](Request &) { MapGetTile(&world_.map(), 2, 0)->interaction = INTERACT_FOE; }},
        {"a second goal, on the water", [&](Request &) { nav_set_goal(3, 1); }},
        {"an avoided cell", [&](Request &) { nav_tables()->avoid[1 * NAV_W + 1] = 1; }},
        {"a bridge allowed", [&](Request &r) { r.bridges = 1; }},
        {"flight allowed", [&](Request &r) { r.flight = true; }},
        {"a boat parked",
         [&](Request &) {
             g.has_boat = true;
             g.boat_x = 4;
             g.boat_y = 1;
             game_copy_id(g.boat_zone, sizeof g.boat_zone, g.zone);
         }},
        {"a telecave pair",
         [&](Request &) {
             GameAddPlacement(&g, g.zone, 5, 0, INTERACT_TELECAVE, "cave_a");
             GameAddPlacement(&g, g.zone, 0, 2, INTERACT_TELECAVE, "cave_b");
         }},
    };
    // Every request starts from the same world; the last request's answer is
    // dropped each time, so that only the store can answer. (A goal on a
    // cell the search enters anyway changes nothing it reads, and is
    // recalled.)
    auto search = [&](const Case *c) {
        draw(&world_.map(),
             {"......",
              "..~~~.",
              "......"});
        g.has_boat = false;
        g.placements.count = 0;
        at(0, 0);
        nav_clear_goals();
        nav_clear_avoid();
        nav_set_goal(5, 2);
        Request r;
        if (c) c->change(r);
        nav_cache_invalidate();
        nav5_run(world_.ctx(), r.bridges, r.flight, false);
    };
    nav_store_reset();
    search(nullptr);
    const std::vector<int> dist(nav_tables()->dist, nav_tables()->dist + NAV_NODES);
    const std::vector<int> from(nav_tables()->from, nav_tables()->from + NAV_NODES);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t recalled = nav_recalled_count();
        search(&c);
        EXPECT_EQ(nav_recalled_count(), recalled) << "searched afresh";
        search(nullptr);
        EXPECT_EQ(nav_recalled_count(), recalled + 1);
        EXPECT_TRUE(std::equal(dist.begin(), dist.end(), nav_tables()->dist));
        EXPECT_TRUE(std::equal(from.begin(), from.end(), nav_tables()->from));
    }
    // A recalled search counts the nodes it reached, as the search did.
    const int reached = move_reachable_nodes_avoid(world_.ctx(), nullptr, nullptr, 0);
    EXPECT_EQ(reached, std::count_if(nav_tables()->dist, nav_tables()->dist + NAV_NODES,
                                     [](int d) { return d < NAV_UNREACHED; }));
    const int64_t recalled = nav_recalled_count();
    nav_cache_invalidate();
    EXPECT_EQ(move_reachable_nodes_avoid(world_.ctx(), nullptr, nullptr, 0), reached);
    EXPECT_EQ(nav_recalled_count(), recalled + 1);
}

TEST_F(NavigationTest, HeroOutsideTheGridReachesNothing) {
    draw(&world_.map(), {"...."});
    at(70, 0);
    const NavTarget target = {hero_zone_index(world_.ctx()), 1, 0};
    int price = 0;
    move_price_all(world_.ctx(), &target, 1, &price);
    EXPECT_EQ(price, NAV_UNREACHED);
}

TEST_F(NavigationTest, ReachableCountAvoidsBandsButNeverTheHerosCell) {
    draw(&world_.map(),
         {"^^^^^",
          "^...^",
          "^^^^^"});
    at(1, 1);
    EXPECT_EQ(move_reachable_nodes_avoid(world_.ctx(), nullptr, nullptr, 0), 3);
    const int xs[] = {2, 1};
    const int ys[] = {1, 1};
    EXPECT_EQ(move_reachable_nodes_avoid(world_.ctx(), xs, ys, 2), 1);
}

TEST_F(NavigationTest, OtherZonesArePricedByHops) {
    const Resources &res = world_.res();
    ASSERT_GE(res.zone_count, 2);
    EXPECT_EQ(zone_hops(&res, 0, 0), 0);
    EXPECT_EQ(zone_hops(&res, 0, 1), 1);
    EXPECT_EQ(zone_hops(&res, 0, res.zone_count), -1);
    draw(&world_.map(), {"...."});
    at(0, 0);
    const int here = hero_zone_index(world_.ctx());
    const int there = here == 0 ? 1 : 0;
    const NavTarget targets[] = {{there, 1, 0}, {here, 3, 0}};
    int prices[2] = {};
    move_price_all(world_.ctx(), targets, 2, prices);
    EXPECT_EQ(prices[0], NAV_OTHER_ZONE + 1);
    EXPECT_EQ(prices[1], 3);
}

}  // namespace
