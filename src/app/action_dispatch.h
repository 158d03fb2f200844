// Runs the adventure actions that keys, the gamepad and taps give on the map.
#pragma once

struct ShellContext;
struct PolledInput;

// Carries out the frame's action; an action outside 1 to 19 does nothing.
void shell_dispatch_action(ShellContext *context, PolledInput input);
