// The gallery's shots of the game menu (its pages and questions through the
// modern menu's gallery hook) and of the views over the map, each set up
// through the view's own openers and gallery hooks.
#include "gallery/gallery_views.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gallery/gallery.h"
#include "gallery/tap_checks.h"
#include "gfx/layout.h"
#include "resources/resources.h"
#include "screens/modern_gamemenu.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "uikit/prompt.h"
#include "world/game.h"
#include "world/zone_travel.h"

namespace {

// Sets up one state of the menu or a view at a time, presents it and saves it, then checks taps
// against that same frame. The groups run in a fixed order on one live game record, so a change
// made for one shot is visible to later ones unless it is put back. The puzzle's catches and
// finds, the boat and the current zone's discovered mark are saved first and restored afterwards.
// The modern layout adds shots and tap checks that the other layout does not have.
constexpr int MENU_LIST = GAMEMENU_TOUCH_LIST;
constexpr int GATE_ROWS = 6;
constexpr int WORLD_TOWNS_VISITED = 3;

// The game menu on top with the given pages (modern; the legacy menu shows
// its own first page).
void menu(GalleryContext *ctx, int depth, const int *kinds, int cursor) {
    gallery_reset(ctx);
    views_set(VIEW_GAME_MENU);
    // The hook runs after the reset and after the view is set, so the pages and cursor it sets up
    // are the ones presented.
    if (g_layout.modern) modern_gamemenu_gallery(depth, kinds, cursor);
}

void save_menu(GalleryContext *ctx, const char *name) {
    gallery_present(ctx);
    save_target(ctx, name);
}

void menu_question(GalleryContext *ctx, const char *name, const char *text) {
    prompt_yes_no_open(nullptr, text);
    prompt_set_req_kind(REQ_IN_PLACE);
    save_menu(ctx, name);
    // In the modern layout this also demands that the menu's own row 0 no longer takes taps while
    // the question is open.
    tap_yes_no(name, MENU_LIST);
}

void menu_shots(GalleryContext *ctx) {
    const BannerTable &b = ctx->resources->banners;
    // Each array lists the open pages from the root to the one on top, and the depth passed to
    // menu must equal its length: 2 for a page under the root, 3 for the save and load slots.
    // Depth 1 passes no array.
    const int hero[] = {GM_PAGE_ROOT, GM_PAGE_HERO};
    const int world[] = {GM_PAGE_ROOT, GM_PAGE_WORLD};
    const int game[] = {GM_PAGE_ROOT, GM_PAGE_GAME};
    const int save[] = {GM_PAGE_ROOT, GM_PAGE_GAME, GM_PAGE_SAVE};
    const int load[] = {GM_PAGE_ROOT, GM_PAGE_GAME, GM_PAGE_LOAD};
    const bool modern = g_layout.modern;

    menu(ctx, 1, nullptr, 0);
    save_menu(ctx, "10_menu_top");
    if (modern) {
        tap_row("10_menu_top", MENU_LIST, 3);
        tap_row("10_menu_top", MENU_LIST, 4);
    }
    menu(ctx, 2, hero, 4);
    save_menu(ctx, "11_menu_hero");
    if (modern) tap_row("11_menu_hero", MENU_LIST, 5);
    menu(ctx, 2, world, 7);
    save_menu(ctx, "12_menu_world_greyed");
    menu(ctx, 2, game, 0);
    save_menu(ctx, "13_menu_game");
    menu(ctx, 3, save, 0);
    save_menu(ctx, "14_menu_save_slots");

    menu(ctx, 1, nullptr, 5);
    menu_question(ctx, "15_menu_exit_question", b.gmc_exit);
    // Slot numbers are shown from 1 while cursors count from 0, so the text "2" goes with cursor 1
    // in the two slot questions.
    const TemplatePair slot{"SLOT", "2"};
    char text[LOCALE_TEXT_WIDTH];
    menu(ctx, 3, save, 1);
    // The buffer is filled again for the load question. That is fine because menu_question
    // presents and saves its shot before it returns.
    resources_format_template(text, sizeof text, b.gmc_overwrite, &slot, 1);
    menu_question(ctx, "15b_menu_overwrite_question", text);
    menu(ctx, 3, load, 1);
    resources_format_template(text, sizeof text, b.gmc_load, &slot, 1);
    menu_question(ctx, "15c_menu_load_question", text);
    menu(ctx, 2, game, 3);
    menu_question(ctx, "15d_menu_new_game_question", ctx->resources->ui.ui2.new_game_confirm);

    menu(ctx, 2, game, 2);
    // Pushed rather than set, which keeps the game menu beneath the controls view.
    views_push(VIEW_CONTROLS);
    save_menu(ctx, "16_controls");
}

void view_shot(GalleryContext *ctx, const char *name, int view) {
    gallery_reset(ctx);
    views_set(view);
    gallery_present(ctx);
    save_target(ctx, name);
}

void hero_view_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    view_shot(ctx, "20_character", VIEW_CHARACTER);
    view_shot(ctx, "21_army", VIEW_ARMY);

