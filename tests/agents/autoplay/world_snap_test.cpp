// World snapshots restore a world exactly; a path the planner recorded replays
// onto a fresh game of the same world, and a changed world is caught.
#include "agents/autoplay/world_snap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "adventure/pending_flows.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/executor.h"
#include "agents/autoplay/movement.h"
#include "agents/autoplay/planner.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/search.h"
#include "solver_fixture.h"
#include "world/game_rng.h"

namespace {

// Checks that a world can be put back and that a recorded path can be played again. Tests start
// world_ with a seed of their own, move it by hand-driven steps or by the planner, and compare
// fingerprints taken before and after. Restoring goes through snap_, replaying through the entries
// in the record sink. The sink, the day ledger, the random generator and the pending question live
// outside the Game, so SetUp and TearDown handle the sink and the ledger, and the restore test
// looks at the others separately.
class WorldSnapTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(world_.ok());
        ASSERT_TRUE(recsink_init(RECSINK_RUN_CAPACITY));
        ledger_reset();
    }
    void TearDown() override {
        worldsnap_release(&snap_);
        recsink_free();
    }
    // A few recorded steps in every direction, to move the world along.
    void wander(int steps) {
        // The eight directions form a circle, so twelve steps make one full round and half of
        // another.
        const int dirs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (int i = 0; i < steps; ++i) {
            drive_step(world_.ctx(), dirs[i % 8][0], dirs[i % 8][1]);
            // A step may open a question; it is answered with false before the next step is
            // driven.
            exec_answer_pending(world_.ctx(), false);
            exec_pump_passive(world_.ctx());
        }
    }
    SolverWorld world_;
    WorldSnap snap_{};
};

TEST_F(WorldSnapTest, RestoreBringsBackTheWholeWorld) {
    ASSERT_TRUE(world_.start(3));
    wander(12);
    // The context holds pointers into world_, so it sees later changes and the restore without
    // being fetched again.
    AutoplayContext *ctx = world_.ctx();
    const uint32_t print = worldsnap_fingerprint(&world_.game(), &world_.map(), &world_.fog());
    const uint64_t signature = sig_live(ctx);
    // The fingerprint is given only the game, map and fog, so the generator's state needs a check
    // of its own.
    const uint64_t rng = GameRngSnapshot();
    day_acct_add(LEDGER_APPROACH, 3);
    worldsnap_capture(&snap_, &world_.game(), &world_.map(), &world_.fog());

    wander(30);
    // From here each part a snapshot covers is disturbed: the game, the map, the ledger, the
    // generator and the pending question.
    world_.game().gold += 1234;
    ASSERT_TRUE(GameReloadZoneMap(&world_.game(), &world_.map(), world_.res().zones[1].id));
    day_acct_add(LEDGER_APPROACH, 5);
    game_rng_next(0, 100);
    pending_flow = FLOW_SEARCH;
    // Makes sure the changes show in the fingerprint; otherwise the equality after the restore
    // would prove nothing.
    ASSERT_NE(worldsnap_fingerprint(&world_.game(), &world_.map(), &world_.fog()), print);

    worldsnap_restore(&snap_, &world_.game(), &world_.map(), &world_.fog());
    EXPECT_EQ(worldsnap_fingerprint(&world_.game(), &world_.map(), &world_.fog()), print);
    EXPECT_EQ(sig_live(ctx), signature);
    EXPECT_EQ(GameRngSnapshot(), rng);
    EXPECT_EQ(ledger_committed(LEDGER_APPROACH), 3);
    // The committed days go back to the 3 booked before the capture, but the gross count is not
    // rewound: 3 + 5 = 8.
    EXPECT_EQ(ledger_gross(LEDGER_APPROACH), 8);
    EXPECT_EQ(pending_flow, FLOW_NONE) << "no question survives a restore";

    // A second restore into the same-sized map reuses its tiles.
    const MapTile *tiles = world_.map().tiles;
    worldsnap_restore(&snap_, &world_.game(), &world_.map(), &world_.fog());
    EXPECT_EQ(world_.map().tiles, tiles);
    EXPECT_EQ(worldsnap_fingerprint(&world_.game(), &world_.map(), &world_.fog()), print);
}

