// The solver's shortest-path search over the loaded zone in three layers (on
// foot, in a boat, in flight), with its one-entry cache, target pricing, zone
// hops and the reachable count. Its tables are read by the movement driver.
#pragma once

#include <cstdint>

struct AutoplayContext;
struct Resources;

enum NavLayer : int { NAV_FOOT = 0, NAV_BOAT = 1, NAV_FLIGHT = 2 };

constexpr int NAV_W = 64;
constexpr int NAV_H = 128;
constexpr int NAV_CELLS = NAV_W * NAV_H;
constexpr int NAV_NODES = 3 * NAV_CELLS;
constexpr int NAV_HEAP_MAX = 49152;
constexpr int NAV_UNREACHED = 0x3FFFFFFF;
constexpr int NAV_RENT_MAX = 26;
constexpr int NAV_OTHER_ZONE = 1000000;

struct NavTarget {
    int zone;
    int x;
    int y;
};

// The search's tables, one set per process.
struct NavTables {
    uint8_t goal[NAV_CELLS];
    uint8_t avoid[NAV_CELLS];
    int dist[NAV_NODES];
    int from[NAV_NODES];
    int bridges[NAV_NODES];
    int rent_n;
    int rent_x[NAV_RENT_MAX];
    int rent_y[NAV_RENT_MAX];
    int rent_town[NAV_RENT_MAX];
    uint8_t rent_disabled[NAV_RENT_MAX];
};

NavTables *nav_tables();
inline int nav_node(int layer, int x, int y) {
    return layer * NAV_CELLS + y * NAV_W + x;
}
inline bool nav_in_grid(int x, int y) {
    return x >= 0 && x < NAV_W && y >= 0 && y < NAV_H;
}
void nav_clear_goals();
void nav_clear_avoid();
void nav_set_goal(int x, int y);

// The search from the hero over the loaded zone towards the goals set. The
// last request is answered again as it stands until the recorded entry count
// or the request changes, or nav_cache_invalidate; a request that matches a
// stored search in everything the search reads gets that search's tables.
void nav5_run(AutoplayContext *ctx, int max_bridges, bool allow_flight, bool allow_rent);
void nav_cache_invalidate();
// Requests the last one did not answer since the start of the process:
// searches run and searches recalled from the store.
int64_t nav_search_count();
// Of those, the ones recalled from the store.
int64_t nav_recalled_count();
// Forgets the stored searches (a new search of the solver starts).
void nav_store_reset();
// The smaller of a cell's foot and boat costs after the last search.
int nav_cell_cost(int x, int y);
// The parked boat's cell when the hero may board it; false otherwise.
bool nav_parked_boat(const AutoplayContext *ctx, int *x, int *y);
// Whether flight is open and how many bridges a path may lay, from the hero's army and spells.
bool nav_allow_flight(const AutoplayContext *ctx);
int nav_max_bridges(const AutoplayContext *ctx);

void move_price_all(AutoplayContext *ctx, const NavTarget *targets, int n, int *costs);
int zone_hops(const Resources *res, int from, int to);
int move_reachable_nodes_avoid(AutoplayContext *ctx, const int *xs, const int *ys, int n);
