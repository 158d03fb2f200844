// The modern world map: the place list and the goto cursor, the route cache
// and the page with its minimap and side panel.
#include "screens/world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/world_walk.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "screens/legacy_view_renderer.h"
#include "screens/views.h"
#include "uikit/modern_list.h"
#include "uikit/pages.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/route_planner.h"

namespace {

// Draws the modern world map page and handles its input, in a place mode and a goto mode that
// share the static state `s_wm`. Each frame modern_worldmap_input moves a cursor or closes the
// map, and modern_worldmap_draw turns that cursor into a window of cells, the marks on it and the
// side panel. Input and drawing build the same place list through worldmap_places, so row numbers
// mean the same to both. In the goto mode drawing stores the window's first cell, which the next
// tap on the map is counted from. Both sides take the route from goto_route, which plans again
// only when its key changes.
constexpr double FLASH_SECONDS = 0.6;
// A gallery flash lasts an hour of frame_host_time, so it is still on whenever the page is drawn
// within that hour.
constexpr double GALLERY_FLASH_SECONDS = 3600.0;
constexpr int BAND = 4;
constexpr int ZOOM = 3;

// Lives across frames and openings. `open` tells whether the running opening has had its first
// input frame; while it is false, input_places puts the list cursor back to 0.
struct WorldMapState {
    bool goto_mode;
    bool open;
    // 0 is the whole continent, 1 to n are the places and n + 1 is the close row.
    int cursor;
    int goto_x, goto_y;
    // The first cell of the goto window, written by modern_worldmap_draw and read by input_goto.
    int camera_x, camera_y;
    // A time on the frame_host_time clock; 0 means no flash.
    double flash_until;
};
WorldMapState s_wm;

// The last planned route with the values it was planned for. The map and the fog are not part of
// that key, so whoever may have changed them has to clear `valid`, as modern_worldmap_goto_open
// does.
struct RouteCache {
    bool valid;
    bool found;
    int target_x, target_y;
    int hero_x, hero_y;
    int travel;
    char zone[24];
    // goto_route hands out a pointer to this plan, so a later planning overwrites what a caller
    // still holds.
    RoutePlan plan;
};
RouteCache s_route;

// Flying goes before the boat: a flying mount gives 2 even when the travel mode is the boat.
int travel_key(const Game *game) {
    return game->mount == MOUNT_FLY ? 2 : game->travel_mode == TRAVEL_BOAT ? 1 : 0;
}

bool pressed_any(std::initializer_list<int> keys) {
    for (int key : keys)
        if (input_key_pressed(key)) return true;
    return false;
}

// Falls back to the id itself when the zone is unknown or has an empty name. The result points
// into the resources or at the argument, so it lives only as long as they do.
const char *zone_title(const Resources *res, const char *zone_id) {
    const ZoneDef *z = res ? resources_zone_by_id(res, zone_id) : nullptr;
    return z && z->name[0] ? z->name : zone_id;
}

// The minimap shows river as water.
PackedRgba terrain_colour(const Resources *res, int terrain) {
    return views_minimap_colour(res, terrain == TERRAIN_RIVER ? TERRAIN_WATER : terrain);
}

// The shell only hands input to an open map, so the map closing itself is
// where the next opening's fresh start is armed; the list is back on the
// whole continent already for the frame that opens the map again.
void close_map() {
    s_wm.goto_mode = false;
    s_wm.open = false;
    s_wm.cursor = 0;
    // Dismissed only while the map is on top, since otherwise another view would be taken off the
    // stack.
    if (views_active() == VIEW_WORLD_MAP) views_dismiss();
}

// Applies the tap first, then the polled movement, then the limits, and only then looks at cancel
// and confirm, so a confirm in the same frame uses the moved cursor.
void input_goto(Game *game, Map *map, Fog *fog) {
    int cx = 0, cy = 0;
    if (touch_tapped_cell(WORLDMAP_TAP_GRID, &cx, &cy)) {
        // The tapped cell counts from the window's first cell: with camera_x 20, a tap on column 5
        // means map column 25.
        s_wm.goto_x = cx + s_wm.camera_x;
        s_wm.goto_y = cy + s_wm.camera_y;
    }
    const int row = touch_tapped_row(WORLDMAP_TOUCH_LIST);
    const PolledInput in = input_poll();
    s_wm.goto_x += in.dx;
    s_wm.goto_y += in.dy;
    // Keeps the cursor on the map, 0 to 63 for a width of 64. The size is tested first because
    // std::clamp needs an upper bound that is not below the lower one.
    if (map && map->width > 0 && map->height > 0) {
        s_wm.goto_x = std::clamp(s_wm.goto_x, 0, map->width - 1);
        s_wm.goto_y = std::clamp(s_wm.goto_y, 0, map->height - 1);
    }
    // Row 1 is the cancel row of goto_row_fn. It is tested before the go row, so cancel wins when
    // both come in one frame.
    if (row == 1 || input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel()) {
        close_map();
        return;
    }
    if (row == 0 || pressed_any({KEY_ENTER, KEY_KP_ENTER, KEY_SPACE}) || input_gamepad_confirm()) {
        const RoutePlan *route = map && fog ? goto_route(game, map, fog) : nullptr;
        // The map closes only when the walk really starts; without a route, or when the start is
        // refused, it stays open and the cursor flashes.
        if (route && shell_goto_start(game, route)) {
            close_map();
            return;
        }
        s_wm.flash_until = frame_host_time() + FLASH_SECONDS;
    }
}

void input_places(Game *game) {
    // The first frame of an opening puts the cursor back on the whole continent, whatever row was
    // left behind.
    if (!s_wm.open) {
        s_wm.open = true;
        s_wm.cursor = 0;
    }
    WorldmapPlace places[WORLDMAP_PLACES_MAX];
    const int n = worldmap_places(game, places);
    // Two rows more than places: with 3 places row 0 is the whole continent, rows 1 to 3 the
    // places and row 4 the close row.
    ListNav nav{n + 2, s_wm.cursor, nullptr, nullptr};
    int chosen = -1;
    const int r = ml_list_input(&nav, WORLDMAP_TOUCH_LIST, &chosen);
    s_wm.cursor = nav.cursor;
    // Choosing any other row needs no action here, because the drawing zooms on the row under the
    // cursor.
    if (r == ML_CANCEL || (r == ML_CHOSEN && chosen == n + 1)) {
        close_map();
        return;
    }
    // Space also confirms in ml_list_input. On the close row the function has returned by now; on
    // the other rows the choice has no effect of its own, so Space is free to switch the orb's
    // view.
    if (views_orb_found(game) && (touch_tapped_row(WORLDMAP_ORB_TOUCH_LIST) == 0 || input_key_pressed(KEY_SPACE)))
        views_render_worldmap_toggle_hero_only();
}

// The cells of the map the page shows: the whole map, or a window zoomed
// onto a centre cell.
struct Window {
    // The side of a cell in design pixels.
    int s;
    // The first map cell shown, and how many columns and rows follow it.
    int x, y, cols, rows;
    int px, py;  // design pixels of the first cell
};

// Needs a map with positive width and height, as it divides by both; modern_worldmap_draw returns
// earlier for others. The centre matters only when zoomed.
Window window_for(const Map *map, UiRect area, bool zoomed, int centre_x, int centre_y) {
    Window w{};
    // The largest whole cell size that leaves 24 pixels free both ways: an area of 300 by 200 and
    // a map of 64 by 64 give min(4, 2) = 2. A map too large for the area still gets cells of 1
    // pixel.
    w.s = std::max(1, std::min((area.w - 24) / map->width, (area.h - 24) / map->height));
    if (zoomed) {
        w.s *= ZOOM;
        w.cols = std::min(area.w / w.s, map->width);
        w.rows = std::min(area.h / w.s, map->height);
        // Centres the window but keeps it on the map. With 50 of 64 columns shown, centre 60 would
        // start at 35 and is held at 14, while centre 10 starts at 0.
        w.x = std::max(0, std::min(centre_x - w.cols / 2, map->width - w.cols));
        w.y = std::max(0, std::min(centre_y - w.rows / 2, map->height - w.rows));
    } else {
        w.cols = map->width;
        w.rows = map->height;
    }
    // Splits the pixels that the cells leave over evenly: 33 rows of 6 pixels in a height of 200
    // start 1 pixel down.
    w.px = area.x + (area.w - w.cols * w.s) / 2;
    w.py = area.y + (area.h - w.rows * w.s) / 2;
    return w;
}

bool inside(const Window &w, int x, int y) {
    return x >= w.x && y >= w.y && x < w.x + w.cols && y < w.y + w.rows;
}

// Does not clip, so callers test the cell with `inside` first.
void square(const Window &w, int x, int y, PackedRgba colour) {
    const int px = w.px + (x - w.x) * w.s, py = w.py + (y - w.y) * w.s;
    gfx_rect(px, py, w.s, w.s, colour);
    // The outline takes one pixel on each side and would cover a 2-pixel cell completely, so small
    // cells go without it.
    if (w.s >= 4) gfx_rect_lines(px, py, w.s, w.s, PAL[0]);
}

// Frames `from` to `from + 2` pixels outside a rectangle of cells.
void three_frames(int x, int y, int w, int h, int from, PackedRgba middle) {
    const PackedRgba colours[3] = {PAL[0], middle, PAL[0]};
    for (int i = 0; i < 3; ++i) {
        const int d = from + i;
        gfx_rect_lines(x - d, y - d, w + 2 * d, h + 2 * d, colours[i]);
    }
}

// Lays the panel out from the top: the hero's position, the boat, a band, then the goto block or
// the place list. `places` and `n` must be the list the cursor was checked against.
void draw_side_panel(const Game *game, const Map *map, const Fog *fog, UiRect panel, const WorldmapPlace *places,
                     int n) {
    const Resources *res = game->resources;
    const BannerTable &b = res->banners;
    const int tx = panel.x + 12, tw = panel.w - 24;
    int y = panel.y + 12;
    char line[LOCALE_TEXT_WIDTH], xs[16], ys[16];
    std::snprintf(xs, sizeof xs, "%d", game->x);
    std::snprintf(ys, sizeof ys, "%d", game->y);
    const TemplatePair you[] = {{"X", xs}, {"Y", ys}};
    resources_format_template(line, sizeof line, b.worldmap_you, you, 2);
    uk_line(line, tx, y, tw, PAL[15]);
    y += uk_line_h();
    if (!game->has_boat) {
        std::snprintf(line, sizeof line, "%s", b.worldmap_no_boat);
    } else if (std::strcmp(game->boat_zone, game->zone) != 0) {
        const TemplatePair zone{"ZONE", zone_title(res, game->boat_zone)};
        resources_format_template(line, sizeof line, b.worldmap_boat_elsewhere, &zone, 1);
    } else {
        std::snprintf(xs, sizeof xs, "%d", game->boat_x);
        std::snprintf(ys, sizeof ys, "%d", game->boat_y);
        const TemplatePair boat[] = {{"X", xs}, {"Y", ys}};
        resources_format_template(line, sizeof line, b.worldmap_boat, boat, 2);
    }
    uk_line(line, tx, y, tw, PAL[15]);
    y += uk_line_h() + 8;
    lattice_band_h(panel.x, y, panel.w, BAND);
    y += BAND;
    // What is left of the panel below the two lines and the band; the lists have to fit into it.
    const UiRect rows{panel.x, y, panel.w, panel.y + panel.h - y};

    if (s_wm.goto_mode) {
        int ry = rows.y + 8;
        std::snprintf(xs, sizeof xs, "%d", s_wm.goto_x);
        std::snprintf(ys, sizeof ys, "%d", s_wm.goto_y);
        const TemplatePair to[] = {{"X", xs}, {"Y", ys}};
        resources_format_template(line, sizeof line, b.goto_to, to, 2);
        uk_line(line, tx, ry, tw, PAL[15]);
        ry += uk_line_h();
        // Asks the same cache as input_goto, so the days shown belong to the route that a confirm
        // would start.
        const RoutePlan *route = map && fog ? goto_route(game, map, fog) : nullptr;
        if (route) {
            char days[16];
            std::snprintf(days, sizeof days, "%d", route->days);
            // The plural ending is filled in apart from the number: 1 day gives an empty S, 3 days
            // give "s". A route of 0 days uses a template of its own.
            const TemplatePair pairs[] = {{"DAYS", days}, {"S", route->days == 1 ? "" : "s"}};
            resources_format_template(line, sizeof line, route->days == 0 ? b.goto_today : b.goto_days, pairs, 2);
            ry = uk_lines_draw(line, tx, ry, tw, 2, PAL[15]);
        } else {
            ry = uk_lines_draw(b.goto_no_route, tx, ry, tw, 2, PAL[12]);
        }
        lattice_band_h(panel.x, ry + 4, panel.w, BAND);
        const int top = ry + 4 + BAND;
        // The highlight stays on the go row, because in this mode the directions move the goto
        // cursor and not a list cursor.
        ml_rows_draw(rows.x, top, rows.w, rows.y + rows.h - top, 2, 1, 0, goto_row_fn, nullptr, WORLDMAP_TOUCH_LIST);
        return;
    }
    // The row function reads the caller's place array through this record, so it serves only for
    // drawing within this call.
    WorldmapRows user{game, places, n};
    // With the orb the panel is built from the bottom up. With a pitch of 32 and a lower edge at
    // 400, the close row starts at 368, the orb row at 332 and its band at 328, where the place
    // list ends.
    if (views_orb_found(game)) {
        const int pitch = ml_list_height(2) - ml_list_height(1);
        const int close_y = rows.y + rows.h - ml_list_height(1);
        const int orb_y = close_y - pitch - BAND;
        // Drawn as a list of one row whose numbering starts at n + 1, so a tap reports the same
        // row that input_places expects for closing.
        ml_list_draw_ex(rows.x, close_y, rows.w, ml_list_height(1), 1, s_wm.cursor > n ? 0 : -1, worldmap_row_fn,
                        &user, WORLDMAP_TOUCH_LIST, uk_ink(), n + 1);
        // Has its own tap list and no cursor, since the row is no part of the numbering the keys
        // move through.
        ml_list_draw(rows.x, orb_y, rows.w, ml_list_height(1), 1, -1, worldmap_orb_row, nullptr,
                     WORLDMAP_ORB_TOUCH_LIST, uk_ink());
        lattice_band_h(rows.x, orb_y - BAND, rows.w, BAND);
        const int list_h = orb_y - BAND - rows.y;
        ml_list_draw(rows.x, rows.y, rows.w, list_h, n + 1, s_wm.cursor <= n ? s_wm.cursor : -1, worldmap_row_fn,
                     &user, WORLDMAP_TOUCH_LIST, uk_ink());
    } else {
        // One pinned row keeps the close row at the foot while the places scroll above it.
        ml_rows_draw(rows.x, rows.y, rows.w, rows.h, n + 2, 1, s_wm.cursor, worldmap_row_fn, &user,
                     WORLDMAP_TOUCH_LIST);
    }
}

}  // namespace

