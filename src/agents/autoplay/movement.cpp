// The solver's hands for moving the hero: recorded steps, landing and bridges,
// legs along a searched path, and move_to with gates, rentals and crossings.
#include "agents/autoplay/movement.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "adventure/adventure_spells.h"
#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/crossing.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/economy.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/executor.h"
#include "agents/autoplay/record_sink.h"
#include "resources/resources.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

// Bounds the retry loops of walk_to_cell and move_to_once. One leg may end early on a question, a
// fight or a missing boat, so both search again from where the hero now stands until this cap.
constexpr int LEG_LIMIT = 32;
constexpr int DEST_MAX = 26;

// Path of the leg being driven, filled goal first and then reversed. It is shared scratch: the
// next drive_leg_ex overwrites it.
int s_path[NAV_NODES];
// Index into the rent_town, rent_x and rent_y tables, or -1. drive_leg_ex sets it when a path
// boards a boat that isn't there yet; move_to_once takes it and clears it.
int s_pending_rent = -1;
// True while restock_low_gates is buying. move_to and move_to_once check it, so a move made for a
// purchase can't start another restock inside the first.
bool s_stocking_gates;
// Turns off stop_restock_detour alone; restock_low_gates doesn't look at it.
bool s_restock_suppressed;

bool location_open(const Game *game) {
    return game->at_town[0] || game->at_home_castle[0] || game->at_castle[0] || game->at_dwelling_troop[0];
}

