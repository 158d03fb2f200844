// Zone crossings of the solver: gate spells with a guard against pockets, then
// sailing zone by zone in the parked or a rented boat; and the boat rental.
#include "agents/autoplay/crossing.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/economy.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/executor.h"
#include "agents/autoplay/movement.h"
#include "agents/autoplay/navigation.h"
#include "agents/autoplay/record_sink.h"
#include "resources/resources.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

// Moves the hero to another zone, first by gate spell and, when no gate works, by a chain of sails
// through neighbouring zones. Each sail picks the next zone, finds or rents a boat, boards it and
// then answers the game's own navigation question, so a crossing runs through the same path as a
// player's choice. Gate landings are tested on a scratch map beforehand. Rentals and sails go into
// the record sink for the replay, and the caller's rental_used flag limits renting across calls.
constexpr int DEST_MAX = 26;
constexpr int SAIL_MAX = 9;
// Bounds the walking loops, since a leg can end early on a question or an event and has to be
// driven again.
constexpr int LEG_LIMIT = 32;

// Other zones are loaded here, which leaves the live map alone. The three probe buffers are
// shared, so one probe must end before another begins.
Map s_probe_map;
uint8_t s_probe_seen[NAV_CELLS];
int s_probe_queue[NAV_NODES];

const char *gate_word(int kind) {
    return kind == GATE_TOWN ? "town" : "castle";
}

// The -1 for a missing spell differs from 0 charges in the log.
int charges_or_missing(const Game *game, int kind) {
    const int spell = gate_spell_index(kind);
    return spell < 0 ? -1 : spell_charges(game, spell);
}

// Foot cells reachable from (x, y) on the probe map and whether the target's
// cell is among them.
int gate_dest_foot_nodes(int x, int y, const NavTarget *target, bool *target_seen) {
    *target_seen = false;
    // The start cell itself is not tested for walking, as the hero lands there by spell. A start
    // outside the grid or map gives 0.
    if (!nav_in_grid(x, y) || !MapGetTile(static_cast<const Map *>(&s_probe_map), x, y)) return 0;
    std::memset(s_probe_seen, 0, sizeof s_probe_seen);
    int head = 0;
    int tail = 0;
    // Cells are packed as y * NAV_W + x and marked when queued, so none enters twice.
    s_probe_seen[y * NAV_W + x] = 1;
    s_probe_queue[tail++] = y * NAV_W + x;
    while (head < tail) {
        const int cell = s_probe_queue[head++];
        const int cx = cell % NAV_W;
        const int cy = cell / NAV_W;
        // Only x and y are compared: the target has to lie in the zone loaded into the probe map.
        // A null target leaves the flag false.
        if (target && cx == target->x && cy == target->y) *target_seen = true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Steps go in all eight directions. The size test keeps the queue within its
                // array.
                if ((!dx && !dy) || tail >= NAV_NODES) continue;
                const int nx = cx + dx;
                const int ny = cy + dy;
                if (!nav_in_grid(nx, ny) || s_probe_seen[ny * NAV_W + nx]) continue;
                const MapTile *tile = MapGetTile(static_cast<const Map *>(&s_probe_map), nx, ny);
                if (!tile || !adventure_walkable_on_foot(tile)) continue;
                s_probe_seen[ny * NAV_W + nx] = 1;
                s_probe_queue[tail++] = ny * NAV_W + nx;
            }
        }
    }
    // The loop ends when every queued cell has been taken, so head is the number of cells reached,
    // the start included.
    return head;
}