// Sets up the mode but opens no view. View 8 must be on top before the next modern_worldmap_input,
// which otherwise drops the goto mode again.
void modern_worldmap_goto_open(Game *game) {
    s_wm.goto_mode = true;
    s_wm.goto_x = game ? game->x : 0;
    s_wm.goto_y = game ? game->y : 0;
    s_wm.flash_until = 0;
    // The map or the fog may have changed since the last opening without a change of the cache
    // key.
    s_route.valid = false;
}

bool modern_worldmap_input(Game *game, Map *map, Fog *fog) {
    if (views_active() != VIEW_WORLD_MAP || !game || !game->resources) {
        // Another view on top ends the goto mode too, and the next opening starts afresh on the
        // place list.
        s_wm.goto_mode = false;
        s_wm.open = false;
        return false;
    }
    if (s_wm.goto_mode) {
        // Set before the input is handled, because close_map may clear it again within the same
        // call.
        s_wm.open = true;
        input_goto(game, map, fog);
    } else {
        input_places(game);
    }
    return true;
}

// Returns a pointer into the cache, good until the next planning. Missing resources, map or fog
// give null and leave the cache as it was.
const RoutePlan *goto_route(const Game *game, const Map *map, const Fog *fog) {
    const Resources *res = game ? game->resources : nullptr;
    if (!res || !map || !fog) return nullptr;
    RouteCache &c = s_route;
    if (c.valid && c.target_x == s_wm.goto_x && c.target_y == s_wm.goto_y && c.hero_x == game->x &&
        c.hero_y == game->y && c.travel == travel_key(game) && std::strcmp(c.zone, game->zone) == 0)
        return c.found ? &c.plan : nullptr;
    // A failure is kept as well, so a cell that cannot be reached is planned once and not again in
    // each frame.
    c.found = GamePlanGoto(game, map, fog, res, s_wm.goto_x, s_wm.goto_y, &c.plan);
    c.valid = true;
    c.target_x = s_wm.goto_x;
    c.target_y = s_wm.goto_y;
    c.hero_x = game->x;
    c.hero_y = game->y;
    c.travel = travel_key(game);
    game_copy_id(c.zone, sizeof c.zone, game->zone);
    return c.found ? &c.plan : nullptr;
}

