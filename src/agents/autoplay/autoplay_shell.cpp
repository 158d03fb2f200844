// The autoplay solver's visible shell: the search behind a processing screen,
// then the path it found replayed in the shown game.
#include "agents/autoplay/autoplay_shell.h"

#include "agents/autoplay/record_sink.h"

namespace {
bool s_active;
bool s_cancelled;
int s_speed;
}  // namespace

bool shell_autoplay_begin(ShellContext *context, int seed, const char *pack_path, const char *hero_class,
                          int difficulty, int speed) {
    (void)context;
    (void)seed;
    (void)pack_path;
    (void)hero_class;
    (void)difficulty;
    s_speed = speed;
    s_active = false;
    s_cancelled = false;
    return false;
}

bool shell_autoplay_tick(ShellContext *context, bool *finished, double now) {
    (void)now;
    if (finished) *finished = false;
    return context && s_active;
}

void shell_autoplay_summary(ShellContext *context, char *text, int size) {
    (void)context;
    if (text && size > 0) text[0] = '\0';
}

void shell_autoplay_end() {
    s_active = false;
    recsink_free();
}

bool shell_autoplay_cancelled() {
    return s_cancelled;
}

double shell_autoplay_step_delay() {
    return s_speed == 1 ? 0.15 : s_speed == 2 ? 0.0 : 0.06;
}

double shell_autoplay_read_dwell() {
    return s_speed == 1 ? 1.8 : s_speed == 2 ? 0.3 : 0.9;
}
