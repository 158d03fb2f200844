// The legacy render mode's boxes over the map.
#include "screens/legacy_overlay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "screens/overlay.h"
#include "screens/spells_gate_controls.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

// The filled corner and its outline are two separate drawings, in panel() and in the toast, so
// both must take the same roundness and segment count to follow one curve.
constexpr float kRoundness = 0.05f;
constexpr int kSegments = 6;
constexpr int kLineSize = 128;
// At most this many castle troops enter the draw for a town's figure. The pool's size is the
// divisor of the hash, so for a pack with more such troops another limit gives its towns other
// figures.
constexpr int kTownPoolMax = 32;
// A row's key is the single character '1' + row, so eight rows use '1' to '8'. With more than nine
// rows the character would no longer be a digit.
constexpr int kControlRowsMax = 8;
constexpr int kMenuList = 1;
// Mixed into the world seed before the town's name is hashed. Another value would change which
// troop stands in the towns of existing games.
constexpr uint64_t kTownHashSeed = 0xa1b2c3u;

int unit() {
    return g_layout.unit;
}

// Prefers the resources the game holds and falls back on the current ones. The result can still be
// null, and the callers test it.
const Resources *res_of(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

void panel(int x, int y, int w, int h) {
    gfx_rect_rounded(x, y, w, h, kRoundness, kSegments, PAL[1]);
    gfx_rect_rounded_lines(x, y, w, h, kRoundness, kSegments, PAL[14]);
}

// Where a dialog box stands and how it breaks its text.
struct DialogBox {
    int x, y, w, h;
    int margin;
    int text_w;
    // Added once below the header, and not at all when there is none.
    int header_gap;
    int lines;  // body lines a page
};

// The one source of a dialog's geometry: page count, layout and drawing all ask here, so they
// agree on where lines and pages break. With a glyph of 8 by 8 the centred box is 288 by 128. The
// top offset of 2, one header line, the gap of 4 and 14 body lines take 2 + 8 + 4 + 112 = 126 of
// that height.
DialogBox dialog_box(bool centred) {
    const Layout &l = g_layout;
    DialogBox b{};
    if (centred) {
        b.w = 36 * bfont_glyph_w();
        b.h = 16 * bfont_glyph_h();
        b.x = (l.design_w - b.w) / 2;
        b.y = (l.design_h - b.h) / 2;
        b.margin = 4;
        b.text_w = b.w - 8;
        b.header_gap = 4;
        b.lines = 14;
    } else {
        screens_text_rect(&b.x, &b.y, &b.w, &b.h);
        b.margin = 4 * unit();
        b.text_w = 30 * bfont_glyph_w();
        b.header_gap = 1;
        b.lines = 7;
    }
    return b;
}

// Counts with the same line breaker the layout uses, so both see the same breaks. The pointer that
// moves along the text is this function's own copy; the caller's stays at the start.
int count_lines(const char *text, int width) {
    char line[kLineSize];
    int lines = 0;
    while (bfont_take_line(&text, width, line, sizeof line) > 0)
        ++lines;
    return lines;
}

// The panel goes first because the text is drawn on top of it. The layout works out the box a
// second time from the same globals, so the two rectangles match.
void draw_dialog_ex(bool centred) {
    const DialogBox b = dialog_box(centred);
    panel(b.x, b.y, b.w, b.h);
    TextBox text;
    legacy_overlay_dialog_layout(centred, &text);
    text_box_draw(text);
}

Texture backdrop(const SpriteBank *bank, int kind) {
    switch (kind) {
        case BACKDROP_CASTLE:
            return bank->castle_backdrop;
        case BACKDROP_TOWN:
            return bank->town_backdrop;
        case BACKDROP_PLAINS:
            return bank->plains_backdrop;
        case BACKDROP_FOREST:
            return bank->forest_backdrop;
        case BACKDROP_HILLCAVE:
            return bank->hillcave_backdrop;
        case BACKDROP_DUNGEON:
            return bank->dungeon_backdrop;
        case BACKDROP_ALCOVE:
            // A bank without a picture of its own for the alcove shows the hill cave instead.
            return bank->alcove_backdrop.id != 0 ? bank->alcove_backdrop : bank->hillcave_backdrop;
        default:
            return Texture{};
    }
}

// Picks an animation frame by a running counter and falls back on the still picture when there are
// no frames or the chosen one is empty. With 4 frames a counter of 7 gives frame 3, and so does
// -7. The count is tested first because it is the divisor.
Texture frame_of(const Texture *frames, int count, int counter, Texture still) {
    if (frames && count > 0) {
        const Texture t = frames[std::abs(counter) % count];
        if (t.id != 0) return t;
    }
    return still;
}

void draw_figure(const SpriteBank *bank, int kind, int troop_row, int counter, int x, int y) {
    const Layout &l = g_layout;
    const int u = unit();
    // The figure's cell starts one tile in from the picture's left edge and ends 4 units above its
    // bottom. For a tile 34 units high the top lies at 102 - 4 - 34 = 64 units.
    const int cell_x = x + l.tile_w, cell_y = y + 102 * u - 4 * u - l.tile_h;
    const bool alcove_figure = bank->alcove_figure.id != 0 || bank->alcove_figure_anim_count > 0;
    if (kind == BACKDROP_ALCOVE && alcove_figure) {
        const Texture t = frame_of(bank->alcove_figure_anim, bank->alcove_figure_anim_count, counter,
                                   bank->alcove_figure);
        const Resources *res = resources_current();
        // A width in the resources means the pack places the figure itself, in picture units
        // scaled here to design pixels. Without one the figure takes the same cell as a troop.
        if (res && res->sprites.alcove_figure_w > 0) {
            const SpritePaths &s = res->sprites;
            ui_blit(x + u * s.alcove_figure_x, y + u * s.alcove_figure_y, u * s.alcove_figure_w,
                    u * s.alcove_figure_h, t);
        } else {
            ui_blit(cell_x, cell_y, l.tile_w, l.tile_h, t);
        }
        // An alcove figure replaces the troop. When the bank has none, the alcove goes on to draw
        // the troop row like the other kinds.
        return;
    }
    // A row outside the bank's troops, such as a negative one, leaves the backdrop without a
    // figure.
    if (troop_row < 0 || troop_row >= bank->troop_count) return;
    // The bank's three troop arrays may each be null, so each has its own fallback before
    // frame_of() chooses among them.
    const Texture still = bank->troop_sprite ? bank->troop_sprite[troop_row] : Texture{};
    const int count = bank->troop_frame_counts ? bank->troop_frame_counts[troop_row] : 0;
    const Texture *frames = bank->troop_frames ? bank->troop_frames[troop_row] : nullptr;
    const Texture t = frame_of(frames, count, counter, still);
    if (t.id != 0 && t.width > 0) ui_blit(cell_x, cell_y, l.tile_w, l.tile_h, t);
}

struct KeyLine {
    const char *key;
    const char *meaning;
};

}  // namespace

