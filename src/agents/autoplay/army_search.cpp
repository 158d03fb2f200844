// The winning-army search: where troops can be had, candidate armies priced
// from them, the ones nothing cheaper dominates, and simulated rungs with a
// bisection for the cheapest winner; a result cache in front of it.
#include "agents/autoplay/army_search.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "adventure/adventure_spells.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/recruiting.h"
#include "agents/fight_prediction.h"
#include "resources/resources.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

// Finds an army that wins a given fight at the least time and gold. Sources of troops are listed
// first, then quoted per troop, then combined into groups; each group is priced at several
// raise-control casts and spell kits. The affordable results are sorted by days and gold, thinned
// to those nothing cheaper matches, and tried in simulated fights. All stages work on the static
// tables below, so the order enumerate, quotes, plan, build must be kept, and a new search
// overwrites the last one's results. The cached entry point skips all of this when nothing it
// hashes has changed.
constexpr int CACHE_SLOTS = 16384;
constexpr int KIT_SPELLS_MAX = 14;
constexpr int CASTLE_SOURCES_MAX = 26;
// The most raise-control casts a budget allows; a caller's floor may ask more.
constexpr int RAISE_CASTS_MAX = 64;

// These tables hold the state of one search at a time. Quotes refer to sources by index and
// candidates refer to groups by index, so an entry means nothing once an earlier table has been
// rebuilt.
RecruitSource s_sources[RECRUIT_SOURCES_MAX];
int s_source_n;
TroopQuote s_quotes[RECRUIT_TROOPS_MAX];
int s_quote_n;
TroopGroup s_groups[RECRUIT_GROUPS_MAX];
int s_group_n;
RecruitCandidate s_cands[RECRUIT_CANDS_MAX];
int s_cand_n;
RecruitExclusion s_excl[RECRUIT_EXCL_MAX];
int s_excl_n;

// The whole hash is kept beside the result, because many keys share a slot. The winner has meaning
// only when found is true; valid with found false records that the search had no winner.
struct RecruitCacheSlot {
    uint64_t key;
    bool valid;
    bool found;
    RecruitCandidate winner;
};
RecruitCacheSlot s_rcache[CACHE_SLOTS];
bool s_rcache_on;
// Whether the castle gate reaches the queried castle's zone, worked out once
// per search: it depends on the game only, not on the candidate.
int s_gate_ready = -1;
// The same for what every candidate of one search asks: the hero's zone and
// whether the query is a castle of another zone.
int s_hero_zone = -2;
// -1 means not yet asked, otherwise 0 or 1. Each entry point that builds candidates must set this
// and the two above back to unknown, or the answers of the last query would price this one.
int s_elsewhere = -1;
int64_t s_rcache_hits;
int64_t s_rcache_misses;

// The 64-bit FNV-1a start value; Hash64 applies the matching prime.
constexpr uint64_t FNV64_BASIS = 0xcbf29ce484222325ull;

struct Hash64 {
    uint64_t h = FNV64_BASIS;
    void bytes(const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001B3ull;
        }
    }
    // Hashes the terminator too, so "ab" then "c" differs from "a" then "bc". A null text adds
    // nothing, while an empty one adds a single zero byte.
    void text(const char *t) {
        if (t) bytes(t, std::strlen(t) + 1);
    }
    // Feeds the bytes lowest first whatever the machine's byte order.
    void i64(int64_t v) {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        bytes(b, 8);
    }
};

// Gives -1 for a null, empty or unknown id, which add_source and its callers treat as no source.
int troop_index_of(const char *id) {
    const TroopDef *troop = id && id[0] ? troop_by_id(id) : nullptr;
    return troop ? troop->index : -1;
}

int hp_of(int troop) {
    const TroopDef *def = troop_by_index(troop);
    return def ? def->hit_points : 0;
}

// Drops the entry silently when the table is full or the troop is out of range, so sources added
// later are the first to be lost.
void add_source(int kind, int troop, int available, int cost, int zone, int x, int y, const char *name) {
    if (s_source_n >= RECRUIT_SOURCES_MAX || troop < 0 || troop >= RECRUIT_TROOPS_MAX) return;
    RecruitSource &s = s_sources[s_source_n++];
    s.kind = kind;
    s.troop = troop;
    s.available = available;
    s.unit_cost = cost;
    s.zone = zone;
    s.x = x;
    s.y = y;
    game_copy_id(s.name, sizeof s.name, name ? name : "");
}

// Adds the stocked dwellings of the hero's own zone, or those of all other zones when here is
// false. The two passes let the enumeration place other sources between them.
void add_dwellings(const AutoplayContext *ctx, bool here) {
    const Game *game = ctx->game;
    const int hero_zone = hero_zone_index(ctx);
    for (int i = 0; i < game->dwellings.count; ++i) {
        const Dwelling &d = game->dwellings.items[i];
        const int zone = zone_index_of(ctx->resources, d.zone);
        if ((zone == hero_zone) != here) continue;
        const int troop = troop_index_of(d.troop_id);
        if (troop < 0 || d.count <= 0) continue;
        const TroopDef *def = troop_by_index(troop);
        add_source(here ? SOURCE_DWELLING : SOURCE_FAR_DWELLING, troop, d.count, def->recruit_cost, zone, d.x, d.y,
                   nullptr);
    }
}

// An exclusion binds one troop to one target, so the troop stays usable against other targets.
// Without a target id nothing is excluded.
bool excluded(const FightQuery *query, int troop) {
    if (!query || !query->target_id || !query->target_id[0]) return false;
    for (int i = 0; i < s_excl_n; ++i)
        if (s_excl[i].troop == troop && std::strcmp(s_excl[i].target, query->target_id) == 0) return true;
    return false;
}

int raise_spell() {
    return spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
}

const SpellDef *spell_def(int index) {
    return index >= 0 ? spell_by_index(index) : nullptr;
}

// False for a wandering foe, a missing target and an unknown castle, so callers may look up the
// castle's definition once this is true.
bool castle_elsewhere(const AutoplayContext *ctx, const FightQuery *query) {
    if (query->is_foe || !query->target_id) return false;
    const CastleDef *def = resources_castle_by_id(ctx->resources, query->target_id);
    return def && zone_index_of(ctx->resources, def->zone) != hero_zone_index(ctx);
}

// The combat spells a kit may be made of: -1 (none) first.
int kit_list(const Game *game, int *kits) {
    int n = 0;
    kits[n++] = -1;
    if (!game->knows_magic) return n;
    // The limit counts the leading -1 as well, so kits needs room for KIT_SPELLS_MAX + 1 entries.
    for (int i = 0; i < spells_count() && n < KIT_SPELLS_MAX + 1; ++i) {
        const SpellDef *def = spell_by_index(i);
        if (def && !def->is_adventure) kits[n++] = i;
    }
    return n;
}