// `items` must have room for WORLDMAP_PLACES_MAX entries. The order fixes the row numbers of the
// panel, so input and drawing both have to use this function.
int worldmap_places(const Game *game, WorldmapPlace *items) {
    const Resources *res = game ? game->resources : nullptr;
    int n = 0;
    if (!res || !items) return 0;
    for (int i = 0; i < res->town_count && n < WORLDMAP_PLACES_MAX; ++i) {
        const TownDef &t = res->towns[i];
        if (std::strcmp(t.zone, game->zone) != 0 || t.x < 0 || t.y < 0) continue;
        bool visited = false;
        // The position comes from the resources but the visited flag from the game, so the two
        // records are matched by id.
        for (int k = 0; game->towns && k < game->town_count && !visited; ++k)
            visited = game->towns[k].visited && std::strcmp(game->towns[k].id, t.id) == 0;
        if (!visited) continue;
        WorldmapPlace &p = items[n++];
        std::snprintf(p.name, sizeof p.name, "%s", t.name[0] ? t.name : t.id);
        p.x = t.x;
        p.y = t.y;
        p.castle = false;
    }
    // Castles get the room that the towns leave: after 60 towns at most 4 castles fit.
    for (int i = 0; i < res->castle_count && n < WORLDMAP_PLACES_MAX; ++i) {
        const CastleDef &c = res->castles[i];
        if (std::strcmp(c.zone, game->zone) != 0 || c.x < 0 || c.y < 0) continue;
        bool visited = false;
        for (int k = 0; game->castles && k < game->castle_count && !visited; ++k)
            visited = game->castles[k].visited && std::strcmp(game->castles[k].id, c.id) == 0;
        if (!visited) continue;
        WorldmapPlace &p = items[n++];
        std::snprintf(p.name, sizeof p.name, "%s", c.name[0] ? c.name : c.id);
        p.x = c.x;
        p.y = c.y;
        p.castle = true;
    }
    return n;
}

