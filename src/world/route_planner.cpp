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

// What a move onto a cell of these bits does from each layer, in one word:
// the layer it leads to, MOVE_ALLOWED unless it is refused, and its cost
// from MOVE_COST_SHIFT up.
constexpr unsigned MOVE_ALLOWED = 4;
constexpr unsigned MOVE_COST_SHIFT = 3;
struct Moves {
    uint64_t code[LAYERS][CELL_KINDS];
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
            const int to = next_layer(layer, f);
            const uint64_t cost = layer != LAYER_FLY && (f & CELL_SLOW) ? static_cast<uint64_t>(slow) : 1;
            m.code[layer][f] = cost << MOVE_COST_SHIFT | (to < 0 ? 0 : MOVE_ALLOWED | static_cast<unsigned>(to));
        }
}

// Costs in the heap and the best-cost table; unknown is the largest value.
template <typename Cost>
struct HeapEntry {
    Cost cost;
    uint32_t state;
};

// Keyed on the cost alone; the strict comparisons below fix which of several
// entries of equal cost comes out first.
template <typename Cost>
class MinHeap {
   public:
    ~MinHeap() { std::free(items_); }

    bool push(HeapEntry<Cost> e) {
        // Every place past the last entry holds the largest cost, never
        // chosen as a smaller child, and at least four of them stand after
        // it, so that a row of grandchildren is read whole.
        if (count_ + PAD >= capacity_) {
            size_t cap = capacity_ > 0 ? capacity_ * 2 : 256;
            if (cap > INT32_MAX) return false;
            auto *grown = static_cast<HeapEntry<Cost> *>(std::realloc(items_, cap * sizeof e));
            if (!grown) return false;
            std::fill(grown + capacity_, grown + cap, HeapEntry<Cost>{LARGEST, 0});
            items_ = grown;
            capacity_ = cap;
        }
        size_t i = count_++;
        while (i > 0) {
            size_t parent = (i - 1) / 2;
            if (!(e.cost < items_[parent].cost)) break;
            items_[i] = items_[parent];
            i = parent;
        }
        items_[i] = e;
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
        items_[count_] = {LARGEST, 0};
        if (count_ == 0) return top;
        size_t i = 0;
        // Two levels a turn: the children and all four grandchildren are read
        // at once, so the second choice waits on no further read. The right
        // one of a pair only when strictly cheaper.
        for (size_t g = 3; g < count_; g = 4 * i + 3) {
            const HeapEntry<Cost> *row = items_ + g;
            const Cost c0 = items_[2 * i + 1].cost, c1 = items_[2 * i + 2].cost;
            const Cost g0 = row[0].cost, g1 = row[1].cost, g2 = row[2].cost, g3 = row[3].cost;
            const size_t right = c1 < c0 ? 1 : 0;
            const size_t child = 2 * i + 1 + right;
            const Cost left_g = right ? g2 : g0, right_g = right ? g3 : g1;
            items_[i] = items_[child];
            i = child;
            const size_t grandchild = g + 2 * right;
            if (grandchild >= count_) break;
            i = grandchild + (right_g < left_g ? 1 : 0);
            items_[child] = items_[i];
        }
        for (size_t child = 2 * i + 1; child < count_; child = 2 * i + 1) {
            child += items_[child + 1].cost < items_[child].cost ? 1 : 0;
            items_[i] = items_[child];
            i = child;
        }
        while (i > 0) {
            size_t parent = (i - 1) / 2;
            if (items_[parent].cost < moved.cost) break;
            items_[i] = items_[parent];
            i = parent;
        }
        items_[i] = moved;
        return top;
    }