int popcount(uint32_t v) {
    int n = 0;
    // Each step clears the lowest set bit: 1010 becomes 1000 and then 0, which gives 2.
    for (; v; v &= v - 1) ++n;
    return n;
}

// The rung list of the filtered candidates.
int build_rungs(int *rungs) {
    // The candidates are sorted by days, so equal days form one run each. At most 8 runs are
    // sampled, the quickest first.
    int starts[8];
    int runs = 0;
    for (int i = 0; i < s_cand_n && runs < 8; ++i)
        if (i == 0 || s_cands[i].days != s_cands[i - 1].days) starts[runs++] = i;
    int run_end[8];
    for (int r = 0; r < runs; ++r) {
        int e = starts[r];
        while (e + 1 < s_cand_n && s_cands[e + 1].days == s_cands[starts[r]].days) ++e;
        run_end[r] = e;
    }
    // Shares about 16 samples among the runs: one run gets p = 16, two get 8 each, and eight get
    // the minimum of 2, which stands for cheapest and strongest only.
    const int p = std::max(2, runs > 0 ? 16 / runs : 16);
    int n = 0;
    for (int r = 0; r < runs && n < RECRUIT_RUNGS_MAX; ++r) {
        const int s = starts[r];
        const int e = run_end[r];
        // A run's cheapest candidate always comes first, since gold rises within the run.
        rungs[n++] = s;
        // A run of one has nothing more to offer, and once 16 rungs are listed the later runs give
        // only their cheapest.
        if (e <= s || n > 15) continue;
        int strongest = s;
        for (int i = s; i <= e; ++i)
            if (s_cands[i].hp > s_cands[strongest].hp) strongest = i;
        // The strongest is listed before the interior samples, so indices in the rung list do not
        // simply rise. The bisection in search_all_inner checks for this.
        if (strongest != s && n < RECRUIT_RUNGS_MAX) rungs[n++] = strongest;
        if (runs > 5) continue;
        for (int m = 1; m <= p - 2 && n < RECRUIT_RUNGS_MAX; ++m) {
            // Spreads the samples evenly: with p = 8 and a run from 0 to 70, m from 1 to 6 gives
            // 10, 20 and so on up to 60. An offset of 0 would only repeat the cheapest.
            const int offset = m * (e - s) / (p - 1);
            const int idx = s + offset;
            if (offset == 0 || idx == strongest) continue;
            rungs[n++] = idx;
        }
    }
    return n;
}

// One affordable candidate of a search's universe as its order and the
// dominance filter see it, and where its troops and kit come from.
struct CandKey {
    int days;
    int index;  // the build order
    int64_t gold;
    int64_t hp;
    int kit_charges;
    int slot;   // the kit's place in the kit list
    int troops; // the candidate's troops in the search's troop table
};

CandKey s_keys[RECRUIT_CANDS_MAX];
int s_key_n;

// Orders the keys by days, then gold, keeping the build order of equal ones:
// the order a stable sort of the candidates gives. The keys arrive in build
// order, so a radix sort on the days' rank and the gold, which keeps the
// order of equal keys, gives it; keys beyond its range are sorted plainly.
void sort_keys() {
    const int n = s_key_n;
    if (n < 2) return;
    constexpr int DAYS_MAX = 64;
    constexpr int GOLD_BITS_MAX = 40;
    constexpr int POS_BITS = 14;
    // The key's place is packed into the low 14 bits, so every place has to fit there.
    static_assert(RECRUIT_CANDS_MAX <= 1 << POS_BITS);
    int days[DAYS_MAX];
    int days_n = 0;
    int64_t gold_max = 0;
    bool plain = false;
    for (int i = 0; i < n && !plain; ++i) {
        const CandKey &k = s_keys[i];
        // With 40 bits of gold, 6 bits for at most 64 day values and 14 for the place, a packed
        // value needs 60 bits at most. Negative or larger gold would spill into the rank.
        if (k.gold < 0 || k.gold >= (int64_t{1} << GOLD_BITS_MAX)) plain = true;
        if (k.gold > gold_max) gold_max = k.gold;
        // Neighbouring keys often share their days, so the last value found is checked before the
        // full scan.
        if (days_n > 0 && days[days_n - 1] == k.days) continue;
        int d = 0;
        while (d < days_n && days[d] != k.days) ++d;
        if (d < days_n) continue;
        if (days_n == DAYS_MAX) plain = true;
        else
            days[days_n++] = k.days;
    }
    if (plain) {
        // std::sort does not keep equal elements in order, so the build index has to break ties.
        std::sort(s_keys, s_keys + n, [](const CandKey &a, const CandKey &b) {
            if (a.days != b.days) return a.days < b.days;
            if (a.gold != b.gold) return a.gold < b.gold;
            return a.index < b.index;
        });
        return;
    }
    std::sort(days, days + days_n);
    // Counts only the bits in use, which saves passes: a top gold of 5000 takes 13 bits and three
    // day values take 2, so 15 bits are sorted in two passes of 11.
    int gold_bits = 0;
    while (gold_bits < GOLD_BITS_MAX && (gold_max >> gold_bits) != 0) ++gold_bits;
    int rank_bits = 0;
    while (((days_n - 1) >> rank_bits) != 0) ++rank_bits;
    // Each value: the days' rank, the gold and the key's place in its low bits.
    static uint64_t a[RECRUIT_CANDS_MAX];
    static uint64_t b[RECRUIT_CANDS_MAX];
    for (int i = 0; i < n; ++i) {
        const CandKey &k = s_keys[i];
        const uint64_t rank = static_cast<uint64_t>(std::lower_bound(days, days + days_n, k.days) - days);
        // From high to low bits: the rank of the days, the gold, the place in s_keys. Comparing
        // two values as numbers therefore compares days first and gold second.
        a[i] = ((rank << gold_bits | static_cast<uint64_t>(k.gold)) << POS_BITS) | static_cast<uint64_t>(i);
    }
    constexpr int DIGIT = 11;
    uint64_t *from = a;
    uint64_t *to = b;
    // Starts above the place bits, since the keys are already in that order and each pass keeps
    // the order of equal digits.
    for (int shift = POS_BITS; shift < POS_BITS + gold_bits + rank_bits; shift += DIGIT) {
        static int count[1 << DIGIT];
        std::memset(count, 0, sizeof count);
        for (int i = 0; i < n; ++i) ++count[(from[i] >> shift) & ((1 << DIGIT) - 1)];
        int at = 0;
        // Turns the counts into start positions: 2, 0, 3 becomes 0, 2, 2.
        for (int &c : count) {
            const int here = c;
            c = at;
            at += here;
        }
        for (int i = 0; i < n; ++i) to[count[(from[i] >> shift) & ((1 << DIGIT) - 1)]++] = from[i];
        std::swap(from, to);
    }
    static CandKey sorted[RECRUIT_CANDS_MAX];
    // After the last swap the result is in from; its low bits say which key belongs at i. The keys
    // are gathered in a second array because s_keys is still being read.
    for (int i = 0; i < n; ++i) sorted[i] = s_keys[from[i] & ((1u << POS_BITS) - 1)];
    std::memcpy(s_keys, sorted, sizeof(CandKey) * static_cast<size_t>(n));
}

