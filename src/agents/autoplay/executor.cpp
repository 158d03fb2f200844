// The solver's executor: carries out one objective or prerequisite on the live
// game with recorded primitives and reports success or a cause with a why.
#include "agents/autoplay/executor.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/army_search.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/economy.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/movement.h"
#include "agents/autoplay/objectives.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/recruiting.h"
#include "agents/fight_prediction.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

// Upper bound on the walk-and-answer passes one objective gets. A loop that uses them up returns a
// failure, so a target that can never be finished cannot hold the solver forever.
constexpr int ROUNDS = 12;
// Answering one question can open the next, so exec_answer_pending goes round this many times
// before it reports that questions are still open.
constexpr int ANSWER_ROUNDS = 8;
// Size of the stack arrays for walk targets and gate rows. The loops that fill them test this
// bound, so places beyond the 26th are left out rather than written past the end.
constexpr int TARGETS_MAX = 26;

// The result of one objective as execute_why hands it back.
struct Outcome {
    bool ok = false;
    // An ExecCause value, or the cause handed up from a walk, the gold raising or the recruiting.
    int cause = CAUSE_NONE;
    // Longer texts are cut to fit. While this is empty on a failure, execute_why builds a text
    // from the step's label and the cause name.
    char why[96] = "";
};

// Returns true so that callers can end with "return succeed(o)". It also wipes a cause and text
// left by an earlier fail on the same outcome.
bool succeed(Outcome *o) {
    o->ok = true;
    o->cause = CAUSE_NONE;
    o->why[0] = '\0';
    return true;
}

// Returns false so that a caller can fail and leave in one statement. The format is optional:
// without it the text stays empty and execute_why supplies the default one.
bool fail(Outcome *o, int cause, const char *fmt = nullptr, ...) {
    o->ok = false;
    o->cause = cause;
    o->why[0] = '\0';
    if (fmt) {
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(o->why, sizeof o->why, fmt, args);
        va_end(args);
    }
    return false;
}

bool verbose() {
    return tmk_diag_verbose();
}

// Distance in steps when diagonals count as one: from (2,5) to (4,4) the differences are 2 and 1,
// so the result is 2. A result of 1 means one of the eight neighbouring tiles.
int chebyshev(int ax, int ay, int bx, int by) {
    const int dx = ax > bx ? ax - bx : bx - ax;
    const int dy = ay > by ? ay - by : by - ay;
    return dx > dy ? dx : dy;
}

// A walk under a ledger tag; the index reached or -1 with the walk's cause (9 when none).
int walk(AutoplayContext *ctx, const NavTarget *targets, int n, int tag, int *cause) {
    // The walk's cause is kept apart so that the caller's value is written on failure only.
    // Callers start theirs at 0 and may rely on it being nonzero after a failed walk.
    int move_cause = 0;
    const int got = exec_move_booked(ctx, targets, n, tag, &move_cause);
    if (got < 0) *cause = move_cause ? move_cause : CAUSE_REACH;
    return got;
}

// Offers the towns of every zone as targets of one walk and leaves the choice to the walk. Towns
// whose zone id is unknown are skipped; false means that no target was left.
bool pack_town_targets(AutoplayContext *ctx, NavTarget *out, int *n) {
    const Resources *res = ctx->resources;
    *n = 0;
    for (int i = 0; i < res->town_count && *n < TARGETS_MAX; ++i) {
        const int zone = zone_index_of(res, res->towns[i].zone);
        if (zone < 0) continue;
        out[(*n)++] = {zone, res->towns[i].x, res->towns[i].y};
    }
    return *n > 0;
}

void answer_recorded(AutoplayContext *ctx, int code, int number, AnswerOutcome *out) {
    Game *game = ctx->game;
    // The record is pushed before the answer is applied, because it takes the game and
    // pending_flow as they stand and answering may change both. Swapping the two lines would
    // record the answer against the wrong state.
    rec_push_answer(game, pending_flow, player_answer(code, number), FIGHT_NONE);
    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(code, number), FIGHT_NONE, out);
    exec_pump_passive(ctx);
}

const char *zone_id_of(const AutoplayContext *ctx, int zone) {
    const Resources *res = ctx->resources;
    // An index outside the zone table falls back to the zone the hero is in.
    return res && zone >= 0 && zone < res->zone_count ? res->zones[zone].id : ctx->game->zone;
}

// Steps off a tile the hero flew over onto a neighbour, lands, answers and
// steps back, so that the tile's object is met on foot.
void hover_bounce(AutoplayContext *ctx, const PlanStep *step) {
    Game *game = ctx->game;
    bool done = false;
    for (int dy = -1; dy <= 1 && !done; ++dy) {
        const int xs[3] = {-1, 0, 1};
        for (int dx : xs) {
            if (dy == 0 && dx == 0) continue;
            // A refused step, or one that leaves the hero on the target tile, is no use for coming
            // back, so the next neighbour is tried.
            if (!exec_recorded_step(ctx, dx, dy) || (game->x == step->x && game->y == step->y)) continue;
            // Landing comes before the step back: entering the tile while still flying would only
            // pass over its object again.
            if (exec_is_flying(ctx)) exec_land_here(ctx);
            if (!exec_answer_pending(ctx, false)) break;
            // The reverse of the step just taken leads back onto the tile. It is left out while
            // the hero still flies, and the caller's next round then decides how to go on.
            if (!exec_is_flying(ctx)) exec_recorded_step(ctx, -dx, -dy);
            done = true;
            break;
        }
    }
    if (verbose())
        std::printf("[NAV] hover bounce %s at %s pos=(%d,%d)\n", done ? "done" : "failed", step->label, game->x,
                    game->y);
}