// The count must use the width and lines a page that the layout uses, or paging would stop early
// or run on to an empty page. A missing or empty body still counts as one page, since the box is
// shown all the same.
int legacy_overlay_dialog_page_count() {
    const char *body = dialog_body_text();
    if (!body || !body[0]) return 1;
    // The victory box is wider and taller than the note box: its pages are
    // counted as it breaks them, so that no empty page follows its text.
    const DialogBox b = dialog_box(dialog_kind() == DIALOG_VICTORY);
    const int lines = count_lines(body, b.text_w);
    // Rounds up: 15 lines at 7 a page give (15 + 6) / 7 = 3 pages.
    const int pages = (lines + b.lines - 1) / b.lines;
    return pages < 1 ? 1 : pages;
}

// Clears the output, then adds the header and the current page of the body. The header is laid out
// again on each page. Without a body the box and the header remain.
void legacy_overlay_dialog_layout(bool centred, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    const DialogBox b = dialog_box(centred);
    out->box = BoxRect{b.x, b.y, b.w, b.h};
    const int g = bfont_glyph_h();
    int ty = b.y + 2;
    char line[kLineSize];

    const char *header = dialog_header_text();
    if (header && header[0]) {
        // The header gets as many drawn lines as it was written in, two for one newline. Whatever
        // wraps beyond that number is left out, so a wide header does not push the body down.
        int n = 1;
        for (const char *c = header; *c; ++c)
            if (*c == '\n') ++n;
        for (int i = 0; i < n; ++i) {
            if (bfont_take_line(&header, b.text_w, line, sizeof line) <= 0) break;
            if (centred)
                text_box_add_centred(out, line, b.x + b.w / 2, ty, PAL[14]);
            else
                text_box_add(out, line, b.x + b.margin, ty, PAL[14]);
            ty += g;
        }
        ty += b.header_gap;
    }

    const char *body = dialog_body_text();
    if (!body) return;
    // Page numbers start at 0: page 2 of the normal box skips 14 lines.
    const int skip = dialog_page_current() * b.lines;
    // Lines have no fixed length, so the start of a page is found by breaking the text again from
    // its beginning. A body that ends during the skip leaves the page without body lines.
    for (int i = 0; i < skip; ++i)
        if (bfont_take_line(&body, b.text_w, line, sizeof line) <= 0) return;
    for (int i = 0; i < b.lines; ++i) {
        if (bfont_take_line(&body, b.text_w, line, sizeof line) <= 0) break;
        text_box_add(out, line, b.x + b.margin, ty, PAL[15]);
        ty += g;
    }
}

