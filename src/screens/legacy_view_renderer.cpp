// The hero's information views: the dispatch by render mode, the legacy
// panels in the classic style, and the pieces both modes share.
#include "screens/legacy_view_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "gfx/tile_cache.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "screens/modern_view_renderer.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "uikit/ui_services.h"
#include "world/army.h"
#include "world/career.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"
#include "world/zone_travel.h"

namespace {

// puzzle_window() steps back 2 cells from the scepter to put it in the middle of 5. A different
// side needs a different step there.
constexpr int PUZZLE_SIDE = 5;
// The delay from one piece to the next. With 25 pieces numbered from 0, the last can open 24 *
// 0.15 = 3.6 seconds after the view does.
constexpr double PUZZLE_PIECE_SECONDS = 0.15;
constexpr int LINE_SIZE = 128;
// The least space between the two columns of the spells view.
constexpr int GAP_SPELL_COLUMNS = 4;

// The player's wish to see the whole map. draw_world_map() honours it only once the zone's orb is
// found, and a new game clears it.
bool s_worldmap_whole;
// Kept between frames so that the scepter's map is not loaded for each drawing and the opening's
// clock runs on.
PuzzleMap s_puzzle;

int unit() {
    return g_layout.unit;
}

int glyph_h() {
    return bfont_glyph_h();
}

struct Panel {
    int x, y, w, h;
};

// Top of the map view. Without a rail a band of one text line and 6 units lies above it: 14 pixels
// for a glyph of 8 and a unit of 1.
int viewport_y0() {
    const Layout &l = g_layout;
    return l.margin_top + (l.railed ? 0 : bfont_glyph_h() + 6 * l.unit);
}

// Left edge of the map view. The gap counts only when there is a rail for it to separate.
int viewport_x0() {
    const Layout &l = g_layout;
    return l.margin_left + l.rail_w + (l.rail_w != 0 ? l.rail_gap : 0);
}

// 240 units wide, centred on the map view and as high as it.
Panel standard_panel() {
    const Layout &l = g_layout;
    const int w = 240 * l.unit;
    return Panel{viewport_x0() + (l.map_w - w) / 2, viewport_y0(), w, l.map_h};
}

// 240 units and the HUD column wide, centred between the side margins.
Panel wide_panel_rect() {
    const Layout &l = g_layout;
    const int w = 240 * l.unit + l.hud_w;
    return Panel{l.margin_left + (l.design_w - l.margin_left - l.margin_right - w) / 2, viewport_y0(), w, l.map_h};
}

// Draws the wide panel and returns its rectangle, so the caller places its contents from the area
// actually painted.
Panel wide_panel(bool outlined) {
    const Panel p = wide_panel_rect();
    gfx_rect(p.x, p.y, p.w, p.h, PAL[8]);
    if (outlined) legacy_window_frame(p.x, p.y, p.w, p.h, PAL[4]);
    return p;
}

// Bounds-checked access to a texture list. A null list or an index outside it gives the empty
// texture, so callers need no test of their own.
Texture at(const Texture *list, int count, int i) {
    return list && i >= 0 && i < count ? list[i] : Texture{};
}

int class_index(const Game *game) {
    const ClassDef *c = class_by_id(game->class_id);
    return c ? c->index : -1;
}

// Null both without a contract and when its id names no known villain; the views treat the two
// alike.
const VillainDef *contract_villain(const Game *game) {
    return game->active_contract[0] ? villain_by_id(game->active_contract) : nullptr;
}

void draw_text(const char *text, int x, int y, int colour) {
    bfont_draw(text ? text : "", x, y, PAL[colour]);
}

// A text broken into lines at its newlines and wherever the width ends.
int add_text_lines(TextBox *out, const char *text, int x, int y, int width, int colour) {
    const char *p = text ? text : "";
    char line[LINE_SIZE];
    while (bfont_take_line(&p, width, line, sizeof line) > 0) {
        text_box_add(out, line, x, y, PAL[colour]);
        y += glyph_h();
    }
    return y;
}

// ---------------------------------------------------------------- 2 character

void stat_row(const char *label, int value, int x, int right, int y) {
    draw_text(label, x, y, 14);
    // A zero is left blank, with just the label in the row.
    if (value == 0) return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    bfont_draw_right(number, right, y, PAL[15]);
}

// Lays out the portrait at the left, the statistics at its right and the board of finds below
// both. Without resources the statistics are left out, and without a bank the pictures, but the
// board's grid is drawn either way.
void draw_character(const Game *game, const SpriteBank *bank) {
    const Resources *res = game->resources;
    const int u = unit(), g = glyph_h();
    const Panel p = wide_panel(false);
    const int ci = class_index(game);
    if (bank && ci >= 0 && ci < bank->class_count) ui_blit(p.x, p.y, 96 * u, 102 * u, bank->class_portrait[ci]);

    const int x = p.x + 96 * u + u;
    const int right = p.x + p.w - 2 * u;
    int y = p.y + u;
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "%s the %s", game->name, game->rank_title);
    draw_text(line, x, y, 15);
    y += g;
    if (res) {
        const StatsTexts &s = res->ui.stats;
        // The order here is the order on the screen. A row marked gap_after is followed by an
        // extra half line, which splits the list into groups.
        const struct {
            const char *label;
            int value;
            bool gap_after;
        } rows[] = {
            {s.leadership, game->leadership_current, false},
            {s.commission, game->commission_weekly, false},
            {s.gold, game->gold, true},
            {s.spell_power, game->spell_power, false},
            {s.max_spells, game->max_spells, true},
            {s.villains_caught, GameVillainsCaught(game), false},
            {s.artifacts_found, GameArtifactsFound(game), true},
            {s.castles_garrisoned, GameCastlesOwned(game), false},
            {s.followers_killed, game->followers_killed, false},
            {s.current_score, GameComputeScore(game), false},
        };
        for (const auto &r : rows) {
            stat_row(r.label, r.value, x, right, y);
            y += g + (r.gap_after ? g / 2 : 0);
        }
    }

