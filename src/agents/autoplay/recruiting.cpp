// Recruiting for a fight the army would lose: the cheapest winning army now,
// after a funded or a stock wait, or why none wins; then the plan carried out
// with recorded purchases, garrisons, dismissals and spell stocking.
#include "agents/autoplay/recruiting.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/army_search.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/economy.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/executor.h"
#include "agents/autoplay/movement.h"
#include "agents/autoplay/record_sink.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

// Gold that plan_buy_troop leaves unspent so that gate and raise charges stay affordable. It keeps
// its value after a successful realization, until the next exec_recruit or reset.
int s_realize_reserve;
// Index of the troop that made realize fail, or -1; realize_loop excludes it before searching
// again.
int s_realize_stock_troop = -1;

// Each probe halves the gap, so 24 of them close a range of about 16.7 million down to 1.
constexpr int PROBE_LIMIT = 24;
constexpr int REALIZE_LIMIT = 4;
constexpr int RESTOCK_WEEKS_MAX = 512;
// Counted within one plan_buy_troop call, so each stack of a plan starts with fresh trips.
constexpr int LIFT_TRIPS_MAX = 16;

bool verbose() {
    return tmk_diag_verbose();
}

const char *target_text(const FightQuery *q) {
    return q->target_id && q->target_id[0] ? q->target_id : "?";
}

void print_army(const Game *game) {
    for (const ArmySlot &slot : game->army)
        if (slot.troop_id[0] && slot.count > 0) std::printf(" %s\xc3\x97%d", slot.troop_id, slot.count);
    std::printf("\n");
}

int army_count(const Game *game, const char *troop_id) {
    int n = 0;
    for (const ArmySlot &slot : game->army)
        if (slot.count > 0 && std::strcmp(slot.troop_id, troop_id) == 0) n += slot.count;
    return n;
}

const SpellDef *raise_def() {
    const int index = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    return index >= 0 ? spell_by_index(index) : nullptr;
}

// Gives the winner's index in recruit_candidates(), negative for none. A failed search leaves out
// untouched, so the caller's earlier candidate survives.
int search(AutoplayContext *ctx, const FightQuery *query, int64_t budget, int floor, bool probe,
           RecruitCandidate *out) {
    SearchRequest req = {ctx, query, budget, floor, probe};
    const int found = search_all(&req);
    if (found >= 0 && out) *out = recruit_candidates()[found];
    return found;
}

