// The nineteen recorded adventure actions of the solver applied again to a
// live game, as the visible replay repeats them.
#include <cstring>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/crossing.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/record_sink.h"
#include "agents/fight_prediction.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/game.h"
#include "world/rule_tables.h"
#include "world/towns.h"
#include "world/zone_travel.h"

namespace {

// Asks the rules' question the way they would and answers it at once.
void ask_and_answer(AutoplayContext *ctx, int flow, int answer_type, int code, AnswerOutcome *out) {
    // Callers that pass a null out learn nothing of what the answer did, so they report success
    // whatever the rules made of it.
    pending_flow = flow;
    player_io_ask_self(ctx->game, flow, answer_type);
    player_io_answer(ctx->game, ctx->map, ctx->fog, ctx->resources, player_answer(code), FIGHT_NONE, out);
}

// The spell is looked up again by its recorded id, so an entry does not depend on a spell index.
// An id unknown to the rule tables gives false before anything changes.
bool replay_cast(AutoplayContext *ctx, const RecEntry *e) {
    Game *game = ctx->game;
    const int index = spell_index_by_id(e->name);
    if (index < 0) return false;
    const int effect = spell_adventure_effect(index);
    if (effect == ADV_EFFECT_RAISE_CONTROL) {
        // A raise counts as replayed as soon as it is called, since its result is not looked at.
        GameCastRaiseControl(game);
        return true;
    }
    if (effect == ADV_EFFECT_BRIDGE) {
        if (spell_charges(game, index) < 1) return false;
        // A bridge needs a target cell, kept in arg_a and arg_b, so it bypasses the general effect
        // call and does its own charge keeping: the charge goes only after at least one piece was
        // built.
        if (try_build_bridge(game, ctx->map, e->arg_a, e->arg_b) < 1) return false;
        game->spell_charges[index] -= 1;
        return true;
    }
    return GameApplyAdventureSpellEffect(game, index);
}

// The entry's name holds the destination zone and its two arguments the cell; spell_id tells the
// two gate spells apart.
bool replay_gate(AutoplayContext *ctx, const RecEntry *e, const char *spell_id) {
    GateDestination dest = {};
    game_copy_id(dest.zone, sizeof dest.zone, e->name);
    dest.x = e->arg_a;
    dest.y = e->arg_b;
    return GameGateTeleport(ctx->game, ctx->map, ctx->fog, &dest, spell_id);
}

// The entry holds the zone's id rather than its row, so the offer is rebuilt from the hero's
// present zone and the row found anew.
bool replay_sail(AutoplayContext *ctx, const RecEntry *e) {
    const Resources *res = ctx->resources;
    const int zi = zone_index_of(res, ctx->game->zone);
    const int chosen = zone_index_of(res, e->name);
    if (zi < 0 || chosen < 0) return false;
    char rows[PENDING_NAV_MAX][32] = {};
    int n = 0;
    const int position = sail_offer(res, zi, chosen, rows, &n);
    if (position < 0) return false;
    // The answer carries just a row position, so the rows it refers to must be in the pending
    // globals before it is given.
    std::memcpy(pending_nav_zones, rows, sizeof rows);
    pending_nav_count = n;
    // Choice codes for rows start at 4: position 0 is answered with 4 and position 2 with 6.
    ask_and_answer(ctx, FLOW_NAVIGATE, ASK_CHOICE, position + 4, nullptr);
    return true;
}

// Two questions in a row: dismissing the stack must leave the flow open, which leads to the
// last-army question, and the yes to that must end in defeat. Only then is the temporary death
// carried out; a false after the first answer does not undo it.
bool replay_dismiss_escape(AutoplayContext *ctx, const RecEntry *e) {
    AnswerOutcome out = {};
    ask_and_answer(ctx, FLOW_DISMISS_ARMY, ASK_CHOICE, e->arg_a + 4, &out);
    if (!out.keep_flow) return false;
    out = AnswerOutcome{};
    ask_and_answer(ctx, FLOW_DISMISS_LAST, ASK_YES_NO, 1, &out);
    if (!out.defeated) return false;
    exec_temp_death(ctx);
    return true;
}

}  // namespace

bool autoplay_apply_rec_action(AutoplayContext *ctx, const RecEntry *e) {
    if (!ctx || !ctx->game || !e) return false;
    Game *game = ctx->game;
    switch (e->action) {
        case REC_GARRISON:
            return GameGarrisonTroop(game, e->name, e->arg_a) == 0;
        case REC_UNGARRISON:
            return GameUngarrisonTroop(game, e->name, e->arg_a) == 0;
        case REC_DISMISS:
            ask_and_answer(ctx, FLOW_DISMISS_ARMY, ASK_CHOICE, e->arg_a + 4, nullptr);
            return true;
        case REC_BUY_TROOPS:
            return GameBuyTroop(game, e->name, e->arg_a) == 0;
        case REC_BUY_SPELL:
            return GameBuySpell(game, e->name) == 0;
        case REC_BUY_SIEGE:
            return GameBuySiege(game) == 0;
        case REC_RENT_BOAT:
            return GameRentBoat(game, e->arg_a, e->arg_b, e->name) == 0;
        case REC_CANCEL_BOAT:
            return GameCancelBoat(game) == 2;
        case REC_TAKE_CONTRACT: {
            const char *got = GameTakeNextContract(game);
            // An empty recorded name means the take yielded no contract, so the replay agrees only
            // if it yields none now.
            if (!e->name[0]) return !got || !got[0];
            return got && std::strcmp(got, e->name) == 0;
        }
        case REC_CAST:
            return replay_cast(ctx, e);
        case REC_TOWN_GATE:
            return replay_gate(ctx, e, "town_gate");
        case REC_CASTLE_GATE:
            return replay_gate(ctx, e, "castle_gate");
        case REC_SAIL:
            return replay_sail(ctx, e);
        case REC_SEARCH:
            ask_and_answer(ctx, FLOW_SEARCH, ASK_YES_NO, 1, nullptr);
            return true;
        case REC_SPEND_DAYS:
            // Values below 2 spend one day, so 0 and 1 both give 1 while 5 gives 5.
            GameSpendDays(game, e->arg_a < 2 ? 1 : e->arg_a, nullptr);
            return true;
        case REC_TAKE_OFF:
            return GameMountFly(game);
        case REC_LAND:
            return GameLandHere(game, ctx->map);
        case REC_DISCARD_SPELL:
            // A yes or no cannot name a spell, so the index goes through the global before the
            // question is asked.
            pending_discard_spell_idx = e->arg_a;
            ask_and_answer(ctx, FLOW_DISCARD_SPELL, ASK_YES_NO, 1, nullptr);
            return true;
        case REC_DISMISS_ESCAPE:
            return replay_dismiss_escape(ctx, e);
        default:
            return false;
    }
}
