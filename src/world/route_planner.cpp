// The route planner: a cheapest-path search over the seen cells of the zone in
// four travel layers, with a binary heap whose tie order is part of the result.
#include "world/route_planner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "resources/resources.h"
#include "world/calendar.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"

namespace {

enum Layer : int { LAYER_FOOT = 0, LAYER_BOAT = 1, LAYER_FLY = 2, LAYER_LANDED = 3 };
constexpr int LAYERS = 4;

// The neighbour order decides between routes of equal cost.
constexpr int STEP_X[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int STEP_Y[8] = {0, 0, 1, -1, 1, -1, 1, -1};

// What the search needs of a cell, gathered once per call into a grid with a
// border of closed cells, so that no neighbour needs a bounds test.
enum CellBits : uint8_t {
    CELL_OPEN = 1,    // seen
    CELL_OBJECT = 2,  // an interaction other than a sign: a route may only end there
    CELL_FOOT = 4,    // walkable on foot
    CELL_SEA = 8,     // water or a bridge: the boat keeps sailing
    CELL_SLOW = 16,   // the terrain costs a full day
    CELL_TARGET = 32,
    CELL_BOAT = 64,  // the hero's boat, boarded from the foot layer
};
constexpr int CELL_KINDS = 128;

int day_steps_of(const Resources *res) {
    return res ? std::max(res->day_steps, 1) : 1;
}

// The layer a move onto a cell of these bits leads to from each layer (-1:
// the move is refused), and what it costs.
struct Moves {
    int8_t layer[LAYERS][CELL_KINDS];
    int cost[LAYERS][CELL_KINDS];
};

int next_layer(int layer, int f) {
    if (!(f & CELL_OPEN)) return -1;
    if (layer == LAYER_FLY) return LAYER_FLY;
    if (!(f & CELL_TARGET) && (f & CELL_OBJECT)) return -1;
    switch (layer) {
        case LAYER_LANDED:
            return (f & CELL_FOOT) ? LAYER_LANDED : -1;
        case LAYER_BOAT:
            if (f & CELL_SEA) return LAYER_BOAT;
            return (f & CELL_FOOT) ? LAYER_LANDED : -1;
        default:
            if (f & CELL_BOAT) return LAYER_BOAT;
            return (f & CELL_FOOT) ? LAYER_FOOT : -1;
    }
}

void fill_moves(Moves &m, int slow) {
    for (int layer = 0; layer < LAYERS; ++layer)
        for (int f = 0; f < CELL_KINDS; ++f) {
            m.layer[layer][f] = static_cast<int8_t>(next_layer(layer, f));
            m.cost[layer][f] = layer != LAYER_FLY && (f & CELL_SLOW) ? slow : 1;
        }
}

// Costs in the heap and the best-cost table; unknown is the largest value.
template <typename Cost>
struct HeapEntry {
    Cost cost;
    int state;
};

// Keyed on the cost alone; the strict comparisons below fix which of several
// entries of equal cost comes out first.
template <typename Cost>
class MinHeap {
   public:
    ~MinHeap() { std::free(items_); }

    bool push(HeapEntry<Cost> e) {
        // One place more than the entries for a sentinel of the largest cost
        // just past the last one, which is never chosen as a smaller child.
        if (count_ + 1 >= capacity_) {
            int cap = capacity_ > 0 ? capacity_ * 2 : 256;
            if (cap <= capacity_) return false;
            auto *grown =
                static_cast<HeapEntry<Cost> *>(std::realloc(items_, static_cast<size_t>(cap) * sizeof e));
            if (!grown) return false;
            items_ = grown;
            capacity_ = cap;
        }
        int i = count_++;
        while (i > 0) {
            int parent = (i - 1) / 2;
            if (!(e.cost < items_[parent].cost)) break;
            items_[i] = items_[parent];
            i = parent;
        }
        items_[i] = e;
        items_[count_] = {static_cast<Cost>(~Cost{0}), -1};
        return true;
    }

    bool empty() const { return count_ == 0; }

    // Moves the hole left by the top down to a leaf along the cheaper
    // children, then the last entry up from there past every entry not
    // cheaper than it: the same places as sinking the last entry from the top
    // until no child is strictly cheaper, with fewer unforeseen branches.
    HeapEntry<Cost> pop() {
        HeapEntry<Cost> top = items_[0];
        HeapEntry<Cost> moved = items_[--count_];
        items_[count_] = {static_cast<Cost>(~Cost{0}), -1};
        if (count_ == 0) return top;
        int i = 0;
        for (int child = 1; child < count_; child = 2 * i + 1) {
            // The right child only when strictly cheaper; past the end stands
            // the sentinel.
            child += items_[child + 1].cost < items_[child].cost ? 1 : 0;
            items_[i] = items_[child];
            i = child;
        }
        while (i > 0) {
            int parent = (i - 1) / 2;
            if (items_[parent].cost < moved.cost) break;
            items_[i] = items_[parent];
            i = parent;
        }
        items_[i] = moved;
        return top;
    }

   private:
    HeapEntry<Cost> *items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

template <typename T>
struct Owned {
    T *p = nullptr;
    ~Owned() { std::free(p); }
    bool alloc(size_t n) {
        p = static_cast<T *>(std::malloc(n * sizeof(T)));
        return p != nullptr;
    }
};

// `slow` holds CELL_SLOW for each terrain value that costs a full day.
uint8_t cell_bits(const MapTile &t, bool seen, const uint8_t slow[256]) {
    if (!seen) return 0;
    uint8_t bits = CELL_OPEN | slow[t.terrain];
    if (t.interaction != INTERACT_NONE && t.interaction != INTERACT_SIGN) bits |= CELL_OBJECT;
    if (adventure_walkable_on_foot(&t)) bits |= CELL_FOOT;
    if (t.terrain == TERRAIN_WATER || t.bridge) bits |= CELL_SEA;
    return bits;
}

// The search proper over the bordered grid of `stride` columns; the found
// state of the target, -1 when there is none, -2 when memory ran out.
template <typename Cost>
int search(const uint8_t *bits, size_t states, int stride, const Moves &moves, int start, int *prev) {
    Owned<Cost> best;
    if (!best.alloc(states)) return -2;
    constexpr Cost UNKNOWN = static_cast<Cost>(~Cost{0});
    std::fill(best.p, best.p + states, UNKNOWN);
    int offset[8];
    for (int d = 0; d < 8; ++d)
        offset[d] = STEP_Y[d] * stride + STEP_X[d];

    best.p[start] = 0;
    prev[start] = -1;
    MinHeap<Cost> heap;
    if (!heap.push({0, start})) return -2;
    while (!heap.empty()) {
        const HeapEntry<Cost> e = heap.pop();
        if (e.cost != best.p[e.state]) continue;
        const int cell = e.state / LAYERS, layer = e.state % LAYERS;
        if (bits[cell] & CELL_TARGET) return e.state;
        const int8_t *to_layer = moves.layer[layer];
        const int *to_cost = moves.cost[layer];
        for (int d = 0; d < 8; ++d) {
            const int next = cell + offset[d];
            const uint8_t f = bits[next];
            const int nl = to_layer[f];
            if (nl < 0) continue;
            const int ns = next * LAYERS + nl;
            const Cost cost = e.cost + static_cast<Cost>(to_cost[f]);
            if (best.p[ns] <= cost) continue;
            best.p[ns] = cost;
            prev[ns] = e.state;
            if (!heap.push({cost, ns})) return -2;
        }
    }
    return -1;
}

}  // namespace

bool GamePlanGoto(const Game *game, const Map *map, const Fog *fog, const Resources *res, int tx, int ty,
                  RoutePlan *plan) {
    if (plan) {
        plan->step_count = 0;
        plan->days = 0;
    }
    if (!game || !map || !fog || !res || !plan || !map->tiles) return false;
    if (!MapInBounds(map, tx, ty) || !MapInBounds(map, game->x, game->y)) return false;
    if (tx == game->x && ty == game->y) return false;
    if (!FogSeen(fog, tx, ty)) return false;

    const int w = map->width, h = map->height;
    const int stride = w + 2;
    const size_t cells = static_cast<size_t>(stride) * static_cast<size_t>(h + 2);
    const size_t states = cells * LAYERS;
    if (states > static_cast<size_t>(INT32_MAX)) return false;
    auto at = [stride](int x, int y) { return (y + 1) * stride + x + 1; };

    Owned<uint8_t> bits;
    Owned<int> prev;
    if (!bits.alloc(cells) || !prev.alloc(states)) return false;
    std::memset(bits.p, 0, cells);
    uint8_t slow_terrain[256];
    for (int k = 0; k < 256; ++k)
        slow_terrain[k] = GameTerrainCostsFullDay(k) ? CELL_SLOW : 0;
    // The fog is read directly when it fits the map, as it does in play.
    const bool fog_fits = fog->cells && fog->width == w && fog->height == h;
    for (int y = 0; y < h; ++y) {
        const MapTile *row = map->tiles + static_cast<size_t>(y) * static_cast<size_t>(w);
        const uint8_t *seen =
            fog_fits ? fog->cells + static_cast<size_t>(y) * static_cast<size_t>(w) : nullptr;
        uint8_t *out = bits.p + at(0, y);
        for (int x = 0; x < w; ++x)
            out[x] = cell_bits(row[x], seen ? seen[x] != 0 : FogSeen(fog, x, y), slow_terrain);
    }
    bits.p[at(tx, ty)] |= CELL_TARGET;
    if (game->has_boat && (!game->boat_zone[0] || std::strcmp(game->boat_zone, game->zone) == 0) &&
        MapInBounds(map, game->boat_x, game->boat_y))
        bits.p[at(game->boat_x, game->boat_y)] |= CELL_BOAT;

    const int slow = day_steps_of(res);
    Moves moves;
    fill_moves(moves, slow);
    const int start_layer =
        game->mount == MOUNT_FLY ? LAYER_FLY : (game->travel_mode == TRAVEL_BOAT ? LAYER_BOAT : LAYER_FOOT);
    const int start = at(game->x, game->y) * LAYERS + start_layer;

    // No cost can pass the state count times the dearest move; 32 bits do
    // unless a pack's day is very long.
    const bool narrow = static_cast<double>(states) * slow < 4.0e9;
    const int found = narrow ? search<uint32_t>(bits.p, states, stride, moves, start, prev.p)
                             : search<uint64_t>(bits.p, states, stride, moves, start, prev.p);
    if (found < 0) return false;

    int count = 0;
    for (int s = found; s != start; s = prev.p[s])
        if (++count > ROUTE_MAX_STEPS) return false;
    int i = count;
    for (int s = found; s != start; s = prev.p[s]) {
        const int from = prev.p[s] / LAYERS, to = s / LAYERS;
        --i;
        plan->dx[i] = static_cast<int8_t>(to % stride - from % stride);
        plan->dy[i] = static_cast<int8_t>(to / stride - from / stride);
    }
    plan->step_count = count;
    plan->days = route_days(game, map, res, plan, game->mount == MOUNT_FLY);
    return true;
}

int route_days(const Game *game, const Map *map, const Resources *res, const RoutePlan *plan, bool flying) {
    if (!game || !plan || plan->step_count <= 0) return 0;
    const int day = day_steps_of(res);
    int steps = game->steps_left_today;
    int free_steps = game->time_stop;
    int days = 0;
    int x = game->x, y = game->y;
    const int n = std::min(plan->step_count, ROUTE_MAX_STEPS);
    for (int i = 0; i < n; ++i) {
        if (steps <= 0) {
            ++days;
            steps = day;
        }
        x += plan->dx[i];
        y += plan->dy[i];
        if (free_steps > 0) {
            --free_steps;
            continue;
        }
        const MapTile *t = MapGetTile(map, x, y);
        if (!flying && t && GameTerrainCostsFullDay(t->terrain))
            steps = 0;
        else
            --steps;
    }
    return days;
}