// The smallest winning budget between a losing and a winning one.
int64_t bisect_budget(AutoplayContext *ctx, const FightQuery *query, int64_t lo, int64_t hi) {
    // The caller must pass a winning hi and a lo taken as losing. hi moves only onto budgets that
    // won, so the result wins even if the probe limit stops the loop early. With lo 100, hi 108
    // and a true threshold of 103, the probes are 104 (win), 102 (loss) and 103 (win), giving 103.
    for (int probe = 0; probe < PROBE_LIMIT && hi - lo > 1; ++probe) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (search(ctx, query, mid, 0, true, nullptr) >= 0)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

// Reads the list left by the last recruit_sources_enumerate, so that must run first. The stock
// wait compares these sums to see whether dwellings still grow.
int64_t dwelling_total() {
    int64_t total = 0;
    const RecruitSource *s = recruit_sources();
    for (int i = 0; i < recruit_source_count(); ++i)
        if (s[i].kind == SOURCE_DWELLING || s[i].kind == SOURCE_FAR_DWELLING) total += s[i].available;
    return total;
}

// Writes def_out even when the castle lies in the hero's own zone and the result is false; for a
// foe or a query without a target it leaves it as it was.
bool castle_elsewhere(AutoplayContext *ctx, const FightQuery *query, const CastleDef **def_out) {
    if (query->is_foe || !query->target_id) return false;
    const CastleDef *def = resources_castle_by_id(ctx->resources, query->target_id);
    if (def_out) *def_out = def;
    return def && zone_index_of(ctx->resources, def->zone) != hero_zone_index(ctx);
}

bool plan_has_troop(const RecruitCandidate &c, const char *troop_id) {
    for (int e = 0; e < c.entries; ++e) {
        const TroopDef *def = troop_by_index(c.troops[e]);
        if (def && std::strcmp(def->id, troop_id) == 0) return true;
    }
    return false;
}

// Standing at a castle is not enough, since only one owned by the player counts here for leaving
// troops.
bool in_own_castle(const Game *game) {
    if (!game->at_castle[0]) return false;
    const Castle *castle = GameFindCastleConst(game, game->at_castle);
    return castle && castle->owner == OWNER_PLAYER;
}

// FAIL_TIME ends the recruiting at once, while FAIL_STOCK lets realize_loop exclude a troop and
// try another army.
enum RealizeResult { REALIZED, FAIL_TIME, FAIL_STOCK };

// Raise-control charges in hand, cast or bought, for a plan with k casts.
void realize_lift(AutoplayContext *ctx, const RecruitCandidate &c) {
    Game *game = ctx->game;
    const SpellDef *raise = raise_def();
    if (c.k <= 0 || !raise) return;
    bool over = false;
    // A lift is needed only if some stack exceeds what base leadership carries. With a base of 100
    // and 10 hit points, 10 troops fit and 11 do not.
    for (int e = 0; e < c.entries; ++e) {
        const TroopDef *def = troop_by_index(c.troops[e]);
        if (def && def->hit_points > 0 && c.counts[e] > game->leadership_base / def->hit_points) over = true;
    }
    if (!over) return;
    const uint32_t here = hero_zone_index(ctx) >= 0 ? 1u << (hero_zone_index(ctx) % 32) : 0u;
    // With zones other than the hero's in the plan, the charges are stocked but not cast yet.
    // Otherwise up to k casts are made here, and doubling leaves as many for later: for k of 3,
    // six are asked for and three casts leave three.
    if (c.zone_mask & ~here) {
        stock_spell_charges(ctx, raise->index, 2 * c.k, false);
    } else {
        stock_spell_charges(ctx, raise->index, 2 * c.k, true);
        // Leadership already raised counts towards the goal: with a base of 100, 50 per cast and k
        // of 2, a hero standing at 200 casts nothing.
        const int goal = game->leadership_base + c.k * GameRaiseControlAmount(game);
        for (int casts = 0; casts < c.k && game->leadership_current < goal; ++casts) {
            if (spell_charges(game, raise->index) < 1 &&
                !stock_spell_charges(ctx, raise->index, spell_charges(game, raise->index) + 1, true))
                break;
            if (!exec_cast_raise(ctx)) break;
        }
        if (spell_charges(game, raise->index) < c.k) stock_spell_charges(ctx, raise->index, c.k, true);
    }
    if (verbose()) std::printf("[REALIZE] post-lift gold=%d lead=%d\n", game->gold, game->leadership_current);
}

// Clears stacks the plan does not use, sets the reserve, stocks charges, buys stack by stack, and
// last checks that the lift can still be had for the fight. Nothing is rolled back here on
// failure, so realize_loop searches again with the army and gold that are left.
RealizeResult realize(AutoplayContext *ctx, const FightQuery *query, const RecruitCandidate &c) {
    Game *game = ctx->game;
    if (verbose())
        std::printf("[RECRUIT] project %s: hp=%" PRId64 " gold=%" PRId64 " days=%d kit=%d c=%d k=%d\n",
                    target_text(query), c.hp, c.gold, c.days, c.kit, c.kit_charges, c.k);
    s_realize_stock_troop = -1;
    // Going from the last slot down means that stacks closing up behind a removed one cannot shift
    // a slot still to be visited.
    for (int slot = 4; slot >= 0; --slot) {
        const ArmySlot &held = game->army[slot];
        if (!held.troop_id[0] || held.count <= 0 || plan_has_troop(c, held.troop_id)) continue;
        char castle[24];
        game_copy_id(castle, sizeof castle, game->at_castle);
        // A garrisoned stack can be fetched again later as a source, so dismissal is the fallback
        // when there is no own castle or it takes no more.
        if (in_own_castle(game) && exec_garrison_slot(ctx, castle, slot)) continue;
        exec_dismiss_slot(ctx, slot);
    }
    GameCompactArmy(game);
    s_realize_reserve = 0;
    const CastleDef *castle_def = nullptr;
    const bool elsewhere = castle_elsewhere(ctx, query, &castle_def);
    const SpellDef *raise = raise_def();
    // castle_def is null for a foe, so only a castle fight reserves gold: two castle gate charges
    // plus k raises. At 500 per gate, 300 per raise and k of 2, that is 1600.
    if (game->knows_magic && c.k > 0 && castle_def && (elsewhere || c.zone_mask != 0)) {
        const int gate = gate_spell_index(GATE_CASTLE);
        s_realize_reserve = (gate >= 0 ? 2 * spell_by_index(gate)->cost : 0) + c.k * (raise ? raise->cost : 0);
    }
    if (verbose())
        std::printf("[REALIZE] start gold=%d plan_gold=%" PRId64 " reserve=%d\n", game->gold, c.gold, s_realize_reserve);
    // Done before any troop is bought, so that the stacks cannot use up the gold for these
    // charges.
    if (c.kit >= 0 && c.kit_charges > 0) stock_spell_charges(ctx, c.kit, c.kit_charges, false);
    if (verbose()) std::printf("[REALIZE] post-kit gold=%d\n", game->gold);
    realize_lift(ctx, c);

    for (int e = 0; e < c.entries; ++e) {
        const TroopDef *def = troop_by_index(c.troops[e]);
        if (!def) continue;
        // The result is the total held, including troops owned before, which is why it is compared
        // with the full count of the plan.
        int got = plan_buy_troop(ctx, c.troops[e], c.counts[e]);
        if (verbose())
            std::printf("[REALIZE] slot %d (%s): got=%d want=%d gold=%d\n", e, def->id, got, c.counts[e], game->gold);
        int weeks = 0;
        while (got < c.counts[e]) {
            // A short stack may still be enough: with 31 of 40 in hand, the plan is simulated with
            // 31, and a win ends the waiting for this entry.
            if (got > 0) {
                RecruitCandidate less = c;
                less.counts[e] = got;
                SearchRequest req = {ctx, query, game->gold, 0, false};
                if (cand_sim(&req, &less)) break;
            }
            if (!exec_wait_allowed()) {
                s_realize_stock_troop = c.troops[e];
                return FAIL_STOCK;
            }
            if (weeks >= RESTOCK_WEEKS_MAX) {
                watchdog_hit("restock-weeks");
                s_realize_stock_troop = c.troops[e];
                return FAIL_STOCK;
            }
            if (!exec_spend_week(ctx, LEDGER_RECRUIT)) return FAIL_TIME;
            ++weeks;
            const int again = plan_buy_troop(ctx, c.troops[e], c.counts[e]);
            // A week that adds no troops ends the attempt, since more weeks are not expected to
            // help: 31 growing to 36 goes on, 31 staying at 31 fails.
            if (again <= got) {
                s_realize_stock_troop = c.troops[e];
                return FAIL_STOCK;
            }
            got = again;
        }
    }
    if (c.k > 0) {
        if (raise && spell_charges(game, raise->index) < c.k) {
            // The stocking target is a total, so charges already held count as room: with 1 held
            // and 2 free places, k of 4 is cut to 3.
            const int room = exec_book_room(game) + spell_charges(game, raise->index);
            stock_spell_charges(ctx, raise->index, std::min(c.k, room), false);
        }
        const int goal = game->leadership_base + c.k * GameRaiseControlAmount(game);
        // If the castle is in another zone and its gate is not ready, leadership raised now is not
        // counted on; only charges held or affordable are.
        const bool gate_blocked = elsewhere && castle_def && !fight_zone_gate_ready(ctx, castle_def->zone);
        const int held = raise ? spell_charges(game, raise->index) : 0;
        const int buyable = raise && raise->cost > 0 ? game->gold / raise->cost : 0;
        // Any of three will do: no raise spell exists, the lift is in force with no gate in the
        // way, or charges can cover all k casts. With k of 3, one held and 900 gold at 400 each, 1
        // + 2 is enough.
        const bool complete = !raise || (!gate_blocked && game->leadership_current >= goal) || held + buyable >= c.k;
        if (!complete) {
            if (verbose())
                std::printf("[RECRUIT] realize fails at-gate lift: k=%d held=%d rearm=%" PRId64 " gold=%d\n", c.k,
                            held, static_cast<int64_t>(c.k - held) * (raise ? raise->cost : 0), game->gold);
            // No single stack is short here, so the plan's first troop is given as the one to
            // exclude, which forces a different army in the next search. Without entries, -1 ends
            // the loop.
            s_realize_stock_troop = c.entries > 0 ? c.troops[0] : -1;
            return FAIL_STOCK;
        }
    }
    return REALIZED;
}

// Realizes the candidate, excluding a troop that falls short and searching
// again, at most four times.
bool realize_loop(AutoplayContext *ctx, const FightQuery *query, RecruitCandidate c, int *cause) {
    Game *game = ctx->game;
    for (int attempt = 1;; ++attempt) {
        // The suppression surrounds the whole call, so it is lifted again whichever way realize
        // returns.
        exec_set_gate_restock_suppressed(1);
        const RealizeResult r = realize(ctx, query, c);
        exec_set_gate_restock_suppressed(0);
        if (r == REALIZED) {
            if (verbose()) {
                std::printf("[RECRUIT] commit %s: realized lead=%d/%d army:", target_text(query),
                            game->leadership_current, game->leadership_base);
                print_army(game);
            }
            return true;
        }
        if (r == FAIL_TIME) {
            if (cause) *cause = CAUSE_TIME;
            return false;
        }
        if (s_realize_stock_troop < 0) {
            if (cause) *cause = CAUSE_STOCK;
            return false;
        }
        // A query without a target id records no exclusion, so the next search may pick the same
        // army; the attempt limit then ends the loop.
        if (query->target_id && query->target_id[0]) recruit_exclusion_add(query->target_id, s_realize_stock_troop);
        if (verbose()) {
            const TroopDef *def = troop_by_index(s_realize_stock_troop);
            std::printf("[RECRUIT] realize-excluded %s for %s: re-searching (gold=%d)\n", def ? def->id : "?",
                        target_text(query), game->gold);
        }
        // The limit is tested first, so the fourth failure ends without another search. A
        // successful search overwrites c with the army for the next round.
        if (attempt >= REALIZE_LIMIT || search(ctx, query, game->gold, 0, false, &c) < 0) {
            if (cause) *cause = CAUSE_STOCK;
            if (verbose()) std::printf("[RECRUIT] no realizable winner for %s -> cause=stock\n", target_text(query));
            return false;
        }
    }
}

// Walks to a source cell; false (the source failed) when it is unreachable.
bool go_to_source(AutoplayContext *ctx, const RecruitSource &src, const char *troop_id) {
    // The cause of a failed walk is only printed; the caller goes by the false and adds the source
    // to its failed list.
    const NavTarget target = {src.zone, src.x, src.y};
    int cause = 0;
    if (exec_move_booked(ctx, &target, 1, LEDGER_RECRUITMV, &cause) >= 0) return true;
    if (verbose())
        std::printf("[RECRUIT] buy %s: source unreachable kind=%d dst=(%d,%d,z%d) cause=%s\n", troop_id, src.kind,
                    src.x, src.y, src.zone, exec_cause_name(cause));
    return false;
}

}  // namespace

