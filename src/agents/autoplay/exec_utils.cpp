// Small operations the solver's planner, executor, movement and recruiting
// share: the wait switch, cause names, zone indexes, week spending, the spell
// book budget, gate-spell teleports and restocking, discards and army actions.
#include "agents/autoplay/exec_utils.h"

#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/executor.h"
#include "agents/autoplay/movement.h"
#include "agents/autoplay/record_sink.h"
#include "agents/fight_prediction.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

// Starts false: until it is switched on, ensure_gold_inner gives up with CAUSE_GOLD instead of
// spending weeks, and exec_prepare_gold_wait leaves the army alone.
bool s_wait_allowed;

const char *gate_word(int kind) {
    return kind == GATE_TOWN ? "town" : "castle";
}

// An empty id is refused before the comparison, because it would match an empty at_town.
bool in_town(const Game *game, const char *town_id) {
    return town_id && town_id[0] && std::strcmp(game->at_town, town_id) == 0;
}

// Buys charges of the spell in the town the hero stands in while he holds at
// most `upto`; a refused purchase rolls its entry back and ends the buying.
void buy_while_at_most(AutoplayContext *ctx, const char *town_id, int spell, int upto) {
    // The test comes before each purchase, so the hero ends with one more than `upto`: with 1 he
    // stops at 2 charges.
    while (spell_charges(ctx->game, spell) <= upto) {
        if (!exec_buy_spell_at(ctx, town_id)) return;
    }
}

}  // namespace

void exec_set_wait_allowed(bool allowed) {
    s_wait_allowed = allowed;
}

bool exec_wait_allowed() {
    return s_wait_allowed;
}

const char *exec_cause_name(int cause) {
    // Indexed by the cause number; a new cause needs its name here in order and a higher bound in
    // the range test below.
    static const char *const names[] = {"none",      "other", "no-winning-army", "stranded", "time",
                                        "prefought", "gold",  "stock",           "leadership", "reach"};
    return cause >= 0 && cause <= 9 ? names[cause] : "?";
}

int zone_index_of(const Resources *res, const char *zone_id) {
    if (!res || !zone_id || res->zone_count <= 0 || !res->zones) return -1;
    for (int i = 0; i < res->zone_count; ++i)
        if (std::strcmp(res->zones[i].id, zone_id) == 0) return i;
    return -1;
}

int hero_zone_index(const AutoplayContext *ctx) {
    return ctx && ctx->game ? zone_index_of(ctx->resources, ctx->game->zone) : -1;
}

// Called after recorded actions to clear the messages they raised and the week phase, so that
// neither is left over for the next action.
void exec_pump_passive(AutoplayContext *ctx) {
    player_io_drain_messages(ctx->game);
    pending_week_phase = 0;
}

int exec_days_for_difficulty(const Game *game) {
    const Resources *res = game->resources;
    if (!res) return 0;
    // A difficulty outside 0 to 3 is read as 1, which keeps the table index in range.
    const int d = game->difficulty >= 0 && game->difficulty <= 3 ? game->difficulty : 1;
    return res->days_per_difficulty[d];
}

int exec_live_stacks(const Game *game) {
    int n = 0;
    for (const ArmySlot &slot : game->army)
        if (slot.troop_id[0] && slot.count > 0) ++n;
    return n;
}

// The places left in the spell book; callers read a result above zero as room for another
// purchase.
int exec_book_room(const Game *game) {
    return game->max_spells - GameKnownSpells(game);
}

// Spends the days up to the next week boundary rather than a fixed number, so waiting in mid-week
// is shorter. Returns false when the game is over, before or after the days are spent.
bool exec_spend_week(AutoplayContext *ctx, int ledger_tag) {
    Game *game = ctx->game;
    if (GameIsOver(game)) return false;
    const Resources *res = ctx->resources;
    const int w = res && res->week_days > 0 ? res->week_days : 5;
    int used = exec_days_for_difficulty(game) - game->days_left;
    // With more days left than the difficulty grants, the remainder below would be negative and
    // the wait longer than a week.
    if (used < 0) used = 0;
    // For a five-day week with 12 days used this gives 5 - 2 = 3; with 10 used, right on a
    // boundary, it gives a full 5.
    const int days = w - used % w;
    rec_push_action(game, REC_SPEND_DAYS, nullptr, days, 0);
    const int before = game->days_left;
    GameSpendDays(game, days, nullptr);
    // Books the days that really went by, not the number asked for, as the two may differ.
    day_acct_add(ledger_tag, before - game->days_left);
    player_io_drain_messages(game);
    pending_week_phase = 0;
    return !GameIsOver(game);
}

