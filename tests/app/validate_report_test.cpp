// The --validate-pack report's rows: times rounded to whole seconds, the
// verdict and first-blocker columns, and the totals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "agents/autoplay/autoplay.h"
#include "app/validate_report.h"

namespace {

// Halves round up, so 499 ms stays 0:00 and 500 ms becomes 0:01. Rounding comes before the split
// into minutes: 59500 ms is 60 s and reads 1:00, not 0:60. Minutes don't roll over into hours,
// hence 60:00, and a negative time reads as zero.
TEST(ValidateReport, TimesAreWholeSecondsRoundedToTheNearest) {
    struct Case {
        long long ms;
        const char *text;
    } cases[] = {
        {0, "0:00"}, {499, "0:00"}, {500, "0:01"}, {1499, "0:01"}, {1500, "0:02"},
        {59499, "0:59"}, {59500, "1:00"}, {61500, "1:02"}, {3600000, "60:00"}, {-5, "0:00"},
    };
    for (const Case &c : cases) {
        char text[24];
        validate_time_text(c.ms, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

// The label and cause are filled in for a solved run too, so a row test can show that a solved
// seed ignores them.
AutoplayResult result(int seed, bool solved, const char *label, const char *cause) {
    AutoplayResult r = {};
    r.seed = seed;
    r.solved = solved;
    r.total = 12;
    r.done = solved ? 12 : 7;
    r.days_used = 140;
    r.score = 2345;
    r.moves = 4321;
    std::snprintf(r.unmet_label, sizeof r.unmet_label, "%s", label);
    std::snprintf(r.unmet_cause, sizeof r.unmet_cause, "%s", cause);
    return r;
}

// The last column depends on the outcome: blank when solved, label with the cause in brackets when
// not, and the bare label when the cause is empty.
TEST(ValidateReport, RowsFollowTheTableFormat) {
    struct Case {
        AutoplayResult r;
        long long ms;
        const char *line;
    } cases[] = {
        {result(3, true, "ignored", "ignored"), 65000, "   3  SOLVED       12/12     140     2345    4321  1:05    \n"},
        {result(17, false, "catch Zarnak", "army too weak"), 900,
         "  17  NOT-SOLVED   7/12      140     2345    4321  0:01    catch Zarnak (army too weak)\n"},
        {result(255, false, "dig for the scepter", ""), 0,
         " 255  NOT-SOLVED   7/12      140     2345    4321  0:00    dig for the scepter\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        validate_print_seed_row(&c.r, c.ms);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST(ValidateReport, HeaderSeparatorAndTotals) {
    testing::internal::CaptureStdout();
    validate_print_header();
    validate_print_separator();
    // Three worlds, two solved: the means are integer divisions of the sums.
    validate_print_total_row(2, 3, 400, 7000, 3 * 61000 + 2);
    // Zero sums still print as 0 and 0:00. In the row before, 183002 ms over 3 worlds gives a mean
    // of 61000 ms, or 1:01, next to a total of 3:03.
    validate_print_total_row(3, 3, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "seed  verdict      done     days    score   moves  time    first blocker\n"
              "----  -----------  -------  ----  -------  ------  ------  -------------\n"
              " all  FAIL         2/3       133     2333          1:01    total 3:03\n"
              " all  PASS         3/3         0        0          0:00    total 0:00\n");
}

TEST(ValidateReport, TheLiveLineRewritesItselfAndNeverCancels) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(vp_progress_cb(4, 9, nullptr));
    std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 is a prefix test. The carriage return and the erase-to-end code let
    // the next call overwrite this line, which works only while no newline is printed.
    EXPECT_EQ(out.rfind("\r\033[K", 0), 0u);
    EXPECT_NE(out.find("searching    4/9"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), std::string::npos);
}

}  // namespace
