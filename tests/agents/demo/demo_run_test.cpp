// The demo agent's headless run: its refusals, the result it reports, and the
// real program's `--demo --headless` on the default pack with its summary
// line and exit status, the same on every run of a world.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "agents/demo/demo.h"
#include "agents/demo/demo_fixture.h"
#include "support/run_exe.h"
#include "support/temp_dir.h"
#include "world/mutations.h"

namespace {

// The in-process tests hand this path to demo_run themselves. The headless program tests below
// pass no --pack for the default pack and rely on the folder they run in.
const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

// Each case spoils one argument and keeps the rest usable, so a refusal can only come from that
// argument. Refused means false, nothing printed, the caller's result untouched and the published
// resources pointer as it was.
TEST(DemoRun, BadArgumentsAreRefusedBeforeAnythingOpens) {
    struct Case {
        const char *name;
        int seed;
        const char *pack;
        bool no_options;
        bool no_result;
    };
    const Case cases[] = {
        {"seed_256", 256, kPack.c_str(), false, false}, {"seed_minus_one", -1, kPack.c_str(), false, false},
        {"no_pack", 1, nullptr, false, false},          {"empty_pack", 1, "", false, false},
        {"no_options", 1, kPack.c_str(), true, false},  {"no_result", 1, kPack.c_str(), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Resources *before = resources_current();
        DemoOptions options{c.seed, c.pack};
        DemoResult result{};
        // A value no cleared record would hold: if demo_run zeroed the result before checking its
        // arguments, ticks would read 0 and not 12345.
        result.ticks = 12345;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(demo_run(c.no_options ? nullptr : &options, c.no_result ? nullptr : &result));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(result.ticks, 12345);
        EXPECT_EQ(resources_current(), before);
    }
}

TEST(DemoRun, APackThatCannotBeLoadedIsASetupFailure) {
    TempDir empty;
    // Two different failures: a path that does not exist, and a folder that exists but holds no
    // pack.
    for (const std::string &path : {empty.path() + "/nowhere", empty.path()}) {
        SCOPED_TRACE(path);
        // The options only borrow the characters of path. The list's strings live until the loop
        // ends, so the pointer stays valid through the call.
        DemoOptions options{1, path.c_str()};
        DemoResult result{};
        EXPECT_FALSE(demo_run(&options, &result));
        EXPECT_EQ(result.ticks, 0);
    }
}

// demo_run loads a pack of its own while another world is in play here. Code that goes on using
// the caller's world afterwards needs the published pointer to be the caller's again.
TEST(DemoRun, AWholeGameInProcessLeavesTheCallersRecordPublished) {
    // World 6 is won quickly on the default pack.
    DemoWorld w;
    w.play();
    Resources *mine = resources_current();
    ASSERT_EQ(mine, w.res());
    DemoOptions options{6, kPack.c_str()};
    DemoResult result{};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(demo_run(&options, &result));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(resources_current(), mine);
    EXPECT_EQ(result.seed, 6);
    EXPECT_EQ(result.won, 1);
    EXPECT_EQ(result.lost, 0);
    EXPECT_GT(result.ticks, 0);
    EXPECT_GE(result.towns_visited, 1);
    // rfind with position 0 can match only at the very start, so this is a prefix test: 0 when the
    // output begins with the text, npos otherwise.
    EXPECT_EQ(out.rfind("[DEMO] begin: seed=6 ", 0), 0u);
    char line[256];
    // The expected text is built from the returned result, which ties the printed line to the
    // record. The space after the score keeps score=12 from matching a printed score=120.
    std::snprintf(line, sizeof line, "[DEMO OVER] WON, scepter recovered: days=%d score=%d ", result.days_used,
                  result.score);
    EXPECT_NE(out.find(line), std::string::npos);
    // The agent's memory is cleared again.
    EXPECT_EQ(demo_state()->ticks, 0);
}

// A consumed spot carries only a zone and a position, so its kind has to be found again from what
// stood there. Of six consumed spots three are counted: (5,5) has no placement, "gone" has no
// loadable map, and "elsewhere" is not a zone set up here.
TEST(DemoResultRecord, ConsumedSpotsAreCountedByWhatTheyWere) {
    DemoWorld w;
    ZoneDef &gone = w.zone("gone", 4, 4, DemoWorld::rows(4, 4));
    // The zone stays in the table but its map path now leads nowhere, so loading it fails while
    // the zone itself is still found.
    SET_TEXT(gone.map, "maps/missing.dat");
    w.play();
    Game &g = w.game;
    GameAddPlacement(&g, "z", 1, 1, INTERACT_CHEST, "c1");
    GameAddPlacement(&g, "z", 2, 1, INTERACT_NAVMAP, "m1");
    GameAddPlacement(&g, "z", 3, 1, INTERACT_ORB, "o1");
    // This chest is never consumed, so it must not be counted. With c3 lost to the failed map
    // load, only c1 is left and chests is 1.
    GameAddPlacement(&g, "z", 4, 1, INTERACT_CHEST, "c2");
    GameAddPlacement(&g, "gone", 1, 1, INTERACT_CHEST, "c3");
    for (auto [zone, x, y] : {std::tuple{"z", 1, 1}, {"z", 2, 1}, {"z", 3, 1}, {"z", 5, 5}, {"gone", 1, 1},
                              {"elsewhere", 1, 1}})
        GameAddConsumed(&g, zone, x, y);
    g.game_over = true;
    w.mem().won = 1;
    w.mem().digs = 2;
    w.mem().ticks = 77;
    DemoResult r{};
    testing::internal::CaptureStdout();  // the failed map load says so
    demo_result(&g, &r);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.chests, 1);
    EXPECT_EQ(r.navigation_maps, 1);
    EXPECT_EQ(r.orbs, 1);
    EXPECT_EQ(r.won, 1);
    EXPECT_EQ(r.lost, 0);  // a win on the last day is a win
    EXPECT_EQ(r.digs, 2);
    EXPECT_EQ(r.ticks, 77);
    EXPECT_EQ(r.days_used, 0);

    // The same finished game without the win is now a loss: lost needs game_over set and won
    // clear.
    w.mem().won = 0;
    demo_result(&g, &r);
    EXPECT_EQ(r.lost, 1);
}

TEST(DemoResultRecord, TheSummaryOfAnAgentThatNeverStopped) {
    // The tick budget ran out with the game still on: no reason was kept.
    DemoWorld w;
    w.play();
    DemoResult r{};
    r.days_used = 3;
    r.score = 40;
    r.villains_caught = 1;
    r.ticks = DEMO_RUN_TICKS;
    testing::internal::CaptureStdout();
    demo_print_summary(&r);
    // With neither won nor lost set the verdict is STUCK, and a reason that was never kept prints
    // as a question mark.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[DEMO OVER] STUCK, ?: days=3 score=40 villains=1 artifacts=0 castles=0 digs=0 chests=0 navmaps=0 "
              "orbs=0 towns=0 ticks=200000\n");
    r.lost = 1;
    w.game.game_over = true;
    // The verdict comes from the result but the reason from the agent's own state, so the agent
    // needs a tick on the finished game before the summary can say "out of days".
    w.tick();
    testing::internal::CaptureStdout();
    demo_print_summary(&r);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("[DEMO OVER] LOST, out of days: days=3 ", 0), 0u);
}

