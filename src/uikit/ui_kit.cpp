// The modern UI kit's colours, text blocks, title bar, pictures, figures, the
// scene band and the small row sets.
#include "uikit/ui_kit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/lattice.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/overlay.h"
#include "uikit/page_layouts.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

// Draws the shared parts of a page from the top down, with most drawing functions returning the y
// where the next part can start. The text functions pull one wrapped line at a time through take,
// peek ahead with more_follows when space runs out, and leave the shortening to uk_mark_cut. The
// scene band works out its size and crop first, draws the picture and its sides, and then records
// the geometry in a PageLayout, which uk_scene_figure needs filled before it can place a sprite.
constexpr int kBlockLine = 200;  // wrapped blocks take lines of up to 199 characters
constexpr int kBandColumnW = 240;
constexpr int kBandColumnH = 102;

int gh() {
    return bfont_glyph_h();
}

// Copies at most size - 1 bytes and terminates the result. A null source gives an empty string,
// and a size of 0 writes nothing because not even the terminator would fit.
void copy_cut(char *dst, size_t size, const char *src) {
    if (size == 0) return;
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) std::memmove(dst, src, n);
    dst[n] = '\0';
}

// The next line of a block and whether any text follows it.
bool take(const char **cursor, int width, char *line, int size) {
    return bfont_take_line(cursor, width, line, size) != 0;
}

// The cursor is passed by value, so this look ahead does not move the caller's place in the text.
bool more_follows(const char *cursor, int width) {
    char scratch[kBlockLine];
    return take(&cursor, width, scratch, sizeof scratch);
}

// The capital takes its height first, the base gets what is left, and shaft tiles fill the space
// between. With h 50, a capital of 20 and a base of 40, the base is cut to 30 rows and no shaft is
// drawn.
void draw_column(const SpriteBank *bank, int x, int y, int w, int h, bool mirror) {
    if (w <= 0 || h <= 0) return;
    const Texture cap = bank->column_capital, shaft = bank->column_shaft, base = bank->column_base;
    const float sw = mirror ? -1.0f : 1.0f;
    auto piece = [&](Texture t, int py, int ph) {
        if (ph <= 0 || t.id == 0) return;
        // A piece that is too tall loses its lower rows instead of being squashed; only the width
        // is scaled.
        const int rows = std::min(ph, t.height);
        gfx_texture_draw(t, RectF{0, 0, sw * float(t.width), float(rows)},
                         RectF{float(x), float(py), float(w), float(rows)}, 0xffffffffu);
    };
    const int cap_h = std::min(cap.height, h);
    const int base_h = std::min(base.height, h - cap_h);
    piece(cap, y, cap_h);
    const int base_y = y + h - base_h;
    // A shaft height of 0 would keep the loop below from advancing.
    if (shaft.height > 0) {
        for (int py = y + cap_h; py < base_y; py += shaft.height)
            piece(shaft, py, std::min(shaft.height, base_y - py));
    }
    piece(base, base_y, base_h);
}

}  // namespace

PackedRgba uk_fill() {
    return 0xff1e0e0cu;
}
PackedRgba uk_ink() {
    return 0xff241210u;
}
PackedRgba uk_edge() {
    return 0xff307696u;
}
PackedRgba uk_edge_dim() {
    return 0xff22343cu;
}
PackedRgba uk_ghost() {
    return 0xff463c3cu;
}
PackedRgba uk_shade() {
    return 0x96000000u;
}
PackedRgba uk_hint_bg() {
    return 0xbe000000u;
}
PackedRgba uk_button() {
    return 0xff3ca0c8u;
}
PackedRgba uk_bar_edge() {
    return 0xff1e485au;
}

// uk_title centres its text in this height, which leaves 7 pixels above and below the glyphs.
int uk_title_h() {
    return gh() + 14;
}
int uk_line_h() {
    return gh() + 2;
}

