// The window chrome: what surrounds the map viewport in every adventure frame
// and, reduced, in the combat screen.
#include "screens/chrome.h"

#include <algorithm>
#include <cstdio>

#include "app/fast_quit.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "resources/resources.h"
#include "screens/map_render.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "world/game.h"

namespace {

constexpr PackedRgba kWhite = 0xffffffffu;

// Packs red into the lowest byte, then green and blue, with alpha fixed at 255: rgba(170, 0, 0)
// gives 0xff0000aa. Each part must stay within 0 to 255, or its bits run into the next channel.
constexpr PackedRgba rgba(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16) | 0xff000000u;
}

// One glyph plus one unit of slack. The band's fill, its text, the strip and the bar picture all
// take their position from this height, so a change here moves them together.
int status_band_h() {
    return bfont_glyph_h() + g_layout.unit;
}

// The strip band under the status band; no height in a railed layout.
int strip_y() {
    // A railed layout has no status band, so its height must not be added there.
    return g_layout.railed ? g_layout.margin_top : g_layout.margin_top + status_band_h();
}
int strip_h() {
    return g_layout.railed ? 0 : 5 * g_layout.unit;
}

void fill_background() {
    gfx_rect(0, 0, g_layout.design_w, g_layout.design_h, PAL[0]);
}

void fill_status_band(const Game *game) {
    const Layout &l = g_layout;
    // A null game gets the colour of normal difficulty, so the band can be painted before a game
    // exists.
    gfx_rect(l.margin_left, l.margin_top, l.design_w - l.margin_left - l.margin_right, status_band_h(),
             status_bg_for_difficulty(game ? game->difficulty : DIFFICULTY_NORMAL));
}

void copy_part(Texture t, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh) {
    gfx_texture_draw(t, RectF{sx, sy, sw, sh}, RectF{dx, dy, dw, dh}, kWhite);
}

int status_text_y() {
    const int u = g_layout.unit;
    const int g = bfont_glyph_h();
    // The glyph height cancels out, which leaves half a unit above the text. With a unit of 1 the
    // integer division gives 0, so one pixel is added to keep the text off the band's top edge; a
    // unit of 2 already gives 1.
    return g_layout.margin_top + ((g + u) - g) / 2 + (u == 1 ? 1 : 0);
}

int status_centre_x() {
    const Layout &l = g_layout;
    // The middle between the side margins, which differs from the middle of the design area when
    // the margins are unequal.
    return l.margin_left + (l.design_w - l.margin_left - l.margin_right) / 2;
}

// The adventure status line: the quick-quit question, the exit hint while a
// view or dialog is open, else the days (or time-stop steps) left.
void status_line(const Game *game, TextBox *out) {
    // The game is read without a check, so the caller must have ruled out null, as
    // chrome_status_layout does.
    const Resources *res = game->resources;
    const PackedRgba ink = PAL[15];
    const int y = status_text_y();
    if (main_fast_quit_active()) {
        const char *text = res ? res->ui.ui.quit_to_dos_prompt : "";
        // A pack that leaves the question empty gets the built-in wording, so the player still
        // sees what the y/n keys answer.
        text_box_add_centred(out, text[0] ? text : " Quit without saving (y/n) ", status_centre_x(), y, ink);
        return;
    }
    if (views_wants_exit_hint() || dialog_is_active()) {
        text_box_add_centred(out, res ? res->ui.ui.press_esc_to_exit : "", status_centre_x(), y, ink);
        return;
    }
    char line[64];
    char number[16];
    const bool stopped = game->time_stop > 0;
    // One number serves both cases: a running time stop hides the days left until its steps reach
    // 0.
    std::snprintf(number, sizeof number, "%d", stopped ? game->time_stop : game->days_left);
    if (!res) {
        std::snprintf(line, sizeof line,
                      stopped ? " Options / Controls / Time Stop:%s " : " Options / Controls / Days Left:%s ",
                      number);
    } else if (stopped) {
        const TemplatePair pair = {"STEPS", number};
        resources_format_template(line, sizeof line, res->banners.status_time_stop, &pair, 1);
    } else {
        const TemplatePair pair = {"DAYS", number};
        resources_format_template(line, sizeof line, res->banners.status_days_left, &pair, 1);
    }
    text_box_add(out, line, g_layout.margin_left + 1, y, ink);
}

