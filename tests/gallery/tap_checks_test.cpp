// The gallery's tap checks over a frame of hand-made tap regions: what each
// check counts, when it fails and the reason it prints.
#include "gallery/tap_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "support/headless.h"
#include "support/touch_frames.h"
#include "uikit/prompt.h"

namespace {

// Draws small sets of tap regions, ends the frame and runs one tap check on it, then compares the
// number of checks, the number of failures and the exact text on stderr. Most situations sit in a
// table that a single test walks through, switching the global layout between modern and legacy
// for each entry. The layout, the open prompt, the tap regions and the counters are shared by the
// whole process, so the fixture resets them around every test.
constexpr int kTown = 7, kCastle = 9, kPrompt = PROMPT_LIST_ID;

class TapChecksTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // The tests change the modern flag of this global, so a copy is kept for TearDown to put
        // back.
        saved_ = g_layout;
        present_store_dst(0, 0, 640, 400, 2);
        // Ends the frame and clears the counters, so that a test starts without a prompt or counts
        // from the test before.
        end_frame_touch(false, 0, 0);
        end_frame();
        prompt_dismiss();
        tapcheck_reset();
    }
    void TearDown() override {
        prompt_dismiss();
        end_frame();
        platform_input_reset();
        tapcheck_reset();
        g_layout = saved_;
    }

    // As a member it exists before SetUp and outlives TearDown, so the frame calls in both have a
    // window.
    ScopedHeadless window_{640, 400};
    Layout saved_;
};

struct Outcome {
    int checks, fails;
    std::string err;
};

// The regions drawn, the frame ended, then the check run with its stderr.
Outcome run(const std::function<void()> &regions, const std::function<void()> &check) {
    // The order matters: the counters are cleared first so they belong to this check alone, the
    // frame is ended so the regions just drawn are the ones taps are judged by, and stderr is
    // captured last so that drawing adds nothing to it.
    tapcheck_reset();
    regions();
    end_frame();
    testing::internal::CaptureStderr();
    check();
    Outcome o{tapcheck_count(), tapcheck_failures(), testing::internal::GetCapturedStderr()};
    return o;
}

// The two answers of a modern question, as rows 0 and 1 of the prompt list. They end at x 220,
// which leaves room for arrows to their right.
void yes_no_rows() {
    ui_tile_row(20, 120, 200, 16, kPrompt, 0);
    ui_tile_row(20, 140, 200, 16, kPrompt, 1);
}

// One table entry: what to draw, which check to run on it and the outcome it must have.
struct Case {
    const char *name;
    bool modern;
    std::function<void()> regions;
    std::function<void()> check;
    // One call can make several checks, so these count single checks and not calls.
    int checks, fails;
    const char *reason;  // the one line printed, empty when nothing is
};

