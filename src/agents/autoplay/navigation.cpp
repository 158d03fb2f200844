// The solver's shortest-path search over the loaded zone in three layers (on
// foot, in a boat, in flight), with its one-entry cache, target pricing, zone
// hops and the reachable count. Its tables are read by the movement driver.
#include "agents/autoplay/navigation.h"

#include <cstring>
#include <vector>

#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/record_sink.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world/zone_travel.h"

namespace {

NavTables s_t;

struct HeapEntry {
    int cost;
    int node;
};
HeapEntry s_heap[NAV_HEAP_MAX];
int s_heap_n;

// Nodes the last search gave a cost, so that the next one resets only those.
int s_touched[NAV_NODES];
int s_touched_n;
bool s_tables_clean;

bool s_nav_have_last;
uint64_t s_nav_last_fp;
int64_t s_searches;

constexpr uint64_t FNV64_BASIS = 0xcbf29ce484222325ull;
constexpr uint64_t FNV64_PRIME = 0x100000001B3ull;

uint64_t fnv64(uint64_t h, const void *bytes, size_t n) {
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= FNV64_PRIME;
    }
    return h;
}

uint64_t fnv64_u64(uint64_t h, uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    return fnv64(h, b, 8);
}

uint64_t fnv64_u32(uint64_t h, uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    return fnv64(h, b, 4);
}

// The heap moves a hole instead of swapping; it compares exactly as a
// swapping one does, so equal costs leave in the same order.
void heap_push(int cost, int node) {
    if (s_heap_n >= NAV_HEAP_MAX) {
        watchdog_hit("nav-heap");
        return;
    }
    int i = s_heap_n++;
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (s_heap[parent].cost <= cost) break;
        s_heap[i] = s_heap[parent];
        i = parent;
    }
    s_heap[i] = {cost, node};
}

HeapEntry heap_pop() {
    const HeapEntry top = s_heap[0];
    const HeapEntry last = s_heap[--s_heap_n];
    const int n = s_heap_n;
    int i = 0;
    for (;;) {
        const int l = 2 * i + 1;
        if (l >= n) break;
        const int r = l + 1;
        const int child = r < n && s_heap[r].cost < s_heap[l].cost ? r : l;
        if (s_heap[child].cost >= last.cost) break;
        s_heap[i] = s_heap[child];
        i = child;
    }
    if (n > 0) s_heap[i] = last;
    return top;
}

// What a cell offers a search, worked out from its tile once per search.
enum CellBits : uint16_t {
    CELL_TILE = 1,         // inside the grid and the map
    CELL_WALK = 2,         // walkable on foot
    CELL_QUIET = 4,        // no interaction, or a sign
    CELL_FOE = 8,          // a band
    CELL_TELECAVE = 16,    // a telecave
    CELL_FULL_DAY = 32,    // a step onto it costs a day
    CELL_SEA = 64,         // water or a bridge that a boat sails
    CELL_OPEN_WATER = 128, // water without a bridge
    CELL_LANDING = 256,    // a flight may land on it
};

// The same with the search's goals, avoided cells and rental spots.
enum RunBits : uint8_t {
    RUN_FOOT = 1,  // enterable on foot
    RUN_TOLL = 2,  // a band that is no goal: a day more
    RUN_BOAT = 4,  // sailable
    RUN_RENT = 8,  // a rental spot
};

uint16_t s_cell[NAV_CELLS];
uint8_t s_run[NAV_CELLS];

// What one search works with besides the tables.
struct SearchInput {
    int day_steps;
    int max_bridges;
    bool allow_flight;
    bool boat_usable;
    int boat_x;
    int boat_y;
    int cave_n;
    const int *cave_x;
    const int *cave_y;
};

std::vector<int> s_cave_x;
std::vector<int> s_cave_y;