// True for the eight cells around the hero. His own cell is excluded, so a caller that accepts it
// must test for it separately.
bool is_neighbour(const Game *game, int x, int y) {
    const int dx = x - game->x;
    const int dy = y - game->y;
    return (dx || dy) && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

const MapTile *tile_at(const AutoplayContext *ctx, int x, int y) {
    return MapGetTile(static_cast<const Map *>(ctx->map), x, y);
}

// A bridged water tile doesn't count, so no second bridge is spent on it. A null tile, off the
// map, gives false.
bool open_water(const MapTile *tile) {
    return tile && tile->terrain == TERRAIN_WATER && !tile->bridge;
}

// Snapshot of where the hero is and what he has open. drive_step compares two of them to spot a
// step without effect; move_to_once uses one to put him back after a search run from another cell.
// The array sizes drive the memcpy calls both ways, so they must fit the Game fields they mirror.
struct HeroPlace {
    char zone[24];
    int x, y, last_x, last_y;
    bool facing_left;
    int facing;
    char at_town[24];
    char at_home_castle[24];
    char at_dwelling_troop[32];
    int at_dwelling_x, at_dwelling_y;
    char at_castle[24];
    int travel_mode;
};

HeroPlace place_of(const Game *g) {
    HeroPlace p;
    std::memcpy(p.zone, g->zone, sizeof p.zone);
    p.x = g->x;
    p.y = g->y;
    p.last_x = g->last_x;
    p.last_y = g->last_y;
    p.facing_left = g->facing_left;
    p.facing = g->facing;
    std::memcpy(p.at_town, g->at_town, sizeof p.at_town);
    std::memcpy(p.at_home_castle, g->at_home_castle, sizeof p.at_home_castle);
    std::memcpy(p.at_dwelling_troop, g->at_dwelling_troop, sizeof p.at_dwelling_troop);
    p.at_dwelling_x = g->at_dwelling_x;
    p.at_dwelling_y = g->at_dwelling_y;
    std::memcpy(p.at_castle, g->at_castle, sizeof p.at_castle);
    p.travel_mode = g->travel_mode;
    return p;
}

// Writes back every field place_of read, so a new field in HeroPlace has to be added to both
// functions.
void put_place(Game *g, const HeroPlace &p) {
    std::memcpy(g->zone, p.zone, sizeof p.zone);
    g->x = p.x;
    g->y = p.y;
    g->last_x = p.last_x;
    g->last_y = p.last_y;
    g->facing_left = p.facing_left;
    g->facing = p.facing;
    std::memcpy(g->at_town, p.at_town, sizeof p.at_town);
    std::memcpy(g->at_home_castle, p.at_home_castle, sizeof p.at_home_castle);
    std::memcpy(g->at_dwelling_troop, p.at_dwelling_troop, sizeof p.at_dwelling_troop);
    g->at_dwelling_x = p.at_dwelling_x;
    g->at_dwelling_y = p.at_dwelling_y;
    std::memcpy(g->at_castle, p.at_castle, sizeof p.at_castle);
    g->travel_mode = p.travel_mode;
}

// Compares the cell and the open location only. Facing, last position, zone and travel mode are
// left out, so a bump that merely turns the hero still counts as the same place.
bool same_place(const HeroPlace &a, const HeroPlace &b) {
    return a.x == b.x && a.y == b.y && std::strcmp(a.at_town, b.at_town) == 0 &&
           std::strcmp(a.at_home_castle, b.at_home_castle) == 0 && std::strcmp(a.at_castle, b.at_castle) == 0 &&
           std::strcmp(a.at_dwelling_troop, b.at_dwelling_troop) == 0 && a.at_dwelling_x == b.at_dwelling_x &&
           a.at_dwelling_y == b.at_dwelling_y;
}

const SpellDef *spell_with_effect(int effect) {
    const int index = spell_index_by_adventure_effect(effect);
    return index >= 0 ? spell_by_index(index) : nullptr;
}

// Gives -1 when the rules have no such gate spell, as distinct from 0 for a spell with no charges
// left. move_to relies on the difference: only a spell that exists can be low.
int gate_charges(const Game *game, int kind) {
    const int spell = gate_spell_index(kind);
    return spell < 0 ? -1 : spell_charges(game, spell);
}

int alcove_cost(const AutoplayContext *ctx) {
    return ctx->resources ? ctx->resources->alcove_cost : 0;
}

// One leg towards a cell of the hero's zone with rentals off, up to 32 times.
// 1 reached, 0 stopped by an unanswerable question, -1 unreachable.
int walk_to_cell(AutoplayContext *ctx, int x, int y) {
    NavTarget target = {hero_zone_index(ctx), x, y};
    for (int leg = 0; leg < LEG_LIMIT; ++leg) {
        const int r = drive_leg_ex(ctx, &target, false);
        if (r == 1) return 1;
        // The question is looked at before the -1 result, because a leg that stopped for one can
        // go on once it is answered. Winnable fights are accepted here.
        if (pending_flow != FLOW_NONE) {
            if (!exec_answer_pending(ctx, true)) return 0;
        } else if (r == -1) {
            return -1;
        }
    }
    // With the legs used up, the last one may still have arrived; otherwise the caller gets the
    // same 0 as for an unanswered question.
    return nav_target_reached(ctx, &target) ? 1 : 0;
}

// Steps into a town next to the hero (or where he stands) and answers what it asks.
void enter_town_cell(AutoplayContext *ctx, const char *town_id) {
    Game *game = ctx->game;
    if (std::strcmp(game->at_town, town_id) == 0) return;
    const TownDef *def = resources_town_by_id(ctx->resources, town_id);
    if (!def) return;
    // The signs reduce the offset to a single step, so the caller must already have brought the
    // hero next to the town. From farther away this would move him just one cell in its direction.
    const int dx = sign(def->x - game->x);
    const int dy = sign(def->y - game->y);
    if (dx || dy) drive_step(ctx, dx, dy);
    exec_answer_pending(ctx, false);
}

// The time-stop restock detour: gate to a shop that sells the time stop, buy
// it, and gate home again to a town of this zone that sells the town gate.
void stop_restock_detour(AutoplayContext *ctx) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    // The purse must hold at least six times alcove_cost: with a cost of 100, 600 gold is enough
    // and 599 is not.
    if (s_restock_suppressed || !game->knows_magic || !res || game->gold < 6 * res->alcove_cost) return;
    BookBudget budget;
    exec_book_budget(game, &budget);
    // The detour is skipped while a time stop is still running or a question is open, and unless
    // the book budget wants more than two castle gates.
    if (budget.castle_gate_want <= 2 || pending_flow != FLOW_NONE || game->time_stop >= 1) return;
    const SpellDef *stop = spell_with_effect(ADV_EFFECT_TIME_STOP);
    const SpellDef *town_gate = spell_with_effect(ADV_EFFECT_TOWN_GATE);
    if (!stop || !town_gate || spell_charges(game, stop->index) > 0) return;
    // Two town-gate charges are needed up front, one to reach the shop and one to come back. The
    // book must also have a free place for the new spell.
    if (GameKnownSpells(game) >= game->max_spells || spell_charges(game, town_gate->index) < 2) return;
    GateDestination rows[DEST_MAX];
    const int n = GameGateDestinations(game, true, rows, DEST_MAX);
    const GateDestination *shop = nullptr;
    const GateDestination *home = nullptr;
    // The first matching row wins for each role. The shop may lie in any zone, while home must be
    // in the zone the hero is in now, before the first gate is cast.
    for (int i = 0; i < n; ++i) {
        const Town *town = town_record_at(ctx, rows[i].zone, rows[i].x, rows[i].y);
        if (!town || !GameTownHasRites(game, town->id)) continue;
        if (!shop && std::strcmp(town->spell_for_sale, stop->id) == 0) shop = &rows[i];
        if (!home && std::strcmp(town->spell_for_sale, town_gate->id) == 0 && std::strcmp(rows[i].zone, game->zone) == 0)
            home = &rows[i];
    }
    if (!shop || !home) return;
    const GateDestination home_row = *home;
    const Town *shop_town = town_record_at(ctx, shop->zone, shop->x, shop->y);
    char shop_id[24];
    game_copy_id(shop_id, sizeof shop_id, shop_town->id);
    if (exec_gate_to(ctx, GATE_TOWN, shop->zone, shop->x, shop->y)) {
        enter_town_cell(ctx, shop_id);
        // The purchase is the loop condition, so buying ends when one fails or when the room drops
        // below 3. If each purchase takes one place, a room of 5 allows three of them.
        while (exec_book_room(game) >= 3 && exec_buy_spell_at(ctx, shop_id)) {
        }
        // The gate home is cast first and the charges are read afterwards, so the count already
        // reflects both trips. Starting from exactly two, the hero may be home with none and buys
        // back up to two.
        if (exec_gate_to(ctx, GATE_TOWN, home_row.zone, home_row.x, home_row.y) &&
            spell_charges(game, town_gate->index) < 2) {
            const Town *home_town = town_record_at(ctx, home_row.zone, home_row.x, home_row.y);
            if (home_town) {
                char home_id[24];
                game_copy_id(home_id, sizeof home_id, home_town->id);
                enter_town_cell(ctx, home_id);
                while (spell_charges(game, town_gate->index) <= 1 && exec_buy_spell_at(ctx, home_id)) {
                }
            }
        }
    }
    if (tmk_diag_verbose())
        std::printf("[NAV] stop restock loop: ts=%d town-gates=%d gold=%d day=%d\n", spell_charges(game, stop->index),
                    spell_charges(game, town_gate->index), game->gold, game->days_left);
}

