// The HUD column: five tiles beside the map, framed in the legacy mode; in
// the modern mode separated by lattice bands, with key letters and tap rows.
#include "screens/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "screens/map_render.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/modern_list.h"
#include "uikit/prompt.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"
#include "world/game.h"
#include "world/rule_tables.h"
#include "world/towns.h"

// Draws the five-tile HUD column and turns taps on it into adventure actions. hud_draw places the
// tiles from the map viewport's origin and picks one of two row orders: the legacy one draws
// framed tiles and stops there, while the modern one draws pictures, then bands, then key letters
// and tap rows, then numbers. Each tile function also works alone, given a corner, and draws what
// the bank and the game allow. hud_tapped reads the same tap list that hud_draw fills, so
// HUD_ACTIONS, kHints and the modern row order must stay in step.
const int HUD_ACTIONS[HUD_ROWS] = {3, 7, 2, 2, 2};

namespace {

// Indexed by modern row, like HUD_ACTIONS: contract, magic, siege, gold, days. The legacy order
// differs and has no hints.
const char *const kHints[HUD_ROWS] = {"I", "U", "V", "V", "V"};

int tile_w() {
    return g_layout.hud_w;
}
int tile_h() {
    return g_layout.tile_h;
}

void blit_tile(Texture t, int x, int y) {
    ui_blit(x, y, tile_w(), tile_h(), t);
}

// Drawn after the picture, since the frame lies over the tile's edge.
void frame_tile(int x, int y, bool framed) {
    if (framed) legacy_panel_frame(x, y, tile_w(), tile_h());
}

// The picture of a modern row with a number (the gold, the days): it fills
// what the number leaves above it, kept in shape and centred, so that the
// number never stands on it.
void numbered_picture(Texture picture, const Game *game, long value, int x, int y) {
    if (picture.id == 0 || picture.width <= 0 || picture.height <= 0) return;
    if (!game) {
        blit_tile(picture, x, y);
        return;
    }
    // The same layout tile_number uses, so the picture's room always matches the number drawn
    // later.
    const TileNumber n = tile_number_layout(value, x, y);
    // The height left above the digits' ink, less one unit of air. When nothing is left, the
    // number stands alone.
    const int h = static_cast<int>(n.ink_top) - g_layout.unit - y;
    if (h <= 0) return;
    // The smaller ratio keeps the shape. A 40x20 picture in a room of 80x30 gets min(2, 1.5) = 1.5
    // and becomes 60x30, centred with 10 pixels on either side.
    const float k = std::min(float(tile_w()) / float(picture.width), float(h) / float(picture.height));
    const int w = std::max(1, static_cast<int>(float(picture.width) * k));
    const int ph = std::max(1, static_cast<int>(float(picture.height) * k));
    ui_blit(x + (tile_w() - w) / 2, y + (h - ph) / 2, w, ph, picture);
}

// HUD pictures advance twice a second on the UI clock.
int anim_frame(int count) {
    if (count <= 0) return 0;
    // Whole half-seconds: at 3.7 s the clock gives 7, which with 4 frames is frame 3. A negative
    // clock is mirrored, so the remainder can't become a negative index.
    const double t = std::trunc(ui_anim_time() * 2.0);
    const long long n = static_cast<long long>(t < 0 ? -t : t);
    return static_cast<int>(n % count);
}

// An empty texture stands for "no frames"; picture_tile then draws neither picture nor frame. The
// array must hold at least `count` entries.
Texture anim_texture(const Texture *frames, int count) {
    if (!frames || count <= 0) return Texture{};
    return frames[anim_frame(count)];
}

// Tiles drawn with one picture and, when framed, the frame.
void picture_tile(Texture t, int x, int y, bool framed) {
    if (t.id == 0) return;
    blit_tile(t, x, y);
    frame_tile(x, y, framed);
}

// One grid number names either kind of piece: 0 and up is a villain index, and below zero is an
// artifact index shifted by one, because 0 is taken. So -1 is artifact 0 and -3 is artifact 2. An
// index past the game's count, or a missing array, leaves the cell covered.
bool puzzle_cell_uncovered(const Game *game, int row, int column) {
    const int v = puzzle_grid_entity(row, column);
    if (v >= 0) return v < game->villain_count && game->villains_caught && game->villains_caught[v];
    const int a = -v - 1;
    return a < game->artifact_count && game->artifacts_found && game->artifacts_found[a];
}

// Tap rows and key letters are left out while a view, dialog or prompt is up.
bool hud_interactive() {
    return views_active() == VIEW_NONE && !dialog_is_active() && !prompt_is_active();
}

}  // namespace