    // Has to come before the block below, which gives the hero a contract that stays active for
    // the shots that follow.
    view_shot(ctx, "22_contract_none", VIEW_CONTRACT);
    // A game with no contract cycle simply has no held shot.
    if (g->contract_cycle_len > 0 && g->contract_cycle) {
        game_copy_id(g->active_contract, sizeof g->active_contract, g->contract_cycle[0]);
        view_shot(ctx, "22_contract_held", VIEW_CONTRACT);
    }

    view_shot(ctx, "23_puzzle", VIEW_PUZZLE);
    // Copies of the flags, taken before every piece is lifted and written back after the shot.
    // Without them all later views would show every villain caught and every artifact found.
    const std::vector<bool> caught(g->villains_caught, g->villains_caught + g->villain_count);
    const std::vector<bool> found(g->artifacts_found, g->artifacts_found + g->artifact_count);
    for (int i = 0; i < g->villain_count; ++i)
        g->villains_caught[i] = true;
    for (int i = 0; i < g->artifact_count; ++i)
        g->artifacts_found[i] = true;
    view_shot(ctx, "23_puzzle_lifted", VIEW_PUZZLE);
    for (int i = 0; i < g->villain_count; ++i)
        g->villains_caught[i] = caught[i];
    for (int i = 0; i < g->artifact_count; ++i)
        g->artifacts_found[i] = found[i];
}

void world_map_shot(GalleryContext *ctx, const char *name, int cursor) {
    gallery_reset(ctx);
    views_set(VIEW_WORLD_MAP);
    if (g_layout.modern) modern_worldmap_gallery(cursor);
    gallery_present(ctx);
    save_target(ctx, name);
}

