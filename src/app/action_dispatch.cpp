// Runs the adventure actions that keys, the gamepad and taps give on the map.
#include "app/action_dispatch.h"

#include <cstdio>

#include "adventure/player_io.h"
#include "app/shell_context.h"
#include "input/polled_input.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "world/game.h"

namespace {

bool modern(const Resources *res) {
    return res && res->render.mode == RENDER_MODERN;
}

// Tells a hero without magic where the first magic alcove of the pack is.
void note_where_magic_is_taught(Game *game, const Resources *res) {
    const ZoneDef *alcove = nullptr;
    for (int i = 0; res && i < res->zone_count && !alcove; ++i) {
        const ZoneDef &z = res->zones[i];
        if (z.magic_alcove_x >= 0 && z.magic_alcove_y >= 0) alcove = &z;
    }
    char x[16] = "0";
    char y[16] = "0";
    const char *zone = "";
    if (alcove) {
        zone = alcove->name[0] ? alcove->name : alcove->id;
        std::snprintf(x, sizeof x, "%d", alcove->magic_alcove_x);
        std::snprintf(y, sizeof y, "%d", alcove->magic_alcove_y);
    }
    const TemplatePair pairs[] = {{"ZONE", zone}, {"X", x}, {"Y", y}};
    char body[LOCALE_TEXT_WIDTH];
    resources_format_template(body, sizeof body, res ? res->banners.no_spell_banner : "", pairs, 3);
    player_io_note(game, nullptr, body);
}

void sail(Game *game, const Resources *res) {
    if (game->travel_mode != TRAVEL_BOAT) {
        player_io_note(game, nullptr, res ? res->banners.body_must_be_sailing : "");
        return;
    }
    const ZoneDef *zone = res ? resources_zone_by_id(res, game->zone) : nullptr;
    if (!zone || zone->neighbor_count <= 0) {
        player_io_note(game, nullptr, res ? res->banners.body_no_continents : "");
        return;
    }
    // Offering the discovered neighbours waits for the pending-flow state of
    // the rules' questions.
}

}  // namespace

void shell_dispatch_action(ShellContext *ctx, PolledInput input) {
    if (!ctx || !ctx->game || input.action < ACTION_ARMY || input.action > ACTION_GOTO) return;
    Game *game = ctx->game;
    const Resources *res = ctx->resources ? ctx->resources : game->resources;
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
            break;
        case ACTION_MAGIC:
            if (game->knows_magic)
                views_set(VIEW_SPELLS);
            else
                note_where_magic_is_taught(game, res);
            break;
        case ACTION_SAIL:
            sail(game, res);
            break;
        case ACTION_MENU:
            views_set(modern(res) ? VIEW_GAME_MENU : VIEW_OPTIONS);
            break;
        case ACTION_GAME_MENU:
            views_set(VIEW_GAME_MENU);
            break;
        default:
            break;
    }
}
