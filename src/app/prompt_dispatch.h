// Hands the answer of the open prompt to the rules.
#pragma once

struct ShellContext;

// False when no prompt is open (the play loop then gives the frame to the
// views); true otherwise: the prompt took the frame, answered or not.
bool prompt_dispatch_tick(ShellContext *context);
