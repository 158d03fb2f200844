// The solver's planner: what one search node knows of every objective, the
// ordered candidates to try next (after tidying the spell book for travel),
// one attempt with snapshot rollback, the sacrifice escape and the report.
#include "agents/autoplay/planner.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "agents/autoplay/army_search.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/economy.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/executor.h"
#include "agents/autoplay/movement.h"
#include "agents/autoplay/navigation.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/world_snap.h"
#include "agents/fight_prediction.h"
#include "resources/resources.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

// One snapshot serves the whole module, so capture and restore pairs can't be nested: a restore
// goes back to the latest capture. planner_open creates it and planner_close frees it, and
// everything that captures has to run between the two.
WorldSnap *s_snap;
// Enumeration loads its zones into this map, which leaves the map the hero is walking on
// untouched.
Map s_scratch;
bool s_quiet;
bool s_print_verdict = true;

constexpr int BLOCKERS_MAX = 160;
// Bounds the loops that empty the book, so they end even if a discard reports success without
// adding room.
constexpr int LOGISTICS_ROUNDS = 56;

bool verbose() {
    return tmk_diag_verbose();
}

// The larger of the two axis distances: offsets of 3 and 5 give 5.
int chebyshev(int ax, int ay, int bx, int by) {
    const int dx = ax > bx ? ax - bx : bx - ax;
    const int dy = ay > by ? ay - by : by - ay;
    return dx > dy ? dx : dy;
}

// Carries what an item learned over to later search nodes. An item with neither cause nor text
// leaves the stored reason standing, and attempts are capped at 255 to fit the byte. When the
// table is full the knowledge is simply not kept.
void store_memo(PlannerState *state, int index) {
    const PlanItem &item = state->items[index];
    MemoSlot *slot = planner_memo_slot(state, obj_key(&plan_universe()[index]));
    if (!slot) return;
    slot->tried = item.tried ? 1 : 0;
    slot->attempts = static_cast<unsigned char>(item.attempts > 255 ? 255 : item.attempts);
    if (item.cause != 0 || item.why[0]) {
        slot->cause = static_cast<unsigned char>(item.cause);
        game_copy_id(slot->why, sizeof slot->why, item.why);
    }
}

void capture(AutoplayContext *ctx) {
    worldsnap_capture(s_snap, ctx->game, ctx->map, ctx->fog);
}

// The world and the recorded actions must go back together, or the recording would hold steps the
// world never took. So mark has to be taken at the same point as the capture.
void restore(AutoplayContext *ctx, int mark) {
    worldsnap_restore(s_snap, ctx->game, ctx->map, ctx->fog);
    recsink_rollback(mark);
}

// Returns -1 when no combat spell is held; among equal costs the lowest index wins.
int cheapest_combat_held(const Game *game) {
    int best = -1;
    int best_cost = 0;
    for (int i = 0; i < spells_count(); ++i) {
        const SpellDef *def = spell_by_index(i);
        if (!def || def->is_adventure || spell_charges(game, i) <= 0) continue;
        if (best < 0 || def->cost < best_cost) {
            best = i;
            best_cost = def->cost;
        }
    }
    return best;
}

// Casts, uses or discards one spell to free a slot of the book.
bool free_one_slot(AutoplayContext *ctx, int spared) {
    Game *game = ctx->game;
    // The ways are ordered so that a spell is put to use before one is thrown away: raise control,
    // then an instant army, then the cheapest combat spell, and finally junk. The spared spell is
    // handed only to the junk discard.
    if (exec_cast_raise(ctx)) return true;
    const int instant = spell_index_by_adventure_effect(ADV_EFFECT_INSTANT_ARMY);
    if (instant >= 0 && spell_charges(game, instant) > 0) {
        const int mark = recsink_mark();
        // The cast is recorded before its effect is applied, so when the effect fails the rollback
        // has to take the record out again.
        rec_push_action(game, REC_CAST, spell_by_index(instant)->id, 0, 0);
        if (GameApplyAdventureSpellEffect(game, instant)) {
            exec_pump_passive(ctx);
            return true;
        }
        recsink_rollback(mark);
    }
    const int combat = cheapest_combat_held(game);
    if (combat >= 0 && exec_discard_spell(ctx, combat)) return true;
    return exec_discard_junk_spell(ctx, spared);
}