void recruit_realize_reset() {
    s_realize_stock_troop = -1;
    s_realize_reserve = 0;
}

int exec_last_realize_reserve() {
    return s_realize_reserve;
}

// Goes from the quickest way to the slowest: a search with present gold, the same with this
// target's exclusions cleared, a wait for gold, a wait for stock, and then the search for a cause.
// True means the army was realized, not just found. A false can still leave weeks and gold spent.
bool exec_recruit(AutoplayContext *ctx, const FightQuery *query, int *cause) {
    Game *game = ctx->game;
    if (verbose())
        std::printf("[RECRUIT] enter %s: gold=%d lead=%d/%d wait=%d\n", target_text(query), game->gold,
                    game->leadership_current, game->leadership_base, exec_wait_allowed() ? 1 : 0);
    s_realize_reserve = 0;
    RecruitCandidate c = {};
    if (search(ctx, query, game->gold, 0, false, &c) >= 0) return realize_loop(ctx, query, c, cause);
    // Exclusions from earlier failed realizations may hide the winner. The search is repeated only
    // if some were really removed, as it would otherwise give the same result.
    if (query->target_id && query->target_id[0] && recruit_exclusion_count() > 0 &&
        recruit_exclusions_clear_for(query->target_id) > 0) {
        if (verbose()) std::printf("[RECRUIT] exclusions reset for %s: re-searching\n", query->target_id);
        if (search(ctx, query, game->gold, 0, false, &c) >= 0) return realize_loop(ctx, query, c, cause);
    }
    if (exec_wait_allowed()) {
        exec_prepare_gold_wait(ctx);
        // Shows that some budget wins at all, which bisect_budget needs for its upper end.
        if (search(ctx, query, RECRUIT_UNLIMITED, 0, true, nullptr) < 0) {
            if (verbose()) std::printf("[RECRUIT] funded-wait %s: no winner at any budget\n", target_text(query));
        } else {
            const int64_t budget = bisect_budget(ctx, query, game->gold, RECRUIT_UNLIMITED);
            // Adds a sixteenth as a margin: a budget of 8000 becomes a goal of 8500.
            int64_t goal = budget + budget / 16;
            const int net = GameWeeklyNetGold(game);
            bool refused = false;
            if (net >= 1) {
                // Rounds up to whole weeks: a goal of 8500 with 5000 in hand and 1000 net a week
                // gives 4499 / 1000, so 4. The test for net keeps zero out of the division.
                const int64_t weeks = (goal - game->gold + net - 1) / net;
                if (weeks >= 1) {
                    // The target's garrison grows during the wait, so the army must also win
                    // against the later one. The change is made on a copy because the searches
                    // below still need the original query.
                    FightQuery grown = *query;
                    grown.weeks += static_cast<int>(weeks);
                    if (search(ctx, &grown, RECRUIT_UNLIMITED, 0, true, nullptr) < 0) {
                        if (verbose())
                            std::printf("[RECRUIT] funded-wait %s: refused, no winner at the %" PRId64
                                        "-week-grown garrison\n",
                                        target_text(query), weeks);
                        refused = true;
                    } else {
                        const int64_t grown_budget = bisect_budget(ctx, &grown, game->gold, RECRUIT_UNLIMITED);
                        const int64_t grown_goal = grown_budget + grown_budget / 16;
                        // The grown goal may exceed the first one by no more than the income of
                        // the wait. With a goal of 8500, 4 weeks and 1000 net, 13000 is above
                        // 12500 and refused, while 11000 becomes the new goal.
                        if (grown_goal > static_cast<int64_t>(net) * weeks + goal) {
                            if (verbose())
                                std::printf("[RECRUIT] funded-wait %s: refused, receding target (now=%" PRId64
                                            " grown=%" PRId64 " W=%" PRId64 " net=%d)\n",
                                            target_text(query), goal, grown_goal, weeks, net);
                            refused = true;
                        } else {
                            goal = std::max(goal, grown_goal);
                        }
                    }
                }
            }
            if (refused) {
                // A refusal returns here, so the stock wait further down is not tried either.
                if (cause) *cause = CAUSE_GOLD;
                return false;
            }
            int gold_cause = 0;
            // The margin can lift the goal above RECRUIT_UNLIMITED, so it is capped before being
            // narrowed to int.
            const int need = static_cast<int>(std::min<int64_t>(goal, RECRUIT_UNLIMITED));
            const bool funded = ensure_gold_inner(ctx, need, true, &gold_cause);
            if (verbose()) {
                std::printf("[RECRUIT] funded-wait %s: budget=%" PRId64 " funded=%d cause=%s gold=%d net=%d comm=%d "
                            "upkeep=%d day=%d army:",
                            target_text(query), budget, funded ? 1 : 0, exec_cause_name(gold_cause), game->gold,
                            GameWeeklyNetGold(game), game->commission_weekly, GameArmyWeeklyUpkeep(game),
                            game->days_left);
                print_army(game);
            }
            if (funded) {
                // The budget was found with probe on, so a full search may still miss at that sum.
                // All the gold is tried next, and then a probe whose candidate is taken as the
                // plan. If all three fail, control goes on to the stock wait.
                if (search(ctx, query, budget, 0, false, &c) >= 0) return realize_loop(ctx, query, c, cause);
                if (search(ctx, query, game->gold, 0, false, &c) >= 0) return realize_loop(ctx, query, c, cause);
                if (search(ctx, query, game->gold, 0, true, &c) >= 0) {
                    if (verbose())
                        std::printf("[RECRUIT] funded probe fallback %s: hp=%" PRId64 " gold=%" PRId64 "\n",
                                    target_text(query), c.hp, c.gold);
                    return realize_loop(ctx, query, c, cause);
                }
            } else if (cause) {
                *cause = gold_cause;
            }
        }
    }
    // Waiting for stock makes sense only if the army would win with stock no longer a limit. Each
    // week is followed by a real search, and the wait ends when time runs out, the relaxed test
    // fails or dwelling stock stops rising: 120 to 135 goes on, 135 to 135 stops.
    if (exec_wait_allowed() && stock_relaxed_wins(ctx, query)) {
        recruit_sources_enumerate(ctx);
        int64_t total = dwelling_total();
        int weeks = 0;
        bool found = false;
        while (exec_spend_week(ctx, LEDGER_RECRUIT)) {
            ++weeks;
            if (search(ctx, query, game->gold, 0, false, &c) >= 0) {
                found = true;
                break;
            }
            if (!stock_relaxed_wins(ctx, query)) break;
            recruit_sources_enumerate(ctx);
            const int64_t now = dwelling_total();
            if (now <= total) break;
            total = now;
        }
        if (verbose())
            std::printf("[RECRUIT] stock-wait %s: weeks=%d %s gold=%d day=%d\n", target_text(query), weeks,
                        found ? "WIN" : "no-winner", game->gold, game->days_left);
        if (found) return realize_loop(ctx, query, c, cause);
    }
    // From here on nothing is bought: limits are relaxed in turn, and the first one whose removal
    // brings a win is given as the cause. The order matters, because a case that gold alone would
    // solve must not be reported as stock or leadership.
    const bool gold_relax = search(ctx, query, RECRUIT_UNLIMITED, 0, true, nullptr) >= 0;
    if (verbose())
        std::printf("[RECRUIT] probe %s: gold-relax=%s (k_cap=%d lead=%d sp=%d magic=%d)\n", target_text(query),
                    gold_relax ? "WIN" : "no", recruit_raise_ceiling(ctx, RECRUIT_UNLIMITED), game->leadership_current,
                    game->spell_power, game->knows_magic ? 1 : 0);
    int found_cause = CAUSE_NO_WINNING_ARMY;
    if (gold_relax)
        found_cause = CAUSE_GOLD;
    else if (stock_relaxed_wins(ctx, query))
        found_cause = CAUSE_STOCK;
    else if (search(ctx, query, RECRUIT_UNLIMITED, 64, true, nullptr) >= 0)
        found_cause = CAUSE_LEADERSHIP;
    // A more exact cause left by the gold wait is not replaced by the general one. *cause is read
    // here, so the caller must have set it before the call.
    if (cause && !(found_cause == CAUSE_NO_WINNING_ARMY && *cause != CAUSE_NONE)) *cause = found_cause;
    if (verbose())
        std::printf("[RECRUIT] no winner for %s -> cause=%s\n", target_text(query),
                    exec_cause_name(cause ? *cause : found_cause));
    return false;
}

