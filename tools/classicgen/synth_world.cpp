// Lays out the four continents: land inside a sea ring, water at every boat spot and arrival
// linked to the open sea, terrain patches that never cut the walkable land apart, then chests
// and wandering armies on free grass.
#include "classicgen/synth_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>

#include "classicgen/synth_canvas.h"
#include "extract/ex_tables.h"

namespace {

// Map side in cells. The output offset uses 4096 bytes per continent, so this must stay 64; flat
// indexes in the channel search are y * N + x.
constexpr int N = EX_MAP_SIZE;

// A role records why a cell is reserved, separately from its terrain. Only R_NONE cells may be
// shaped by the coast, patches, smoothing or object placement; channels may also cut through
// R_MARGIN.
enum Role : uint8_t {
    R_NONE,
    R_MARGIN,  // free grass kept around the fixed positions
    R_PLAIN,   // fixed walkable cell: gate, castle front, spawn, sign
    R_OBJECT,  // fixed interaction cell: town, castle part, decoration, alcove
    R_WATER,   // fixed water cell: boat spot, arrival
    R_CHEST,
    R_ARMY,
};

// The arrays have no initial values, so both grids must be filled before place_fixed runs, because
// the margin pass reads every role.
struct Zone {
    int index = 0;
    uint8_t t[N][N];     // terrain, [y][x]
    uint8_t role[N][N];  // Role, [y][x]
    ExPoint root{0, 0};  // a fixed walkable cell every object must reach
};

bool inside(int x, int y) {
    return x >= 0 && y >= 0 && x < N && y < N;
}

const int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
const int DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

bool is_object(uint8_t r) {
    return r == R_OBJECT || r == R_CHEST || r == R_ARMY;
}
bool fixed_cell(uint8_t r) {
    return r == R_PLAIN || r == R_OBJECT || r == R_WATER;
}

// Sets role and terrain together so the two cannot disagree. A later call on the same cell wins,
// and positions off the map are dropped silently.
void put(Zone &z, int x, int y, Role r) {
    if (!inside(x, y)) return;
    z.role[y][x] = r;
    z.t[y][x] = r == R_WATER ? ST_WATER : ST_GRASS;
}

// Smooth value noise in 0..1 from a hashed lattice.
double lattice(uint32_t seed, int x, int y) {
    uint32_t h = seed ^ (uint32_t(x) * 0x8DA6B343u) ^ (uint32_t(y) * 0xD8163841u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return double(h & 0xFFFF) / 65535.0;
}

// Blends the four surrounding lattice values. The 3f² - 2f³ weight has zero slope at both ends, so
// neighbouring squares join without a crease; a fraction of 0.25, for example, becomes 0.15625.
double noise(uint32_t seed, double x, double y) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = lattice(seed, x0, y0), b = lattice(seed, x0 + 1, y0);
    double c = lattice(seed, x0, y0 + 1), d = lattice(seed, x0 + 1, y0 + 1);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Stamps the table positions first and the margins last. The order matters where cells coincide:
// the arrival is stamped after everything else, so it stays water even if another entry names the
// same cell.
void place_fixed(Zone &z) {
    const int k = z.index;
    for (int i = 0; i < EX_TOWN_COUNT; ++i) {
        const ExTown &t = EX_TOWNS[i];
        if (t.zone != k) continue;
        put(z, t.pos.x, t.pos.y, R_OBJECT);
        put(z, t.gate.x, t.gate.y, R_PLAIN);
        put(z, t.boat.x, t.boat.y, R_WATER);
    }
    for (int i = 0; i < EX_CASTLE_COUNT; ++i) {
        const ExCastle &c = EX_CASTLES[i];
        if (c.zone != k) continue;
        // The castle body is three cells wide and two high, rows y - 1 and y. The cell below its
        // middle is the walkable front.
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                put(z, c.pos.x + dx, c.pos.y + dy, R_OBJECT);
        put(z, c.pos.x, c.pos.y + 1, R_PLAIN);
    }
    if (k == EX_HOME_CASTLE_ZONE) {
        const ExPoint h = EX_HOME_CASTLE;
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                put(z, h.x + dx, h.y + dy, R_OBJECT);
        for (const ExDecoration &d : EX_HOME_DECORATIONS)
            put(z, h.x + d.dx, h.y + d.dy, R_OBJECT);
        put(z, h.x, h.y + 1, R_PLAIN);
        put(z, EX_HOME_SPAWN.x, EX_HOME_SPAWN.y, R_PLAIN);
        put(z, EX_MAGIC_ALCOVE.x, EX_MAGIC_ALCOVE.y, R_OBJECT);
        z.root = EX_HOME_SPAWN;
    }
    for (int i = 0; i < EX_SIGN_COUNTS[k]; ++i) {
        const ExPoint p = EX_SIGN_POSITIONS[k][i];
        put(z, p.x, p.y, R_PLAIN);
    }
    put(z, EX_ZONE_ENTRY[k].x, EX_ZONE_ENTRY[k].y, R_WATER);
    if (k != EX_HOME_CASTLE_ZONE) {
        // Without the home spawn to start from, the gate of the first town listed for this
        // continent becomes the root of the reachability checks.
        for (int i = 0; i < EX_TOWN_COUNT; ++i)
            if (EX_TOWNS[i].zone == k) {
                z.root = EX_TOWNS[i].gate;
                break;
            }
    }
    // Free grass around every fixed land cell keeps approaches open.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Only plain and object cells spread a margin, and they claim only R_NONE neighbours.
            // Cells turned into margin during this scan therefore do not spread further, and the
            // ring stays one cell wide.
            if (z.role[y][x] != R_PLAIN && z.role[y][x] != R_OBJECT) continue;
            for (int d = 0; d < 8; ++d) {
                int nx = x + DX[d], ny = y + DY[d];
                if (inside(nx, ny) && z.role[ny][nx] == R_NONE) {
                    z.role[ny][nx] = R_MARGIN;
                    z.t[ny][nx] = ST_GRASS;
                }
            }
        }
}

// Must run after place_fixed, since it shapes only cells that still have no role. The land
// threshold varies from 2 to 5 cells from the edge: at distance 3, noise 0.4 gives 2 + 1 = 3 and
// grass, while noise 0.6 gives 2 + 2 = 4 and water.
void make_coast(Zone &z, uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (z.role[y][x] != R_NONE) continue;
            int d = std::min(std::min(x, y), std::min(N - 1 - x, N - 1 - y));
            double n = noise(seed, x / 7.0, y / 7.0);
            z.t[y][x] = d >= 2 + int(n * 3.5) ? ST_GRASS : ST_WATER;
        }
}