// Relies on the enum values: the OR must yield the castle gate effect for GATE_CASTLE and the town
// gate effect for GATE_TOWN, so renumbering either enum breaks the lookup.
int gate_spell_index(int kind) {
    return spell_index_by_adventure_effect(kind | ADV_EFFECT_CASTLE_GATE);
}

// Splits the spell book between gate charges and the rest, counting two reserved charges for each
// gate spell that exists.
void exec_book_budget(const Game *game, BookBudget *out) {
    if (!out) return;
    int g = 0;
    if (gate_spell_index(GATE_CASTLE) >= 0) ++g;
    if (gate_spell_index(GATE_TOWN) >= 0) ++g;
    out->reserve = 2 * g;
    out->cap = out->reserve + 8;
    const int max_spells = game ? game->max_spells : 0;
    // With both gate spells the reserve is 4 and the cap 12: a book of 12 or more wants 6 castle
    // gates, one of 9 to 11 wants 4, a smaller one 2. The town gate joins from 10 places up. A
    // null game counts as a book of size 0.
    out->castle_gate_want = max_spells >= out->reserve + 8 ? 6 : max_spells >= out->reserve + 5 ? 4 : 2;
    out->town_gate = max_spells >= out->reserve + 6;
}

// An index out of range gives 0, so callers can pass on a failed lookup of -1 unchecked.
int spell_charges(const Game *game, int spell_index) {
    if (!game || !game->spell_charges || spell_index < 0 || spell_index >= game->spell_count) return 0;
    return game->spell_charges[spell_index];
}

bool exec_gate_dest_is_seller(AutoplayContext *ctx, int kind, const char *zone_id, int x, int y) {
    return dest_is_seller(ctx, kind, zone_id, x, y);
}

// True only for a town gate whose target town sells the town gate spell itself, with the rites
// needed to buy it. exec_gate_to relies on this to spend a last charge that can be replaced on
// arrival.
bool dest_is_seller(AutoplayContext *ctx, int kind, const char *zone_id, int x, int y) {
    if (kind != GATE_TOWN || !zone_id) return false;
    const int spell = gate_spell_index(GATE_TOWN);
    const SpellDef *def = spell >= 0 ? spell_by_index(spell) : nullptr;
    if (!def) return false;
    const Town *town = town_record_at(ctx, zone_id, x, y);
    return town && std::strcmp(town->spell_for_sale, def->id) == 0 && GameTownHasRites(ctx->game, town->id);
}

// Returns the first match in the order of the town list, not the nearest one. Towns without the
// rites are passed over, as the hero couldn't buy there.
Town *town_selling(Game *game, int spell_index) {
    const SpellDef *def = spell_index >= 0 ? spell_by_index(spell_index) : nullptr;
    if (!game || !def) return nullptr;
    for (int i = 0; i < game->town_count; ++i) {
        Town &town = game->towns[i];
        if (!town.id[0] || !GameTownHasRites(game, town.id)) continue;
        if (std::strcmp(town.spell_for_sale, def->id) == 0) return &town;
    }
    return nullptr;
}

// Buys one charge. The entry is recorded before the purchase and rolled back when the game
// refuses, so the record holds only purchases that happened; the other actions here that can be
// refused follow the same pattern.
bool exec_buy_spell_at(AutoplayContext *ctx, const char *town_id) {
    Game *game = ctx->game;
    if (!in_town(game, town_id)) return false;
    const int mark = recsink_mark();
    rec_push_action(game, REC_BUY_SPELL, town_id, 0, 0);
    if (GameBuySpell(game, town_id) == 0) return true;
    recsink_rollback(mark);
    return false;
}