    // The board of sacred artifacts (4 x 2) and discovered continents (2 x 2).
    const int tw = g_layout.tile_w, th = g_layout.tile_h;
    const int bw = 6 * tw, bh = 2 * th;
    const int bx = p.x + (p.w - bw) / 2;
    // The board starts below the portrait or below the last statistic, whichever is lower, so a
    // taller font moves it down instead of running into it.
    const int by = std::max(p.y + 102 * u, y + u);
    gfx_rect(bx, by, bw, bh, PAL[4]);
    for (int i = 0; bank && i < 8; ++i) {
        // The board has fixed places, while the game's list may be shorter or missing. Such places
        // stay empty, like those of artifacts not yet found.
        if (!game->artifacts_found || i >= game->artifact_count || !game->artifacts_found[i]) continue;
        // Four to a row: artifact 5 goes to column 1 of the second row.
        const int cx = bx + (i % 4) * tw, cy = by + (i / 4) * th;
        // The limit is the number of artifact slots, not of all icons. An artifact beyond it gives
        // an empty texture and not the icon of a continent, since those follow in the same list.
        ui_blit(cx, cy, tw, th, at(bank->icons, bank->artifact_icon_slots, i));
        legacy_panel_frame(cx, cy, tw, th);
    }
    for (int k = 0; bank && k < 4; ++k) {
        if (!game->zones_discovered || k >= game->zone_count || !game->zones_discovered[k]) continue;
        // The continents fill the two columns right of the artifacts: number 3 goes to column 5 of
        // the second row.
        const int cx = bx + (4 + k % 2) * tw, cy = by + (k / 2) * th;
        ui_blit(cx, cy, tw, th, at(bank->icons, bank->icon_count, bank->artifact_icon_slots + k));
    }
    // The grid comes after the icons, so its lines stay visible over them.
    for (int c = 1; c < 6; ++c)
        gfx_rect(bx + c * tw, by, u, bh, PAL[7]);
    gfx_rect(bx, by + th, bw, u, PAL[7]);
    gfx_rect_lines(bx, by, bw, bh, PAL[7]);
}

// ---------------------------------------------------------------- 3 army

