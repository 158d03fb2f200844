// Hands the answer of the open prompt to the rules.
#include "app/prompt_dispatch.h"

#include "app/shell_context.h"
#include "uikit/prompt.h"

bool prompt_dispatch_tick(ShellContext *context) {
    (void)context;
    return prompt_is_active();
}