// Tidies the spell book in stages: spend surplus raise charges, make some room, stock castle gates
// and town gates, and lastly clear space for time stop. Each stocking stage restores its own
// snapshot on failure, so a failed one costs nothing and leaves the earlier stages in place.
void book_logistics(AutoplayContext *ctx) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    if (worldsnap_calendar_dead() || !game->knows_magic || !res || game->gold <= res->alcove_cost) return;
    BookBudget budget;
    exec_book_budget(game, &budget);
    const int raise = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    if (raise >= 0) {
        // Casts only while the book is tight (room for three or fewer) and at least three charges
        // are held, so at least two are left. A cast that fails ends the loop, which could
        // otherwise repeat forever.
        while (spell_charges(game, raise) >= 3 && exec_book_room(game) <= 3)
            if (!exec_cast_raise(ctx)) break;
    }
    if (exec_book_room(game) <= 3) {
        // Works up to four free places, combat spells first; the -1 means that no spell is spared
        // from the junk discard.
        for (int i = 0; i < LOGISTICS_ROUNDS && exec_book_room(game) < 4; ++i) {
            const int combat = cheapest_combat_held(game);
            if (combat >= 0 && exec_discard_spell(ctx, combat)) continue;
            if (!exec_discard_junk_spell(ctx, -1)) break;
        }
    }
    const int castle_gate = gate_spell_index(GATE_CASTLE);
    if (castle_gate >= 0 && spell_charges(game, castle_gate) < budget.castle_gate_want && exec_book_room(game) >= 2) {
        const int mark = recsink_mark();
        capture(ctx);
        // A stocking trip may have changed the world before it failed, so everything since the
        // capture is undone.
        if (!exec_stock_gate_charges(ctx, GATE_CASTLE, budget.castle_gate_want)) restore(ctx, mark);
    }
    const int town_gate = gate_spell_index(GATE_TOWN);
    if (budget.town_gate && town_gate >= 0 && spell_charges(game, town_gate) <= 1 && exec_book_room(game) >= 2) {
        const int mark = recsink_mark();
        capture(ctx);
        if (!exec_stock_gate_charges(ctx, GATE_TOWN, 2)) restore(ctx, mark);
    }
    const int stop = spell_index_by_adventure_effect(ADV_EFFECT_TIME_STOP);
    if (verbose()) {
        std::printf("[PLANNER] logistics: gold=%d max_spells=%d known=%d room=%d ts_charges=%d\n", game->gold,
                    game->max_spells, GameKnownSpells(game), exec_book_room(game),
                    stop >= 0 ? spell_charges(game, stop) : -1);
        if (exec_book_room(game) <= 2) {
            std::printf("[PLANNER] book:");
            for (int i = 0; i < spells_count(); ++i)
                if (spell_charges(game, i) > 0) std::printf(" %s\xc3\x97%d", spell_by_index(i)->id, spell_charges(game, i));
            std::printf("\n");
        }
    }
    // Time stop is stocked only from zero charges; with one left the rest of the work is not worth
    // starting.
    if (stop < 0 || spell_charges(game, stop) > 0) return;
    const int mark = recsink_mark();
    capture(ctx);
    // The wanted room is the book's size less the reserve, but no more than the cap: with 20
    // places, a reserve of 5 and a cap of 10, 15 is cut to 10.
    int target = game->max_spells - budget.reserve;
    if (target > budget.cap) target = budget.cap;
    for (int i = 0; i < LOGISTICS_ROUNDS && exec_book_room(game) < target; ++i)
        if (!free_one_slot(ctx, stop)) break;
    int n = exec_book_room(game);
    if (n > budget.cap) n = budget.cap;
    // Fewer free places than the target are still used. If there are none, or stocking fails, the
    // restore below also brings back the spells just cast or discarded, since the capture came
    // before them.
    if (n >= 1 && exec_stock_spell_charges_public(ctx, stop, n)) return;
    restore(ctx, mark);
}

// The castle an objective fights for: the villain's (the last one he holds) or the castle itself.
const Castle *objective_castle(const Game *game, const PlanStep *step) {
    if (step->kind == STEP_CASTLE) return GameFindCastleConst(game, step->id);
    if (step->kind != STEP_VILLAIN) return nullptr;
    const Castle *found = nullptr;
    for (int i = 0; i < game->castle_count; ++i)
        if (game->castles[i].owner == OWNER_VILLAIN && std::strcmp(game->castles[i].villain, step->id) == 0)
            found = &game->castles[i];
    return found;
}

