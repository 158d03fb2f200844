// The --validate-pack report: the autoplay solver run over a range of worlds,
// one table row per world, a total row and the exit status.
#pragma once

#include <cstddef>

struct CliOptions;
struct AutoplayResult;

// The live line while a world is being searched; never cancels.
bool vp_progress_cb(int done, int total, void *user);

// Whole seconds rounded to the nearest, as minutes and two-digit seconds.
void validate_time_text(long long ms, char *out, size_t size);
// The table's header, separator, world and total rows on standard output.
void validate_print_header();
void validate_print_separator();
void validate_print_seed_row(const AutoplayResult *result, long long ms);
void validate_print_total_row(int solved, int runs, long long days_sum, long long score_sum, long long ms_sum);

// Runs the worlds LO..HI of the options on the pack; 0 when every world was
// solved, 1 when one was not, 2 when a run could not be set up.
int shell_validate_pack(const CliOptions *options, const char *pack_path);