// Water reachable from the map's border over water cells.
void sea_mask(const Zone &z, bool sea[N][N]) {
    // Every border water cell starts the flood at once, so separate stretches of coast all count
    // as sea. Steps go in eight directions, which is why a diagonal channel counts as connected.
    std::queue<ExPoint> q;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            sea[y][x] = false;
            if ((x == 0 || y == 0 || x == N - 1 || y == N - 1) && z.t[y][x] == ST_WATER) {
                sea[y][x] = true;
                q.push({x, y});
            }
        }
    while (!q.empty()) {
        ExPoint p = q.front();
        q.pop();
        for (int d = 0; d < 8; ++d) {
            int nx = p.x + DX[d], ny = p.y + DY[d];
            if (inside(nx, ny) && !sea[ny][nx] && z.t[ny][nx] == ST_WATER) {
                sea[ny][nx] = true;
                q.push({nx, ny});
            }
        }
    }
}

// Links a water cell to the open sea by the cheapest channel. Diagonal steps cost least, so the
// channel zigzags and the land on both sides stays joined at every diagonal step.
void carve_channel(Zone &z, ExPoint from) {
    // The mask is rebuilt for each call, so a channel carved earlier already counts as sea and a
    // later one may simply join it.
    bool sea[N][N];
    sea_mask(z, sea);
    if (sea[from.y][from.x]) return;
    static const int INF = 1 << 28;
    std::vector<int> dist(N * N, INF), prev(N * N, -1);
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> pq;
    dist[from.y * N + from.x] = 0;
    pq.push({0, from.y * N + from.x});
    int goal = -1;
    while (!pq.empty()) {
        auto [dcur, cur] = pq.top();
        pq.pop();
        // An improved cell is pushed again rather than updated in the queue. Entries whose cost no
        // longer matches dist are outdated and skipped.
        if (dcur != dist[cur]) continue;
        int cx = cur % N, cy = cur / N;
        // Cells leave the queue in order of cost, so the first sea cell taken out ends the
        // cheapest route.
        if (sea[cy][cx]) {
            goal = cur;
            break;
        }
        for (int d = 0; d < 8; ++d) {
            int nx = cx + DX[d], ny = cy + DY[d];
            if (!inside(nx, ny)) continue;
            uint8_t r = z.role[ny][nx];
            // Fixed land cells are impassable, so no channel can wash away a gate, castle or sign.
            if (r == R_PLAIN || r == R_OBJECT) continue;
            bool diag = DX[d] != 0 && DY[d] != 0;
            int cost;
            // Existing water costs 1 and is reused where possible. Advancing two columns over free
            // land costs 24 in straight steps but 8 as a diagonal down and a diagonal up. Margin
            // adds 20, so it is cut only when a detour would cost more.
            if (z.t[ny][nx] == ST_WATER)
                cost = 1;
            else
                cost = (diag ? 4 : 12) + (r == R_MARGIN ? 20 : 0);
            int nd = dcur + cost;
            if (nd < dist[ny * N + nx]) {
                dist[ny * N + nx] = nd;
                prev[ny * N + nx] = cur;
                pq.push({nd, ny * N + nx});
            }
        }
    }
    // Follows the predecessors from the sea back to the start, whose own predecessor is -1. If no
    // sea was reached, goal is still -1 and nothing is carved. Margin cells keep their role when
    // they turn to water.
    for (int c = goal; c >= 0; c = prev[c]) {
        int cx = c % N, cy = c / N;
        if (z.role[cy][cx] == R_NONE || z.role[cy][cx] == R_MARGIN) z.t[cy][cx] = ST_WATER;
    }
}