FightQuery castle_query(const Castle *castle, const char *label) {
    FightQuery q = {};
    q.is_foe = 0;
    q.target_id = castle->id;
    q.target_name = label;
    std::memcpy(q.garrison, castle->garrison, sizeof q.garrison);
    return q;
}

// Shifts the ones in between down by one, which keeps their order: A, B, C with from = 2 becomes
// C, A, B. A plain exchange would throw the former head back to the third place.
void move_to_front(PlanCandidate *c, int from) {
    const PlanCandidate moved = c[from];
    for (int i = from; i > 0; --i) c[i] = c[i - 1];
    c[0] = moved;
}

// Castle fights can compete for troops of limited stock. When the leading fight would draw troops
// that a later one can't do without, while the leader can still be won after the later one's draw,
// the later one goes first. The first such pair settles it, so at most one candidate moves.
void scarce_winner_swap(AutoplayContext *ctx, PlannerState *state, PlanCandidate *c, int n) {
    if (n < 2 || (c[0].kind != STEP_CASTLE && c[0].kind != STEP_VILLAIN)) return;
    const Game *game = ctx->game;
    const PlanStep *set = plan_universe();
    const Castle *first = objective_castle(game, &set[c[0].index]);
    if (!first) return;
    const FightQuery q0 = castle_query(first, set[c[0].index].label);
    // An army that already wins needs no recruits, so there is no draw to weigh and the order
    // stands.
    if (exec_fight_winnable(ctx, 0, first->id, set[c[0].index].label, first->garrison, 0, nullptr)) return;
    int draw0[RECRUIT_TROOPS_MAX];
    if (!recruit_winner_finite_draw(ctx, &q0, draw0)) return;
    for (int j = 1; j < n; ++j) {
        if (c[j].kind != STEP_CASTLE && c[j].kind != STEP_VILLAIN) continue;
        if (state->items[c[j].index].done) continue;
        const Castle *other = objective_castle(game, &set[c[j].index]);
        if (!other) continue;
        const FightQuery qj = castle_query(other, set[c[j].index].label);
        int drawj[RECRUIT_TROOPS_MAX];
        if (!recruit_winner_finite_draw(ctx, &qj, drawj)) continue;
        // The two tests are deliberately one-sided: the later fight must fail after the leader's
        // draw, and the leader must survive the later one's, under either setting of the last
        // flag. If each would ruin the other, swapping gains nothing.
        if (recruit_winner_survives_less(ctx, &qj, draw0, false)) continue;
        if (!recruit_winner_survives_less(ctx, &q0, drawj, false) && !recruit_winner_survives_less(ctx, &q0, drawj, true))
            continue;
        if (verbose())
            std::printf("[PLANNER] scarce-winner swap: %s ahead of %s\n", set[c[j].index].label, set[c[0].index].label);
        move_to_front(c, j);
        return;
    }
}

// The candidate's index is only a first guess, accepted when kind, zone, position and id all
// match. The universe may have been rebuilt since the candidate was listed, so otherwise the rows
// are searched.
int find_objective(const PlanCandidate *cand) {
    const PlanStep *set = plan_universe();
    const int n = plan_universe_count();
    auto same = [&](int i) {
        return set[i].kind == cand->kind && set[i].zone == cand->zone && set[i].x == cand->x && set[i].y == cand->y &&
               std::strcmp(set[i].id, cand->id) == 0;
    };
    if (cand->index >= 0 && cand->index < n && same(cand->index)) return cand->index;
    for (int i = 0; i < n; ++i)
        if (same(i)) return i;
    return -1;
}

struct Blockers {
    int n = 0;
    int xs[BLOCKERS_MAX];
    int ys[BLOCKERS_MAX];
    char ids[BLOCKERS_MAX][32];
};