// The rental a stopped leg asked for: walk to the town, rent its boat.
void rent_at_spot(AutoplayContext *ctx, int k) {
    NavTables *t = nav_tables();
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    const int town_index = t->rent_town[k];
    const int bx = t->rent_x[k];
    const int by = t->rent_y[k];
    const TownDef &town = res->towns[town_index];
    walk_to_cell(ctx, town.x, town.y);
    char cut[24];
    game_copy_id(cut, sizeof cut, town.id);
    // Arrival is judged by the town being open, not by the result of walk_to_cell. The id goes
    // through a 24-byte copy first, to be compared at the length at_town is kept in HeroPlace.
    if (std::strcmp(game->at_town, cut) != 0) {
        if (tmk_diag_verbose()) std::printf("[NAV] rent failed: could not reach town %s\n", town.id);
        // The mark stays until move_to_once clears the table at its next start, so a town that
        // failed is remembered for the rest of this move.
        t->rent_disabled[town_index] = 1;
        return;
    }
    // Pumped before the mark is taken, so anything it records stays outside the rollback of a
    // refused rental.
    exec_pump_passive(ctx);
    const int mark = recsink_mark();
    rec_push_action(game, REC_RENT_BOAT, game->zone, bx, by);
    // Zero means success here. The action is recorded before it is tried, and a refusal takes the
    // record back so that the recording holds only rentals that happened.
    if (GameRentBoat(game, bx, by, game->zone) == 0) {
        if (tmk_diag_verbose()) std::printf("[NAV] rented boat at %s dock=(%d,%d)\n", town.id, bx, by);
        return;
    }
    recsink_rollback(mark);
    if (tmk_diag_verbose()) std::printf("[NAV] rent refused at %s (gold=%d)\n", town.id, game->gold);
    t->rent_disabled[town_index] = 1;
}

// A gate the hero could cast now and a destination of it in the target's zone.
struct GateChoice {
    int kind;
    GateDestination row;
};

// Two gate kinds with up to 26 destinations each, 52 in all.
constexpr int GATE_CHOICES_MAX = 2 * DEST_MAX;

// The gates and destinations of the target's zone open to the hero now, in the
// order gate_towards weighs them.
int gate_choices(AutoplayContext *ctx, const NavTarget *target, GateChoice *out) {
    Game *game = ctx->game;
    // target->zone is used as an index without a check, so it must be a valid zone and resources
    // must be loaded.
    const char *zone_id = ctx->resources->zones[target->zone].id;
    int n = 0;
    for (int kind = GATE_CASTLE; kind <= GATE_TOWN; ++kind) {
        const int charges = gate_charges(game, kind);
        // A last town-gate charge may be spent only on a town that sells the gate, where it can be
        // bought again. A castle gate needs two charges, and the -1 of a missing spell fails both
        // tests.
        const bool single = kind == GATE_TOWN && charges == 1;
        if (charges < 2 && !single) continue;
        GateDestination rows[DEST_MAX];
        const int m = GameGateDestinations(game, kind == GATE_TOWN, rows, DEST_MAX);
        for (int i = 0; i < m && n < GATE_CHOICES_MAX; ++i) {
            // The grid check also protects gate_towards, which turns these coordinates straight
            // into a node index.
            if (std::strcmp(rows[i].zone, zone_id) != 0 || !nav_in_grid(rows[i].x, rows[i].y)) continue;
            if (single && !exec_gate_dest_is_seller(ctx, kind, rows[i].zone, rows[i].x, rows[i].y)) continue;
            out[n++] = {kind, rows[i]};
        }
    }
    return n;
}

// The gate whose destination of the target's zone is nearest the target on
// foot, when it beats walking there; the reverse probe's costs are in s_dist.
void gate_towards(AutoplayContext *ctx, const GateChoice *choices, int n, int direct) {
    const NavTables *t = nav_tables();
    // Starting from the walking cost means a gate has to be strictly cheaper to be cast. With 40
    // on foot and two destinations at 12, the first of the two is taken; with 40 against 40 the
    // hero walks.
    int best = direct;
    int best_kind = -1;
    GateDestination best_row = {};
    for (int i = 0; i < n; ++i) {
        const GateDestination &row = choices[i].row;
        const int cost = t->dist[nav_node(NAV_FOOT, row.x, row.y)];
        if (cost < best) {
            best = cost;
            best_kind = choices[i].kind;
            best_row = row;
        }
    }
    // The outcome isn't reported: the caller searches a new leg from wherever the hero stands,
    // gated or not.
    if (best_kind >= 0) exec_gate_to(ctx, best_kind, best_row.zone, best_row.x, best_row.y);
}

