// Gold waiting (trimming the army, then spending weeks), spell stocking at a
// seller town, and raise-control sizing for a fight.
#include "agents/autoplay/economy.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/army_search.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/executor.h"
#include "agents/autoplay/movement.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/recruiting.h"
#include "agents/fight_prediction.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

// Turns a negative index into null, so callers have a single test for a spell that isn't there.
const SpellDef *spell_with_effect(int effect) {
    const int index = spell_index_by_adventure_effect(effect);
    return index >= 0 ? spell_by_index(index) : nullptr;
}

void print_army(const Game *game) {
    for (const ArmySlot &slot : game->army)
        if (slot.troop_id[0] && slot.count > 0) std::printf(" %s\xc3\x97%d", slot.troop_id, slot.count);
    std::printf("\n");
}

// Needs both a castle under the hero and the player as its owner; the trim below garrisons a stack
// only then and dismisses it otherwise.
bool in_own_castle(const Game *game) {
    if (!game->at_castle[0]) return false;
    const Castle *castle = GameFindCastleConst(game, game->at_castle);
    return castle && castle->owner == OWNER_PLAYER;
}

// The cheapest combat spell held other than the spared one; -1 none.
int cheapest_combat_spell(const Game *game, int spared) {
    int best = -1;
    int best_cost = 0;
    for (int i = 0; i < spells_count(); ++i) {
        const SpellDef *def = spell_by_index(i);
        if (!def || def->is_adventure || i == spared || spell_charges(game, i) <= 0) continue;
        // The strict comparison keeps the lowest index among spells of equal cost, so the choice
        // is repeatable.
        if (best < 0 || def->cost < best_cost) {
            best = i;
            best_cost = def->cost;
        }
    }
    return best;
}

}  // namespace

// May shrink the army for good before waiting; exec_ensure_gold_no_trim waits with the army as it
// stands.
bool exec_ensure_gold(AutoplayContext *ctx, int need, int *cause) {
    return ensure_gold_inner(ctx, need, true, cause);
}

bool exec_ensure_gold_no_trim(AutoplayContext *ctx, int need, int *cause) {
    return ensure_gold_inner(ctx, need, false, cause);
}

// Returns at once when the gold is there; otherwise it waits whole weeks until the gold arrives or
// the estimate runs out. A false result undoes nothing: the trimmed stacks are gone and the weeks
// are spent. The cause tells lack of gold from the end of the game.
bool ensure_gold_inner(AutoplayContext *ctx, int need, bool trim, int *cause) {
    Game *game = ctx->game;
    if (game->gold >= need) return true;
    const bool verbose = tmk_diag_verbose();
    if (!exec_wait_allowed()) {
        if (cause) *cause = CAUSE_GOLD;
        if (verbose) std::printf("[ENSURE] need=%d gold=%d -> no-wait\n", need, game->gold);
        return false;
    }
    // Must come before the net is read: dropping stacks lowers the upkeep and the trim may spend
    // gold on a replacement, and both enter the estimate below.
    if (trim) exec_prepare_gold_wait(ctx);
    const int net = GameWeeklyNetGold(game);
    // Without a positive net, waiting can't raise the gold; the test also keeps the division below
    // from a zero divisor.
    if (net < 1) {
        if (cause) *cause = CAUSE_GOLD;
        if (verbose) std::printf("[ENSURE] need=%d gold=%d net=%d -> bleeding\n", need, game->gold, net);
        return false;
    }
    // Rounds up, in 64 bits so that the sum can't overflow. For need 1000, gold 350 and net 200 it
    // is (650 + 199) / 200 = 4 weeks, since three would bring only 600 of the missing 650.
    const int64_t weeks = (static_cast<int64_t>(need) - game->gold + net - 1) / net;
    int64_t spent = 0;
    // The net was measured once and real weeks may pay differently, so the loop stops early when
    // the gold suffices and never goes past the estimate.
    while (game->gold < need && spent < weeks) {
        if (!exec_spend_week(ctx, LEDGER_GOLDWAIT)) {
            if (cause) *cause = CAUSE_TIME;
            return false;
        }
        ++spent;
    }
    if (game->gold >= need) return true;
    if (cause) *cause = CAUSE_GOLD;
    if (verbose)
        std::printf("[ENSURE] need=%d gold=%d net=%d weeks=%" PRId64 " -> waited-short\n", need, game->gold, net, spent);
    return false;
}

