// The demo agent driven inside the visible play loop: one decision per step,
// every dialog, view and question held long enough to be read, the fights
// shown as battle replays and the town purchases walked on the town screen.
#pragma once

#include "agents/demo/demo.h"

struct ShellContext;
struct CombatRecording;

// False when the agent cannot take over the context's game.
bool shell_demo_begin(ShellContext *context);
// One frame of the demo; whether it is still active. *finished becomes true
// on the frame in which the agent stops.
bool shell_demo_tick(ShellContext *context, bool *finished, double now);
// The end text; empty without a context or game.
void shell_demo_summary(ShellContext *context, char *text, int size);
void shell_demo_end();

bool shell_demo_active();
// Seconds between two decisions, and per recorded battle action.
double shell_demo_step_delay();
// Seconds a dialog, view or question stays before the demo acts on it.
double shell_demo_read_dwell();

// The agent's hooks while the demo is visible: a predicted fight shown as a
// battle replay, and a town purchase shown by walking the town cursor to its row.
void demo_animate_combat(void *user, int is_foe, const CombatRecording *recording);
void demo_present_town(void *user, DemoTownErrand errand);
// Frames of the play screen for that long; false when the window is closing.
bool demo_beat(double seconds);