// Walks to the tile, answers what comes up and asks planstep_is_done whether the step is finished;
// arriving alone is not success. The test runs before the walk and after the answers, since either
// a bounce in the last round or an answer in this one can complete the step.
bool exec_tile(AutoplayContext *ctx, const PlanStep *step, Outcome *o) {
    Game *game = ctx->game;
    const NavTarget target = {step->zone, step->x, step->y};
    bool fliers_tried = false;
    for (int round = 0; round < ROUNDS; ++round) {
        if (planstep_is_done(game, step)) return succeed(o);
        int cause = 0;
        const int got = walk(ctx, &target, 1, LEDGER_APPROACH, &cause);
        // Questions are answered before the walk's result is judged, so a walk that reported
        // failure still counts when the answer finished the step.
        if (!exec_answer_pending(ctx, true)) return fail(o, CAUSE_OTHER);
        if (planstep_is_done(game, step)) return succeed(o);
        if (got < 0) {
            // Flying is tried once, and only when the walk found no way to a target in the hero's
            // own zone. Other causes, such as time or gold, would not be helped by fliers, and
            // fetch_field_fliers gives up the walking stacks.
            if (!fliers_tried && (cause == CAUSE_NONE || cause == CAUSE_REACH) && step->zone == hero_zone_index(ctx)) {
                fliers_tried = true;
                if (fetch_field_fliers(ctx)) continue;
            }
            return fail(o, cause);
        }
        // The hero stands on the tile but no question came up, as happens when flying over it. The
        // bounce brings the hero in on foot, and the next round checks the result.
        if (game->x == step->x && game->y == step->y && pending_flow == FLOW_NONE) hover_bounce(ctx, step);
    }
    watchdog_hit("exec-rounds");
    return fail(o, CAUSE_OTHER);
}

bool exec_alcove(AutoplayContext *ctx, const PlanStep *step, Outcome *o) {
    Game *game = ctx->game;
    const char *zone_id = zone_id_of(ctx, step->zone);
    const int price = GameAlcoveCost(game, zone_id);
    // The fee is raised before the walk, so that the hero does not arrive unable to pay.
    if (game->gold < price) {
        int cause = 0;
        if (!exec_ensure_gold(ctx, price, &cause)) return fail(o, cause, "learn:gold");
    }
    const NavTarget target = {step->zone, step->x, step->y};
    for (int round = 0; round < ROUNDS; ++round) {
        if (planstep_is_done(game, step)) return succeed(o);
        int cause = 0;
        const int got = walk(ctx, &target, 1, LEDGER_APPROACH, &cause);
        // This question must be accepted here with code 1. Left to exec_answer_pending it would
        // get the general code 2 like any other question without a case of its own.
        if (pending_flow == FLOW_ALCOVE) answer_recorded(ctx, 1, 0, nullptr);
        if (!exec_answer_pending(ctx, true)) return fail(o, CAUSE_OTHER);
        if (planstep_is_done(game, step)) return succeed(o);
        if (got < 0) return fail(o, cause);
    }
    watchdog_hit("exec-rounds");
    return fail(o, CAUSE_OTHER);
}

bool exec_siege_weapons(AutoplayContext *ctx, Outcome *o) {
    Game *game = ctx->game;
    if (game->siege_weapons > 0) return succeed(o);
    const int cost = ctx->resources->siege_cost;
    // Gold must exceed the cost, not just equal it: with a cost of 100 and 100 gold held, the goal
    // becomes 101.
    if (game->gold <= cost) {
        int cause = 0;
        if (!exec_ensure_gold(ctx, cost + 1, &cause)) return fail(o, cause, "siege-weapons:gold");
    }
    NavTarget towns[TARGETS_MAX];
    int n = 0;
    if (!pack_town_targets(ctx, towns, &n)) return fail(o, CAUSE_REACH, "siege-weapons:town-unreachable");
    int cause = 0;
    if (walk(ctx, towns, n, LEDGER_APPROACH, &cause) < 0) return fail(o, cause, "siege-weapons:town-unreachable");
    // The result is not needed, because the test of at_town on the next line decides whether the
    // purchase can go ahead.
    exec_answer_pending(ctx, true);
    if (!game->at_town[0]) return fail(o, CAUSE_REACH);
    // The purchase is recorded before it is made, so that the record holds the state it was made
    // in. The mark lets a refused purchase be taken out of the recording again.
    const int mark = recsink_mark();
    rec_push_action(game, REC_BUY_SIEGE, nullptr, 0, 0);
    if (GameBuySiege(game) == 0) return succeed(o);
    // Owning the weapons counts as success whatever the purchase returned, and the record then
    // stays.
    if (game->siege_weapons > 0) return succeed(o);
    recsink_rollback(mark);
    return fail(o, CAUSE_GOLD, "siege-weapons:gold");
}

// Finds the castle by its owner and villain id together, so a castle that has changed hands no
// longer matches. The pointer leads into the live game, and callers copy what they need to keep.
const Castle *villain_castle(const Game *game, const char *villain_id) {
    for (int i = 0; i < game->castle_count; ++i) {
        const Castle &c = game->castles[i];
        if (c.owner == OWNER_VILLAIN && std::strcmp(c.villain, villain_id) == 0) return &c;
    }
    return nullptr;
}

