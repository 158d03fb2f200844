// The autoplay solver's visible shell: the search behind a processing screen,
// then the path it found replayed in the shown game.
#pragma once

struct ShellContext;

bool shell_autoplay_begin(ShellContext *context, int seed, const char *pack_path, const char *hero_class,
                          int difficulty, int speed);
bool shell_autoplay_tick(ShellContext *context, bool *finished, double now);
void shell_autoplay_summary(ShellContext *context, char *text, int size);
void shell_autoplay_end();
// The player cancelled the search.
bool shell_autoplay_cancelled();
// The replay's pace at the chosen speed: seconds between two entries, and
// how long a dialog or view stays.
double shell_autoplay_step_delay();
double shell_autoplay_read_dwell();