// Last resort when a leg finds no path: cast the first gate with at least two charges to its first
// destination, in whatever zone that lies, so that the next leg starts from another place. Unlike
// gate_choices, it won't spend a last town-gate charge.
bool gate_fallback(AutoplayContext *ctx) {
    Game *game = ctx->game;
    if (!game->knows_magic) return false;
    for (int kind = GATE_CASTLE; kind <= GATE_TOWN; ++kind) {
        if (gate_charges(game, kind) < 2) continue;
        GateDestination rows[DEST_MAX];
        if (GameGateDestinations(game, kind == GATE_TOWN, rows, DEST_MAX) < 1) continue;
        if (exec_gate_to(ctx, kind, rows[0].zone, rows[0].x, rows[0].y)) return true;
    }
    return false;
}

// Counts the nodes reached by the latest search, so it has to be called before another one
// overwrites the tables. It reads targets[0] and needs at least one target.
void print_unreachable(AutoplayContext *ctx, const NavTarget *targets, int n) {
    if (!tmk_diag_verbose()) return;
    const Game *game = ctx->game;
    int reached = 0;
    const NavTables *t = nav_tables();
    for (int i = 0; i < NAV_NODES; ++i)
        if (t->dist[i] < NAV_UNREACHED) ++reached;
    std::printf("[NAV] unreachable: hero=(%d,%d,%s) mode=%d map=%dx%d targets=%d reached-nodes=%d "
                "first-target=(%d,%d,z%d)\n",
                game->x, game->y, game->zone, game->travel_mode, ctx->map->width, ctx->map->height, n, reached,
                targets[0].x, targets[0].y, targets[0].zone);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const MapTile *tile = tile_at(ctx, game->x + dx, game->y + dy);
            if (!tile) {
                std::printf("[NAV]  n(%+d,%+d)=NULL\n", dx, dy);
                continue;
            }
            std::printf("[NAV]  n(%+d,%+d) art=%s terr=%d int=%d blocks=%d foot=%d\n", dx, dy,
                        MapStrGet(ctx->map, tile->art), tile->terrain, tile->interaction, tile->blocked,
                        adventure_walkable_on_foot(tile) ? 1 : 0);
        }
    }
}

// Restocks the gate spells that run low; whether either restock worked.
bool restock_low_gates(AutoplayContext *ctx, bool town_first, int *castle_out, int *town_out) {
    Game *game = ctx->game;
    const int castle = gate_spell_index(GATE_CASTLE);
    const int town = gate_spell_index(GATE_TOWN);
    bool any = false;
    s_stocking_gates = true;
    for (int pass = 0; pass < 2; ++pass) {
        // Picks the order of the two passes: with town_first true, pass 0 is the town gate and
        // pass 1 the castle gate; with false they swap. Whatever is bought first has first claim
        // on the gold.
        const bool do_town = (pass == 0) == town_first;
        if (do_town && town >= 0 && spell_charges(game, town) <= 1)
            any = exec_stock_spell_charges_public(ctx, town, 4) || any;
        if (!do_town && castle >= 0 && spell_charges(game, castle) < 2)
            any = exec_stock_spell_charges_public(ctx, castle, 4) || any;
    }
    s_stocking_gates = false;
    // Read after both purchases, so the caller sees the new charges; -1 stands for a spell that
    // doesn't exist.
    if (castle_out) *castle_out = castle >= 0 ? spell_charges(game, castle) : -1;
    if (town_out) *town_out = town >= 0 ? spell_charges(game, town) : -1;
    return any;
}

}  // namespace

int movement_pending_rent() {
    return s_pending_rent;
}

bool nav_target_reached(const AutoplayContext *ctx, const NavTarget *target) {
    const Game *game = ctx->game;
    // Coordinates repeat from zone to zone, so the zone is compared before them.
    if (!target || target->zone != hero_zone_index(ctx)) return false;
    if (game->x == target->x && game->y == target->y) return true;
    // Some targets answer from the next cell, without the hero stepping onto them. An open
    // question or location beside the target therefore counts as arrival.
    return is_neighbour(game, target->x, target->y) && (pending_flow != FLOW_NONE || location_open(game));
}

bool drive_step(AutoplayContext *ctx, int dx, int dy) {
    Game *game = ctx->game;
    const SpellDef *stop = spell_with_effect(ADV_EFFECT_TIME_STOP);
    // Each step first renews the time stop if none is running and a charge is held. The cast is
    // recorded ahead of the move, in the order the game sees them.
    if (game->knows_magic && game->time_stop <= 0 && stop && spell_charges(game, stop->index) > 0) {
        rec_push_action(game, REC_CAST, stop->id, 0, 0);
        GameCastTimeStop(game);
        if (tmk_diag_verbose())
            std::printf("[NAV] time-stop cast: window=%d charges-left=%d day=%d\n", game->time_stop,
                        spell_charges(game, stop->index), game->days_left);
    }
    const int flow = pending_flow;
    const HeroPlace before = place_of(game);
    // The mark comes after the time-stop cast, so undoing a useless step keeps the cast in the
    // recording.
    const int mark = recsink_mark();
    rec_push_move(game, dx, dy);
    const bool moved = GameStep(game, ctx->map, ctx->fog, ctx->resources, dx, dy);
    // A step is dropped from the recording only if it changed nothing: no movement, the same
    // pending question, the same place and idle player input. A refused step that opened a town or
    // raised a question must stay, or a replay would miss it.
    if (!moved && pending_flow == flow && same_place(before, place_of(game)) && player_io_idle(game))
        recsink_rollback(mark);
    return moved;
}

