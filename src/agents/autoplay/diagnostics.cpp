// The solver's diagnostics switches: verbose trace lines, and quiet for the
// pack validation report.
#include "agents/autoplay/diagnostics.h"

namespace {
bool s_verbose;
bool s_quiet;
}  // namespace

void tmk_diag_set_verbose(bool verbose) {
    s_verbose = verbose;
}

bool tmk_diag_verbose() {
    return s_verbose;
}

void tmk_diag_set_quiet(bool quiet) {
    s_quiet = quiet;
}

bool tmk_diag_quiet() {
    return s_quiet;
}