void draw_army(const Game *game, const SpriteBank *bank) {
    const Resources *res = game->resources;
    const int u = unit(), g = glyph_h();
    const Panel p = wide_panel(true);
    const int tw = g_layout.tile_w, th = g_layout.tile_h;
    // A row is as high as the tile or as its three lines of text, whichever is more. With a tile
    // of 34, a glyph of 8 and a unit of 1 that is the larger of 34 and 26.
    const int row_h = std::max(th, 2 * u + 3 * g);
    char line[LINE_SIZE];
    for (int slot = 0; slot < GAME_ARMY_SLOTS; ++slot) {
        const int ry = p.y + slot * row_h;
        gfx_rect(p.x, ry, tw, th, PAL[2]);
        const ArmySlot &a = game->army[slot];
        const TroopDef *t = troop_by_id(a.troop_id);
        // An empty slot, an unknown troop or missing texts leave just the plain tile painted
        // above.
        if (a.troop_id[0] && a.count > 0 && t && res) {
            ui_blit(p.x, ry, tw, th, views_troop_figure(bank, t->index, 8.0));
            const ArmyViewTexts &av = res->ui.army_view;
            const int tx = p.x + tw + 4 * u;
            const int ty = ry + u;
            std::snprintf(line, sizeof line, "%3d %s", a.count, t->name);
            draw_text(line, tx, ty, 15);
            std::snprintf(line, sizeof line, "%s%2d %s%2d", av.skill, t->skill_level, av.move, t->move_rate);
            draw_text(line, tx, ty + g, 15);
            // Widened before the multiplication, so a large stack does not overflow an int. The
            // damage and cost below are widened for the same reason.
            const long long hp = static_cast<long long>(a.count) * t->hit_points;
            // A stack obeys while its total hit points do not exceed the hero's leadership, and
            // only then is its morale shown. Ten troops of 15 hit points make 150: under a
            // leadership of 100 the row says it is out of control.
            if (game->leadership_current >= hp) {
                const char m = GameArmySlotMorale(game, slot);
                const char *word = m == 'L' ? res->ui.morale.low : m == 'H' ? res->ui.morale.high
                                                                              : res->ui.morale.normal;
                std::snprintf(line, sizeof line, "%s %s", av.morale, word);
                draw_text(line, tx, ty + 2 * g, 15);
            } else {
                draw_text(res->ui.ui.out_of_control, tx, ty + 2 * g, 12);
            }
            // The second column starts 16 glyphs after the first, whatever the length of the text
            // there.
            const int cx = tx + 16 * bfont_glyph_w();
            std::snprintf(line, sizeof line, "%s%lld", av.hit_points, hp);
            draw_text(line, cx, ty, 15);
            std::snprintf(line, sizeof line, "%s%lld-%lld", av.damage, static_cast<long long>(a.count) * t->melee[0],
                          static_cast<long long>(a.count) * t->melee[1]);
            draw_text(line, cx, ty + g, 15);
            // The tenth is rounded down for one troop before it is multiplied: a recruit cost of
            // 45 counts as 4, so ten troops show 40.
            std::snprintf(line, sizeof line, "%s%lld", av.g_cost,
                          static_cast<long long>(t->recruit_cost / 10) * a.count);
            draw_text(line, cx, ty + 2 * g, 15);
        }
        if (slot < GAME_ARMY_SLOTS - 1) gfx_rect(p.x, ry + row_h - u, p.w, u, PAL[4]);
    }
}

// ---------------------------------------------------------------- 4 spells

int charges(const Game *game, int slot) {
    return game->spell_charges && slot >= 0 && slot < game->spell_count ? game->spell_charges[slot] : 0;
}

// Builds both halves of row i: the combat spell at i and the adventure spell SPELLS_LIST_SLOTS
// further on, under the same letter. An unknown spell leaves its name blank and keeps the row.
// Measuring and layout both call this, so the widths measured are those of the text shown.
void spell_lines(const Game *game, int i, char *left, char *right, size_t size) {
    const SpellDef *combat = spell_by_index(i);
    const SpellDef *adventure = spell_by_index(i + SPELLS_LIST_SLOTS);
    std::snprintf(left, size, "%2d %c %s", charges(game, i), 'A' + i, combat ? combat->name : "");
    std::snprintf(right, size, "%c %-12s %2d", 'A' + i, adventure ? adventure->name : "",
                  charges(game, i + SPELLS_LIST_SLOTS));
}

// The spells panel and its columns: the standard panel while the names fit
// its two halves, else the wide one.
struct SpellsPanel {
    Panel p;
    bool wide;
    int left, right;
};

SpellsPanel spells_panel(const Game *game) {
    const int u = unit();
    char left_line[LINE_SIZE], right_line[LINE_SIZE];
    int left_w = 0, right_w = 0;
    for (int i = 0; i < SPELLS_LIST_SLOTS; ++i) {
        spell_lines(game, i, left_line, right_line, sizeof left_line);
        left_w = std::max(left_w, bfont_text_width(left_line));
        right_w = std::max(right_w, bfont_text_width(right_line));
    }
    SpellsPanel s{standard_panel(), false, 0, 0};
    s.left = s.p.x + 4 * u + 4;
    s.right = s.p.x + s.p.w / 2 + 4;
    // With a unit of 1 the columns start 8 and 124 pixels into the panel of 240. The left lines
    // may then be up to 112 wide and the right ones up to 116 before the wide panel is taken.
    if (s.left + left_w + GAP_SPELL_COLUMNS <= s.right && s.right + right_w <= s.p.x + s.p.w) return s;
    // Names too long for the two half columns (a "Turn Undead" beside a
    // "Raise Control") take the wide panel, the second column against its
    // right edge, rather than run into each other and the HUD.
    s.p = wide_panel_rect();
    s.wide = true;
    s.left = s.p.x + 4 * u;
    // Against the right edge when there is room, but not closer to the left column than the least
    // gap.
    s.right = std::max(s.left + left_w + GAP_SPELL_COLUMNS, s.p.x + s.p.w - 4 * u - right_w);
    return s;
}