bool try_gates(AutoplayContext *ctx, int target_zone, const NavTarget *target) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    // Castle gates are tried before town gates; the loop relies on the two kinds being
    // neighbouring values in that order.
    for (int kind = GATE_CASTLE; kind <= GATE_TOWN; ++kind) {
        const int spell = gate_spell_index(kind);
        if (spell < 0) continue;
        const int charges = spell_charges(game, spell);
        // A castle gate needs two charges, so the last one is not used up here, while a town gate
        // may use its last.
        if (charges < (kind == GATE_CASTLE ? 2 : 1)) continue;
        GateDestination rows[DEST_MAX];
        const int n = GameGateDestinations(game, kind == GATE_TOWN, rows, DEST_MAX);
        if (n <= 0) continue;
        int in_dest = 0;
        for (int i = 0; i < n; ++i) {
            if (zone_index_of(res, rows[i].zone) != target_zone) continue;
            ++in_dest;
            // The guard applies at two charges or fewer, when the hero could be left without a
            // gate to get out again. If the zone cannot be loaded, the destination is tried
            // unprobed.
            if (charges <= 2 && MapLoadZoneWithPlacements(&s_probe_map, res, rows[i].zone, game)) {
                // Without the game's changes to the map, the probe would walk the zone as it was
                // at the start.
                GameApplyTileMutations(game, &s_probe_map, rows[i].zone);
                if (nav_in_grid(rows[i].x, rows[i].y) && MapInBounds(&s_probe_map, rows[i].x, rows[i].y)) {
                    bool seen = false;
                    const int nodes = gate_dest_foot_nodes(rows[i].x, rows[i].y, target, &seen);
                    // A pocket of 5 cells is skipped unless the target is in it, and one of 8 is
                    // accepted. With 3 charges neither would be probed.
                    if (nodes <= 7 && !seen) {
                        if (tmk_diag_verbose())
                            std::printf("[NAV] gate dest skipped (self-maroon guard): %s (%d,%d) nodes=%d charges=%d\n",
                                        rows[i].zone, rows[i].x, rows[i].y, nodes, charges);
                        continue;
                    }
                }
            }
            // A refused cast is not final: the next destination, then the other kind, still gets
            // its turn.
            if (exec_gate_to(ctx, kind, rows[i].zone, rows[i].x, rows[i].y)) return true;
        }
        if (in_dest > 0 && tmk_diag_verbose())
            std::printf("[NAV] gate crossing refused: %s charges=%d dests=%d in-dest=%d magic=%d\n", gate_word(kind),
                        charges, n, in_dest, game->knows_magic ? 1 : 0);
    }
    return false;
}

// The neighbour to sail to next: the target itself when it borders the
// hero's zone, else the neighbour fewest hops from it.
int next_zone(const Resources *res, int hero_zone, int target_zone) {
    // An unknown hero zone must stop here, as it would index the zone table with -1.
    if (hero_zone < 0) return -1;
    const ZoneDef &zone = res->zones[hero_zone];
    int best = -1;
    int best_hops = 0;
    for (int i = 0; i < zone.neighbor_count; ++i) {
        const int nz = zone_index_of(res, zone.neighbors[i]);
        if (nz < 0) continue;
        if (nz == target_zone) return nz;
        const int hops = zone_hops(res, nz, target_zone);
        if (hops < 0) continue;
        // The strict comparison keeps the first listed of equals: neighbours 3, 2 and 2 hops away
        // give the second. With no way through, the result is -1.
        if (best < 0 || hops < best_hops) {
            best = nz;
            best_hops = hops;
        }
    }
    return best;
}

// Legs to the parked boat until the hero sits in it. 1 aboard, 0 not, -1 the
// boat cannot be reached, -2 a question could not be answered.
int board_boat(AutoplayContext *ctx) {
    Game *game = ctx->game;
    for (int leg = 0; leg < LEG_LIMIT && game->travel_mode != TRAVEL_BOAT; ++leg) {
        int bx = -1, by = -1;
        // The boat is looked up again for each leg, so the target follows the current state of the
        // game.
        if (!nav_parked_boat(ctx, &bx, &by)) return -1;
        NavTarget boat = {hero_zone_index(ctx), bx, by};
        const int r = drive_leg_ex(ctx, &boat, false);
        // Being aboard is tested before the leg's own result, because it is what counts here.
        if (game->travel_mode == TRAVEL_BOAT) return 1;
        // A question met on the way is answered with yes, and the walk then starts a new leg.
        if (pending_flow != FLOW_NONE) {
            if (!exec_answer_pending(ctx, true)) return -2;
            continue;
        }
        if (r == -1) return -1;
    }
    return game->travel_mode == TRAVEL_BOAT ? 1 : 0;
}

}  // namespace

