// Between the open prompt and the rules: the answer of the pending question
// goes to player_io_answer, with a siege or a band fought first, a dwelling or
// alcove purchase bracketed as a location deal, the modern sailing choice
// confirmed, and the outcome the rules report carried out.
#include "app/prompt_dispatch.h"

#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/shell_context.h"
#include "app/shell_pumps.h"
#include "combat/combat_targets.h"
#include "gfx/layout.h"
#include "gfx/tile_cache.h"
#include "resources/resources.h"
#include "screens/combat_render.h"
#include "screens/combat_screen.h"
#include "screens/end_cartoon.h"
#include "screens/modern_castle.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// The sailing confirmation: the choice code waiting for its yes (-1 none)
// and the continent question's body, kept to ask it again.
int s_sail_pick = -1;
// Holds a formatted copy of the question text, because the yes/no prompt has taken the place of
// the continent question by the time a refusal asks for it again. Text beyond 255 characters is
// cut.
char s_sail_body[256];

// The context's own record wins and the game's is the fallback. The result is null when neither
// exists, so callers have to test it.
const Resources *resources_of(const ShellContext *ctx) {
    if (ctx->resources) return ctx->resources;
    return ctx->game ? ctx->game->resources : nullptr;
}

// The zone as the player knows it: its name, else its id.
const char *zone_label(const Resources *res, const char *zone_id) {
    // An unknown id and a zone with an empty name both fall back to the id, so the label is never
    // blank for a valid id.
    const ZoneDef *zone = res ? resources_zone_by_id(res, zone_id) : nullptr;
    return zone && zone->name[0] ? zone->name : zone_id;
}

// The extra step needs modern layout, an open sailing question and both the backdrop and the
// confirmation text in the resources. If one is absent, the picked code goes straight to the
// rules.
bool sail_confirmation_applies(const Resources *res) {
    return g_layout.modern && pending_flow == FLOW_NAVIGATE && res && res->sprites.sail_backdrop[0] &&
           res->banners.body_navigate_confirm[0];
}

// The modern sailing choice is confirmed before the rules hear of it; false
// when the code goes on to the rules (possibly replaced by the confirmed pick).
bool sail_confirmation(const Resources *res, int *code) {
    // A two-step exchange told apart by s_sail_pick: below zero the code answers the continent
    // question, otherwise it answers the yes/no question opened on an earlier call.
    if (s_sail_pick < 0) {
        // Codes outside the continent range, such as a cancel, pass through unchanged and leave no
        // pick waiting.
        if (*code < ANSWER_A || *code > ANSWER_A + PENDING_NAV_MAX - 1) return false;
        s_sail_pick = *code;
        // The body has to be copied before prompt_yes_no_open below puts another question in its
        // place.
        std::snprintf(s_sail_body, sizeof s_sail_body, "%s", prompt_body_text());
        // Codes count up from ANSWER_A, so ANSWER_A + 2 gives index 2, the third entry of
        // pending_nav_zones. An index past the offered count gives an empty zone id instead of a
        // stale entry.
        const int index = *code - ANSWER_A;
        const char *zone_id = index < pending_nav_count ? pending_nav_zones[index] : "";
        const TemplatePair pair = {"ZONE", zone_label(res, zone_id)};
        char text[LOCALE_TEXT_WIDTH];
        resources_format_template(text, sizeof text, res->banners.body_navigate_confirm, &pair, 1);
        prompt_yes_no_open(res->ui.dialog_titles.navigate, text);
        prompt_set_req_kind(REQ_SCENE);
        return true;
    }
    // The waiting pick is cleared before the answer is looked at, so yes and no both return to the
    // first step. On yes the caller's code becomes the pick, and the rules see it as if the
    // continent had just been chosen.
    const int pick = s_sail_pick;
    s_sail_pick = -1;
    if (*code == ANSWER_YES) {
        *code = pick;
        return false;
    }
    // Anything but yes asks the continent question again. The choices are attached after the
    // prompt is opened, as they belong to the open prompt.
    prompt_numeric_open(res->ui.dialog_titles.navigate, s_sail_body, pending_nav_count);
    shell_navigate_choices(res);
    prompt_set_req_kind(REQ_SCENE);
    return true;
}

// RunCombat's 0 is a won battle.
int fight(ShellContext *ctx, bool is_foe, const CombatTarget *target) {
    return RunCombat(ctx->game, ctx->map, ctx->fog, ctx->sprites, ctx->target, is_foe, target) == 0
               ? FIGHT_WON
               : FIGHT_LOST;
}

// The rules refused to dismiss the army's last stack outright, so the player is asked. The slot
// number travels as text in pending_castle_id, slot 3 as "3", and has to stay there until the
// FLOW_DISMISS_LAST answer has been handled.
void ask_dismiss_last(Game *game, const Resources *res, int slot) {
    std::snprintf(pending_castle_id, sizeof pending_castle_id, "%d", slot);
    pending_flow = FLOW_DISMISS_LAST;
    player_io_ask(game, FLOW_DISMISS_LAST, ASK_YES_NO, res ? res->ui.dialog_titles.dismiss_last : "",
                  res ? res->banners.body_dismiss_last : "");
}

}  // namespace

// Without this a pick left waiting by one run would make the next run's first sailing answer count
// as the yes or no to it.
void prompt_dispatch_reset() {
    s_sail_pick = -1;
    s_sail_body[0] = '\0';
}

bool prompt_dispatch_tick(ShellContext *context) {
    if (!prompt_is_active() || dialog_is_active()) return false;
    const int code = prompt_update();
    // No answer yet still returns true, so the open prompt keeps the frame and the views get no
    // input.
    if (code == ANSWER_NONE) return true;
    return prompt_dispatch_answer(context, code);
}

