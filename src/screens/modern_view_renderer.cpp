// The modern pages of the hero views: the same data as the legacy panels,
// laid out with the kit's pages, lists, picture boxes and lattice bands.
#include "screens/modern_view_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "screens/legacy_view_renderer.h"
#include "screens/map_render.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "uikit/modern_list.h"
#include "uikit/pages.h"
#include "uikit/text_doc.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"
#include "world/army.h"
#include "world/career.h"
#include "world/game.h"
#include "world/map.h"
#include "world/zone_travel.h"

namespace {

// Draws the hero's character, army, spell, gate, contract and puzzle pages from the game state,
// and passes the world map on to its own renderer. modern_views_render_draw picks the page by the
// active view; each page asks the kit for a body area and divides it by tile and line sizes, so
// the layout follows the window. The row callbacks near the end give the lists their labels and
// enabled state. Two things outlive a frame: the puzzle's state and the map loaded for the gate
// preview.
constexpr int PUZZLE_SIDE = 5;
constexpr double PUZZLE_PIECE_SECONDS = 0.15;
constexpr int LINE_SIZE = 160;
constexpr int BAND = 4;
// The smallest portrait box, kept even for a smaller picture so that the columns beside it have
// room.
constexpr int PORTRAIT_BOX_W = 192;
constexpr int PORTRAIT_BOX_H = 204;

// Kept between frames because the pieces are revealed over time and the map behind them is reused.
PuzzleMap s_puzzle;

// One cached map for the zone last previewed. The zone id and the resource generation together are
// its key, so moving between destinations in one zone loads nothing.
struct GatePreview {
    Map *map = nullptr;
    char zone[32] = "";
    int generation = 0;
    // Remembers a failed load as well, so the preview stays empty instead of showing a map that
    // was not read properly.
    bool loaded = false;
    // Counts load attempts, failed ones included.
    int loads = 0;
} s_preview;

const Resources *res_of(const Game *game) {
    // A null game is allowed here, so callers can ask for texts before they test the game.
    return game && game->resources ? game->resources : resources_current();
}

Texture at(const Texture *list, int count, int i) {
    return list && i >= 0 && i < count ? list[i] : Texture{};
}

int pitch() {
    return uk_line_h();
}

// A texture drawn whole into a box, with a tint.
void blit_tinted(int x, int y, int w, int h, Texture t, PackedRgba tint) {
    // A texture without an id or a size is skipped, which leaves whatever was drawn beneath it.
    if (t.id == 0 || t.width <= 0 || t.height <= 0) return;
    gfx_texture_draw(t, RectF{0, 0, float(t.width), float(t.height)}, RectF{float(x), float(y), float(w), float(h)},
                     tint);
}

// A label on the left and its value right-aligned at `right`.
void label_value(const char *label, const char *value, int x, int right, int y) {
    uk_line(label, x, y, right - x, PAL[14]);
    // An empty or null value leaves the label standing alone.
    if (value && value[0]) bfont_draw_right(value, right, y, PAL[15]);
}

void label_number(const char *label, int value, int x, int right, int y) {
    char text[24];
    std::snprintf(text, sizeof text, "%d", value);
    label_value(label, text, x, right, y);
}

void label_ratio(const char *label, int a, int b, int x, int right, int y) {
    char text[24];
    std::snprintf(text, sizeof text, "%d/%d", a, b);
    label_value(label, text, x, right, y);
}

// A picture cell of the character sheet: normal and edged when had, greyed
// and dimly framed when not.
void sheet_cell(int x, int y, int w, int h, Texture t, bool had) {
    // The PAL[0] ground goes down first, so the cell stays visible as a box when its picture is
    // missing or partly transparent.
    gfx_rect(x, y, w, h, PAL[0]);
    if (had)
        blit_tinted(x, y, w, h, t, 0xffffffffu);
    else
        blit_tinted(x, y, w, h, t, uk_ghost());
    gfx_rect_lines(x - 1, y - 1, w + 2, h + 2, had ? uk_edge() : uk_edge_dim());
}

int artifact_total(const Game *game) {
    // The character sheet has eight artifact cells, so the total shown beside the found count is
    // capped at the same number.
    return std::min(game->artifact_count, 8);
}

// A row of n picture cells centred in a frame of width w: tile-sized with
// gaps of 8 where they fit, else narrower gaps and then smaller cells (kept
// in the tile's shape), never wider than the frame less its margins.
struct CellRow {
    int x;  // the first cell's left edge
    int w, h, gap;
};

CellRow cell_row(int frame_x, int frame_w, int n) {
    const int tw = g_layout.tile_w, th = g_layout.tile_h;
    // With 8 tiles of 48 by 34, a frame of 500 leaves 476 and the full row of 440 fits. A frame of
    // 420 leaves 396: the gap drops to its floor of 2, the row of 398 is still too wide, and the
    // cells shrink to 47 by 33.
    const int room = std::max(n, frame_w - 24);
    CellRow r{0, tw, th, 8};
    if (n * tw + (n - 1) * r.gap > room) {
        r.gap = std::max(2, std::min(8, (room - n * tw) / std::max(1, n - 1)));
        if (n * tw + (n - 1) * r.gap > room) {
            r.w = std::max(1, (room - (n - 1) * r.gap) / n);
            r.h = std::max(1, th * r.w / std::max(1, tw));
        }
    }
    // The final cell and gap sizes must be known before centring. In the narrow case above the row
    // is 390 wide, so it starts 15 pixels into the frame.
    r.x = frame_x + (frame_w - (n * r.w + (n - 1) * r.gap)) / 2;
    return r;
}

// ---------------------------------------------------------------- 2 character

void draw_character(const Game *game, const SpriteBank *bank) {
    const Resources *res = res_of(game);
    if (!res) return;
    const UiTextsFirst &t = res->ui.ui;
    char title[96];
    std::snprintf(title, sizeof title, "%s the %s", game->name, game->rank_title);
    const UiRect c = page_sheet(title, nullptr, KEY_ESCAPE);

    const ClassDef *cls = class_by_id(game->class_id);
    const Texture portrait = cls && bank ? at(bank->class_portrait, bank->class_count, cls->index) : Texture{};
    // A small portrait keeps the box the columns beside it need, as far as
    // the rows of pictures below leave room.
    const int below = 2 * pitch() + 2 * g_layout.tile_h + 36;
    // The box takes at most half the sheet, however wide the portrait is.
    const int pw = std::min(std::max(portrait.width, PORTRAIT_BOX_W), c.w / 2);
    // With a pitch of 20 and tiles 34 high, the rows below need 144. A portrait 100 high on a
    // sheet of 400 gets a box of 212, from the ten text lines; on a sheet of 320 it gets 176, what
    // is left above those rows. The outer maximum lets a tall portrait keep its height, up to that
    // of the sheet.
    const int ph = std::max(std::min(std::max({portrait.height, PORTRAIT_BOX_H, 12 + 10 * pitch()}), c.h - below),
                            std::min(portrait.height, c.h));
    gfx_rect(c.x, c.y, pw, ph, PAL[0]);
    if (portrait.id) ui_blit(c.x, c.y, std::min(portrait.width, pw), std::min(portrait.height, ph), portrait);
    lattice_band_v(c.x + pw, c.y, BAND, ph);
    const int rest_x = c.x + pw + BAND;
    const int rest_w = c.x + c.w - rest_x;
    const int half = rest_w / 2;
    lattice_band_v(rest_x + half - BAND / 2, c.y, BAND, ph);
    const int lx = rest_x + 12, lright = rest_x + half - BAND / 2 - 8;
    const int rx = rest_x + half + BAND / 2 + 12, rright = c.x + c.w - 8;
    // In a small window the columns may hold more rows than the portrait's
    // height: they end there rather than run over the rows of pictures.
    const int zoom = present_get_zoom();
    // The clip works in window pixels while the layout is in unzoomed units, hence the factor. It
    // must be ended before the artifact row, or the pictures below would be cut off.
    gfx_clip_begin(rest_x * zoom, c.y * zoom, rest_w * zoom, ph * zoom);

    int y = c.y + 12;
    uk_line(t.cv_army, lx, y, lright - lx, PAL[14]);
    uk_line(t.cv_campaign, rx, y, rright - rx, PAL[14]);
    y += pitch();
    label_number(t.cv_leadership, game->leadership_current, lx, lright, y);
    label_ratio(t.cv_captured, GameVillainsCaught(game), game->villain_count, rx, rright, y);
    y += pitch();
    label_number(t.cv_commission, game->commission_weekly, lx, lright, y);
    label_ratio(t.cv_artifacts, GameArtifactsFound(game), artifact_total(game), rx, rright, y);
    y += pitch();
    label_number(t.cv_gold, game->gold, lx, lright, y);
    label_number(t.cv_castles, GameCastlesOwned(game), rx, rright, y);
    y += pitch();
    label_number(t.cv_followers, game->followers_killed, rx, rright, y);
    y += pitch();
    label_number(t.cv_score, GameComputeScore(game), rx, rright, y);
    y += pitch();
    label_number(t.cv_days, game->days_left, rx, rright, y);
    // Magic starts four and a half lines below the top, under the heading and three values of the
    // left column. It has its own counter because y has by now run down the longer right column.
    int ly = c.y + 12 + 4 * pitch() + pitch() / 2;
    uk_line(t.cv_magic, lx, ly, lright - lx, PAL[14]);
    ly += pitch();
    label_number(t.cv_spell_power, game->spell_power, lx, lright, ly);
    ly += pitch();
    label_number(t.cv_spell_capacity, game->max_spells, lx, lright, ly);
    ly += pitch();
    char note[LINE_SIZE];
    // A rank above the present one exists only while the next index is inside the class's table;
    // otherwise the top rank text is shown.
    if (cls && game->rank_index + 1 < cls->rank_count) {
        const ClassRank &next = cls->ranks[game->rank_index + 1];
        char count[16];
        // A next rank that needs 6 villains with 4 caught shows 2. The floor of 0 covers a hero
        // who already has enough.
        std::snprintf(count, sizeof count, "%d", std::max(0, next.villains_needed - GameVillainsCaught(game)));
        const TemplatePair pairs[] = {{"RANK", next.name}, {"COUNT", count}};
        resources_format_template(note, sizeof note, t.cv_next, pairs, 2);
    } else {
        std::snprintf(note, sizeof note, "%s", t.cv_top_rank);
    }
    // The note wraps within the left column and is bounded by the bottom of the portrait box.
    uk_flow(lx, ly, lright - lx, lx, ly, c.y + ph, note, PAL[15]);
    gfx_clip_end();

    // Sacred artifacts, then continents and honours, under the portrait.
    int sy = c.y + ph;
    lattice_band_h(c.x, sy, c.w, 2);
    sy += 2 + 8;
    uk_line(t.cv_sacred, c.x + 12, sy, c.w - 24, PAL[14]);
    sy += pitch();
    const CellRow sacred = cell_row(c.x, c.w, 8);
    for (int i = 0; i < 8; ++i) {
        // Eight cells are drawn whatever the game holds; the index test keeps the found flags from
        // being read past their end, and such cells appear greyed.
        const bool found = game->artifacts_found && i < game->artifact_count && game->artifacts_found[i];
        sheet_cell(sacred.x + i * (sacred.w + sacred.gap), sy, sacred.w, sacred.h,
                   bank ? at(bank->icons, bank->artifact_icon_slots, i) : Texture{}, found);
    }
    sy += sacred.h + 8;
    lattice_band_h(c.x, sy, c.w, 2);
    sy += 2 + 8;
    // The honours column needs audiences or rites in the resources. Without either, the continents
    // take the full width and the page ends after them.
    const bool honours = res->audiences || res->rites_per_zone;
    const int cont_w = honours ? c.w / 2 : c.w;
    uk_line(t.cv_continents, c.x + 12, sy, cont_w - 24, PAL[14]);
    const int cells_y = sy + pitch();
    const CellRow lands = cell_row(c.x, cont_w, 4);
    for (int k = 0; k < 4; ++k) {
        const int x = lands.x + k * (lands.w + lands.gap);
        // A place beyond the last zone gets an empty dim frame, so the row keeps its four cells.
        if (k >= res->zone_count) {
            gfx_rect_lines(x - 1, cells_y - 1, lands.w + 2, lands.h + 2, uk_edge_dim());
            continue;
        }
        const bool found = game->zones_discovered && k < game->zone_count && game->zones_discovered[k];
        // Zone icons follow the artifact icons in the same list. With 8 artifact slots, zone 2 is
        // icon 10, which is why this lookup is bounded by icon_count and the artifact one by
        // artifact_icon_slots.
        const Texture icon = bank ? at(bank->icons, bank->icon_count, bank->artifact_icon_slots + k) : Texture{};
        sheet_cell(x, cells_y, lands.w, lands.h, icon, found);
    }
    if (!honours) return;
    const int hx = c.x + cont_w;
    // Starts 8 pixels above the heading to meet the horizontal band, and the added 8 in the height
    // brings it down to the sheet's bottom edge.
    lattice_band_v(hx, sy - 8, BAND, c.y + c.h - sy + 8);
    const int tx = hx + BAND + 12, tright = c.x + c.w - 8;
    int hy = sy;
    uk_line(t.cv_honours, tx, hy, tright - tx, PAL[14]);
    hy += pitch();
    if (res->audiences) {
        label_value(t.cv_blessed, game->blessed ? t.cv_yes : t.cv_no, tx, tright, hy);
        hy += pitch();
        label_number(t.cv_tributes, game->tributes, tx, tright, hy);
        hy += pitch();
    }
    if (res->rites_per_zone) {
        std::string text = std::string(t.cv_rites) + ":";
        bool first = true;
        // Both counts bound the loop because the rites come from the game and the names from the
        // resources.
        for (int k = 0; game->zone_rites && k < game->zone_count && k < res->zone_count; ++k) {
            if (!game->zone_rites[k]) continue;
            const ZoneDef &z = res->zones[k];
            // The first name follows the colon after a space and later ones after a comma, so
            // skipped zones leave no stray separator.
            text += first ? " " : ", ";
            text += z.name[0] ? z.name : z.id;
            first = false;
        }
        if (text.size() > 159) text.resize(159);
        uk_flow(tx, hy, tright - tx, tx, hy, c.y + c.h, text.c_str(), PAL[15]);
    }
}

// ---------------------------------------------------------------- 3 army

void pair_at(const char *label, const char *value, int x, int label_w, int y) {
    uk_line(label, x, y, label_w + 200, PAL[14]);
    // The value starts one glyph after the label width given by the caller, not after this label's
    // own end, so the two values of a column line up.
    bfont_draw(value, x + label_w + bfont_glyph_w(), y, PAL[15]);
}

void draw_army(const Game *game, const SpriteBank *bank) {
    const Resources *res = res_of(game);
    if (!res) return;
    char gold[64];
    uk_gold_text(game, gold, sizeof gold);
    const UiRect c = page_sheet(res->ui.menu_items.army, gold, KEY_ESCAPE);
    const int row_h = c.h / GAME_ARMY_SLOTS;
    const int tw = g_layout.tile_w;
    const ArmyViewTexts &av = res->ui.army_view;
    const int marked = views_army_marked();
    for (int slot = 0; slot < GAME_ARMY_SLOTS; ++slot) {
        const int ry = c.y + slot * row_h;
        if (slot > 0) lattice_band_h(c.x, ry - 1, c.w, 2);
        const ArmySlot &a = game->army[slot];
        const TroopDef *t = troop_by_id(a.troop_id);
        // An empty slot, or one whose troop id is unknown, keeps its share of the height and the
        // band above it but stays blank.
        if (!a.troop_id[0] || a.count <= 0 || !t) continue;
        const int px = c.x + 4, py = ry + 3;
        const int pic_h = row_h - 3 - 3;
        Texture picture = bank ? at(bank->troop_portrait, bank->troop_count, t->index) : Texture{};
        // Without a portrait the troop's sprite is used in the same box.
        if (!picture.id && bank) picture = at(bank->troop_sprite, bank->troop_count, t->index);
        uk_picture_cut(px, py, tw, pic_h, picture);

        const int tx = c.x + tw + 14;
        const int right = c.x + c.w - 12;
        int y = py + 2;
        char line[LINE_SIZE];
        std::snprintf(line, sizeof line, "%d %s", a.count, t->name);
        uk_line(line, tx, y, right - tx, PAL[15]);
        // Widened before the multiplication so that a large stack does not overflow an int. 300
        // troops of 10 hit points make 3000; with a leadership of 2500 the stack is marked out of
        // control and its morale is not shown.
        const long long hp = static_cast<long long>(a.count) * t->hit_points;
        if (hp > game->leadership_current) {
            bfont_draw_right(res->ui.ui.out_of_control, right, y, PAL[12]);
        } else {
            const char m = GameArmySlotMorale(game, slot);
            const char *word = m == 'L' ? res->ui.morale.low : m == 'H' ? res->ui.morale.high : res->ui.morale.normal;
            const int colour = m == 'L' ? 12 : m == 'H' ? 10 : 15;
            bfont_draw_right(word, right, y, PAL[colour]);
            // The morale label is placed from the right, one glyph before the word, so the word
            // must be chosen and measured first.
            bfont_draw_right(av.morale, right - bfont_text_width(word) - bfont_glyph_w(), y, PAL[15]);
        }
        // Three columns of label and value, a third of the width apart.
        const int col_w = (right - tx) / 3;
        const char *labels[2][3] = {{av.skill, av.move, av.g_cost}, {av.hit_points, av.damage, ""}};
        char values[2][3][48];
        std::snprintf(values[0][0], 48, "%d", t->skill_level);
        std::snprintf(values[0][1], 48, "%d", t->move_rate);
        // The division comes before the multiplication and drops the remainder: a cost of 25 with
        // 40 troops gives 2 * 40 = 80.
        std::snprintf(values[0][2], 48, "%lld", static_cast<long long>(t->recruit_cost / 10) * a.count);
        std::snprintf(values[1][0], 48, "%lld", hp);
        std::snprintf(values[1][1], 48, "%lld-%lld", static_cast<long long>(a.count) * t->melee[0],
                      static_cast<long long>(a.count) * t->melee[1]);
        values[1][2][0] = '\0';
        for (int col = 0; col < 3; ++col) {
            // The wider of the two labels in a column sets where both values begin.
            const int lw = std::max(bfont_text_width(labels[0][col]), bfont_text_width(labels[1][col]));
            for (int r = 0; r < 2; ++r)
                if (labels[r][col][0])
                    pair_at(labels[r][col], values[r][col], tx + col * col_w, lw, y + (r + 1) * pitch());
        }
        // The mark is compared by troop, not by slot, so two slots holding the same troop would
        // both be framed.
        if (t->index == marked) {
            gfx_rect_lines(px - 2, py - 2, tw + 4, pic_h + 4, PAL[14]);
            gfx_rect_lines(tx - 4, py - 1, right - tx + 8, 3 * pitch() + 4, PAL[14]);
        }
    }
}

// ---------------------------------------------------------------- 5 gate destinations

const Map *preview_map(const char *zone) {
    const Resources *res = resources_current();
    if (!res || !zone || !zone[0]) return nullptr;
    // Allocated on first use and filled again for later zones; the pointer returned below belongs
    // to this cache, and its contents change with the next zone.
    if (!s_preview.map) s_preview.map = new Map{};
    // New resources may change a zone's map under the same id, so the generation is compared as
    // well.
    if (std::strcmp(s_preview.zone, zone) != 0 || s_preview.generation != resources_generation()) {
        // The key is stored before the load, so a zone that fails is not tried again every frame;
        // it waits for another zone or new resources.
        game_copy_id(s_preview.zone, sizeof s_preview.zone, zone);
        s_preview.generation = resources_generation();
        s_preview.loaded = MapLoadZone(s_preview.map, res, zone);
        ++s_preview.loads;
    }
    return s_preview.loaded ? s_preview.map : nullptr;
}

void draw_preview(UiRect area, const GateDestination *dest) {
    // The ground stays visible where the map has no cell, and fills the area when there is no
    // destination or no map.
    gfx_rect(area.x, area.y, area.w, area.h, PAL[0]);
    if (!dest) return;
    const Map *map = preview_map(dest->zone);
    if (!map) return;
    const int tw = g_layout.tile_w, th = g_layout.tile_h;
    // The destination's cell is centred, and its neighbours are placed from it by whole tiles.
    const int ax = area.x + (area.w - tw) / 2, ay = area.y + (area.h - th) / 2;
    const int zoom = present_get_zoom();
    // The outer cells reach beyond the area and are cut here rather than drawn over the list and
    // the bands.
    gfx_clip_begin(area.x * zoom, area.y * zoom, area.w * zoom, area.h * zoom);
    // An area 300 wide with tiles of 48 holds 6, so cols is 4 and the nine columns, 432 wide,
    // cover it on both sides.
    const int cols = area.w / tw / 2 + 1, rows = area.h / th / 2 + 1;
    for (int dy = -rows; dy <= rows; ++dy)
        for (int dx = -cols; dx <= cols; ++dx) {
            const int x = dest->x + dx, y = dest->y + dy;
            if (!MapInBounds(map, x, y)) continue;
            map_render_cell(map, x, y, Vec2{float(ax + dx * tw), float(ay + dy * th)}, Vec2{float(tw), float(th)});
        }
    // Three nested frames: PAL[0] on either side of PAL[14], so the mark keeps an edge against
    // tiles of a similar colour.
    gfx_rect_lines(ax - 1, ay - 1, tw + 2, th + 2, PAL[0]);
    gfx_rect_lines(ax - 2, ay - 2, tw + 4, th + 4, PAL[14]);
    gfx_rect_lines(ax - 3, ay - 3, tw + 6, th + 6, PAL[0]);
    gfx_clip_end();
}

void draw_gate(const Game *game) {
    const Resources *res = res_of(game);
    if (!res) return;
    const char *title = views_gate_is_town() ? res->ui.ui2.gate_title_town : res->ui.ui2.gate_title_castle;
    const UiRect c = page_menu_body(title, game->name, 0);
    const int n = views_gate_count();
    const int row = views_gate_row();
    // Rows from n on belong to the foot. With 5 destinations, row 5 is the travel row and row 6 is
    // cancel. The foot is drawn first because it returns the height at which the list has to end.
    const int band_y = uk_foot_rows(c, 2, row >= n ? row - n : -1, gate_foot_row, nullptr, GATE_FOOT_TOUCH_LIST);
    const int list_w = 16 * bfont_glyph_w() + 24;
    const int list_h = band_y - c.y;
    // While the foot has the cursor the list gets -1 and shows no highlight.
    ml_list_draw(c.x, c.y, list_w, list_h, n, row < n ? views_gate_cursor() : -1, gate_row, nullptr,
                 GATE_TOUCH_LIST, uk_ink());
    lattice_band_v(c.x + list_w, c.y, BAND, list_h);
    const UiRect preview{c.x + list_w + BAND, c.y, c.w - list_w - BAND, list_h};
    // The preview follows the chosen destination even while the cursor stands on the foot, so the
    // player still sees where the travel row leads.
    draw_preview(preview, views_gate_dest(views_gate_cursor()));
}

// ---------------------------------------------------------------- 6 contract

void draw_contract(const Game *game, const SpriteBank *bank) {
    const Resources *res = res_of(game);
    if (!res) return;
    const ContractViewTexts &cv = res->ui.contract_view;
    const VillainDef *v = game->active_contract[0] ? villain_by_id(game->active_contract) : nullptr;
    // The view state is told on every draw, before the page splits, whether there is a villain to
    // show.
    views_contract_set_active(v != nullptr);
    // The smaller tile side keeps the box square whatever the tile's shape.
    const int box = 2 * std::min(g_layout.tile_w, g_layout.tile_h);
    // An active id that names no villain is treated as no contract, so the code after this block
    // can rely on v.
    if (!v) {
        const UiRect c = page_sheet(cv.title_no_contract, nullptr, KEY_ESCAPE);
        uk_picture(c.x + (c.w - box) / 2, c.y + 12, box, box, bank ? bank->contract_silhouette : Texture{});
        uk_words_centred(res->banners.cv_no_contract_hint, c.x + c.w / 2, c.y + 12 + box + 12, c.w - 24, 8, PAL[15]);
        return;
    }
    char title[LINE_SIZE], reward[LINE_SIZE], number[16];
    const TemplatePair name_pair{"NAME", v->name};
    resources_format_template(title, sizeof title, res->banners.cv_wanted, &name_pair, 1);
    std::snprintf(number, sizeof number, "%d", v->reward);
    const TemplatePair reward_pair{"VALUE", number};
    resources_format_template(reward, sizeof reward, cv.label_reward, &reward_pair, 1);
    const UiRect c = page_sheet(title, reward, KEY_ESCAPE);
    uk_picture(c.x + 12, c.y + 12, box, box, views_villain_face(bank, v->index));

    const VillainDesc *desc = resources_villain_desc(res, v->id);
    const ZoneDef *zone = resources_zone_by_id(res, v->zone);
    const char *castle_id = views_villain_castle(game, v->id);
    const CastleDef *castle = castle_id ? resources_castle_by_id(res, castle_id) : nullptr;
    TextDoc doc{};
    uk_doc_labeled(&doc, cv.label_name, v->name);
    // This page keeps the alias line and writes a text for none, while the two longer sections
    // below disappear when they are empty.
    uk_doc_labeled(&doc, cv.label_alias, desc && desc->alias[0] ? desc->alias : cv.alias_none);
    uk_doc_labeled(&doc, cv.label_last_seen, zone && zone->name[0] ? zone->name : v->zone);
    uk_doc_labeled(&doc, cv.label_castle,
                   castle ? (castle->name[0] ? castle->name : castle->id) : castle_id ? castle_id : cv.castle_unknown);
    if (desc && desc->features[0]) {
        uk_doc_gap(&doc);
        uk_doc_add(&doc, cv.features_header, PAL[14]);
        uk_doc_add(&doc, desc->features, PAL[15]);
    }
    if (desc && desc->crimes[0]) {
        uk_doc_gap(&doc);
        uk_doc_add(&doc, cv.crimes_header, PAL[14]);
        uk_doc_add(&doc, desc->crimes, PAL[15]);
    }
    const UiRect text{c.x + 12, c.y + 12, c.w - 24, c.h - 24};
    // The text area starts at the same corner as the picture. The box passed here keeps the lines
    // clear of it, with 12 pixels added to the width as a margin.
    uk_doc_draw(&doc, text, box + 12, box, -1, true);
}

// ---------------------------------------------------------------- 7 puzzle map

void draw_puzzle(const Game *game, const SpriteBank *bank) {
    const Resources *res = res_of(game);
    if (!res) return;
    const int tw = g_layout.tile_w, th = g_layout.tile_h;
    UiRect left{};
    // Lays out the text sheet beside a space five tiles wide and returns that space in left, where
    // the pieces go.
    const UiRect c = page_sheet_beside(PUZZLE_SIDE * tw, res->ui.menu_items.gm_puzzle, nullptr, &left);
    // The counts below start from the height the legend really reached, so a longer text pushes
    // them down.
    int y = uk_flow(c.x + 12, c.y + 12, c.w - 24, c.x + 12, c.y, c.y + c.h, res->banners.puzzle_legend, PAL[15]);
    y += pitch();
    label_ratio(res->ui.ui.cv_captured, GameVillainsCaught(game), game->villain_count, c.x + 12, c.x + c.w - 12, y);
    y += pitch();
    label_ratio(res->ui.ui.cv_artifacts, GameArtifactsFound(game), artifact_total(game), c.x + 12, c.x + c.w - 12,
                y);

    const Map *map = puzzle_map_for(&s_puzzle, game);
    const double elapsed = puzzle_elapsed(&s_puzzle);
    // With animation frozen there is no waiting, and every uncovered piece appears at once.
    const bool all = ui_anim_frozen();
    int wx = 0, wy = 0;
    // Gives the map position of the top left piece; column k and row j are added to it below.
    puzzle_window(game, map, &wx, &wy);
    const int x0 = left.x + (left.w - PUZZLE_SIDE * tw) / 2;
    const int y0 = left.y + (left.h - PUZZLE_SIDE * th) / 2;
    const Vec2 size{float(tw), float(th)};
    for (int j = 0; j < PUZZLE_SIDE; ++j)
        for (int k = 0; k < PUZZLE_SIDE; ++k) {
            const int px = x0 + k * tw, py = y0 + j * th;
            // A piece must be uncovered and its turn must have come. After 0.5 seconds the
            // quotient is 3.33, so numbers up to 3 are shown and number 4 still has its cover.
            const bool shown = views_puzzle_piece_uncovered(game, j, k) &&
                               (all || views_puzzle_piece_number(j, k) <= elapsed / PUZZLE_PIECE_SECONDS);
            if (shown) {
                gfx_rect(px, py, tw, th, PAL[0]);
                const MapTile *tile = map ? MapGetTile(map, wx + k, wy + j) : nullptr;
                // A tile with something on it is drawn as bare ground, so the puzzle does not give
                // away what stands there.
                if (tile && tile->interaction != INTERACT_NONE)
                    map_render_cell_ground(map, wx + k, wy + j, Vec2{float(px), float(py)}, size);
                else if (tile)
                    map_render_cell(map, wx + k, wy + j, Vec2{float(px), float(py)}, size);
                continue;
            }
            const Texture picture = views_puzzle_piece_picture(bank, j, k);
            // A piece without a picture is filled with a flat colour, so it still hides the map.
            if (picture.id)
                ui_blit(px, py, tw, th, picture);
            else
                gfx_rect(px, py, tw, th, PAL[8]);
        }
    // Turns the map position into a place in the window: x = 12 with the window starting at 10 is
    // column 2. It runs after the pieces so that they do not paint over the frame, and a position
    // outside the five by five window draws none.
    const int sk = game->scepter_x - wx, sj = game->scepter_y - wy;
    if (map && sk >= 0 && sk < PUZZLE_SIDE && sj >= 0 && sj < PUZZLE_SIDE) {
        const int px = x0 + sk * tw, py = y0 + sj * th;
        gfx_rect_lines(px, py, tw, th, PAL[14]);
        gfx_rect_lines(px + 1, py + 1, tw - 2, th - 2, PAL[14]);
    }
}

}  // namespace