// Works out the columns for the touch rows, while the layout works them out again for the text.
// Both come from spells_panel() with the same game, so touch areas and lines coincide.
void draw_spells(const Game *game) {
    const int u = unit(), g = glyph_h();
    const SpellsPanel sp = spells_panel(game);
    if (sp.wide)
        wide_panel(true);
    else
        draw_view_panel();
    TextBox text;
    legacy_views_spells_layout(game, &text);
    text_box_draw(text);
    const int pitch = g + u;
    for (int i = 0; i < SPELLS_LIST_SLOTS; ++i) {
        // Two lines down for the title and the column headings, the same steps the layout takes.
        const int y = sp.p.y + 4 * u + (i + 2) * pitch;
        ui_tile_row(sp.left, y, 116 * u, pitch, SPELLS_TOUCH_LIST, i);
        ui_tile_row(sp.right, y, 116 * u, pitch, SPELLS_TOUCH_LIST, i + SPELLS_LIST_SLOTS);
    }
}

// ---------------------------------------------------------------- 5 gate destinations

void draw_gate(const Game *game) {
    const Resources *res = game->resources;
    const int u = unit(), g = glyph_h();
    const Panel p = wide_panel(true);
    if (res) {
        const char *title = views_gate_is_town() ? res->ui.ui2.gate_title_town : res->ui.ui2.gate_title_castle;
        bfont_draw_centered(title, p.x + p.w / 2, p.y + 4 * u, PAL[14]);
    }
    const int n = views_gate_count();
    // Half the destinations, rounded up, so the first column takes the odd one: 7 give 4 rows. At
    // least 1, because the loop divides by it.
    const int rows = std::max(1, (n + 1) / 2);
    const int top = p.y + 4 * u + g + 6;
    const int col_w = p.w / 2 - 4 * u;
    char line[LINE_SIZE];
    for (int i = 0; i < n; ++i) {
        const GateDestination *d = views_gate_dest(i);
        if (!d) continue;
        const bool cursor = i == views_gate_cursor();
        // The list runs down the first column and then the second: with 4 rows, number 5 stands in
        // column 1, row 1. A missing destination leaves its place empty.
        const int x = p.x + 4 * u + (i / rows) * (p.w / 2);
        const int y = top + (i % rows) * (g + 2);
        // The cast matters: toupper() is undefined for the negative values a plain char can hold.
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(d->name[0])));
        // A name is cut after 14 characters to stay within its column.
        std::snprintf(line, sizeof line, "%s%c) %.*s", cursor ? ">" : " ", letter, 14, d->name);
        draw_text(line, x, y, cursor ? 14 : 15);
        ui_tile_row(x, y, col_w, g + 2, GATE_TOUCH_LIST, i);
    }
    if (res) draw_text(res->ui.ui2.gate_footer_hint, p.x + 4 * u + 2, p.y + p.h - g - 3, 7);
}

// ---------------------------------------------------------------- 6 contract

void draw_contract(const Game *game, const SpriteBank *bank) {
    const Layout &l = g_layout;
    const int u = unit();
    const VillainDef *v = contract_villain(game);
    // Tells the shared view state on each drawing whether a contract is shown, so it follows a
    // contract that ends while the view is open.
    views_contract_set_active(v != nullptr);
    TextBox text;
    legacy_views_contract_layout(game, &text);
    const BoxRect &b = text.box, &frame = text.picture;
    gfx_rect_rounded(b.x, b.y, b.w, b.h, 0.05f, 6, PAL[1]);
    gfx_rect_rounded_lines(b.x, b.y, b.w, b.h, 0.05f, 6, PAL[14]);
    // The layout's picture rectangle includes a border of one unit, and this steps back inside it
    // to the tile.
    const int px = frame.x + u, py = frame.y + u;
    if (v) {
        ui_blit(px, py, l.tile_w, l.tile_h, views_villain_face(bank, v->index));
        legacy_panel_frame(px, py, l.tile_w, l.tile_h);
    } else if (bank) {
        ui_blit(px, py, l.tile_w, l.tile_h, bank->contract_silhouette);
    }
    gfx_rect_lines(frame.x, frame.y, frame.w, frame.h, PAL[14]);
    text_box_draw(text);
}

// ---------------------------------------------------------------- 7 puzzle map