void contract_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed) {
    if (!bank) return;
    // The silhouette is the ground under the portrait, and it stays alone when there is no
    // contract or the villain can't be found. With a portrait the frame is drawn a second time,
    // because the portrait covers it.
    if (bank->contract_silhouette.id != 0) {
        blit_tile(bank->contract_silhouette, x, y);
        frame_tile(x, y, framed);
    }
    if (!game || !game->active_contract[0]) return;
    const VillainDef *villain = villain_by_id(game->active_contract);
    if (!villain || villain->index < 0 || villain->index >= bank->villain_count) return;
    const int i = villain->index;
    Texture t{};
    const int count = bank->villain_frame_counts ? bank->villain_frame_counts[i] : 0;
    // The still portrait steps in both when the villain has no frames and when the chosen frame
    // has no texture.
    if (count > 0 && bank->villain_frames) t = anim_texture(bank->villain_frames[i], count);
    if (t.id == 0 && bank->villain_portrait) t = bank->villain_portrait[i];
    picture_tile(t, x, y, framed);
}

void siege_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed) {
    if (!bank) return;
    // The silhouette shows only while the hero has no siege weapons or there is no game; it does
    // not replace missing animation frames.
    const Texture t = game && game->siege_weapons > 0 ? anim_texture(bank->siege_anim, bank->siege_anim_count)
                                                      : bank->siege_silhouette;
    picture_tile(t, x, y, framed);
}

void magic_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed) {
    if (!bank) return;
    // Asked for the game's current zone, so the tile can change when the hero travels.
    const Texture t = game && GameHasRites(game, game->zone)
                          ? anim_texture(bank->magic_anim, bank->magic_anim_count)
                          : bank->magic_silhouette;
    picture_tile(t, x, y, framed);
}

void hud_draw_puzzle_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed) {
    if (!bank) return;
    // The grid picture goes down first, and covers are then laid over it for the cells not yet
    // won, so a won cell shows the grid beneath.
    if (bank->puzzle_grid.id != 0) {
        blit_tile(bank->puzzle_grid, x, y);
        frame_tile(x, y, framed);
    }
    const Texture cover = bank->puzzle_cover;
    if (!game || cover.id == 0) return;
    // The legacy cover cell is 9x6 with a margin of 2, so five of them span 45x30 pixels.
    int pw = 9, ph = 6, ox = 2, oy = 2;
    if (g_layout.modern) {
        const int cw = cover.width > 0 ? cover.width : 9;
        const int ch = cover.height > 0 ? cover.height : 6;
        // Whole multiples keep the cover's pixels even. A 9x6 cover in a 100x80 tile gets
        // min(100/45, 80/30) = 2, so cells are 18x12 and the margins are 5 and 10. The floor of 1
        // keeps cells from vanishing when the division gives 0.
        int k = std::min(tile_w() / (5 * cw), tile_h() / (5 * ch));
        if (k < 2) k = 1;
        pw = cw * k;
        ph = ch * k;
        ox = (tile_w() - 5 * pw) / 2;
        oy = (tile_h() - 5 * ph) / 2;
    }
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (!puzzle_cell_uncovered(game, i, j)) ui_blit(x + ox + j * pw, y + oy + i * ph, pw, ph, cover);
    frame_tile(x, y, framed);
}

void gold_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed) {
    if (!bank) return;
    // hud_draw doesn't come through here in the modern mode; it draws the gold row itself so that
    // the number can go on after the bands and key letters.
    if (g_layout.modern) {
        numbered_picture(bank->gold_purse, game, game ? game->gold : 0, x, y);
        frame_tile(x, y, framed);
        if (game) tile_number(game->gold, x, y, PAL[14]);
        return;
    }
    if (bank->gold_purse.id != 0) {
        blit_tile(bank->gold_purse, x, y);
        frame_tile(x, y, framed);
    }
    if (!game) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", game->gold);
    const int u = g_layout.unit;
    bfont_draw(text, x + tile_w() - (bfont_text_width(text) + 2 * u),
               y + tile_h() - (bfont_glyph_h() + 2 * u), PAL[14]);
}

void tile_number(long value, int x, int y, PackedRgba colour) {
    const TileNumber n = tile_number_layout(value, x, y);
    bfont_draw_scaled(n.text, n.x, n.y, n.scale, colour);
}