// Whether o, kept before c, is as good as c in every respect.
bool dominates(const CandKey &o, const CandKey &c) {
    // Equality counts as dominating, so of two identical keys only the earlier one survives.
    return o.days <= c.days && o.gold <= c.gold && o.kit_charges >= c.kit_charges && o.hp >= c.hp;
}

// Keeps, in order, the sorted keys that no earlier kept one of the same kit
// dominates; the kept count. Only candidates of the same kit can dominate
// each other.
int pareto_filter_plain(int nk) {
    // Static because of its size. It has one row for each possible kit and one more that collects
    // slots outside the list.
    static int kept_by_kit[KIT_SPELLS_MAX + 2][RECRUIT_CANDS_MAX];
    int kept_n[KIT_SPELLS_MAX + 2] = {};
    int out = 0;
    for (int i = 0; i < s_key_n; ++i) {
        const CandKey c = s_keys[i];
        const int slot = c.slot >= 0 && c.slot < nk ? c.slot : nk;
        bool dominated = false;
        for (int j = 0; j < kept_n[slot] && !dominated; ++j) dominated = dominates(s_keys[kept_by_kit[slot][j]], c);
        if (dominated) continue;
        // Stores the position after compaction, not i, because kept keys move to the front of
        // s_keys. As out never exceeds i, keys still to be read are not overwritten.
        kept_by_kit[slot][kept_n[slot]++] = out;
        s_keys[out++] = c;
    }
    return out;
}

// The same filter with the kept keys grouped by kit, days and kit charges.
// Keys arrive ordered by days, then gold, so within a group gold never falls,
// and hit points rise strictly (a later one with no more hit points would be
// dominated); the best dominator a group offers is its last member with no
// more gold than the candidate.
int pareto_filter(int nk) {
    // The search uses the charges 0, 1, 2, 4 and 8, so five values occur; more than eight send the
    // work to the plain filter, as does too large a group table.
    constexpr int KC_MAX = 8;
    constexpr int GROUPS_MAX = 4096;
    static int days_rank[RECRUIT_CANDS_MAX];
    int kc_values[KC_MAX];
    int kc_n = 0;
    int days_n = 0;
    for (int i = 0; i < s_key_n; ++i) {
        if (s_keys[i].slot < 0 || s_keys[i].slot >= nk) return pareto_filter_plain(nk);
        // Counting changes from key to key gives a proper rank only because the keys are sorted by
        // days.
        if (i == 0 || s_keys[i].days != s_keys[i - 1].days) ++days_n;
        days_rank[i] = days_n - 1;
        int r = 0;
        while (r < kc_n && kc_values[r] != s_keys[i].kit_charges) ++r;
        if (r == kc_n) {
            if (kc_n == KC_MAX) return pareto_filter_plain(nk);
            kc_values[kc_n++] = s_keys[i].kit_charges;
        }
    }
    const int groups = nk * days_n * kc_n;
    if (groups > GROUPS_MAX) return pareto_filter_plain(nk);
    // A group's members sit in one run of the pool, sized by a first count.
    static int group_start[GROUPS_MAX];
    static int group_n[GROUPS_MAX];
    static int64_t pool_gold[RECRUIT_CANDS_MAX];
    static int64_t pool_hp[RECRUIT_CANDS_MAX];
    static int key_group[RECRUIT_CANDS_MAX];
    std::memset(group_n, 0, sizeof(int) * static_cast<size_t>(groups));
    for (int i = 0; i < s_key_n; ++i) {
        int r = 0;
        while (kc_values[r] != s_keys[i].kit_charges) ++r;
        // Lays the three parts out as one index: with 4 day values and 5 charge values, slot 2,
        // day rank 1 and charge place 3 give (2 * 4 + 1) * 5 + 3 = 48.
        key_group[i] = (s_keys[i].slot * days_n + days_rank[i]) * kc_n + r;
        ++group_n[key_group[i]];
    }
    int at = 0;
    for (int g = 0; g < groups; ++g) {
        group_start[g] = at;
        at += group_n[g];
        // From here on group_n counts the members kept so far, while group_start keeps the room
        // reserved for all of them.
        group_n[g] = 0;
    }
    int out = 0;
    for (int i = 0; i < s_key_n; ++i) {
        const CandKey c = s_keys[i];
        bool dominated = false;
        // Only groups with no more days and at least as many charges can hold a dominator; the
        // key's own group is among them.
        for (int d = 0; d <= days_rank[i] && !dominated; ++d) {
            for (int r = 0; r < kc_n && !dominated; ++r) {
                if (kc_values[r] < c.kit_charges) continue;
                const int g = (c.slot * days_n + d) * kc_n + r;
                const int n = group_n[g];
                if (n == 0) continue;
                const int64_t *gold = pool_gold + group_start[g];
                // With kept gold of 10, 40 and 90 and a candidate at 60, upper_bound gives 2 and
                // last is 1, the member at 40. If all cost more, last is -1 and the group offers
                // nothing.
                const int last = static_cast<int>(std::upper_bound(gold, gold + n, c.gold) - gold) - 1;
                dominated = last >= 0 && pool_hp[group_start[g] + last] >= c.hp;
            }
        }
        if (dominated) continue;
        const int g = key_group[i];
        pool_gold[group_start[g] + group_n[g]] = c.gold;
        pool_hp[group_start[g] + group_n[g]] = c.hp;
        ++group_n[g];
        s_keys[out++] = c;
    }
    return out;
}

}  // namespace

// Hands out the shared table itself, so entries change with the next enumeration.
RecruitSource *recruit_sources() {
    return s_sources;
}

int recruit_source_count() {
    return s_source_n;
}

// Null for a troop outside the quotes built last.
const TroopQuote *recruit_quote(int troop) {
    return troop >= 0 && troop < s_quote_n ? &s_quotes[troop] : nullptr;
}

RecruitCandidate *recruit_candidates() {
    return s_cands;
}

int recruit_candidate_count() {
    return s_cand_n;
}