// Gathers living hostile bands of the hero's zone, up to 8 cells away, that the present army can't
// beat. Beatable ones are left out because they don't shut the hero in. Ids are copied, so the
// list stays usable while fights change the foes.
void find_blockers(AutoplayContext *ctx, Blockers *b) {
    const Game *game = ctx->game;
    b->n = 0;
    for (int i = 0; i < game->foes.count && b->n < BLOCKERS_MAX; ++i) {
        const Foe &foe = game->foes.items[i];
        if (!foe.alive || foe.friendly || std::strcmp(foe.zone, game->zone) != 0) continue;
        if (chebyshev(foe.x, foe.y, game->x, game->y) > 8) continue;
        if (exec_fight_winnable(ctx, 1, foe.id, "Hostile band", foe.garrison, 0, nullptr)) continue;
        b->xs[b->n] = foe.x;
        b->ys[b->n] = foe.y;
        game_copy_id(b->ids[b->n], sizeof b->ids[b->n], foe.id);
        ++b->n;
    }
}

// Whether a success leaves the hero room to move; clears a blocker or escapes when not.
bool maroon_check(AutoplayContext *ctx, const PlanStep *step, int *remembered) {
    Game *game = ctx->game;
    Blockers b;
    find_blockers(ctx, &b);
    // The cells of unbeatable bands are passed as cells to avoid, so reach counts only where the
    // hero can go without meeting them.
    const int reach = move_reachable_nodes_avoid(ctx, b.xs, b.ys, b.n);
    if (verbose() && reach < 8) {
        std::printf("[PLANNER] maroon probe: hero=(%d,%d,%s) mode=%d reach=%d an=%d\n", game->x, game->y, game->zone,
                    game->travel_mode, reach, b.n);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const MapTile *tile = MapGetTile(static_cast<const Map *>(ctx->map), game->x + dx, game->y + dy);
                if (!tile) continue;
                std::printf("[PLANNER]  n(%+d,%+d) art=%s terr=%d int=%d blocks=%d\n", dx, dy,
                            MapStrGet(ctx->map, tile->art), tile->terrain, tile->interaction, tile->blocked);
            }
        }
    }
    // Eight reachable nodes are enough to carry on. The scepter is exempt because nothing has to
    // be reached after it.
    if (step->kind == STEP_SCEPTER || reach >= 8) return true;
    bool cleared = false;
    const int zone = hero_zone_index(ctx);
    const PlanStep *set = plan_universe();
    for (int i = 0; i < b.n && !cleared; ++i) {
        for (int k = 0; k < plan_universe_count(); ++k) {
            if (set[k].kind != STEP_FOE || set[k].zone != zone || std::strcmp(set[k].id, b.ids[i]) != 0) continue;
            // Copied out of the universe before it is executed, and judged by the game's state as
            // well as by the executor's answer.
            const PlanStep foe_step = set[k];
            char why[PLAN_WHY_SIZE];
            int cause = 0;
            if (execute_why(ctx, &foe_step, why, sizeof why, &cause) && planstep_is_done(game, &foe_step))
                cleared = true;
            else if (*remembered == 0)
                *remembered = cause;
            break;
        }
    }
    // Counted again without the avoid list, since the position has changed; more than 7 is the
    // same bar as above. If the hero is still shut in, the escape decides the result.
    if (cleared && move_reachable_nodes_avoid(ctx, nullptr, nullptr, 0) > 7) return true;
    return move_escape_jaw(ctx, b.xs, b.ys, b.n);
}

// Returns a static buffer that the next call overwrites, or "-" when no band is near. It reads the
// live position, so it has to be called before a rollback.
const char *nearest_blocker(AutoplayContext *ctx) {
    static char id[32];
    Blockers b;
    find_blockers(ctx, &b);
    int best = -1;
    int best_d = 0;
    for (int i = 0; i < b.n; ++i) {
        const int d = chebyshev(b.xs[i], b.ys[i], ctx->game->x, ctx->game->y);
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    game_copy_id(id, sizeof id, best < 0 ? "-" : b.ids[best]);
    return id;
}

}  // namespace

// Open addressing with linear probing; the mask works as a modulo only while PLANNER_MEMO_SLOTS is
// a power of two, and it also gives a valid slot for negative keys. A key that isn't found claims
// the first free slot, so a lookup can insert. Null means that the table is full.
MemoSlot *planner_memo_slot(PlannerState *state, int key) {
    int slot = key & (PLANNER_MEMO_SLOTS - 1);
    for (int probes = 0; probes < PLANNER_MEMO_SLOTS; ++probes) {
        MemoSlot &m = state->memo[slot];
        if (m.key == key) return &m;
        if (m.key == 0) {
            m.key = key;
            return &m;
        }
        slot = (slot + 1) & (PLANNER_MEMO_SLOTS - 1);
    }
    return nullptr;
}

