// The demo agent's view of the world: a breadth-first distance field from the
// hero over the seen cells, on foot and in the boat, the first step of a
// shortest path, the frontier to explore, and the scepter's candidate spots
// matched from the uncovered puzzle pieces.
#include "agents/demo/demo_nav.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agents/demo/demo_brain.h"
#include "resources/resources.h"
#include "world/career.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"

namespace {

// A field of 64 x 128 gives 8192 cells. The cell index y * 64 + x therefore fits in 16 bits, which
// the node packing below relies on.
constexpr int kCells = DEMO_FIELD_W * DEMO_FIELD_H;
// Room for each cell once per layer, 16384 nodes. A node is queued only while its distance is
// still -1, so it enters at most once.
constexpr int kQueue = 2 * kCells;
// A search node is one int: the cell index in the low 16 bits and the layer in bit 16. Cell (3, 2)
// is 2 * 64 + 3 = 131 on foot and 65536 + 131 = 65667 in the boat.
constexpr int kBoatBit = 1 << 16;
constexpr int kPuzzle = 5;

// Neighbour order of the search.
constexpr int DP_DX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
// The four straight neighbours come before the diagonals, so among equally short paths the one met
// first in this order is kept.
constexpr int DP_DY[8] = {0, 0, 1, -1, 1, -1, 1, -1};

// Working memory of one search, indexed by layer first. It holds about 160 KB, so it is kept
// static rather than on the stack; each call of dp_bfs overwrites the result of the last.
struct Search {
    int16_t dist[2][DEMO_FIELD_H][DEMO_FIELD_W];
    int32_t parent[2][kCells];
    int32_t q[kQueue];
};
Search s_bfs;
uint8_t s_avoid[kCells];

// The bare maps the scepter search compares, kept by zone id.
Map s_shown_map;
// An empty id means that the map beside it holds no usable zone.
char s_shown_zone[32];
// A second map, because the scan moves from zone to zone while the scepter's own zone stays loaded
// in the first.
Map s_scan_map;
char s_scan_zone[32];
char s_pattern[kPuzzle][kPuzzle][48];

bool in_field(int x, int y) {
    return x >= 0 && x < DEMO_FIELD_W && y >= 0 && y < DEMO_FIELD_H;
}

int chebyshev(int ax, int ay, int bx, int by) {
    int dx = std::abs(ax - bx), dy = std::abs(ay - by);
    return dx > dy ? dx : dy;
}

bool same_zone(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

// The hero's boat cell in this zone, as the step boards it.
bool boat_here(const Game *g, int x, int y) {
    return g->has_boat && x == g->boat_x && y == g->boat_y && (!g->boat_zone[0] || same_zone(g->boat_zone, g->zone));
}

// Marks the 3 x 3 square around each seen, living, hostile foe that the army is known to lose to
// at its present power. A foe at (10, 10) closes columns 9 to 11 of rows 9 to 11. In relaxed mode
// nothing is marked and the search may pass close by.
void mark_avoided(Game *g, const Fog *fog) {
    if (demo_state()->relaxed) return;
    const int64_t power = demo_army_power(g);
    for (int i = 0; i < g->foes.count; ++i) {
        const Foe &f = g->foes.items[i];
        if (!f.alive || f.friendly || !same_zone(f.zone, g->zone) || !FogSeen(fog, f.x, f.y)) continue;
        // A foe already touching the hero is left out; its square would close cells the hero needs
        // to get away.
        if (chebyshev(f.x, f.y, g->x, g->y) <= 1 || !demo_known_loss(f.id, power)) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (in_field(f.x + dx, f.y + dy)) s_avoid[(f.y + dy) * DEMO_FIELD_W + f.x + dx] = 1;
    }
}

// Clamps a puzzle window's corner so the 5 x 5 square stays on the map.
int window_corner(int centre, int extent) {
    // With an extent of 64, centre 1 gives -1 and then 0, and centre 63 gives 61 and then 59. The
    // clamp to zero comes last, so a map narrower than 5 cells also yields 0.
    int v = centre - 2;
    if (v > extent - kPuzzle) v = extent - kPuzzle;
    return v < 0 ? 0 : v;
}

bool load_cached(Map *map, char *zone_cache, size_t size, const Resources *res, const char *zone) {
    if (map->tiles && same_zone(zone_cache, zone)) return true;
    // The id is cleared before loading and written only after success, so a failed load cannot
    // leave an old id naming a map that is no longer there.
    zone_cache[0] = '\0';
    if (!MapLoadZone(map, res, zone)) return false;
    std::snprintf(zone_cache, size, "%s", zone);
    return true;
}

const char *art_at(const Map *map, int x, int y) {
    const MapTile *t = MapGetTile(map, x, y);
    return t ? MapStrGet(map, t->art) : nullptr;
}

// A grid value of zero or more is a villain index; a negative one encodes an artifact as -index -
// 1, so -1 is artifact 0 and -3 is artifact 2. An index beyond the count, or a missing table,
// counts as still covered.
bool uncovered(const Game *g, int row, int column) {
    const int v = puzzle_grid_entity(row, column);
    if (v >= 0) return v < g->villain_count && g->villains_caught && g->villains_caught[v];
    const int a = -v - 1;
    return a < g->artifact_count && g->artifacts_found && g->artifacts_found[a];
}

bool already_dug(const DemoMemory &s, const char *zone, int x, int y) {
    for (int i = 0; i < s.dug_count && i < DEMO_DUG_MAX; ++i)
        if (s.dug[i].x == x && s.dug[i].y == y && same_zone(s.dug[i].zone, zone)) return true;
    return false;
}

}  // namespace

// Searches breadth-first over pairs of layer and cell, so boarding and landing are ordinary steps.
// With a negative target no cell matches and the whole reachable area is filled; with a target the
// search stops on touching it, leaving farther cells at -1. The early returns, including the one
// for a target under the hero, do not write out.
bool dp_bfs(Game *g, Map *map, Fog *fog, int target, DemoField *out, int *dx, int *dy) {
    // Filling with 0xFF bytes makes each signed entry -1, the mark for unreached and for no
    // parent.
    std::memset(s_bfs.dist, 0xFF, sizeof s_bfs.dist);
    std::memset(s_bfs.parent, 0xFF, sizeof s_bfs.parent);
    std::memset(s_avoid, 0, sizeof s_avoid);
    if (!g || !map) return false;
    mark_avoided(g, fog);
    if (!in_field(g->x, g->y)) return false;
    const int hero = g->y * DEMO_FIELD_W + g->x;
    if (target == hero) {
        if (dx) *dx = 0;
        if (dy) *dy = 0;
        return true;
    }

    const int start = hero | (g->travel_mode == TRAVEL_BOAT ? kBoatBit : 0);
    s_bfs.dist[start >> 16][g->y][g->x] = 0;
    int head = 0, tail = 0;
    s_bfs.q[tail++] = start;
    int pred = -1;
    while (head < tail && pred < 0) {
        const int node = s_bfs.q[head++];
        const int layer = node >> 16, cell = node & 0xFFFF;
        const int cx = cell % DEMO_FIELD_W, cy = cell / DEMO_FIELD_W;
        const int d = s_bfs.dist[layer][cy][cx];
        for (int k = 0; k < 8; ++k) {
            const int nx = cx + DP_DX[k], ny = cy + DP_DY[k];
            if (!in_field(nx, ny)) continue;
            const int ncell = ny * DEMO_FIELD_W + nx;
            const MapTile *tile = MapGetTile(static_cast<const Map *>(map), nx, ny);
            // The target is tested before fog, avoided cells and interactions, so it may be a cell
            // the search would not walk through. From the boat it counts only when it is a town or
            // a plain cell the boat can enter.
            if (ncell == target) {
                const bool reached = layer == 0 || (tile && (tile->interaction == INTERACT_TOWN ||
                                                             (tile->interaction == INTERACT_NONE &&
                                                              adventure_walkable_in_boat(tile))));
                if (reached) {
                    pred = node;
                    break;
                }
            }
            if (!tile || !FogSeen(fog, nx, ny) || s_avoid[ncell] || tile->interaction != INTERACT_NONE) continue;
            int next;
            // The boat's cell is tested before the walking rule, so stepping on it changes to the
            // boat layer. From the boat, water and bridges keep that layer, and other walkable
            // ground changes to the foot layer.
            if (layer == 0 && g->has_boat && boat_here(g, nx, ny))
                next = 1;
            else if (layer == 1 && (tile->terrain == TERRAIN_WATER || tile->bridge))
                next = 1;
            else if (adventure_walkable_on_foot(tile))
                next = 0;
            else
                continue;
            // Each step costs one, so the first distance written to a node is already the
            // shortest.
            if (s_bfs.dist[next][ny][nx] >= 0) continue;
            s_bfs.dist[next][ny][nx] = static_cast<int16_t>(d + 1);
            s_bfs.parent[next][ncell] = node;
            if (tail < kQueue) s_bfs.q[tail++] = ncell | (next ? kBoatBit : 0);
        }
    }
    if (out) std::memcpy(out->dist, s_bfs.dist, sizeof out->dist);
    if (target < 0) return true;
    if (pred < 0) return false;
    // If the target touches the start, it is itself the step. Otherwise the parents are followed
    // back from the node that touched it until the distance is 1: for a target 4 steps away that
    // node is at 3, and the walk goes 3, 2, 1.
    int step = target & 0xFFFF;
    if (pred != start) {
        int node = pred;
        while (s_bfs.dist[node >> 16][(node & 0xFFFF) / DEMO_FIELD_W][(node & 0xFFFF) % DEMO_FIELD_W] > 1)
            node = s_bfs.parent[node >> 16][node & 0xFFFF];
        step = node & 0xFFFF;
    }
    if (dx) *dx = step % DEMO_FIELD_W - g->x;
    if (dy) *dy = step / DEMO_FIELD_W - g->y;
    return true;
}

bool demo_field_build(Game *g, Map *map, Fog *fog, DemoField *field) {
    return dp_bfs(g, map, fog, -1, field, nullptr, nullptr);
}

// Takes the smallest of the cell's own distances and each neighbour's distance plus one. The
// search does not enter interaction cells, so these get their value from beside: foot neighbours
// at 6 and 4 give 5.
int demo_field_dist(const DemoField *field, const Map *map, int x, int y) {
    const MapTile *tile = MapGetTile(map, x, y);
    if (!field || !tile) return -1;
    int best = -1;
    auto lower = [&best](int v) {
        if (v >= 0 && (best < 0 || v < best)) best = v;
    };
    if (in_field(x, y)) {
        lower(field->dist[0][y][x]);
        lower(field->dist[1][y][x]);
    }
    // Boat distances beside the cell count only for plain cells and towns, much as dp_bfs
    // restricts a target touched from the boat.
    const bool both = tile->interaction == INTERACT_NONE || tile->interaction == INTERACT_TOWN;
    for (int k = 0; k < 8; ++k) {
        const int nx = x + DP_DX[k], ny = y + DP_DY[k];
        if (!in_field(nx, ny)) continue;
        if (field->dist[0][ny][nx] >= 0) lower(field->dist[0][ny][nx] + 1);
        if (both && field->dist[1][ny][nx] >= 0) lower(field->dist[1][ny][nx] + 1);
    }
    return best;
}

bool demo_path_step(Game *g, Map *map, Fog *fog, int x, int y, int *dx, int *dy) {
    // The cell must lie on the map and inside the field; beyond column 63 its packed index would
    // name a cell of the next row.
    if (!MapGetTile(static_cast<const Map *>(map), x, y) || !in_field(x, y)) return false;
    return dp_bfs(g, map, fog, y * DEMO_FIELD_W + x, nullptr, dx, dy);
}

bool demo_frontier_pick(Game *g, Map *map, Fog *fog, const DemoField *field, int *x, int *y) {
    if (!g || !map || !field) return false;
    int best = -1;
    for (int cy = 0; cy < map->height && cy < DEMO_FIELD_H; ++cy)
        for (int cx = 0; cx < map->width && cx < DEMO_FIELD_W; ++cx) {
            int a = field->dist[0][cy][cx], b = field->dist[1][cy][cx];
            // The smaller of the two layers, ignoring -1: 5 and 9 give 5, -1 and 7 give 7, and -1
            // twice stays -1.
            int d = a >= 0 && (b < 0 || a <= b) ? a : b;
            // Only a strictly nearer cell replaces the best, so a tie goes to the upper row, then
            // to the left column. The outputs are written only when a cell is found.
            if (d < 0 || (best >= 0 && d >= best) || demo_spot_blocked(g, cx, cy)) continue;
            bool edge = false;
            for (int k = 0; k < 8 && !edge; ++k) {
                const int nx = cx + DP_DX[k], ny = cy + DP_DY[k];
                // Cells off the map do not count as unseen; otherwise the map's border would
                // remain a frontier for good.
                edge = MapInBounds(map, nx, ny) && !FogSeen(fog, nx, ny);
            }
            if (!edge) continue;
            best = d;
            *x = cx;
            *y = cy;
        }
    return best >= 0;
}

void demo_scepter_forget_maps() {
    MapFree(&s_shown_map);
    MapFree(&s_scan_map);
    s_shown_zone[0] = s_scan_zone[0] = '\0';
}

void demo_scepter_update(Game *g, Fog *live_fog) {
    DemoMemory &s = *demo_state();
    if (!g) return;
    const int uncovered_now = GameVillainsCaught(g) + GameArtifactsFound(g);
    if (uncovered_now == s.last_uncovered && s.dug_count == s.last_dug) return;
    // The counters are stored before the exits below, so a rebuild that ends early is not tried
    // again until one of them changes.
    s.last_uncovered = uncovered_now;
    s.last_dug = s.dug_count;
    s.candidates_stored = s.candidates_found = 0;
    const Resources *res = g->resources;
    if (uncovered_now == 0 || !g->scepter_zone[0] || !res) return;
    if (!load_cached(&s_shown_map, s_shown_zone, sizeof s_shown_zone, res, g->scepter_zone)) return;

    const int wx = window_corner(g->scepter_x, s_shown_map.width);
    const int wy = window_corner(g->scepter_y, s_shown_map.height);
    bool any = false;
    for (int r = 0; r < kPuzzle; ++r)
        for (int c = 0; c < kPuzzle; ++c) {
            s_pattern[r][c][0] = '\0';
            if (!uncovered(g, r, c)) continue;
            const char *art = art_at(&s_shown_map, wx + c, wy + r);
            std::snprintf(s_pattern[r][c], sizeof s_pattern[r][c], "%s", art ? art : "");
            any = true;
        }
    // Without one uncovered piece in the grid there is nothing to compare, and each open grass
    // cell would pass as a candidate.
    if (!any) return;

    for (int k = 0; k < res->zone_count && k < g->zone_count; ++k) {
        if (!g->zones_discovered || !g->zones_discovered[k]) continue;
        const char *zone = res->zones[k].id;
        if (!load_cached(&s_scan_map, s_scan_zone, sizeof s_scan_zone, res, zone)) continue;
        // The hero's present zone is judged by the live fog, the others by the fog stored for
        // them.
        const Fog *fog = same_zone(zone, g->zone) ? live_fog : (g->zone_fog ? &g->zone_fog[k] : nullptr);
        const Map &m = s_scan_map;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const MapTile *t = MapGetTile(&m, x, y);
                if (t->terrain != TERRAIN_GRASS || t->interaction != INTERACT_NONE || t->blocked || !FogSeen(fog, x, y))
                    continue;
                // The window is clamped just as it was for the pattern, so near an edge several
                // cells share one: x = 0, 1 and 2 all give corner 0 and can all match.
                const int cx = window_corner(x, m.width), cy = window_corner(y, m.height);
                bool match = true;
                for (int r = 0; r < kPuzzle && match; ++r)
                    for (int c = 0; c < kPuzzle && match; ++c) {
                        if (!uncovered(g, r, c)) continue;
                        const char *art = art_at(&m, cx + c, cy + r);
                        // A piece matches only on a cell already seen, so a spot whose window is
                        // partly unseen waits for a later rebuild.
                        match = art && FogSeen(fog, cx + c, cy + r) && std::strcmp(art, s_pattern[r][c]) == 0;
                    }
                if (!match || already_dug(s, zone, x, y)) continue;
                // Counts the matches beyond the storage limit too, so candidates_found can exceed
                // candidates_stored.
                ++s.candidates_found;
                if (s.candidates_stored < DEMO_CANDIDATES_MAX) {
                    DemoSpot &spot = s.candidates[s.candidates_stored++];
                    std::snprintf(spot.zone, sizeof spot.zone, "%s", zone);
                    spot.x = x;
                    spot.y = y;
                }
            }
    }
}

bool demo_scepter_nearest(const Game *g, DemoSpot *out) {
    const DemoMemory &s = *demo_state();
    if (!g || s.candidates_stored <= 0) return false;
    int best = -1, best_d = 0;
    for (int i = 0; i < s.candidates_stored; ++i) {
        const DemoSpot &c = s.candidates[i];
        // Distance is measured straight, without regard to obstacles. A spot in another zone
        // counts as 100000, so one in the present zone wins; if all lie elsewhere, the first
        // stored is taken.
        const int d = same_zone(c.zone, g->zone) ? chebyshev(c.x, c.y, g->x, g->y) : 100000;
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    if (out) *out = s.candidates[best];
    return true;
}