// Teleports by gate spell and, when the target sells that spell, tries to refill the charges
// there. True means the teleport took place, even if the refill failed.
bool exec_gate_to(AutoplayContext *ctx, int kind, const char *zone_id, int x, int y) {
    Game *game = ctx->game;
    const int spell = gate_spell_index(kind);
    const SpellDef *def = spell >= 0 ? spell_by_index(spell) : nullptr;
    if (!game->knows_magic || !def || !zone_id) return false;
    const bool seller = dest_is_seller(ctx, kind, zone_id, x, y);
    const int charges = spell_charges(game, spell);
    // The last charge is kept back unless the destination sells the spell: with two charges any
    // gate goes, with one only a seller town.
    if (!(charges >= 2 || (charges == 1 && seller))) return false;
    GateDestination dest = {};
    game_copy_id(dest.zone, sizeof dest.zone, zone_id);
    dest.x = x;
    dest.y = y;
    const int mark = recsink_mark();
    rec_push_action(game, kind == GATE_TOWN ? REC_TOWN_GATE : REC_CASTLE_GATE, dest.zone, x, y);
    if (!GameGateTeleport(game, ctx->map, ctx->fog, &dest, def->id)) {
        recsink_rollback(mark);
        return false;
    }
    if (tmk_diag_verbose())
        std::printf("[NAV] gate teleport (%s) -> %s (%d,%d) day=%d\n", gate_word(kind), dest.zone, x, y,
                    game->days_left);
    exec_pump_passive(ctx);
    // The refill is needed only when this cast left one charge or none at a seller.
    if (!seller || spell_charges(game, spell) > 1) return true;
    Town *town = town_selling(game, spell);
    if (!town) return true;
    const TownDef *def_town = resources_town_by_id(ctx->resources, town->id);
    if (!in_town(game, town->id) && def_town && zone_index_of(ctx->resources, def_town->zone) == hero_zone_index(ctx)) {
        // Each difference is reduced to -1, 0 or 1. With the town at (10,5) and the hero at (9,5)
        // the step is (1,0). Only one step is made, so it gets him in only from a neighbouring
        // tile.
        const int dx = (def_town->x > game->x) - (def_town->x < game->x);
        const int dy = (def_town->y > game->y) - (def_town->y < game->y);
        if (dx || dy) exec_recorded_step(ctx, dx, dy);
        exec_answer_pending(ctx, false);
    }
    // Brings the spell back to two charges, the number an ordinary gate needs next time.
    if (in_town(game, town->id)) buy_while_at_most(ctx, town->id, spell, 1);
    return true;
}

// Both readings must be taken before the move, because ledger_book_move subtracts the crossing
// days booked meanwhile. The days are booked for a failed move too, since they were spent all the
// same.
int exec_move_booked(AutoplayContext *ctx, const NavTarget *targets, int n, int tag, int *cause) {
    const int before = ctx->game->days_left;
    const int64_t crossing = ledger_committed(LEDGER_CROSSING);
    const int got = move_to(ctx, targets, n, true, nullptr, cause);
    ledger_book_move(tag, before, ctx->game->days_left, crossing);
    return got;
}

// Walks to a seller and buys until `want` charges are held; on a shortfall it returns false but
// keeps what it bought.
bool exec_stock_gate_charges(AutoplayContext *ctx, int kind, int want) {
    Game *game = ctx->game;
    const int spell = gate_spell_index(kind);
    if (spell < 0) return false;
    if (spell_charges(game, spell) >= want) return true;
    // Unlike stock_spell_charges, this gives up on a full book before walking instead of casting
    // or discarding spells to make room.
    if (GameKnownSpells(game) >= game->max_spells) return false;
    Town *town = town_selling(game, spell);
    if (!town) {
        if (tmk_diag_verbose())
            std::printf("[NAV] gate stock (%s) failed: no seller town this game\n", gate_word(kind));
        return false;
    }
    const TownDef *def = resources_town_by_id(ctx->resources, town->id);
    if (!def) return false;
    char town_id[24];
    game_copy_id(town_id, sizeof town_id, town->id);
    NavTarget target = {zone_index_of(ctx->resources, def->zone), def->x, def->y};
    int cause = 0;
    if (exec_move_booked(ctx, &target, 1, LEDGER_STOCKMV, &cause) < 0) {
        if (tmk_diag_verbose())
            std::printf("[NAV] gate stock (%s) failed: seller %s (%d,%d,%s) unreachable from (%d,%d,%s) cause=%s\n",
                        gate_word(kind), town_id, def->x, def->y, def->zone, game->x, game->y, game->zone,
                        exec_cause_name(cause));
        return false;
    }
    // The town is checked again on each pass, since a move that reports success need not leave the
    // hero inside it.
    while (spell_charges(game, spell) < want && in_town(game, town_id)) {
        if (!exec_buy_spell_at(ctx, town_id)) break;
    }
    if (spell_charges(game, spell) < want && tmk_diag_verbose())
        std::printf("[NAV] gate stock (%s) short at seller %s: have=%d want=%d gold=%d known=%d/%d in_town=%s\n",
                    gate_word(kind), town_id, spell_charges(game, spell), want, game->gold, GameKnownSpells(game),
                    game->max_spells, game->at_town);
    return spell_charges(game, spell) >= want;
}