// The real program, run from the build folder that holds the default pack.
class DemoHeadless : public testing::TestWithParam<int> {};

TEST_P(DemoHeadless, SummaryAndExitStatusTheSameOnEveryRun) {
    const int seed = GetParam();
    const std::vector<std::string> args = {"--demo", "--headless", "--seed", std::to_string(seed)};
    const ExeRun first = run_tallowmark(args, TALLOWMARK_BINARY_DIR);
    const ExeRun again = run_tallowmark(args, TALLOWMARK_BINARY_DIR);
    EXPECT_EQ(first.out, again.out);
    EXPECT_EQ(first.status, again.status);
    EXPECT_EQ(first.err, "");

    EXPECT_EQ(first.out.rfind("[DEMO] begin: seed=" + std::to_string(seed) + " world=", 0), 0u) << first.out;
    // The last occurrence is taken and the rest of the output kept. As regex_match must cover the
    // whole string, this also proves that nothing is printed after the summary line.
    const size_t last = first.out.rfind("[DEMO OVER] ");
    ASSERT_NE(last, std::string::npos);
    const std::string summary = first.out.substr(last);
    std::smatch m;
    const std::regex line(
        "\\[DEMO OVER\\] (WON|LOST|STUCK), (scepter recovered|out of days|stuck|no moves left|\\?): days=\\d+ "
        "score=\\d+ villains=\\d+ artifacts=\\d+ castles=\\d+ digs=\\d+ chests=\\d+ navmaps=\\d+ orbs=\\d+ "
        "towns=\\d+ ticks=\\d+\n");
    ASSERT_TRUE(std::regex_match(summary, m, line)) << summary;
    // Status 0 is kept for a win; a lost and a stuck game both exit with 1. The two checks below
    // pair WON and LOST with their own reasons, in both directions.
    EXPECT_EQ(first.status, m[1] == "WON" ? 0 : 1);
    EXPECT_EQ(m[1] == "WON", m[2] == "scepter recovered");
    EXPECT_EQ(m[1] == "LOST", m[2] == "out of days");
}

INSTANTIATE_TEST_SUITE_P(DefaultPack, DemoHeadless, testing::Values(0, 1, 6));

// Setup trouble has its own status, 2, apart from the 1 of a game that ran and was not won. A
// missing path is named in the message, while a folder that exists but cannot be loaded gets the
// general one.
TEST(DemoHeadlessSetup, PackProblemsExitWithTwo) {
    TempDir empty;
    const ExeRun missing = run_tallowmark({"--demo", "--headless", "--pack", empty.path() + "/none"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("--demo --headless: --pack '" + empty.path() + "/none' not found\n"), std::string::npos);
    const ExeRun broken = run_tallowmark({"--demo", "--headless", "--pack", empty.path()});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.out.find("--demo --headless: run setup failed\n"), std::string::npos);
}

}  // namespace