void legacy_overlay_draw_dialog() {
    draw_dialog_ex(false);
}

void legacy_overlay_draw_dialog_centered() {
    draw_dialog_ex(true);
}

// Draws the current menu level as a centred box. The height counts two rows more than the entries:
// one for the title, the other to cover the space around it. With a glyph of 8, a unit of 1 and 5
// entries a row is 10 high and the box 10 * 7 + 8 = 78.
void legacy_overlay_draw_menu() {
    const Layout &l = g_layout;
    const int u = unit();
    const int g = bfont_glyph_h();
    const int entries = views_menu_entry_count();
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int rh = g + 2 * u;
    const int w = 160 * u;
    const int h = rh * (entries + 2) + 8 * u;
    const int x = x0 + (l.map_w - w) / 2;
    const int y = y0 + (l.map_h - h) / 2;
    panel(x, y, w, h);
    const char *title = views_menu_title();
    int ry = y + 4 * u;
    if (title) {
        bfont_draw_centered(title, x + 80 * u, ry, PAL[14]);
        ry += rh + 2 * u;
    }
    const int cursor = views_menu_cursor();
    // Space for the ">" is kept on all rows, so a label does not move when the cursor reaches it.
    const int text_x = x + 6 * u + bfont_glyph_w() + 4 * u;
    for (int i = 0; i < entries; ++i) {
        const char *label = views_menu_entry_label(i);
        // An entry without a label takes no space, since the row position is not advanced.
        if (!label) continue;
        char text[64];
        if (views_menu_entry_is_submenu(i))
            std::snprintf(text, sizeof text, "%s >", label);
        else
            std::snprintf(text, sizeof text, "%s", label);
        const bool selected = i == cursor;
        if (selected) bfont_draw(">", x + 6 * u, ry, PAL[14]);
        bfont_draw(text, text_x, ry, selected ? PAL[14] : PAL[15]);
        // The touch row carries the entry's index and not its place on the screen; the two differ
        // once an entry has been skipped.
        ui_tile_row(x, ry, w, rh, kMenuList, i);
        ry += rh;
    }
}

