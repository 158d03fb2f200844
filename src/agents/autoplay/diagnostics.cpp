// The solver's diagnostics switches (verbose trace lines, quiet for the pack
// validation report), its watchdog of overrun budgets and its day ledger.
#include "agents/autoplay/diagnostics.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Both switches and all the counters below are process-wide: they start false and zero, and the
// code takes no lock around them.
bool s_verbose;
bool s_quiet;

constexpr int WATCHDOG_SLOTS = 16;
// Slots fill in the order of first hits and are matched by the text of the name. When all 16 are
// taken a new name is dropped without notice, while the names already listed keep counting.
struct WatchdogSlot {
    const char *name;
    int64_t hits;
};
WatchdogSlot s_watchdogs[WATCHDOG_SLOTS];
int s_watchdog_n;

// Two books of the same days. ledger_unsnap puts the committed one back and leaves gross alone, so
// after a rollback gross minus committed is the number of days spent on abandoned attempts.
int64_t s_gross[LEDGER_TAGS];
int64_t s_committed[LEDGER_TAGS];
// Trips and days of the LEDGER_RECRUITMV moves alone, split by whether crossing days were booked
// during the move. They roll back together with the committed book.
int64_t s_rct_inzone_trips;
int64_t s_rct_inzone_walk;
int64_t s_rct_offzone_trips;
int64_t s_rct_offzone_walk;
int64_t s_rct_offzone_cross;

// Indexed by LedgerTag, so the order must follow the enum.
const char *const kTagNames[LEDGER_TAGS] = {"other",    "approach", "recruit",   "contract",
                                            "goldwait", "crossing", "recruitmv", "stockmv"};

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

void watchdog_hit(const char *name) {
    watchdog_hit_times(name, 1);
}

void watchdog_hit_times(const char *name, int64_t times) {
    // A count of zero or less returns before the search, so it can't use up a slot.
    if (!name || times <= 0) return;
    for (int i = 0; i < s_watchdog_n; ++i) {
        if (std::strcmp(s_watchdogs[i].name, name) == 0) {
            s_watchdogs[i].hits += times;
            return;
        }
    }
    if (s_watchdog_n >= WATCHDOG_SLOTS) return;
    // The pointer is kept, not a copy of the text, and later hits and the report read through it.
    s_watchdogs[s_watchdog_n].name = name;
    s_watchdogs[s_watchdog_n].hits = times;
    ++s_watchdog_n;
}

int64_t watchdog_hits(const char *name) {
    if (!name) return 0;
    for (int i = 0; i < s_watchdog_n; ++i)
        if (std::strcmp(s_watchdogs[i].name, name) == 0) return s_watchdogs[i].hits;
    return 0;
}

// Also forgets the watchdog names, so their slots become free again; the verbose and quiet
// switches stay as they are.
void ledger_reset() {
    std::memset(s_gross, 0, sizeof s_gross);
    std::memset(s_committed, 0, sizeof s_committed);
    std::memset(s_watchdogs, 0, sizeof s_watchdogs);
    s_watchdog_n = 0;
    s_rct_inzone_trips = s_rct_inzone_walk = 0;
    s_rct_offzone_trips = s_rct_offzone_walk = s_rct_offzone_cross = 0;
}

// Drops unknown tags and non-positive days, so a caller can pass a days-left difference without
// testing it first.
void day_acct_add(int tag, int days) {
    if (tag < 0 || tag >= LEDGER_TAGS || days <= 0) return;
    s_gross[tag] += days;
    s_committed[tag] += days;
}

int64_t ledger_committed(int tag) {
    return tag >= 0 && tag < LEDGER_TAGS ? s_committed[tag] : 0;
}

int64_t ledger_gross(int tag) {
    return tag >= 0 && tag < LEDGER_TAGS ? s_gross[tag] : 0;
}

// The day arguments are days left, which count down, and crossing_before is the committed crossing
// total read before the move. With 100 days left before, 90 after and the crossing total risen
// from 20 to 26, 6 of the 10 days were crossing and 4 are booked as walk under the tag.
void ledger_book_move(int tag, int days_before, int days_after, int64_t crossing_before) {
    int64_t crossing = s_committed[LEDGER_CROSSING] - crossing_before;
    int64_t walk = static_cast<int64_t>(days_before) - days_after - crossing;
    if (tag >= 0 && tag < LEDGER_TAGS && walk > 0) {
        s_gross[tag] += walk;
        s_committed[tag] += walk;
    }
    if (tag != LEDGER_RECRUITMV) return;
    // One crossing day makes the whole trip off-zone. A move that took no days still counts as an
    // in-zone trip.
    if (crossing > 0) {
        ++s_rct_offzone_trips;
        if (walk > 0) s_rct_offzone_walk += walk;
        s_rct_offzone_cross += crossing;
    } else {
        ++s_rct_inzone_trips;
        if (walk > 0) s_rct_inzone_walk += walk;
    }
}

// Leaves out gross and the watchdog hits, which therefore go on counting through a rollback.
void ledger_snap(LedgerSnap *out) {
    if (!out) return;
    std::memcpy(out->committed, s_committed, sizeof s_committed);
    out->inzone_trips = s_rct_inzone_trips;
    out->inzone_walk = s_rct_inzone_walk;
    out->offzone_trips = s_rct_offzone_trips;
    out->offzone_walk = s_rct_offzone_walk;
    out->offzone_cross = s_rct_offzone_cross;
}

void ledger_unsnap(const LedgerSnap *in) {
    if (!in) return;
    std::memcpy(s_committed, in->committed, sizeof s_committed);
    s_rct_inzone_trips = in->inzone_trips;
    s_rct_inzone_walk = in->inzone_walk;
    s_rct_offzone_trips = in->offzone_trips;
    s_rct_offzone_walk = in->offzone_walk;
    s_rct_offzone_cross = in->offzone_cross;
}

void ledger_report() {
    if (!s_verbose) return;
    std::printf("[LEDGER] committed days by tag (gross incl. rolled-back):\n");
    int64_t total_committed = 0;
    int64_t total_gross = 0;
    for (int tag = 0; tag < LEDGER_TAGS; ++tag) {
        total_committed += s_committed[tag];
        total_gross += s_gross[tag];
        // A tag is skipped only when both books are zero: one whose days were all rolled back
        // still prints, with committed 0 beside its gross.
        if (s_gross[tag] == 0 && s_committed[tag] == 0) continue;
        std::printf("[LEDGER]   %-9s committed=%" PRId64 " gross=%" PRId64 "\n", kTagNames[tag], s_committed[tag],
                    s_gross[tag]);
    }
    std::printf("[LEDGER]   total     committed=%" PRId64 " gross=%" PRId64 "\n", total_committed, total_gross);
    if (s_rct_inzone_trips > 0 || s_rct_offzone_trips > 0)
        std::printf("[LEDGER]   recruitmv split: in-zone %" PRId64 " trips/%" PRId64 " days; off-zone %" PRId64
                    " trips/%" PRId64 " walk +%" PRId64 " cross\n",
                    s_rct_inzone_trips, s_rct_inzone_walk, s_rct_offzone_trips, s_rct_offzone_walk,
                    s_rct_offzone_cross);
    for (int i = 0; i < s_watchdog_n; ++i)
        std::printf("[LEDGER]   watchdog %-12s hits=%" PRId64 "\n", s_watchdogs[i].name, s_watchdogs[i].hits);
}
