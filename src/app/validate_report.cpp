// The --validate-pack report: the autoplay solver run over a range of worlds,
// one table row per world, a total row and the exit status.
#include "app/validate_report.h"

#include <time.h>

#include <cstdio>

#include "agents/autoplay/autoplay.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/record_sink.h"
#include "agents/fight_prediction.h"
#include "app/cli.h"

namespace {

// Solves each seed from validate_lo to validate_hi with autoplay_run, prints its result as one row
// and adds it to the running sums. While a seed is being searched, vp_progress_cb rewrites one
// live line from the two file-level variables, so the loop must set both before each run. That
// line is erased before the seed's row goes out. The total row and the exit status rest on the
// same comparison of solved with runs.
constexpr const char *ROW_FORMAT = "%4s  %-11s  %-7s  %4s  %7s  %6s  %-6s  %s\n";
// The escape code clears only from the cursor to the end of the line, so the carriage return has
// to come first.
constexpr const char *ERASE_LINE = "\r\033[K";

// The world being searched and when its search began, for the live line.
int vp_cur_seed;
long long vp_seed_start_ms;

// Setting the system clock does not move CLOCK_MONOTONIC, so the difference of two readings is a
// true duration; a single reading means nothing by itself.
long long monotonic_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

void validate_time_text(long long ms, char *out, size_t size) {
    // Adding 0.5 before the cut rounds to the nearest second: 89500 ms becomes 90 and prints as
    // 1:30. Zero and negative times give 0:00, and minutes run on past 59, so an hour reads 60:00.
    long long seconds = ms <= 0 ? 0 : static_cast<long long>(static_cast<double>(ms) / 1000.0 + 0.5);
    std::snprintf(out, size, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}

bool vp_progress_cb(int done, int total, void *user) {
    (void)user;
    char seed[16];
    char progress[32];
    char time_text[24];
    std::snprintf(seed, sizeof seed, "%d", vp_cur_seed);
    std::snprintf(progress, sizeof progress, "%d/%d", done, total);
    validate_time_text(monotonic_ms() - vp_seed_start_ms, time_text, sizeof time_text);
    // The widths repeat those of ROW_FORMAT so that the live line stands under the same headings;
    // change them together. There is no newline, so the next call can overwrite the line.
    std::printf("\r\033[K%4s  %-11s  %-7s  %4s  %7s  %6s  %-6s", seed, "searching", progress, "", "", "",
                time_text);
    // Without a newline the text could stay in the output buffer, so it is pushed out here.
    std::fflush(stdout);
    return true;
}

void validate_print_header() {
    std::printf(ROW_FORMAT, "seed", "verdict", "done", "days", "score", "moves", "time", "first blocker");
}

void validate_print_separator() {
    std::printf(ROW_FORMAT, "----", "-----------", "-------", "----", "-------", "------", "------",
                "-------------");
}

void validate_print_seed_row(const AutoplayResult *r, long long ms) {
    char seed[16], done[32], days[16], score[16], moves[16], time_text[24], blocker[192];
    std::snprintf(seed, sizeof seed, "%d", r->seed);
    std::snprintf(done, sizeof done, "%d/%d", r->done, r->total);
    std::snprintf(days, sizeof days, "%d", r->days_used);
    std::snprintf(score, sizeof score, "%d", r->score);
    std::snprintf(moves, sizeof moves, "%d", r->moves);
    validate_time_text(ms, time_text, sizeof time_text);
    blocker[0] = '\0';
    // A solved world leaves the last column empty; otherwise it shows the unmet label, with the
    // cause in brackets when there is one.
    if (!r->solved) {
        if (r->unmet_cause[0])
            std::snprintf(blocker, sizeof blocker, "%s (%s)", r->unmet_label, r->unmet_cause);
        else
            std::snprintf(blocker, sizeof blocker, "%s", r->unmet_label);
    }
    std::printf(ROW_FORMAT, seed, r->solved ? "SOLVED" : "NOT-SOLVED", done, days, score, moves, time_text,
                blocker);
}

void validate_print_total_row(int solved, int runs, long long days_sum, long long score_sum, long long ms_sum) {
    // With no runs the divisor becomes 1, so the averages come out as 0 instead of dividing by
    // zero.
    int n = runs > 0 ? runs : 1;
    char done[32], days[24], score[24], mean[24], total_time[24], total[48];
    std::snprintf(done, sizeof done, "%d/%d", solved, runs);
    // Whole-number division drops the fraction: 100 days over 3 runs show as 33. Unsolved runs
    // count in the averages too.
    std::snprintf(days, sizeof days, "%ld", static_cast<long>(days_sum / n));
    std::snprintf(score, sizeof score, "%ld", static_cast<long>(score_sum / n));
    validate_time_text(ms_sum / n, mean, sizeof mean);
    validate_time_text(ms_sum, total_time, sizeof total_time);
    std::snprintf(total, sizeof total, "total %s", total_time);
    // The time column holds the mean per run, while the summed time goes into the blocker column.
    std::printf(ROW_FORMAT, "all", solved == runs ? "PASS" : "FAIL", done, days, score, "", mean, total);
}

int shell_validate_pack(const CliOptions *options, const char *pack_path) {
    tmk_diag_set_quiet(true);
    autoplay_set_progress(vp_progress_cb, nullptr);
    std::printf("Validating pack '%s' - seeds %d..%d\n\n", pack_path, options->validate_lo, options->validate_hi);
    validate_print_header();
    validate_print_separator();
    std::fflush(stdout);
    int solved = 0;
    int runs = 0;
    long long days_sum = 0;
    long long score_sum = 0;
    long long ms_sum = 0;
    for (int seed = options->validate_lo; seed <= options->validate_hi; ++seed) {
        vp_cur_seed = seed;
        vp_seed_start_ms = monotonic_ms();
        AutoplayOptions run = {seed, pack_path, options->autoplay_hero, options->autoplay_level};
        AutoplayResult result = {};
        bool ok = autoplay_run(&run, &result);
        long long ms = monotonic_ms() - vp_seed_start_ms;
        // The cursor still stands at the end of the live line, and without this the row would be
        // joined to it.
        std::printf("%s", ERASE_LINE);
        if (!ok) {
            std::fprintf(stderr, "tallowmark: --validate-pack aborted at seed %d (run setup failed)\n", seed);
            // This early exit undoes the same two things as the normal end, the progress callback
            // and the record sink, but prints no total row.
            autoplay_set_progress(nullptr, nullptr);
            recsink_free();
            return 2;
        }
        validate_print_seed_row(&result, ms);
        ++runs;
        solved += result.solved ? 1 : 0;
        days_sum += result.days_used;
        score_sum += result.score;
        ms_sum += ms;
        if (tmk_diag_verbose()) autoplay_print_sieges();
    }
    autoplay_set_progress(nullptr, nullptr);
    recsink_free();
    validate_print_separator();
    validate_print_total_row(solved, runs, days_sum, score_sum, ms_sum);
    return solved == runs ? 0 : 1;
}