// ---------------------------------------------------------------- entry points

void modern_views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites) {
    // The page functions read the game without testing it, so this is where a null one is stopped.
    if (!game) return;
    switch (views_active()) {
        case VIEW_CHARACTER:
            draw_character(game, sprites);
            break;
        case VIEW_ARMY:
            draw_army(game, sprites);
            break;
        case VIEW_SPELLS: {
            const Resources *res = res_of(game);
            // List 0 is the adventure list, so combat spells opened from here are shown as
            // belonging to a fight. The texts are guarded because the resources may be missing.
            modern_spells_draw(game, 0, views_spells_cursor(), res ? res->ui.spells_view.title : "", game->name,
                               res ? res->ui.menu_items.gm_close : "");
            break;
        }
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
            modern_worldmap_draw(game, map, fog);
            break;
        default:
            break;
    }
}

void modern_spells_draw(const Game *game, int list, int cursor, const char *title, const char *right_text,
                        const char *back_label) {
    const Resources *res = res_of(game);
    const UiRect c = page_full_body(title, right_text);
    // The tab follows from the cursor, so moving into the other half of the spells changes the
    // list shown.
    const int shown = views_spells_list(cursor);
    const int tab_h = pitch() + 12;
    const int tab_w = (c.w - BAND) / 2;
    spells_tab(res ? res->ui.spells_view.combat_col : "", c.x, c.y, tab_w, tab_h, shown == 0, 0);
    lattice_band_v(c.x + tab_w, c.y, BAND, tab_h);
    spells_tab(res ? res->ui.spells_view.adventure_col : "", c.x + tab_w + BAND, c.y, c.w - tab_w - BAND, tab_h,
               shown == 1, 1);
    lattice_band_h(c.x, c.y + tab_h, c.w, BAND);

    const int exit_h = ml_list_height(1);
    const int desc_h = 2 * pitch() + 16;
    const int list_y = c.y + tab_h + BAND;
    // The page is measured from the bottom up: the exit row, then two lines of description, and
    // the spell list gets the height that remains.
    const int exit_y = c.y + c.h - exit_h;
    const int desc_y = exit_y - BAND - desc_h;
    const int list_h = desc_y - BAND - list_y;
    SpellRows rows{game, list};
    const int first = shown * SPELLS_LIST_SLOTS;
    // Cursor and rows count through both lists. If a list had 7 slots, cursor 9 would lie in the
    // second, which starts at 7, and highlight its row 2. On the exit row the list gets -1.
    const bool in_list = cursor >= first && cursor < first + SPELLS_LIST_SLOTS;
    ml_list_draw_ex(c.x, list_y, c.w, list_h, SPELLS_LIST_SLOTS, in_list ? cursor - first : -1, spell_row, &rows,
                    SPELLS_TOUCH_LIST, uk_ink(), first);

    lattice_band_h(c.x, desc_y - BAND, c.w, BAND);
    if (cursor >= 0 && cursor < SPELLS_SLOTS && res) {
        const SpellDef *spell = spell_by_index(cursor);
        // The first half of the spells is for combat and list 1 is the combat list, so the two
        // tests agree when the spell can be used in the present place.
        const bool this_kind = (cursor < SPELLS_LIST_SLOTS) == (list == 1);
        const char *text = "";
        if (!this_kind) {
            text = list == 1 ? res->banners.gmr_spell_on_map : res->banners.gmr_spell_in_fight;
        } else if (!views_spell_castable(game, list == 1, cursor)) {
            text = res->banners.gmr_no_spell_held;
        } else if (spell) {
            const char *brief = resources_spell_brief(res, spell->id);
            const char *lore = resources_spell_lore(res, spell->id);
            // The short text is preferred, then the spell's own description, then the lore, and an
            // empty string if none exists.
            text = brief && brief[0] ? brief : spell->description[0] ? spell->description : lore ? lore : "";
        }
        uk_lines_draw(text, c.x + 12, desc_y + 8, c.w - 24, 2, PAL[15]);
    }
    lattice_band_h(c.x, exit_y - BAND, c.w, BAND);
    // The cast fits the list's untyped user pointer; exit_row only reads the string. The row
    // number passed is the one the cursor takes on the exit.
    ml_list_draw_ex(c.x, exit_y, c.w, exit_h, 1, cursor == SPELLS_EXIT_ROW ? 0 : -1, exit_row,
                    const_cast<char *>(back_label ? back_label : ""), SPELLS_TOUCH_LIST, uk_ink(), SPELLS_EXIT_ROW);
}