// Checks that the free grass forms one 8-connected region holding every fixed walkable cell,
// that every object, boat spot and arrival touches it and that no walkable cell lies apart.
// With `fill`, stray grass pockets and desert out of reach become forest and mountain.
bool region_ok(Zone &z, bool fill) {
    bool main_[N][N];
    for (auto &row : main_)
        for (bool &b : row)
            b = false;
    // Desert does not count here, nor does grass under a chest or army. An object therefore blocks
    // the flood exactly as a wall would.
    auto plain = [&](int x, int y) { return z.t[y][x] == ST_GRASS && !is_object(z.role[y][x]); };
    // The flood has to start on open grass; otherwise nothing could be judged reachable.
    if (!plain(z.root.x, z.root.y)) return false;
    std::queue<ExPoint> q;
    main_[z.root.y][z.root.x] = true;
    q.push(z.root);
    while (!q.empty()) {
        ExPoint p = q.front();
        q.pop();
        for (int d = 0; d < 8; ++d) {
            int nx = p.x + DX[d], ny = p.y + DY[d];
            if (inside(nx, ny) && !main_[ny][nx] && plain(nx, ny)) {
                main_[ny][nx] = true;
                q.push({nx, ny});
            }
        }
    }
    auto touches = [&](int x, int y) {
        for (int d = 0; d < 8; ++d) {
            int nx = x + DX[d], ny = y + DY[d];
            if (inside(nx, ny) && main_[ny][nx]) return true;
        }
        return false;
    };
    // All checks finish before anything is filled in, so a false result leaves the terrain as it
    // was, even with fill set.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            uint8_t r = z.role[y][x];
            if (r == R_PLAIN && !main_[y][x]) return false;
            if ((is_object(r) || r == R_WATER) && !touches(x, y)) return false;
            // A margin cell cut off from the region is a failure, because it guards an approach.
            // Cut-off grass without a role is tolerated here and is what the fill step later turns
            // into forest.
            if (plain(x, y) && !main_[y][x] && r != R_NONE) return false;
        }
    // Desert joins the region only through grass or other desert.
    bool walk[N][N];
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            walk[y][x] = main_[y][x];
    // The queue is empty again after the first flood and is reused. This second flood starts from
    // the whole main region and enters desert only, so grass lying behind desert stays outside the
    // region.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (main_[y][x]) q.push({x, y});
    while (!q.empty()) {
        ExPoint p = q.front();
        q.pop();
        for (int d = 0; d < 8; ++d) {
            int nx = p.x + DX[d], ny = p.y + DY[d];
            if (inside(nx, ny) && !walk[ny][nx] && z.t[ny][nx] == ST_DESERT) {
                walk[ny][nx] = true;
                q.push({nx, ny});
            }
        }
    }
    if (fill)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                if (plain(x, y) && !main_[y][x]) z.t[y][x] = ST_FOREST;
                if (z.t[y][x] == ST_DESERT && !walk[y][x]) z.t[y][x] = ST_MOUNTAIN;
            }
    return true;
}