uint16_t cell_bits(const Game *game, const Map *map, int x, int y) {
    const MapTile *tile = &map->tiles[y * map->width + x];
    uint16_t bits = CELL_TILE;
    const int i = tile->interaction;
    if (adventure_walkable_on_foot(tile)) bits |= CELL_WALK;
    if (i == INTERACT_NONE || i == INTERACT_SIGN) bits |= CELL_QUIET;
    if (i == INTERACT_FOE) bits |= CELL_FOE;
    if (i == INTERACT_TELECAVE) bits |= CELL_TELECAVE;
    if (GameTerrainCostsFullDay(tile->terrain)) bits |= CELL_FULL_DAY;
    if ((tile->terrain == TERRAIN_WATER || tile->bridge) && adventure_walkable_in_boat(tile)) bits |= CELL_SEA;
    if (tile->terrain == TERRAIN_WATER && !tile->bridge) bits |= CELL_OPEN_WATER;
    if (GameCanLandAt(game, map, x, y)) bits |= CELL_LANDING;
    return bits;
}

// The cells of the grid as the map's tiles make them.
void build_cells(const Game *game, const Map *map) {
    const int w = map && map->tiles ? map->width : 0;
    const int h = map && map->tiles ? map->height : 0;
    for (int y = 0; y < NAV_H; ++y)
        for (int x = 0; x < NAV_W; ++x) s_cell[y * NAV_W + x] = x < w && y < h ? cell_bits(game, map, x, y) : 0;
}

// The cells as this search sees them: its goals, avoided cells and rentals.
void build_run() {
    for (int c = 0; c < NAV_CELLS; ++c) {
        const uint16_t bits = s_cell[c];
        uint8_t run = 0;
        if ((bits & CELL_TILE) && !s_t.avoid[c]) {
            if (s_t.goal[c] || ((bits & (CELL_QUIET | CELL_FOE)) && (bits & CELL_WALK))) run |= RUN_FOOT;
        }
        if ((bits & CELL_FOE) && !s_t.goal[c]) run |= RUN_TOLL;
        if ((bits & CELL_SEA) && ((bits & CELL_QUIET) || s_t.goal[c])) run |= RUN_BOAT;
        s_run[c] = run;
    }
    for (int k = 0; k < s_t.rent_n; ++k)
        if (nav_in_grid(s_t.rent_x[k], s_t.rent_y[k])) s_run[s_t.rent_y[k] * NAV_W + s_t.rent_x[k]] |= RUN_RENT;
}

int step_cost(const SearchInput &in, int cell) {
    return (s_cell[cell] & CELL_FULL_DAY) ? in.day_steps : 1;
}

void relax(int node, int cost, int from, int bridges) {
    if (cost >= s_t.dist[node]) return;
    if (s_t.dist[node] == NAV_UNREACHED) s_touched[s_touched_n++] = node;
    s_t.dist[node] = cost;
    s_t.from[node] = from;
    s_t.bridges[node] = bridges;
    heap_push(cost, node);
}

// The partner of the telecave at (x, y): the row whose ordinal differs in its
// lowest bit from the last row at that cell.
bool telecave_partner(const SearchInput &in, int x, int y, int *px, int *py) {
    int ordinal = -1;
    for (int i = 0; i < in.cave_n; ++i)
        if (in.cave_x[i] == x && in.cave_y[i] == y) ordinal = i;
    if (ordinal < 0) return false;
    const int partner = ordinal ^ 1;
    if (partner >= in.cave_n) return false;
    *px = in.cave_x[partner];
    *py = in.cave_y[partner];
    return nav_in_grid(*px, *py);
}