void spells_tab(const char *text, int x, int y, int w, int h, bool selected, int tab) {
    bfont_draw_centered(text ? text : "", x + w / 2, y + (h - bfont_glyph_h()) / 2, PAL[selected ? 14 : 8]);
    if (selected) gfx_rect(x + 12, y + h - 3, w - 24, 2, PAL[14]);
    // Registers the tab as a touch target in the same list as the spells. SPELLS_TAB_ROW is added
    // so that a tap on a tab can be told from one on a spell.
    ui_tile_row(x, y, w, h, SPELLS_TOUCH_LIST, SPELLS_TAB_ROW + tab);
}

bool spell_row(void *user, int row, char *label, char *hint, int size) {
    const SpellRows *rows = static_cast<const SpellRows *>(user);
    const Game *game = rows ? rows->game : nullptr;
    // The row is the spell's index across both lists, not its place on the tab shown.
    const SpellDef *spell = spell_by_index(row);
    std::snprintf(label, static_cast<size_t>(size), "%s", spell ? spell->name : "");
    // Missing charges, or an index beyond them, count as 0, so the row still draws.
    const int charges =
        game && game->spell_charges && row >= 0 && row < game->spell_count ? game->spell_charges[row] : 0;
    const Resources *res = res_of(game);
    if (res && res->max_per_spell && game)
        std::snprintf(hint, static_cast<size_t>(size), "%d/%d", charges, game->max_spells);
    else
        std::snprintf(hint, static_cast<size_t>(size), "%d", charges);
    // The row's enabled state comes from the same test that picks the description text, with list
    // 1 again meaning combat.
    return views_spell_castable(game, rows && rows->list == 1, row);
}