// Rebuilds the source list in a fixed order: the player's garrisons, near dwellings, instant army,
// the home castle's barracks, far dwellings. The cost of reaching another zone is not part of
// unit_cost; candidate_troops accounts for it as days.
void recruit_sources_enumerate(AutoplayContext *ctx) {
    const Game *game = ctx->game;
    const Resources *res = ctx->resources;
    s_source_n = 0;
    int castles = 0;
    for (int i = 0; i < game->castle_count && castles < CASTLE_SOURCES_MAX; ++i) {
        const Castle &castle = game->castles[i];
        if (!castle.id[0]) continue;
        // Counted before the owner is checked, so the limit applies to all named castles and not
        // only to the player's.
        ++castles;
        if (castle.owner != OWNER_PLAYER) continue;
        const CastleDef *def = resources_castle_by_id(res, castle.id);
        if (!def) continue;
        for (const GarrisonSlot &slot : castle.garrison) {
            const int troop = troop_index_of(slot.troop_id);
            if (troop >= 0 && slot.count > 0)
                add_source(SOURCE_GARRISON, troop, slot.count, 0, zone_index_of(res, def->zone), def->x, def->y,
                           castle.id);
        }
    }
    add_dwellings(ctx, true);
    const int instant = spell_index_by_adventure_effect(ADV_EFFECT_INSTANT_ARMY);
    const TroopDef *instant_troop = GameInstantArmyTroop(game);
    if (game->knows_magic && instant >= 0 && instant_troop) {
        const int per_cast = std::max(1, GameInstantArmyPerCast(game));
        // The price of one cast is spread over its troops and raised by 1, so it is never too low:
        // a cost of 1000 at 30 troops a cast gives 33 + 1 = 34. The zone of -1 means that no
        // travel is counted.
        add_source(SOURCE_INSTANT_ARMY, instant_troop->index, static_cast<int>(RECRUIT_UNLIMITED),
                   spell_def(instant)->cost / per_cast + 1, -1, -1, -1, nullptr);
    }
    for (int c = 0; c < res->castle_count; ++c) {
        const CastleDef &def = res->castles[c];
        if (!resources_castle_is_home(&def)) continue;
        for (int t = 0; t < troops_count(); ++t) {
            const TroopDef *troop = troop_by_index(t);
            if (troop && std::strcmp(troop->dwelling, "castle") == 0)
                add_source(SOURCE_BARRACKS, t, static_cast<int>(RECRUIT_UNLIMITED), troop->recruit_cost,
                           zone_index_of(res, def.zone), def.x, def.y, def.id);
        }
        // Only the first home castle supplies barracks; a second would list the same troops again.
        break;
    }
    add_dwellings(ctx, false);
}

// Builds for each troop the number owned and its sources, cheapest first. With full_dwellings a
// dwelling counts as holding at least its maximum population, which answers what could be had
// after restocking.
void quotes_build(AutoplayContext *ctx, bool full_dwellings) {
    const Game *game = ctx->game;
    s_quote_n = std::min(troops_count(), RECRUIT_TROOPS_MAX);
    for (int t = 0; t < s_quote_n; ++t) {
        TroopQuote &q = s_quotes[t];
        const TroopDef *def = troop_by_index(t);
        q.owned = 0;
        q.n = 0;
        for (const ArmySlot &slot : game->army)
            if (slot.count > 0 && def && std::strcmp(slot.troop_id, def->id) == 0) q.owned += slot.count;
        for (int s = 0; s < s_source_n; ++s) {
            // A quote copies the available number, so callers may lower it without touching the
            // source.
            if (s_sources[s].troop != t) continue;
            int available = s_sources[s].available;
            const bool dwelling = s_sources[s].kind == SOURCE_DWELLING || s_sources[s].kind == SOURCE_FAR_DWELLING;
            if (full_dwellings && dwelling && def) available = std::max(available, def->max_population);
            q.source[q.n] = s;
            q.available[q.n] = available;
            ++q.n;
        }
        // candidate_troops takes from the front of this list until it has enough, so the gold is
        // least only if the list is ordered by price.
        for (int a = 0; a < q.n; ++a) {
            for (int b = a + 1; b < q.n; ++b) {
                if (s_sources[q.source[b]].unit_cost < s_sources[q.source[a]].unit_cost) {
                    std::swap(q.source[a], q.source[b]);
                    std::swap(q.available[a], q.available[b]);
                }
            }
        }
    }
}

