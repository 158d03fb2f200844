// The autoplay solver played visibly: a seed of the default pack solved behind
// the processing screen, its path replayed in the shown game at the chosen
// pace with every fingerprint checked, Esc on the processing screen, a
// replay that leaves its path, and the processing screen's pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "agents/autoplay/autoplay_shell.h"
#include "agents/autoplay/record_sink.h"
#include "app/cli.h"
#include "app/shell_run.h"
#include "gfx/layout.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "screens/battle_fixture.h"
#include "support/headless.h"
#include "support/windowed_shell.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/game.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";
// A world the solver finishes quickly.
constexpr int kSeed = 2;
constexpr double kFrame = 1.0 / 64.0;

// The program with --autoplay in a window of the dummy video driver, its
// clock injected; the nested battle frames move the clock on as they end.
class VisibleAutoplay : public WindowedShell {
   protected:
    void SetUp() override {
        WindowedShell::SetUp();
        platform_clock_frame_step(kFrame);
    }
    void TearDown() override {
        shell_autoplay_end();
        WindowedShell::TearDown();
    }

    // Opens the program up to its first frame; `before_begin` runs once the
    // window is open and before the game run (and with it the solver) starts.
    bool start(const char *speed, void (*before_begin)() = nullptr) {
        return open_shell({"tallowmark", "--pack", kPack, "--seed", std::to_string(kSeed), "--autoplay",
                           std::string("--autoplay-speed=") + speed},
                          before_begin);
    }

    ShellContext *ctx() { return &shell_->loop.context; }
    Game &game() { return shell_->game; }
};

