// The demo played visibly: inside the real play loop over the default pack
// with the injected clock it makes the headless demo's decisions, holds each
// question for its reading time, and hands the game back when it stops; the
// town presentation and the end text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "agents/demo/demo.h"
#include "agents/demo/demo_brain.h"
#include "agents/demo/demo_shell.h"
#include "app/cli.h"
#include "app/shell_run.h"
#include "input/frame_host.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "support/temp_dir.h"
#include "support/windowed_shell.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/fog.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 2000;

// What one decision of the agent left the world as.
struct Decision {
    int tick;
    std::string zone;
    int x, y, gold, days;
    std::string army;

    bool operator==(const Decision &) const = default;
};

Decision decision_of(const Game &g, int tick) {
    std::string army;
    for (const ArmySlot &a : g.army)
        army += std::string(a.troop_id) + ":" + std::to_string(a.count) + " ";
    return Decision{tick, g.zone, g.x, g.y, g.gold, g.days_left, army};
}

std::ostream &operator<<(std::ostream &os, const Decision &d) {
    return os << "tick " << d.tick << " " << d.zone << " (" << d.x << "," << d.y << ") gold " << d.gold << " days "
              << d.days << " " << d.army;
}

// The program with --demo in a window of the dummy video driver; every frame
// the test moves the clock on one frame, and the nested loops of the fight
// display and the town presentation move it on as their frames end.
class VisibleDemo : public WindowedShell {
   protected:
    void TearDown() override {
        if (shell_demo_active()) shell_demo_end();
        WindowedShell::TearDown();
    }

    bool start() {
        const bool opened = open_shell({"tallowmark", "--pack", kPack, "--seed", "1", "--demo"});
        platform_clock_frame_step(kFrame);
        return opened && begun_ == -1;
    }

    // The loop's own time for the frame about to run.
    double frame(bool *alive = nullptr) {
        platform_clock_advance(kFrame);
        const double now = frame_host_time();
        const bool more = shell_frame(shell_);
        if (alive) *alive = more;
        return now;
    }