// One route search covers every town of the hero's zone that has a dock, and the cheapest to reach
// is chosen. The gold is raised before the walk, so a fare that cannot be paid costs no walking.
bool nav_rent_boat(AutoplayContext *ctx, int *cause) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    const int hero_zone = hero_zone_index(ctx);
    // Goals and avoided cells are shared navigation state, and leftovers would steer this search.
    nav_clear_goals();
    nav_clear_avoid();
    for (int i = 0; i < res->town_count; ++i) {
        const TownDef &town = res->towns[i];
        if (zone_index_of(res, town.zone) == hero_zone && town.boat_x >= 0 && town.boat_y >= 0)
            nav_set_goal(town.x, town.y);
    }
    nav5_run(ctx, 0, false, false);
    int chosen = -1;
    // Starting at NAV_UNREACHED with a strict comparison keeps out towns the search did not reach.
    int best = NAV_UNREACHED;
    for (int i = 0; i < res->town_count; ++i) {
        const TownDef &town = res->towns[i];
        if (zone_index_of(res, town.zone) != hero_zone || town.boat_x < 0 || town.boat_y < 0) continue;
        const int cost = nav_cell_cost(town.x, town.y);
        if (cost < best) {
            best = cost;
            chosen = i;
        }
    }
    if (chosen < 0) {
        if (cause) *cause = CAUSE_REACH;
        return false;
    }
    const TownDef &town = res->towns[chosen];
    const int fare = GameBoatCost(game);
    // The gold must exceed the fare: with a fare of 500 and 500 gold, the sum asked for is 501.
    if (fare >= game->gold) {
        int gold_cause = 0;
        if (!exec_ensure_gold_no_trim(ctx, fare + 1, &gold_cause)) {
            if (tmk_diag_verbose())
                std::printf("[NAV] rent refused: gold=%d fare=%d cause=%s\n", game->gold, fare,
                            exec_cause_name(gold_cause));
            if (cause) *cause = gold_cause;
            return false;
        }
    }
    NavTarget cell = {hero_zone, town.x, town.y};
    for (int leg = 0; leg < LEG_LIMIT; ++leg) {
        const int r = drive_leg_ex(ctx, &cell, false);
        if (r == 1) break;
        if (r == -1) {
            if (cause) *cause = CAUSE_REACH;
            return false;
        }
        if (pending_flow != FLOW_NONE && !exec_answer_pending(ctx, true)) {
            if (cause) *cause = CAUSE_OTHER;
            return false;
        }
    }
    // Arrival is judged by the game and not by the leg's result, which also covers a loop that ran
    // out of legs.
    if (!game->at_town[0]) {
        if (cause) *cause = CAUSE_REACH;
        return false;
    }
    exec_pump_passive(ctx);
    // The rental is recorded before it is made. The mark lets a refused one be taken back, or the
    // replay would contain a step that did not happen.
    const int mark = recsink_mark();
    rec_push_action(game, REC_RENT_BOAT, game->zone, town.boat_x, town.boat_y);
    if (GameRentBoat(game, town.boat_x, town.boat_y, game->zone) == 0) return true;
    recsink_rollback(mark);
    if (cause) *cause = CAUSE_GOLD;
    return false;
}

namespace {

// Rents a boat for a sail, at most once a move, and makes sure it waits at
// the dock; false with the cause. A second boat for the same sail is the
// re-rental after the parked one proved out of reach.
bool rent_for_sail(AutoplayContext *ctx, bool *rental_used, bool rerent, int *cause) {
    Game *game = ctx->game;
    // The flag belongs to the caller, so the limit outlasts this call. rerent changes the log and
    // not the limit.
    if (*rental_used) {
        if (!rerent && tmk_diag_verbose())
            std::printf("[NAV] sail failed: rent already used this move (hero=(%d,%d,%s))\n", game->x,
                        game->y, game->zone);
        if (cause) *cause = CAUSE_REACH;
        return false;
    }
    *rental_used = true;
    // The flag is already set at this point, so a failed attempt also uses up the move's rental.
    int rent_cause = 0;
    if (!nav_rent_boat(ctx, &rent_cause)) {
        if (tmk_diag_verbose())
            std::printf(rerent ? "[NAV] sail failed: re-rent failed cause=%s (hero=(%d,%d,%s) gold=%d)\n"
                               : "[NAV] sail failed: rent failed cause=%s (hero=(%d,%d,%s) gold=%d)\n",
                        exec_cause_name(rent_cause), game->x, game->y, game->zone, game->gold);
        if (cause) *cause = rent_cause;
        return false;
    }
    // A paid rental is of use only if navigation can find the boat.
    if (!nav_parked_boat(ctx, nullptr, nullptr)) {
        if (cause) *cause = CAUSE_REACH;
        return false;
    }
    return true;
}

}  // namespace

// Fills the rows in neighbour order and returns the row of the chosen zone, or -1 if it is not
// offered. Unknown neighbours take no row: with A, an unknown one and C, choosing C gives 1.
int sail_offer(const Resources *res, int zone, int chosen, char (*rows)[32], int *count) {
    *count = 0;
    if (!res || zone < 0 || zone >= res->zone_count) return -1;
    const ZoneDef &z = res->zones[zone];
    int position = -1;
    // Stops at the size of the pending list; a chosen zone beyond it counts as not offered.
    for (int i = 0; i < z.neighbor_count && *count < PENDING_NAV_MAX; ++i) {
        const int nz = zone_index_of(res, z.neighbors[i]);
        if (nz < 0) continue;
        game_copy_id(rows[*count], sizeof rows[0], z.neighbors[i]);
        if (nz == chosen) position = *count;
        ++*count;
    }
    return position;
}

