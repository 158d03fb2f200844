// The solver's diagnostics switches (verbose trace lines, quiet for the pack
// validation report), its watchdog of overrun budgets and its day ledger.
#pragma once

#include <cstdint>

void tmk_diag_set_verbose(bool verbose);
bool tmk_diag_verbose();
void tmk_diag_set_quiet(bool quiet);
bool tmk_diag_quiet();

// Counts one overrun of the named budget; the name must live for the whole
// program. Only the first 16 names are counted.
void watchdog_hit(const char *name);
// As many hits at once as that many calls of watchdog_hit.
void watchdog_hit_times(const char *name, int64_t times);
// Hits of a name, 0 when it was never counted.
int64_t watchdog_hits(const char *name);

enum LedgerTag : int {
    LEDGER_OTHER = 0,
    LEDGER_APPROACH = 1,
    LEDGER_RECRUIT = 2,
    LEDGER_CONTRACT = 3,
    LEDGER_GOLDWAIT = 4,
    LEDGER_CROSSING = 5,
    LEDGER_RECRUITMV = 6,
    LEDGER_STOCKMV = 7,
};
constexpr int LEDGER_TAGS = 8;

// The part of the ledger that rolls back with a world snapshot.
struct LedgerSnap {
    int64_t committed[LEDGER_TAGS];
    int64_t inzone_trips;
    int64_t inzone_walk;
    int64_t offzone_trips;
    int64_t offzone_walk;
    int64_t offzone_cross;
};

void ledger_reset();
void day_acct_add(int tag, int days);
int64_t ledger_committed(int tag);
int64_t ledger_gross(int tag);
// Books the days of a walk, less what its crossings booked themselves.
void ledger_book_move(int tag, int days_before, int days_after, int64_t crossing_before);
void ledger_snap(LedgerSnap *out);
void ledger_unsnap(const LedgerSnap *in);
void ledger_report();