// The four weights are relative shares of the patches; a weight of 0 rules that kind out.
struct Theme {
    int patches;
    int forest, mountain, desert, lake;  // weights
};

// Each patch is painted on trial and kept only if the region check still passes. A patch that
// paints nothing or fails still uses up its turn, so patches is an upper limit, not a promised
// number.
void add_patches(Zone &z, SynthRng &rng, const Theme &th) {
    int total = th.forest + th.mountain + th.desert + th.lake;
    uint8_t saved[N][N];
    for (int n = 0; n < th.patches; ++n) {
        // The pick is compared with running sums of the weights. With weights 5, 3, 1, 1, a pick
        // of 6 is not below 5 but is below 8, giving mountain; 9 passes every sum and gives a
        // lake.
        int pick = rng.range(0, total - 1);
        uint8_t kind = pick < th.forest                             ? ST_FOREST
                       : pick < th.forest + th.mountain             ? ST_MOUNTAIN
                       : pick < th.forest + th.mountain + th.desert ? ST_DESERT
                                                                    : ST_WATER;
        int cx = rng.range(3, N - 4), cy = rng.range(3, N - 4);
        int rx = rng.range(1, 5), ry = rng.range(1, 4);
        uint32_t nseed = rng.next();
        // Keeps the whole map for undoing this patch, since the region check says only whether the
        // result is acceptable, not which cells to restore.
        std::copy(&z.t[0][0], &z.t[0][0] + N * N, &saved[0][0]);
        int painted = 0;
        for (int y = cy - ry - 1; y <= cy + ry + 1; ++y)
            for (int x = cx - rx - 1; x <= cx + rx + 1; ++x) {
                // Painting only free grass keeps fixed cells, margins, coast and earlier patches
                // intact.
                if (!inside(x, y) || z.role[y][x] != R_NONE || z.t[y][x] != ST_GRASS) continue;
                double ex = double(x - cx) / (rx + 0.5), ey = double(y - cy) / (ry + 0.5);
                double wob = 0.35 * (noise(nseed, x / 2.0, y / 2.0) - 0.5);
                // An ellipse whose limit wobbles between 0.825 and 1.175. With rx = 2 and ry = 1,
                // the cell at offset (2, 1) scores 0.64 + 0.44 = 1.08, so it is painted only where
                // the noise is about 0.74 or more.
                if (ex * ex + ey * ey <= 1.0 + wob) {
                    z.t[y][x] = kind;
                    ++painted;
                }
            }
        if (painted == 0) continue;
        if (!region_ok(z, false)) {
            std::copy(&saved[0][0], &saved[0][0] + N * N, &z.t[0][0]);
            continue;
        }
        // Pockets this patch closed off are filled right away, so later patches find no stray
        // grass there to paint on.
        region_ok(z, true);
    }
}

// Counts a diagonal step as one, so a limit of 4 keeps a 7 x 7 square around the point clear.
int chebyshev(ExPoint a, int x, int y) {
    return std::max(std::abs(a.x - x), std::abs(a.y - y));
}

