// Zone crossings of the solver over the default pack: the sail question that
// a crossing asks and the replay of its record, and the lines of a sail that
// fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "agents/autoplay/crossing.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/world_snap.h"
#include "solver_fixture.h"
#include "world/zone_travel.h"

namespace {

constexpr int CAUSE_REACH = 9;

// Ids that name no zone, listed ahead of a zone's real neighbours, as a pack
// may list them.
void list_unknown_first(Resources &res, int zone, int unknown) {
    ZoneDef &z = res.zones[zone];
    auto *grown =
        static_cast<ResId *>(std::realloc(z.neighbors, sizeof(ResId) * size_t(z.neighbor_count + unknown)));
    ASSERT_NE(grown, nullptr);
    std::memmove(grown + unknown, grown, sizeof(ResId) * size_t(z.neighbor_count));
    for (int i = 0; i < unknown; ++i)
        std::snprintf(grown[i], sizeof grown[i], "nowhere-%d", i);
    z.neighbors = grown;
    z.neighbor_count += unknown;
}

void aboard(Game &game) {
    game.travel_mode = TRAVEL_BOAT;
    game.has_boat = true;
    game.boat_x = game.x;
    game.boat_y = game.y;
    game_copy_id(game.boat_zone, sizeof game.boat_zone, game.zone);
}

class CrossingTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(world_.ok());
        ASSERT_TRUE(world_.start(1));
        ASSERT_TRUE(recsink_init(1024));
    }
    void TearDown() override {
        recsink_free();
        tmk_diag_set_verbose(false);
    }
    int zone(const char *id) { return zone_index_of(&world_.res(), id); }
    SolverWorld world_;
};

// Five ids that name no zone ahead of the real neighbours: the crossing asks
// with the neighbours that resolve, so the zone it sails to is its third row
// and lies beyond the first five ids of the list. The replay on a fresh game
// of the same world must ask with the same rows: it sails the same way and
// ends in the same world.
TEST_F(CrossingTest, TheReplayOfASailAsksWhatTheCrossingAsked) {
    SolverWorld fresh;
    ASSERT_TRUE(fresh.start(1));
    const int home = zone(world_.game().zone);
    ASSERT_GE(home, 0);
    const ZoneDef &z = world_.res().zones[home];
    ASSERT_EQ(z.neighbor_count, 3);
    const std::string target_id = z.neighbors[2];
    for (SolverWorld *w : {&world_, &fresh}) {
        list_unknown_first(w->res(), home, 5);
        aboard(w->game());
    }
    const int target = zone(target_id.c_str());
    bool rental = false;
    int cause = 0;
    testing::internal::CaptureStdout();
    const bool crossed = do_crossing_once(world_.ctx(), target, &rental, nullptr, &cause);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(crossed) << cause;
    EXPECT_STREQ(world_.game().zone, target_id.c_str());

    const RecSink *sink = recsink();
    int sails = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < sink->count; ++i) {
        sails += sink->entries[i].kind == REC_ACTION && sink->entries[i].action == REC_SAIL;
        ASSERT_TRUE(plan_exec_step(fresh.ctx(), &sink->entries[i]));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sails, 1);
    EXPECT_STREQ(fresh.game().zone, target_id.c_str());
    EXPECT_EQ(rec_world_fp(&fresh.game()), rec_world_fp(&world_.game()));
}

// With the diagnostics on, each way a sail fails for want of a boat says so
// in its own words; a second rental refused on the re-rent is silent.
TEST_F(CrossingTest, AFailedSailSaysWhy) {
    Game &game = world_.game();
    Resources &res = world_.res();
    const int target = zone(res.zones[zone(game.zone)].neighbors[0]);
    // No town of the zone rents boats: every rental fails.
    for (int i = 0; i < res.town_count; ++i)
        if (std::strcmp(res.towns[i].zone, game.zone) == 0) res.towns[i].boat_x = res.towns[i].boat_y = -1;
    char hero[96];
    std::snprintf(hero, sizeof hero, "(hero=(%d,%d,%s)", game.x, game.y, game.zone);
    // A parked boat where the hero cannot walk: a corner of the sea.
    const int far_x = 0, far_y = 0;
    struct Case {
        const char *name;
        bool parked;
        bool rental_used;
        std::vector<std::string> lines;  // the [NAV] lines after the fall to sailing
    } cases[] = {
        {"a second rental this move",
         false,
         true,
         {std::string("[NAV] sail failed: rent already used this move ") + hero + ")"}},
        {"the rental fails",
         false,
         false,
         {std::string("[NAV] sail failed: rent failed cause=reach ") + hero +
          " gold=" + std::to_string(game.gold) + ")"}},
        {"the parked boat is out of reach and the new one fails",
         true,
         false,
         {"[NAV] sail: parked boat at (0,0) unreachable " + std::string(hero) + "), re-renting",
          std::string("[NAV] sail failed: re-rent failed cause=reach ") + hero +
              " gold=" + std::to_string(game.gold) + ")"}},
        {"the parked boat is out of reach and the move rented already",
         true,
         true,
         {"[NAV] sail: parked boat at (0,0) unreachable " + std::string(hero) + "), re-renting"}},
    };
    tmk_diag_set_verbose(true);
    for (const Case &c : cases) {
        game.has_boat = c.parked;
        game.boat_x = c.parked ? far_x : -1;
        game.boat_y = c.parked ? far_y : -1;
        game_copy_id(game.boat_zone, sizeof game.boat_zone, c.parked ? game.zone : "");
        bool rental = c.rental_used;
        int cause = 0;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(do_crossing_once(world_.ctx(), target, &rental, nullptr, &cause)) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(cause, CAUSE_REACH) << c.name;
        std::vector<std::string> lines;
        size_t at = out.find("[NAV] crossing falls to sail");
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << out;
        at = out.find('\n', at) + 1;
        for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            if (out.compare(at, 6, "[NAV] ") == 0) lines.push_back(out.substr(at, end - at));
        EXPECT_EQ(lines, c.lines) << c.name << "\n" << out;
    }
}

}  // namespace