// A missing array or an index outside it reads as not caught.
bool villain_caught(const Game *game, const VillainDef *villain) {
    return game->villains_caught && villain->index >= 0 && villain->index < game->villain_count &&
           game->villains_caught[villain->index];
}

// Takes contracts in the nearest town until the villain's comes up.
bool get_contract(AutoplayContext *ctx, const char *villain_id, Outcome *o) {
    Game *game = ctx->game;
    // Nothing to do when the contract is already held; the outcome is left untouched, since the
    // caller goes on with the fight.
    if (std::strcmp(game->active_contract, villain_id) == 0) return true;
    // Checked before the walk, so that no days go into a contract that cannot come up.
    if (!GameVillainContractObtainable(game, villain_id)) return fail(o, CAUSE_OTHER, "contract-window:%s", villain_id);
    NavTarget towns[TARGETS_MAX];
    int n = 0;
    // Stays 0 when there are no towns to walk to, in which case the failure is reported as
    // CAUSE_REACH.
    int cause = 0;
    if (!pack_town_targets(ctx, towns, &n) || walk(ctx, towns, n, LEDGER_CONTRACT, &cause) < 0)
        return fail(o, cause ? cause : CAUSE_REACH, "contract:town-unreachable");
    exec_answer_pending(ctx, true);
    const int cycle = ctx->resources->cycle_length;
    // One more take than the cycle is long, and at least two: a cycle of 5 allows 6 takes. This
    // goes once round the offers without looping forever when the villain never appears.
    const int limit = cycle < 2 ? 2 : cycle + 1;
    for (int i = 0; i < limit && game->at_town[0] && std::strcmp(game->active_contract, villain_id) != 0; ++i) {
        // The fingerprint is taken before the contract changes, but the record needs the id that
        // the take returns. That is why this one is pushed afterwards with the saved fingerprint.
        const uint32_t fp = rec_world_fp(game);
        const char *got = GameTakeNextContract(game);
        rec_push_action_fp(fp, REC_TAKE_CONTRACT, got ? got : "", 0, 0);
    }
    if (std::strcmp(game->active_contract, villain_id) != 0)
        return fail(o, CAUSE_OTHER, "contract-window:%s", villain_id);
    return true;
}

// True only when the open question is about this step's own target. Another foe or castle met on
// the way gives false and is left to exec_answer_pending.
bool fight_question_for(const PlanStep *step, const char *castle_id) {
    if (step->kind == STEP_FOE) return pending_flow == FLOW_FOE_HOSTILE && std::strcmp(pending_foe_id, step->id) == 0;
    return (pending_flow == FLOW_SIEGE_MONSTER || pending_flow == FLOW_SIEGE_VILLAIN) &&
           std::strcmp(pending_castle_id, castle_id) == 0;
}

// Steps off the foe's cell to a quiet neighbour; false when there is none.
bool step_off(AutoplayContext *ctx) {
    Game *game = ctx->game;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const MapTile *tile = MapGetTile(static_cast<const Map *>(ctx->map), game->x + dx, game->y + dy);
            // Tiles with an interaction are passed over, so that stepping aside does not itself
            // open a new question.
            if (!tile || tile->interaction != INTERACT_NONE) continue;
            const bool walkable = game->travel_mode == TRAVEL_BOAT ? adventure_walkable_in_boat(tile)
                                                                    : adventure_walkable_on_foot(tile);
            if (!walkable) continue;
            // The step's result is not looked at: true means that a suitable neighbour was found.
            // The caller measures the distance again before it steps back.
            exec_recorded_step(ctx, dx, dy);
            return true;
        }
    }
    return false;
}