bool planner_open(AutoplayContext *ctx, PlannerState *state) {
    if (!s_snap) {
        s_snap = new (std::nothrow) WorldSnap();
        if (!s_snap) return false;
    }
    // Builds straight into the module's own array, which plansteps_enumerate recognises and then
    // doesn't copy.
    if (!plansteps_enumerate(ctx->game, &s_scratch, const_cast<PlanStep *>(plan_universe()))) return false;
    // The items belong to one node and start empty each time; the memo isn't cleared here, and
    // what is known of open objectives is read back from it below.
    std::memset(state->items, 0, sizeof state->items);
    const PlanStep *set = plan_universe();
    for (int i = 0; i < plan_universe_count(); ++i) {
        PlanItem &item = state->items[i];
        item.done = planstep_is_done(ctx->game, &set[i]);
        // Finished objectives take nothing from the memo, so an old failure doesn't cling to them.
        if (item.done) continue;
        MemoSlot *slot = planner_memo_slot(state, obj_key(&set[i]));
        if (!slot) continue;
        item.tried = slot->tried != 0;
        item.attempts = slot->attempts;
        item.cause = slot->cause;
        game_copy_id(item.why, sizeof item.why, slot->why);
    }
    prereq_dump(ctx, set);
    return true;
}

// The pointer is reset after the delete, so that a later planner_open allocates a new snapshot.
void planner_close() {
    if (s_snap) {
        worldsnap_release(s_snap);
        delete s_snap;
        s_snap = nullptr;
    }
    MapFree(&s_scratch);
}

// Despite returning a list this changes the world: attempts are counted up and the spell book is
// tidied before anything is priced. The order is price first, then three adjustments that each
// move one candidate to the front, the last one having the final say.
int planner_candidates(AutoplayContext *ctx, PlannerState *state, PlanCandidate *out, int max) {
    if (max < 1 || worldsnap_calendar_dead()) return 0;
    Game *game = ctx->game;
    exec_set_wait_allowed(state->wait_allowed);
    const PlanStep *set = plan_universe();
    const int count = plan_universe_count();
    for (int i = 0; i < count; ++i) {
        PlanItem &item = state->items[i];
        if (item.done || !item.tried) continue;
        // Counts how often an objective has been listed again since it failed, and not how often
        // it was tried; the attempt itself doesn't raise the number.
        ++item.attempts;
        store_memo(state, i);
    }
    // Has to run before pricing, because it can change the spells and the gold that the choices
    // below depend on.
    book_logistics(ctx);

    static PlanCandidate cands[STEP_MAX];
    int n = 0;
    int scepter = -1;
    for (int i = 0; i < count; ++i) {
        if (state->items[i].done) continue;
        // Held back from the list and offered alone once nothing else is open.
        if (set[i].kind == STEP_SCEPTER) {
            scepter = i;
            continue;
        }
        PlanCandidate &c = cands[n++];
        c.kind = set[i].kind;
        c.zone = set[i].zone;
        c.x = set[i].x;
        c.y = set[i].y;
        game_copy_id(c.id, sizeof c.id, set[i].id);
        c.index = i;
    }
    if (n == 0) {
        if (scepter < 0) return 0;
        PlanCandidate &c = out[0];
        c.kind = set[scepter].kind;
        c.zone = set[scepter].zone;
        c.x = set[scepter].x;
        c.y = set[scepter].y;
        game_copy_id(c.id, sizeof c.id, set[scepter].id);
        c.index = scepter;
        return 1;
    }
    static NavTarget targets[STEP_MAX];
    static int prices[STEP_MAX];
    for (int i = 0; i < n; ++i) targets[i] = {cands[i].zone, cands[i].x, cands[i].y};
    move_price_all(ctx, targets, n, prices);
    // Sorts by price and then by lower zone, moving both arrays together so that each price stays
    // with its candidate. Prices 5, 3, 3 in zones 1, 2, 0 end up in zone order 0, 2, 1.
    for (int k = 0; k < n; ++k) {
        for (int l = k + 1; l < n; ++l) {
            if (prices[l] < prices[k] || (prices[l] == prices[k] && cands[l].zone < cands[k].zone)) {
                const PlanCandidate tc = cands[k];
                cands[k] = cands[l];
                cands[l] = tc;
                const int tp = prices[k];
                prices[k] = prices[l];
                prices[l] = tp;
            }
        }
    }
    bool villain_done = false;
    for (int i = 0; i < count; ++i)
        if (set[i].kind == STEP_VILLAIN && state->items[i].done) villain_done = true;
    // Until one villain is done, the cheapest villain in the hero's zone leads, whatever lies
    // nearer.
    if (!villain_done) {
        const int zone = hero_zone_index(ctx);
        for (int i = 0; i < n; ++i) {
            if (cands[i].kind == STEP_VILLAIN && cands[i].zone == zone) {
                move_to_front(cands, i);
                break;
            }
        }
    }
    // Comes after the villain has been moved, because it compares the others with whoever leads
    // now.
    scarce_winner_swap(ctx, state, cands, n);
    const Resources *res = ctx->resources;
    if (!game->knows_magic && res && game->gold >= res->alcove_cost) {
        for (int i = 0; i < n; ++i) {
            if (cands[i].kind != STEP_ALCOVE) continue;
            const PlanItem &item = state->items[cands[i].index];
            // Only the first alcove in the order is looked at. Since attempts grow by one per
            // listing, one that failed is moved up from the second listing after its failure,
            // provided there is gold for it.
            if (item.tried && item.attempts >= 2 && i > 0) move_to_front(cands, i);
            break;
        }
    }
    const int m = n < max ? n : max;
    std::memcpy(out, cands, sizeof(PlanCandidate) * static_cast<size_t>(m));
    return m;
}