void uk_mark_cut(char *text, int size, int width) {
    if (!text || size <= 0) return;
    char candidate[512];
    const int n = int(strnlen(text, size_t(size) - 1));
    // A candidate longer than the buffer would lose its dots when copied
    // back, so those are skipped like the ones that are too wide.
    auto fits = [&](int len) {
        // Both buffers must hold the kept characters, two dots and the terminator. With a size of
        // 320 the longest kept part is 317.
        if (len + 2 > size - 1 || len + 2 >= int(sizeof candidate)) return false;
        std::memcpy(candidate, text, size_t(len));
        std::memcpy(candidate + len, "..", 3);
        return bfont_text_width(candidate) <= width;
    };
    int keep = -1;
    // The whole text is tried with dots first, because the caller may be marking a line that fits
    // but continues. An empty text becomes just the dots.
    if (n == 0 || fits(n)) {
        keep = n;
    } else {
        for (int len = n - 1; len >= 1; --len) {
            // Skipping cuts that end in a space puts the dots right after a word: "to be or"
            // shortens to "to be..", not "to be ..".
            if (text[len - 1] == ' ') continue;
            if (fits(len)) {
                keep = len;
                break;
            }
        }
    }
    // When not even one character fits, the dots stand alone, even if they are wider than the
    // width.
    if (keep < 0) keep = 0;
    // This matters only for buffers under 3 bytes; with a size of 2, copy_cut then leaves a single
    // dot.
    if (keep + 2 > size - 1) keep = std::max(0, size - 3);
    std::memcpy(candidate, text, size_t(keep));
    std::memcpy(candidate + keep, "..", 3);
    copy_cut(text, size_t(size), candidate);
}

void uk_line(const char *text, int x, int y, int width, PackedRgba colour) {
    if (!text || !text[0]) return;
    if (bfont_text_width(text) <= width) {
        bfont_draw(text, x, y, colour);
        return;
    }
    // The caller's text is const, so the shortening works on a copy, which holds at most 319
    // characters.
    char buffer[320];
    copy_cut(buffer, sizeof buffer, text);
    uk_mark_cut(buffer, sizeof buffer, width);
    bfont_draw(buffer, x, y, colour);
}

// Wraps with the same line size as uk_lines_draw, so at equal width the count is the number of
// lines that function draws when max_lines does not stop it.
int uk_lines(const char *text, int width) {
    char line[kBlockLine];
    int n = 0;
    while (take(&text, width, line, sizeof line))
        n++;
    return n;
}

int uk_lines_draw(const char *text, int x, int y, int width, int max_lines, PackedRgba colour) {
    char line[kBlockLine];
    for (int n = 0; n < max_lines && take(&text, width, line, sizeof line); ++n) {
        // Only the last permitted line needs the look ahead; earlier lines are followed by their
        // own continuation.
        if (n == max_lines - 1 && more_follows(text, width)) uk_mark_cut(line, sizeof line, width);
        uk_line(line, x, y, width, colour);
        y += uk_line_h();
    }
    return y;
}

int uk_flow(int x, int y, int w, int wrap_x, int wrap_until_y, int bottom, const char *text,
            PackedRgba colour) {
    char line[kBlockLine];
    const int pitch = uk_line_h();
    while (y + gh() <= bottom) {
        // The start, and with it the width, is chosen anew for each line. With x 10, w 200, wrap_x
        // 90 and wrap_until_y 50, a line at y 40 starts at 90 and is 110 + 10 pixels wide, while
        // one at y 50 starts at 10 with all 200.
        const int start = y < wrap_until_y ? std::max(x, wrap_x) : x;
        const int width = x + w - start;
        if (!take(&text, width, line, sizeof line)) break;
        // True when no further line fits under this one, which makes it the line to mark. The look
        // ahead uses the width the next line would have had.
        if (y + pitch + gh() > bottom) {
            const int next_start = y + pitch < wrap_until_y ? std::max(x, wrap_x) : x;
            if (more_follows(text, x + w - next_start)) uk_mark_cut(line, sizeof line, width);
        }
        uk_line(line, start, y, width, colour);
        y += pitch;
    }
    return y;
}

int uk_words_centred(const char *text, int centre_x, int y, int width, int max_lines, PackedRgba colour) {
    char line[kBlockLine];
    for (int n = 0; n < max_lines && take(&text, width, line, sizeof line); ++n) {
        if (n == max_lines - 1 && more_follows(text, width)) uk_mark_cut(line, sizeof line, width);
        // This function draws with bfont_draw and not through uk_line, so it has to catch an
        // overwide line itself. Centring comes afterwards, so the dots are part of the measured
        // width.
        if (bfont_text_width(line) > width) uk_mark_cut(line, sizeof line, width);
        bfont_draw(line, centre_x - bfont_text_width(line) / 2, y, colour);
        y += uk_line_h();
    }
    return y;
}