void modern_worldmap_draw(const Game *game, const Map *map, const Fog *fog) {
    const Resources *res = game ? game->resources : nullptr;
    if (!res) return;
    const char *title = s_wm.goto_mode && res->banners.goto_title[0] ? res->banners.goto_title
                                                                      : zone_title(res, game->zone);
    // The page and its title are drawn even when there is no usable map; only the content is left
    // out.
    const UiRect body = page_full_body(title, nullptr);
    if (!map || map->width <= 0 || map->height <= 0) return;

    // The whole-map switch counts only together with a found orb.
    const bool whole = views_orb_found(game) && views_render_worldmap_whole();
    // Without a fog record no cell is shown unless the whole map is on.
    auto shown = [&](int x, int y) { return whole || (fog && FogSeen(fog, x, y)); };
    // Sixteen glyphs and the 12-pixel margin on both sides, but never more than half the page:
    // glyphs of 8 pixels give 152.
    const int panel_w = std::min(16 * bfont_glyph_w() + 24, body.w / 2);
    const UiRect area{body.x, body.y, body.w - panel_w - BAND, body.h};
    const UiRect panel{body.x + body.w - panel_w, body.y, panel_w, body.h};
    lattice_band_v(area.x + area.w, body.y, BAND, body.h);

    WorldmapPlace places[WORLDMAP_PLACES_MAX];
    const int n = worldmap_places(game, places);
    // The cursor is checked against this frame's list before it is used as an index, as
    // modern_worldmap_gallery stores any value.
    const bool on_place = !s_wm.goto_mode && s_wm.cursor >= 1 && s_wm.cursor <= n;
    const int cx = s_wm.goto_mode ? s_wm.goto_x : on_place ? places[s_wm.cursor - 1].x : 0;
    const int cy = s_wm.goto_mode ? s_wm.goto_y : on_place ? places[s_wm.cursor - 1].y : 0;
    const Window w = window_for(map, area, s_wm.goto_mode || on_place, cx, cy);
    gfx_rect(area.x, area.y, area.w, area.h, PAL[0]);
    if (s_wm.goto_mode) {
        s_wm.camera_x = w.x;
        s_wm.camera_y = w.y;
        // The grid covers exactly the drawn cells, so tapped cells count from the window's first
        // cell, as input_goto assumes.
        ui_grid(w.px, w.py, w.cols * w.s, w.rows * w.s, w.s, w.s, WORLDMAP_TAP_GRID);
    }
    for (int y = w.y; y < w.y + w.rows; ++y)
        for (int x = w.x; x < w.x + w.cols; ++x) {
            // An unseen cell keeps the PAL[0] of the background filled in above.
            if (!shown(x, y)) continue;
            const MapTile *t = MapGetTile(map, x, y);
            gfx_rect(w.px + (x - w.x) * w.s, w.py + (y - w.y) * w.s, w.s, w.s,
                     terrain_colour(res, t ? t->terrain : -1));
        }
    // Towns and castles are marked as soon as their cell is seen; only the panel's list asks for a
    // visit.
    for (int i = 0; i < res->town_count; ++i) {
        const TownDef &t = res->towns[i];
        if (std::strcmp(t.zone, game->zone) == 0 && inside(w, t.x, t.y) && shown(t.x, t.y))
            square(w, t.x, t.y, PAL[15]);
    }
    for (int i = 0; i < res->castle_count; ++i) {
        const CastleDef &c = res->castles[i];
        if (std::strcmp(c.zone, game->zone) == 0 && inside(w, c.x, c.y) && shown(c.x, c.y))
            square(w, c.x, c.y, PAL[12]);
    }
    if (on_place) {
        const WorldmapPlace &p = places[s_wm.cursor - 1];
        // Frames the three by three cells around the place, which leaves its own square visible.
        three_frames(w.px + (p.x - 1 - w.x) * w.s, w.py + (p.y - 1 - w.y) * w.s, 3 * w.s, 3 * w.s, 0, PAL[14]);
    }
    if (s_wm.goto_mode && inside(w, s_wm.goto_x, s_wm.goto_y)) {
        PackedRgba colour = PAL[14];
        if (modern_worldmap_flashing()) {
            // Changes colour eight times a second: at 1.3 seconds the tick is 10 and gives PAL[0],
            // at 1.4 it is 11 and gives PAL[12].
            const long long tick = static_cast<long long>(std::floor(ui_anim_time() * 8.0));
            colour = tick % 2 ? PAL[12] : PAL[0];
        }
        three_frames(w.px + (s_wm.goto_x - w.x) * w.s, w.py + (s_wm.goto_y - w.y) * w.s, w.s, w.s, 1, colour);
    }
    // The boat and the hero need no seen cell, and they come last so that no place square covers
    // them.
    if (game->has_boat && std::strcmp(game->boat_zone, game->zone) == 0 && inside(w, game->boat_x, game->boat_y))
        square(w, game->boat_x, game->boat_y, PAL[11]);
    if (inside(w, game->x, game->y)) {
        // The hero blinks three times slower than a second's full tick count suggests: at 1.5
        // seconds the tick is 4 and gives PAL[5], at 1.7 it is 5 and gives PAL[14].
        const long long tick = std::llabs(static_cast<long long>(std::trunc(ui_anim_time() * 3.0)));
        square(w, game->x, game->y, PAL[tick % 2 ? 14 : 5]);
    }
    draw_side_panel(game, map, fog, panel, places, n);
}