// Tries one objective and leaves either the full result or the world as it was, except for a
// prefought attempt, whose effects stay and give PLAN_KEPT. The reason for a failure goes into the
// item and from there into the memo.
int planner_step(AutoplayContext *ctx, PlannerState *state, const PlanCandidate *candidate) {
    Game *game = ctx->game;
    const int index = find_objective(candidate);
    if (index < 0 || state->items[index].done) return PLAN_FAILED;
    const PlanStep step = plan_universe()[index];
    PlanItem &item = state->items[index];
    exec_set_wait_allowed(state->wait_allowed);
    bool success = false;
    int remembered = 0;
    // Checked before anything changes, so there is nothing to undo. The item isn't marked as tried
    // here, nor when a prerequisite fails, so its attempts don't start to grow.
    if (exec_step_strands(ctx, &step)) {
        item.cause = CAUSE_STRANDED;
        std::snprintf(item.why, sizeof item.why, "%s:sealed", step.label);
    } else {
        const int mark = recsink_mark();
        capture(ctx);
        const int castle_gate = gate_spell_index(GATE_CASTLE);
        const int town_gate = gate_spell_index(GATE_TOWN);
        const int cg = castle_gate >= 0 ? spell_charges(game, castle_gate) : 0;
        const int tg = town_gate >= 0 ? spell_charges(game, town_gate) : 0;
        exec_topup_gate_kit(ctx);
        // The top-up may leave fewer gate charges than before; it is then undone. The mark remains
        // good because the recording was rolled back to it, and the snapshot is taken again for
        // the attempt itself.
        if ((castle_gate >= 0 && spell_charges(game, castle_gate) < cg) ||
            (town_gate >= 0 && spell_charges(game, town_gate) < tg)) {
            restore(ctx, mark);
            capture(ctx);
        }
        PlanStep prereqs[2];
        const int np = prereq_unmet(ctx, &step, prereqs, 2);
        bool prereq_failed = false;
        for (int i = 0; i < np; ++i) {
            int cause = 0;
            char why[PLAN_WHY_SIZE];
            if (execute_why(ctx, &prereqs[i], why, sizeof why, &cause)) continue;
            item.cause = cause;
            game_copy_id(item.why, sizeof item.why, why);
            // Prerequisites are carried out for real under the same snapshot as the objective, so
            // anything bought for it disappears if it then fails.
            restore(ctx, mark);
            prereq_failed = true;
            break;
        }
        if (!prereq_failed) {
            char why[PLAN_WHY_SIZE] = "";
            int cause = 0;
            const bool ok = execute_why(ctx, &step, why, sizeof why, &cause);
            const bool done = planstep_is_done(game, &step);
            if (verbose())
                std::printf("[PLANNER] attempt %-32s ok=%d done=%d cause=%s why=%s day=%d gold=%d\n", step.label,
                            ok ? 1 : 0, done ? 1 : 0, exec_cause_name(cause), why, game->days_left, game->gold);
            // The executor's success isn't enough: the game must show the objective done, and a
            // stranded cause overrides both.
            if (!(ok && done) || cause == CAUSE_STRANDED) {
                item.cause = cause;
                game_copy_id(item.why, sizeof item.why, why);
                item.tried = true;
                if (cause != CAUSE_PREFOUGHT) restore(ctx, mark);
            } else if (maroon_check(ctx, &step, &remembered)) {
                success = true;
                item.done = true;
                item.why[0] = '\0';
                item.cause = CAUSE_NONE;
            } else {
                // If a blocking band couldn't be beaten for want of gold or stock, that cause is
                // reported, as it says more than that the hero is stuck.
                item.cause = remembered == CAUSE_GOLD || remembered == CAUSE_STOCK ? remembered : CAUSE_STRANDED;
                std::snprintf(item.why, sizeof item.why, "%s:marooned", step.label);
                if (verbose())
                    std::printf("[PLANNER] %s succeeded but marooned the hero; rolled back (blocker=%s z%d jaw=%s)\n",
                                step.label, nearest_blocker(ctx), hero_zone_index(ctx), exec_cause_name(remembered));
                restore(ctx, mark);
            }
        }
    }
    // The permission to wait holds for this attempt only and mustn't leak into later calls of the
    // executor.
    exec_set_wait_allowed(false);
    store_memo(state, index);
    // Tested after any rollback, so it speaks of the world that remains. It comes before the
    // success branch: even a completed objective gives PLAN_TERMINAL when no further play is
    // possible.
    if (worldsnap_calendar_dead() || (game->game_over && !game->won)) return PLAN_TERMINAL;
    if (!success) return item.cause == CAUSE_PREFOUGHT ? PLAN_KEPT : PLAN_FAILED;
    item.attempts = 0;
    // store_memo has already run with the old number, so the slot is cleared directly.
    MemoSlot *slot = planner_memo_slot(state, obj_key(&step));
    if (slot) slot->attempts = 0;
    state->wait_allowed = false;
    // Real progress gives back the full allowance of sacrifices.
    state->sacrifices = 0;
    return PLAN_OK;
}