// Works in three stages: identify the target and its garrison, make the fight winnable on paper by
// raising control or recruiting, then walk there and check the prediction again with the army as
// it is. It carries out at most one accepted fight on the target itself and judges the step right
// after it.
bool exec_fight_step(AutoplayContext *ctx, const PlanStep *step, Outcome *o) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    const bool is_foe = step->kind == STEP_FOE;
    char castle_id[24] = "";
    FightQuery q = {};
    q.is_foe = is_foe ? 1 : 0;
    q.target_name = step->label;
    const VillainDef *villain = nullptr;
    if (is_foe) {
        const Foe *foe = plan_find_foe(game, step->id, step->zone);
        // A foe that is gone or dead needs no fight, so the step counts as done.
        if (!foe || !foe->alive) return succeed(o);
        // The garrison is copied, so the query stays usable after walks and recruiting have
        // changed the foe list.
        std::memcpy(q.garrison, foe->garrison, sizeof q.garrison);
        q.target_id = step->id;
    } else if (step->kind == STEP_CASTLE) {
        const Castle *castle = GameFindCastleConst(game, step->id);
        if (!castle) return fail(o, CAUSE_NONE);
        if (castle->owner == OWNER_PLAYER) return succeed(o);
        game_copy_id(castle_id, sizeof castle_id, castle->id);
    } else {
        const Castle *castle = villain_castle(game, step->id);
        if (!castle) return fail(o, CAUSE_OTHER, "villain:no-castle");
        villain = villain_by_id(step->id);
        if (!villain) return fail(o, CAUSE_NONE);
        game_copy_id(castle_id, sizeof castle_id, castle->id);
        // A contract is fetched only while the villain is uncaught and another contract is active.
        // If that fails, get_contract has already filled in the outcome.
        if (!villain_caught(game, villain) && std::strcmp(game->active_contract, step->id) != 0 &&
            !get_contract(ctx, step->id, o))
            return false;
    }
    if (!is_foe) {
        // The castle is looked up again here, after a possible walk to town for the contract, so
        // that the query holds the garrison as it is now.
        const Castle *castle = GameFindCastleConst(game, castle_id);
        if (castle) std::memcpy(q.garrison, castle->garrison, sizeof q.garrison);
        q.target_id = castle_id;
    }
    const int amount = GameRaiseControlAmount(game);
    // Number of control raises the expected win counts on, measured from base leadership. It
    // steers the re-arming and the casting further down; 0 means none are needed.
    int lift = 0;
    // The cheapest way comes first: fight as things are, then raise control for the present army,
    // and recruit only if neither gives a win.
    if (!exec_fight_winnable(ctx, q.is_foe, q.target_id, q.target_name, q.garrison, 0, nullptr)) {
        lift = exec_raise_k_for_win(ctx, &q);
        if (!(lift > 0 && exec_raise_for_fight(ctx, &q, lift))) {
            int cause = 0;
            if (!exec_recruit(ctx, &q, &cause)) return fail(o, cause, "%s:%s", step->label, exec_cause_name(cause));
            lift = exec_raise_k_for_win(ctx, &q);
            if (lift < 0) lift = 0;
            // Raised leadership hides how much of the win depends on the raises. The loop
            // therefore predicts from the base and keeps the first count that wins: with base 100,
            // amount 50 and lift 1 it tries 150, then 200, and so on up to 64 raises.
            if (game->leadership_current > game->leadership_base && amount > 0) {
                for (int i = lift; i <= 64; ++i) {
                    if (predict_combat_cached(ctx, q.is_foe, q.target_id, q.target_name, q.garrison, nullptr,
                                              game->leadership_base + amount * i, nullptr, 0, nullptr)) {
                        lift = i;
                        break;
                    }
                }
            }
        }
    }
    // Before a trip to a castle in another zone, gate spells are stocked if the hero knows magic
    // and has gold to spare or a reserve from the last recruiting.
    if (!is_foe && step->zone != hero_zone_index(ctx) && game->knows_magic &&
        (game->gold > 6 * res->alcove_cost || exec_last_realize_reserve() > 0)) {
        for (int kind = GATE_CASTLE; kind <= GATE_TOWN; ++kind) {
            const int spell = gate_spell_index(kind);
            const SpellDef *def = spell >= 0 ? spell_by_index(spell) : nullptr;
            // Skipped when more than one charge is already held, or when the gold would not cover
            // two of them.
            if (!def || game->gold < 2 * def->cost || spell_charges(game, spell) > 1) continue;
            GateDestination rows[TARGETS_MAX];
            const int n = GameGateDestinations(game, kind == GATE_TOWN, rows, TARGETS_MAX);
            bool there = false;
            // A gate spell is worth buying only if one of its known destinations lies in the
            // target's zone.
            for (int i = 0; i < n && !there; ++i) there = zone_index_of(res, rows[i].zone) == step->zone;
            if (there) exec_stock_spell_charges_public(ctx, spell, 4);
        }
    }
    int verify_fails = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        if (planstep_is_done(game, step)) return succeed(o);
        NavTarget target = {step->zone, step->x, step->y};
        if (is_foe) {
            const Foe *foe = plan_find_foe(game, step->id, step->zone);
            if (!foe || !foe->alive) return succeed(o);
            // The position is read afresh each round, so the walk aims at where the foe stands now
            // and not where the plan saw it.
            target.x = foe->x;
            target.y = foe->y;
            // The hero shares the foe's cell but no question is open, and a walk to the same cell
            // would not raise one. Stepping off and on again does.
            if (game->x == foe->x && game->y == foe->y && pending_flow == FLOW_NONE) {
                if (verbose())
                    std::printf("[SLAY-CONTACT] hero=(%d,%d) mode=%d mount=%d foe=%s(%d,%d) flow=%d\n", game->x,
                                game->y, game->travel_mode, game->mount, foe->id, foe->x, foe->y, pending_flow);
                if (!step_off(ctx)) return fail(o, CAUSE_REACH, "slay:contact-blocked");
                // The step may have moved the foe, killed it or opened a question, so all of this
                // is checked again. Only a foe exactly one tile away can be entered with a single
                // step: from (5,5) to (6,4) that is (1,-1).
                foe = plan_find_foe(game, step->id, step->zone);
                if (pending_flow == FLOW_NONE && foe && foe->alive &&
                    chebyshev(game->x, game->y, foe->x, foe->y) == 1) {
                    exec_recorded_step(ctx, foe->x - game->x, foe->y - game->y);
                    if (verbose()) std::printf("[SLAY-CONTACT] re-provoke -> flow=%d\n", pending_flow);
                }
            }
        }
        // Raises made earlier may have run out on the way. With base 100, lift 2 and amount 50,
        // anything below 200 is topped up once the hero is in the target's zone and before
        // contact.
        if (pending_flow == FLOW_NONE && lift > 0 && step->zone == hero_zone_index(ctx) &&
            game->leadership_current < game->leadership_base + lift * amount) {
            if (exec_rearm_raise_for(ctx, lift, 0) && verbose())
                std::printf("[RECRUIT] in-zone re-arm: lift=%d lead=%d gold=%d\n", lift, game->leadership_current,
                            game->gold);
        }
        int cause = 0;
        int got = 0;
        // With a question already open there is no walk, and got stays 0 so that it is not taken
        // for a failed one.
        if (pending_flow == FLOW_NONE) got = walk(ctx, &target, 1, LEDGER_APPROACH, &cause);
        if (!fight_question_for(step, castle_id)) {
            if (pending_flow == FLOW_NONE) {
                if (got < 0) return fail(o, cause);
                continue;
            }
            if (!exec_answer_pending(ctx, true)) return fail(o, CAUSE_OTHER);
            continue;
        }
        const SpellDef *raise = spell_by_index(spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL));
        const int held = raise ? spell_charges(game, raise->index) : 0;
        // The raises are cast at the last moment, with the question already open, and no more than
        // the plan needs or the book holds. The first refusal ends the casting.
        for (int i = 0; i < lift && i < held; ++i)
            if (!exec_cast_raise(ctx)) break;
        int64_t enemy_hp = 0;
        // The earlier prediction may no longer hold after the journey, so it is repeated with the
        // current army before the fight is accepted.
        if (!exec_fight_winnable(ctx, q.is_foe, q.target_id, q.target_name, q.garrison, 0, &enemy_hp)) {
            if (verbose()) {
                std::printf("[RECRUIT] live-verify-lost %s: lead=%d army=", step->label, game->leadership_current);
                for (const ArmySlot &s : game->army)
                    if (s.count > 0) std::printf("%s:%d ", s.troop_id, s.count);
                std::printf("vs ");
                for (const GarrisonSlot &s : q.garrison)
                    if (s.count > 0) std::printf("%s:%d ", s.troop_id, s.count);
                std::printf("ai_hp=%" PRId64 "\n", enemy_hp);
            }
            // The fight is declined first, which closes the question and frees the hero to recruit
            // or walk again. One such setback is allowed; the second ends the step.
            exec_fight(ctx, false, nullptr);
            if (++verify_fails >= 2) return fail(o, CAUSE_NO_WINNING_ARMY, "%s:live-verify-lost", step->label);
            const int fresh = exec_raise_k_for_win(ctx, &q);
            if (fresh > 0 && exec_raise_for_fight(ctx, &q, fresh)) {
                lift = fresh;
                if (verbose())
                    std::printf("[RECRUIT] verify-fail re-arm: lift=%d lead=%d gold=%d\n", lift,
                                game->leadership_current, game->gold);
            } else {
                int rc = 0;
                if (!exec_recruit(ctx, &q, &rc)) return fail(o, CAUSE_NO_WINNING_ARMY, "%s:live-verify-lost", step->label);
            }
            continue;
        }
        int lost = 0;
        if (!exec_fight(ctx, true, &lost)) return fail(o, CAUSE_NONE);
        if (lost) return fail(o, CAUSE_NO_WINNING_ARMY, "%s:lost", step->label);
        if (planstep_is_done(game, step)) return succeed(o);
        // The fight was won but the villain still counts as free. This has a cause of its own, so
        // that the planner can tell it from a lost battle.
        if (villain && !villain_caught(game, villain)) return fail(o, CAUSE_PREFOUGHT, "%s:prefought", step->label);
        return fail(o, CAUSE_NONE);
    }
    watchdog_hit("exec-rounds");
    return fail(o, CAUSE_OTHER, "%s:rounds", step->label);
}