bool exec_recorded_step(AutoplayContext *ctx, int dx, int dy) {
    return drive_step(ctx, dx, dy);
}

// Records the landing first and takes the record back if the game refuses, the same pattern as
// drive_bridge and rent_at_spot.
bool exec_land_here(AutoplayContext *ctx) {
    const int mark = recsink_mark();
    rec_push_action(ctx->game, REC_LAND, nullptr, 0, 0);
    if (GameLandHere(ctx->game, ctx->map)) return true;
    recsink_rollback(mark);
    return false;
}

bool exec_is_flying(const AutoplayContext *ctx) {
    return ctx->game->mount == MOUNT_FLY;
}

bool drive_bridge(AutoplayContext *ctx, int dx, int dy) {
    Game *game = ctx->game;
    const SpellDef *bridge = spell_with_effect(ADV_EFFECT_BRIDGE);
    if (!game->knows_magic || !bridge || spell_charges(game, bridge->index) < 1) return false;
    const int mark = recsink_mark();
    rec_push_action(game, REC_CAST, bridge->id, dx, dy);
    if (try_build_bridge(game, ctx->map, dx, dy) <= 0) {
        recsink_rollback(mark);
        return false;
    }
    // The charge is taken here, after the bridge has been built, so a refused attempt costs
    // nothing.
    game->spell_charges[bridge->index] -= 1;
    return true;
}

// Searches a path to one target and walks it until it arrives or something interrupts. Returns 1
// on arrival, 0 when stopped on the way and -1 when there is no path. After a 0 the caller looks
// at s_pending_rent and pending_flow to learn why, deals with it and calls again.
int drive_leg_ex(AutoplayContext *ctx, const NavTarget *target, bool allow_rent) {
    Game *game = ctx->game;
    NavTables *t = nav_tables();
    nav_clear_goals();
    nav_set_goal(target->x, target->y);
    nav5_run(ctx, nav_max_bridges(ctx), nav_allow_flight(ctx), allow_rent);
    // Has to come before nav_node, which would otherwise make an index from coordinates outside
    // the grid.
    if (!nav_in_grid(target->x, target->y)) return -1;
    const int foot = nav_node(NAV_FOOT, target->x, target->y);
    const int boat = nav_node(NAV_BOAT, target->x, target->y);
    if (t->dist[foot] >= NAV_UNREACHED && t->dist[boat] >= NAV_UNREACHED) return -1;
    // A path may end on foot or in a boat, and a tie goes to foot. The flight layer is no valid
    // end, so a flying path has to include its landing.
    int node = t->dist[boat] < t->dist[foot] ? boat : foot;
    int len = 0;
    // The from links lead from the goal back to the start, which has a negative link. The length
    // test keeps s_path within bounds.
    while (node >= 0 && len < NAV_NODES) {
        s_path[len++] = node;
        node = t->from[node];
    }
    for (int i = 0; i < len / 2; ++i) {
        const int tmp = s_path[i];
        s_path[i] = s_path[len - 1 - i];
        s_path[len - 1 - i] = tmp;
    }
    // A path of one node means the search started on the goal, so there is nothing to walk.
    if (len <= 1) return 1;
    int parked_x = -1, parked_y = -1;
    const bool parked = nav_parked_boat(ctx, &parked_x, &parked_y);
    const int target_zone = target->zone;
    for (int i = 0; i + 1 < len; ++i) {
        // A node is layer * NAV_CELLS + y * NAV_W + x, taken apart here by division and remainder.
        // If NAV_W were 64, cell 130 would be x 2, y 2.
        const int from_layer = s_path[i] / NAV_CELLS;
        const int to_layer = s_path[i + 1] / NAV_CELLS;
        const int cell = s_path[i + 1] % NAV_CELLS;
        const int cx = cell % NAV_W;
        const int cy = cell / NAV_W;
        // Boarding where no boat is parked means the search counted on a rental. The leg stops
        // before that step and leaves the spot in s_pending_rent, since the boat must first be
        // paid for in its town.
        if (from_layer == NAV_FOOT && to_layer == NAV_BOAT && !(parked && cx == parked_x && cy == parked_y)) {
            int spot = -1;
            for (int k = 0; k < t->rent_n; ++k)
                if (t->rent_x[k] == cx && t->rent_y[k] == cy) spot = k;
            if (spot >= 0) {
                s_pending_rent = spot;
                return 0;
            }
        }
        if (to_layer == NAV_FLIGHT && from_layer != NAV_FLIGHT) {
            const int mark = recsink_mark();
            rec_push_action(game, REC_TAKE_OFF, nullptr, 0, 0);
            if (!GameMountFly(game)) {
                recsink_rollback(mark);
                return 0;
            }
            // Taking off may change only the layer and not the cell. If the path also moves, the
            // code below makes that step in the air.
            if (cx == game->x && cy == game->y) continue;
        } else if (from_layer == NAV_FLIGHT && to_layer != NAV_FLIGHT) {
            // The hero flies onto the landing cell first and lands there; landing earlier would
            // put him down on the cell before it.
            if (game->x != cx || game->y != cy) {
                if (!is_neighbour(game, cx, cy) || !drive_step(ctx, cx - game->x, cy - game->y)) return 0;
            }
            if (!exec_land_here(ctx)) return 0;
            if (nav_target_reached(ctx, target)) return 1;
            continue;
        }
        if (game->x == cx && game->y == cy) continue;
        // A jump of more than one cell is a bridge crossing. From (10,5) to (12,5) the direction
        // is (1,0): a bridge is laid if the first cell is open water, then two steps lead over it.
        if (!is_neighbour(game, cx, cy)) {
            const int dx = sign(cx - game->x);
            const int dy = sign(cy - game->y);
            if (open_water(tile_at(ctx, game->x + dx, game->y + dy)) && !drive_bridge(ctx, dx, dy)) return 0;
            // At most four steps in a straight line; an interruption or a miss ends the leg, and
            // the caller searches again from there.
            for (int guard = 0; guard < 4 && (game->x != cx || game->y != cy); ++guard) {
                if (!drive_step(ctx, dx, dy) || pending_flow != FLOW_NONE) return 0;
            }
            if (game->x != cx || game->y != cy) return 0;
            continue;
        }
        // A neighbouring water cell on a walking path is one the search meant to bridge, so the
        // bridge has to be there before the step.
        if (from_layer == NAV_FOOT && to_layer == NAV_FOOT && open_water(tile_at(ctx, cx, cy)) &&
            !drive_bridge(ctx, cx - game->x, cy - game->y))
            return 0;
        const bool ok = drive_step(ctx, cx - game->x, cy - game->y);
        const bool question = pending_flow != FLOW_NONE;
        // Checked before any comparison with the target, as its coordinates mean nothing in
        // another zone.
        if (hero_zone_index(ctx) != target_zone) {
            if (ok && !question) continue;
            return 0;
        }
        if (game->x == target->x && game->y == target->y) return 1;
        if (!is_neighbour(game, target->x, target->y)) {
            if (ok && !question) continue;
            return 0;
        }
        // Beside the target, an open question or location is arrival even if the step itself was
        // refused, the same rule as in nav_target_reached. Only after these tests does a refused
        // step count as a failure.
        if (question || game->at_town[0] || game->at_home_castle[0] || game->at_castle[0]) return 1;
        if (game->at_dwelling_troop[0]) return 1;
        if (!ok) return 0;
    }
    return nav_target_reached(ctx, target) ? 1 : 0;
}