// The solved path replayed through the play loop at the fast pace: every
// entry passes its fingerprint check, the fights are shown as battles, the
// game is won, and the summary hands it back.
TEST_F(VisibleAutoplay, SolvesASeedAndReplaysItInThePlayLoop) {
    ASSERT_TRUE(start("fast"));
    ASSERT_EQ(begun_, -1) << started_out_;
    ASSERT_TRUE(shell_->loop.autoplay_active) << started_out_;
    EXPECT_NE(started_out_.find("--autoplay: resolved 108/108 (SOLVED); replaying visibly\n"), std::string::npos)
        << started_out_;
    EXPECT_TRUE(game().autoplay);
    const int entries = recsink()->count;
    ASSERT_GT(entries, 100);
    auto is_fight_question = [](int flow) {
        return flow == FLOW_FOE_HOSTILE || flow == FLOW_SIEGE_MONSTER || flow == FLOW_SIEGE_VILLAIN;
    };
    // The fights the path holds, each to be shown before it is applied.
    int fights = 0;
    for (int i = 0; i < entries; ++i) {
        const RecEntry &e = recsink()->entries[i];
        if (e.kind == REC_ANSWER && is_fight_question(e.flow) && e.answer == 1 && e.fight) ++fights;
    }

    int battles = 0;
    bool alive = true;
    testing::internal::CaptureStdout();
    int frames = 0;
    for (; frames < 40 * entries && alive && shell_->loop.autoplay_active; ++frames) {
        platform_clock_advance(kFrame);
        const double now = frame_host_time();
        const int flow = pending_flow;
        alive = shell_frame(shell_);
        // A fight answered in this frame was shown first: the opening, at
        // least one blow and the victory dialog's 0.3 s.
        const double shown = frame_host_time() - now - kFrame;
        if (is_fight_question(flow) && pending_flow != flow && shown >= 2 * kFrame + 0.3) ++battles;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(alive) << out;
    ASSERT_FALSE(shell_->loop.autoplay_active) << "the replay did not finish in " << frames << " frames";
    EXPECT_TRUE(game().won);
    EXPECT_GE(battles, 1);
    EXPECT_EQ(battles, fights) << "every recorded fight, and nothing else, is shown";
    EXPECT_NE(out.find("--autoplay: Autoplay SOLVED: 108/108 objectives.\n\nScore "), std::string::npos) << out;
    EXPECT_NE(out.find("\n\nYou now have control.\n"), std::string::npos) << out;
    EXPECT_EQ(recsink()->count, 0) << "the path is freed with the end of the replay";
}

// Pacing against synthetic times: at the normal pace an entry at most every
// 0.06 s; a dialog an entry opened stays 0.9 s, goes on the next tick, and
// the next entry comes a tick after that; the end is reported only on a tick
// after the one that applied the last entry.
TEST_F(VisibleAutoplay, TicksKeepThePaceAndHoldWhatTheyOpen) {
    ASSERT_TRUE(start("normal"));
    ASSERT_TRUE(shell_->loop.autoplay_active) << started_out_;
    const RecSink *sink = recsink();
    ASSERT_GT(sink->count, 10);
    EXPECT_DOUBLE_EQ(shell_autoplay_step_delay(), 0.06);
    EXPECT_DOUBLE_EQ(shell_autoplay_read_dwell(), 0.9);
    testing::internal::CaptureStdout();

    // Applied so far, as far as the world shows it: the next entry's
    // fingerprint is the world's before it.
    int applied = 0;
    auto world_at = [&](int k) { return k < sink->count && rec_world_fp(&game()) == sink->entries[k].fp; };
    ASSERT_TRUE(world_at(0));
    bool finished = true;
    double now = 10.0;
    EXPECT_TRUE(shell_autoplay_tick(ctx(), &finished, now));
    EXPECT_FALSE(finished);
    applied = 1;
    for (double dt : {0.01, 0.03, 0.059}) {
        shell_autoplay_tick(ctx(), &finished, now + dt);
        EXPECT_TRUE(world_at(applied) || dialog_is_active() || views_active() != VIEW_NONE) << "paced: " << dt;
    }

    // Ticks a frame apart until an entry opens a dialog.
    bool saw_hold = false;
    bool won_before_finish = false;
    int guard = 0;
    while (!finished && ++guard < 400000) {
        now += kFrame;
        const bool covered = dialog_is_active() || views_active() != VIEW_NONE;
        const bool won = game().won;
        shell_autoplay_tick(ctx(), &finished, now);
        if (finished) {
            won_before_finish = won;
            break;
        }
        if (saw_hold || covered || !dialog_is_active()) continue;
        // The entry just applied opened a dialog: the next tick starts the hold.
        saw_hold = true;
        const uint32_t fp = rec_world_fp(&game());
        now += kFrame;
        shell_autoplay_tick(ctx(), &finished, now);
        const double until = now + 0.9;
        for (double t = now + kFrame; t < until; t += kFrame) {
            shell_autoplay_tick(ctx(), &finished, t);
            EXPECT_TRUE(dialog_is_active()) << "the dialog stays its dwell";
            EXPECT_EQ(rec_world_fp(&game()), fp);
        }
        now = until;
        shell_autoplay_tick(ctx(), &finished, now);
        EXPECT_FALSE(dialog_is_active()) << "dismissed once the dwell is over";
        EXPECT_EQ(rec_world_fp(&game()), fp) << "no entry on the tick that dismisses";
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(saw_hold);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(won_before_finish) << "the last entry came on an earlier tick";
    EXPECT_TRUE(game().won);
    // Ended, the shell answers that it is not active.
    shell_autoplay_end();
    EXPECT_FALSE(shell_autoplay_tick(ctx(), &finished, now + 1));
    EXPECT_FALSE(finished);
}

// Esc on the processing screen, or the window's close button, cancels the
// search; the program then quits.
TEST_F(VisibleAutoplay, EscOnTheProcessingScreenCancels) {
    ASSERT_TRUE(start("normal", [] {
        // Esc pressed in every frame of the processing screen.
        for (int i = 0; i < 200; ++i) {
            platform_inject_key(KEY_ESCAPE, true);
            platform_inject_key(KEY_ESCAPE, false);
            platform_inject_wait(1);
        }
    }));
    EXPECT_TRUE(shell_autoplay_cancelled());
    EXPECT_FALSE(shell_->loop.autoplay_active);
    EXPECT_TRUE(shell_->quit);
    EXPECT_EQ(started_out_.find("replaying visibly"), std::string::npos) << started_out_;
    EXPECT_EQ(started_out_.find("resolution failed"), std::string::npos) << started_out_;
    // Whatever the search recorded before the cancel is never replayed.
    const uint32_t fp = rec_world_fp(&game());
    bool finished = true;
    EXPECT_FALSE(shell_autoplay_tick(ctx(), &finished, 100.0));
    EXPECT_FALSE(finished);
    EXPECT_EQ(rec_world_fp(&game()), fp);
}

TEST_F(VisibleAutoplay, ClosingTheWindowWhileSolvingCancels) {
    ASSERT_TRUE(start("normal", [] { platform_inject_close(); }));
    EXPECT_TRUE(shell_autoplay_cancelled());
    EXPECT_FALSE(shell_->loop.autoplay_active);
    EXPECT_TRUE(shell_->quit);
}

// A replay whose world no longer matches its path stops the program with
// the divergence line.
TEST_F(VisibleAutoplay, ALeftPathStopsTheProgram) {
    ASSERT_TRUE(start("fast"));
    ASSERT_TRUE(shell_->loop.autoplay_active) << started_out_;
    game().gold += 1;
    bool finished = false;
    EXPECT_EXIT(shell_autoplay_tick(ctx(), &finished, 1.0), testing::ExitedWithCode(1),
                "\\[REPLAY-DIVERGE\\] fp=[0-9a-f]{8} expected=[0-9a-f]{8} kind=");
}

// The processing screen at a fixed count, in both modes: the legacy box with
// its framed bar filled to 37/108, the modern status page with its bar.
TEST(ProcessingScreen, PicturesAtAFixedCount) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "legacy");
        BattleScreen s(modern, modern ? 1280 : 640, modern ? 720 : 400);
        if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
        ShellContext ctx{s.game(), nullptr, nullptr, s.res(), s.sprites(), s.target(), nullptr};
        draw_processing(&ctx, 37, 108);
        const std::string name = std::string("autoplay_processing_") + (modern ? "modern" : "legacy");
        s.dump(name);
        Pixels p(*s.target());
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(golden_hash_check(name, p.hash()), "");
        if (modern) continue;
        const int u = g_layout.unit;
        const int bx = (g_layout.design_w - 200 * u) / 2;
        const int by = (g_layout.design_h - 90 * u) / 2 + 40 * u;
        const int fill = 200 * u * 37 / 108;
        EXPECT_EQ(p.at(bx + fill - 1, by + u), PAL[10]);
        EXPECT_EQ(p.at(bx + fill, by + u), PAL[8]);
        EXPECT_EQ(p.at(bx - u, by - u), PAL[15]) << "the bar's frame";
        EXPECT_EQ(p.at(bx - 2 * u, by), PAL[1]) << "the box";
        // No objectives known yet: an empty bar; more done than known: a full one.
        draw_processing(&ctx, 0, 0);
        EXPECT_EQ(Pixels(*s.target()).at(bx, by + u), PAL[8]);
        draw_processing(&ctx, 200, 108);
        EXPECT_EQ(Pixels(*s.target()).at(bx + 200 * u - 1, by + u), PAL[10]);
        EXPECT_EQ(Pixels(*s.target()).at(bx + 200 * u, by + u), PAL[15]) << "never past the bar";
    }
}