void expand_foot(const SearchInput &in, int node, int t, int x, int y) {
    const int bridges = s_t.bridges[node];
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int nx = x + dx;
            const int ny = y + dy;
            if (!nav_in_grid(nx, ny)) continue;
            const int cell = ny * NAV_W + nx;
            const uint16_t bits = s_cell[cell];
            if (!(bits & CELL_TILE)) continue;
            if (in.boat_usable && nx == in.boat_x && ny == in.boat_y) {
                relax(NAV_CELLS * NAV_BOAT + cell, t + 1, node, bridges);
                continue;
            }
            const uint8_t run = s_run[cell];
            if (run & RUN_RENT) {
                relax(NAV_CELLS * NAV_BOAT + cell, t + 6, node, bridges);
                continue;
            }
            if (run & RUN_FOOT) {
                int cost = t + step_cost(in, cell);
                if (run & RUN_TOLL) cost += in.day_steps;
                relax(cell, cost, node, bridges);
                int px = 0, py = 0;
                if ((bits & CELL_TELECAVE) && telecave_partner(in, nx, ny, &px, &py))
                    relax(nav_node(NAV_FOOT, px, py), cost, node, bridges);
                continue;
            }
            if (!(bits & CELL_OPEN_WATER) || bridges >= in.max_bridges) continue;
            for (int s = 1; s <= 2; ++s) {
                const int sx = x + s * dx;
                const int sy = y + s * dy;
                if (!nav_in_grid(sx, sy) || !(s_cell[sy * NAV_W + sx] & CELL_OPEN_WATER)) break;
                const int lx = x + (s + 1) * dx;
                const int ly = y + (s + 1) * dy;
                if (!nav_in_grid(lx, ly)) break;
                const int land = ly * NAV_W + lx;
                if (!(s_cell[land] & CELL_TILE)) break;
                if (s_run[land] & RUN_FOOT) relax(land, t + s + step_cost(in, land), node, bridges + 1);
            }
        }
    }
    if (in.allow_flight) relax(nav_node(NAV_FLIGHT, x, y), t + 1, node, bridges);
}

void expand_boat(const SearchInput &in, int node, int t, int x, int y) {
    const int bridges = s_t.bridges[node];
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int nx = x + dx;
            const int ny = y + dy;
            if (!nav_in_grid(nx, ny)) continue;
            const int cell = ny * NAV_W + nx;
            if (!(s_cell[cell] & CELL_TILE)) continue;
            const uint8_t run = s_run[cell];
            if (run & RUN_BOAT)
                relax(NAV_CELLS * NAV_BOAT + cell, t + 1, node, bridges);
            else if (run & RUN_FOOT)
                relax(cell, t + step_cost(in, cell), node, bridges);
        }
    }
}

void expand_flight(const SearchInput &in, int node, int t, int x, int y) {
    if (!in.allow_flight) return;
    const int bridges = s_t.bridges[node];
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int nx = x + dx;
            const int ny = y + dy;
            if (!nav_in_grid(nx, ny)) continue;
            const int cell = ny * NAV_W + nx;
            const uint16_t bits = s_cell[cell];
            if (!(bits & CELL_TILE)) continue;
            relax(NAV_CELLS * NAV_FLIGHT + cell, t + 1, node, bridges);
            if (bits & CELL_LANDING) relax(cell, t + 2, node, bridges);
        }
    }
}

const SpellDef *bridge_spell() {
    const int index = spell_index_by_adventure_effect(ADV_EFFECT_BRIDGE);
    return index >= 0 ? spell_by_index(index) : nullptr;
}

}  // namespace

NavTables *nav_tables() {
    return &s_t;
}

void nav_clear_goals() {
    std::memset(s_t.goal, 0, sizeof s_t.goal);
}

void nav_clear_avoid() {
    std::memset(s_t.avoid, 0, sizeof s_t.avoid);
}

void nav_set_goal(int x, int y) {
    if (nav_in_grid(x, y)) s_t.goal[y * NAV_W + x] = 1;
}

void nav_cache_invalidate() {
    s_nav_have_last = false;
}

int64_t nav_search_count() {
    return s_searches;
}

int nav_cell_cost(int x, int y) {
    if (!nav_in_grid(x, y)) return NAV_UNREACHED;
    const int foot = s_t.dist[nav_node(NAV_FOOT, x, y)];
    const int boat = s_t.dist[nav_node(NAV_BOAT, x, y)];
    return foot < boat ? foot : boat;
}

