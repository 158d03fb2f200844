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

void heap_push(int cost, int node) {
    if (s_heap_n >= NAV_HEAP_MAX) {
        watchdog_hit("nav-heap");
        return;
    }
    int i = s_heap_n++;
    s_heap[i] = {cost, node};
    while (i > 0) {
        int parent = (i - 1) / 2;
        if (s_heap[parent].cost <= s_heap[i].cost) break;
        HeapEntry tmp = s_heap[parent];
        s_heap[parent] = s_heap[i];
        s_heap[i] = tmp;
        i = parent;
    }
}

HeapEntry heap_pop() {
    HeapEntry top = s_heap[0];
    s_heap[0] = s_heap[--s_heap_n];
    int i = 0;
    for (;;) {
        int l = 2 * i + 1;
        int r = l + 1;
        int best = i;
        if (l < s_heap_n && s_heap[l].cost < s_heap[best].cost) best = l;
        if (r < s_heap_n && s_heap[r].cost < s_heap[best].cost) best = r;
        if (best == i) break;
        HeapEntry tmp = s_heap[best];
        s_heap[best] = s_heap[i];
        s_heap[i] = tmp;
        i = best;
    }
    return top;
}

// What one search works with besides the tables.
struct SearchInput {
    const Map *map;
    int map_w;
    int map_h;
    int day_steps;
    int max_bridges;
    bool allow_flight;
    bool boat_usable;
    int boat_x;
    int boat_y;
    std::vector<int> cave_x;
    std::vector<int> cave_y;
};

// The tile of a cell inside both the grid and the map, else null; read
// directly, since the search asks for hundreds of thousands of tiles.
inline const MapTile *tile_at(const SearchInput &in, int x, int y) {
    if (!nav_in_grid(x, y) || x >= in.map_w || y >= in.map_h || !in.map->tiles) return nullptr;
    return &in.map->tiles[y * in.map_w + x];
}

bool foot_enterable(const SearchInput &in, int x, int y) {
    const MapTile *tile = tile_at(in, x, y);
    if (!tile) return false;
    const int cell = y * NAV_W + x;
    if (s_t.avoid[cell]) return false;
    if (s_t.goal[cell]) return true;
    const int i = tile->interaction;
    if (i != INTERACT_NONE && i != INTERACT_SIGN && i != INTERACT_FOE) return false;
    return adventure_walkable_on_foot(tile);
}

int step_cost(const SearchInput &in, const MapTile *tile) {
    return GameTerrainCostsFullDay(tile->terrain) ? in.day_steps : 1;
}

bool open_water(const MapTile *tile) {
    return tile && tile->terrain == TERRAIN_WATER && !tile->bridge;
}

void relax(int node, int cost, int from, int bridges) {
    if (cost >= s_t.dist[node]) return;
    if (s_t.dist[node] == NAV_UNREACHED) s_touched[s_touched_n++] = node;
    s_t.dist[node] = cost;
    s_t.from[node] = from;
    s_t.bridges[node] = bridges;
    heap_push(cost, node);
}

int rental_spot_at(int x, int y) {
    for (int k = 0; k < s_t.rent_n; ++k)
        if (s_t.rent_x[k] == x && s_t.rent_y[k] == y) return k;
    return -1;
}

// The partner of the telecave at (x, y): the row whose ordinal differs in its
// lowest bit from the last row at that cell.
bool telecave_partner(const SearchInput &in, int x, int y, int *px, int *py) {
    int ordinal = -1;
    for (size_t i = 0; i < in.cave_x.size(); ++i)
        if (in.cave_x[i] == x && in.cave_y[i] == y) ordinal = static_cast<int>(i);
    if (ordinal < 0) return false;
    const size_t partner = static_cast<size_t>(ordinal ^ 1);
    if (partner >= in.cave_x.size()) return false;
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
            const MapTile *tile = tile_at(in, nx, ny);
            if (!tile) continue;
            if (in.boat_usable && nx == in.boat_x && ny == in.boat_y) {
                relax(nav_node(NAV_BOAT, nx, ny), t + 1, node, bridges);
                continue;
            }
            if (rental_spot_at(nx, ny) >= 0) {
                relax(nav_node(NAV_BOAT, nx, ny), t + 6, node, bridges);
                continue;
            }
            if (foot_enterable(in, nx, ny)) {
                int cost = t + step_cost(in, tile);
                const int cell = ny * NAV_W + nx;
                if (tile->interaction == INTERACT_FOE && !s_t.goal[cell]) cost += in.day_steps;
                relax(nav_node(NAV_FOOT, nx, ny), cost, node, bridges);
                int px = 0, py = 0;
                if (tile->interaction == INTERACT_TELECAVE && telecave_partner(in, nx, ny, &px, &py))
                    relax(nav_node(NAV_FOOT, px, py), cost, node, bridges);
                continue;
            }
            if (!open_water(tile) || bridges >= in.max_bridges) continue;
            for (int s = 1; s <= 2; ++s) {
                const MapTile *span = tile_at(in, x + s * dx, y + s * dy);
                if (!open_water(span)) break;
                const int lx = x + (s + 1) * dx;
                const int ly = y + (s + 1) * dy;
                const MapTile *land = tile_at(in, lx, ly);
                if (!land) break;
                if (foot_enterable(in, lx, ly))
                    relax(nav_node(NAV_FOOT, lx, ly), t + s + step_cost(in, land), node, bridges + 1);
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
            const MapTile *tile = tile_at(in, nx, ny);
            if (!tile) continue;
            const bool quiet = tile->interaction == INTERACT_NONE || tile->interaction == INTERACT_SIGN ||
                               s_t.goal[ny * NAV_W + nx];
            if ((tile->terrain == TERRAIN_WATER || tile->bridge) && adventure_walkable_in_boat(tile) && quiet)
                relax(nav_node(NAV_BOAT, nx, ny), t + 1, node, bridges);
            else if (foot_enterable(in, nx, ny))
                relax(nav_node(NAV_FOOT, nx, ny), t + step_cost(in, tile), node, bridges);
        }
    }
}

void expand_flight(const SearchInput &in, AutoplayContext *ctx, int node, int t, int x, int y) {
    if (!in.allow_flight) return;
    const int bridges = s_t.bridges[node];
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int nx = x + dx;
            const int ny = y + dy;
            if (!tile_at(in, nx, ny)) continue;
            relax(nav_node(NAV_FLIGHT, nx, ny), t + 1, node, bridges);
            if (GameCanLandAt(ctx->game, ctx->map, nx, ny))
                relax(nav_node(NAV_FOOT, nx, ny), t + 2, node, bridges);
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
    in.map = ctx->map;
    in.map_w = ctx->map ? ctx->map->width : 0;
    in.map_h = ctx->map ? ctx->map->height : 0;
    in.day_steps = res && res->day_steps > 0 ? res->day_steps : 1;
    in.max_bridges = max_bridges;
    in.allow_flight = allow_flight;
    in.boat_usable = nav_parked_boat(ctx, &in.boat_x, &in.boat_y);
    for (int i = 0; i < game->placements.count; ++i) {
        const Placement &p = game->placements.items[i];
        if (p.kind != INTERACT_TELECAVE || std::strcmp(p.zone, game->zone) != 0) continue;
        in.cave_x.push_back(p.x);
        in.cave_y.push_back(p.y);
    }

    if (!nav_in_grid(game->x, game->y)) return;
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
            expand_flight(in, ctx, top.node, top.cost, x, y);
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