// The numbering must match input_places: every row beyond the places is the close row. Returning
// false, as without resources, disables the row.
bool worldmap_row_fn(void *user, int row, char *label, char *hint, int size) {
    const WorldmapRows *rows = static_cast<const WorldmapRows *>(user);
    const Game *game = rows ? rows->game : nullptr;
    const Resources *res = game ? game->resources : nullptr;
    if (!res) return false;
    if (row == 0) {
        const TemplatePair zone{"ZONE", zone_title(res, game->zone)};
        resources_format_template(label, size, res->banners.worldmap_all, &zone, 1);
    } else if (row <= rows->count) {
        std::snprintf(label, static_cast<size_t>(size), "%s", rows->places[row - 1].name);
    } else {
        std::snprintf(label, static_cast<size_t>(size), "%s", res->ui.menu_items.gm_close);
        ml_exit_hint(hint);
    }
    return true;
}

bool worldmap_orb_row(void *user, int row, char *label, char *hint, int size) {
    (void)user;
    (void)row;
    const Resources *res = resources_current();
    if (!res) return false;
    // The label names the view that the switch leads to, not the one being shown.
    std::snprintf(label, static_cast<size_t>(size), "%s",
                  views_render_worldmap_whole() ? res->ui.ui2.worldmap_row_your_map
                                                : res->ui.ui2.worldmap_row_whole_map);
    if (ml_keys_shown()) std::snprintf(hint, ML_HINT_SIZE, "%s", res->ui.ui.key_space);
    return true;
}