// Puts more hit points first and breaks ties by the lower index. No two different troops compare
// equal, so the sorted order does not depend on the sort.
int troop_strength_cmp(int a, int b) {
    const int ha = hp_of(a);
    const int hb = hp_of(b);
    if (ha != hb) return ha > hb ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Makes the troop groups that candidates are built from: up to five of the strongest troops of
// each morale group, then the five strongest of all, then every troop alone while there is room.
// It needs current quotes, and it also forgets the per-search answers about zones and gate.
void plan_build() {
    s_gate_ready = -1;
    s_hero_zone = -2;
    s_elsewhere = -1;
    int cands[RECRUIT_TROOPS_MAX];
    int n = 0;
    for (int t = 0; t < s_quote_n; ++t) {
        bool usable = s_quotes[t].owned > 0;
        // A troop counts when the hero owns some or any source has stock; price plays no part yet.
        for (int i = 0; i < s_quotes[t].n && !usable; ++i) usable = s_quotes[t].available[i] > 0;
        if (usable) cands[n++] = t;
    }
    // Sorting once here makes each group below list its strongest troops first, and the singles
    // come in the same order.
    std::sort(cands, cands + n, [](int a, int b) { return troop_strength_cmp(a, b) < 0; });
    s_group_n = 0;
    char letters[32];
    const int nl = troop_morale_groups(letters, 32);
    for (int l = 0; l < nl && s_group_n < RECRUIT_GROUPS_MAX; ++l) {
        TroopGroup g = {};
        for (int i = 0; i < n && g.count < 5; ++i)
            if (troop_by_index(cands[i])->morale_group == letters[l]) g.troops[g.count++] = cands[i];
        if (g.count > 0) s_groups[s_group_n++] = g;
    }
    if (s_group_n < RECRUIT_GROUPS_MAX && n > 0) {
        TroopGroup g = {};
        for (int i = 0; i < n && g.count < 5; ++i) g.troops[g.count++] = cands[i];
        s_groups[s_group_n++] = g;
    }
    for (int i = 0; i < n && s_group_n < RECRUIT_GROUPS_MAX; ++i) {
        TroopGroup g = {};
        g.count = 1;
        g.troops[0] = cands[i];
        s_groups[s_group_n++] = g;
    }
}

// Casts already held plus those the budget can buy, at most 64: with 3 held, a cost of 500 and a
// budget of 2200 it is 3 + 4 = 7. Zero without magic or without such a spell.
int recruit_raise_ceiling(const AutoplayContext *ctx, int64_t budget) {
    const Game *game = ctx->game;
    const SpellDef *raise = spell_def(raise_spell());
    if (!game->knows_magic || !raise) return 0;
    // A cost below 1 adds no casts, which also avoids dividing by zero.
    const int64_t extra = raise->cost < 1 ? 0 : budget / raise->cost;
    return static_cast<int>(std::min<int64_t>(RAISE_CASTS_MAX, spell_charges(game, raise->index) + extra));
}

namespace {

// What every candidate of one search works with: the same for each group,
// order and cast count.
struct BuildTerms {
    int64_t raise_amount;
    const SpellDef *raise;
    // Charges already in hand; only casts beyond these cost gold.
    int raise_held;
    int week_days;
    // Looked up once for all troops, because candidate_troops reads it for each group, order and
    // cast count.
    int hp[RECRUIT_TROOPS_MAX];
};

void build_terms(const AutoplayContext *ctx, BuildTerms *terms) {
    const Game *game = ctx->game;
    terms->raise_amount = GameRaiseControlAmount(game);
    terms->raise = spell_def(raise_spell());
    terms->raise_held = terms->raise ? spell_charges(game, terms->raise->index) : 0;
    terms->week_days = ctx->resources ? ctx->resources->week_days : 0;
    for (int t = 0; t < RECRUIT_TROOPS_MAX; ++t) terms->hp[t] = hp_of(t);
}

// The part of a candidate that its kit does not change: the troops taken for
// a group in one order at k raise-control casts, their gold and the casts'
// gold. False when no troop could be taken.
bool candidate_troops(SearchRequest *req, const BuildTerms &terms, int group, bool reversed, int k,
                      RecruitCandidate *out) {
    AutoplayContext *ctx = req->ctx;
    const Game *game = ctx->game;
    const TroopGroup &g = s_groups[group];
    RecruitCandidate c = {};
    c.group = group;
    c.reversed = reversed ? 1 : 0;
    c.kit = -1;
    c.k = k;
    if (s_hero_zone == -2) s_hero_zone = hero_zone_index(ctx);
    const int hero_zone = s_hero_zone;
    // Leadership at k casts. It is worked out in 64 bits, as k and the amount are multiplied.
    const int64_t lead = static_cast<int64_t>(game->leadership_base) + static_cast<int64_t>(k) * terms.raise_amount;
    for (int j = 0; j < g.count; ++j) {
        // Each troop is sized by itself, so reversing changes neither counts nor gold, only the
        // order of the entries and with it the slots of the simulated army.
        const int troop = g.troops[reversed ? g.count - 1 - j : j];
        const int h = terms.hp[troop];
        if (h <= 0) continue;
        // The most of this troop the leadership controls: 200 leadership and 50 hit points allow
        // 4. Every entry gets the full leadership; it is not shared out among them.
        const int64_t control = lead / h;
        if (control <= 0) continue;
        const TroopQuote &q = s_quotes[troop];
        int64_t want = control;
        // Owned troops come first and cost nothing; only the rest is drawn from the sources.
        int64_t taken = std::min<int64_t>(q.owned, want);
        for (int i = 0; i < q.n && taken < want; ++i) {
            const int64_t take = std::min<int64_t>(q.available[i], want - taken);
            if (take <= 0) continue;
            const RecruitSource &src = s_sources[q.source[i]];
            taken += take;
            c.gold += take * src.unit_cost;
            // Marks each foreign zone that has to be visited, once however many troops come from
            // it. Garrisons and sources without a zone are left out.
            if (src.kind != SOURCE_GARRISON && src.zone >= 0 && src.zone != hero_zone) c.zone_mask |= 1u << (src.zone % 32);
        }
        if (taken <= 0) continue;
        c.troops[c.entries] = troop;
        c.counts[c.entries] = static_cast<int>(taken);
        c.hp += taken * h;
        ++c.entries;
    }
    // A group whose troops are all beyond the hero's leadership or out of stock gives no
    // candidate.
    if (c.entries == 0) return false;
    const SpellDef *raise = terms.raise;
    if (raise) {
        const int held = terms.raise_held;
        // Only the missing casts are bought: k = 5 with 2 held at 300 each adds 900.
        if (k > held) c.gold += static_cast<int64_t>(k - held) * raise->cost;
        if (k > 0 && req->query && s_elsewhere < 0) s_elsewhere = castle_elsewhere(ctx, req->query) ? 1 : 0;
        if (k > 0 && req->query && s_elsewhere == 1) {
            if (s_gate_ready < 0) {
                const CastleDef *def = resources_castle_by_id(ctx->resources, req->query->target_id);
                s_gate_ready = fight_zone_gate_ready(ctx, def->zone) ? 1 : 0;
            }
            // For a castle in another zone that the gate does not reach, all k casts are charged
            // once more, with no deduction for those in hand.
            if (!s_gate_ready) c.gold += static_cast<int64_t>(k) * raise->cost;
        }
    }
    // One full week for each foreign zone: two zones and a week of 5 days make 10 days, however
    // near the zones are.
    c.days = popcount(c.zone_mask) * terms.week_days;
    *out = c;
    return true;
}

// Appends the candidate of troops with a kit of kit_charges charges of kit.
void add_candidate(SearchRequest *req, const RecruitCandidate &troops, int kit, int kit_charges) {
    // Does not check for room; the caller has to make sure that the table is not full.
    RecruitCandidate &c = s_cands[s_cand_n++];
    c = troops;
    c.kit = kit;
    c.kit_charges = kit_charges;
    const SpellDef *kit_def = spell_def(kit);
    if (kit_def) {
        const int held = spell_charges(req->ctx->game, kit);
        if (held < kit_charges) c.gold += static_cast<int64_t>(kit_charges - held) * kit_def->cost;
    }
    // Kept as a flag instead of rejecting the candidate, so callers with a real budget must test
    // it before they simulate.
    c.affordable = req->budget >= c.gold;
}

}  // namespace

// Builds a single candidate and appends it, affordable or not; nothing is appended when no troops
// can be had. It works the terms out anew on each call, which suits the short checks further down,
// while the full search shares them.
void build_candidate(SearchRequest *req, int group, bool reversed, int kit, int kit_charges, int k) {
    if (s_cand_n >= RECRUIT_CANDS_MAX) {
        watchdog_hit("cand-arena");
        return;
    }
    BuildTerms terms;
    build_terms(req->ctx, &terms);
    RecruitCandidate troops;
    if (candidate_troops(req, terms, group, reversed, k, &troops)) add_candidate(req, troops, kit, kit_charges);
}

// Turns a candidate into an army, leadership and charges and asks the fight prediction whether it
// wins. The game itself is not changed.
bool cand_sim(SearchRequest *req, const RecruitCandidate *cand) {
    AutoplayContext *ctx = req->ctx;
    const Game *game = ctx->game;
    ArmySlot slots[5] = {};
    bool used[5] = {};
    int n = 0;
    // Troops the hero already has keep their order in the army, and new ones follow. The numbers
    // are the candidate's, so a stack may be larger or smaller than the one held, and owned troops
    // outside the candidate do not fight.
    for (const ArmySlot &held : game->army) {
        if (!held.troop_id[0] || held.count <= 0) continue;
        for (int e = 0; e < cand->entries; ++e) {
            const TroopDef *def = troop_by_index(cand->troops[e]);
            if (used[e] || !def || std::strcmp(def->id, held.troop_id) != 0) continue;
            // Each entry fills one slot at most, so a troop held in two stacks appears once with
            // its total. With at most five entries, slots cannot overflow.
            used[e] = true;
            game_copy_id(slots[n].troop_id, sizeof slots[n].troop_id, def->id);
            slots[n].count = cand->counts[e];
            ++n;
            break;
        }
    }
    for (int e = 0; e < cand->entries && n < 5; ++e) {
        if (used[e]) continue;
        const TroopDef *def = troop_by_index(cand->troops[e]);
        if (!def) continue;
        game_copy_id(slots[n].troop_id, sizeof slots[n].troop_id, def->id);
        slots[n].count = cand->counts[e];
        ++n;
    }
    const int lead = game->leadership_base + cand->k * GameRaiseControlAmount(game);
    int charges[64] = {};
    const int count = std::min(game->spell_count, 64);
    for (int i = 0; i < count; ++i) charges[i] = spell_charges(game, i);
    // Raises the kit spell to the bought number of charges but never lowers a larger stock.
    if (cand->kit >= 0 && cand->kit < count && charges[cand->kit] < cand->kit_charges)
        charges[cand->kit] = cand->kit_charges;
    const Resources *res = ctx->resources;
    const int week_days = res ? res->week_days : 0;
    // Weeks spent gathering plus those the query already assumes: 10 days at 5 a week with 1 from
    // the query give 3. Without a usable week length a fixed 5 stands in for the gathering.
    const int weeks = (week_days < 1 ? 5 : cand->days / week_days) + req->query->weeks;
    return predict_combat_cached(ctx, req->query->is_foe, req->query->target_id, req->query->target_name,
                                 req->query->garrison, slots, lead, charges, weeks, nullptr);
}

// The search's order, days before gold, without the build index; 0 means that neither is
// preferable.
int cand_cmp(const RecruitCandidate *a, const RecruitCandidate *b) {
    if (a->days != b->days) return a->days < b->days ? -1 : 1;
    if (a->gold != b->gold) return a->gold < b->gold ? -1 : 1;
    return 0;
}

// Runs the whole search and returns the winner's index in s_cands, or -1. The index and the tables
// stay good only until the next search.
int search_all_inner(SearchRequest *req) {
    s_gate_ready = -1;
    s_hero_zone = -2;
    s_elsewhere = -1;
    AutoplayContext *ctx = req->ctx;
    const Game *game = ctx->game;
    recruit_sources_enumerate(ctx);
    quotes_build(ctx, false);
    plan_build();
    s_cand_n = 0;
    int kits[KIT_SPELLS_MAX + 1];
    const int nk = kit_list(game, kits);
    // The caller's floor may lift the count above both what the budget buys and the limit of 64.
    const int ceiling = std::max(recruit_raise_ceiling(ctx, req->budget), req->raise_floor);
    static const int kLevels[] = {1, 2, 4, 8};
    constexpr int LEVELS = 4;
    // What each kit at each level adds in gold, and the troops of every
    // group, order and cast count: a candidate is one of each.
    int64_t kit_gold[KIT_SPELLS_MAX + 1][LEVELS] = {};
    for (int ki = 0; ki < nk; ++ki) {
        const SpellDef *kit_def = spell_def(kits[ki]);
        if (!kit_def) continue;
        const int held = spell_charges(game, kits[ki]);
        for (int li = 0; li < LEVELS; ++li)
            if (held < kLevels[li]) kit_gold[ki][li] = static_cast<int64_t>(kLevels[li] - held) * kit_def->cost;
    }
    const int per_order = ceiling + 1;
    // Static so that repeated searches reuse the memory. Entries of an earlier search remain in
    // it, but only the places written in this run are keyed.
    static std::vector<RecruitCandidate> troops;
    static std::vector<int> kept_k;
    troops.resize(static_cast<size_t>(s_group_n) * 2 * static_cast<size_t>(per_order));
    kept_k.resize(static_cast<size_t>(per_order));
    BuildTerms terms;
    build_terms(ctx, &terms);
    // The build counts every candidate against the arena, affordable or not;
    // only affordable ones are keyed. Once the arena is full, every further
    // cast count of the group's kits is one watchdog hit.
    int built = 0;
    s_key_n = 0;
    int64_t dropped = 0;
    RecruitCandidate cheapest = {};
    for (int g = 0; g < s_group_n && built < RECRUIT_CANDS_MAX; ++g) {
        bool skip = false;
        // One excluded troop rules out the whole group; the remaining troops can still occur in
        // other groups.
        for (int j = 0; j < s_groups[g].count; ++j) skip = skip || excluded(req->query, s_groups[g].troops[j]);
        if (skip) continue;
        for (int order = 0; order < 2; ++order) {
            const int base = (g * 2 + order) * per_order;
            // A cast count is kept when its troops add at least a 32nd to the
            // hit points of the last count kept; the same for every kit.
            int kept_n = 0;
            int64_t last_hp = -1;
            for (int k = 0; k <= ceiling; ++k) {
                RecruitCandidate &t = troops[static_cast<size_t>(base + k)];
                if (!candidate_troops(req, terms, g, order == 1, k, &t)) continue;
                // Shifting by 5 divides by 32: after 3200 hit points the next count kept needs at
                // least 100 more. This drops casts that add too little to be worth simulating.
                if (last_hp >= 0 && t.hp - last_hp < (last_hp >> 5)) continue;
                kept_k[static_cast<size_t>(kept_n++)] = k;
                last_hp = t.hp;
            }
            for (int ki = 0; ki < nk; ++ki) {
                // Without a kit there is just one level, of 0 charges and no added gold.
                const int levels = kits[ki] < 0 ? 1 : LEVELS;
                for (int li = 0; li < levels; ++li) {
                    const int level = kits[ki] < 0 ? 0 : kLevels[li];
                    const int64_t extra = kits[ki] < 0 ? 0 : kit_gold[ki][li];
                    // The first cast count that no longer fits, or -1 while there is room; 0 means
                    // that nothing of this level fits.
                    int full_from = built >= RECRUIT_CANDS_MAX ? 0 : -1;
                    for (int i = 0; i < kept_n && full_from < 0; ++i) {
                        const int k = kept_k[static_cast<size_t>(i)];
                        const RecruitCandidate &t = troops[static_cast<size_t>(base + k)];
                        const int64_t gold = t.gold + extra;
                        const int index = built++;
                        if (built >= RECRUIT_CANDS_MAX) full_from = k + 1;
                        if (req->budget < gold) {
                            // Remembers the cheapest candidate over the budget, for the diagnostic
                            // line only.
                            if (dropped++ == 0 || gold < cheapest.gold) {
                                cheapest = t;
                                cheapest.gold = gold;
                            }
                            continue;
                        }
                        // Keeps a short key in place of the whole candidate; base + k finds the
                        // troops again once the filter is done.
                        s_keys[s_key_n++] = {t.days, index, gold, t.hp, level, ki, base + k};
                    }
                    // With a ceiling of 10 and the last room used at k = 6, full_from is 7 and
                    // four hits are reported, for 7 to 10.
                    if (full_from >= 0 && full_from <= ceiling) watchdog_hit_times("cand-arena", ceiling + 1 - full_from);
                }
            }
        }
    }
    if (dropped > 0 && tmk_diag_verbose() && !req->probe)
        std::printf("[RECRUIT] unrealizable drop: n=%" PRId64 " cheapest gold=%" PRId64 " days=%d hp=%" PRId64 "\n",
                    dropped, cheapest.gold, cheapest.days, cheapest.hp);
    const int universe = built;
    // Must come before the filter, which relies on the order by days and gold.
    sort_keys();
    const int kept_before = s_key_n;
    s_cand_n = pareto_filter(nk);
    // Only now are full candidates written, so the costly copies are limited to those that
    // survived.
    for (int i = 0; i < s_cand_n; ++i) {
        const CandKey &key = s_keys[i];
        RecruitCandidate &c = s_cands[i];
        c = troops[static_cast<size_t>(key.troops)];
        c.kit = kits[key.slot];
        c.kit_charges = key.kit_charges;
        c.gold = key.gold;
        c.affordable = true;
    }
    int rungs[RECRUIT_RUNGS_MAX];
    const int nr = build_rungs(rungs);
    if (tmk_diag_verbose())
        std::printf("[SIM-STACK] universe=%d kept=%d pareto=%d rungs=%d\n", universe, kept_before, s_cand_n, nr);
    // A probe asks only whether some rung wins. It starts at the end of the list and takes the
    // first winner, which need not be the cheapest.
    if (req->probe) {
        for (int r = nr - 1; r >= 0; --r)
            if (cand_sim(req, &s_cands[rungs[r]])) return rungs[r];
        return -1;
    }
    for (int r = 0; r < nr; ++r) {
        const RecruitCandidate &c = s_cands[rungs[r]];
        if (tmk_diag_verbose())
            std::printf("[SIM-RUNG] idx=%d days=%d gold=%" PRId64 " hp=%" PRId64 " kit=%d k=%d\n", rungs[r], c.days,
                        c.gold, c.hp, c.kit, c.k);
        if (!cand_sim(req, &c)) continue;
        int d = rungs[r];
        if (r > 0) {
            // The previous rung has just lost, so the cheapest winner may lie between the two.
            // When the previous rung was a run's strongest, its index can be above d, and there is
            // nothing to bisect.
            int w = rungs[r - 1];
            if (w + 1 < d) {
                // w stands for a loser and d for a simulated winner throughout, so the result has
                // always won a simulation. From 10 and 20, a win at 15 and losses at 12 and 13
                // lead to 14. It is the cheapest only as far as winning holds from one candidate
                // to the next dearer one.
                while (d - w > 1) {
                    const int mid = w + (d - w) / 2;
                    if (cand_sim(req, &s_cands[mid]))
                        d = mid;
                    else
                        w = mid;
                }
            }
        }
        return d;
    }
    return -1;
}

// Hashes the game state, the query and the exclusions, and repeats a full search only for a new
// key. Whatever new state the search or the simulation comes to depend on has to be added to the
// hash, or old results will be returned for changed games.
int search_all(SearchRequest *req) {
    if (!s_rcache_on) return search_all_inner(req);
    const Game *game = req->ctx->game;
    Hash64 h;
    for (const ArmySlot &slot : game->army) {
        h.text(slot.troop_id);
        h.i64(slot.count);
    }
    const int64_t scalars[] = {game->gold,        game->leadership_base, game->leadership_current,
                               game->spell_power, game->max_spells,      game->knows_magic ? 1 : 0,
                               game->siege_weapons};
    for (int64_t v : scalars) h.i64(v);
    for (int i = 0; i < game->spell_count; ++i) h.i64(spell_charges(game, i));
    h.i64(game->dwellings.count);
    for (int i = 0; i < game->dwellings.count; ++i) {
        h.text(game->dwellings.items[i].troop_id);
        h.i64(game->dwellings.items[i].count);
        h.text(game->dwellings.items[i].zone);
    }
    for (int i = 0; i < game->castle_count; ++i) {
        const Castle &c = game->castles[i];
        h.i64(c.owner);
        h.text(c.villain);
        for (const GarrisonSlot &g : c.garrison) {
            h.text(g.troop_id);
            h.i64(g.count);
        }
    }
    h.text(game->zone);
    for (int i = 0; i < game->zone_count && game->zones_discovered; ++i) h.i64(game->zones_discovered[i] ? 1 : 0);
    h.text(game->name);
    h.text(game->class_id);
    h.i64(game->rank_index);
    h.text(game->rank_id);
    h.text(game->rank_title);
    h.i64(game->difficulty);
    h.i64(game->mount);
    h.i64(static_cast<int64_t>(game->seed));
    h.i64(req->budget);
    h.i64(req->raise_floor);
    h.i64(req->probe ? 1 : 0);
    h.i64(req->query->tag);
    h.i64(req->query->is_foe);
    // Null and empty targets get the same key.
    h.text(req->query->target_id ? req->query->target_id : "");
    for (const GarrisonSlot &g : req->query->garrison) {
        h.text(g.troop_id);
        h.i64(g.count);
    }
    h.i64(req->query->weeks);
    // The count goes in ahead of the entries. They are hashed in table order, so the same
    // exclusions added in another order give another key.
    h.i64(s_excl_n);
    for (int i = 0; i < s_excl_n; ++i) {
        h.text(s_excl[i].target);
        h.i64(s_excl[i].troop);
    }
    // The mask works as a remainder only while CACHE_SLOTS is a power of two; 16384 uses the low
    // 14 bits. A different key in the same slot is simply replaced.
    RecruitCacheSlot &slot = s_rcache[h.h & (CACHE_SLOTS - 1)];
    if (slot.valid && slot.key == h.h) {
        ++s_rcache_hits;
        if (!slot.found) return -1;
        // A hit restores just the winner, at index 0. Sources, quotes and groups still belong to
        // whatever ran last, so a caller that needs them has to rebuild them.
        s_cands[0] = slot.winner;
        s_cand_n = 1;
        return 0;
    }
    ++s_rcache_misses;
    const int found = search_all_inner(req);
    slot.key = h.h;
    slot.valid = true;
    slot.found = found >= 0;
    if (found >= 0) slot.winner = s_cands[found];
    return found;
}

// Tells whether the target could be beaten with unlimited gold and restocked dwellings, using each
// group in both orders at the highest cast count and no kit. It bypasses the cache and overwrites
// the shared tables.
bool stock_relaxed_wins(AutoplayContext *ctx, const FightQuery *query) {
    s_gate_ready = -1;
    s_hero_zone = -2;
    s_elsewhere = -1;
    recruit_sources_enumerate(ctx);
    quotes_build(ctx, true);
    plan_build();
    s_cand_n = 0;
    SearchRequest req = {ctx, query, RECRUIT_UNLIMITED, 0, true};
    const int k = recruit_raise_ceiling(ctx, RECRUIT_UNLIMITED);
    for (int g = 0; g < s_group_n; ++g) {
        build_candidate(&req, g, false, -1, 0, k);
        build_candidate(&req, g, true, -1, 0, k);
    }
    // Tries the last built first, which are the groups of a single troop; any win settles the
    // question.
    for (int i = s_cand_n - 1; i >= 0; --i)
        if (cand_sim(&req, &s_cands[i])) return true;
    return false;
}

// Finds the winner for the hero's present gold and fills counts with what it would draw from
// garrisons and dwellings, whose stock can run out. Counts is cleared even when there is no winner
// and the result is false.
bool recruit_winner_finite_draw(AutoplayContext *ctx, const FightQuery *query, int counts[RECRUIT_TROOPS_MAX]) {
    std::memset(counts, 0, sizeof(int) * RECRUIT_TROOPS_MAX);
    SearchRequest req = {ctx, query, ctx->game->gold, 0, false};
    const int found = search_all(&req);
    if (found < 0) return false;
    // A copy, not a reference into the shared table.
    const RecruitCandidate winner = s_cands[found];
    // The search may have been answered from the cache, which leaves the sources and quotes of an
    // earlier call in place.
    recruit_sources_enumerate(ctx);
    quotes_build(ctx, false);
    for (int e = 0; e < winner.entries; ++e) {
        const TroopQuote &q = s_quotes[winner.troops[e]];
        int need = winner.counts[e] - q.owned;
        for (int i = 0; i < q.n && need > 0; ++i) {
            const int kind = s_sources[q.source[i]].kind;
            // Unlimited sources are passed over even if cheaper, so the draw on limited stock is
            // put at its highest: a need of 10 with 6 in a dwelling counts 6, whatever the
            // barracks could supply.
            if (kind == SOURCE_INSTANT_ARMY || kind == SOURCE_BARRACKS) continue;
            const int take = std::min(need, q.available[i]);
            if (take <= 0) continue;
            counts[winner.troops[e]] += take;
            need -= take;
        }
    }
    return true;
}

// Tells whether the query can still be won for the present gold after counts have been taken from
// the limited stocks, typically the draw that another fight's winner makes. Troops in the army are
// not reduced.
bool recruit_winner_survives_less(AutoplayContext *ctx, const FightQuery *query,
                                  const int counts[RECRUIT_TROOPS_MAX], bool full_dwellings) {
    s_gate_ready = -1;
    s_hero_zone = -2;
    s_elsewhere = -1;
    recruit_sources_enumerate(ctx);
    for (int s = 0; s < s_source_n; ++s) {
        RecruitSource &src = s_sources[s];
        if (src.kind == SOURCE_INSTANT_ARMY || src.kind == SOURCE_BARRACKS) continue;
        // The whole count is taken from each limited source of the troop, not divided among them,
        // so the test errs towards too little stock.
        src.available = std::max(0, src.available - counts[src.troop]);
    }
    quotes_build(ctx, full_dwellings);
    for (int t = 0; t < s_quote_n; ++t) {
        TroopQuote &q = s_quotes[t];
        for (int i = 0; i < q.n; ++i) {
            const int kind = s_sources[q.source[i]].kind;
            if (kind == SOURCE_INSTANT_ARMY || kind == SOURCE_BARRACKS) continue;
            // quotes_build has just lifted dwellings back to their maximum population, which
            // undoes the reduction made in the sources, so the quotes have to be reduced as well.
            if (full_dwellings) q.available[i] = std::max(0, q.available[i] - counts[t]);
        }
    }
    plan_build();
    s_cand_n = 0;
    SearchRequest req = {ctx, query, ctx->game->gold, 0, true};
    const int k = recruit_raise_ceiling(ctx, ctx->game->gold);
    for (int g = 0; g < s_group_n; ++g) {
        build_candidate(&req, g, false, -1, 0, k);
        build_candidate(&req, g, true, -1, 0, k);
    }
    // Unlike the relaxed check above, candidates beyond the hero's gold are skipped.
    for (int i = s_cand_n - 1; i >= 0; --i)
        if (s_cands[i].affordable && cand_sim(&req, &s_cands[i])) return true;
    return false;
}

// Switching off leaves the stored results in place, and they count again once it is switched on;
// recruit_cache_reset discards them.
void recruit_cache_enable(bool on) {
    s_rcache_on = on;
}

void recruit_cache_reset() {
    for (RecruitCacheSlot &slot : s_rcache) slot.valid = false;
    s_rcache_hits = 0;
    s_rcache_misses = 0;
}

// Either pointer may be null when only one number is wanted.
void recruit_cache_stats(int64_t *hits, int64_t *misses) {
    if (hits) *hits = s_rcache_hits;
    if (misses) *misses = s_rcache_misses;
}

// True when two castle gate charges are in hand or can be bought, and the gate leads to a castle
// in the zone.
bool fight_zone_gate_ready(AutoplayContext *ctx, const char *zone_id) {
    Game *game = ctx->game;
    const int spell = gate_spell_index(GATE_CASTLE);
    const SpellDef *def = spell_def(spell);
    if (!game->knows_magic || !def || !zone_id) return false;
    if (spell_charges(game, spell) < 2) {
        // A single held charge does not lower the price: with fewer than 2, gold for both is
        // required, and a town must sell the spell.
        if (!town_selling(game, spell) || game->gold < 2 * def->cost) return false;
    }
    GateDestination rows[26];
    const int n = GameGateDestinations(game, false, rows, 26);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(rows[i].zone, zone_id) == 0) return true;
    return false;
}

