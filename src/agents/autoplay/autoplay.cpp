// The autoplay solver's run: one seed of one pack solved headless, with the
// verdict and the first objective left undone.
#include "agents/autoplay/autoplay.h"

#include <cstdio>

namespace {
AutoplayProgressFn s_progress_fn;
void *s_progress_ud;
}  // namespace

void autoplay_set_progress(AutoplayProgressFn fn, void *user) {
    s_progress_fn = fn;
    s_progress_ud = user;
}

// The search is not part of this build yet, so no run can be set up.
bool autoplay_run(const AutoplayOptions *options, AutoplayResult *result) {
    (void)options;
    (void)s_progress_fn;
    (void)s_progress_ud;
    if (result) *result = AutoplayResult{};
    std::printf("[AUTOPLAY] the solver is not available in this build\n");
    return false;
}