// The frame picture or, in the modern mode without one, the lattice ring.
void draw_frame_or_ring(const SpriteBank *bank) {
    const Layout &l = g_layout;
    const Texture picture = bank ? bank->chrome_overworld : Texture{};
    // Texture id 0 means that no picture was loaded. Outside the modern mode nothing is drawn
    // then.
    if (picture.id != 0)
        draw_chrome_frame(picture);
    else if (l.modern)
        lattice_ring(0, 0, l.design_w, l.design_h, l.margin_left, l.margin_right, l.margin_top,
                     l.margin_bottom);
}

// Fixed layouts: the strip and the frame, or the lattice of the modern mode.
void draw_fixed_frame(const SpriteBank *bank, bool columns) {
    const Texture picture = bank ? bank->chrome_overworld : Texture{};
    // The lattice draws its own strip, so the bar picture is skipped here.
    if (g_layout.modern && picture.id == 0) {
        draw_lattice_chrome_ex(columns);
        return;
    }
    if (!bank) return;
    // The strip runs over the full design width, across the side margins. The frame has to follow
    // it, to cover the strip's two ends.
    draw_bar_strip(bank->bar_strip);
    if (picture.id != 0) draw_chrome_frame(picture);
}

}  // namespace

void chrome_draw(const Game *game, const SpriteBank *bank) {
    const Layout &l = g_layout;
    // The fill covers the whole design area, so it must precede everything else.
    fill_background();
    if (l.railed) {
        draw_frame_or_ring(bank);
        const int y0 = map_view_y0();
        // One band fills the gap between the left rail and the map, the other the gap on the map's
        // right side.
        lattice_band_v(l.margin_left + l.rail_w, y0, l.rail_gap, l.map_h);
        lattice_band_v(map_view_x0() + l.map_w, y0, l.rail_gap, l.map_h);
        return;
    }
    fill_status_band(game);
    draw_fixed_frame(bank, true);
    TextBox status;
    // The null text asks for the adventure line. With a null game too, the box keeps its place but
    // gets no text.
    chrome_status_layout(game, nullptr, &status);
    text_box_draw(status);
}

void chrome_draw_ring(const Game *game, const SpriteBank *bank) {
    (void)game;
    fill_background();
    draw_frame_or_ring(bank);
}

// Paints over what is already on the screen: unlike chrome_draw and chrome_draw_ring, it does not
// fill the background first.
void chrome_draw_with_status(const Game *game, const SpriteBank *bank, const char *text) {
    // Without a status band there is no place for the text, so a railed layout gets the frame
    // alone.
    if (g_layout.railed) {
        draw_frame_or_ring(bank);
        return;
    }
    fill_status_band(game);
    draw_fixed_frame(bank, false);
    TextBox status;
    // An empty or null text must not reach the layout call: null would bring up the adventure line
    // there. The box then stays at its default and the band shows no text.
    if (text && text[0]) chrome_status_layout(game, text, &status);
    text_box_draw(status);
}

void chrome_status_layout(const Game *game, const char *text, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    const Layout &l = g_layout;
    // The box was reset before this return, so a caller can draw it in a railed layout without old
    // lines appearing.
    if (l.railed) return;
    out->box = BoxRect{l.margin_left, l.margin_top, l.design_w - l.margin_left - l.margin_right, status_band_h()};
    if (text)
        text_box_add(out, text, l.margin_left + 1, status_text_y(), PAL[15]);
    else if (game)
        status_line(game, out);
}

PackedRgba status_bg_for_difficulty(int difficulty) {
    if (const Resources *res = resources_current()) {
        // The pack's table is indexed only from 0 to 3; a value outside that gets the fixed colour
        // below, the same one the switch uses as its default.
        if (difficulty >= 0 && difficulty <= 3) return colour_to_packed_rgba(res->difficulty_bar[difficulty]);
        return rgba(0, 170, 170);
    }
    switch (difficulty) {
        case DIFFICULTY_NORMAL:
            return rgba(170, 0, 0);
        case DIFFICULTY_HARD:
            return rgba(85, 85, 255);
        case DIFFICULTY_IMPOSSIBLE:
            return rgba(170, 0, 170);
        default:
            return rgba(0, 170, 170);
    }
}

