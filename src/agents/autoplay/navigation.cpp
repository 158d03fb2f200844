// The solver's shortest-path search over the loaded zone in three layers (on
// foot, in a boat, in flight), with its one-entry cache, target pricing, zone
// hops and the reachable count. Its tables are read by the movement driver.
#include "agents/autoplay/navigation.h"

#include <climits>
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
bool s_heap_full;

// Nodes the last search gave a cost, so that the next one resets only those.
int s_touched[NAV_NODES];
int s_touched_n;
bool s_tables_clean;

// The last request, answered again as it stands while nothing it names
// has changed (the recorded entry count stands for the world).
struct LastRequest {
    bool have;
    uint64_t seed;
    const Map *map;
    int mark;
    int max_bridges;
    bool allow_flight;
    bool allow_rent;
    uint8_t goal[NAV_CELLS];
    uint8_t avoid[NAV_CELLS];
};
LastRequest s_last;
int64_t s_searches;
int64_t s_recalled;

// The heap moves a hole instead of swapping, and a pop takes the smaller
// child down to a leaf before the last entry climbs back to its place; both
// end with the entries where a swapping heap puts them, so that equal costs
// leave in the same order.
void heap_push(int cost, int node) {
    if (s_heap_n >= NAV_HEAP_MAX) {
        watchdog_hit("nav-heap");
        s_heap_full = true;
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
    const int n = --s_heap_n;
    if (n == 0) return top;
    const HeapEntry last = s_heap[n];
    // The place past the live entries holds a cost no child beats, so that
    // the smaller child is chosen without a branch.
    s_heap[n] = {INT_MAX, -1};
    int i = 0;
    for (;;) {
        const int l = 2 * i + 1;
        if (l >= n) break;
        const int child = l + (s_heap[l + 1].cost < s_heap[l].cost ? 1 : 0);
        s_heap[i] = s_heap[child];
        i = child;
    }
    // Entries on the way down that cost no less than the last one go back.
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (s_heap[parent].cost < last.cost) break;
        s_heap[i] = s_heap[parent];
        i = parent;
    }
    s_heap[i] = last;
    return top;
}

// What a cell offers one search, worked out once per search from its tile,
// the goals, the avoided cells and the rental spots; the search reads cells
// only through these bits.
enum CellBits : uint16_t {
    CELL_TILE = 1,          // inside the grid and the map
    CELL_TELECAVE = 2,      // a telecave
    CELL_FULL_DAY = 4,      // a step onto it costs a day
    CELL_OPEN_WATER = 8,    // water without a bridge
    CELL_LANDING = 16,      // a flight may land on it
    CELL_FOOT = 32,         // enterable on foot
    CELL_TOLL = 64,         // a band that is no goal: a day more
    CELL_BOAT = 128,        // sailable
    CELL_RENT = 256,        // a rental spot
};

// The bits of the grid's cells with a border of three cells outside it all
// round (no bits), so that a step or a bridge span never leaves the array.
constexpr int PAD = 3;
constexpr int PAD_W = NAV_W + 2 * PAD;
constexpr int PAD_H = NAV_H + 2 * PAD;
uint16_t s_cells[PAD_W * PAD_H];

inline int pad_index(int x, int y) {
    return (y + PAD) * PAD_W + x + PAD;
}

// What one search works with besides the tables and the cells: its switches,
// and the telecaves of the hero's zone.
struct SearchSwitches {
    int start = 0;
    int day_steps = 1;
    int max_bridges = 0;
    bool allow_flight = false;
    bool boat_usable = false;
    int boat_x = 0;
    int boat_y = 0;
    bool operator==(const SearchSwitches &) const = default;
};

struct SearchInput : SearchSwitches {
    int cave_n = 0;
    const int *cave_x = nullptr;
    const int *cave_y = nullptr;
};

std::vector<int> s_cave_x;
std::vector<int> s_cave_y;

// What a cell's tile alone makes of it, before the request's goals, avoided
// cells and rentals: the first five bits above and these.
enum TileBits : uint16_t {
    TILE_QUIET = 512,   // no interaction, or a sign
    TILE_FOE = 1024,    // a band
    TILE_WALK = 2048,   // walkable on foot
    TILE_SEA = 4096,    // water or a bridge, and sailable
};

uint16_t tile_bits(const Game *game, const Map *map, int x, int y) {
    const MapTile *tile = &map->tiles[y * map->width + x];
    const int i = tile->interaction;
    uint16_t bits = CELL_TILE;
    if (i == INTERACT_NONE || i == INTERACT_SIGN) bits |= TILE_QUIET;
    if (i == INTERACT_FOE) bits |= TILE_FOE;
    if (i == INTERACT_TELECAVE) bits |= CELL_TELECAVE;
    if (adventure_walkable_on_foot(tile)) bits |= TILE_WALK;
    if ((tile->terrain == TERRAIN_WATER || tile->bridge) && adventure_walkable_in_boat(tile)) bits |= TILE_SEA;
    if (GameTerrainCostsFullDay(tile->terrain)) bits |= CELL_FULL_DAY;
    if (tile->terrain == TERRAIN_WATER && !tile->bridge) bits |= CELL_OPEN_WATER;
    if (GameCanLandAt(game, map, x, y)) bits |= CELL_LANDING;
    return bits;
}