   private:
    static constexpr Cost LARGEST = static_cast<Cost>(~Cost{0});
    static constexpr size_t PAD = 4;
    HeapEntry<Cost> *items_ = nullptr;
    size_t count_ = 0;
    size_t capacity_ = 0;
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

// The predecessor of a state, kept in a byte: the direction of the move that
// reached it and the layer it came from.
constexpr uint8_t encode_prev(int d, int layer) {
    return static_cast<uint8_t>(d * LAYERS + layer);
}

constexpr int SEARCH_NO_ROUTE = -1, SEARCH_NO_MEMORY = -2, SEARCH_COST_TOO_WIDE = -3;

// The search proper over the bordered grid of `stride` columns; the found
// state of the target, or one of the SEARCH_ codes: too wide when a cost
// could pass what Cost holds, so that a wider one must be tried.
template <typename Cost>
int search(const uint8_t *bits, size_t states, int stride, const Moves &moves, int slow, uint32_t start,
           uint8_t *prev) {
    Owned<Cost> best;
    constexpr Cost UNKNOWN = static_cast<Cost>(~Cost{0});
    if (static_cast<uint64_t>(slow) >= UNKNOWN / 2) return SEARCH_COST_TOO_WIDE;
    if (!best.alloc(states)) return SEARCH_NO_MEMORY;
    // Costs popped never fall, and no move adds more than `slow`.
    const Cost last_safe = static_cast<Cost>(UNKNOWN - 1 - static_cast<Cost>(slow));
    std::fill(best.p, best.p + states, UNKNOWN);
    ptrdiff_t offset[8];
    for (int d = 0; d < 8; ++d)
        offset[d] = STEP_Y[d] * stride + STEP_X[d];

    best.p[start] = 0;
    MinHeap<Cost> heap;
    if (!heap.push({0, start})) return SEARCH_NO_MEMORY;
    while (!heap.empty()) {
        const HeapEntry<Cost> e = heap.pop();
        const bool live = e.cost == best.p[e.state];
        const size_t cell = e.state / LAYERS;
        const int layer = static_cast<int>(e.state % LAYERS);
        if (live && (bits[cell] & CELL_TARGET)) return static_cast<int>(e.state);
        if (e.cost > last_safe) return SEARCH_COST_TOO_WIDE;
        const uint64_t *to_code = moves.code[layer];
        // Neighbours are distinct cells, so none of them changes another's
        // test: all eight are tested first without a branch (whether a move
        // is refused or improves follows no pattern a predictor could learn),
        // and only those that improve are then recorded and pushed, in order.
        unsigned improves = 0;
        for (int d = 0; d < 8; ++d) {
            const size_t next = cell + static_cast<size_t>(offset[d]);
            const uint64_t code = to_code[bits[next]];
            // A refused move reads a state of the cell that it never writes.
            const size_t ns = next * LAYERS + (code & (LAYERS - 1));
            const Cost cost = static_cast<Cost>(e.cost + static_cast<Cost>(code >> MOVE_COST_SHIFT));
            if ((code & MOVE_ALLOWED) && cost < best.p[ns]) improves |= 1u << d;
        }
        if (!live) improves = 0;
        while (improves) {
            const int d = __builtin_ctz(improves);
            improves &= improves - 1;
            const size_t next = cell + static_cast<size_t>(offset[d]);
            const uint64_t code = to_code[bits[next]];
            const auto ns = static_cast<uint32_t>(next * LAYERS + (code & (LAYERS - 1)));
            const Cost cost = static_cast<Cost>(e.cost + static_cast<Cost>(code >> MOVE_COST_SHIFT));
            best.p[ns] = cost;
            prev[ns] = encode_prev(d, layer);
            if (!heap.push({cost, ns})) return SEARCH_NO_MEMORY;
        }
    }
    return SEARCH_NO_ROUTE;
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
    Owned<uint8_t> prev;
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
    const auto start32 = static_cast<uint32_t>(start);

    // Narrow costs keep the tables small; a search whose costs outgrow them
    // is run again wider, with the same result.
    int found = search<uint16_t>(bits.p, states, stride, moves, slow, start32, prev.p);
    if (found == SEARCH_COST_TOO_WIDE) found = search<uint32_t>(bits.p, states, stride, moves, slow, start32, prev.p);
    if (found == SEARCH_COST_TOO_WIDE) found = search<uint64_t>(bits.p, states, stride, moves, slow, start32, prev.p);
    if (found < 0) return false;

    const uint8_t *came = prev.p;
    auto before = [stride, came](int s) {
        const int d = came[s] / LAYERS;
        return (s / LAYERS - (STEP_Y[d] * stride + STEP_X[d])) * LAYERS + came[s] % LAYERS;
    };
    int count = 0;
    for (int s = found; s != start; s = before(s))
        if (++count > ROUTE_MAX_STEPS) return false;
    int i = count;
    for (int s = found; s != start; s = before(s)) {
        const int d = came[s] / LAYERS;
        --i;
        plan->dx[i] = static_cast<int8_t>(STEP_X[d]);
        plan->dy[i] = static_cast<int8_t>(STEP_Y[d]);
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