bool exec_scepter(AutoplayContext *ctx, const PlanStep *step, Outcome *o) {
    Game *game = ctx->game;
    const NavTarget target = {step->zone, step->x, step->y};
    bool fliers_tried = false;
    for (int round = 0; round < ROUNDS; ++round) {
        if (game->won) return succeed(o);
        int cause = 0;
        const int got = walk(ctx, &target, 1, LEDGER_APPROACH, &cause);
        if (!exec_answer_pending(ctx, true)) return fail(o, CAUSE_OTHER);
        if (got < 0) {
            if (!fliers_tried && (cause == CAUSE_NONE || cause == CAUSE_REACH) && step->zone == hero_zone_index(ctx)) {
                fliers_tried = true;
                if (fetch_field_fliers(ctx)) continue;
            }
            return fail(o, cause, "dig:%s", exec_cause_name(cause));
        }
        // Coordinates repeat from zone to zone, so the zone must match as well before the hero
        // digs.
        if (game->x == step->x && game->y == step->y && hero_zone_index(ctx) == step->zone) {
            // The search is a question the hero puts to himself: the flow is set and asked here,
            // recorded as a search action, then answered with code 1. It does not go through
            // answer_recorded, which would push an answer record instead.
            pending_flow = FLOW_SEARCH;
            player_io_ask_self(game, FLOW_SEARCH, ASK_YES_NO);
            rec_push_action(game, REC_SEARCH, nullptr, 0, 0);
            AnswerOutcome out = {};
            player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(1), FIGHT_NONE, &out);
            exec_pump_passive(ctx);
            if (out.won) {
                show_win_game(game, ctx->resources);
                exec_pump_passive(ctx);
                return succeed(o);
            }
            // A miss ends the step at once, since digging again on the same tile would not find
            // anything new.
            return fail(o, CAUSE_OTHER, "dig:missed");
        }
    }
    watchdog_hit("exec-rounds");
    return fail(o, CAUSE_OTHER);
}