bool exit_row(void *user, int row, char *label, char *hint, int size) {
    (void)row;
    std::snprintf(label, static_cast<size_t>(size), "%s", user ? static_cast<const char *>(user) : "");
    ml_exit_hint(hint);
    return true;
}

bool gate_row(void *user, int row, char *label, char *hint, int size) {
    (void)user;
    (void)hint;
    // A row without a destination gets an empty label and is disabled.
    const GateDestination *d = views_gate_dest(row);
    std::snprintf(label, static_cast<size_t>(size), "%s", d ? d->name : "");
    return d != nullptr;
}

bool gate_foot_row(void *user, int row, char *label, char *hint, int size) {
    (void)user;
    const Resources *res = resources_current();
    if (!res) return false;
    if (row == 0) {
        // The travel row names the destination under the list cursor, so its label changes with
        // the list. Without a destination the names are empty and the row is disabled.
        const GateDestination *d = views_gate_dest(views_gate_cursor());
        const ZoneDef *zone = d ? resources_zone_by_id(res, d->zone) : nullptr;
        const TemplatePair pairs[] = {{"TOWN", d ? d->name : ""},
                                      {"ZONE", zone && zone->name[0] ? zone->name : d ? d->zone : ""}};
        resources_format_template(label, size, res->banners.gate_travel, pairs, 2);
        return d != nullptr;
    }
    // Any other row is cancel, which stays enabled even when there is nowhere to travel.
    std::snprintf(label, static_cast<size_t>(size), "%s", res->banners.count_cancel);
    ml_exit_hint(hint);
    return true;
}

int modern_gate_preview_loads() {
    // Shows whether the cache works: moving among destinations of one zone leaves the number
    // unchanged, and a change of zone adds one.
    return s_preview.loads;
}