// When space is short, the exit hint first shrinks to its bare label, then the right-hand text is
// dropped whole, and the title is shortened last.
int uk_title(int x, int y, int w, const char *title, const char *right_text, const char *exit_label) {
    const int th = uk_title_h();
    const int ty = y + (th - gh()) / 2;
    const int avail = w - 24;
    const Resources *res = resources_current();
    if (!title) title = "";
    if (!right_text) right_text = "";

    char hint[ML_LABEL_SIZE] = "";
    if (exit_label && exit_label[0]) {
        const char *key = res ? res->ui.ui.key_esc : "Esc";
        const char *pad = res ? res->ui.ui.pad_back : "";
        ml_hint_text(hint, sizeof hint, exit_label, key, pad);
        const int right_w = right_text[0] ? bfont_text_width(right_text) + 24 : 0;
        // With w 320 there are 296 pixels. A title of 120, a right text of 60 and a hint of 80
        // need 308 with their gaps, so the hint falls back to the label alone.
        if (bfont_text_width(title) + right_w + bfont_text_width(hint) + 24 > avail)
            copy_cut(hint, sizeof hint, exit_label);
    }
    const int hint_w = hint[0] ? bfont_text_width(hint) : 0;
    bool show_right = false;
    if (right_text[0]) {
        const int hint_room = hint[0] ? hint_w + 24 : 0;
        show_right = bfont_text_width(title) + bfont_text_width(right_text) + hint_room + 24 <= avail;
    }

    int right_edge = x + w - 12;  // the right-hand items end here and grow leftwards
    // The extra 24 cancels the gap subtracted for the title below, so a bar without right-hand
    // items gives the title the full w - 24.
    int left_most = right_edge + 24;
    if (hint[0]) {
        const int hx = right_edge - hint_w;
        bfont_draw(hint, hx, ty, PAL[15]);
        // The tap area covers the full bar height and 12 pixels on each side of the hint.
        ui_button(hx - 12, y, hint_w + 24, th, KEY_ESCAPE);
        left_most = hx;
        right_edge = hx - 24;
    }
    if (show_right) {
        const int rx = right_edge - bfont_text_width(right_text);
        bfont_draw(right_text, rx, ty, PAL[14]);
        left_most = rx;
    }
    uk_line(title, x + 12, ty, left_most - 24 - (x + 12), PAL[14]);
    lattice_band_h(x, y + th, w, 4);
    return y + th + 4;
}

void uk_gold_text(const Game *game, char *buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = '\0';
    if (!game || !game->resources) return;
    std::snprintf(buffer, size_t(size), "%s %d", game->resources->ui.ui.cv_gold, game->gold);
}

int uk_count(int x, int y, int w, const char *line1, const char *line2, const char *line3, int value,
             int max) {
    const char *lines[3] = {line1, line2, line3};
    const PackedRgba colours[3] = {PAL[14], PAL[15], PAL[14]};
    for (int i = 0; i < 3; ++i) {
        // A line left out takes no height, and the colours stay tied to the parameter positions:
        // line3 is still drawn in colour 14 when line2 is empty.
        if (!lines[i] || !lines[i][0]) continue;
        uk_line(lines[i], x, y, w, colours[i]);
        y += gh() + 2;
    }
    y += 12;
    return y + ml_count_buttons(x, y, w, value, max);
}

void uk_picture(int x, int y, int w, int h, Texture texture) {
    if (w <= 0 || h <= 0) return;
    gfx_rect(x, y, w, h, PAL[0]);
    if (texture.id != 0) ui_blit(x, y, w, h, texture);
    gfx_rect_lines(x - 1, y - 1, w + 2, h + 2, uk_edge());
}

void uk_picture_cut(int x, int y, int w, int h, Texture texture) {
    if (w <= 0 || h <= 0) return;
    gfx_rect(x, y, w, h, PAL[0]);
    if (texture.id != 0) {
        // Source and target get the same size, so nothing is scaled; a texture smaller than the
        // box leaves colour 0 to its right and below.
        const float cw = float(std::min(w, texture.width)), ch = float(std::min(h, texture.height));
        gfx_texture_draw(texture, RectF{0, 0, cw, ch}, RectF{float(x), float(y), cw, ch}, 0xffffffffu);
    }
    gfx_rect_lines(x - 1, y - 1, w + 2, h + 2, uk_edge());
}

void uk_figure(int x, int bottom, int scale, int top_limit, bool mirror, Texture texture) {
    if (texture.id == 0 || scale <= 0 || texture.width <= 0 || texture.height <= 0) return;
    const int top = bottom - texture.height * scale;
    // Rounded up to whole source rows so that the figure stays under the limit. A height of 34 at
    // scale 2 on bottom 100 has its top at 32; with a limit of 35, 2 rows go, drawing starts at 36
    // and still ends at 100.
    const int cut = top < top_limit ? (top_limit - top + scale - 1) / scale : 0;
    const int rows = texture.height - cut;
    if (rows <= 0) return;
    const float sw = float(texture.width);
    gfx_texture_draw(texture, RectF{0, float(cut), mirror ? -sw : sw, float(rows)},
                     RectF{float(x), float(top + cut * scale), sw * float(scale), float(rows * scale)},
                     0xffffffffu);
}