void draw_puzzle(const Game *game, const SpriteBank *bank) {
    const Layout &l = g_layout;
    const int tw = l.tile_w, th = l.tile_h;
    const int x = viewport_x0() + (l.map_w - PUZZLE_SIDE * tw) / 2;
    const int y = viewport_y0() + (l.map_h - PUZZLE_SIDE * th) / 2;
    gfx_rect(x, y, PUZZLE_SIDE * tw, PUZZLE_SIDE * th, PAL[8]);
    legacy_window_frame(x, y, PUZZLE_SIDE * tw, PUZZLE_SIDE * th, PAL[4]);
    const Map *map = puzzle_map_for(&s_puzzle, game);
    // Called on each drawing, since the call also keeps the clock: the first one after an opening
    // sets its start.
    const double elapsed = puzzle_elapsed(&s_puzzle);
    // A capture freezes the clock at the opening; it must still show every
    // uncovered piece, not the first one alone.
    const bool all = ui_anim_frozen();
    int wx = 0, wy = 0;
    puzzle_window(game, map, &wx, &wy);
    for (int j = 0; j < PUZZLE_SIDE; ++j) {
        for (int k = 0; k < PUZZLE_SIDE; ++k) {
            const int cx = x + k * tw, cy = y + j * th;
            // An uncovered piece opens once its number is reached. After 0.5 seconds 0.5 / 0.15 is
            // 3.3, so the numbers 0 to 3 may be open. Numbers of covered pieces pass without a
            // change on the screen.
            const bool shown = views_puzzle_piece_uncovered(game, j, k) &&
                               (all || views_puzzle_piece_number(j, k) <= elapsed / PUZZLE_PIECE_SECONDS);
            if (shown) {
                const MapTile *tile = map ? MapGetTile(map, wx + k, wy + j) : nullptr;
                // Without a map, a tile or its art the cell is filled plainly, so an uncovered
                // piece still looks opened when the zone cannot be loaded.
                const Texture art = tile && tile->art ? tile_cache_get(MapStrGet(map, tile->art)) : Texture{};
                if (art.id)
                    ui_blit(cx, cy, tw, th, art);
                else
                    gfx_rect(cx, cy, tw, th, PAL[0]);
                continue;
            }
            const Texture picture = views_puzzle_piece_picture(bank, j, k);
            if (picture.id)
                ui_blit(cx, cy, tw, th, picture);
            else
                gfx_rect(cx, cy, tw, th, PAL[8]);
        }
    }
}

// ---------------------------------------------------------------- 8 world map

bool in_zone(const char *zone, const Game *game) {
    return std::strcmp(zone, game->zone) == 0;
}

void draw_world_map(const Game *game, const Map *map, const Fog *fog) {
    const Resources *res = game->resources;
    const Layout &l = g_layout;
    const int u = unit(), g = glyph_h();
    const bool orb = views_orb_found(game);
    // The wish alone is not enough: without the orb the map keeps to the cells the hero has seen.
    const bool whole = orb && s_worldmap_whole;

    gfx_rect(l.margin_left, l.margin_top, l.design_w - l.margin_left - l.margin_right, g + u, PAL[4]);
    if (res) {
        const char *hint = !orb ? res->ui.ui.press_esc_to_exit
                           : whole ? res->ui.ui.worldmap_hint_your_map
                                   : res->ui.ui.worldmap_hint_whole_map;
        const int band_centre = l.margin_left + (l.design_w - l.margin_left - l.margin_right) / 2;
        bfont_draw_centered(hint, band_centre, l.margin_top + 1, PAL[15]);
    }
    draw_view_panel();
    // Nothing more without a map of at least one cell.
    if (!map || map->width <= 0 || map->height <= 0) return;
    const Panel p = standard_panel();
    // The largest whole cell size that fits both ways, and at least one pixel. With a unit of 1, a
    // view 170 high and a map of 64 by 64 it is the smaller of 232 / 64 = 3 and 162 / 64 = 2, so
    // the map becomes 128 pixels square.
    const int s = std::max(1, std::min(232 * u / map->width, (l.map_h - 8 * u) / map->height));
    const int mw = s * map->width, mh = s * map->height;
    const int mx = p.x + (p.w - mw) / 2;
    const int my = viewport_y0() + (l.map_h - mh) / 2;
    gfx_rect(mx, my, mw, mh, PAL[0]);
    // The whole map ignores the fog. Without fog data and without the whole map no cell counts as
    // seen.
    auto shown = [&](int x, int y) { return whole || (fog && FogSeen(fog, x, y)); };
    for (int y = 0; y < map->height; ++y)
        for (int x = 0; x < map->width; ++x) {
            if (!shown(x, y)) continue;
            const MapTile *t = MapGetTile(map, x, y);
            gfx_rect(mx + x * s, my + y * s, s, s, views_minimap_colour(res, t ? t->terrain : -1));
        }
    // Towns and castles are painted over the terrain, castles last, so a castle wins a shared
    // cell. They come from the pack's full lists, hence the tests for this zone, the map's bounds
    // and the fog.
    for (int i = 0; res && i < res->town_count; ++i) {
        const TownDef &t = res->towns[i];
        if (in_zone(t.zone, game) && MapInBounds(map, t.x, t.y) && shown(t.x, t.y))
            gfx_rect(mx + t.x * s, my + t.y * s, s, s, PAL[10]);
    }
    for (int i = 0; res && i < res->castle_count; ++i) {
        const CastleDef &c = res->castles[i];
        if (in_zone(c.zone, game) && MapInBounds(map, c.x, c.y) && shown(c.x, c.y))
            gfx_rect(mx + c.x * s, my + c.y * s, s, s, PAL[12]);
    }
    // Swaps between 0 and 1 three times a second: at 0.4 seconds 1.2 is cut to 1, at 0.7 seconds
    // 2.1 is cut to 2 and gives 0. That selects palette entry 14 or 12 for the hero's cell.
    const int blink = static_cast<int>(std::fmod(std::trunc(ui_anim_time() * 3.0), 2.0));
    // Painted last, so the hero stays visible on a town or castle, and not tested against the fog.
    if (MapInBounds(map, game->x, game->y))
        gfx_rect(mx + game->x * s, my + game->y * s, s, s, PAL[12 + 2 * std::abs(blink)]);
    char line[32];
    std::snprintf(line, sizeof line, "X=%d Y=%d", game->x, game->y);
    draw_text(line, mx, my + mh + 2, 15);
}

}  // namespace