bool nav_parked_boat(const AutoplayContext *ctx, int *x, int *y) {
    const Game *game = ctx->game;
    if (!game->has_boat || game->boat_x < 0 || game->boat_y < 0) return false;
    if (game->boat_zone[0] && std::strcmp(game->boat_zone, game->zone) != 0) return false;
    if (x) *x = game->boat_x;
    if (y) *y = game->boat_y;
    return true;
}

bool nav_allow_flight(const AutoplayContext *ctx) {
    return GamePlayerCanFly(ctx->game) && GameArmyStackCount(ctx->game) > 0;
}

int nav_max_bridges(const AutoplayContext *ctx) {
    const SpellDef *spell = bridge_spell();
    return spell ? spell_charges(ctx->game, spell->index) : 0;
}

void nav5_run(AutoplayContext *ctx, int max_bridges, bool allow_flight, bool allow_rent) {
    Game *game = ctx->game;
    uint64_t key = FNV64_BASIS;
    key = fnv64_u64(key, game->seed);
    key = fnv64_u64(key, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ctx->map)));
    key = fnv64_u32(key, static_cast<uint32_t>(recsink_mark()));
    key = fnv64_u32(key, static_cast<uint32_t>(max_bridges));
    key = fnv64_u32(key, allow_flight ? 1u : 0u);
    key = fnv64_u32(key, allow_rent ? 1u : 0u);
    key = fnv64(key, s_t.goal, sizeof s_t.goal);
    key = fnv64(key, s_t.avoid, sizeof s_t.avoid);
    if (s_nav_have_last && key == s_nav_last_fp) return;
    s_nav_last_fp = key;
    s_nav_have_last = true;
    ++s_searches;
    if (!s_tables_clean) {
        for (int i = 0; i < NAV_NODES; ++i) {
            s_t.from[i] = -1;
            s_t.bridges[i] = 0;
            s_t.dist[i] = NAV_UNREACHED;
        }
        s_tables_clean = true;
    } else {
        for (int i = 0; i < s_touched_n; ++i) {
            const int node = s_touched[i];
            s_t.from[node] = -1;
            s_t.bridges[node] = 0;
            s_t.dist[node] = NAV_UNREACHED;
        }
    }
    s_touched_n = 0;
    s_heap_n = 0;
    s_t.rent_n = 0;

    const Resources *res = ctx->resources;
    const int hero_zone = hero_zone_index(ctx);
    if (allow_rent && GameBoatCost(game) < game->gold && res) {
        for (int i = 0; i < res->town_count && i < NAV_RENT_MAX && s_t.rent_n < NAV_RENT_MAX; ++i) {
            const TownDef &town = res->towns[i];
            if (zone_index_of(res, town.zone) != hero_zone) continue;
            if (town.boat_x < 0 || town.boat_y < 0 || s_t.rent_disabled[i]) continue;
            s_t.rent_x[s_t.rent_n] = town.boat_x;
            s_t.rent_y[s_t.rent_n] = town.boat_y;
            s_t.rent_town[s_t.rent_n] = i;
            ++s_t.rent_n;
        }
    }

    SearchInput in;
    in.day_steps = res && res->day_steps > 0 ? res->day_steps : 1;
    in.max_bridges = max_bridges;
    in.allow_flight = allow_flight;
    in.boat_x = in.boat_y = 0;
    in.boat_usable = nav_parked_boat(ctx, &in.boat_x, &in.boat_y);
    s_cave_x.clear();
    s_cave_y.clear();
    for (int i = 0; i < game->placements.count; ++i) {
        const Placement &p = game->placements.items[i];
        if (p.kind != INTERACT_TELECAVE || std::strcmp(p.zone, game->zone) != 0) continue;
        s_cave_x.push_back(p.x);
        s_cave_y.push_back(p.y);
    }
    in.cave_n = static_cast<int>(s_cave_x.size());
    in.cave_x = s_cave_x.data();
    in.cave_y = s_cave_y.data();

    if (!nav_in_grid(game->x, game->y)) return;
    build_cells(game, ctx->map);
    build_run();
    const int layer = game->mount == MOUNT_FLY ? NAV_FLIGHT : game->travel_mode == TRAVEL_BOAT ? NAV_BOAT : NAV_FOOT;
    const int start = nav_node(layer, game->x, game->y);
    s_t.dist[start] = 0;
    s_touched[s_touched_n++] = start;
    heap_push(0, start);

    while (s_heap_n > 0) {
        const HeapEntry top = heap_pop();
        if (top.cost > s_t.dist[top.node]) continue;
        const int l = top.node / NAV_CELLS;
        const int cell = top.node % NAV_CELLS;
        const int x = cell % NAV_W;
        const int y = cell / NAV_W;
        if (l == NAV_FOOT)
            expand_foot(in, top.node, top.cost, x, y);
        else if (l == NAV_BOAT)
            expand_boat(in, top.node, top.cost, x, y);
        else
            expand_flight(in, top.node, top.cost, x, y);
    }
}

