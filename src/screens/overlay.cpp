// The overlay dispatcher and its services to the toolkit and the screens.
#include "screens/overlay.h"

#include "adventure/pending_flows.h"
#include "gfx/layout.h"
#include "gfx/text.h"
#include "screens/legacy_overlay.h"
#include "screens/legacy_view_renderer.h"
#include "screens/location_screens.h"
#include "screens/modern_gamemenu.h"
#include "screens/modern_overlay.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/prompt_draw.h"

namespace {

// Draws the layers that cover the map and answers a few layout questions for other drawing code.
// Whether the modern or the legacy drawing runs is decided from g_layout.modern during each call,
// so no mode is remembered here. In modern mode the two pointers below are refreshed before the
// layers are drawn, and other code reads them back through the getters. In-place prompts and
// dialogs are left out of the normal modern pass; overlay_draw_note is the way to get an in-place
// dialog drawn.
SpriteBank *s_sprites;
Game *s_game;

// Views without a mode test here use one drawing call for both modes. A view id that has no case
// falls to the default and draws nothing, while the prompt, dialog and toast still follow.
void draw_view(Game *game, Map *map, Fog *fog, SpriteBank *bank) {
    const bool modern = g_layout.modern != 0;
    switch (views_active()) {
        case VIEW_GAME_MENU:
            if (modern)
                modern_gamemenu_draw(game);
            else
                legacy_overlay_draw_menu();
            break;
        case VIEW_CHARACTER:
        case VIEW_ARMY:
        case VIEW_SPELLS:
        case VIEW_GATE:
        case VIEW_CONTRACT:
        case VIEW_PUZZLE:
        case VIEW_WORLD_MAP:
            views_render_draw(game, map, fog, bank);
            break;
        case VIEW_OPTIONS:
            legacy_overlay_draw_options(game);
            break;
        case VIEW_CONTROLS:
            if (modern)
                modern_overlay_draw_controls(game);
            else
                legacy_overlay_draw_controls(game);
            break;
        case VIEW_TOWN:
            draw_town(game, bank);
            break;
        case VIEW_HOME_CASTLE:
            screen_home_castle_draw(game, bank);
            break;
        case VIEW_OWN_CASTLE:
            screen_own_castle_draw(game, bank);
            break;
        case VIEW_DWELLING:
            if (modern)
                modern_overlay_draw_dwelling(game, bank);
            else
                screen_dwelling_draw(game, bank);
            break;
        case VIEW_ALCOVE:
            if (modern)
                modern_overlay_draw_temple(game, bank);
            else
                screen_alcove_draw(game, bank);
            break;
        case VIEW_RECRUIT:
            screen_recruit_soldiers_draw(game, bank);
            break;
        case VIEW_END_WON:
        case VIEW_END_LOST:
            screen_end_game_draw(game, bank);
            break;
        default:
            break;
    }
}

void draw_prompt(Game *game, SpriteBank *bank) {
    if (!prompt_is_active()) return;
    if (g_layout.modern) {
        const int kind = prompt_req_kind();
        // The screen under an in-place question draws it itself.
        if (kind == REQ_IN_PLACE || kind == REQ_NUMBER_IN_PLACE) return;
        // One request kind serves two scenes, told apart by pending_flow: FLOW_NAVIGATE gives the
        // sail scene and any other value the foe scene.
        if (kind == REQ_SCENE) {
            if (pending_flow == FLOW_NAVIGATE)
                modern_overlay_draw_sail(game, bank);
            else
                modern_overlay_draw_foe(game, bank);
            return;
        }
    }
    // Reached by every legacy prompt and by the modern kinds not dealt with above.
    prompt_draw();
}

void draw_dialog(bool in_place_too) {
    if (!dialog_is_active()) return;
    if (g_layout.modern) {
        // The flag matters in modern mode alone; the legacy branch below draws an in-place dialog
        // on either pass.
        if (in_place_too || dialog_kind() != DIALOG_IN_PLACE) modern_overlay_draw_note();
        return;
    }
    if (dialog_kind() == DIALOG_VICTORY)
        legacy_overlay_draw_dialog_centered();
    else
        legacy_overlay_draw_dialog();
}

}  // namespace

void overlay_draw(Game *game, Map *map, Fog *fog, SpriteBank *bank) {
    // Done ahead of the layers so that drawing code called without a bank or game can fetch this
    // frame's pointers. A legacy frame leaves the earlier values in place.
    if (g_layout.modern) {
        modern_overlay_set_sprites(bank);
        modern_overlay_set_game(game);
    }
    draw_view(game, map, fog, bank);
    draw_prompt(game, bank);
    draw_dialog(false);
    if (g_layout.modern)
        modern_overlay_draw_toast();
    else
        legacy_overlay_draw_toast();
}

void overlay_draw_note() {
    draw_dialog(true);
}

int overlay_dialog_page_count() {
    if (g_layout.modern) return modern_overlay_dialog_page_count();
    return legacy_overlay_dialog_page_count();
}

int overlay_dim_alpha(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    // Multiplying first keeps the integer division from giving 0 for everything below 100: 50
    // gives 12750 / 100 = 127, and 100 gives 255.
    return percent * 255 / 100;
}

void modern_overlay_set_sprites(SpriteBank *bank) {
    s_sprites = bank;
}
void modern_overlay_set_game(Game *game) {
    s_game = game;
}

SpriteBank *modern_overlay_sprites() {
    return s_sprites;
}
Game *modern_overlay_game() {
    return s_game;
}

void draw_town(Game *game, SpriteBank *bank) {
    if (g_layout.modern)
        modern_overlay_draw_town(game, bank);
    else
        legacy_overlay_draw_town(game, bank);
}

void screens_viewport_origin(int *x, int *y) {
    const Layout &l = g_layout;
    // The gap counts only when there is a rail, so without one the viewport starts right at the
    // margin.
    if (x) *x = l.margin_left + l.rail_w + (l.rail_w != 0 ? l.rail_gap : 0);
    if (y) *y = l.margin_top + layout_status_h();
}

void screens_text_rect(int *x, int *y, int *w, int *h) {
    const Layout &l = g_layout;
    const int u = l.unit;
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int box_h = 8 * bfont_line_height() + 4 * u;
    int box_x = x0 + (l.map_w - 240 * u) / 2;
    // The legacy box starts 5 units further left and is 5 units wider, so both modes share a right
    // edge. With a unit of 1 and a map 320 wide, modern runs from 40 to 280 and legacy from 35 to
    // 280.
    if (!l.modern) box_x -= 5 * u;
    if (x) *x = box_x;
    if (w) *w = (l.modern ? 240 : 245) * u;
    if (h) *h = box_h;
    // The box's bottom edge meets the bottom of a 170-unit block centred in the map, and its
    // height grows upwards. With a unit of 1 and a map 200 high, that edge is at y0 + 170 + 15 =
    // y0 + 185.
    if (y) *y = y0 + 170 * u + (l.map_h - 170 * u) / 2 - box_h;
}

int screens_text_pad() {
    return 4 * g_layout.unit;
}

void screens_draw_location_backdrop(const Game *game, const SpriteBank *bank, int kind, int troop_row,
                                    int frame_counter) {
    legacy_overlay_draw_location_backdrop(game, bank, kind, troop_row, frame_counter);
}