// Fills the whole map view: the picture, the figure on it, then bands around the picture that hide
// the map. An unknown kind, a missing bank or an empty picture gives a plain area in place of the
// picture.
void legacy_overlay_draw_location_backdrop(const Game *game, const SpriteBank *bank, int kind, int troop_row,
                                           int frame_counter) {
    (void)game;
    const Layout &l = g_layout;
    const int u = unit();
    if (kind < BACKDROP_NONE || kind > BACKDROP_ALCOVE) kind = BACKDROP_NONE;
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int w = 240 * u, h = 102 * u;
    const int x = x0 + (l.map_w - w) / 2;
    // Centres a block of 170 units, not the picture's 102. In a view exactly 170 units high the
    // picture sits at the top with 68 units free below it.
    const int y = y0 + (l.map_h - 170 * u) / 2;
    const Texture picture = bank ? backdrop(bank, kind) : Texture{};
    if (picture.id != 0 && picture.width > 0)
        ui_blit(x, y, w, h, picture);
    else
        gfx_rect(x, y, w, h, PAL[0]);
    if (bank) draw_figure(bank, kind, troop_row, frame_counter, x, y);
    // The four bands come after the figure, so a part of it that reaches outside the picture is
    // painted over. Each is drawn only if it has a positive size.
    if (y > y0) gfx_rect(x0, y0, l.map_w, y - y0, PAL[0]);
    if (x - x0 > 0) gfx_rect(x0, y, x - x0, h, PAL[0]);
    const int right = x0 + l.map_w - x - w;
    if (right > 0) gfx_rect(x + w, y, right, h, PAL[0]);
    const int below = y0 + l.map_h - y - h;
    if (below > 0) gfx_rect(x0, y + h, l.map_w, below, PAL[0]);
}

// Hashes the town's name byte by byte onto the seed, so one world shows the same troop in a town
// at each visit. Without a game the seed is 0: "AB" gives 65 * 131 + 66 = 8581, and with a pool of
// 5 that picks entry 1. Reading the name as unsigned char keeps the result the same whether or not
// plain char is signed.
int legacy_town_backdrop_troop(const Game *game, const char *town_name) {
    const Resources *res = res_of(game);
    int pool[kTownPoolMax];
    int pool_size = 0;
    const int troops = res ? res->troop_count : 0;
    for (int i = 0; i < troops && pool_size < kTownPoolMax; ++i)
        if (std::strcmp(res->troops[i].dwelling, "castle") == 0) pool[pool_size++] = i;
    uint64_t hash = game ? game->seed ^ kTownHashSeed : 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(town_name ? town_name : ""); *c; ++c)
        hash = hash * 131u + *c;
    if (pool_size > 0) return pool[hash % static_cast<uint64_t>(pool_size)];
    // With no castle troop in the pack the choice falls on all troops. The divisor is kept at 1 or
    // more, so an empty list gives row 0.
    return static_cast<int>(hash % static_cast<uint64_t>(troops > 1 ? troops : 1));
}