TEST_F(WorldSnapTest, TilelessMapsAndTheCalendarDeadFlag) {
    ASSERT_TRUE(world_.start(5));
    Map empty{};
    worldsnap_capture(&snap_, &world_.game(), &empty, &world_.fog());
    // The live map still has tiles here, so the restore has to drop them and not just skip the
    // copy.
    worldsnap_restore(&snap_, &world_.game(), &world_.map(), &world_.fog());
    EXPECT_EQ(world_.map().width, 0);
    EXPECT_EQ(world_.map().tiles, nullptr);
    // The restore left the map without tiles, so the zone is loaded again before the cases capture
    // it.
    ASSERT_TRUE(GameReloadZoneMap(&world_.game(), &world_.map(), world_.game().zone));

    struct Case {
        bool over;
        int days;
        bool won;
        bool dead;
    };
    // The flag is raised only when all three hold: the game is over, no days are left and it was
    // not won. Each of the other rows breaks one of them.
    const Case cases[] = {{true, 0, false, true}, {true, 0, true, false}, {false, 0, false, false},
                          {true, 3, false, false}};
    for (const Case &c : cases) {
        // The flag outlives a capture and restore, so the first row's true would otherwise carry
        // over into the second.
        worldsnap_reset_calendar_dead();
        Game &game = world_.game();
        game.game_over = c.over;
        game.days_left = c.days;
        game.won = c.won;
        worldsnap_capture(&snap_, &game, &world_.map(), &world_.fog());
        worldsnap_restore(&snap_, &game, &world_.map(), &world_.fog());
        EXPECT_EQ(worldsnap_calendar_dead(), c.dead) << c.over << " " << c.days << " " << c.won;
    }
    worldsnap_reset_calendar_dead();
}

// A path made by a few planner attempts, then replayed entry by entry onto a
// fresh game of the same world.
TEST_F(WorldSnapTest, RecordedPathReplaysOntoAFreshGame) {
    ASSERT_TRUE(world_.start(3));
    AutoplayContext *ctx = world_.ctx();
    PlannerState *state = new PlannerState();
    ASSERT_TRUE(planner_open(ctx, state));
    state->wait_allowed = true;
    int successes = 0;
    for (int round = 0; round < 8; ++round) {
        PlanCandidate cands[STEP_MAX];
        const int n = planner_candidates(ctx, state, cands, STEP_MAX);
        if (n <= 0) break;
        // Takes the first of up to eight candidates that succeeds, so a round adds at most one
        // success. Whatever a failed attempt leaves in the world has to agree with what it leaves
        // in the sink, or the replay below diverges.
        for (int i = 0; i < n && i < 8; ++i) {
            if (planner_step(ctx, state, &cands[i]) == PLAN_OK) {
                ++successes;
                break;
            }
        }
        planner_refresh_done(ctx, state);
    }
    // The planner was opened on this state, so it is closed before the state is deleted.
    planner_close();
    delete state;
    ASSERT_GE(successes, 3);
    const RecSink *sink = recsink();
    ASSERT_GT(sink->count, 10);
    bool moved = false, answered = false;
    for (int i = 0; i < sink->count; ++i) {
        moved = moved || sink->entries[i].kind == REC_MOVE;
        answered = answered || sink->entries[i].kind == REC_ANSWER;
    }
    EXPECT_TRUE(moved);
    // The end values are read before the second world starts, since start resets the pending
    // question both worlds share.
    const uint32_t end_fp = rec_world_fp(&world_.game());
    const int end_x = world_.game().x, end_y = world_.game().y, end_gold = world_.game().gold;

    SolverWorld fresh;
    ASSERT_TRUE(fresh.start(3));
    // An entry carries the fingerprint of the world it was recorded in, so a replay that drifts
    // stops at that entry and not only at the final comparison.
    for (int i = 0; i < sink->count; ++i) ASSERT_TRUE(plan_exec_step(fresh.ctx(), &sink->entries[i]));
    EXPECT_EQ(rec_world_fp(&fresh.game()), end_fp);
    EXPECT_EQ(fresh.game().x, end_x);
    EXPECT_EQ(fresh.game().y, end_y);
    EXPECT_EQ(fresh.game().gold, end_gold);
    (void)answered;
}

using WorldSnapDeathTest = WorldSnapTest;

// googletest runs suites whose names end in DeathTest ahead of the others.
TEST_F(WorldSnapDeathTest, ReplayStopsAtAWorldThatDiffers) {
    ASSERT_TRUE(world_.start(3));
    Game &game = world_.game();
    // Records a move together with the current fingerprint but does not make it, so the hero stays
    // where he is.
    rec_push_move(&game, 1, 0);
    RecEntry entry = recsink()->entries[0];
    game.gold += 1;  // one gold piece off the recorded world
    const uint32_t live = rec_world_fp(&game);
    const int x = game.x;
    char expected[96];
    // The message is matched as a regular expression, hence the escaped brackets.
    std::snprintf(expected, sizeof expected, "\\[REPLAY-DIVERGE\\] fp=%08x expected=%08x kind=0", live, entry.fp);
    // The step runs in a child process, so its exit with code 1 does not end the test and the game
    // here stays unmoved.
    EXPECT_EXIT(plan_exec_step(world_.ctx(), &entry), ::testing::ExitedWithCode(1), expected);
    EXPECT_EQ(game.x, x);
    // With the gold piece taken back the fingerprint matches again, and the very same entry now
    // plays.
    game.gold -= 1;
    EXPECT_TRUE(plan_exec_step(world_.ctx(), &entry));
}

}  // namespace
