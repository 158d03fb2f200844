// The gate spell's destination menu through the real play loop on the default
// pack: a request opens the gate view on the visited towns or castles, the
// frame that opens it gives its keys to nobody, and a request with nowhere to
// go is dropped.
#include "app/gate_menu.h"

#include <gtest/gtest.h>

#include <cstring>

#include "adventure/adventure_spells.h"
#include "screens/loop_player.h"
#include "screens/spells_gate_controls.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world/zone_travel.h"

namespace {

// A free square beside the hero to step onto, as an arrow key.
int free_arrow(AdventureFrame &f, int *dx, int *dy) {
    const Game &g = f.game();
    const int dirs[4][3] = {{1, 0, KEY_RIGHT}, {-1, 0, KEY_LEFT}, {0, 1, KEY_DOWN}, {0, -1, KEY_UP}};
    for (const auto &d : dirs) {
        const MapTile *t = MapGetTile(&f.map(), g.x + d[0], g.y + d[1]);
        if (t && t->interaction == 0 && adventure_walkable_on_foot(t)) {
            *dx = d[0];
            *dy = d[1];
            return d[2];
        }
    }
    return 0;
}

class GateMenuTest : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(f_.ok());
        gate_state = 0;
        gate_mode = 0;
    }
    void TearDown() override {
        gate_state = 0;
        gate_mode = 0;
    }
    // The rows the rules give for the hero's visits.
    int destinations(bool towns) {
        GateDestination rows[64];
        return GameGateDestinations(&f_.game(), towns, rows, 64);
    }

    AdventureFrame f_;
};

TEST_F(GateMenuTest, ARequestOpensTheGateViewAndItsFrameTakesNoKey) {
    Game &g = f_.game();
    ASSERT_GE(g.town_count, 3);
    for (int i : {0, 2})
        g.towns[i].visited = true;
    ASSERT_EQ(destinations(true), 2);
    Player player(f_);
    int dx = 0, dy = 0;
    const int key = free_arrow(f_, &dx, &dy);
    ASSERT_NE(key, 0);
    const int x = g.x, y = g.y;

    // The key is read in the frame after it is injected: the gate opens in
    // that very frame, which then goes straight to drawing.
    platform_inject_key(key, true);
    player.frame();
    gate_state = 1;
    gate_mode = 1;
    player.frame();
    EXPECT_EQ(views_active(), VIEW_GATE);
    EXPECT_EQ(gate_state, 0);
    EXPECT_EQ(views_gate_count(), 2);
    EXPECT_TRUE(views_gate_is_town());
    EXPECT_EQ(g.x, x);
    EXPECT_EQ(g.y, y);
    platform_inject_key(key, false);
    player.frames(2);
    EXPECT_EQ(g.x, x) << "the map stays under the gate view";

    // While the view is on top the pump only says so, and leaves a new
    // request waiting.
    gate_state = 1;
    EXPECT_EQ(gate_menu_tick(&g, &f_.map(), &f_.fog()), 1);
    EXPECT_EQ(gate_state, 1);
    views_set(VIEW_NONE);
    gate_state = 0;

    // The same key without a request walks.
    player.press(key);
    EXPECT_EQ(g.x, x + dx);
    EXPECT_EQ(g.y, y + dy);
}

TEST_F(GateMenuTest, CastleGatesListVisitedCastlesButTheKings) {
    Game &g = f_.game();
    const Resources *res = f_.res();
    int visited = 0;
    for (int i = 0; i < g.castle_count && i < res->castle_count; ++i) {
        g.castles[i].visited = true;
        if (!resources_castle_is_home(&res->castles[i]) && res->castles[i].zone[0]) ++visited;
    }
    ASSERT_GT(visited, 0);
    gate_state = 1;
    gate_mode = 0;
    EXPECT_EQ(gate_menu_tick(&g, &f_.map(), &f_.fog()), 1);
    EXPECT_EQ(views_active(), VIEW_GATE);
    EXPECT_EQ(views_gate_count(), visited);
    EXPECT_FALSE(views_gate_is_town());
    for (int i = 0; i < views_gate_count(); ++i) {
        const GateDestination *row = views_gate_dest(i);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(std::strcmp(row->name, resources_home_castle(res)->name), 0) << "not the king's castle";
    }
    views_set(VIEW_NONE);
}

TEST_F(GateMenuTest, NowhereToGoDropsTheRequest) {
    Game &g = f_.game();
    ASSERT_EQ(destinations(true), 0) << "a new game has visited no town";
    for (const int mode : {1, 0}) {
        gate_state = 1;
        gate_mode = mode;
        EXPECT_EQ(gate_menu_tick(&g, &f_.map(), &f_.fog()), 0);
        EXPECT_EQ(gate_state, 0);
        EXPECT_EQ(views_active(), VIEW_NONE);
    }
    // No request, no view.
    EXPECT_EQ(gate_menu_tick(&g, &f_.map(), &f_.fog()), 0);
    gate_state = 1;
    EXPECT_EQ(gate_menu_tick(nullptr, &f_.map(), &f_.fog()), 0);
    EXPECT_EQ(gate_state, 0);
}

}  // namespace