// The pace of each speed; an unknown speed keeps the normal pace. A begin
// without a game still takes the speed and starts nothing.
TEST(AutoplayPace, EachSpeedsDelayAndDwell) {
    struct Case {
        int speed;
        double delay, dwell;
    };
    for (const Case &c : {Case{0, 0.06, 0.9}, Case{1, 0.15, 1.8}, Case{2, 0.0, 0.3}, Case{7, 0.06, 0.9},
                          Case{-1, 0.06, 0.9}}) {
        SCOPED_TRACE(c.speed);
        EXPECT_FALSE(shell_autoplay_begin(nullptr, kSeed, kPack.c_str(), "", 0, c.speed));
        EXPECT_FALSE(shell_autoplay_cancelled());
        EXPECT_DOUBLE_EQ(shell_autoplay_step_delay(), c.delay);
        EXPECT_DOUBLE_EQ(shell_autoplay_read_dwell(), c.dwell);
        bool finished = true;
        EXPECT_FALSE(shell_autoplay_tick(nullptr, &finished, 1.0));
        EXPECT_FALSE(finished);
    }
    shell_autoplay_begin(nullptr, kSeed, kPack.c_str(), "", 0, 0);
}

// The end text; nothing is written without room.
TEST(AutoplaySummary, NothingWithoutRoom) {
    char text[8] = "keep";
    shell_autoplay_summary(nullptr, text, 0);
    EXPECT_STREQ(text, "keep");
    shell_autoplay_summary(nullptr, nullptr, 10);
    char full[240];
    shell_autoplay_summary(nullptr, full, sizeof full);
    EXPECT_EQ(std::string(full).rfind("Autoplay ", 0), 0u);
    EXPECT_NE(std::string(full).find(" objectives.\n\nScore "), std::string::npos);
}

}  // namespace