// Picks the cheapest target and, if drive is set, goes there. Returns the index into targets, or
// -1 with the reason in the cause. Each turn of its loop makes one attempt, a leg within the zone
// or a crossing to another, and then judges the position anew.
int move_to_once(AutoplayContext *ctx, const NavTarget *targets, int n, bool drive, int *cost, int *cause_out) {
    int cause_local = 0;
    int *cause = cause_out ? cause_out : &cause_local;
    *cause = CAUSE_NONE;
    if (!targets || n < 1) return -1;
    Game *game = ctx->game;
    NavTables *t = nav_tables();
    // Avoided cells, refused towns and a leftover rental belong to one move and are forgotten
    // here, so the retry in move_to tries them again.
    nav_clear_avoid();
    std::memset(t->rent_disabled, 0, sizeof t->rent_disabled);
    s_pending_rent = -1;
    bool rental_used = false;
    bool fallback_tried = false;
    for (int i = 0; i < n; ++i) {
        if (nav_target_reached(ctx, &targets[i])) {
            if (cost) *cost = 0;
            return i;
        }
    }
    // Comes before the hero's zone is read and the targets are priced, because its gates can leave
    // him elsewhere.
    stop_restock_detour(ctx);

    const int hero_zone = hero_zone_index(ctx);
    nav_clear_goals();
    for (int i = 0; i < n; ++i)
        if (targets[i].zone == hero_zone) nav_set_goal(targets[i].x, targets[i].y);
    nav5_run(ctx, nav_max_bridges(ctx), nav_allow_flight(ctx), true);
    int chosen = -1;
    int best = NAV_UNREACHED;
    for (int i = 0; i < n; ++i) {
        int price;
        if (targets[i].zone == hero_zone) {
            price = nav_cell_cost(targets[i].x, targets[i].y);
        } else {
            // A target in another zone is priced by zone hops on top of NAV_OTHER_ZONE, so fewer
            // hops win among them; one without a route is skipped. The strict comparison below
            // keeps the earlier target on a tie.
            const int hops = zone_hops(ctx->resources, hero_zone, targets[i].zone);
            if (hops < 0) continue;
            price = NAV_OTHER_ZONE + hops;
        }
        if (price < best) {
            best = price;
            chosen = i;
        }
    }
    if (chosen < 0) {
        print_unreachable(ctx, targets, n);
        *cause = CAUSE_REACH;
        return -1;
    }
    if (!drive) {
        if (cost) *cost = best;
        return chosen;
    }
    const NavTarget target = targets[chosen];
    for (int leg = 0; leg < LEG_LIMIT; ++leg) {
        if (nav_target_reached(ctx, &target)) return chosen;
        if (game->game_over) {
            *cause = CAUSE_TIME;
            return -1;
        }
        if (target.zone == hero_zone_index(ctx)) {
            nav_clear_goals();
            nav_set_goal(target.x, target.y);
            nav5_run(ctx, nav_max_bridges(ctx), nav_allow_flight(ctx), true);
            // Saved now, because the reverse probe below overwrites the distances.
            const int direct = nav_cell_cost(target.x, target.y);
            if (game->knows_magic && nav_in_grid(target.x, target.y)) {
                GateChoice choices[GATE_CHOICES_MAX];
                const int n = gate_choices(ctx, &target, choices);
                if (n > 0) {
                    nav_clear_goals();
                    const HeroPlace saved = place_of(game);
                    // The hero is put on the target for one search, on foot and without bridges,
                    // flight or rentals. This gives the walking cost between the target and every
                    // gate destination at once, instead of one search for each.
                    game->x = target.x;
                    game->y = target.y;
                    game->travel_mode = TRAVEL_FOOT;
                    nav5_run(ctx, 0, false, false);
                    // Must precede gate_towards, which casts from the hero's real place. The
                    // search results stay in the tables for it to read.
                    put_place(game, saved);
                    gate_towards(ctx, choices, n, direct);
                } else {
                    // No gate to weigh, so no reverse probe; the leg's search
                    // still runs afresh, as it does after one.
                    nav_cache_invalidate();
                }
            }
            const int r = drive_leg_ex(ctx, &target, true);
            if (r == 1) return chosen;
            // A rental request is handled before questions and failures. It is cleared before use,
            // so one request leads to one attempt.
            if (s_pending_rent >= 0 && s_pending_rent < t->rent_n) {
                const int k = s_pending_rent;
                s_pending_rent = -1;
                rent_at_spot(ctx, k);
            } else if (pending_flow != FLOW_NONE) {
                // A question beside the target is the arrival itself and is left for the caller;
                // elsewhere it is merely in the way and gets answered.
                if (nav_target_reached(ctx, &target)) return chosen;
                // The foe's cell and id are copied before the answer, since the encounter may
                // change or remove the record.
                int foe_x = -1, foe_y = -1;
                char foe_id[32] = "";
                if (pending_flow == FLOW_FOE_HOSTILE) {
                    const Foe *foe = GameFindFoeConst(game, pending_foe_id);
                    if (foe) {
                        foe_x = foe->x;
                        foe_y = foe->y;
                        game_copy_id(foe_id, sizeof foe_id, foe->id);
                    }
                }
                if (!exec_answer_pending(ctx, true)) {
                    *cause = CAUSE_OTHER;
                    return -1;
                }
                if (foe_id[0]) {
                    const Foe *foe = GameFindFoeConst(game, foe_id);
                    // If the foe is still alive on the same cell, the answer didn't clear the way.
                    // Marking the cell keeps the next search from leading into the same encounter
                    // again.
                    if (foe && foe->alive && foe->x == foe_x && foe->y == foe_y &&
                        std::strcmp(foe->zone, game->zone) == 0 && nav_in_grid(foe_x, foe_y))
                        t->avoid[foe_y * NAV_W + foe_x] = 1;
                }
            } else if (r == -1) {
                if (tmk_diag_verbose())
                    std::printf("[NAV] leg unreachable: hero=(%d,%d,%s mode=%d) target=(%d,%d,z%d)\n", game->x,
                                game->y, game->zone, game->travel_mode, target.x, target.y, target.zone);
                // One fallback gate is allowed per move. A second leg without a path ends the
                // move, even if the gate could not be cast.
                if (fallback_tried) {
                    *cause = CAUSE_REACH;
                    return -1;
                }
                gate_fallback(ctx);
                fallback_tried = true;
            }
            continue;
        }
        int crossing_cause = 0;
        if (do_crossing_once(ctx, target.zone, &rental_used, &target, &crossing_cause)) continue;
        const bool rich = ctx->resources && game->gold > 6 * alcove_cost(ctx);
        // No restock during a restock, without magic, or with six times alcove_cost or less in the
        // purse; the crossing's own cause is passed on if it gave one.
        if (s_stocking_gates || !game->knows_magic || !rich) {
            *cause = crossing_cause ? crossing_cause : CAUSE_REACH;
            return -1;
        }
        int castle = -1, town = -1;
        if (!restock_low_gates(ctx, false, &castle, &town)) {
            *cause = crossing_cause ? crossing_cause : CAUSE_REACH;
            return -1;
        }
        if (tmk_diag_verbose())
            std::printf("[NAV] crossing gate restock: castle=%d town=%d gold=%d\n", castle, town, game->gold);
        // The shopping trip may already have brought the hero into the target's zone, and then no
        // second crossing is needed. The retry gets its own rental flag, separate from the one
        // used by earlier crossings.
        if (hero_zone_index(ctx) != target.zone) {
            bool fresh = false;
            crossing_cause = 0;
            if (!do_crossing_once(ctx, target.zone, &fresh, &target, &crossing_cause)) {
                *cause = crossing_cause ? crossing_cause : CAUSE_REACH;
                return -1;
            }
        }
    }
    // The last permitted leg may have arrived, so this is checked before the watchdog is told of a
    // failure.
    if (nav_target_reached(ctx, &target)) return chosen;
    watchdog_hit("nav-legs");
    if (tmk_diag_verbose())
        std::printf("[NAV] drive gave up: hero=(%d,%d,%s mode=%d) target=(%d,%d,z%d) legs=%d\n", game->x, game->y,
                    game->zone, game->travel_mode, target.x, target.y, target.zone, LEG_LIMIT);
    *cause = CAUSE_REACH;
    return -1;
}