// Shared by the drawing and by anyone who needs the text's places. The box is set before the
// resources are tested, so without texts the panel's rectangle is still there. Without a game the
// output stays empty.
void legacy_views_spells_layout(const Game *game, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    if (!game) return;
    const SpellsPanel sp = spells_panel(game);
    out->box = BoxRect{sp.p.x, sp.p.y, sp.p.w, sp.p.h};
    const Resources *res = game->resources;
    if (!res) return;
    const int u = unit(), g = glyph_h();
    const SpellsViewTexts &t = res->ui.spells_view;
    int y = sp.p.y + 4 * u;
    text_box_add_centred(out, t.title, sp.p.x + sp.p.w / 2, y, PAL[14]);
    const int pitch = g + u;
    y += pitch;
    text_box_add(out, t.combat_col, sp.left, y, PAL[14]);
    text_box_add(out, t.adventure_col, sp.right, y, PAL[14]);
    char left_line[LINE_SIZE], right_line[LINE_SIZE];
    for (int i = 0; i < SPELLS_LIST_SLOTS; ++i) {
        y += pitch;
        spell_lines(game, i, left_line, right_line, sizeof left_line);
        // A spell with no charge left is listed in the colour of the panel's ground, entry 8, and
        // one with charges in entry 15.
        text_box_add(out, left_line, sp.left, y, PAL[charges(game, i) >= 1 ? 15 : 8]);
        text_box_add(out, right_line, sp.right, y, PAL[charges(game, i + SPELLS_LIST_SLOTS) >= 1 ? 15 : 8]);
    }
}

// Places the box, the picture's frame and the lines of the contract; draw_contract() paints from
// this result alone. Without a contract the box is a tile lower in height and holds one centred
// line.
void legacy_views_contract_layout(const Game *game, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    if (!game) return;
    const Layout &l = g_layout;
    const int u = unit(), g = glyph_h();
    const VillainDef *v = contract_villain(game);
    const int tw = l.tile_w, th = l.tile_h;
    // Centres a width of 240 units and the HUD column between the margins, then goes in 2 units.
    // The width below is 4 units less, so 2 are left at the right as well.
    const int bx = l.margin_left + 2 * u + (l.design_w - l.margin_left - l.margin_right - l.hud_w - 240 * u) / 2;
    const int by = viewport_y0() + th;
    const int bw = 236 * u + l.hud_w;
    const int bh = (v ? 4 : 3) * th;
    out->box = BoxRect{bx, by, bw, bh};
    const int px = bx + 4 * u, py = by + 4 * u;
    // One unit larger than the tile on each side, to leave space for the outline.
    out->picture = BoxRect{px - u, py - u, tw + 2 * u, th + 2 * u};
    const Resources *res = game->resources;
    if (!res) return;
    const ContractViewTexts &cv = res->ui.contract_view;
    if (!v) {
        text_box_add_centred(out, cv.title_no_contract, bx + bw / 2, by + (bh - g) / 2, PAL[15]);
        return;
    }
    const VillainDesc *desc = resources_villain_desc(res, v->id);
    char reward[16];
    std::snprintf(reward, sizeof reward, "%d", v->reward);
    const ZoneDef *zone = resources_zone_by_id(res, v->zone);
    const char *castle = views_villain_castle(game, v->id);
    // Each template is filled with one value. What is missing has a substitute: the text for no
    // alias, the zone's id for an unnamed zone, and the text for an unknown castle. The reward's
    // number lives in the buffer above, which must last until the lines are added.
    const struct {
        const char *templ;
        const char *value;
    } lines[] = {
        {cv.label_name, v->name},
        {cv.label_alias, desc && desc->alias[0] ? desc->alias : cv.alias_none},
        {cv.label_reward, reward},
        {cv.label_last_seen, zone && zone->name[0] ? zone->name : v->zone},
        {cv.label_castle, castle ? castle : cv.castle_unknown},
    };
    const int tx = px + tw + bfont_glyph_w();
    int y = py;
    char line[LINE_SIZE];
    for (const auto &ln : lines) {
        const TemplatePair pair{"VALUE", ln.value};
        resources_format_template(line, sizeof line, ln.templ, &pair, 1);
        text_box_add(out, line, tx, y, PAL[14]);
        y += g;
    }
    // The descriptions are wrapped to the box: broken only at their own
    // newlines, a pack's sentence runs past the box's right edge.
    const int text_w = bx + bw - 4 * u - tx;
    if (desc && desc->features[0]) {
        text_box_add(out, cv.features_header, tx, y, PAL[14]);
        // The new y is what places the crimes below however many lines the features took. Without
        // features the crimes move up into their place.
        y = add_text_lines(out, desc->features, tx, y + g, text_w, 15);
    }
    if (desc && desc->crimes[0]) {
        text_box_add(out, cv.crimes_header, tx, y, PAL[14]);
        add_text_lines(out, desc->crimes, tx, y + g, text_w, 15);
    }
}