bool exec_vista(AutoplayContext *ctx, const PlanStep *step, Outcome *o) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    const ZoneEvent *ev = nullptr;
    if (step->zone >= 0 && step->zone < res->zone_count) {
        const ZoneDef &zone = res->zones[step->zone];
        for (int i = 0; i < zone.event_count && !ev; ++i) {
            // The plan step holds the event id cut to STEP_ID_SIZE, so the full id is cut the same
            // way before the comparison. Otherwise a long id would never match.
            char cut[STEP_ID_SIZE];
            game_copy_id(cut, sizeof cut, zone.events[i].id);
            if (std::strcmp(cut, step->id) == 0) ev = &zone.events[i];
        }
    }
    if (!ev) return fail(o, CAUSE_NONE);
    for (int r = 0; r < ev->requirement_count; ++r) {
        const EventRequirement &req = ev->requirements[r];
        if (req.kind == REQ_SPELL) {
            const int spell = spell_index_by_id(req.id);
            if (spell < 0) return fail(o, CAUSE_NONE);
            // Each pass walks to a seller and buys once, then counts the charges again. A failed
            // walk or purchase returns, so the loop cannot go on without progress.
            while (spell_charges(game, spell) < req.count) {
                if (!game->knows_magic) return fail(o, CAUSE_OTHER, "vista:%s:magic", step->id);
                NavTarget sellers[TARGETS_MAX];
                int n = 0;
                const SpellDef *def = spell_by_index(spell);
                // The live game knows which spell a town sells, while the resources know where the
                // town lies, so both are needed to build a target.
                for (int t = 0; t < game->town_count && n < TARGETS_MAX; ++t) {
                    if (std::strcmp(game->towns[t].spell_for_sale, def->id) != 0) continue;
                    const TownDef *town = resources_town_by_id(res, game->towns[t].id);
                    const int zone = town ? zone_index_of(res, town->zone) : -1;
                    if (zone >= 0) sellers[n++] = {zone, town->x, town->y};
                }
                if (n == 0) return fail(o, CAUSE_STOCK, "vista:%s:no-seller", step->id);
                int cause = 0;
                if (walk(ctx, sellers, n, LEDGER_APPROACH, &cause) < 0)
                    return fail(o, cause, "vista:%s:seller-unreachable", step->id);
                exec_answer_pending(ctx, true);
                char town_id[24];
                game_copy_id(town_id, sizeof town_id, game->at_town);
                if (!exec_buy_spell_at(ctx, town_id)) return fail(o, CAUSE_GOLD, "vista:%s:rite", step->id);
            }
        } else if (req.kind == REQ_GOLD && req.count >= game->gold) {
            int cause = 0;
            // The gold must end up above the requirement: when 500 is asked and 500 held, the goal
            // is 501.
            if (!exec_ensure_gold(ctx, req.count + 1, &cause)) return fail(o, cause, "vista:%s:gold", step->id);
        }
    }
    const NavTarget target = {step->zone, step->x, step->y};
    for (int round = 0; round < ROUNDS; ++round) {
        if (planstep_is_done(game, step)) return succeed(o);
        int cause = 0;
        const int got = walk(ctx, &target, 1, LEDGER_APPROACH, &cause);
        exec_answer_pending(ctx, true);
        if (planstep_is_done(game, step)) return succeed(o);
        if (got < 0) return fail(o, cause, "vista:%s:reach", step->id);
    }
    // The place was reached in every round, yet the event never counted as met.
    return fail(o, CAUSE_REACH, "vista:%s:unmet", step->id);
}

// Both the troop and the flow are always passed on. A format that names only the troop ignores the
// extra argument, so the format must start with %s and may add a %d after it.
bool muster_fail(Outcome *o, int cause, const char *fmt, const char *troop, int flow = 0) {
    fail(o, cause, fmt, troop, flow);
    if (verbose()) std::printf("[MUSTER] %s\n", o->why);
    return false;
}

bool exec_muster(AutoplayContext *ctx, const PlanStep *step, Outcome *o) {
    Game *game = ctx->game;
    const Resources *res = ctx->resources;
    if (planstep_is_done(game, step)) return succeed(o);
    const TroopDef *troop = troop_by_id(step->id);
    if (!troop) return fail(o, CAUSE_NONE);
    NavTarget sources[TARGETS_MAX];
    int n = 0;
    int largest = 0;
    // The first pass takes dwellings in the step's own zone; the second, open to all zones, runs
    // only if the first found none.
    for (int pass = 0; pass < 2 && n == 0; ++pass) {
        for (int i = 0; i < game->dwellings.count && n < TARGETS_MAX; ++i) {
            const Dwelling &d = game->dwellings.items[i];
            const int zone = zone_index_of(res, d.zone);
            if (std::strcmp(d.troop_id, troop->id) != 0 || d.count < 1 || zone < 0) continue;
            if (pass == 0 && zone != step->zone) continue;
            sources[n++] = {zone, d.x, d.y};
            if (d.count > largest) largest = d.count;
        }
    }
    if (n == 0) return muster_fail(o, CAUSE_STOCK, "muster:%s:no-dwelling", troop->id);
    // The floor of 1 keeps the division below from dividing by zero for a troop that costs
    // nothing.
    const int price = troop->recruit_cost > 1 ? troop->recruit_cost : 1;
    if (price >= game->gold) {
        int cause = 0;
        if (!exec_ensure_gold(ctx, price + 1, &cause)) return muster_fail(o, cause, "muster:%s:gold", troop->id);
    }
    // The smallest limit wins. With 1000 gold at a price of 100, leadership 60 at 10 hit points
    // each, and 4 in the fullest dwelling, the limits are 10, 6 and 4, so 4 are asked for.
    int amount = game->gold / price;
    const int by_lead = troop->hit_points < 1 ? amount : game->leadership_current / troop->hit_points;
    if (by_lead < amount) amount = by_lead;
    if (largest > 0 && largest < amount) amount = largest;
    if (amount < 1) amount = 1;
    // With all five slots in use, the stack with the fewest total hit points makes room: 10 troops
    // of 2 hit points (20) go before 3 troops of 10 (30).
    if (exec_live_stacks(game) >= 5) {
        int weakest = -1;
        int64_t weakest_hp = 0;
        for (int i = 0; i < 5; ++i) {
            const TroopDef *def = troop_by_id(game->army[i].troop_id);
            const int64_t hp = static_cast<int64_t>(game->army[i].count) * (def ? def->hit_points : 1);
            if (weakest < 0 || hp < weakest_hp) {
                weakest = i;
                weakest_hp = hp;
            }
        }
        if (!exec_dismiss_slot(ctx, weakest)) return muster_fail(o, CAUSE_OTHER, "muster:%s:no-slot", troop->id);
    }
    int cause = 0;
    if (walk(ctx, sources, n, LEDGER_RECRUITMV, &cause) < 0)
        return muster_fail(o, cause, "muster:%s:unreachable", troop->id);
    if (verbose())
        std::printf("[MUSTER] at (%d,%d) zone=%s want=%d gold=%d lead=%d flow=%d dwell='%s'\n", game->x, game->y,
                    game->zone, amount, game->gold, game->leadership_current, pending_flow, game->at_dwelling_troop);
    // Kept because answering changes pending_flow, and the failure text below names the flow met
    // on arrival.
    const int flow = pending_flow;
    if (flow == FLOW_RECRUIT)
        answer_recorded(ctx, 1, amount, nullptr);
    else
        exec_answer_pending(ctx, true);
    if (!planstep_is_done(game, step)) return muster_fail(o, CAUSE_STOCK, "muster:%s:refused-flow=%d", troop->id, flow);
    if (verbose()) std::printf("[MUSTER] %s: got %d, gold=%d\n", troop->id, amount, game->gold);
    return succeed(o);
}

}  // namespace