void world_map_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    const int zone = resources_zone_index(res, g->zone);
    bool discovered = false;
    // An index outside the game's zones leaves the discovered marks alone; the restore at the end
    // repeats this test so that it writes only what was saved here.
    if (zone >= 0 && zone < g->zone_count) {
        discovered = g->zones_discovered[zone];
        g->zones_discovered[zone] = true;
    }
    int towns = 0;
    for (int i = 0; i < g->town_count && towns < WORLD_TOWNS_VISITED; ++i) {
        const TownDef *def = resources_town_by_id(res, g->towns[i].id);
        // Only towns in the hero's current zone count towards the limit of three, so the marks
        // land on the map being drawn. A town without a definition is passed over.
        if (!def || std::strcmp(def->zone, g->zone) != 0) continue;
        g->towns[i].visited = true;
        ++towns;
    }
    for (int i = 0; i < g->castle_count; ++i) {
        const CastleDef *def = resources_castle_by_id(res, g->castles[i].id);
        if (!def || std::strcmp(def->zone, g->zone) != 0) continue;
        g->castles[i].visited = true;
        // One visited castle in the zone is enough.
        break;
    }
    // The boat's four fields are kept as they were, since the shots need a boat close to the hero
    // whether or not one is owned.
    const bool had_boat = g->has_boat;
    const int boat_x = g->boat_x, boat_y = g->boat_y;
    char boat_zone[sizeof g->boat_zone];
    // Copies the whole array, not just the text, so the restore gives back the same bytes.
    std::memcpy(boat_zone, g->boat_zone, sizeof boat_zone);
    g->has_boat = true;
    // Placed off the hero's own tile: a hero at 10, 20 gets a boat at 13, 22.
    g->boat_x = g->x + 3;
    g->boat_y = g->y + 2;
    game_copy_id(g->boat_zone, sizeof g->boat_zone, g->zone);

    world_map_shot(ctx, "24_worldmap", 0);
    // The cursor reaches the view only in the modern layout; otherwise this shot is set up just
    // like the one before it.
    world_map_shot(ctx, "24b_worldmap_place", 1);
    if (g_layout.modern) {
        gallery_reset(ctx);
        views_set(VIEW_WORLD_MAP);
        // The same target tile is used for both go-to shots, three across and one down the y axis
        // from the hero; only the last argument differs, false here and true for the refused one.
        modern_worldmap_goto_gallery(g->x + 3, g->y + 1, false);
        gallery_present(ctx);
        save_target(ctx, "24c_worldmap_goto");
        // Both rows are checked on the accepted question, before the reset below clears the way
        // for the refused one.
        tap_row("24c_worldmap_goto", WORLDMAP_TOUCH_LIST, 0);
        tap_row("24c_worldmap_goto", WORLDMAP_TOUCH_LIST, 1);
        gallery_reset(ctx);
        views_set(VIEW_WORLD_MAP);
        modern_worldmap_goto_gallery(g->x + 3, g->y + 1, true);
        gallery_present(ctx);
        save_target(ctx, "24d_worldmap_goto_refused");
    }

    // Puts back the zone mark and the boat after the last map shot; an early return added above
    // would have to do the same.
    if (zone >= 0 && zone < g->zone_count) g->zones_discovered[zone] = discovered;
    g->has_boat = had_boat;
    g->boat_x = boat_x;
    g->boat_y = boat_y;
    std::memcpy(g->boat_zone, boat_zone, sizeof boat_zone);
}

void spell_and_gate_shots(GalleryContext *ctx) {
    const Resources *res = ctx->resources;
    gallery_reset(ctx);
    views_set(VIEW_SPELLS);
    views_spells_set_mode(1);
    gallery_present(ctx);
    save_target(ctx, "25_spells");
    if (g_layout.modern) {
        // These taps belong to the frame saved as 25_spells, so they come before the cursor moves
        // and a new frame is presented.
        tap_row("25_spells", SPELLS_TOUCH_LIST, SPELLS_EXIT_ROW);
        tap_row("25_spells", SPELLS_TOUCH_LIST, SPELLS_TAB_ROW);
        views_spells_set_cursor(0);
        gallery_present(ctx);
        save_target(ctx, "25b_spells_other_tab");
    }

    GateDestination rows[GATE_ROWS] = {};
    int n = 0;
    // The row count is the smaller of the town count and 6: with 4 towns n ends at 4, with 26 it
    // stops at 6 and stays within the array.
    for (int i = 0; i < res->town_count && n < GATE_ROWS; ++i, ++n) {
        const TownDef &town = res->towns[i];
        // Names too long for the row are cut to fit and still end in a zero.
        std::snprintf(rows[n].name, sizeof rows[n].name, "%s", town.name);
        std::snprintf(rows[n].zone, sizeof rows[n].zone, "%s", town.zone);
        rows[n].x = town.x;
        rows[n].y = town.y;
    }
    gallery_reset(ctx);
    views_gate_open(rows, n, true);
    gallery_present(ctx);
    save_target(ctx, "26_gate_picker");
    // Checks row 1 of the picker's foot list, which has its own list number apart from the
    // destinations.
    if (g_layout.modern) tap_row("26_gate_picker", GATE_FOOT_TOUCH_LIST, 1);
}

}  // namespace

void gallery_view_shots(GalleryContext *ctx) {
    menu_shots(ctx);
    hero_view_shots(ctx);
    world_map_shots(ctx);
    spell_and_gate_shots(ctx);
}