// ---------------------------------------------------------------- entry points

void views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites) {
    if (g_layout.modern)
        modern_views_render_draw(game, map, fog, sprites);
    else
        legacy_views_render_draw(game, map, fog, sprites);
}

void legacy_views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites) {
    if (!game) return;
    // The puzzle is not drawn while another view is active, so its closing has to be noticed here.
    // Without this its pieces would not open one by one again on return.
    if (views_active() != VIEW_PUZZLE) s_puzzle.was_open = false;
    switch (views_active()) {
        case VIEW_CHARACTER:
            draw_character(game, sprites);
            break;
        case VIEW_ARMY:
            draw_army(game, sprites);
            break;
        case VIEW_SPELLS:
            draw_spells(game);
            break;
        case VIEW_GATE:
            draw_gate(game);
            break;
        case VIEW_CONTRACT:
            draw_contract(game, sprites);
            break;
        case VIEW_PUZZLE:
            draw_puzzle(game, sprites);
            break;
        case VIEW_WORLD_MAP:
            draw_world_map(game, map, fog);
            break;
        default:
            break;
    }
}

void draw_view_panel() {
    const Panel p = standard_panel();
    gfx_rect(p.x, p.y, p.w, p.h, PAL[8]);
    legacy_window_frame(p.x, p.y, p.w, p.h, PAL[4]);
}

bool views_render_worldmap_whole() {
    return s_worldmap_whole;
}

// Flips the wish whether or not the orb has been found; the drawing decides if it takes effect.
void views_render_worldmap_toggle_hero_only() {
    s_worldmap_whole = !s_worldmap_whole;
}

// Resets the choice in both render modes, so nothing of the last game's map view carries over
// after a change of mode.
void views_render_game_start() {
    s_worldmap_whole = false;
    modern_worldmap_game_start();
}

// ---------------------------------------------------------------- shared by both modes

PackedRgba views_minimap_colour(const Resources *res, int terrain) {
    if (res) {
        const int i = terrain >= TERRAIN_GRASS && terrain <= TERRAIN_DESERT ? terrain : 5;
        return colour_to_packed_rgba(res->minimap_terrain[i]);
    }
    static const int kPalette[5] = {10, 2, 6, 9, 14};
    return terrain >= 0 && terrain < 5 ? PAL[kPalette[terrain]] : PAL[0];
}

// Animates at two frames a second and falls back on the still portrait when there are no frames or
// the chosen one is empty. At 1.6 seconds the tick is 3, which with 2 frames gives frame 1.
Texture views_villain_face(const SpriteBank *bank, int villain) {
    if (!bank || villain < 0 || villain >= bank->villain_count) return Texture{};
    const int n = bank->villain_frame_counts ? bank->villain_frame_counts[villain] : 0;
    if (n > 0 && bank->villain_frames && bank->villain_frames[villain]) {
        const long long tick = std::llabs(static_cast<long long>(std::trunc(ui_anim_time() * 2.0)));
        const Texture frame = bank->villain_frames[villain][tick % n];
        if (frame.id) return frame;
    }
    return at(bank->villain_portrait, bank->villain_count, villain);
}

// Works like the villain's face, at the caller's speed: at 8 frames a second the tick after half a
// second is 4. The ticks come from the shared clock, so figures with equal frame counts move in
// step.
Texture views_troop_figure(const SpriteBank *bank, int troop, double fps) {
    if (!bank || troop < 0 || troop >= bank->troop_count) return Texture{};
    const int n = bank->troop_frame_counts ? bank->troop_frame_counts[troop] : 0;
    if (n > 0 && bank->troop_frames && bank->troop_frames[troop]) {
        const long long tick = std::llabs(static_cast<long long>(std::trunc(ui_anim_time() * fps)));
        const Texture frame = bank->troop_frames[troop][tick % n];
        if (frame.id) return frame;
    }
    return at(bank->troop_sprite, bank->troop_count, troop);
}