// Modern counts follow from the parts checked. A question has two rows, plus one check that its
// list is gone, so 3, or 2 when the list is given as 0. A number question adds two arrows to the
// two rows for 4, and the stepper adds the absence of a third row for 5.
const Case kCases[] = {
    {"a row reached at its centre", true, [] { ui_tile_row(0, 50, 100, 10, kTown, 3); },
     [] { tap_row("shot", kTown, 3); }, 1, 0, ""},
    {"a row that was not drawn", true, [] { ui_tile_row(0, 50, 100, 10, kTown, 3); },
     [] { tap_row("shot", kTown, 4); }, 1, 1, "[tapcheck] FAIL shot: list 7 row 4 is not tappable\n"},
    {"a row under a modal page reaches the page's own row", true,
     [] {
         // The town row's centre is (50, 55). The page's own row spans y 45 to 65 and x 0 to 100,
         // so the tap lands on list 11 row 0 instead.
         ui_tile_row(0, 50, 100, 10, kTown, 0);
         touch_page(0, 0, 300, 180, KEY_ENTER, KEY_ESCAPE, true);
         ui_tile_row(0, 45, 100, 20, kPrompt, 0);
     },
     [] { tap_row("shot", kTown, 0); }, 1, 1,
     "[tapcheck] FAIL shot: a tap on list 7 row 0 reaches list 11 row 0 key 0\n"},
    {"a key button reached", true, [] { ui_tile(200, 10, 30, 30, KEY_UP); }, [] { tap_key("shot", KEY_UP); },
     1, 0, ""},
    {"a key without a button", true, [] { ui_tile(200, 10, 30, 30, KEY_UP); },
     [] { tap_key("shot", KEY_DOWN); }, 1, 1, "[tapcheck] FAIL shot: no button for key 264\n"},
    {"a key button covered by a row", true,
     [] {
         // The button's centre is (215, 25), inside the later row that covers x 190 to 250 and y 0
         // to 60.
         ui_tile(200, 10, 30, 30, KEY_UP);
         touch_page(0, 0, 300, 180, KEY_ENTER, KEY_ESCAPE, true);
         ui_tile_row(190, 0, 60, 60, kCastle, 2);
     },
     [] { tap_key("shot", KEY_UP); }, 1, 1,
     "[tapcheck] FAIL shot: a tap on the key 265 button reaches list 9 row 2 key 0\n"},
    {"a modern question over its list", true, [] { yes_no_rows(); }, [] { tap_yes_no("shot", kTown); }, 3, 0,
     ""},
    {"a modern question with its list still up", true,
     [] {
         // This row lies well clear of the two answers, so both of those pass and only the check
         // that the list is gone fails.
         ui_tile_row(0, 20, 100, 10, kTown, 0);
         yes_no_rows();
     },
     [] { tap_yes_no("shot", kTown); }, 3, 1, "[tapcheck] FAIL shot: list 7 row 0 is still tappable\n"},
    {"a modern question without a list", true, yes_no_rows, [] { tap_yes_no("shot", 0); }, 2, 0, ""},
    {"a modern message with one way on", true, [] { ui_tile_row(20, 120, 200, 16, kPrompt, 0); },
     [] { tap_continue("shot", kTown); }, 3, 0, ""},
    {"a modern message offering a second row", true, yes_no_rows, [] { tap_continue("shot", 0); }, 2, 1,
     "[tapcheck] FAIL shot: list 11 row 1 is still tappable\n"},
    {"a modern number question with its arrows", true,
     [] {
         // Two rows and two arrows, none overlapping, give four checks that all pass. The next
         // entry leaves the arrows out and loses exactly two.
         yes_no_rows();
         ui_tile(240, 100, 20, 20, KEY_UP);
         ui_tile(240, 130, 20, 20, KEY_DOWN);
     },
     [] { tap_number("shot", true); }, 4, 0, ""},
    {"a modern number question missing its arrows", true, yes_no_rows, [] { tap_number("shot", true); }, 4, 2,
     "[tapcheck] FAIL shot: no button for key 265\n[tapcheck] FAIL shot: no button for key 264\n"},
    {"the castle stepper", true,
     [] {
         // The same arrangement as the number question, but the rows belong to the castle list
         // instead of the prompt's.
         ui_tile_row(20, 120, 200, 16, kCastle, 0);
         ui_tile_row(20, 140, 200, 16, kCastle, 1);
         ui_tile(240, 100, 20, 20, KEY_UP);
         ui_tile(240, 130, 20, 20, KEY_DOWN);
     },
     [] { tap_stepper("shot"); }, 5, 0, ""},
    {"the castle stepper with a row too many", true,
     [] {
         // The rows stand at y 100, 120 and 140. The first two are wanted, and the third makes the
         // one failure.
         for (int row = 0; row < 3; ++row)
             ui_tile_row(20, 100 + 20 * row, 200, 16, kCastle, row);
         ui_tile(240, 100, 20, 20, KEY_UP);
         ui_tile(240, 130, 20, 20, KEY_DOWN);
     },
     [] { tap_stepper("shot"); }, 5, 1, "[tapcheck] FAIL shot: list 9 row 2 is still tappable\n"},
    {"a legacy message with the row buttons gone", false, [] {}, [] { tap_continue("shot", kTown); }, 6, 0,
     ""},
    {"a legacy message over a row button", false, [] { ui_button(10, 150, 60, 10, KEY_C); },
     [] { tap_continue("shot", kTown); }, 6, 1,
     "[tapcheck] FAIL shot: the key 67 button is still tappable\n"},
    {"a legacy question with no prompt open", false, [] {}, [] { tap_yes_no("shot", kTown); }, 1, 1,
     "[tapcheck] FAIL shot: the open prompt is \"none\", not \"yes_no\"\n"},
    {"a legacy number question with no prompt open", false, [] {}, [] { tap_number("shot", true); }, 1, 1,
     "[tapcheck] FAIL shot: the open prompt is \"none\", not \"text\"\n"},
};

TEST_F(TapChecksTest, EachCheckCountsAndReportsWhatTheFrameShows) {
    for (const Case &c : kCases) {
        // Set before the regions are drawn, because the same check asks different things in each
        // mode.
        g_layout.modern = c.modern ? 1 : 0;
        const Outcome o = run(c.regions, c.check);
        EXPECT_EQ(o.checks, c.checks) << c.name;
        EXPECT_EQ(o.fails, c.fails) << c.name;
        EXPECT_EQ(o.err, c.reason) << c.name;
    }
}

TEST_F(TapChecksTest, ALegacyQuestionIsOneCheckOnTheOpenPrompt) {
    g_layout.modern = 0;
    prompt_yes_no_open(nullptr, "Go on?");
    // No regions are drawn, which shows that the legacy check looks at the open prompt and not at
    // rows. The prompt stays open across the end of the frame.
    Outcome o = run([] {}, [] { tap_yes_no("shot", kTown); });
    EXPECT_EQ(o.checks, 1);
    EXPECT_EQ(o.fails, 0);
    EXPECT_EQ(o.err, "");

    // A yes/no question is no message: the continue check sees it open.
    o = run([] {}, [] { tap_continue("shot", 0); });
    EXPECT_EQ(o.fails, 1);
    // Only the start is compared, so further text after this first reason would not matter.
    EXPECT_EQ(o.err.rfind("[tapcheck] FAIL shot: the open prompt is \"yes_no\", not \"none\"\n", 0), 0u)
        << o.err;
}

TEST_F(TapChecksTest, CountsAddUpOverChecksUntilReset) {
    g_layout.modern = 1;
    yes_no_rows();
    // One ended frame serves all three calls below, without the reset that the run helper makes.
    end_frame();
    testing::internal::CaptureStderr();
    tap_row("a", kPrompt, 0);
    tap_row("b", kPrompt, 5);
    tap_yes_no("c", 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // Two single rows and the two answers of the question make 1 + 1 + 2 = 4 checks. Only row 5,
    // which was never drawn, fails.
    EXPECT_EQ(tapcheck_count(), 4);
    EXPECT_EQ(tapcheck_failures(), 1);
    EXPECT_EQ(err, "[tapcheck] FAIL b: list 11 row 5 is not tappable\n");
    tapcheck_reset();
    EXPECT_EQ(tapcheck_count(), 0);
    EXPECT_EQ(tapcheck_failures(), 0);
}

}  // namespace
