// Runs the adventure actions that keys, the gamepad and taps give on the map.
#include "app/action_dispatch.h"

#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/fast_quit.h"
#include "app/menu_actions.h"
#include "app/prompt_dispatch.h"
#include "app/shell_context.h"
#include "input/polled_input.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "screens/modern_gamemenu.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/zone_travel.h"

namespace {

// Each action does one of three things: it switches to a view, changes the game at once, or puts a
// question to the player. A question is left open in pending_flow, which is set before the prompt
// goes up, so the code that asks never sees the answer. Texts come from templates in the
// resources, and the helpers accept null resources by falling back to empty text. An action that
// can't be carried out leaves a note or does nothing, and does not start a flow.
constexpr int kReasonSize = 128;
constexpr int kOfferBodySize = 256;
constexpr int kOfferLineSize = 96;
// Sizes the three arrays in dismiss and is also the upper number its prompt is opened with.
constexpr int kDismissChoices = 5;

// Null resources count as not modern, so code behind a true result may use res without a check of
// its own.
bool modern(Resources *res) {
    return res && res->render.mode == RENDER_MODERN;
}

// Tells a hero without magic where the first magic alcove of the pack is.
void note_where_magic_is_taught(Game *game, Resources *res) {
    // The scan stops at the first zone in pack order whose two coordinates are both zero or more;
    // a negative one means the zone has no alcove. With no match the pointer stays null, and the
    // template gets an empty zone name and 0 for X and Y.
    const ZoneDef *alcove = nullptr;
    for (int i = 0; res && i < res->zone_count && !alcove; ++i) {
        const ZoneDef &z = res->zones[i];
        if (z.magic_alcove_x >= 0 && z.magic_alcove_y >= 0) alcove = &z;
    }
    char x[16] = "0";
    char y[16] = "0";
    const char *zone = "";
    if (alcove) {
        // A zone with an empty name is shown by its id.
        zone = alcove->name[0] ? alcove->name : alcove->id;
        std::snprintf(x, sizeof x, "%d", alcove->magic_alcove_x);
        std::snprintf(y, sizeof y, "%d", alcove->magic_alcove_y);
    }
    const TemplatePair pairs[] = {{"ZONE", zone}, {"X", x}, {"Y", y}};
    char body[LOCALE_TEXT_WIDTH];
    resources_format_template(body, sizeof body, res ? res->banners.no_spell_banner : "", pairs, 3);
    player_io_note(game, nullptr, body);
}

void use_magic(Game *game, Resources *res) {
    // Without magic the spell view stays closed and the hero gets only the note.
    if (!game->knows_magic) {
        note_where_magic_is_taught(game, res);
        return;
    }
    views_set(VIEW_SPELLS);
    views_spells_set_mode(1);
    if (modern(res)) views_spells_set_cursor(views_spells_first(game, 0));
}

void search(Game *game, Resources *res) {
    char days[16];
    std::snprintf(days, sizeof days, "%d", res ? res->search_cost_days : 0);
    const TemplatePair pair{"DAYS", days};
    char body[LOCALE_TEXT_WIDTH];
    resources_format_template(body, sizeof body, res ? res->banners.body_search : "", &pair, 1);
    // The same flow value goes into pending_flow and into the request, so the two must be changed
    // together.
    pending_flow = FLOW_SEARCH;
    player_io_ask(game, FLOW_SEARCH, ASK_YES_NO, res ? res->ui.dialog_titles.search : "", body);
}

// Both actions that spend time call this last, once the game has moved on and any week end is
// scheduled, so a run that ended through the lost time is noticed in the same action.
void after_time_passed(Game *game, Resources *res) {
    if (GameIsOver(game)) show_lose_game(game, res);
}

void spend_week(Game *game, Resources *res) {
    int payment = 0;
    GameSpendWeek(game, &payment);
    if (payment > 0) schedule_week_end(game, payment);
    after_time_passed(game, res);
}

void wait_one_step(Game *game, Resources *res) {
    bool day_ended = false, week_ended = false;
    int payment = 0;
    GameOnStep(game, false, &day_ended, &week_ended, &payment);
    // The flag decides here and not the payment, so a week that ends with a payment of 0 is still
    // scheduled.
    if (week_ended) schedule_week_end(game, payment);
    after_time_passed(game, res);
}

// Asks which stack goes: the occupied slots in slot order, each with its
// troop's name and count.
void dismiss(Game *game, Resources *res) {
    char labels[kDismissChoices][PROMPT_CHOICE_SIZE];
    const char *label_ptrs[kDismissChoices];
    int values[kDismissChoices];
    int n = 0;
    for (int slot = 0; slot < GAME_ARMY_SLOTS && n < kDismissChoices; ++slot) {
        const ArmySlot &a = game->army[slot];
        // Empty slots may lie between occupied ones, so rows are counted in n, apart from the slot
        // index.
        if (!a.troop_id[0] || a.count <= 0) continue;
        const TroopDef *t = troop_by_id(a.troop_id);
        // At most 30 bytes of the name are printed ahead of the count. The troop id stands in when
        // the troop is unknown or has no name.
        std::snprintf(labels[n], sizeof labels[n], "%.30s (%d)", t && t->name[0] ? t->name : a.troop_id, a.count);
        label_ptrs[n] = labels[n];
        // The value names the army slot, not the row. With stacks in slots 0 and 3 only, the two
        // rows carry the values 1 and 4.
        values[n] = slot + 1;
        ++n;
    }
    if (n == 0) return;
    const char *title = res ? res->ui.dialog_titles.dismiss_army : "";
    const char *body = (res ? res->banners.body_dismiss_pick : "");
    pending_flow = FLOW_DISMISS_ARMY;
    // The prompt is opened with the full five and not with n, because a value can exceed the
    // number of rows: two stacks may give the value 4.
    prompt_numeric_open(title, body, kDismissChoices);
    prompt_set_choices(label_ptrs, values, n);
    player_io_ask_choice(game, FLOW_DISMISS_ARMY, title, body, kDismissChoices);
}

// Offers the discovered neighbours of the hero's continent, at most five.
void sail(Game *game, Resources *res) {
    if (game->travel_mode != TRAVEL_BOAT) {
        player_io_note(game, nullptr, (res ? res->banners.body_must_be_sailing : ""));
        return;
    }
    const ZoneDef *zone = res ? resources_zone_by_id(res, game->zone) : nullptr;
    // Null resources also end here, since zone is then null. Everything below can therefore use
    // res unchecked.
    if (!zone || zone->neighbor_count <= 0 || !zone->neighbors) {
        player_io_note(game, nullptr, (res ? res->banners.body_no_continents : ""));
        return;
    }
    // Clears the ids of an earlier offer, so that entries past the new count don't keep old zones.
    for (auto &id : pending_nav_zones)
        id[0] = '\0';
    pending_nav_count = 0;
    char body[kOfferBodySize] = "";
    size_t used = 0;
    // Numbers come from the count of offers, so skipped neighbours leave no gap. If the first of
    // three neighbours is undiscovered, the second is shown as 1 and stored at index 0, and the
    // third as 2 at index 1.
    for (int i = 0; i < zone->neighbor_count && pending_nav_count < PENDING_NAV_MAX; ++i) {
        const ZoneDef *next = resources_zone_by_id(res, zone->neighbors[i]);
        if (!next) continue;
        const int index = resources_zone_index(res, next->id);
        // The index comes from the pack while the flags belong to the game, so it is checked
        // against the game's own zone count. A missing flag array means nothing is discovered.
        const bool discovered = index >= 0 && index < game->zone_count && game->zones_discovered &&
                                game->zones_discovered[index];
        if (!discovered) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%d", pending_nav_count + 1);
        const TemplatePair pairs[] = {{"INDEX", number}, {"ZONE", next->name[0] ? next->name : next->id}};
        char line[kOfferLineSize];
        resources_format_template(line, sizeof line, res->banners.body_navigate_row, pairs, 2);
        const size_t len = std::strlen(line);
        // One byte must stay free for the terminator: with 200 bytes used, a line of 55 fits and
        // one of 56 ends the list. Stopping before the id is stored keeps the offers equal to the
        // lines shown.
        if (used + len >= sizeof body) break;
        std::memcpy(body + used, line, len + 1);
        used += len;
        std::snprintf(pending_nav_zones[pending_nav_count], sizeof pending_nav_zones[0], "%.31s", next->id);
        ++pending_nav_count;
    }
    // Neighbours exist but none is known and discovered, so pending_flow is left as it was.
    if (pending_nav_count == 0) {
        player_io_note(game, nullptr, res->banners.body_no_continents);
        return;
    }
    const char *title = res->ui.dialog_titles.navigate;
    pending_flow = FLOW_NAVIGATE;
    prompt_numeric_open(title, body, pending_nav_count);
    shell_navigate_choices(res);
    player_io_ask_choice(game, FLOW_NAVIGATE, title, body, pending_nav_count);
    // The scene form needs modern mode and both the backdrop and the confirm text. If one of them
    // is missing, the request keeps the kind it already has.
    if (modern(res) && res->sprites.sail_backdrop[0] && res->banners.body_navigate_confirm[0])
        prompt_set_req_kind(REQ_SCENE);
}

// The legacy quick save writes the run's own slot, as the menu's save does,
// and says so; a save that could not be written says why, and leaves quick
// quit asking as usual.
void quick_save(ShellContext *ctx, Game *game, Resources *res) {
    // In modern mode the action only opens the save page. Nothing is written here and the quick
    // quit message is not touched.
    if (modern(res)) {
        views_set(VIEW_GAME_MENU);
        modern_gamemenu_open_save();
        return;
    }
    // Outside a game run there is no run slot: the first one stands in.
    MenuContext alone{game, ctx->map, ctx->fog, res, game->x, game->y, ctx->quit, game->hud_visible, 0};
    MenuContext *menu = ctx->menu ? ctx->menu : &alone;
    char reason[kReasonSize];
    const int saved = menu_save_to_slot(menu, reason, sizeof reason);
    // Zero is success. A negative result is reported with the general I/O error text, a positive
    // one with the text in reason.
    if (saved != 0) {
        const TemplatePair pair{"REASON", saved < 0 ? SaveResultText(SAVE_IO_ERROR) : reason};
        char body[LOCALE_TEXT_WIDTH];
        resources_format_template(body, sizeof body, res ? res->ui.toasts.save_failed : "", &pair, 1);
        player_io_note(game, nullptr, body);
        return;
    }
    player_io_note(game, nullptr, (res ? res->banners.body_save_confirm : ""));
    fast_quit_set_save_message(true);
}

}  // namespace