// The tile bits of the maps last seen, by their tiles: the rules' walk, sail
// and landing tests read nothing but the tile, so equal tiles give equal
// bits, and most requests find the map they ran on before.
constexpr int MAP_SLOTS = 8;

struct MapBits {
    bool used;
    int64_t stamp;
    int width;
    int height;
    std::vector<MapTile> tiles;
    uint16_t bits[NAV_CELLS];
};

MapBits s_maps[MAP_SLOTS];
int64_t s_map_clock;

const uint16_t *map_tile_bits(const Game *game, const Map *map) {
    const int w = map && map->tiles ? map->width : 0;
    const int h = map && map->tiles ? map->height : 0;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    MapBits *oldest = &s_maps[0];
    for (MapBits &m : s_maps) {
        if (m.used && m.width == w && m.height == h &&
            (n == 0 || std::memcmp(m.tiles.data(), map->tiles, n * sizeof(MapTile)) == 0)) {
            m.stamp = ++s_map_clock;
            return m.bits;
        }
        if (!m.used || (oldest->used && m.stamp < oldest->stamp)) oldest = &m;
    }
    MapBits &m = *oldest;
    m.used = true;
    m.stamp = ++s_map_clock;
    m.width = w;
    m.height = h;
    m.tiles.assign(map && map->tiles ? map->tiles : nullptr, map && map->tiles ? map->tiles + n : nullptr);
    for (int y = 0; y < NAV_H; ++y)
        for (int x = 0; x < NAV_W; ++x) m.bits[y * NAV_W + x] = x < w && y < h ? tile_bits(game, map, x, y) : 0;
    return m.bits;
}

// All ones when `v` is not zero, else none.
inline uint16_t mask_of(unsigned v) {
    return static_cast<uint16_t>(0u - (v != 0 ? 1u : 0u));
}

// The cells as this request sees them. Every request builds them, also one
// answered from the store, so a row is worked out with masks, not branches,
// and the compiler does several cells at once:
//   on foot: a tile, not avoided, and a goal or a quiet or foe cell walkable on foot;
//   toll: a foe that is no goal;
//   boat: sea that is quiet or a goal.
void build_cells(const Game *game, const Map *map) {
    const uint16_t *tiles = map_tile_bits(game, map);
    constexpr uint16_t kept = CELL_TILE | CELL_TELECAVE | CELL_FULL_DAY | CELL_OPEN_WATER | CELL_LANDING;
    for (int y = 0; y < NAV_H; ++y) {
        uint16_t *row = s_cells + pad_index(0, y);
        const uint16_t *tile_row = tiles + y * NAV_W;
        const uint8_t *goal_row = s_t.goal + y * NAV_W;
        const uint8_t *avoid_row = s_t.avoid + y * NAV_W;
        for (int x = 0; x < NAV_W; ++x) {
            const uint16_t t = tile_row[x];
            const uint16_t goal = mask_of(goal_row[x]);
            const uint16_t walk = mask_of(t & (TILE_QUIET | TILE_FOE)) & mask_of(t & TILE_WALK);
            const uint16_t foot = mask_of(t & CELL_TILE) & static_cast<uint16_t>(~mask_of(avoid_row[x])) & (goal | walk);
            const uint16_t toll = mask_of(t & TILE_FOE) & static_cast<uint16_t>(~goal);
            const uint16_t boat = mask_of(t & TILE_SEA) & (mask_of(t & TILE_QUIET) | goal);
            row[x] = static_cast<uint16_t>((t & kept) | (foot & CELL_FOOT) | (toll & CELL_TOLL) | (boat & CELL_BOAT));
        }
    }
    for (int k = 0; k < s_t.rent_n; ++k)
        if (nav_in_grid(s_t.rent_x[k], s_t.rent_y[k])) s_cells[pad_index(s_t.rent_x[k], s_t.rent_y[k])] |= CELL_RENT;
}

int step_cost(const SearchInput &in, uint16_t bits) {
    return (bits & CELL_FULL_DAY) ? in.day_steps : 1;
}