int move_to(AutoplayContext *ctx, const NavTarget *targets, int n, bool drive, int *cost, int *cause) {
    const int first = move_to_once(ctx, targets, n, drive, cost, cause);
    if (first >= 0 || !drive) return first;
    // Fresh gate charges help only against an unreachable target, so other causes are returned as
    // they are. Without a cause pointer the test can't be made and the retry stays open.
    if (cause && *cause != CAUSE_REACH) return first;
    Game *game = ctx->game;
    if (s_stocking_gates || !game->knows_magic || !ctx->resources || game->gold <= 6 * alcove_cost(ctx)) return first;
    const int castle = gate_charges(game, GATE_CASTLE);
    const int town = gate_charges(game, GATE_TOWN);
    // Low means fewer than two charges of a spell that exists: castle 3 and town 1 qualifies,
    // castle 2 and town -1 does not.
    const bool low = (castle >= 0 && castle < 2) || (town >= 0 && town <= 1);
    if (!low) return first;
    int castle_now = -1, town_now = -1;
    if (!restock_low_gates(ctx, true, &castle_now, &town_now)) return first;
    if (tmk_diag_verbose())
        std::printf("[NAV] move gate restock: castle=%d town=%d gold=%d\n", castle_now, town_now, game->gold);
    // The second attempt is final. It starts from wherever the shopping left the hero.
    return move_to_once(ctx, targets, n, true, cost, cause);
}