// The range check relies on ACTION_ARMY being the first action and ACTION_GOTO the last. An action
// added outside these two would be dropped before the switch, even with a case of its own.
void shell_dispatch_action(ShellContext *ctx, PolledInput input) {
    if (!ctx || !ctx->game || input.action < ACTION_ARMY || input.action > ACTION_GOTO) return;
    Game *game = ctx->game;
    // The context's resources win over the game's. Both may be null, which is why the helpers test
    // res.
    Resources *res = ctx->resources ? ctx->resources : game->resources;
    switch (input.action) {
        case ACTION_ARMY:
            views_set(VIEW_ARMY);
            break;
        case ACTION_CHARACTER:
            views_set(VIEW_CHARACTER);
            break;
        case ACTION_CONTRACT:
            views_set(VIEW_CONTRACT);
            break;
        case ACTION_PUZZLE:
            views_set(VIEW_PUZZLE);
            break;
        case ACTION_WORLD_MAP:
            views_set(VIEW_WORLD_MAP);
            break;
        case ACTION_CONTROLS:
            views_set(VIEW_CONTROLS);
            if (modern(res)) views_controls_set_cursor(0);
            break;
        case ACTION_MAGIC:
            use_magic(game, res);
            break;
        case ACTION_SEARCH:
            search(game, res);
            break;
        case ACTION_REST_WEEK:
            spend_week(game, res);
            break;
        case ACTION_FLY:
            GameMountFly(game);
            break;
        case ACTION_LAND:
            GameLandHere(game, ctx->map);
            break;
        case ACTION_DISMISS:
            dismiss(game, res);
            break;
        case ACTION_SAIL:
            sail(game, res);
            break;
        case ACTION_MENU:
            // This action depends on the render mode, while ACTION_GAME_MENU opens the game menu
            // in both.
            views_set(modern(res) ? VIEW_GAME_MENU : VIEW_OPTIONS);
            break;
        case ACTION_GAME_MENU:
            views_set(VIEW_GAME_MENU);
            break;
        case ACTION_QUICK_SAVE:
            quick_save(ctx, game, res);
            break;
        case ACTION_QUICK_QUIT:
            fast_quit_open();
            break;
        case ACTION_WAIT:
            wait_one_step(game, res);
            break;
        case ACTION_GOTO:
            // Outside modern mode the action is ignored, and the current view stays.
            if (modern(res)) {
                views_set(VIEW_WORLD_MAP);
                modern_worldmap_goto_open(game);
            }
            break;
        default:
            break;
    }
}
