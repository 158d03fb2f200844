// The demo agent driven inside the visible play loop.
#pragma once

struct ShellContext;

// False when the agent cannot take over the context's game.
bool shell_demo_begin(ShellContext *context);
// One frame of the demo; whether it is still active. *finished becomes true
// on the frame in which the game ends.
bool shell_demo_tick(ShellContext *context, bool *finished, double now);
void shell_demo_summary(ShellContext *context, char *text, int size);
void shell_demo_end();
