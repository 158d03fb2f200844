// The solver's outer search: a tree of world states reached by successful
// attempts, kept in a balanced frontier ordered by creation (newest first),
// with node snapshots and path segments so that any node can be restored.
#pragma once

#include <cstdint>

#include "agents/autoplay/planner.h"
#include "agents/autoplay/world_snap.h"

struct AutoplayContext;
struct RecEntry;

struct SearchNode {
    SearchNode *parent;
    int refs;
    WorldSnap snapshot;
    RecEntry *segment;
    int segment_n;
    PlannerState *planner;
    PlanCandidate *candidates;
    int candidate_n;
    int branch;
    bool wait_retried;
    bool sacrificed;
    int64_t seq;
    int children;
    uint64_t signature;
    int kept_chain;
    int depth;
    int done;
    int remaining;
};

struct BalNode {
    int key;
    SearchNode *value;
    BalNode *left;
    BalNode *right;
    int height;
};

struct BalTree {
    BalNode *root;
    int size;
};

typedef void (*BalFreeFn)(SearchNode *value);

BalTree *baltree_new();
void baltree_free(BalTree *tree, BalFreeFn callback);
int baltree_size(const BalTree *tree);
bool baltree_insert(BalTree *tree, int key, SearchNode *value);
SearchNode *baltree_pop_min(BalTree *tree, int *key);
SearchNode *baltree_pop_max(BalTree *tree, int *key);

constexpr int SEARCH_EXPANSIONS_MAX = 200000;
constexpr int SEARCH_FRONTIER_MAX = 256;

bool search_run(AutoplayContext *ctx, int *best_done, int *total);
SearchNode *node_capture(AutoplayContext *ctx, SearchNode *parent, int mark, const PlannerState *planner,
                         int start_days, int total);
bool node_restore(AutoplayContext *ctx, SearchNode *node);
bool node_fill_candidates(AutoplayContext *ctx, SearchNode *node);
uint64_t sig_live(AutoplayContext *ctx);
void node_unref(SearchNode *node);
void node_unref_cb(SearchNode *node);

// Counters of the last search, for tests and the benchmark.
struct SearchStats {
    int64_t expansions;
    int64_t evicted;
    int64_t restarts;
    int64_t ok;
    int64_t kept;
    int64_t fail;
    int64_t term;
    int64_t loop;
    int max_frontier;
};
const SearchStats *search_last_stats();
