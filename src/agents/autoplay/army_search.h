// The winning-army search: where troops can be had, candidate armies priced
// from them, the ones nothing cheaper dominates, and simulated rungs with a
// bisection for the cheapest winner; a result cache in front of it.
#pragma once

#include <cstdint>

#include "world/game.h"

struct AutoplayContext;

struct FightQuery {
    int tag;  // not read by the search
    int is_foe;
    const char *target_id;
    const char *target_name;
    GarrisonSlot garrison[5];
    int weeks;
};

constexpr int64_t RECRUIT_UNLIMITED = 0x1FFFFFFF;
constexpr int RECRUIT_SOURCES_MAX = 227;
constexpr int RECRUIT_TROOPS_MAX = 32;
constexpr int RECRUIT_GROUPS_MAX = 40;
constexpr int RECRUIT_CANDS_MAX = 16384;
constexpr int RECRUIT_EXCL_MAX = 128;
constexpr int RECRUIT_RUNGS_MAX = 16;

struct SearchRequest {
    AutoplayContext *ctx;
    const FightQuery *query;
    int64_t budget;
    int raise_floor;
    bool probe;
};

enum RecruitSourceKind : int {
    SOURCE_GARRISON = 0,
    SOURCE_DWELLING = 1,
    SOURCE_INSTANT_ARMY = 2,
    SOURCE_BARRACKS = 3,
    SOURCE_FAR_DWELLING = 4,
};

struct RecruitSource {
    int kind;
    int troop;
    int available;
    int unit_cost;
    int zone;
    int x;
    int y;
    char name[24];
};

struct TroopQuote {
    int owned;
    int n;
    int source[RECRUIT_SOURCES_MAX];
    int available[RECRUIT_SOURCES_MAX];
};

struct TroopGroup {
    int count;
    int troops[5];
};

struct RecruitCandidate {
    int group;
    int reversed;
    int kit;
    int kit_charges;
    int k;
    int troops[5];
    int counts[5];
    int entries;
    int64_t hp;
    int days;
    int64_t gold;
    uint32_t zone_mask;
    bool affordable;
};

struct RecruitExclusion {
    char target[32];
    int troop;
};

// The search's tables, rebuilt by every search.
RecruitSource *recruit_sources();
int recruit_source_count();
const TroopQuote *recruit_quote(int troop);
RecruitCandidate *recruit_candidates();
int recruit_candidate_count();

int search_all(SearchRequest *req);
int search_all_inner(SearchRequest *req);
void recruit_sources_enumerate(AutoplayContext *ctx);
void quotes_build(AutoplayContext *ctx, bool full_dwellings);
void plan_build();
void build_candidate(SearchRequest *req, int group, bool reversed, int kit, int kit_charges, int k);
bool cand_sim(SearchRequest *req, const RecruitCandidate *cand);
int cand_cmp(const RecruitCandidate *a, const RecruitCandidate *b);
int troop_strength_cmp(int a, int b);
// How many raise-control casts a budget allows (64 at most), 0 without magic or the spell.
int recruit_raise_ceiling(const AutoplayContext *ctx, int64_t budget);

bool stock_relaxed_wins(AutoplayContext *ctx, const FightQuery *query);
bool recruit_winner_finite_draw(AutoplayContext *ctx, const FightQuery *query, int counts[RECRUIT_TROOPS_MAX]);
bool recruit_winner_survives_less(AutoplayContext *ctx, const FightQuery *query,
                                  const int counts[RECRUIT_TROOPS_MAX], bool full_dwellings);
void recruit_cache_enable(bool on);
void recruit_cache_reset();
void recruit_cache_stats(int64_t *hits, int64_t *misses);
bool fight_zone_gate_ready(AutoplayContext *ctx, const char *zone_id);

void recruit_exclusions_reset();
// Adds an exclusion when it is new and there is room; true when added.
bool recruit_exclusion_add(const char *target, int troop);
// Removes the exclusions of one fight; how many were removed.
int recruit_exclusions_clear_for(const char *target);
int recruit_exclusion_count();
