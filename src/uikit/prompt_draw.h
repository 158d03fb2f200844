// Drawing the open prompt: the legacy box of bitmap text with its key hint, or
// a modern page whose rows are the answers (tap rows of the prompt's list).
#pragma once

#include "uikit/prompt.h"

struct TextBox;

// What the row function needs: the prompt and the width a choice label may use.
struct PromptRowContext {
    const PromptView *view;
    int label_w;
};

// Nothing when no prompt is open; else the form of the render mode.
void prompt_draw();
// Nothing for a null view or kind 0.
void legacy_prompt_draw(const PromptView *view);
// The legacy box with the view's header, body, typed digits and hint, as
// legacy_prompt_draw draws them; an empty box for a null view or kind 0.
void legacy_prompt_layout(const PromptView *view, TextBox *out);
void modern_prompt_draw(const PromptView *view);
// The row function of every modern prompt page (user is a PromptRowContext).
bool prompt_row(void *context, int row, char *label, char *hint, int size);