bool prompt_dispatch_answer(ShellContext *ctx, int code) {
    if (!ctx || !ctx->game) return true;
    Game *game = ctx->game;
    const Resources *res = resources_of(ctx);
    // This may open another prompt and end the call, or rewrite code to the confirmed pick.
    // Everything below must therefore read code after this line.
    if (sail_confirmation_applies(res) && sail_confirmation(res, &code)) return true;

    // The flow is copied because player_io_answer may move pending_flow on, while the purchase
    // bracket and the cleanup at the end still need to know which question was answered.
    const int flow = pending_flow;
    int result = FIGHT_NONE;
    CombatTarget target{};
    // A battle is fought only on yes, and before the rules are told, since player_io_answer takes
    // its result as an argument. Every other answer carries FIGHT_NONE.
    if ((flow == FLOW_SIEGE_MONSTER || flow == FLOW_SIEGE_VILLAIN) && code == ANSWER_YES) {
        shell_set_combat_ground(ctx);
        CombatTargetForCastle(game, pending_castle_id, &target);
        result = fight(ctx, false, &target);
    } else if (flow == FLOW_FOE_HOSTILE && code == ANSWER_YES && pending_foe_id[0]) {
        CombatTargetForFoe(game, pending_foe_id, &target);
        shell_set_combat_ground(ctx);
        result = fight(ctx, true, &target);
    }
    // The typed number counts only for an accepted recruitment; any other answer hands the rules
    // an amount of 0.
    const int amount = flow == FLOW_RECRUIT && code == ANSWER_YES ? prompt_text_input_value() : 0;
    char troop[32] = "";
    // The troop id is copied before the rules run, so that loc_deal_done below can still name it
    // if the answer clears the pending dwelling.
    if (flow == FLOW_RECRUIT) std::snprintf(troop, sizeof troop, "%s", pending_dwelling_troop);

    // Only codes 1 to 8 reach the rules as they are: 8 stays 8, while 9 becomes ANSWER_NONE.
    const int passed = code >= 1 && code <= 8 ? code : ANSWER_NONE;
    const bool deal = g_layout.modern && (flow == FLOW_RECRUIT || flow == FLOW_ALCOVE) && code == ANSWER_YES;
    // Begin and done must enclose player_io_answer and share the same condition, or a deal would
    // be left open or closed without a start.
    if (deal) loc_deal_begin(game);
    AnswerOutcome outcome{};
    player_io_answer(game, ctx->map, ctx->fog, res, player_answer(passed, amount), result, &outcome);
    if (deal) loc_deal_done(game, amount, troop);

    if (outcome.won) {
        run_end_cartoon(ctx->target, res, ctx->sprites, game);
        show_win_game(game, res);
    } else if (outcome.time_up) {
        show_lose_game(game, res);
    }
    if (outcome.defeated) perform_temp_death(game, ctx->map, ctx->fog, res);
    if (outcome.week_paid > 0) schedule_week_end(game, outcome.week_paid);
    // The view is dismissed only if it is still the one on top, so a view opened meanwhile, such
    // as the win or lose screen, is left alone.
    if (outcome.close_view != VIEW_NONE && outcome.close_view == views_active()) {
        const bool loop_closes_it =
            g_layout.modern && (outcome.close_view == VIEW_DWELLING || outcome.close_view == VIEW_ALCOVE);
        if (!loop_closes_it) views_dismiss();
    }
    // The flow stays open because a slot was refused. Returning here keeps the slot number just
    // written to pending_castle_id from being wiped by the line at the end.
    if (outcome.keep_flow && outcome.refused_slot >= 0) {
        ask_dismiss_last(game, res, outcome.refused_slot);
        return true;
    }
    if (flow == FLOW_DISMISS_LAST) pending_castle_id[0] = '\0';
    return true;
}

void shell_set_combat_ground(ShellContext *ctx) {
    const Resources *res = ctx ? resources_of(ctx) : nullptr;
    // Without a map, a game or terrain grounds in the pack, an empty texture is set, which also
    // replaces the ground of an earlier battle.
    if (!ctx || !ctx->map || !ctx->game || !resources_combat_ground_is_terrain(res)) {
        combat_render_set_ground(Texture{});
        return;
    }
    const MapTile *tile = MapGetTile(ctx->map, ctx->game->x, ctx->game->y);
    int terrain = tile ? int(tile->terrain) : int(TERRAIN_GRASS);
    // Water and values from MAT_TERRAIN_COUNT up become grass, as does a missing tile above, so
    // the lookup below gets a land terrain it has an entry for.
    if (terrain == TERRAIN_WATER || terrain >= MAT_TERRAIN_COUNT) terrain = TERRAIN_GRASS;
    const char *name = resources_map_art(res)->terrain_ground[terrain];
    if (!name[0]) {
        combat_render_set_ground(Texture{});
        return;
    }
    char art[MAP_ART_PATH_SIZE];
    combat_render_set_ground(tile_cache_get(MapTerrainArt(ctx->map, name, art, sizeof art)));
}

void shell_navigate_choices(const Resources *resources) {
    if (!g_layout.modern) return;
    // The count is capped to the size of the two local arrays, which the loop fills without
    // further checks.
    const int n = pending_nav_count < PENDING_NAV_MAX ? pending_nav_count : PENDING_NAV_MAX;
    const char *labels[PENDING_NAV_MAX];
    int values[PENDING_NAV_MAX];
    for (int i = 0; i < n; ++i) {
        labels[i] = zone_label(resources, pending_nav_zones[i]);
        // Values start at 1, not 0: three continents give 1, 2 and 3.
        values[i] = i + 1;
    }
    prompt_set_choices(labels, values, n < 0 ? 0 : n);
    prompt_set_lead("");
}