// Castles are measured from the walkable cell in front, not from the body. Signs, boat spots and
// the alcove take no part in this distance.
bool far_from_fixed(const Zone &z, int x, int y, int dist) {
    const int k = z.index;
    for (int i = 0; i < EX_TOWN_COUNT; ++i)
        if (EX_TOWNS[i].zone == k &&
            (chebyshev(EX_TOWNS[i].pos, x, y) < dist || chebyshev(EX_TOWNS[i].gate, x, y) < dist))
            return false;
    for (int i = 0; i < EX_CASTLE_COUNT; ++i)
        if (EX_CASTLES[i].zone == k && chebyshev({EX_CASTLES[i].pos.x, EX_CASTLES[i].pos.y + 1}, x, y) < dist)
            return false;
    if (chebyshev(EX_ZONE_ENTRY[k], x, y) < dist) return false;
    if (k == EX_HOME_CASTLE_ZONE && (chebyshev(EX_HOME_SPAWN, x, y) < dist ||
                                     chebyshev({EX_HOME_CASTLE.x, EX_HOME_CASTLE.y + 1}, x, y) < dist))
        return false;
    return true;
}

// Puts `count` objects of `role` on free grass, each keeping the region whole.
void place_objects(Zone &z, SynthRng &rng, Role role, int count, int keep_away) {
    int placed = 0;
    // The number of tries is capped so that a crowded map cannot loop forever; the result may then
    // hold fewer than count objects.
    for (int tries = 0; tries < 4000 && placed < count; ++tries) {
        // Staying two cells from the edge keeps all eight neighbours on the map, so the loop below
        // needs no bounds check.
        int x = rng.range(2, N - 3), y = rng.range(2, N - 3);
        if (z.role[y][x] != R_NONE || z.t[y][x] != ST_GRASS) continue;
        bool crowded = false;
        for (int d = 0; d < 8 && !crowded; ++d) {
            uint8_t r = z.role[y + DY[d]][x + DX[d]];
            crowded = r == R_CHEST || r == R_ARMY || fixed_cell(r);
        }
        if (crowded || (keep_away > 0 && !far_from_fixed(z, x, y, keep_away))) continue;
        // The role must be set before the check, because region_ok sees the object as an obstacle
        // only through its role. A chest plugging the only path to a gate is found this way, and
        // clearing the role undoes it completely.
        z.role[y][x] = role;
        if (!region_ok(z, false)) {
            z.role[y][x] = R_NONE;
            continue;
        }
        ++placed;
    }
}

// Turns land-terrain cells that stick out on three or four sides back into grass, so patches
// have shapes the edge tiles can draw. Adding walkable cells never cuts the region apart.
void smooth_patches(Zone &z) {
    // Cells change in place, so removing one can expose its neighbour; the second pass catches
    // some of those left behind by the first.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 1; y < N - 1; ++y)
            for (int x = 1; x < N - 1; ++x) {
                uint8_t t = z.t[y][x];
                if (t == ST_GRASS || t == ST_WATER || z.role[y][x] != R_NONE) continue;
                int odd = (z.t[y - 1][x] != t) + (z.t[y + 1][x] != t) + (z.t[y][x - 1] != t) + (z.t[y][x + 1] != t);
                // Differing terrain on two opposite sides means the patch is one cell thick here.
                // A single row of forest vanishes entirely, while a 2 x 2 block stays, since each
                // of its cells differs only on two adjacent sides.
                bool pinch = (z.t[y - 1][x] != t && z.t[y + 1][x] != t) || (z.t[y][x - 1] != t && z.t[y][x + 1] != t);
                if (odd >= 3 || pinch) z.t[y][x] = ST_GRASS;
            }
}

