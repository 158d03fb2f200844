// The solver's outer search: a tree of world states reached by successful
// attempts, kept in a balanced frontier ordered by creation (newest first),
// with node snapshots and path segments so that any node can be restored.
#include "agents/autoplay/search.h"

#include <time.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "agents/autoplay/army_search.h"
#include "agents/autoplay/autoplay.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/navigation.h"
#include "agents/autoplay/objectives.h"
#include "agents/autoplay/record_sink.h"
#include "agents/fight_prediction.h"
#include "world/game.h"
#include "world/game_rng.h"

namespace {

// ---------------------------------------------------------------- frontier

int height(const BalNode *n) {
    // An empty subtree counts as height 0, so a leaf gets height 1 and callers need no null check
    // before comparing sides.
    return n ? n->height : 0;
}

// Reads the children's stored heights without descending, so both must already be right; work has
// to go from the bottom up.
void update(BalNode *n) {
    n->height = 1 + std::max(height(n->left), height(n->right));
}

// Lifts the left child x above y and hands x's right subtree to y, which keeps key order. The
// caller must store the returned root in place of y.
BalNode *rotate_right(BalNode *y) {
    BalNode *x = y->left;
    y->left = x->right;
    x->right = y;
    // y now hangs below x, so its height has to be settled before x's is derived from it.
    update(y);
    update(x);
    return x;
}

BalNode *rotate_left(BalNode *x) {
    BalNode *y = x->right;
    x->right = y->left;
    y->left = x;
    update(x);
    update(y);
    return y;
}

// Restores the AVL rule that sibling heights differ by at most 1, given that both subtrees already
// obey it. It returns the root of the subtree, which may have changed, so callers must reassign
// their link.
BalNode *rebalance(BalNode *n) {
    update(n);
    const int balance = height(n->left) - height(n->right);
    if (balance > 1) {
        // When the left child leans right, a single rotation would only move the excess height to
        // the other side. Turning the child left first makes the shape straight: keys 3, 1, 2
        // inserted in that order become 2 over 1 and 3.
        if (height(n->left->left) < height(n->left->right)) n->left = rotate_left(n->left);
        return rotate_right(n);
    }
    if (balance < -1) {
        if (height(n->right->right) < height(n->right->left)) n->right = rotate_right(n->right);
        return rotate_left(n);
    }
    return n;
}

// Equal keys go right, so of two equal keys the one inserted earlier leaves first through
// take_min. Rebalancing happens on the way back up the recursion, along the path that was walked.
BalNode *insert_node(BalNode *root, BalNode *node) {
    if (!root) return node;
    if (node->key < root->key)
        root->left = insert_node(root->left, node);
    else
        root->right = insert_node(root->right, node);
    return rebalance(root);
}

// Needs a non-null root, which pop_end checks. The node is unlinked but not deleted: it is passed
// back through out, and its right subtree takes its place.
BalNode *take_min(BalNode *root, BalNode **out) {
    if (!root->left) {
        *out = root;
        return root->right;
    }
    root->left = take_min(root->left, out);
    return rebalance(root);
}

// Mirror of take_min: the rightmost node goes out and its left subtree moves up.
BalNode *take_max(BalNode *root, BalNode **out) {
    if (!root->right) {
        *out = root;
        return root->left;
    }
    root->right = take_max(root->right, out);
    return rebalance(root);
}

// Children go before their parent because the links are read from the node that is deleted last. A
// null callback frees the tree nodes and leaves the values alone.
void free_nodes(BalNode *n, BalFreeFn callback) {
    if (!n) return;
    free_nodes(n->left, callback);
    free_nodes(n->right, callback);
    if (callback) callback(n->value);
    delete n;
}

// ---------------------------------------------------------------- stopwatches

struct Stopwatch {
    int64_t count;
    double total_ms;
    double max_ms;
    // Bucket b counts durations from 2^b up to 2^(b+1) microseconds. Bucket 0 also takes
    // everything under 1 microsecond, and bucket 31 everything too long for the others.
    int64_t buckets[32];
};

Stopwatch s_sw_step, s_sw_open, s_sw_cand, s_sw_capture, s_sw_restore;
// Last sequence number handed out; node_capture increments it first, so the root of a run gets 1.
int64_t s_node_seq;
SearchStats s_stats;

// The monotonic clock is not moved by changes to the wall time, so differences are meaningful
// while a single value is not.
double now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void sw_add(Stopwatch *sw, double ms) {
    ++sw->count;
    sw->total_ms += ms;
    if (ms > sw->max_ms) sw->max_ms = ms;
    int64_t us = static_cast<int64_t>(ms * 1000.0);
    int b = 0;
    // Counts halvings down to 1, which is the floor of the base-2 logarithm. For 5 ms, 5000
    // microseconds halve 12 times, and 4096 <= 5000 < 8192 puts the sample in bucket 12.
    while (us >= 2 && b < 31) {
        us /= 2;
        ++b;
    }
    ++sw->buckets[b];
}

// Measures its own scope: the destructor adds the elapsed time, so an early return is timed too.
// The braces around its uses decide what is counted.
struct Timed {
    Stopwatch *sw;
    double start;
    explicit Timed(Stopwatch *s) : sw(s), start(now_ms()) {}
    ~Timed() { sw_add(sw, now_ms() - start); }
};

// Approximate median: walks the buckets until half the samples are covered and returns that
// bucket's lower edge in milliseconds. A median sample of 5 ms is therefore reported as 4.096 ms.
// Callers must skip a stopwatch with no samples, since count 0 already satisfies the test at the
// first bucket.
double sw_p50(const Stopwatch &sw) {
    int64_t running = 0;
    for (int b = 0; b < 32; ++b) {
        running += sw.buckets[b];
        if (2 * running >= sw.count) return std::ldexp(1.0, b) / 1000.0;
    }
    return 0.0;
}

void print_timing() {
    const Stopwatch *sws[] = {&s_sw_step, &s_sw_open, &s_sw_cand, &s_sw_capture, &s_sw_restore};
    const char *names[] = {"step", "open", "cand", "capture", "restore"};
    if (tmk_diag_verbose()) {
        for (int i = 0; i < 5; ++i) {
            // Skipping unused stopwatches also keeps the mean below from dividing by zero.
            if (sws[i]->count == 0) continue;
            std::printf("[SEARCH] timing %-8s n=%-6" PRId64 " p50=%.2fms mean=%.2fms max=%.1fms total=%.1fs\n",
                        names[i], sws[i]->count, sw_p50(*sws[i]), sws[i]->total_ms / static_cast<double>(sws[i]->count),
                        sws[i]->max_ms, sws[i]->total_ms / 1000.0);
        }
        int64_t hits = 0, misses = 0;
        recruit_cache_stats(&hits, &misses);
        const double all = static_cast<double>(hits + misses);
        std::printf("[SEARCH] recruit-cache: hits=%" PRId64 " misses=%" PRId64 " (%.0f%% hit)\n", hits, misses,
                    all > 0 ? 100.0 * static_cast<double>(hits) / all : 0.0);
    } else {
        std::printf("[SEARCH] timing");
        for (int i = 0; i < 5; ++i)
            std::printf(" %s=%.1fs/%" PRId64, names[i], sws[i]->total_ms / 1000.0, sws[i]->count);
        std::printf("\n");
    }
}

// Frees what the node owns but does not touch the parent's reference count; node_unref reads the
// parent first and releases it afterwards.
void free_node(SearchNode *node) {
    worldsnap_release(&node->snapshot);
    delete[] node->segment;
    delete node->planner;
    delete[] node->candidates;
    delete node;
}

bool insert(BalTree *tree, SearchNode *node) {
    // The negated sequence makes the newest node the smallest key: sequence 7 gets key -7 and
    // sorts before sequence 3 with key -3. Popping the minimum thus goes deeper first, and popping
    // the maximum removes the oldest.
    return baltree_insert(tree, static_cast<int>(-node->seq), node);
}

void status_line(int best_done, int total, int best_depth, const BalTree *frontier) {
    if (tmk_diag_quiet()) return;
    std::printf("[SEARCH] x=%" PRId64 " done=%d/%d depth=%d frontier=%d evict=%" PRId64 " ok=%" PRId64 " kept=%" PRId64
                " fail=%" PRId64 " term=%" PRId64 " loop=%" PRId64 "\n",
                s_stats.expansions, best_done, total, best_depth, baltree_size(frontier), s_stats.evicted, s_stats.ok,
                s_stats.kept, s_stats.fail, s_stats.term, s_stats.loop);
    std::fflush(stdout);
}

bool loops(const SearchNode *node, uint64_t signature) {
    // Compares with the node itself and its ancestors up to the root, not with other branches, so
    // two different paths may still reach the same state.
    for (const SearchNode *n = node; n; n = n->parent)
        if (n->signature == signature) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- tree

BalTree *baltree_new() {
    return new (std::nothrow) BalTree();
}

void baltree_free(BalTree *tree, BalFreeFn callback) {
    if (!tree) return;
    // The tree holds bare pointers. Passing node_unref_cb gives back the reference each stored
    // node carries, while a null callback is enough for an empty tree.
    free_nodes(tree->root, callback);
    delete tree;
}

int baltree_size(const BalTree *tree) {
    return tree ? tree->size : 0;
}

bool baltree_insert(BalTree *tree, int key, SearchNode *value) {
    // A new node starts as a leaf of height 1. On allocation failure the tree is unchanged and the
    // value stays with the caller.
    BalNode *node = new (std::nothrow) BalNode{key, value, nullptr, nullptr, 1};
    if (!node) return false;
    tree->root = insert_node(tree->root, node);
    ++tree->size;
    return true;
}

namespace {

// Shared body of both pops; take selects the end. The tree node is deleted but the value is
// returned with its reference intact, so the caller now holds it. An empty or null tree gives null
// and leaves key unwritten.
SearchNode *pop_end(BalTree *tree, int *key, BalNode *(*take)(BalNode *, BalNode **)) {
    if (!tree || !tree->root) return nullptr;
    BalNode *out = nullptr;
    tree->root = take(tree->root, &out);
    --tree->size;
    SearchNode *value = out->value;
    if (key) *key = out->key;
    delete out;
    return value;
}

}  // namespace

SearchNode *baltree_pop_min(BalTree *tree, int *key) {
    return pop_end(tree, key, take_min);
}

SearchNode *baltree_pop_max(BalTree *tree, int *key) {
    return pop_end(tree, key, take_max);
}

// ---------------------------------------------------------------- nodes

uint64_t sig_live(AutoplayContext *ctx) {
    // FNV-1a over 64 bits, fed low byte first. Besides two fingerprints it mixes in the random
    // generator snapshot, so worlds that look alike but differ in that snapshot count as different
    // states.
    uint64_t h = 0xcbf29ce484222325ull;
    auto feed = [&h](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= static_cast<uint8_t>(v >> (8 * i));
            h *= 0x100000001B3ull;
        }
    };
    feed(worldsnap_fingerprint(ctx->game, ctx->map, ctx->fog), 4);
    feed(GameFingerprint(ctx->game, 0x9747B28Cu), 4);
    feed(GameRngSnapshot(), 8);
    // Zero is never returned, which keeps it distinct from a signature that has not been set.
    return h ? h : 1;
}

SearchNode *node_capture(AutoplayContext *ctx, SearchNode *parent, int mark, const PlannerState *planner,
                         int start_days, int total) {
    SearchNode *node = new (std::nothrow) SearchNode();
    if (!node) return nullptr;
    node->planner = new (std::nothrow) PlannerState(*planner);
    const RecSink *sink = recsink();
    // The segment is what was recorded since mark, that is, the step from the parent to this node.
    // With 120 entries and mark 100 it holds 20; a mark outside the sink gives an empty segment.
    const int n = mark >= 0 && mark <= sink->count ? sink->count - mark : 0;
    if (n > 0) node->segment = new (std::nothrow) RecEntry[n];
    // Checked before the snapshot is taken and the parent is referenced, so nothing beyond these
    // allocations has to be undone.
    if (!node->planner || (n > 0 && !node->segment)) {
        delete node->planner;
        delete[] node->segment;
        delete node;
        return nullptr;
    }
    if (n > 0) std::memcpy(node->segment, sink->entries + mark, sizeof(RecEntry) * static_cast<size_t>(n));
    node->segment_n = n;
    {
        Timed t(&s_sw_capture);
        worldsnap_capture(&node->snapshot, ctx->game, ctx->map, ctx->fog);
    }
    node->parent = parent;
    // Each child keeps its parent alive, because node_restore needs the segments of the whole
    // chain up to the root.
    if (parent) ++parent->refs;
    // This first reference belongs to the caller, who normally passes it on to the frontier by
    // inserting the node.
    node->refs = 1;
    node->seq = ++s_node_seq;
    node->depth = start_days - ctx->game->days_left;
    int objectives = 0;
    const int done = planner_report(ctx, node->planner, &objectives);
    // done is derived from what remains, not taken from the report, so it stays comparable across
    // nodes even if the objective count changes. With total 20 and a report of 15 out of 18,
    // remaining is 3 and done is 17.
    node->remaining = std::max(0, objectives - done);
    node->done = total - node->remaining;
    // -1 means the candidates have not been built yet; 0 means they were built and there are none.
    node->candidate_n = -1;
    return node;
}

bool node_restore(AutoplayContext *ctx, SearchNode *node) {
    {
        Timed t(&s_sw_restore);
        // The world is put back first, then the navigation cache, recruit exclusions and calendar
        // state are reset, since they were built up while another node's world was live.
        worldsnap_restore(&node->snapshot, ctx->game, ctx->map, ctx->fog);
        worldsnap_reset_calendar_dead();
        nav_cache_invalidate();
        recruit_exclusions_reset();
        static SearchNode *chain[1024];
        int n = 0;
        for (SearchNode *p = node; p; p = p->parent) {
            if (n >= 1024) {
                watchdog_hit("search-depth");
                break;
            }
            chain[n++] = p;
        }
        // The record is rebuilt from nothing, so entries of the node tried before do not stay in
        // this path.
        recsink_restore_copy(nullptr, 0);
        RecSink *sink = recsink();
        // The chain was collected from child to parent, so it is replayed backwards to put the
        // root's entries first and the latest step last.
        for (int i = n - 1; i >= 0; --i) {
            // The sink has a fixed capacity, so each copy is cut to the room that is left.
            const int room = sink->capacity - sink->count;
            const int take = std::min(room, chain[i]->segment_n);
            if (take > 0) {
                std::memcpy(sink->entries + sink->count, chain[i]->segment, sizeof(RecEntry) * static_cast<size_t>(take));
                sink->count += take;
            }
        }
    }
    // Opening the planner is timed separately from restoring. A false result means the node cannot
    // be continued, and search_run drops it.
    Timed t(&s_sw_open);
    return planner_open(ctx, node->planner);
}

bool node_fill_candidates(AutoplayContext *ctx, SearchNode *node) {
    // Candidates are collected in a shared static buffer and then copied to a list of exact size,
    // so a waiting node does not hold room for STEP_MAX entries. The live world must already be
    // this node's.
    static PlanCandidate scratch[STEP_MAX];
    int n = 0;
    {
        Timed t(&s_sw_cand);
        n = planner_candidates(ctx, node->planner, scratch, STEP_MAX);
    }
    // A node can be filled twice, the second time with waiting allowed, so the old list is
    // released first.
    delete[] node->candidates;
    node->candidates = nullptr;
    if (n > 0) {
        node->candidates = new (std::nothrow) PlanCandidate[n];
        if (!node->candidates) {
            // 0 rather than -1, so that the node is not taken for one that was never opened.
            node->candidate_n = 0;
            return false;
        }
        std::memcpy(node->candidates, scratch, sizeof(PlanCandidate) * static_cast<size_t>(n));
    }
    node->candidate_n = n;
    // A new list starts from its first candidate again.
    node->branch = 0;
    if (tmk_diag_verbose()) {
        std::printf("[SEARCH] order seq=%" PRId64 " n=%d head:", node->seq, n);
        for (int i = 0; i < n && i < 6; ++i) std::printf(" %s", scratch[i].id);
        std::printf("\n");
    }
    return true;
}

void node_unref(SearchNode *node) {
    // A loop instead of recursion: freeing a leaf drops its reference to the parent, which may
    // free that one too, and so on up a long chain. The walk stops at the first ancestor that
    // still has another child or holder.
    while (node) {
        if (--node->refs > 0) return;
        SearchNode *parent = node->parent;
        free_node(node);
        node = parent;
    }
}

void node_unref_cb(SearchNode *node) {
    node_unref(node);
}

const SearchStats *search_last_stats() {
    // Points to the live counters, which the next search_run clears; copy them if they must
    // outlast it.
    return &s_stats;
}

// ---------------------------------------------------------------- search

bool search_run(AutoplayContext *ctx, int *best_done, int *total_out) {
    Game *game = ctx->game;
    if (best_done) *best_done = 0;
    if (total_out) *total_out = 0;
    // Reference point for node depth, which counts days spent since the search began rather than
    // tree levels.
    const int start_days = game->days_left;
    autoplay_clear_cancelled();
    s_sw_step = s_sw_open = s_sw_cand = s_sw_capture = s_sw_restore = Stopwatch{};
    s_stats = SearchStats{};
    BalTree *frontier = baltree_new();
    PlannerState *working = new (std::nothrow) PlannerState();
    if (!frontier || !working) {
        baltree_free(frontier, nullptr);
        delete working;
        return false;
    }
    s_node_seq = 0;
    double last_progress = now_ms();
    // Results stored by an earlier run are dropped before the caches are switched on for this one.
    recruit_cache_reset();
    nav_store_reset();
    fight_store_reset();
    plansteps_memo_enable(true);
    recruit_cache_enable(true);
    planner_set_quiet(true);
    worldsnap_reset_calendar_dead();
    exec_set_wait_allowed(false);
    if (!planner_open(ctx, working)) {
        // From here on, each early exit has to undo the global switches set above, or they would
        // stay on after the search.
        plansteps_memo_enable(false);
        recruit_cache_enable(false);
        planner_set_quiet(false);
        planner_close();
        baltree_free(frontier, nullptr);
        delete working;
        return false;
    }
    int total = 0;
    planner_report(ctx, working, &total);
    planner_set_quiet(true);

    SearchNode *root = node_capture(ctx, nullptr, recsink_mark(), working, start_days, total);
    if (!root) {
        plansteps_memo_enable(false);
        recruit_cache_enable(false);
        planner_set_quiet(false);
        planner_close();
        baltree_free(frontier, nullptr);
        delete working;
        return false;
    }
    // The root's own mark gives an empty segment, so it is replaced by a copy of everything
    // recorded before the search. Every restored path then begins with that earlier record.
    delete[] root->segment;
    root->segment = nullptr;
    root->segment_n = recsink_save_copy(&root->segment);
    if (root->segment_n < 0) root->segment_n = 0;
    root->signature = sig_live(ctx);
    root->refs += 2;  // the root slot and the best-node slot
    insert(frontier, root);
    SearchNode *best = root;
    SearchNode *solution = nullptr;
    int64_t last_improvement = 0;
    bool cancelled = false;

    // Each turn pops the newest node and tries at most one of its candidates. The node goes back
    // if it has more to offer, and a new child gets a smaller key and is popped before it, so the
    // search runs depth first and backtracks when a branch dries up.
    while (baltree_size(frontier) > 0) {
        if (++s_stats.expansions > SEARCH_EXPANSIONS_MAX) {
            watchdog_hit("search-expansions");
            break;
        }
        const bool root_open = root->candidate_n < 0 || root->branch < root->candidate_n;
        // A restart abandons a descent that has not raised the best result for more than 3000
        // expansions: after an improvement at 1200, it comes at 4201. It needs an untried root
        // branch, as otherwise there would be nowhere to begin again.
        if (s_stats.expansions - last_improvement > 3000 && root_open) {
            bool root_in = false;
            int64_t dropped = 0;
            while (SearchNode *n = baltree_pop_min(frontier, nullptr)) {
                if (n == root) root_in = true;
                else
                    ++dropped;
                // Gives back the frontier's reference. The root and the best node survive the
                // drain through their own slots.
                node_unref(n);
            }
            // Whether the root was just drained or had left the frontier earlier, it has no
            // frontier reference now and needs one for the insertion.
            if (!root_in) ++root->refs;
            else
                ++root->refs;
            insert(frontier, root);
            ++s_stats.restarts;
            if (tmk_diag_verbose()) {
                std::printf("[SEARCH] restart %" PRId64 ": stagnant descent pruned (%" PRId64
                            " nodes); root branch %d/%d opens\n",
                            s_stats.restarts, dropped, root->branch, root->candidate_n);
                std::fflush(stdout);
            }
            // Gives the next root branch a full allowance before another restart.
            last_improvement = s_stats.expansions;
        }
        // The frontier's reference passes to this turn, so every way out must either release it or
        // put the node back.
        SearchNode *node = baltree_pop_min(frontier, nullptr);
        bool restored_now = false;
        int mark = 0;
        if (node->candidate_n < 0) {
            // The mark comes before the candidates: their spell-book logistics
            // are recorded primitives of the children's paths.
            bool filled = node_restore(ctx, node);
            mark = recsink_mark();
            filled = filled && node_fill_candidates(ctx, node);
            if (!filled) {
                node_unref(node);
                continue;
            }
            restored_now = true;
        }
        // A node other than the root is dropped once it has four children, which keeps one state
        // from filling the search with near variants.
        if (node != root && node->children > 3) {
            node_unref(node);
            continue;
        }
        SearchNode *child = nullptr;
        if (node->branch < node->candidate_n) {
            const PlanCandidate cand = node->candidates[node->branch++];
            // The live world is whatever the previous turn left behind, so the node is restored
            // unless opening it just did that.
            if (!restored_now) {
                if (!node_restore(ctx, node)) {
                    node_unref(node);
                    continue;
                }
                mark = recsink_mark();
            }
            if (tmk_diag_verbose())
                std::printf("[SEARCH] node seq=%" PRId64 " depth=%d done=%d/%d days-left=%d branch=%d/%d children=%d "
                            "try=%s\n",
                            node->seq, node->depth, node->done, total, game->days_left, node->branch,
                            node->candidate_n, node->children, cand.id);
            // A node whose candidates are used up stays while it has no child, so that a later
            // turn can reach the wait retry and the sacrifice below.
            const bool stays = node->branch < node->candidate_n || node->children == 0;
            if (stays) {
                // The frontier gets a reference of its own, and the popped one covers the node
                // until the attempt is finished.
                ++node->refs;
                insert(frontier, node);
            }
            *working = *node->planner;
            int result;
            {
                Timed t(&s_sw_step);
                result = planner_step(ctx, working, &cand);
            }
            planner_refresh_done(ctx, working);
            uint64_t signature = 0;
            int kept_chain = 0;
            bool make_child = false;
            if (result == PLAN_TERMINAL) {
                ++s_stats.term;
            } else if (result == PLAN_FAILED) {
                ++s_stats.fail;
                // What the failed attempt left in the planner state is kept for the node's
                // remaining candidates; successful attempts change just the working copy.
                if (stays) *node->planner = *working;
            } else {
                signature = sig_live(ctx);
                bool loop = false;
                if (result == PLAN_OK) {
                    ++s_stats.ok;
                } else {
                    ++s_stats.kept;
                    // At most two results of this kind may follow each other: the chain goes 0, 1,
                    // 2, and a third is counted as a loop. A PLAN_OK result starts again from 0.
                    if (node->kept_chain > 1)
                        loop = true;
                    else
                        kept_chain = node->kept_chain + 1;
                }
                if (loop || loops(node, signature)) {
                    ++s_stats.loop;
                } else if (game->days_left < 1) {
                    ++s_stats.term;
                } else {
                    make_child = true;
                }
            }
            if (make_child) {
                child = node_capture(ctx, node, mark, working, start_days, total);
                if (child) {
                    child->signature = signature;
                    child->kept_chain = kept_chain;
                    ++node->children;
                }
            }
            node_unref(node);  // the pop's reference
            if (child) {
                // A tie keeps the earlier node, so only real progress postpones the restart.
                if (child->done > best->done) {
                    node_unref(best);
                    best = child;
                    ++best->refs;
                    last_improvement = s_stats.expansions;
                }
                if (child->remaining == 0) {
                    solution = child;
                    // The solution slot takes its own reference, and the insertion hands the
                    // original one to the frontier, so the cleanup is the same with or without a
                    // solution.
                    ++solution->refs;
                    insert(frontier, child);
                    break;
                }
                insert(frontier, child);
                // The largest key is the oldest node, so the root is evicted first if it is
                // waiting here. Its own slot keeps it alive, and a restart can bring it back.
                while (baltree_size(frontier) > SEARCH_FRONTIER_MAX) {
                    node_unref(baltree_pop_max(frontier, nullptr));
                    ++s_stats.evicted;
                }
            }
            s_stats.max_frontier = std::max(s_stats.max_frontier, baltree_size(frontier));
            if (s_stats.expansions % 1024 == 0) status_line(best->done, total, best->depth, frontier);
            AutoplayProgressFn fn = nullptr;
            void *user = nullptr;
            autoplay_progress_callback(&fn, &user);
            // The callback is asked at most about every 100 ms. If it returns false the loop ends,
            // and the best node so far is still restored and reported.
            if (fn && now_ms() - last_progress >= 100.0) {
                if (!fn(best->done, total, user)) {
                    autoplay_set_cancelled();
                    cancelled = true;
                    break;
                }
                last_progress = now_ms();
            }
            continue;
        }
        // All candidates are used up. A node that produced children has done its part, while one
        // without any goes on to the two fallbacks.
        if (node->children > 0) {
            node_unref(node);
            continue;
        }
        // First fallback, once per node: if there were candidates but none gave a child, the list
        // is rebuilt with waiting allowed. The node returns under its old key with the popped
        // reference, and its branches are tried from the start.
        if (!node->wait_retried && node->candidate_n > 0 && !node->planner->wait_allowed) {
            if (!node_restore(ctx, node)) {
                node_unref(node);
                continue;
            }
            node->wait_retried = true;
            node->planner->wait_allowed = true;
            if (node_fill_candidates(ctx, node) && node->candidate_n > 0) {
                insert(frontier, node);
                continue;
            }
        }
        // Last fallback, also once per node and marked before the attempt, so a failure cannot
        // bring it round again. It runs when waiting gave no candidates or no child.
        if (!node->sacrificed && node->remaining > 0) {
            node->sacrificed = true;
            if (node_restore(ctx, node)) {
                const int sac_mark = recsink_mark();
                *working = *node->planner;
                if (planner_step_sacrifice(ctx, working)) {
                    planner_refresh_done(ctx, working);
                    SearchNode *c = node_capture(ctx, node, sac_mark, working, start_days, total);
                    if (c) {
                        c->signature = sig_live(ctx);
                        ++node->children;
                        insert(frontier, c);
                    }
                }
            }
        }
        // If a sacrifice child was made, its parent reference keeps this node alive for later
        // restores.
        node_unref(node);
    }
    (void)cancelled;

    planner_set_quiet(false);
    autoplay_clear_unmet();
    SearchNode *final_node = solution ? solution : best;
    // Leaves the game and the record at the solution, or at the best node when there is none, so
    // the caller finds the complete path in the sink.
    node_restore(ctx, final_node);
    planner_set_print_verdict(false);
    planner_report(ctx, final_node->planner, nullptr);
    planner_set_print_verdict(true);
    char label[64];
    char cause[96];
    // The first objective still open and its cause are stored for the caller, replacing what was
    // cleared above.
    planner_first_unmet(final_node->planner, label, sizeof label, cause, sizeof cause);
    autoplay_set_unmet(label, cause);
    if (!tmk_diag_quiet()) {
        print_timing();
        std::printf("[SEARCH] done: expansions=%" PRId64 " best_done=%d/%d frontier=%d evicted=%" PRId64
                    " restarts=%" PRId64 " ok=%" PRId64 " kept=%" PRId64 " fail=%" PRId64 " term=%" PRId64
                    " loop=%" PRId64 " %s\n",
                    s_stats.expansions, best->done, total, baltree_size(frontier), s_stats.evicted, s_stats.restarts,
                    s_stats.ok, s_stats.kept, s_stats.fail, s_stats.term, s_stats.loop, solution ? "HIT" : "MISS");
    }
    // Read before the references are released, since the best node may be freed below.
    if (best_done) *best_done = best->done;
    if (total_out) *total_out = total;
    const bool solved = solution != nullptr;
    // The solution, best, frontier and root slots each give back one reference, and a node is
    // freed with the last of them. The same node may fill several slots.
    if (solution) node_unref(solution);
    node_unref(best);
    baltree_free(frontier, node_unref_cb);
    node_unref(root);
    delete working;
    planner_close();
    plansteps_memo_enable(false);
    recruit_cache_enable(false);
    return solved;
}