// Cuts weekly costs in three stages: sheds the dearest stacks until one is left, may swap that one
// for a cheaper local troop, then returns the boat if the net is still below 1. Each stage looks
// at the state the previous one left.
void exec_prepare_gold_wait(AutoplayContext *ctx) {
    if (!exec_wait_allowed()) return;
    Game *game = ctx->game;
    bool announced = false;
    while (exec_live_stacks(game) >= 2) {
        int worst = -1;
        // Starting from zero means only a stack with positive upkeep can be chosen; when none has
        // any, worst stays -1 and the trim ends.
        int worst_upkeep = 0;
        for (int i = 0; i < 5; ++i) {
            const int upkeep = GameStackWeeklyUpkeep(game->army[i].troop_id, game->army[i].count);
            if (upkeep > worst_upkeep) {
                worst = i;
                worst_upkeep = upkeep;
            }
        }
        if (worst < 0) break;
        if (!announced && tmk_diag_verbose()) {
            std::printf("[RECRUIT] gold-wait trim begins: gold=%d army:", game->gold);
            print_army(game);
        }
        announced = true;
        char castle[24];
        game_copy_id(castle, sizeof castle, game->at_castle);
        // A garrisoned stack stays in the player's castle, so that is tried first. If the castle
        // refuses it, the stack is dismissed, and if that fails too the loop must break or it
        // would pick the same slot forever.
        if (in_own_castle(game) && exec_garrison_slot(ctx, castle, worst)) continue;
        if (!exec_dismiss_slot(ctx, worst)) break;
    }
    if (exec_live_stacks(game) == 1) {
        int slot = 0;
        while (slot < 5 && !(game->army[slot].troop_id[0] && game->army[slot].count > 0)) ++slot;
        const int upkeep = slot < 5 ? GameStackWeeklyUpkeep(game->army[slot].troop_id, game->army[slot].count) : 0;
        // The swap is considered only while the commission is under eight times the last stack's
        // upkeep: with an upkeep of 50, below 400.
        if (slot < 5 && game->commission_weekly < 8 * upkeep) {
            const Dwelling *best = nullptr;
            int best_upkeep = 0;
            int best_cost = 0;
            for (int i = 0; i < game->dwellings.count; ++i) {
                const Dwelling &d = game->dwellings.items[i];
                const TroopDef *troop = troop_by_id(d.troop_id);
                if (!troop || d.count <= 0 || std::strcmp(d.zone, game->zone) != 0) continue;
                const int one = GameStackWeeklyUpkeep(d.troop_id, 1);
                // The price must be strictly below the gold held, and one recruit must cost less
                // per week than the whole stack it would replace.
                if (troop->recruit_cost >= game->gold || one >= upkeep) continue;
                // Lowest upkeep wins, then the lower recruit price, then the dwelling listed
                // first.
                if (!best || one < best_upkeep || (one == best_upkeep && troop->recruit_cost < best_cost)) {
                    best = &d;
                    best_upkeep = one;
                    best_cost = troop->recruit_cost;
                }
            }
            if (best) {
                const NavTarget target = {hero_zone_index(ctx), best->x, best->y};
                char old_troop[32];
                // The id is copied because the walk and the recruiting can change the army, and
                // the old stack is looked up by id afterwards.
                game_copy_id(old_troop, sizeof old_troop, game->army[slot].troop_id);
                if (exec_move_booked(ctx, &target, 1, LEDGER_RECRUITMV, nullptr) >= 0) {
                    if (pending_flow == FLOW_RECRUIT) {
                        // The record gets the same answer the game is given, and gets it first,
                        // while the state is still the one the question was asked in.
                        rec_push_answer(game, FLOW_RECRUIT, player_answer(1, 1), FIGHT_NONE);
                        player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(1, 1), FIGHT_NONE,
                                         nullptr);
                        exec_pump_passive(ctx);
                    } else if (pending_flow != FLOW_NONE) {
                        exec_answer_pending(ctx, true);
                    }
                    // The old stack goes only once a second one has really joined; if the
                    // recruiting came to nothing, the hero keeps what he had.
                    if (exec_live_stacks(game) > 1) {
                        for (int i = 0; i < 5; ++i) {
                            if (std::strcmp(game->army[i].troop_id, old_troop) == 0 && game->army[i].count > 0) {
                                exec_dismiss_slot(ctx, i);
                                break;
                            }
                        }
                    }
                    GameCompactArmy(game);
                }
            }
        }
    }
    // Asks for the net again, as the stages above may already have made it positive and the boat
    // can then stay.
    if (game->has_boat && GameWeeklyNetGold(game) < 1) {
        const int mark = recsink_mark();
        rec_push_action(game, REC_CANCEL_BOAT, nullptr, 0, 0);
        // Only result 2 counts as a boat returned; after another result the record entry is taken
        // back, so the replay doesn't try it.
        if (GameCancelBoat(game) != 2)
            recsink_rollback(mark);
        else if (tmk_diag_verbose())
            std::printf("[RECRUIT] gold-wait boat return at (%d,%d,%s)\n", game->x, game->y, game->zone);
    }
}