// The LAND.ORG code of a terrain cell, with the edge shapes where it meets other terrain.
uint8_t cell_code(const Zone &z, int x, int y, SynthRng &rng) {
    uint8_t t = z.t[y][x];
    if (z.role[y][x] == R_CHEST) return EX_LAND_CHEST_CODE;
    if (z.role[y][x] == R_ARMY) return EX_LAND_ARMY_CODE;
    if (t == ST_GRASS) return (rng.next() % 9 == 0) ? 1 : 0;
    // Beyond the map counts as the same terrain, so no edge shape is drawn along the border.
    auto other = [&](int dx, int dy) {
        int nx = x + dx, ny = y + dy;
        return inside(nx, ny) && z.t[ny][nx] != t;
    };
    bool n = other(0, -1), s = other(0, 1), e = other(1, 0), w = other(-1, 0);
    // Shape index in the land-terrain order: edge_nw, edge_sw, edge_ne, edge_es, inner_es, inner_ne,
    // inner_sw, inner_nw, edge_e, edge_w, edge_n, edge_s, plain.
    int shape = 12;
    int sides = n + s + e + w;
    if (sides == 1)
        shape = e ? 8 : w ? 9 : n ? 10 : 11;
    else if (sides == 2 && n && w)
        shape = 0;
    else if (sides == 2 && s && w)
        shape = 1;
    else if (sides == 2 && n && e)
        shape = 2;
    else if (sides == 2 && s && e)
        shape = 3;
    else if (sides == 0) {
        bool ne = other(1, -1), nw = other(-1, -1), se = other(1, 1), sw = other(-1, 1);
        if (ne + nw + se + sw == 1) shape = se ? 4 : ne ? 5 : sw ? 6 : 7;
    }
    // Each terrain owns 13 consecutive codes, the ranges synth_land_terrain reads back. Forest
    // with other terrain only to the north has shape 10 and code 43; water differing to the north
    // and west has shape 0, reordered to 1, and code 21.
    switch (t) {
        case ST_WATER: {
            // Water lists its four outer corners as ne, nw, sw, es.
            static const int water_order[13] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
            return uint8_t(20 + water_order[shape]);
        }
        case ST_FOREST:
            return uint8_t(33 + shape);
        case ST_DESERT:
            return uint8_t(46 + shape);
        default:
            return uint8_t(59 + shape);
    }
}

}  // namespace

SynthTerrain synth_land_terrain(uint8_t b) {
    // Must be tested before the mask, which would turn 255 into 127 and so into grass. The mask
    // drops the high bit: 161 becomes 33, which is forest.
    if (b == 255) return ST_WATER;
    int c = b & 0x7F;
    if (c >= 20 && c <= 32) return ST_WATER;
    if (c >= 33 && c <= 45) return ST_FOREST;
    if (c >= 46 && c <= 58) return ST_DESERT;
    if (c >= 59 && c <= 71) return ST_MOUNTAIN;
    return ST_GRASS;
}

// The steps depend on each other: fixed cells before the coast that flows around them, channels
// once there is a sea to reach, patches before objects that need the remaining grass. Seeds derive
// only from the continent index, so repeated runs use the same ones.
std::vector<uint8_t> synth_land_org() {
    static const Theme themes[EX_ZONE_COUNT] = {
        {70, 5, 3, 1, 1},  // continentia: woods and hills
        {80, 9, 2, 0, 1},  // forestria: deep forest
        {70, 3, 2, 1, 5},  // archipelia: lakes and bays
        {70, 1, 4, 7, 0},  // saharia: sand and rock
    };
    std::vector<uint8_t> land(SYNTH_LAND_BYTES, 0);
    for (int k = 0; k < EX_ZONE_COUNT; ++k) {
        Zone z;
        z.index = k;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                z.t[y][x] = ST_GRASS, z.role[y][x] = R_NONE;
        uint32_t seed = 0x6A11u + uint32_t(k) * 7919u;
        place_fixed(z);
        make_coast(z, seed);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (z.role[y][x] == R_WATER) carve_channel(z, {x, y});
        region_ok(z, true);
        SynthRng rng(seed * 2654435761u);
        add_patches(z, rng, themes[k]);
        place_objects(z, rng, R_CHEST, SYNTH_CHESTS_PER_ZONE, 0);
        // Armies come after the chests and keep four cells away from towns, castle fronts and the
        // arrival; chests only avoid direct contact with fixed cells.
        place_objects(z, rng, R_ARMY, SYNTH_ARMIES_PER_ZONE, 4);
        smooth_patches(z);
        // Smoothing may have opened grass inside a patch that nothing reaches, so the fill has to
        // run once more before the codes are chosen.
        region_ok(z, true);
        SynthRng grass_rng(seed + 17);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                land[size_t(k) * 4096 + size_t(N - 1 - y) * N + size_t(x)] = cell_code(z, x, y, grass_rng);
    }
    return land;
}
