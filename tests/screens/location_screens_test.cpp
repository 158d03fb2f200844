#include <gtest/gtest.h>

#include <string>

#include "adventure/player_io.h"
#include "screens/location_screens.h"
#include "screens/overlay.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "world/game.h"
#include "world/world_fixture.h"

namespace {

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
    screen_home_castle_open(&g);
    EXPECT_EQ(screen_home_castle_troop(), troop);
    EXPECT_EQ(g.io_count, 1);  // a newer request replaces the older

    std::string long_id(40, 'k');
    screen_own_castle_open(&g, long_id.c_str());
    m = player_io_front(&g);
    EXPECT_EQ(m->view_id, VIEW_OWN_CASTLE);
    EXPECT_EQ(std::string(m->castle_id), long_id.substr(0, 23));
    EXPECT_EQ(std::string(screen_own_castle_castle_id()), long_id.substr(0, 23));
    EXPECT_EQ(screen_own_castle_cursor(), 1);
    EXPECT_FALSE(screen_own_castle_is_garrison_mode());
    EXPECT_TRUE(screen_own_castle_troop() == 1 || screen_own_castle_troop() == 3);

    screen_dwelling_open(&g, 2, "ogre", 30, 75, 900, 12);
    m = player_io_front(&g);
    EXPECT_EQ(m->view_id, VIEW_DWELLING);
    EXPECT_EQ(m->dwelling_kind, 2);
    EXPECT_EQ(m->dwelling_population, 30);
    EXPECT_EQ(m->dwelling_cost, 75);
    EXPECT_EQ(m->dwelling_gold, 900);
    EXPECT_EQ(m->dwelling_cap, 12);
    int index = -9, cap = -9;
    EXPECT_EQ(screen_dwelling_state(&index, nullptr, nullptr, nullptr, &cap), 2);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(cap, 12);
    screen_dwelling_open(&g, 0, "nobody", 1, 1, 1, 1);
    screen_dwelling_state(&index, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(index, -1);

    m = screen_alcove_open(&g);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->view_id, VIEW_ALCOVE);
    EXPECT_EQ(screen_alcove_troop(), 2);

    screen_home_castle_open(nullptr);
    screen_own_castle_open(&g, nullptr);
    EXPECT_EQ(screen_alcove_open(nullptr), nullptr);
    EXPECT_EQ(g.io_count, 1);
}

TEST(LocationScreens, NoCastleTroopsAndEndText) {
    TestWorld w;
    w.add_troop("peasant", "plains");
    w.open();
    Game g{};
    screen_home_castle_open(&g);
    EXPECT_EQ(screen_home_castle_troop(), -1);
    GameFree(&g);

    std::string text(1500, 'e');
    screen_end_game_open(1, text.c_str());
    EXPECT_TRUE(screen_end_game_won());
    EXPECT_EQ(std::string(screen_end_game_text()), text.substr(0, 1023));
    screen_end_game_open(0, nullptr);
    EXPECT_FALSE(screen_end_game_won());
    EXPECT_STREQ(screen_end_game_text(), "");
}

TEST(ScreenServices, TownViewStackAndDim) {
    std::string name(60, 'n');
    views_open_town(name.c_str(), "a_town_identifier_that_is_long", 4, 7);
    EXPECT_EQ(std::string(views_town_name()), name.substr(0, 47));
    EXPECT_EQ(std::string(views_town_id()), std::string("a_town_identifier_that_is_long").substr(0, 23));
    int x = 0, y = 0;
    views_town_boat(&x, &y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(views_town_cursor(), -1) << "no cursor while the town is not shown";
    views_set(VIEW_TOWN);
    EXPECT_EQ(views_town_cursor(), 0);

    views_set(VIEW_NONE);
    EXPECT_EQ(views_active(), VIEW_NONE);
    views_push(VIEW_NONE);
    EXPECT_EQ(views_depth(), 0);
    for (int v : {2, 3, 4, 6})
        views_push(v);
    testing::internal::CaptureStdout();
    views_push(7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "views_push: stack overflow (depth=4, max=4)\n");
    EXPECT_EQ(views_active(), 6);
    views_dismiss();
    EXPECT_EQ(views_active(), 4);
    views_set(9);
    EXPECT_EQ(views_depth(), 1);
    views_set(VIEW_NONE);
    views_dismiss();
    EXPECT_EQ(views_depth(), 0);

    const int dims[][2] = {{-5, 0}, {0, 0}, {50, 127}, {100, 255}, {130, 255}};
    for (const auto &d : dims)
        EXPECT_EQ(overlay_dim_alpha(d[0]), d[1]) << d[0];
    EXPECT_GE(overlay_dialog_page_count(), 1);
}

}  // namespace
