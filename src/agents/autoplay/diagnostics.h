// The solver's diagnostics switches: verbose trace lines, and quiet for the
// pack validation report.
#pragma once

void tmk_diag_set_verbose(bool verbose);
bool tmk_diag_verbose();
void tmk_diag_set_quiet(bool quiet);
bool tmk_diag_quiet();