// Draws the ring in the margins, the strip between them and, on request, the bands beside the map.
// Columns are left out when the layout has no rail gap.
void draw_lattice_chrome_ex(bool columns) {
    const Layout &l = g_layout;
    lattice_ring(0, 0, l.design_w, l.design_h, l.margin_left, l.margin_right, l.margin_top, l.margin_bottom);
    const int strip_w = l.design_w - l.margin_left - l.margin_right;
    if (l.rail_gap > 0)
        lattice_band_h(l.margin_left, strip_y(), strip_w, strip_h());
    else
        lattice_fill(l.margin_left, strip_y(), strip_w, strip_h());
    if (!columns || l.rail_gap <= 0) return;
    const int y0 = map_view_y0();
    lattice_band_v(map_view_x0() + l.map_w, y0, l.rail_gap, l.map_h);
    // The left band separates a rail from the map, so it needs a rail of some width; the right
    // band does not.
    if (l.rail_w > 0) lattice_band_v(l.margin_left + l.rail_w, y0, l.rail_gap, l.map_h);
}

void draw_bar_strip(Texture picture) {
    const int dw = g_layout.design_w;
    // The width test also keeps the loop below finite, since the picture's width is its step.
    if (picture.id == 0 || picture.width <= 0 || dw <= 0) return;
    const float y = static_cast<float>(g_layout.margin_top + status_band_h());
    const float h = static_cast<float>(strip_h());
    for (int x = 0; x < dw; x += picture.width) {
        // The last tile is cut, not squeezed: a picture 100 wide on a design width of 320 gives
        // tiles at 0, 100, 200 and 300, the last 20 wide. The height is scaled to the strip.
        const float w = static_cast<float>(std::min(picture.width, dw - x));
        copy_part(picture, 0, 0, w, static_cast<float>(picture.height), static_cast<float>(x), y, w, h);
    }
}

void draw_chrome_frame(Texture picture) {
    const Layout &l = g_layout;
    const int w = picture.width, h = picture.height;
    const int dw = l.design_w, dh = l.design_h;
    const int left = l.margin_left, top = l.margin_top;
    if (picture.id == 0) return;
    if (w == dw && h == dh) {
        copy_part(picture, 0, 0, float(w), float(h), 0, 0, float(w), float(h));
        return;
    }
    // The left margin is taken as the border's thickness on both sides, the top margin as that of
    // top and bottom, so the picture must be built with such borders. What lies between them is
    // the repeatable edge.
    const int edge_w = w - 2 * left;
    const int edge_h = h - 2 * top;
    // A picture with no room between its corners is not drawn. This also keeps both loop steps
    // below above zero.
    if (edge_w <= 0 || edge_h <= 0) return;
    const float L = float(left), T = float(top);
    copy_part(picture, 0, 0, L, T, 0, 0, L, T);
    copy_part(picture, float(w - left), 0, L, T, float(dw - left), 0, L, T);
    copy_part(picture, 0, float(h - top), L, T, 0, float(dh - top), L, T);
    copy_part(picture, float(w - left), float(h - top), L, T, float(dw - left), float(dh - top), L, T);
    // Top and bottom edges repeat between the corners and the last piece is cut. With a picture
    // 320 wide, a margin of 16 and a design width of 640, the pieces are 288 long at 16 and 304,
    // then 32 long at 592.
    for (int x = left; x < dw - left; x += edge_w) {
        const float piece = float(std::min(edge_w, dw - left - x));
        copy_part(picture, L, 0, piece, T, float(x), 0, piece, T);
        copy_part(picture, L, float(h - top), piece, T, float(x), float(dh - top), piece, T);
    }
    for (int y = top; y < dh - top; y += edge_h) {
        const float piece = float(std::min(edge_h, dh - top - y));
        copy_part(picture, 0, T, L, piece, 0, float(y), L, piece);
        copy_part(picture, float(w - left), T, L, piece, float(dw - left), float(y), L, piece);
    }
}
