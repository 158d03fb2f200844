// The autoplay solver's visible shell: the search behind a processing screen,
// then the path it found replayed in the shown game.
#pragma once

struct ShellContext;

// Solves the seed behind the processing screen and readies the replay of the
// path found (solved or not). The context's game must have been created as
// the solver creates its own, or the first fingerprint check stops the
// program. False when the context has no game, the run could not be made, or
// the player cancelled it (then shell_autoplay_cancelled is true).
bool shell_autoplay_begin(ShellContext *context, int seed, const char *pack_path, const char *hero_class,
                          int difficulty, int speed);
// One frame of the replay; whether it is active. *finished becomes true on a
// paced tick that finds no entry left.
bool shell_autoplay_tick(ShellContext *context, bool *finished, double now);
void shell_autoplay_summary(ShellContext *context, char *text, int size);
// Ends the replay and forgets it with its speed and result: the shell as before
// any begin.
void shell_autoplay_end();
// The player cancelled the search.
bool shell_autoplay_cancelled();
// The replay's pace at the chosen speed (0 normal, 1 slow, 2 fast): seconds
// between two entries, and how long a dialog or view stays.
double shell_autoplay_step_delay();
double shell_autoplay_read_dwell();

// One frame of the processing screen with the best objectives done so far.
void draw_processing(ShellContext *context, int done, int total);
// The search's progress callback (user data: the ShellContext): redraws the
// processing screen; false when the window closes or Esc was pressed.
bool ap_progress_cb(int done, int total, void *user);