// Everything is measured from the tile's bottom-right corner, two units in. The text is shortened
// first and scaled only if it is still too wide, and ink_top is given for numbered_picture to stay
// above.
TileNumber tile_number_layout(long value, int x, int y) {
    const int u = g_layout.unit;
    const int room = tile_w() - 4 * u;
    TileNumber n{};
    std::snprintf(n.text, sizeof n.text, "%ld", value);
    // Division cuts rather than rounds: 45678 becomes 45k and 1999999 becomes 1m.
    if (bfont_text_width(n.text) > room) {
        if (value >= 1000000)
            std::snprintf(n.text, sizeof n.text, "%ldm", value / 1000000);
        else
            std::snprintf(n.text, sizeof n.text, "%ldk", value / 1000);
    }
    // A wide font may not fit even the thousands into the tile: the number is
    // then set smaller rather than run out of its tile. It stands on the
    // tile's bottom by its ink, which a TrueType line has room above and below.
    const int width = bfont_text_width(n.text);
    // With room for 60 and a text 80 wide the scale is 0.75. A tile with no room at all keeps
    // scale 1, which avoids a zero or negative scale.
    n.scale = width > room && room > 0 ? float(room) / float(width) : 1.0f;
    float ink_top = 0.0f, ink_bottom = 0.0f;
    bfont_digit_ink(&ink_top, &ink_bottom);
    n.x = float(x + tile_w() - 2 * u) - float(width) * n.scale;
    // Solved for the line's top, so that the scaled ink ends exactly two units above the tile's
    // bottom.
    n.y = float(y + tile_h() - 2 * u) - ink_bottom * n.scale;
    n.ink_top = n.y + ink_top * n.scale;
    return n;
}

void hud_key_hint(int x, int y, const char *text) {
    if (!text || !text[0] || !ml_keys_shown()) return;
    const int u = g_layout.unit;
    // The box reaches two units past the text on each side.
    gfx_rect(x + 2 * u, y + 2 * u, bfont_text_width(text) + 4 * u, bfont_glyph_h() + 4 * u, uk_hint_bg());
    bfont_draw(text, x + 4 * u, y + 4 * u, PAL[14]);
}

// Call it after the tiles: each band is two units high and centred on a tile boundary, so it
// covers one unit of the tile on either side. There is one band more than there are rows. With 5
// rows of 40 in a height of 240, the ground fills the last 40.
void hud_column_finish(int x, int y, int w, int h, int count) {
    const int th = tile_h();
    const int u = g_layout.unit;
    if (count * th < h) lattice_ground(x, y + count * th, w, h - count * th);
    for (int i = 0; i <= count; ++i)
        lattice_band_h(x, y + i * th - u, w, 2 * u);
}

void hud_draw(const Game *game, const SpriteBank *bank) {
    if (!bank) return;
    const Layout &l = g_layout;
    const int x = map_view_x0() + l.map_w + l.rail_gap;
    const int y0 = map_view_y0();
    const int th = l.tile_h;
    if (!l.modern) {
        contract_tile(game, bank, x, y0, true);
        siege_tile(game, bank, x, y0 + th, true);
        magic_tile(game, bank, x, y0 + 2 * th, true);
        hud_draw_puzzle_tile(game, bank, x, y0 + 3 * th, true);
        gold_tile(game, bank, x, y0 + 4 * th, true);
        return;
    }
    const bool interactive = hud_interactive();
    contract_tile(game, bank, x, y0, false);
    magic_tile(game, bank, x, y0 + th, false);
    siege_tile(game, bank, x, y0 + 2 * th, false);
    // While time is stopped, the days row shows the remaining stop count instead, in another
    // colour.
    const bool stopped = game && game->time_stop > 0;
    const struct {
        Texture picture;
        long value;
        PackedRgba colour;
        int y;
    } numbered[2] = {
        {bank->gold_purse, game ? game->gold : 0, PAL[14], y0 + 3 * th},
        {bank->days, stopped ? game->time_stop : game ? game->days_left : 0, stopped ? PAL[11] : PAL[14],
         y0 + 4 * th},
    };
    // All pictures come before the bands, which overlap the tile edges.
    for (const auto &row : numbered)
        numbered_picture(row.picture, game, row.value, x, row.y);
    hud_column_finish(x, y0, l.hud_w, l.map_h, HUD_ROWS);
    if (interactive) {
        for (int row = 0; row < HUD_ROWS; ++row) {
            hud_key_hint(x, y0 + row * th, kHints[row]);
            ui_tile_row(x, y0 + row * th, l.hud_w, th, HUD_TOUCH_LIST, row);
        }
    }
    // The numbers go over the key letters' boxes, which may be a whole tile high.
    if (!game) return;
    for (const auto &row : numbered)
        tile_number(row.value, x, row.y, row.colour);
}

int hud_tapped() {
    if (!g_layout.modern) return 0;
    // A row outside the column counts as no tap and gives 0.
    const int row = touch_tapped_row(HUD_TOUCH_LIST);
    return row >= 0 && row < HUD_ROWS ? HUD_ACTIONS[row] : 0;
}