void move_price_all(AutoplayContext *ctx, const NavTarget *targets, int n, int *costs) {
    const bool flight = nav_allow_flight(ctx);
    const int bridges = nav_max_bridges(ctx);
    nav_clear_avoid();
    nav_clear_goals();
    if (n <= 0 || !targets) {
        nav5_run(ctx, bridges, flight, true);
        return;
    }
    const int hero_zone = hero_zone_index(ctx);
    for (int i = 0; i < n; ++i)
        if (targets[i].zone == hero_zone) nav_set_goal(targets[i].x, targets[i].y);
    nav5_run(ctx, bridges, flight, true);
    for (int i = 0; i < n; ++i) {
        if (targets[i].zone == hero_zone) {
            costs[i] = nav_cell_cost(targets[i].x, targets[i].y);
        } else {
            const int hops = zone_hops(ctx->resources, hero_zone, targets[i].zone);
            costs[i] = hops < 0 ? NAV_UNREACHED : NAV_OTHER_ZONE + hops;
        }
    }
}

int zone_hops(const Resources *res, int from, int to) {
    if (from == to) return 0;
    if (!res || res->zone_count <= 0 || from < 0 || from >= res->zone_count || to < 0 || to >= res->zone_count)
        return -1;
    std::vector<int> hops(static_cast<size_t>(res->zone_count), -1);
    std::vector<int> queue;
    queue.reserve(static_cast<size_t>(res->zone_count));
    hops[static_cast<size_t>(from)] = 0;
    queue.push_back(from);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int z = queue[head];
        const ZoneDef &zone = res->zones[z];
        for (int i = 0; i < zone.neighbor_count; ++i) {
            const int nz = zone_index_of(res, zone.neighbors[i]);
            if (nz < 0 || hops[static_cast<size_t>(nz)] >= 0) continue;
            hops[static_cast<size_t>(nz)] = hops[static_cast<size_t>(z)] + 1;
            if (nz == to) return hops[static_cast<size_t>(nz)];
            queue.push_back(nz);
        }
    }
    return -1;
}

int move_reachable_nodes_avoid(AutoplayContext *ctx, const int *xs, const int *ys, int n) {
    nav_clear_goals();
    nav_clear_avoid();
    const Game *game = ctx->game;
    for (int i = 0; i < n && xs && ys; ++i) {
        if (!nav_in_grid(xs[i], ys[i])) continue;
        if (xs[i] == game->x && ys[i] == game->y) continue;
        s_t.avoid[ys[i] * NAV_W + xs[i]] = 1;
    }
    nav5_run(ctx, 0, false, true);
    nav_clear_avoid();
    int reached = 0;
    for (int i = 0; i < NAV_NODES; ++i)
        if (s_t.dist[i] < NAV_UNREACHED) ++reached;
    return reached;
}