// Moves the hero away from the given points, to a cell of his zone within a week's steps. Returns
// true only if he ends more than five cells from each of them.
bool move_escape_jaw(AutoplayContext *ctx, const int *xs, const int *ys, int n) {
    if (n < 1) return true;
    Game *game = ctx->game;
    NavTables *t = nav_tables();
    nav_clear_goals();
    nav_clear_avoid();
    for (int i = 0; i < n; ++i) {
        // The hero's own cell isn't marked, as the search has to start from it.
        if (!nav_in_grid(xs[i], ys[i]) || (xs[i] == game->x && ys[i] == game->y)) continue;
        t->avoid[ys[i] * NAV_W + xs[i]] = 1;
    }
    nav5_run(ctx, 0, false, true);
    // Cleared at once, so that the marks don't carry over into later searches; the costs read
    // below come from the search already made.
    nav_clear_avoid();
    const Resources *res = ctx->resources;
    const int day_steps = res && res->day_steps > 0 ? res->day_steps : 1;
    const int week_days = res && res->week_days > 0 ? res->week_days : 5;
    // With 40 steps a day and a week of 5 days, cells costing up to 200 are considered. Missing
    // values fall back to 1 and 5.
    const int reach = day_steps * week_days;
    int best = -1;
    int best_x = -1, best_y = -1;
    for (int y = 0; y < NAV_H; ++y) {
        for (int x = 0; x < NAV_W; ++x) {
            const int e = nav_cell_cost(x, y);
            if (e > reach) continue;
            int f = 1 << 30;
            for (int i = 0; i < n; ++i) {
                const int ddx = x > xs[i] ? x - xs[i] : xs[i] - x;
                const int ddy = y > ys[i] ? y - ys[i] : ys[i] - y;
                // Distance counts diagonal steps as one, and f keeps the distance to the nearest
                // point.
                const int d = ddx > ddy ? ddx : ddy;
                if (d < f) f = d;
            }
            // Distance outweighs cost: 6 cells away at cost 80 scores 5920 and beats 5 cells away
            // at cost 10 with 4990. Cost decides between cells equally far.
            const int score = f * 1000 - e;
            if (score > -1 && score > best) {
                best = score;
                best_x = x;
                best_y = y;
            }
        }
    }
    if (best < 0) return false;
    NavTarget target = {hero_zone_index(ctx), best_x, best_y};
    // The result is ignored, because even a move cut short may have gone far enough. The loop
    // below measures from where the hero really stands.
    move_to(ctx, &target, 1, true, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        const int ddx = game->x > xs[i] ? game->x - xs[i] : xs[i] - game->x;
        const int ddy = game->y > ys[i] ? game->y - ys[i] : ys[i] - game->y;
        if ((ddx > ddy ? ddx : ddy) <= 5) return false;
    }
    return true;
}

void exec_set_gate_restock_suppressed(int suppressed) {
    s_restock_suppressed = suppressed != 0;
}

// Finds the live record of the town at a cell, matching its gate cell, its boat cell or the town
// itself, so a gate destination can be looked up directly. The result points into the game's own
// array; it is null if nothing matches.
Town *town_record_at(AutoplayContext *ctx, const char *zone_id, int x, int y) {
    const Resources *res = ctx->resources;
    Game *game = ctx->game;
    if (!res || !zone_id) return nullptr;
    for (int i = 0; i < res->town_count; ++i) {
        const TownDef &town = res->towns[i];
        if (std::strcmp(town.zone, zone_id) != 0) continue;
        const bool at = (town.gate_x == x && town.gate_y == y) || (town.boat_x == x && town.boat_y == y) ||
                        (town.x == x && town.y == y);
        if (!at) continue;
        char cut[24];
        game_copy_id(cut, sizeof cut, town.id);
        for (int k = 0; k < game->town_count; ++k)
            if (std::strcmp(game->towns[k].id, cut) == 0) return &game->towns[k];
        // The first town that matches the cell decides; without a record for it, the search
        // doesn't go on to others.
        return nullptr;
    }
    return nullptr;
}