// True means the hero is in the target zone or a gate cast succeeded. A failure part way does not
// undo earlier sails, so the hero may stand in a zone in between.
bool do_crossing_once(AutoplayContext *ctx, int target_zone, bool *rental_used, const NavTarget *target, int *cause) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    if (try_gates(ctx, target_zone, target)) return true;
    if (tmk_diag_verbose())
        std::printf("[NAV] crossing falls to sail: dest=z%d castle-charges=%d town-charges=%d\n", target_zone,
                    charges_or_missing(game, GATE_CASTLE), charges_or_missing(game, GATE_TOWN));
    for (int sail = 0; sail < SAIL_MAX; ++sail) {
        const int hero_zone = hero_zone_index(ctx);
        if (hero_zone == target_zone) return true;
        // Chosen afresh for each sail from the zone the hero is in now.
        const int chosen = next_zone(res, hero_zone, target_zone);
        if (chosen < 0) {
            if (cause) *cause = CAUSE_REACH;
            return false;
        }
        if (game->travel_mode != TRAVEL_BOAT) {
            // A boat already parked within reach of the lookup is used first, which saves the fare
            // and the rental.
            if (!nav_parked_boat(ctx, nullptr, nullptr) && !rent_for_sail(ctx, rental_used, false, cause))
                return false;
            int r = board_boat(ctx);
            if (r == -2) {
                if (cause) *cause = CAUSE_OTHER;
                return false;
            }
            // An unreachable boat is replaced once by a rented one. If boarding that fails too,
            // the travel mode test below ends the crossing.
            if (r == -1) {
                int bx = game->boat_x, by = game->boat_y;
                if (tmk_diag_verbose())
                    std::printf("[NAV] sail: parked boat at (%d,%d) unreachable (hero=(%d,%d,%s)), re-renting\n", bx,
                                by, game->x, game->y, game->zone);
                if (!rent_for_sail(ctx, rental_used, true, cause)) return false;
                r = board_boat(ctx);
                if (r == -2) {
                    if (cause) *cause = CAUSE_OTHER;
                    return false;
                }
            }
            if (game->travel_mode != TRAVEL_BOAT) return false;
        }
        char rows[PENDING_NAV_MAX][32] = {};
        int n = 0;
        // The answer names a row and not a zone, so the position must come from the same list that
        // is handed to the question.
        const int position = sail_offer(res, hero_zone_index(ctx), chosen, rows, &n);
        if (position < 0) {
            if (cause) *cause = CAUSE_REACH;
            return false;
        }
        char from[24];
        // Copied now because the sail changes game->zone, and the log names both ends.
        game_copy_id(from, sizeof from, game->zone);
        // Zones, count and flow have to be in place before the question is asked, since the answer
        // is resolved against them.
        std::memcpy(pending_nav_zones, rows, sizeof rows);
        pending_nav_count = n;
        pending_flow = FLOW_NAVIGATE;
        player_io_ask_self(game, FLOW_NAVIGATE, ASK_CHOICE);
        // Recorded by zone id, with the question already open and the answer not yet given.
        rec_push_action(game, REC_SAIL, res->zones[chosen].id, 0, 0);
        const int before = game->days_left;
        AnswerOutcome out = {};
        // Rows are answered from 4 upwards, so row 0 is answer 4 and row 2 is answer 6.
        player_io_answer(game, ctx->map, ctx->fog, res, player_answer(4 + position), FIGHT_NONE, &out);
        // The cost is measured and not computed: going from 120 days left to 113 books 7 to
        // crossings.
        day_acct_add(LEDGER_CROSSING, before - game->days_left);
        if (tmk_diag_verbose())
            std::printf("[LEDGER] crossing %s -> %s days=%d\n", from, res->zones[chosen].id, before - game->days_left);
        exec_pump_passive(ctx);
        // Landing anywhere but in the chosen zone ends the attempt instead of sailing on from
        // there.
        if (hero_zone_index(ctx) != chosen) return false;
    }
    // The loop tests for arrival at its top, so the last permitted sail needs this test of its
    // own.
    if (hero_zone_index(ctx) == target_zone) return true;
    if (cause) *cause = CAUSE_REACH;
    return false;
}