void legacy_overlay_draw_town(const Game *game, const SpriteBank *bank) {
    const Layout &l = g_layout;
    const Resources *res = res_of(game);
    const int u = unit();
    const char *name = views_town_display_name();
    const int counter = static_cast<int>(ui_anim_time() * 6.66);
    legacy_overlay_draw_location_backdrop(game, bank, BACKDROP_TOWN, legacy_town_backdrop_troop(game, name),
                                          counter);

    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int lh = bfont_glyph_h() + u;
    const int rows = views_town_row_count();
    const int w = 240 * u + l.hud_w;
    const int h = lh * (rows + 2) + 12 * u;
    const int x = l.margin_left + (l.design_w - (w + l.margin_left + l.margin_right)) / 2;
    const int y = y0 + l.map_h - h;
    panel(x, y, w, h);

    // Lifts the title by three eighths of a line, but no higher than one unit inside the panel.
    // With a unit of 1 and a line of 9 it is 4 - 2 - 1 = 1, just at that limit.
    int ty = y + 4 * u - lh / 4 - lh / 8;
    if (ty < y + u) ty = y + u;
    char title[96];
    char gold[24];
    char thousands[16];
    // Whole thousands, rounded down: 12999 gold shows as 12.
    std::snprintf(thousands, sizeof thousands, "%d", game ? game->gold / 1000 : 0);
    if (res) {
        const TemplatePair name_pair{"NAME", name};
        resources_format_template(title, sizeof title, res->banners.town_header, &name_pair, 1);
        const TemplatePair gold_pair{"GOLD", thousands};
        resources_format_template(gold, sizeof gold, res->banners.town_gold_label, &gold_pair, 1);
    } else {
        std::snprintf(title, sizeof title, "Town of %s", name);
        std::snprintf(gold, sizeof gold, "GP=%sK", thousands);
    }
    bfont_draw(title, x + 4 * u, ty, PAL[14]);
    bfont_draw_right(gold, x + w - 4 * u, ty + lh, PAL[14]);

    const char *info = views_town_info_text();
    if (info && info[0]) {
        // A second panel covers the title and gold drawn above, so the message has the box to
        // itself. The return below also leaves out the rows and their touch areas until the
        // message is gone.
        panel(x, y, w, h);
        char line[kLineSize];
        int ly = y + 4 * u;
        for (int i = 0; i < rows + 2; ++i) {
            if (bfont_take_line(&info, w - 8 * u, line, sizeof line) <= 0) break;
            bfont_draw(line, x + 4 * u, ly, PAL[15]);
            ly += lh;
        }
        return;
    }
    const int cursor = views_town_cursor();
    for (int row = 0; row < rows; ++row) {
        // Two lines are passed over for the title and for the gold, which stands one line lower at
        // the right.
        const int ry = ty + 2 * lh + 2 + row * lh;
        char text[96];
        if (views_town_row_text(game, row, text, sizeof text))
            bfont_draw(text, x + 4 * u, ry, row == cursor ? PAL[14] : PAL[15]);
        ui_tile(x, ry, w, lh, 'A' + row);
    }
}

void legacy_overlay_draw_options(const Game *game) {
    const Layout &l = g_layout;
    const int u = unit();
    const int g = bfont_glyph_h();
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int w = 28 * bfont_glyph_w() + 6 * u;
    const int h = 19 * g + 6 * u;
    const int x = x0 + (l.map_w - 240 * u) / 2;
    panel(x, y0, w, h);

    // The first four keys name their arrow by its glyph in the game's font.
    static const KeyLine kMoves[] = {
        {"\x18 or 2", "Move Down"}, {"\x1b or 4", "Move Left"}, {"\x1a or 6", "Move Right"},
        {"\x19 or 8", "Move Up"},   {"END or 1", "Down Left"},  {"PGDN or 3", "Down Right"},
        {"HOME or 7", "Up Left"},   {"PGUP or 9", "Up Right"},
    };
    int ty = y0 + 3 * u;
    char line[48];
    for (const KeyLine &k : kMoves) {
        std::snprintf(line, sizeof line, "%-10s %s", k.key, k.meaning);
        bfont_draw(line, x + 3 * u, ty, PAL[15]);
        ty += g;
    }
    const Resources *res = game ? game->resources : nullptr;
    // The glyph height is the divisor below, so a height of 0 must leave here.
    if (!res || g <= 0) return;
    // Lines left in the box after the eight moves. The box holds 19 lines and 3 units of border at
    // top and bottom, so 11 remain.
    const int fit = (y0 + h - 3 * u - ty) / g;
    // The limit is on the entries looked at. One skipped in the loop leaves its line free at the
    // end and does not bring in a later entry.
    int n = res->ui.keybind_count < fit ? res->ui.keybind_count : fit;
    if (!res->ui.keybinds) n = 0;
    const bool flying = game->mount == MOUNT_FLY;
    // The sail key only means something aboard a boat.
    const bool sailing = game->travel_mode == TRAVEL_BOAT;
    for (int i = 0; i < n; ++i) {
        const KeyBind &kb = res->ui.keybinds[i];
        // The F and L rows exclude each other: F is listed while not flying, L while flying.
        if (std::strcmp(kb.key, "F") == 0 && flying) continue;
        if (std::strcmp(kb.key, "L") == 0 && !flying) continue;
        if (std::strcmp(kb.key, "N") == 0 && !sailing) continue;
        std::snprintf(line, sizeof line, "%-4s %s", kb.key, kb.label);
        bfont_draw(line, x + 3 * u, ty, PAL[15]);
        ty += g;
    }
}