// A way out when no candidate works: lose the army to a near band, or dismiss it. No snapshot is
// taken, so the loss stays. Counts 0 to 3 pass the test, which allows four sacrifices between two
// successes.
bool planner_step_sacrifice(AutoplayContext *ctx, PlannerState *state) {
    Game *game = ctx->game;
    if (state->sacrifices > 3) return false;
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &foe = game->foes.items[i];
        if (!foe.alive || foe.friendly || std::strcmp(foe.zone, game->zone) != 0) continue;
        if (chebyshev(foe.x, foe.y, game->x, game->y) >= 3) continue;
        ++state->sacrifices;
        if (verbose())
            std::printf("[PLANNER] sacrifice escape %d: attacking %s to temp-death home\n", state->sacrifices, foe.id);
        const NavTarget target = {hero_zone_index(ctx), foe.x, foe.y};
        exec_move_booked(ctx, &target, 1, LEDGER_OTHER, nullptr);
        // The move has to end at a hostile meeting, or there is no fight to lose. The sacrifice
        // has been counted by then, so repeated misses use up the allowance too.
        if (pending_flow != FLOW_FOE_HOSTILE) return false;
        exec_fight(ctx, true, nullptr);
        state->wait_allowed = false;
        return true;
    }
    if (!exec_dismiss_last_escape(ctx)) return false;
    // Unlike the attack, a dismissal is counted only once it has worked.
    ++state->sacrifices;
    if (verbose())
        std::printf("[PLANNER] sacrifice escape %d: dismissed the army to temp-death home\n", state->sacrifices);
    state->wait_allowed = false;
    return true;
}