bool exec_stock_spell_charges_public(AutoplayContext *ctx, int spell, int want) {
    return stock_spell_charges(ctx, spell, want, false);
}

// Walks once to a town selling the spell, then buys there until `want` charges are held, freeing
// places in the spell book when it is full. A false result may still leave some charges bought.
// With raise_mode a raise cast is the first way to free a place; without it, the last.
bool stock_spell_charges(AutoplayContext *ctx, int spell, int want, bool raise_mode) {
    Game *game = ctx->game;
    if (spell_charges(game, spell) >= want) return true;
    const SpellDef *def = spell >= 0 ? spell_by_index(spell) : nullptr;
    if (!def || game->town_count <= 0) return false;
    Town *shop = town_selling(game, spell);
    const TownDef *shop_def = shop ? resources_town_by_id(ctx->resources, shop->id) : nullptr;
    if (!shop_def) return false;
    // Copied before the walk, so the purchases don't depend on the town record found earlier.
    char shop_id[24];
    game_copy_id(shop_id, sizeof shop_id, shop->id);
    const NavTarget target = {zone_index_of(ctx->resources, shop_def->zone), shop_def->x, shop_def->y};
    if (exec_move_booked(ctx, &target, 1, LEDGER_RECRUITMV, nullptr) < 0) return false;
    exec_answer_pending(ctx, true);
    const int raise = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    const SpellDef *instant = spell_with_effect(ADV_EFFECT_INSTANT_ARMY);
    const SpellDef *stop = spell_with_effect(ADV_EFFECT_TIME_STOP);
    const int reserve = exec_last_realize_reserve();
    // The 64 attempts are shared by purchases and by freeing places, which bounds the loop. With a
    // full book, three charges can take six attempts: free, buy, three times over.
    for (int attempt = 0; attempt < 64 && spell_charges(game, spell) < want; ++attempt) {
        // The reserve binds every spell but the raise spell. With a reserve of 500, 580 gold and a
        // price of 100, the purchase would leave 480, so buying stops.
        if (reserve > 0 && spell != raise && game->gold - def->cost < reserve) break;
        if (exec_buy_spell_at(ctx, shop_id)) continue;
        // The purchase failed although the book has room, so the book isn't the obstacle and
        // giving up other spells would gain nothing.
        if (exec_book_room(game) > 0) break;
        // Callers in raise mode stock this very spell, so the cast frees a place by using one of
        // the charges being collected, which then has to be bought again.
        if (raise_mode && exec_cast_raise(ctx)) continue;
        // Casting a held spell frees a place and still gives its effect, so this comes before the
        // discards. The spell being stocked is left out, or the cast would undo a purchase. The
        // cast can fail, hence the mark and the rollback.
        if (instant && instant->index != spell && spell_charges(game, instant->index) > 0) {
            const int mark = recsink_mark();
            rec_push_action(game, REC_CAST, instant->id, 0, 0);
            if (GameApplyAdventureSpellEffect(game, instant->index)) {
                exec_pump_passive(ctx);
                continue;
            }
            recsink_rollback(mark);
        }
        if (stop && stop->index != spell && spell_charges(game, stop->index) > 0) {
            rec_push_action(game, REC_CAST, stop->id, 0, 0);
            GameCastTimeStop(game);
            continue;
        }
        // Plain discards come next: the cheapest combat spell, then an adventure spell that
        // exec_discard_junk_spell doesn't protect.
        const int combat = cheapest_combat_spell(game, spell);
        if (combat >= 0 && exec_discard_spell(ctx, combat)) continue;
        if (exec_discard_junk_spell(ctx, spell)) continue;
        // In raise mode the cast was already tried above, so nothing is left to free a place with.
        if (raise_mode || !exec_cast_raise(ctx)) break;
    }
    return spell_charges(game, spell) >= want;
}