// Works through open questions until none is left. Castle fights are always declined here, so a
// siege has to be accepted by exec_fight_step. False means that a fight could not be resolved or
// that the rounds ran out.
bool exec_answer_pending(AutoplayContext *ctx, bool fight_if_winnable) {
    Game *game = ctx->game;
    if (pending_flow == FLOW_NONE) return true;
    for (int round = 0; round < ANSWER_ROUNDS; ++round) {
        const int flow = pending_flow;
        if (flow == FLOW_SIEGE_MONSTER || flow == FLOW_SIEGE_VILLAIN) {
            if (!exec_fight(ctx, false, nullptr)) return false;
        } else if (flow == FLOW_FOE_HOSTILE) {
            bool fight = false;
            const Foe *foe = GameFindFoeConst(game, pending_foe_id);
            if (fight_if_winnable && foe &&
                exec_fight_winnable(ctx, 1, foe->id, foe->id, foe->garrison, 0, nullptr))
                fight = true;
            // When the foe cannot be evaded, the fight is taken whatever the caller allowed or the
            // prediction said.
            if (pending_foe_evade_blocked) fight = true;
            if (!exec_fight(ctx, fight, nullptr)) return false;
        } else {
            int code = 2;
            if (flow == FLOW_CHEST_CHOICE) {
                const bool more_villains = GameVillainsCaught(game) < villains_count();
                // Code 5 is given only while villains remain to be caught and the gold already
                // covers a week's outgoings; otherwise it is 4.
                code = more_villains && game->gold >= GameWeeklyOutgoings(game) ? 5 : 4;
            }
            answer_recorded(ctx, code, 0, nullptr);
        }
        exec_pump_passive(ctx);
        if (pending_flow == FLOW_NONE) return true;
    }
    return false;
}

// Looks at the target's surroundings before any walk and returns true when the hero could not get
// in, or could be shut in by a foe too strong to beat. It judges only tile steps and the scepter,
// in the hero's own zone.
bool exec_step_strands(AutoplayContext *ctx, const PlanStep *step) {
    const Game *game = ctx->game;
    const int kind = step->kind;
    // The comparison relies on the tile kinds coming first in the enum, up to STEP_ORB. A new kind
    // placed before it would be checked here too.
    if (!(kind <= STEP_ORB || kind == STEP_SCEPTER) || step->zone != hero_zone_index(ctx)) return false;
    const Map *map = ctx->map;
    int free_n = 0;
    int entry_x = -1, entry_y = -1;
    bool water = false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const MapTile *tile = MapGetTile(map, step->x + dx, step->y + dy);
            if (!tile) continue;
            if (tile->terrain == TERRAIN_WATER && !adventure_walkable_on_foot(tile)) water = true;
            if ((tile->interaction == INTERACT_NONE || tile->interaction == INTERACT_SIGN) &&
                adventure_walkable_on_foot(tile)) {
                ++free_n;
                // Each free neighbour overwrites the last one. That does no harm, because the
                // entry is used only when there is exactly one, or when a foe's tile replaces it
                // below.
                entry_x = step->x + dx;
                entry_y = step->y + dy;
            }
        }
    }
    bool via_foe = false;
    if (free_n == 0) {
        if (water) return false;
        // With no free neighbour, a foe next to the target may be holding the way in. If it is
        // friendly or can be beaten, its tile serves as the entry.
        for (int i = 0; i < game->foes.count && !via_foe; ++i) {
            const Foe &foe = game->foes.items[i];
            if (!foe.alive || std::strcmp(foe.zone, game->zone) != 0) continue;
            if (chebyshev(foe.x, foe.y, step->x, step->y) != 1) continue;
            if (foe.friendly || exec_fight_winnable(ctx, 1, foe.id, foe.id, foe.garrison, 0, nullptr)) {
                entry_x = foe.x;
                entry_y = foe.y;
                via_foe = true;
            }
        }
        if (!via_foe) {
            if (verbose()) {
                std::printf("[STRAND] pre-gate skip %s (%d,%d): sealed end tile\n", step->label, step->x, step->y);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!dx && !dy) continue;
                        const MapTile *tile = MapGetTile(map, step->x + dx, step->y + dy);
                        if (!tile) continue;
                        std::printf("[STRAND]  n(%+d,%+d) art=%s terr=%d int=%d foot=%d\n", dx, dy,
                                    MapStrGet(map, tile->art), tile->terrain, tile->interaction,
                                    adventure_walkable_on_foot(tile) ? 1 : 0);
                    }
                }
            }
            return true;
        }
    }
    // Two or more free neighbours, or water beside the tile, leave another way out, so only a
    // single entrance is examined further.
    if (!((free_n == 1 && !water) || via_foe)) return false;
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &foe = game->foes.items[i];
        if (!foe.alive || foe.friendly || std::strcmp(foe.zone, game->zone) != 0) continue;
        // Three tiles is still close enough to count: with the entry at (10,10), a foe at (13,8)
        // is examined and one at (14,10) is not.
        if (chebyshev(foe.x, foe.y, entry_x, entry_y) > 3) continue;
        if (exec_fight_winnable(ctx, 1, foe.id, foe.id, foe.garrison, 0, nullptr)) continue;
        if (verbose())
            std::printf("[STRAND] pre-gate skip %s (%d,%d): jaw trap, %s camps the mouth (%d,%d)\n", step->label,
                        step->x, step->y, foe.id, entry_x, entry_y);
        return true;
    }
    return false;
}