// Also resets the realizing side, which recruit_exclusions_clear_for does not.
void recruit_exclusions_reset() {
    s_excl_n = 0;
    recruit_realize_reset();
}

// True only when a new pair was stored. False for an empty target, a full table or a known pair,
// so a caller that retries after adding an exclusion can stop on false.
bool recruit_exclusion_add(const char *target, int troop) {
    if (!target || !target[0] || s_excl_n >= RECRUIT_EXCL_MAX) return false;
    for (int i = 0; i < s_excl_n; ++i)
        if (s_excl[i].troop == troop && std::strcmp(s_excl[i].target, target) == 0) return false;
    game_copy_id(s_excl[s_excl_n].target, sizeof s_excl[s_excl_n].target, target);
    s_excl[s_excl_n].troop = troop;
    ++s_excl_n;
    return true;
}

// Closes the gaps in place, keeps the order of the others and returns how many were removed.
int recruit_exclusions_clear_for(const char *target) {
    if (!target) return 0;
    int out = 0;
    int removed = 0;
    for (int i = 0; i < s_excl_n; ++i) {
        if (std::strcmp(s_excl[i].target, target) == 0) {
            ++removed;
            continue;
        }
        s_excl[out++] = s_excl[i];
    }
    s_excl_n = out;
    return removed;
}

int recruit_exclusion_count() {
    return s_excl_n;
}