// Row 0 goes and the other row cancels, the numbers that input_goto tests.
bool goto_row_fn(void *user, int row, char *label, char *hint, int size) {
    (void)user;
    const Resources *res = resources_current();
    if (!res) return false;
    if (row == 0) {
        std::snprintf(label, static_cast<size_t>(size), "%s", res->banners.goto_go);
    } else {
        std::snprintf(label, static_cast<size_t>(size), "%s", res->banners.goto_cancel);
        ml_exit_hint(hint);
    }
    return true;
}

bool modern_worldmap_goto_mode() {
    return s_wm.goto_mode;
}

int modern_worldmap_cursor() {
    return s_wm.cursor;
}

void modern_worldmap_goto_cursor(int *x, int *y) {
    if (x) *x = s_wm.goto_x;
    if (y) *y = s_wm.goto_y;
}

bool modern_worldmap_flashing() {
    return s_wm.flash_until > 0 && frame_host_time() < s_wm.flash_until;
}

// Clears the whole state, flash and camera included; for the route it is enough to make the cache
// invalid.
void modern_worldmap_game_start() {
    s_wm = WorldMapState{};
    s_route.valid = false;
}

void modern_worldmap_gallery(int cursor) {
    s_wm.goto_mode = false;
    // Marks the opening as begun, since the next input_places would otherwise put the cursor back
    // to 0.
    s_wm.open = true;
    s_wm.cursor = cursor;
}

// The coordinates are stored unchecked: drawing tests them against its window and the next
// input_goto clamps them.
void modern_worldmap_goto_gallery(int x, int y, bool flash) {
    s_wm.goto_mode = true;
    s_wm.open = true;
    s_wm.goto_x = x;
    s_wm.goto_y = y;
    s_wm.flash_until = flash ? frame_host_time() + GALLERY_FLASH_SECONDS : 0;
    s_route.valid = false;
}
