// Between the open prompt and the rules: the answer of the question the rules
// wait for, with the battle it starts fought first and what the rules report
// back carried out; the ground under that battle; the continent choices.
#pragma once

struct ShellContext;
struct Resources;

// False when no prompt is open or the dialog is (the play loop then gives the
// frame to the views); true otherwise: the prompt took the frame, answered or not.
bool prompt_dispatch_tick(ShellContext *context);
// Hands one answer code of the open prompt on as prompt_dispatch_tick does.
bool prompt_dispatch_answer(ShellContext *context, int code);

// The picture under the next battle: the terrain where the hero stands when
// the pack draws its fields on terrain, else the field's own ground.
void shell_set_combat_ground(ShellContext *context);
// The continents of the open sailing question as its choices (modern mode).
void shell_navigate_choices(const Resources *resources);
// Forgets a sailing question half answered: what a new game run starts from.
void prompt_dispatch_reset();