// want is a total that includes troops already held, and so is the result, which may fall short.
// Each round picks one source, gets there, takes what it can and counts again.
int plan_buy_troop(AutoplayContext *ctx, int troop, int want) {
    Game *game = ctx->game;
    const TroopDef *def = troop_by_index(troop);
    if (!def) return 0;
    char troop_id[32];
    game_copy_id(troop_id, sizeof troop_id, def->id);
    int held = army_count(game, troop_id);
    // Bounds the rounds, so sources that give little cannot keep the loop going: want of 40 allows
    // 2 + 16 = 18.
    int tries = want / 16 + 16;
    struct Failed {
        int kind, x, y;
    };
    Failed failed[RECRUIT_SOURCES_MAX];
    int failed_n = 0;
    int lift_trips = 0;
    const SpellDef *raise = raise_def();
    auto is_failed = [&](const RecruitSource &s) {
        for (int i = 0; i < failed_n; ++i)
            if (failed[i].kind == s.kind && failed[i].x == s.x && failed[i].y == s.y) return true;
        return false;
    };
    // False when the failed list is full and the purchase must stop.
    auto fail = [&](const RecruitSource &s) {
        if (failed_n >= RECRUIT_SOURCES_MAX) return false;
        failed[failed_n++] = {s.kind, s.x, s.y};
        return true;
    };
    while (held < want && tries > 0) {
        // Repeated each round because the last purchase or walk may have changed what is
        // available.
        recruit_sources_enumerate(ctx);
        const RecruitSource *found = nullptr;
        for (int i = 0; i < recruit_source_count(); ++i) {
            const RecruitSource &s = recruit_sources()[i];
            if (s.troop == troop && s.available > 0 && !is_failed(s)) {
                found = &s;
                break;
            }
        }
        if (!found) {
            if (verbose()) std::printf("[RECRUIT] buy %s: no source (held=%d want=%d)\n", troop_id, held, want);
            break;
        }
        // Copied so that the rest of the round does not depend on the shared list, which is filled
        // anew by enumeration.
        const RecruitSource src = *found;
        --tries;
        int room = GameMaxRecruitable(game, troop_id);
        // No room under present leadership is not final as long as a raise can be cast or fetched.
        const bool can_lift =
            game->knows_magic && raise && (spell_charges(game, raise->index) > 0 || lift_trips < LIFT_TRIPS_MAX);
        if (room < 1 && !can_lift) {
            if (verbose())
                std::printf("[RECRUIT] buy %s: control-bound (lead=%d held=%d want=%d)\n", troop_id,
                            game->leadership_current, held, want);
            break;
        }
        // The smallest limit decides: 40 wanted with 10 held leaves 30, room for 25 and a stock of
        // 20 cut it to 20, and 3000 gold less a reserve of 1600 at 100 each gives 14. Room of 0 is
        // passed over because a lift may follow at the barracks, and a free source skips the
        // division.
        int take = want - held;
        if (room > 0) take = std::min(take, room);
        take = std::min(take, src.available);
        if (src.unit_cost >= 1) take = std::min(take, std::max(0, game->gold - s_realize_reserve) / src.unit_cost);
        if (take <= 0) {
            if (verbose())
                std::printf("[RECRUIT] buy %s: gold-bound (gold=%d cost=%d reserve=%d)\n", troop_id, game->gold,
                            src.unit_cost, s_realize_reserve);
            break;
        }
        const int before = held;
        bool stop = false;
        switch (src.kind) {
            case SOURCE_GARRISON: {
                if (!go_to_source(ctx, src, troop_id)) {
                    // A source that cannot be reached is set aside and another is tried; stop is
                    // set only if the list is full.
                    stop = !fail(src);
                    break;
                }
                exec_answer_pending(ctx, true);
                const Castle *castle = GameFindCastleConst(game, src.name);
                if (!castle || !game->at_castle[0]) {
                    if (verbose()) std::printf("[RECRUIT] buy %s: garrison break own=%s\n", troop_id, game->at_castle);
                    stop = true;
                    break;
                }
                for (int g = 0; g < 5; ++g) {
                    if (castle->garrison[g].count > 0 && std::strcmp(castle->garrison[g].troop_id, troop_id) == 0) {
                        // The amount in take is not passed on, since the call works on a garrison
                        // slot; further matching slots wait for later rounds.
                        exec_ungarrison_slot(ctx, src.name, g);
                        break;
                    }
                }
                break;
            }
            case SOURCE_DWELLING:
            case SOURCE_FAR_DWELLING:
                if (!go_to_source(ctx, src, troop_id)) {
                    stop = !fail(src);
                    break;
                }
                if (pending_flow == FLOW_RECRUIT) {
                    // Recorded before the answer is given, because the fingerprint must show the
                    // world in which the question was open.
                    rec_push_answer(game, FLOW_RECRUIT, player_answer(1, take), FIGHT_NONE);
                    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(1, take), FIGHT_NONE,
                                     nullptr);
                    exec_pump_passive(ctx);
                } else if (!exec_answer_pending(ctx, true)) {
                    if (verbose())
                        std::printf("[RECRUIT] buy %s: dwelling no-flow pos=(%d,%d) dwell=%s\n", troop_id, game->x,
                                    game->y, game->at_dwelling_troop);
                    stop = true;
                }
                break;
            case SOURCE_INSTANT_ARMY: {
                const int spell = spell_index_by_adventure_effect(ADV_EFFECT_INSTANT_ARMY);
                const SpellDef *instant = spell >= 0 ? spell_by_index(spell) : nullptr;
                const int per = std::max(1, GameInstantArmyPerCast(game));
                // Rounds up to whole casts: 25 troops at 10 per cast need 3, which may give more
                // than was asked for.
                int casts = (take + per - 1) / per;
                if (!instant || casts < 1) {
                    stop = !fail(src);
                    break;
                }
                int made = 0;
                for (int round = 0; round < casts + 8 && made < casts; ++round) {
                    if (spell_charges(game, spell) < 1) {
                        // Charges are bought in batches no larger than the free room in the book,
                        // so a long series may restock several times.
                        const int want_charges = std::min(exec_book_room(game), casts - made);
                        if (want_charges < 1 || !stock_spell_charges(ctx, spell, want_charges, false)) break;
                    }
                    // The entry has to be written before the cast for its fingerprint to be right,
                    // so a refused cast is taken out again by going back to the mark.
                    const int mark = recsink_mark();
                    rec_push_action(game, REC_CAST, instant->id, 0, 0);
                    if (!GameApplyAdventureSpellEffect(game, spell)) {
                        recsink_rollback(mark);
                        break;
                    }
                    exec_pump_passive(ctx);
                    ++made;
                }
                if (made == 0) stop = !fail(src);
                break;
            }
            case SOURCE_BARRACKS: {
                if (!go_to_source(ctx, src, troop_id)) {
                    stop = !fail(src);
                    break;
                }
                exec_answer_pending(ctx, true);
                if (!game->at_home_castle[0]) {
                    if (verbose()) std::printf("[RECRUIT] buy %s: home break pos=(%d,%d)\n", troop_id, game->x, game->y);
                    stop = true;
                    break;
                }
                // Measured again on arrival, as leadership may have changed on the way; raises are
                // then cast only until the room covers take.
                room = GameMaxRecruitable(game, troop_id);
                while (room < take && raise && spell_charges(game, raise->index) > 0 && exec_cast_raise(ctx))
                    room = GameMaxRecruitable(game, troop_id);
                if (room < 1 && raise && lift_trips < LIFT_TRIPS_MAX) {
                    const int castle_gate = gate_spell_index(GATE_CASTLE);
                    // The trip for charges may use up gates, so these are topped up first when 3
                    // or fewer are left and gold is ample. With an alcove_cost of 500 that means
                    // more than 3000.
                    if (castle_gate >= 0 && spell_charges(game, castle_gate) <= 3 &&
                        ctx->resources && game->gold > 6 * ctx->resources->alcove_cost)
                        exec_stock_spell_charges_public(ctx, castle_gate, 8);
                    const int g = exec_book_room(game) + spell_charges(game, raise->index);
                    // Leaves one place in the book free if there are at least four: g of 5 asks
                    // for 4, while g of 3 asks for 2. If the larger request fails, 2 is tried.
                    bool ok = stock_spell_charges(ctx, raise->index, g < 4 ? 2 : g - 1, true);
                    if (!ok && g >= 4) ok = stock_spell_charges(ctx, raise->index, 2, true);
                    if (verbose())
                        std::printf("[RECRUIT] lift re-stock trip %d: %s (held=%d room=%d take=%d lead=%d)\n",
                                    lift_trips + 1, ok ? "ok" : "failed", held, room, take, game->leadership_current);
                    if (ok) {
                        ++lift_trips;
                        // Leaves the switch and starts the next round without marking the barracks
                        // as failed, so the hero comes back with the new charges.
                        continue;
                    }
                }
                const int n = std::min(room, take);
                if (n < 1) {
                    stop = !fail(src);
                    break;
                }
                const int mark = recsink_mark();
                rec_push_action(game, REC_BUY_TROOPS, troop_id, n, 0);
                if (GameBuyTroop(game, troop_id, n) != 0) {
                    recsink_rollback(mark);
                    if (verbose()) std::printf("[RECRUIT] buy %s: GameBuyTroop refused take=%d\n", troop_id, n);
                    stop = true;
                }
                break;
            }
            default:
                stop = !fail(src);
                break;
        }
        // Progress is judged by the army itself, not by take, so a purchase that silently gave
        // nothing is noticed.
        held = army_count(game, troop_id);
        if (stop) break;
        if (held > before) continue;
        if (verbose())
            std::printf("[RECRUIT] buy %s: source refused (kind=%d take=%d hero=(%d,%d,%s) in_town=%s home=%s own=%s "
                        "dwell=%s flow=%d)\n",
                        troop_id, src.kind, take, game->x, game->y, game->zone, game->at_town, game->at_home_castle,
                        game->at_castle, game->at_dwelling_troop, pending_flow);
        // The barracks stay in play while a lift is still possible, as lack of room rather than
        // lack of stock may be the reason; tries still limits the repeats.
        if (src.kind == SOURCE_BARRACKS && raise && (spell_charges(game, raise->index) > 0 || lift_trips < LIFT_TRIPS_MAX))
            continue;
        // A source that gave nothing is set aside, or the next round would find it first again.
        if (!fail(src)) return held;
    }
    return held;
}
