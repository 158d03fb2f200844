// The demo agent: a player that plays a visible or headless game one decision
// at a time, and its headless run.
#include "agents/demo/demo.h"

#include <cstdio>

namespace {
bool s_verbose;
}  // namespace

void demo_set_verbose(bool verbose) {
    s_verbose = verbose;
}

bool demo_verbose() {
    return s_verbose;
}

// The agent's brain is not part of this build yet, so no run can be set up.
bool demo_run(const DemoOptions *options, DemoResult *result) {
    (void)options;
    if (result) *result = DemoResult{};
    std::printf("[DEMO] the demo player is not available in this build\n");
    return false;
}