// Raises to two only a gate spell with exactly one charge left; a spell with none isn't started
// here.
bool exec_topup_gate_kit(AutoplayContext *ctx) {
    bool ok = true;
    const int castle = gate_spell_index(GATE_CASTLE);
    // The call stands before `ok` in the condition, so an earlier failure can't short-circuit it;
    // in the same way the town gate is still tried after the castle gate fails.
    if (castle >= 0 && spell_charges(ctx->game, castle) == 1) ok = exec_stock_gate_charges(ctx, GATE_CASTLE, 2) && ok;
    const int town = gate_spell_index(GATE_TOWN);
    if (town >= 0 && spell_charges(ctx->game, town) == 1) ok = exec_stock_gate_charges(ctx, GATE_TOWN, 2) && ok;
    return ok;
}

// Goes through the same question and answer as a player's discard: the index and the flow must be
// set before the question is asked, and the entry is pushed before the answer changes the book.
// True means the question was answered; the charge count isn't checked again.
bool exec_discard_spell(AutoplayContext *ctx, int spell_index) {
    Game *game = ctx->game;
    if (spell_index < 0 || spell_index >= game->spell_count || spell_charges(game, spell_index) <= 0) return false;
    pending_discard_spell_idx = spell_index;
    pending_flow = FLOW_DISCARD_SPELL;
    player_io_ask_self(game, FLOW_DISCARD_SPELL, ASK_YES_NO);
    rec_push_action(game, REC_DISCARD_SPELL, nullptr, spell_index, 0);
    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(1), FIGHT_NONE, nullptr);
    exec_pump_passive(ctx);
    return true;
}

// Gives up the adventure spell with the lowest cost, the lowest index on a tie. Raise, instant
// army, time stop and both gates are protected because the solver uses them itself. False when no
// other adventure spell is held.
bool exec_discard_junk_spell(AutoplayContext *ctx, int spared_index) {
    const Game *game = ctx->game;
    int best = -1;
    int best_cost = 0;
    for (int i = 0; i < spells_count(); ++i) {
        const SpellDef *def = spell_by_index(i);
        if (!def || !def->is_adventure || i == spared_index || spell_charges(game, i) <= 0) continue;
        const int effect = spell_adventure_effect(i);
        if (effect == ADV_EFFECT_RAISE_CONTROL || effect == ADV_EFFECT_INSTANT_ARMY ||
            effect == ADV_EFFECT_TIME_STOP || effect == ADV_EFFECT_CASTLE_GATE || effect == ADV_EFFECT_TOWN_GATE)
            continue;
        if (best < 0 || def->cost < best_cost) {
            best = i;
            best_cost = def->cost;
        }
    }
    return best >= 0 && exec_discard_spell(ctx, best);
}

// All refusals come before the entry is pushed, so nothing has to be rolled back; the result of
// the cast itself isn't looked at.
bool exec_cast_raise(AutoplayContext *ctx) {
    Game *game = ctx->game;
    const int spell = spell_index_by_adventure_effect(ADV_EFFECT_RAISE_CONTROL);
    const SpellDef *def = spell >= 0 ? spell_by_index(spell) : nullptr;
    if (!game->knows_magic || !def || spell_charges(game, spell) < 1) return false;
    rec_push_action(game, REC_CAST, def->id, 0, 0);
    GameCastRaiseControl(game);
    return true;
}