inline void relax(int node, int cost, int from, int bridges) {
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

// The eight steps in the order the search takes them: rows from above, cells
// from the left.
constexpr int STEP_DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int STEP_DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

void expand_foot(const SearchInput &in, int node, int t, int x, int y) {
    const int bridges = s_t.bridges[node];
    const int here = pad_index(x, y);
    for (int d = 0; d < 8; ++d) {
        const int dx = STEP_DX[d];
        const int dy = STEP_DY[d];
        const int step = dy * PAD_W + dx;
        const uint16_t bits = s_cells[here + step];
        if (!(bits & CELL_TILE)) continue;
        const int nx = x + dx;
        const int ny = y + dy;
        const int cell = ny * NAV_W + nx;
        if (in.boat_usable && nx == in.boat_x && ny == in.boat_y) {
            relax(NAV_CELLS * NAV_BOAT + cell, t + 1, node, bridges);
            continue;
        }
        if (bits & CELL_RENT) {
            relax(NAV_CELLS * NAV_BOAT + cell, t + 6, node, bridges);
            continue;
        }
        if (bits & CELL_FOOT) {
            int cost = t + step_cost(in, bits);
            if (bits & CELL_TOLL) cost += in.day_steps;
            relax(cell, cost, node, bridges);
            int px = 0, py = 0;
            if ((bits & CELL_TELECAVE) && telecave_partner(in, nx, ny, &px, &py))
                relax(nav_node(NAV_FOOT, px, py), cost, node, bridges);
            continue;
        }
        if (!(bits & CELL_OPEN_WATER) || bridges >= in.max_bridges) continue;
        for (int s = 1; s <= 2; ++s) {
            if (!(s_cells[here + s * step] & CELL_OPEN_WATER)) break;
            const uint16_t land = s_cells[here + (s + 1) * step];
            if (!(land & CELL_TILE)) break;
            if (land & CELL_FOOT)
                relax((y + (s + 1) * dy) * NAV_W + x + (s + 1) * dx, t + s + step_cost(in, land), node, bridges + 1);
        }
    }
    if (in.allow_flight) relax(nav_node(NAV_FLIGHT, x, y), t + 1, node, bridges);
}

void expand_boat(const SearchInput &in, int node, int t, int x, int y) {
    const int bridges = s_t.bridges[node];
    const int here = pad_index(x, y);
    for (int d = 0; d < 8; ++d) {
        const uint16_t bits = s_cells[here + STEP_DY[d] * PAD_W + STEP_DX[d]];
        if (!(bits & CELL_TILE)) continue;
        const int cell = (y + STEP_DY[d]) * NAV_W + x + STEP_DX[d];
        if (bits & CELL_BOAT)
            relax(NAV_CELLS * NAV_BOAT + cell, t + 1, node, bridges);
        else if (bits & CELL_FOOT)
            relax(cell, t + step_cost(in, bits), node, bridges);
    }
}

void expand_flight(const SearchInput &in, int node, int t, int x, int y) {
    if (!in.allow_flight) return;
    const int bridges = s_t.bridges[node];
    const int here = pad_index(x, y);
    for (int d = 0; d < 8; ++d) {
        const uint16_t bits = s_cells[here + STEP_DY[d] * PAD_W + STEP_DX[d]];
        if (!(bits & CELL_TILE)) continue;
        const int cell = (y + STEP_DY[d]) * NAV_W + x + STEP_DX[d];
        relax(NAV_CELLS * NAV_FLIGHT + cell, t + 1, node, bridges);
        if (bits & CELL_LANDING) relax(cell, t + 2, node, bridges);
    }
}

// ---------------------------------------------------------------- stored searches

// Searches already run, by everything a search reads: the start, its
// switches, the boat, the telecaves and the bits of every cell. A request
// that matches one in full gets its tables back instead of a search again.
constexpr int STORE_SLOTS = 256;

struct StoredNode {
    int node;
    int dist;
    int from;
    int bridges;
};

struct StoredSearch {
    bool used;
    uint64_t hash;
    int64_t stamp;
    SearchSwitches switches;
    std::vector<int> caves;
    std::vector<uint16_t> cells;
    std::vector<StoredNode> nodes;
};

StoredSearch s_store[STORE_SLOTS];
int64_t s_store_clock;

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

uint64_t input_hash(const SearchInput &in) {
    uint64_t h = 0;
    const int64_t scalars[] = {in.start, in.day_steps, in.max_bridges, in.allow_flight ? 1 : 0, in.boat_usable ? 1 : 0,
                               in.boat_x, in.boat_y, in.cave_n};
    for (int64_t v : scalars) h = mix(h, static_cast<uint64_t>(v));
    for (int i = 0; i < in.cave_n; ++i) h = mix(h, static_cast<uint64_t>(in.cave_x[i]) << 32 | static_cast<uint32_t>(in.cave_y[i]));
    // The cells in four lanes that do not wait for each other's multiplies,
    // the words past the last group of four in the first lane.
    static_assert(sizeof s_cells % sizeof(uint64_t) == 0);
    uint64_t lane[4] = {h, h + 1, h + 2, h + 3};
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(s_cells);
    size_t at = 0;
    for (; at + sizeof lane <= sizeof s_cells; at += sizeof lane) {
        uint64_t words[4];
        std::memcpy(words, bytes + at, sizeof words);
        for (int k = 0; k < 4; ++k) lane[k] = mix(lane[k], words[k]);
    }
    for (; at < sizeof s_cells; at += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        lane[0] = mix(lane[0], word);
    }
    for (uint64_t v : lane) h = mix(h, v);
    return h;
}

bool same_input(const StoredSearch &e, const SearchInput &in, uint64_t hash) {
    if (!e.used || e.hash != hash || !(e.switches == in) || static_cast<int>(e.caves.size()) != 2 * in.cave_n)
        return false;
    for (int i = 0; i < in.cave_n; ++i)
        if (e.caves[2 * i] != in.cave_x[i] || e.caves[2 * i + 1] != in.cave_y[i]) return false;
    return std::memcmp(e.cells.data(), s_cells, sizeof s_cells) == 0;
}

// The tables of a stored search, into tables that were just reset.
void recall(StoredSearch &e) {
    e.stamp = ++s_store_clock;
    s_touched_n = static_cast<int>(e.nodes.size());
    for (int i = 0; i < s_touched_n; ++i) {
        const StoredNode &n = e.nodes[i];
        s_touched[i] = n.node;
        s_t.dist[n.node] = n.dist;
        s_t.from[n.node] = n.from;
        s_t.bridges[n.node] = n.bridges;
    }
}

void store(const SearchInput &in, uint64_t hash) {
    StoredSearch *e = &s_store[0];
    for (StoredSearch &slot : s_store) {
        if (!slot.used) {
            e = &slot;
            break;
        }
        if (slot.stamp < e->stamp) e = &slot;
    }
    e->used = true;
    e->hash = hash;
    e->stamp = ++s_store_clock;
    e->switches = in;
    e->caves.clear();
    for (int i = 0; i < in.cave_n; ++i) {
        e->caves.push_back(in.cave_x[i]);
        e->caves.push_back(in.cave_y[i]);
    }
    e->cells.assign(s_cells, s_cells + PAD_W * PAD_H);
    e->nodes.resize(static_cast<size_t>(s_touched_n));
    for (int i = 0; i < s_touched_n; ++i) {
        const int node = s_touched[i];
        e->nodes[i] = {node, s_t.dist[node], s_t.from[node], s_t.bridges[node]};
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
    s_last.have = false;
}

int64_t nav_search_count() {
    return s_searches;
}

int64_t nav_recalled_count() {
    return s_recalled;
}

void nav_store_reset() {
    for (StoredSearch &e : s_store) e.used = false;
    s_store_clock = 0;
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
    const int mark = recsink_mark();
    if (s_last.have && s_last.seed == game->seed && s_last.map == ctx->map && s_last.mark == mark &&
        s_last.max_bridges == max_bridges && s_last.allow_flight == allow_flight && s_last.allow_rent == allow_rent &&
        std::memcmp(s_last.goal, s_t.goal, sizeof s_t.goal) == 0 &&
        std::memcmp(s_last.avoid, s_t.avoid, sizeof s_t.avoid) == 0)
        return;
    s_last.have = true;
    s_last.seed = game->seed;
    s_last.map = ctx->map;
    s_last.mark = mark;
    s_last.max_bridges = max_bridges;
    s_last.allow_flight = allow_flight;
    s_last.allow_rent = allow_rent;
    std::memcpy(s_last.goal, s_t.goal, sizeof s_t.goal);
    std::memcpy(s_last.avoid, s_t.avoid, sizeof s_t.avoid);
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
    s_heap_full = false;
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

    if (!nav_in_grid(game->x, game->y)) return;
    SearchInput in;
    const int layer = game->mount == MOUNT_FLY ? NAV_FLIGHT : game->travel_mode == TRAVEL_BOAT ? NAV_BOAT : NAV_FOOT;
    in.start = nav_node(layer, game->x, game->y);
    in.day_steps = res && res->day_steps > 0 ? res->day_steps : 1;
    in.max_bridges = max_bridges;
    in.allow_flight = allow_flight;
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
    build_cells(game, ctx->map);

    const uint64_t hash = input_hash(in);
    for (StoredSearch &e : s_store) {
        if (same_input(e, in, hash)) {
            recall(e);
            ++s_recalled;
            return;
        }
    }

    s_t.dist[in.start] = 0;
    s_touched[s_touched_n++] = in.start;
    heap_push(0, in.start);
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
    // A search the full heap cut short is not kept: asked again, it runs
    // again and meets the same watchdog.
    if (!s_heap_full) store(in, hash);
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
    // Every node a search reached is on its list of touched nodes.
    return s_touched_n;
}
