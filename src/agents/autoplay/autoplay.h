// The autoplay solver's run: one seed of one pack solved headless, with the
// verdict and the first objective left undone.
#pragma once

struct AutoplayOptions {
    int seed;
    const char *pack_path;
    const char *hero_class;  // null or empty: "knight"
    int difficulty;
};

struct AutoplayResult {
    bool solved;
    bool cancelled;
    int total;
    int done;
    int moves;
    int days_used;
    int score;
    int seed;
    char unmet_label[64];
    char unmet_cause[96];
};

// (best objectives done, objectives total, user data) -> false cancels.
typedef bool (*AutoplayProgressFn)(int done, int total, void *user);

void autoplay_set_progress(AutoplayProgressFn fn, void *user);
// True when the run was set up and finished untruncated; whether the seed was
// solved is in the result.
bool autoplay_run(const AutoplayOptions *options, AutoplayResult *result);
const char *autoplay_verdict_str(const AutoplayResult *result);
bool autoplay_progress_cancelled();
const char *autoplay_unmet_label();
const char *autoplay_unmet_cause();

// The search's side of the progress and the unmet texts.
void autoplay_progress_callback(AutoplayProgressFn *fn, void **user);
void autoplay_clear_cancelled();
void autoplay_set_cancelled();
void autoplay_clear_unmet();
void autoplay_set_unmet(const char *label, const char *cause);