bool exec_garrison_slot(AutoplayContext *ctx, const char *castle_id, int army_slot) {
    const int mark = recsink_mark();
    rec_push_action(ctx->game, REC_GARRISON, castle_id, army_slot, 0);
    if (GameGarrisonTroop(ctx->game, castle_id, army_slot) == 0) return true;
    recsink_rollback(mark);
    return false;
}

bool exec_ungarrison_slot(AutoplayContext *ctx, const char *castle_id, int garrison_slot) {
    const int mark = recsink_mark();
    rec_push_action(ctx->game, REC_UNGARRISON, castle_id, garrison_slot, 0);
    if (GameUngarrisonTroop(ctx->game, castle_id, garrison_slot) == 0) return true;
    recsink_rollback(mark);
    return false;
}

// Refuses an empty slot, and also the last live stack, whose dismissal means defeat and is left to
// exec_dismiss_last_escape.
bool exec_dismiss_slot(AutoplayContext *ctx, int slot) {
    Game *game = ctx->game;
    if (slot < 0 || slot > 4 || !game->army[slot].troop_id[0] || game->army[slot].count < 1) return false;
    if (exec_live_stacks(game) < 2) return false;
    pending_flow = FLOW_DISMISS_ARMY;
    player_io_ask_self(game, FLOW_DISMISS_ARMY, ASK_CHOICE);
    rec_push_action(game, REC_DISMISS, nullptr, slot, 0);
    // The answers for army slots begin at 4, so slot 0 is answer 4 and slot 2 is answer 6.
    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(slot + 4), FIGHT_NONE, nullptr);
    exec_pump_passive(ctx);
    return true;
}

// Gets the hero defeated on purpose by dismissing the whole army: first all stacks but one through
// the ordinary dismissal, then the last one with its extra confirmation. Returns true only if the
// game reports the defeat; after a false result the stacks already dismissed stay gone.
bool exec_dismiss_last_escape(AutoplayContext *ctx) {
    Game *game = ctx->game;
    int kept = -1;
    for (int i = 4; i >= 0; --i) {
        if (game->army[i].troop_id[0] && game->army[i].count > 0) {
            kept = i;
            break;
        }
    }
    if (kept < 0) return false;
    // One dismissal a round, then a fresh scan, because the slots may shift after each. Five
    // rounds are enough for five slots and bound the loop if a dismissal is refused.
    for (int round = 0; round < 5 && exec_live_stacks(game) > 1; ++round) {
        for (int i = 0; i < 5; ++i) {
            if (i == kept || !game->army[i].troop_id[0] || game->army[i].count < 1) continue;
            exec_dismiss_slot(ctx, i);
            break;
        }
    }
    if (exec_live_stacks(game) > 1) return false;
    // The dismissal may have compacted the army.
    for (int i = 4; i >= 0; --i) {
        if (game->army[i].troop_id[0] && game->army[i].count > 0) {
            kept = i;
            break;
        }
    }
    pending_flow = FLOW_DISMISS_ARMY;
    player_io_ask_self(game, FLOW_DISMISS_ARMY, ASK_CHOICE);
    const int mark = recsink_mark();
    // This one entry stands for both answers; the confirmation below is not recorded separately.
    rec_push_action(game, REC_DISMISS_ESCAPE, nullptr, kept, 0);
    AnswerOutcome out = {};
    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(kept + 4), FIGHT_NONE, &out);
    // Dismissing the last stack must keep the flow open for a confirmation. If it doesn't, there
    // is nothing to confirm, so the entry is taken back.
    if (!out.keep_flow) {
        recsink_rollback(mark);
        return false;
    }
    pending_flow = FLOW_DISMISS_LAST;
    player_io_ask_self(game, FLOW_DISMISS_LAST, ASK_YES_NO);
    // Cleared so that the defeat tested below can come only from the second answer.
    out = AnswerOutcome{};
    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(1), FIGHT_NONE, &out);
    if (out.defeated) {
        // Runs only after a reported defeat, and before the messages are drained.
        exec_temp_death(ctx);
        exec_pump_passive(ctx);
    }
    return out.defeated;
}
