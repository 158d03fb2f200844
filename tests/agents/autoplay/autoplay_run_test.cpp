// Whole autoplay runs on the default pack: the argument checks, a solved seed
// whose recorded path replays to the won game, the same run twice, and the
// two one-shot modes of the program with their output and exit codes.
#include "agents/autoplay/autoplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/world_snap.h"
#include "solver_fixture.h"
#include "support/run_exe.h"

namespace {

// A world the solver finishes quickly; the full range is the benchmark's.
constexpr int kFastSeed = 2;

// The seed 77 marks the result beforehand, so a refused call that still wrote to it would show.
// The rows hold two refused seeds, then an empty and a null pack path.
TEST(AutoplayRun, RefusesBadRequestsBeforeOpeningAnything) {
    AutoplayResult result{};
    result.seed = 77;
    const AutoplayOptions bad[] = {
        {256, kSolverPack.c_str(), nullptr, 1},
        {-1, kSolverPack.c_str(), nullptr, 1},
        {1, "", nullptr, 1},
        {1, nullptr, nullptr, 1},
    };
    for (const AutoplayOptions &o : bad) {
        EXPECT_FALSE(autoplay_run(&o, &result));
        EXPECT_EQ(result.seed, 77) << "the result is left untouched";
    }
    EXPECT_FALSE(autoplay_run(nullptr, &result));
    EXPECT_FALSE(autoplay_run(&bad[0], nullptr));
    // A missing result reads as not solved, so callers can print a verdict without a check of
    // their own.
    EXPECT_STREQ(autoplay_verdict_str(nullptr), "NOT-SOLVED");
}

TEST(AutoplayRun, UnknownClassFailsOnceAndGivesTheResourcesBack) {
    // The run works with resources of its own; the pointer is kept to see that the earlier ones
    // are current again after the failure.
    Resources *before = resources_current();
    const AutoplayOptions o = {1, kSolverPack.c_str(), "jester", 1};
    AutoplayResult result{};
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(autoplay_run(&o, &result));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Comparing the whole output, not searching in it, also proves that the message is printed
    // just once.
    EXPECT_EQ(err, "tallowmark: unknown --autoplay-hero 'jester'\n");
    EXPECT_EQ(resources_current(), before);
    recsink_free();
}

// Solves once, replays the recorded path on a fresh world, then solves again and compares the two
// records.
TEST(AutoplayRun, SolvesASeedAndItsPathReplaysToTheWonGame) {
    tmk_diag_set_quiet(true);
    const AutoplayOptions o = {kFastSeed, kSolverPack.c_str(), "", 7};
    AutoplayResult result{};
    ASSERT_TRUE(autoplay_run(&o, &result));
    tmk_diag_set_quiet(false);
    EXPECT_TRUE(result.solved);
    EXPECT_STREQ(autoplay_verdict_str(&result), "SOLVED");
    EXPECT_EQ(result.seed, kFastSeed);
    EXPECT_GT(result.total, 0);
    EXPECT_EQ(result.done, result.total);
    EXPECT_GT(result.moves, 0);
    EXPECT_GT(result.days_used, 0);
    EXPECT_STREQ(result.unmet_label, "");
    EXPECT_FALSE(recsink_truncated());

    // The second run below fills the sink anew, so the path must be copied out first. The copy
    // belongs to the test, which frees it with delete[].
    RecEntry *path = nullptr;
    const int n = recsink_save_copy(&path);
    ASSERT_GT(n, 0);
    int moves = 0;
    // The path also holds entries such as answers and actions; only REC_MOVE entries count towards
    // result.moves.
    for (int i = 0; i < n; ++i) moves += path[i].kind == REC_MOVE ? 1 : 0;
    EXPECT_EQ(moves, result.moves);

    // The same path on a fresh game of that world (difficulty 7 plays as 1,
    // an empty class as the knight) ends won, every fingerprint matching.
    {
        SolverWorld fresh;
        ASSERT_TRUE(fresh.start(kFastSeed, 1));
        for (int i = 0; i < n; ++i) {
            // An entry's fingerprint is that of the world before the entry is applied, so it is
            // compared ahead of plan_exec_step. The first mismatch therefore names the entry at
            // which the worlds had already parted.
            ASSERT_EQ(rec_world_fp(&fresh.game()), path[i].fp)
                << "entry " << i << " of kind " << int(path[i].kind) << ", action " << int(path[i].action);
            ASSERT_TRUE(plan_exec_step(fresh.ctx(), &path[i]));
        }
        EXPECT_TRUE(fresh.game().won);
        // Days used are the difficulty's allowance less the days left: with 600 allowed and 450
        // left, 150.
        EXPECT_EQ(fresh.res().days_per_difficulty[1] - fresh.game().days_left, result.days_used);
    }

    // A second run of the same request records the same path.
    tmk_diag_set_quiet(true);
    AutoplayResult again{};
    ASSERT_TRUE(autoplay_run(&o, &again));
    tmk_diag_set_quiet(false);
    EXPECT_EQ(again.moves, result.moves);
    EXPECT_EQ(again.days_used, result.days_used);
    ASSERT_EQ(recsink()->count, n);
    // Compares raw bytes, so any padding inside the entries has to be the same in both runs too.
    EXPECT_EQ(std::memcmp(recsink()->entries, path, sizeof(RecEntry) * static_cast<size_t>(n)), 0);
    delete[] path;
    recsink_free();
}

// Runs the real program and reads its output. The exit code is 0 for a solved seed or a passed
// validation, and 2 when the pack can't be found or the hero class is unknown.
TEST(AutoplayModes, HeadlessRunAndPackValidationReportAndExit) {
    const std::string seed = std::to_string(kFastSeed);
    const ExeRun headless = run_tallowmark({"--autoplay", "--headless", "--seed", seed, "--pack", kSolverPack});
    EXPECT_EQ(headless.status, 0) << headless.out << headless.err;
    EXPECT_NE(headless.out.find("[AUTOPLAY] begin: seed=" + seed), std::string::npos) << headless.out;
    EXPECT_NE(headless.out.find("verdict=SOLVED"), std::string::npos) << headless.out;

    // A single number after --validate-pack stands for both ends of the range, so seed 2 is
    // reported as 2..2.
    const ExeRun report = run_tallowmark({"--validate-pack", seed, "--pack", kSolverPack});
    EXPECT_EQ(report.status, 0) << report.out << report.err;
    EXPECT_EQ(report.out.find("[AUTOPLAY]"), std::string::npos) << "the validation runs quiet";
    EXPECT_NE(report.out.find("Validating pack '" + kSolverPack + "' - seeds " + seed + ".." + seed), std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("seed  verdict      done     days    score   moves  time    first blocker\n"),
              std::string::npos)
        << report.out;
    // The seed's row follows the erasure of the live line.
    char row_start[32];
    // The carriage return and the escape sequence go back to the start of the line and erase it,
    // so the finished row takes the place of the progress text. The seed is padded to four
    // columns: 2 becomes three blanks and a 2.
    std::snprintf(row_start, sizeof row_start, "\r\033[K%4d  SOLVED       ", kFastSeed);
    const size_t row = report.out.find(row_start);
    ASSERT_NE(row, std::string::npos) << report.out;
    // The unequal start values can't pass for a finished count if nothing is read.
    int done = 0, total = -1;
    ASSERT_EQ(std::sscanf(report.out.c_str() + row + std::strlen(row_start), "%d/%d", &done, &total), 2);
    EXPECT_EQ(done, total);
    // The closing row counts seeds, not objectives: one passed out of one.
    EXPECT_NE(report.out.find(" all  PASS         1/1"), std::string::npos) << report.out;
    // The three blanks written out here fit a seed of one digit only; a longer kFastSeed would
    // need fewer.
    EXPECT_NE(report.out.find("\r\033[K   " + seed + "  searching    "), std::string::npos) << "the live line";

    const ExeRun missing = run_tallowmark({"--validate-pack", "0", "1", "--pack", "/nonexistent/pack"});
    EXPECT_EQ(missing.status, 2);
    const ExeRun hero = run_tallowmark({"--autoplay", "--headless", "--autoplay-hero", "jester", "--pack", kSolverPack});
    EXPECT_EQ(hero.status, 2) << hero.out << hero.err;
}

}  // namespace