// Only turns flags on, so an objective already marked done stays so; planner_report sets them both
// ways. The result is the number of rows, not of finished ones.
int planner_refresh_done(AutoplayContext *ctx, PlannerState *state) {
    const PlanStep *set = plan_universe();
    const int n = plan_universe_count();
    for (int i = 0; i < n; ++i)
        if (!state->items[i].done && planstep_is_done(ctx->game, &set[i])) state->items[i].done = true;
    return n;
}

// Both texts are emptied first, so a universe with everything done gives empty strings. Either
// buffer may be null, and the stored text is preferred to the bare name of the cause.
void planner_first_unmet(const PlannerState *state, char *label, int label_size, char *cause, int cause_size) {
    if (label && label_size > 0) label[0] = '\0';
    if (cause && cause_size > 0) cause[0] = '\0';
    const PlanStep *set = plan_universe();
    for (int i = 0; i < plan_universe_count(); ++i) {
        const PlanItem &item = state->items[i];
        if (item.done) continue;
        if (label && label_size > 0) std::snprintf(label, static_cast<size_t>(label_size), "%s", set[i].label);
        if (cause && cause_size > 0)
            std::snprintf(cause, static_cast<size_t>(cause_size), "%s",
                          item.why[0] ? item.why : exec_cause_name(item.cause));
        return;
    }
}

int planner_report(AutoplayContext *ctx, PlannerState *state, int *total) {
    const PlanStep *set = plan_universe();
    const int n = plan_universe_count();
    int done = 0;
    int undone_other = 0;
    for (int i = 0; i < n; ++i) {
        state->items[i].done = planstep_is_done(ctx->game, &set[i]);
        if (state->items[i].done)
            ++done;
        else if (set[i].kind != STEP_SCEPTER)
            ++undone_other;
    }
    if (total) *total = n;
    // Quiet callers still get fresh done flags, the total and the count; only the printing is
    // skipped.
    if (s_quiet || tmk_diag_quiet()) return done;
    char finale[64];
    std::snprintf(finale, sizeof finale, "finale-gated:%d-objectives-unmet", undone_other);
    auto why_of = [&](int i) -> const char * {
        const PlanItem &item = state->items[i];
        // A scepter with no cause of its own is explained by the number of other objectives still
        // open.
        if (set[i].kind == STEP_SCEPTER && item.cause == 0 && undone_other > 0) return finale;
        return item.why[0] ? item.why : "-";
    };
    if (verbose()) {
        for (int i = 0; i < n; ++i)
            if (!state->items[i].done)
                std::printf("[UNMET] %s cause=%s why=%s\n", set[i].label, exec_cause_name(state->items[i].cause),
                            why_of(i));
    } else if (done < n) {
        std::printf("[UNMET] %d objectives unmet, by cause:\n", n - done);
        int counts[10] = {};
        int first[10];
        for (int &f : first) f = -1;
        for (int i = 0; i < n; ++i) {
            if (state->items[i].done) continue;
            // There are ten counters, so a cause outside 0 to 9 is counted under 1 to stay within
            // the array.
            const int c = state->items[i].cause >= 0 && state->items[i].cause <= 9 ? state->items[i].cause : 1;
            ++counts[c];
            if (first[c] < 0) first[c] = i;
        }
        // Prints the largest group first and then zeroes it, so each round removes one and the
        // loop ends. Ties go to the lower cause: counts of 2 for cause 0 and 5 for causes 3 and 7
        // print as 3, 7, 0.
        for (;;) {
            int best = -1;
            for (int c = 0; c <= 9; ++c)
                if (counts[c] > 0 && (best < 0 || counts[c] > counts[best])) best = c;
            if (best < 0) break;
            std::printf("[UNMET]   %-16s n=%-4d e.g. %s why=%s\n", exec_cause_name(best),
                        counts[best], set[first[best]].label, why_of(first[best]));
            counts[best] = 0;
        }
    }
    if (s_print_verdict)
        std::printf("[VERDICT READY] %d/%d completed; verdict=%s\n", done, n, done == n ? "SOLVED" : "NOT-SOLVED");
    ledger_report();
    return done;
}

// Affects planner_report alone, and silences its verdict and ledger lines along with the list of
// unmet objectives.
void planner_set_quiet(bool quiet) {
    s_quiet = quiet;
}

void planner_set_print_verdict(bool print) {
    s_print_verdict = print;
}