// Makes the whole army able to fly, at the price of every stack that cannot. If no flier is in the
// army, one is hired from a dwelling in this zone first; without one it returns false before
// anything is dismissed.
bool fetch_field_fliers(AutoplayContext *ctx) {
    Game *game = ctx->game;
    auto any_flier = [game]() {
        for (const ArmySlot &s : game->army)
            if (s.count > 0 && GameTroopFlies(troop_by_id(s.troop_id))) return true;
        return false;
    };
    if (!any_flier()) {
        for (int i = 0; i < game->dwellings.count && !any_flier(); ++i) {
            // A copy, so that the walk and the answers below cannot change the entry while it is
            // in use.
            const Dwelling d = game->dwellings.items[i];
            const TroopDef *troop = troop_by_id(d.troop_id);
            if (!troop || !GameTroopFlies(troop) || d.count <= 0 || std::strcmp(d.zone, game->zone) != 0) continue;
            if (troop->recruit_cost > game->gold) continue;
            const NavTarget target = {hero_zone_index(ctx), d.x, d.y};
            if (exec_move_booked(ctx, &target, 1, LEDGER_RECRUITMV, nullptr) < 0) continue;
            if (pending_flow == FLOW_RECRUIT)
                answer_recorded(ctx, 1, 1, nullptr);
            else
                exec_answer_pending(ctx, true);
        }
        if (!any_flier()) return false;
    }
    // Going from the last slot to the first means that no stack is skipped if a dismissal moves
    // later ones forward.
    for (int slot = 4; slot >= 0; --slot) {
        const ArmySlot &s = game->army[slot];
        if (s.count > 0 && s.troop_id[0] && !GameTroopFlies(troop_by_id(s.troop_id))) exec_dismiss_slot(ctx, slot);
    }
    GameCompactArmy(game);
    return GamePlayerCanFly(game) && exec_live_stacks(game) > 0;
}

// Runs the function for the step's kind and turns its outcome into the return value, the cause and
// the text. Both why and cause may be null; the text is written only on failure and cut to
// why_size.
bool execute_why(AutoplayContext *ctx, const PlanStep *step, char *why, int why_size, int *cause) {
    if (why && why_size > 0) why[0] = '\0';
    if (cause) *cause = CAUSE_NONE;
    Game *game = ctx->game;
    Outcome o;
    if (GameIsOver(game)) {
        fail(&o, CAUSE_TIME, "time");
    } else {
        switch (step->kind) {
            case STEP_CHEST:
            case STEP_ARTIFACT:
            case STEP_NAVMAP:
            case STEP_ORB:
                exec_tile(ctx, step, &o);
                break;
            case STEP_ALCOVE:
                exec_alcove(ctx, step, &o);
                break;
            case STEP_SIEGE_WEAPONS:
                exec_siege_weapons(ctx, &o);
                break;
            case STEP_CASTLE:
            case STEP_VILLAIN:
            case STEP_FOE:
                exec_fight_step(ctx, step, &o);
                break;
            case STEP_SCEPTER:
                exec_scepter(ctx, step, &o);
                break;
            case STEP_VISTA:
                exec_vista(ctx, step, &o);
                break;
            case STEP_MUSTER:
                exec_muster(ctx, step, &o);
                break;
            default:
                fail(&o, CAUSE_NONE);
                break;
        }
        // A game that ended during the step without being won is reported as out of time, even if
        // the step itself succeeded, because nothing can follow it.
        if (GameIsOver(game) && !game->won) fail(&o, CAUSE_TIME, "time");
    }
    if (!o.ok && !o.why[0]) std::snprintf(o.why, sizeof o.why, "%s:%s", step->label, exec_cause_name(o.cause));
    if (cause) *cause = o.cause;
    if (why && why_size > 0 && !o.ok) std::snprintf(why, static_cast<size_t>(why_size), "%s", o.why);
    return o.ok;
}