    static void press(int key) {
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
};

// The agent run headless over the same pack and world, one decision at a
// time, as the headless demo runs it.
std::vector<Decision> headless_decisions(Resources *res, int seed, int ticks) {
    Game game{};
    Map map{};
    Fog fog{};
    game.resources = res;
    GameInitSeeded(&game, "Demo", 0, DIFFICULTY_NORMAL, 0, seed);
    FogInit(&fog);
    std::vector<Decision> out;
    if (MapLoadZoneWithPlacements(&map, res, game.zone, &game)) {
        GameApplyTileMutations(&game, &map, game.zone);
        FogRevealFor(res, &fog, &map, game.x, game.y);
        demo_begin(&game, &map, &fog);
        for (int i = 0; i < ticks && demo_brain_tick(&game, &map, &fog, res); ++i)
            out.push_back(decision_of(game, demo_state()->ticks));
        demo_end();
    }
    FogFree(&fog);
    MapFree(&map);
    GameFree(&game);
    return out;
}

// Some thousand frames of the visible demo (its first town, a band and a
// siege) make the same decisions, in the same order, as the headless agent on
// the same world; each question stays on screen for the reading time, its
// prompt goes in the frame it is answered, and a fight is shown as a battle.
TEST_F(VisibleDemo, MakesTheHeadlessDecisionsAtItsPace) {
    ASSERT_TRUE(start()) << started_out_;
    ASSERT_TRUE(shell_->loop.demo_active) << started_out_;
    EXPECT_TRUE(shell_demo_active());

    std::vector<Decision> seen;
    std::vector<double> answer_waits;
    int battles_shown = 0;
    int question_frame = -1;
    double question_hold_start = 0;
    int last_ticks = 0;
    int last_flow = FLOW_NONE;
    testing::internal::CaptureStdout();
    for (int f = 0; f < kFrames; ++f) {
        bool alive = false;
        const double now = frame(&alive);
        ASSERT_TRUE(alive);
        const int ticks = demo_state()->ticks;
        if (ticks != last_ticks) {
            EXPECT_EQ(ticks, last_ticks + 1) << "one decision a frame at most";
            seen.push_back(decision_of(shell_->game, ticks));
        }
        // The hold starts in the frame after the question was raised.
        if (question_frame >= 0 && f == question_frame + 1) question_hold_start = now;
        if (last_flow != FLOW_NONE && pending_flow != last_flow && question_frame >= 0 && f > question_frame + 1) {
            answer_waits.push_back(now - question_hold_start);
            question_frame = -1;
            // A fight answered shows its battle inside the frame: at least
            // the opening, one blow and the victory dialog.
            const bool fight = last_flow == FLOW_FOE_HOSTILE || last_flow == FLOW_SIEGE_MONSTER ||
                               last_flow == FLOW_SIEGE_VILLAIN;
            const double shown = frame_host_time() - now - kFrame;
            if (fight && shown >= 2 * shell_demo_step_delay() + shell_demo_read_dwell()) ++battles_shown;
        }
        if (pending_flow == FLOW_NONE) {
            EXPECT_FALSE(prompt_is_active()) << "frame " << f << ": the prompt outlives its answer";
        } else if (pending_flow != last_flow) {
            question_frame = f;
        }
        last_flow = pending_flow;
        last_ticks = ticks;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GE(seen.size(), 100u) << out;
    EXPECT_GE(battles_shown, 1) << out;
    // Between decisions at least the step delay passes.
    EXPECT_LE(static_cast<int>(seen.size()), static_cast<int>(kFrames * 2 * kFrame / shell_demo_step_delay()) + 1);
    for (double wait : answer_waits) {
        EXPECT_GE(wait, shell_demo_read_dwell() - 1e-9);
        EXPECT_LE(wait, shell_demo_read_dwell() + 2 * kFrame + 1e-9);
    }

    shell_demo_end();
    pending_reset();
    views_set(VIEW_NONE);
    dialog_dismiss();
    prompt_dismiss();
    testing::internal::CaptureStdout();
    const std::vector<Decision> alone = headless_decisions(shell_->resources, 1, static_cast<int>(seen.back().tick));
    testing::internal::GetCapturedStdout();
    ASSERT_GE(alone.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const Decision &v = seen[i];
        ASSERT_EQ(v, alone[static_cast<size_t>(v.tick - 1)]) << "decision " << i;
    }
}

// When the agent stops (here: the last day is spent) the summary is printed,
// the demo ends with its dialog, and the player's key goes to the game again.
TEST_F(VisibleDemo, HandsTheGameBackWhenItStops) {
    ASSERT_TRUE(start()) << started_out_;
    ASSERT_TRUE(shell_->loop.demo_active);
    shell_->game.days_left = 1;
    testing::internal::CaptureStdout();
    bool alive = true;
    for (int f = 0; f < 3000 && alive && shell_->loop.demo_active; ++f)
        frame(&alive);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(alive);
    ASSERT_FALSE(shell_->loop.demo_active) << out;
    EXPECT_FALSE(shell_demo_active());
    EXPECT_NE(out.find("--demo: Demo ran out of days.\n\nScore "), std::string::npos) << out;
    EXPECT_NE(out.find("You now have control.\n"), std::string::npos) << out;
    ASSERT_TRUE(dialog_is_active());
    EXPECT_STREQ(dialog_header_text(), "Demo");
    EXPECT_NE(std::string(dialog_body_text()).find("You now have control."), std::string::npos);
    // The player's key now pages the dialog away.
    const int ticks = demo_state()->ticks;
    for (int i = 0; i < 10 && dialog_is_active(); ++i) {
        press(KEY_SPACE);
        frame();
        frame();
    }
    EXPECT_FALSE(dialog_is_active());
    EXPECT_EQ(demo_state()->ticks, ticks);
}

// The hero's first town of the default pack, named to the town view, for
// the hooks that need a stored context.
class TownPresentation : public VisibleDemo {
   protected:
    void SetUp() override {
        VisibleDemo::SetUp();
        if (!start()) GTEST_SKIP() << "the default pack is not built";
        ASSERT_GT(shell_->resources->town_count, 0);
        // One frame stores the loop's context with the demo.
        frame();
        views_set(VIEW_NONE);
    }
    void name_town() {
        const TownDef &t = shell_->resources->towns[0];
        views_open_town(t.name, t.id, t.boat_x, t.boat_y);
    }
};

// Each purchase walks the cursor from the top row to its row, a step every
// 0.24 s, between two pauses of 1.1 s, then closes the town; a town already
// open is not opened twice.
TEST_F(TownPresentation, APurchaseWalksTheCursorToItsRow) {
    const struct {
        DemoTownErrand errand;
        int row;
        bool open;  // the town view is on screen already
    } cases[] = {{DEMO_TOWN_CONTRACT, 0, true},
                 {DEMO_TOWN_BOAT, 1, false},
                 {DEMO_TOWN_SIEGE, 4, true},
                 {DEMO_TOWN_SPELL, 3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        name_town();
        if (c.open) views_set(VIEW_TOWN);
        const double start = frame_host_time();
        demo_present_town(nullptr, c.errand);
        const int steps = c.row > 0 ? c.row : 1;
        const double expect = 2 * shell_demo_read_dwell() + steps * 0.24;
        // Each beat ends on the first frame at or past its time.
        EXPECT_NEAR(frame_host_time() - start, expect, (steps + 2) * kFrame);
        EXPECT_GE(frame_host_time() - start, expect - 1e-9);
        EXPECT_EQ(views_active(), VIEW_NONE) << "one town view, closed once";
    }
    // Codes beyond the four purchases show nothing.
    const double start = frame_host_time();
    demo_present_town(nullptr, static_cast<DemoTownErrand>(4));
    EXPECT_EQ(frame_host_time(), start);
    EXPECT_EQ(views_active(), VIEW_NONE);
}

TEST_F(TownPresentation, ClosingTheWindowLeavesTheTownOpen) {
    name_town();
    platform_inject_wait(90);
    platform_inject_close();
    demo_present_town(nullptr, DEMO_TOWN_SIEGE);
    EXPECT_TRUE(frame_host_should_close());
    EXPECT_EQ(views_active(), VIEW_TOWN);
    EXPECT_GT(views_town_cursor(), 0) << "the cursor was walking";
    EXPECT_LT(views_town_cursor(), 4) << "the walk stopped at the close";
}

// The end text names how the game ended; nothing is written without room.
TEST_F(VisibleDemo, TheSummarySaysHowItEnded) {
    ASSERT_TRUE(start()) << started_out_;
    ShellContext *ctx = &shell_->loop.context;
    const struct {
        bool won;
        bool over;
        const char *first;
    } cases[] = {
        {true, true, "Demo WON the scepter.\n"},
        {false, true, "Demo ran out of days.\n"},
        {false, false, "Demo ran out of ideas.\n"},
    };
    for (const auto &c : cases) {
        demo_state()->won = c.won ? 1 : 0;
        shell_->game.game_over = c.over;
        char text[240];
        shell_demo_summary(ctx, text, sizeof text);
        EXPECT_EQ(std::string(text).rfind(c.first, 0), 0u) << text;
        EXPECT_NE(std::string(text).find(",\n"), std::string::npos) << text;
        EXPECT_NE(std::string(text).find(" digs.\n\nYou now have control."), std::string::npos) << text;
    }
    char text[8] = "keep";
    shell_demo_summary(ctx, text, 0);
    EXPECT_STREQ(text, "keep");
    shell_demo_summary(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "");
    shell_demo_summary(ctx, nullptr, 10);
}

// Nothing is taken over without every record of the game.
TEST(DemoShell, BeginWantsTheWholeContext) {
    Game game{};
    Map map{};
    Fog fog{};
    Resources res{};
    const ShellContext full{&game, &map, &fog, &res, nullptr, nullptr, nullptr};
    for (int missing = 0; missing < 5; ++missing) {
        ShellContext c = full;
        if (missing == 0) c.game = nullptr;
        if (missing == 1) c.map = nullptr;
        if (missing == 2) c.fog = nullptr;
        if (missing == 3) c.resources = nullptr;
        const bool ok = shell_demo_begin(missing == 4 ? nullptr : &c);
        EXPECT_FALSE(ok) << missing;
        EXPECT_FALSE(shell_demo_active());
        bool finished = true;
        EXPECT_FALSE(shell_demo_tick(&c, &finished, 0.0));
        EXPECT_FALSE(finished);
    }
}

}  // namespace