// Asks about the zone the hero is in now, so the answer can change when he travels. An unknown
// zone or missing resources count as not found.
bool views_orb_found(const Game *game) {
    const Resources *res = game ? game->resources : nullptr;
    const int zone = res ? resources_zone_index(res, game->zone) : -1;
    return zone >= 0 && zone < game->zone_count && game->orbs_found && game->orbs_found[zone];
}

const char *views_villain_castle(const Game *game, const char *villain_id) {
    for (int i = 0; game && game->castles && i < game->castle_count; ++i) {
        const Castle &c = game->castles[i];
        // The search ends at the villain's castle even when it is not known yet. The caller then
        // gets null, the same answer as for a villain without a castle.
        if (c.owner == OWNER_VILLAIN && std::strcmp(c.villain, villain_id) == 0) return c.known ? c.id : nullptr;
    }
    return nullptr;
}

// Numbers the grid in two passes, row by row: the artifacts first, then the villains. With 8
// artifacts in the grid, for example, the first villain gets number 8. The number does not depend
// on what is uncovered, and a place outside the grid gets the total of 25.
int views_puzzle_piece_number(int row, int column) {
    int n = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < PUZZLE_SIDE; ++j)
            for (int k = 0; k < PUZZLE_SIDE; ++k) {
                const bool artifact = puzzle_grid_entity(j, k) < 0;
                if (artifact != (pass == 0)) continue;
                if (j == row && k == column) return n;
                ++n;
            }
    return n;
}

bool views_puzzle_piece_uncovered(const Game *game, int row, int column) {
    if (!game) return false;
    const int e = puzzle_grid_entity(row, column);
    // A negative entry is an artifact stored as its bitwise complement, which keeps artifact 0
    // apart from villain 0: -1 means artifact 0 and -3 artifact 2. Entries from 0 up are villains.
    if (e < 0) {
        const int a = ~e;
        return game->artifacts_found && a < game->artifact_count && game->artifacts_found[a];
    }
    return game->villains_caught && e < game->villain_count && game->villains_caught[e];
}

// Reads the same coding as the test above, so the picture shown is that of the find which uncovers
// the piece.
Texture views_puzzle_piece_picture(const SpriteBank *bank, int row, int column) {
    if (!bank) return Texture{};
    const int e = puzzle_grid_entity(row, column);
    if (e < 0) return at(bank->icons, bank->artifact_icon_slots, ~e);
    return views_villain_face(bank, e);
}

// Loads the scepter's zone once and again only when the zone or the resources' generation changes.
// The map belongs to the cache and is reloaded in place, so a returned pointer shows the new zone
// after a later call.
const Map *puzzle_map_for(PuzzleMap *cache, const Game *game) {
    const Resources *res = game ? game->resources : nullptr;
    if (!cache || !res || !game->scepter_zone[0]) return nullptr;
    if (!cache->map) cache->map = new Map{};
    if (std::strcmp(cache->zone, game->scepter_zone) != 0 || cache->generation != resources_generation()) {
        // Zone and generation are noted before loading, so a load that fails is remembered too and
        // not tried again on each frame.
        game_copy_id(cache->zone, sizeof cache->zone, game->scepter_zone);
        cache->generation = resources_generation();
        cache->loaded = MapLoadZone(cache->map, res, game->scepter_zone);
    }
    return cache->loaded ? cache->map : nullptr;
}

// Places the 5 by 5 window with the scepter in the middle, then moves it inside the map. On a map
// 64 wide a scepter at 63 gives 61, held to 59; one at 1 gives -1, held to 0. Near an edge the
// scepter is therefore off centre. A map smaller than the window starts at 0.
void puzzle_window(const Game *game, const Map *map, int *x, int *y) {
    int wx = game ? game->scepter_x - 2 : 0;
    int wy = game ? game->scepter_y - 2 : 0;
    if (map) {
        wx = std::max(0, std::min(wx, map->width - PUZZLE_SIDE));
        wy = std::max(0, std::min(wy, map->height - PUZZLE_SIDE));
    }
    if (x) *x = wx;
    if (y) *y = wy;
}

double puzzle_elapsed(PuzzleMap *cache) {
    const double now = ui_anim_time();
    // The clock restarts when the view was closed or when views_changes() differs from the last
    // drawing. The second test catches a reopening with no other view drawn in between. Both are
    // stored afterwards, so the next frame measures from the same start.
    if (!cache->was_open || cache->opened_at != views_changes()) cache->open_time = now;
    cache->was_open = true;
    cache->opened_at = views_changes();
    return now - cache->open_time;
}
