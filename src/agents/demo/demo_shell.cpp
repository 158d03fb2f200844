// The demo agent driven inside the visible play loop.
#include "agents/demo/demo_shell.h"

namespace {
bool s_active;
}  // namespace

bool shell_demo_begin(ShellContext *context) {
    (void)context;
    s_active = false;
    return false;
}

bool shell_demo_tick(ShellContext *context, bool *finished, double now) {
    (void)now;
    if (finished) *finished = false;
    return context && s_active;
}

void shell_demo_summary(ShellContext *context, char *text, int size) {
    (void)context;
    if (text && size > 0) text[0] = '\0';
}

void shell_demo_end() {
    s_active = false;
}