// Returns the smallest number of raise casts with which the fight is predicted as won, or -1. It
// only asks the predictor, without buying or casting. The count starts at 1, so a win without a
// raise has to be tested by the caller.
int exec_raise_k_for_win(AutoplayContext *ctx, const FightQuery *query) {
    Game *game = ctx->game;
    const SpellDef *raise = spell_with_effect(ADV_EFFECT_RAISE_CONTROL);
    if (!game->knows_magic || !raise) return -1;
    const int held = spell_charges(game, raise->index);
    // A price below 1 counts as nothing affordable, which also avoids a division by zero.
    const int afford = raise->cost < 1 ? 0 : game->gold / raise->cost;
    const int step = GameRaiseControlAmount(game);
    // With 3 charges held, 250 gold and a price of 100, two more can be bought and k runs up to 5.
    // The cap of 64 bounds the number of predictions.
    const int limit = afford + held < 64 ? afford + held : 64;
    for (int k = 1; k <= limit; ++k) {
        // Each cast is taken to add the same amount: from 100 leadership with a step of 20, k = 3
        // asks about 160.
        if (predict_combat_cached(ctx, query->is_foe, query->target_id, query->target_name, query->garrison, nullptr,
                                  game->leadership_current + k * step, nullptr, query->weeks, nullptr))
            return k;
    }
    return -1;
}

// Gathers charges, buying in raise mode when fewer than k are held; with enough in the book it
// returns without moving or casting.
bool exec_raise_for_fight(AutoplayContext *ctx, const FightQuery *query, int k) {
    (void)query;
    const int raise = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    if (raise < 0) return false;
    if (spell_charges(ctx->game, raise) >= k) return true;
    return stock_spell_charges(ctx, raise, k, true);
}

// `lift` is a number of casts, not of leadership points. Casts and single purchases alternate: a
// lift of 3 with one charge held goes cast, buy, cast, buy, cast. When it returns false, the casts
// made so far still stand.
bool exec_rearm_raise_for(AutoplayContext *ctx, int lift, int reserve) {
    if (lift <= 0) return true;
    Game *game = ctx->game;
    const SpellDef *raise = spell_with_effect(ADV_EFFECT_RAISE_CONTROL);
    if (!raise) return false;
    int casts = 0;
    while (casts < lift) {
        if (spell_charges(game, raise->index) > 0) {
            if (!exec_cast_raise(ctx)) break;
            ++casts;
            continue;
        }
        if (!town_selling(game, raise->index)) break;
        // Checked before the walk to the seller, since stock_spell_charges doesn't apply its own
        // reserve to the raise spell.
        if (game->gold - raise->cost < reserve) break;
        if (!stock_spell_charges(ctx, raise->index, 1, true)) break;
    }
    return casts >= lift;
}

// Returns 0 when there is no raise spell, so a caller can add it to a budget without a test.
int raise_spell_cost() {
    const SpellDef *raise = spell_with_effect(ADV_EFFECT_RAISE_CONTROL);
    return raise ? raise->cost : 0;
}