void uk_scene_band(PageLayout *layout, UiRect page, int y, int max_height, Texture texture) {
    uk_scene_band_at(layout, page, y, max_height, page.w / kBandColumnW, texture);
}

void uk_scene_band_at(PageLayout *layout, UiRect page, int y, int max_height, int max_columns,
                      Texture texture) {
    // At least one column is used, so a page narrower than 240 gets a band that reaches past both
    // its sides.
    const int c = std::clamp(std::min(page.w / kBandColumnW, max_columns), 1, 3);
    const int band_w = kBandColumnW * c;
    const int full_h = kBandColumnH * c;
    int cut = 0;
    // The cut is rounded up to a multiple of c, which makes it a whole number of picture rows at
    // one-column size. With c 2 and a max_height of 199, 204 - 199 = 5 becomes 6 and the band is
    // 198 high.
    if (full_h > max_height) cut = (full_h - max_height + c - 1) / c * c;
    const int band_h = std::max(0, full_h - cut);
    const int band_x = page.x + (page.w - band_w) / 2;

    gfx_rect(band_x, y, band_w, band_h, PAL[0]);
    if (texture.id != 0 && texture.height > 0 && band_h > 0) {
        // Source rows per one-column row, at least 1 for textures under 102 rows. For a texture of
        // 204 rows s is 2, so a cut of 6 with c 2 skips 6 / 2 * 2 = 6 source rows.
        const int s = texture.height < kBandColumnH ? 1 : texture.height / kBandColumnH;
        const int skip = std::min(cut / c * s, texture.height);
        gfx_texture_draw(texture, RectF{0, float(skip), float(texture.width), float(texture.height - skip)},
                         RectF{float(band_x), float(y), float(band_w), float(band_h)}, 0xffffffffu);
    }

    const int left_w = band_x - page.x;
    const int right_x = band_x + band_w;
    const int right_w = page.x + page.w - right_x;
    if (std::min(left_w, right_w) >= 2 && band_h > 0) {
        const SpriteBank *bank = modern_overlay_sprites();
        // A set lacking one of the three column textures is not used at all; the sides then get
        // lattice.
        const bool columns = bank && bank->column_capital.id && bank->column_shaft.id && bank->column_base.id;
        if (columns) {
            gfx_rect(page.x, y, left_w, band_h, uk_fill());
            gfx_rect(right_x, y, right_w, band_h, uk_fill());
            // Columns stand against the band and are narrowed when the side strip is slimmer than
            // the capital.
            const int lw = std::min(bank->column_capital.width, left_w);
            const int rw = std::min(bank->column_capital.width, right_w);
            draw_column(bank, band_x - lw, y, lw, band_h, false);
            draw_column(bank, right_x, y, rw, band_h, true);
        } else {
            lattice_band_v(page.x, y, left_w, band_h);
            lattice_band_v(right_x, y, right_w, band_h);
        }
    }
    lattice_band_h(page.x, y + band_h, page.w, 4);

    if (!layout) return;
    layout->page_x = page.x;
    layout->page_y = page.y;
    layout->page_w = page.w;
    layout->page_h = page.h;
    layout->band_x = band_x;
    layout->band_y = y;
    layout->band_w = band_w;
    layout->band_h = band_h;
    layout->columns = c;
    layout->cut = cut;
}

// The band's top edge serves as the limit, so a sprite taller than the band loses its upper rows.
void uk_scene_figure(const PageLayout *layout, int x_offset, Texture texture) {
    if (!layout) return;
    uk_figure(layout->band_x + x_offset, layout->band_y + layout->band_h, 2, layout->band_y, false, texture);
}

int uk_foot_rows(UiRect rect, int count, int cursor, RowFn fn, void *user, int list_id) {
    const int rows_h = ml_list_height(count);
    // Rows are placed from the bottom upwards, so the returned y is where the space above them
    // ends.
    const int rows_y = rect.y + rect.h - rows_h;
    lattice_band_h(rect.x, rows_y - 4, rect.w, 4);
    ml_list_draw(rect.x, rows_y, rect.w, rows_h, count, cursor, fn, user, list_id, uk_ink());
    return rows_y - 4;
}

bool uk_rows_fn(void *row_labels, int row, char *label, char *hint, int size) {
    const RowLabels *set = static_cast<const RowLabels *>(row_labels);
    // The bound on row keeps the array accesses in range even if count is larger than
    // ROW_LABELS_MAX.
    if (!set || row < 0 || row >= ROW_LABELS_MAX) return false;
    if (row < set->count) copy_cut(label, size_t(size), set->labels[row] ? set->labels[row] : "");
    if (row == set->count - 1) ml_exit_hint(hint);
    return row < set->count && set->enabled[row];
}