void legacy_overlay_draw_toast() {
    const char *text = toast_text_current();
    if (!text) return;
    const Layout &l = g_layout;
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    // Four pixels on each side of the text, matched by the bx + 4 below.
    const int bw = bfont_text_width(text) + 8;
    const int bh = bfont_glyph_h() + 4;
    const int bx = x0 + (l.map_w - bw) / 2;
    gfx_rect_rounded(bx, y0 + 2, bw, bh, kRoundness, kSegments, PAL[0]);
    gfx_rect_rounded_lines(bx, y0 + 2, bw, bh, kRoundness, kSegments, PAL[14]);
    bfont_draw(text, bx + 4, y0 + 4, PAL[14]);
}

void legacy_overlay_draw_controls(const Game *game) {
    const Resources *res = game ? game->resources : nullptr;
    if (!res || res->controls.count <= 0) return;
    // Maps a shown row to its setting's index. Names, types and values go by the setting; the
    // position, the digit key and the cursor go by the row.
    int settings[kControlRowsMax];
    int visible = 0;
    for (int i = 0; i < res->controls.count && visible < kControlRowsMax; ++i)
        if (!res->controls.rows[i].hidden) settings[visible++] = i;
    if (visible == 0) return;
    // The play loop moves the cursor over the rows shown, which skip the
    // hidden settings: the highlight goes by row, not by setting index.
    int cursor = views_controls_cursor();
    // Keeps the highlight on the last row when the cursor lies beyond the rows shown.
    if (cursor >= visible) cursor = visible - 1;

    const int g = bfont_glyph_h();
    const int gw = bfont_glyph_w();
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int x = x0, y = y0;
    const int w = 18 * gw + 6;
    const int h = (g + 2) * (visible + 1) + 6;
    panel(x, y, w, h);
    bfont_draw(res->ui.controls.title, x + 3, y + 3, PAL[14]);

    // The right edge shared by all values, three pixels inside the box like the labels on the
    // left.
    const int edge = x + 18 * gw + 3;
    for (int row = 0; row < visible; ++row) {
        const int s = settings[row];
        const ControlSetting &setting = res->controls.rows[s];
        const int ry = y + g + 5 + row * (g + 2);
        const bool disabled = views_controls_row_disabled(game, s);
        const PackedRgba colour = disabled ? PAL[8] : row == cursor ? PAL[14] : PAL[15];
        char text[40];
        std::snprintf(text, sizeof text, "%c %s", '1' + row, setting.label);
        bfont_draw(text, x + 3, ry, colour);
        ui_tile(x, ry, w, g + 2, '1' + row);

        // A setting beyond the game's stored options has no value to read and is shown as 0.
        const int value = s < GAME_OPTION_COUNT ? game->options[s] : 0;
        if (std::strcmp(setting.type, "bool") == 0) {
            bfont_draw_right(value == 1 ? res->ui.controls.on : res->ui.controls.off, edge, ry, colour);
        } else if (setting.range > 0) {
            // The choices are single digits from 0, so ten is the most that can be shown. A range
            // of 4 prints 0 to 3, starting four glyphs left of the edge, with the current value
            // highlighted.
            const int digits = setting.range < 10 ? setting.range : 10;
            for (int d = 0; d < digits; ++d) {
                const char digit[2] = {static_cast<char>('0' + d), '\0'};
                const PackedRgba c = disabled ? PAL[8] : d == value ? PAL[14] : PAL[15];
                bfont_draw(digit, edge - (digits - d) * gw, ry, c);
            }
        }
    }
}
