// Composite modern pages (place, scene, person and foe pages), pictures over
// the whole design area and the combat screen's layout.
#include "uikit/page_layouts.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "platform/platform_keys.h"
#include "uikit/pages.h"
#include "uikit/ui_services.h"

namespace {

// Lays out full-size pages and the combat screen, giving callers rectangles to draw into. The
// composite pages go through open_titled, which opens the page, clears the layout and draws the
// title. A page with a picture then has its scene band placed, reads the band's bottom back from
// the layout and divides what is left into rows and text. The scene page splits its body into
// pages of lines, and page_scene_pages counts them from the same geometry. page_combat opens no
// page; it records its grid as the frame's field, which pages opened later are placed against.
int pitch() {
    return ml_row_h() + 2;
}

int column_w() {
    return 16 * bfont_glyph_w() + 24;
}

int bottom_of(const UiRect &r) {
    return r.y + r.h;
}

PageRect open_full(int key_inside) {
    return open_page(page_full_w(), page_full_h(), PAGE_CENTRED, key_inside, KEY_ESCAPE, true, true);
}

// Opens a full page with its title bar; the layout (the caller's, else the
// local one) starts from the content rect. Returns the title's bottom.
int open_titled(PageLayout *&layout, PageLayout &local, int key_inside, const char *title,
                const char *right_text, UiRect &c) {
    c = open_full(key_inside).content;
    // The pointer is taken by reference, so a caller's null is replaced here and the page
    // functions can write through it without a check.
    if (!layout) layout = &local;
    *layout = PageLayout{};
    layout->page_x = c.x;
    layout->page_y = c.y;
    layout->page_w = c.w;
    layout->page_h = c.h;
    return uk_title(c.x, c.y, c.w, title, right_text, nullptr);
}

// One row at the foot of the content, under a lattice band.
UiRect foot_row(const UiRect &c) {
    // The last row has no gap after it, so n rows take n * pitch() - 2 pixels. With a row height
    // of 20 the pitch is 22, and this one row is 20 high and ends exactly at the content's bottom.
    const UiRect rows{c.x, bottom_of(c) - pitch() + 2, c.w, pitch() - 2};
    lattice_band_h(c.x, rows.y - 4, c.w, 4);
    return rows;
}

// A scene page's content and lines per page, as opening a full page would
// place it.
struct SceneGeometry {
    UiRect content;
    int columns;
    int lines_per_page;
};

// Repeats open_page's sizing for a centred page without drawing anything, so that lines can be
// counted before or without opening one. A change to the ring test or the clipping there must be
// made here too, or the counted pages stop matching the drawn ones.
SceneGeometry scene_geometry(int rows) {
    const int r = g_layout.margin_left;
    const UiRect in = page_interior();
    const int fw = page_full_w(), fh = page_full_h();
    const bool ringed = in.w >= fw + 4 * r && in.h >= fh + 4 * r;
    const int w = std::min(fw, ringed ? in.w - 4 * r : in.w);
    const int h = std::min(fh, ringed ? in.h - 4 * r : in.h);
    SceneGeometry g;
    g.content = UiRect{in.x + (in.w - w) / 2, in.y + (in.h - h) / 2, w, h};
    // A width of 640 gives 2 and 800 gives 3; from 960 on, where the division would reach 4, the
    // number stays 3. Widths under 240 still give 1.
    g.columns = w >= 960 ? 3 : std::max(1, w / 240);
    // Never below 1, because page_scene_pages divides by it.
    g.lines_per_page = std::max(1, (h - uk_title_h() - 102 * g.columns - rows * pitch() - 34) / uk_line_h());
    return g;
}

std::vector<std::string> wrap_all(const char *text, int width) {
    std::vector<std::string> lines;
    char line[200];
    while (text && bfont_take_line(&text, width, line, sizeof line) != 0)
        lines.emplace_back(line);
    return lines;
}

}  // namespace

void page_place(PageLayout *layout, const char *title, const char *right_text, int mode, Texture picture) {
    PageLayout local;
    UiRect c;
    const int title_bottom = open_titled(layout, local, mode == 1 ? KEY_ENTER : 0, title, right_text, c);
    // Keeps four row pitches and 6 pixels free under the band, and holds the band to two tiles
    // even when there is more room.
    const int max_h = std::min(bottom_of(c) - title_bottom - 4 * pitch() - 6, 2 * int(g_layout.tile_h));
    uk_scene_band(layout, c, title_bottom, max_h, picture);
    const int band_bottom = layout->band_y + layout->band_h;
    layout->rows = UiRect{c.x, band_bottom + 4, column_w(), bottom_of(c) - band_bottom - 4};
    lattice_band_v(c.x + column_w(), layout->rows.y, 4, layout->rows.h);
    // The text starts column_w() + 16 from the left, which is 16 glyphs + 40, so taking off 16
    // glyphs + 52 ends it 12 pixels short of the content's right edge. Change this together with
    // column_w().
    layout->text =
        UiRect{c.x + column_w() + 16, band_bottom + 16, c.w - 16 * bfont_glyph_w() - 52, layout->rows.h - 24};
}

void page_place_row(PageLayout *layout, const char *title, const char *right_text, Texture picture) {
    PageLayout local;
    UiRect c;
    const int title_bottom = open_titled(layout, local, 0, title, right_text, c);
    uk_scene_band_at(layout, c, title_bottom, INT_MAX, 3, picture);
    const int band_bottom = layout->band_y + layout->band_h;
    layout->rows = foot_row(c);
    // Ends 16 pixels above the row, which is 12 clear of the 4-pixel lattice band.
    layout->text = UiRect{c.x + 12, band_bottom + 16, c.w - 24, layout->rows.y - band_bottom - 32};
}

void page_scene(PageLayout *layout, const char *title, const char *right_text, const char *body, int page,
                int rows, Texture picture) {
    const SceneGeometry g = scene_geometry(rows);
    PageLayout local;
    UiRect c;
    const int title_bottom = open_titled(layout, local, rows < 2 ? KEY_ENTER : 0, title, right_text, c);
    uk_scene_band_at(layout, c, title_bottom, INT_MAX, g.columns, picture);
    const int band_bottom = layout->band_y + layout->band_h;
    layout->rows = UiRect{c.x, bottom_of(c) - rows * pitch() + 2, c.w, rows * pitch() - 2};
    if (rows > 0) lattice_band_h(c.x, layout->rows.y - 4, c.w, 4);
    layout->text = UiRect{c.x + 12, band_bottom + 16, c.w - 24, layout->rows.y - band_bottom - 32};

    const std::vector<std::string> lines = wrap_all(body, layout->text.w);
    const size_t first = size_t(std::max(page, 0)) * size_t(g.lines_per_page);
    int y = band_bottom + 16;
    for (size_t i = first; i < lines.size() && i < first + size_t(g.lines_per_page); ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "%s", lines[i].c_str());
        // The page's last line is marked as cut only when more lines follow, so the final page
        // carries no mark.
        if (i + 1 == first + size_t(g.lines_per_page) && i + 1 < lines.size())
            uk_mark_cut(line, sizeof line, layout->text.w);
        uk_line(line, layout->text.x, y, layout->text.w, PAL[15]);
        y += uk_line_h();
    }
}

int page_scene_pages(const char *body) {
    // Valid for pages drawn with one row: the same row count gives the same lines per page, and
    // the width less 24 is the text width page_scene wraps to.
    const SceneGeometry g = scene_geometry(1);
    const int lines = uk_lines(body, g.content.w - 24);
    return std::max(1, (lines + g.lines_per_page - 1) / g.lines_per_page);
}

void page_person(PageLayout *layout, const char *title, const char *right_text, int mode) {
    PageLayout local;
    UiRect c;
    const int title_bottom = open_titled(layout, local, mode == 1 ? KEY_ENTER : 0, title, right_text, c);
    layout->rows = UiRect{c.x, title_bottom, column_w(), bottom_of(c) - title_bottom};
    lattice_band_v(c.x + column_w(), title_bottom, 4, layout->rows.h);
    layout->text = UiRect{c.x + column_w() + 16, title_bottom + 12, c.w - 16 * bfont_glyph_w() - 52,
                          layout->rows.h - 24};
}

void page_person_row(PageLayout *layout, const char *title, const char *right_text, int mode) {
    PageLayout local;
    UiRect c;
    const int title_bottom = open_titled(layout, local, mode == 1 ? KEY_ENTER : 0, title, right_text, c);
    layout->rows = foot_row(c);
    layout->text = UiRect{c.x + 12, title_bottom + 12, c.w - 24, layout->rows.y - title_bottom - 28};
}

void page_foe(PageLayout *layout, const char *title, const char *right_text, Texture picture) {
    PageLayout local;
    UiRect c;
    const int title_bottom = open_titled(layout, local, 0, title, right_text, c);
    const int th = g_layout.tile_h;
    // Room for a tile, five text lines and two rows is set aside first; the band's limit then
    // stays between one tile and one tile plus 24, however small or large the page is.
    const int limit =
        std::clamp(bottom_of(c) - title_bottom - th - 5 * uk_line_h() - 2 * pitch() - 44, th, th + 24);
    uk_scene_band(layout, c, title_bottom, limit, picture);
    const int band_bottom = layout->band_y + layout->band_h;
    layout->foe_rows_y = bottom_of(c) - 2 * pitch();
    layout->foe_rows_count = 2;
    layout->foe_text_y = band_bottom + 4;
    layout->foe_text_h = layout->foe_rows_y - 4 - layout->foe_text_y;
    lattice_band_h(c.x, layout->foe_rows_y - 4, c.w, 4);
}

UiRect page_art(int *scale, Texture texture) {
    if (scale) *scale = 1;
    // Without a usable texture nothing is drawn; the result is an empty rect and the scale stays
    // 1.
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) return UiRect{};
    const int s = ui_fit_scale(texture.width, texture.height, g_layout.design_w, g_layout.design_h);
    const int w = texture.width * s, h = texture.height * s;
    const UiRect rect{(g_layout.design_w - w) / 2, (g_layout.design_h - h) / 2, w, h};
    ui_blit(rect.x, rect.y, rect.w, rect.h, texture);
    if (scale) *scale = s;
    return rect;
}

void page_art_margins(UiRect rect) {
    const int left = std::max(0, rect.x);
    // Right and bottom are worked out from the rect's far edges, not copied from left and top, so
    // an odd leftover is covered: 641 less 480 gives 80 on the left and 81 on the right. A picture
    // larger than the area gives 0.
    const int right = std::max(0, g_layout.design_w - rect.w - rect.x);
    const int top = std::max(0, rect.y);
    const int bottom = std::max(0, g_layout.design_h - rect.y - rect.h);
    if (left > 0 || right > 0 || top > 0 || bottom > 0)
        lattice_ring(0, 0, g_layout.design_w, g_layout.design_h, left, right, top, bottom);
}

void page_combat(CombatPageLayout *layout, bool want_row) {
    const Layout &l = g_layout;
    const int u = l.unit;
    const int tw = l.tile_w, th = l.tile_h;
    const int top = l.margin_top + (l.railed ? 0 : bfont_glyph_h() + 6 * u);
    CombatPageLayout local;
    if (!layout) layout = &local;
    *layout = CombatPageLayout{};

    // The extra row needs a map area six tiles high, one for it and five for the grid; otherwise
    // the request is dropped and has_row stays false.
    const bool row_possible = l.map_h >= 6 * th;
    const int row_h = want_row && row_possible ? th : 0;
    layout->side = UiRect{l.design_w - 2 * tw - l.margin_right, top, 2 * tw, l.map_h};

    const int space = layout->side.x - l.margin_left - l.rail_gap;
    const int room = 2 * u + 8;
    // The grid is centred only if the spare width holds a 4-pixel band and one unit on both sides.
    // With a unit of 2, room is 12, so 11 spare pixels leave the grid at the left margin.
    const bool side_room = space - 6 * tw >= room;
    const int grid_x = side_room ? l.margin_left + (space - 6 * tw) / 2 : l.margin_left;
    const int block_h = row_h + 5 * th;
    const int block_y = l.map_h - block_h >= room ? top + (l.map_h - block_h) / 2 : top;
    layout->has_row = row_h > 0;
    layout->row_above = UiRect{grid_x, block_y, 6 * tw, row_h};
    layout->grid = UiRect{grid_x, block_y + row_h, 6 * tw, 5 * th};

    // The lattice goes down first over the whole area left of the side column, and the bands are
    // drawn on top of it.
    lattice_fill(l.margin_left, top, space, l.map_h);
    if (!side_room) {
        // With no side room, one band fills everything between the grid and the side column, the
        // rail gap included.
        const int right = grid_x + 6 * tw;
        lattice_band_v(right, top, layout->side.x - right, l.map_h);
    } else {
        lattice_band_v(grid_x - 4, block_y, 4, block_h);
        lattice_band_v(grid_x + 6 * tw, block_y, 4, block_h);
        if (l.rail_gap > 0) lattice_band_v(layout->side.x - l.rail_gap, top, l.rail_gap, l.map_h);
        if (block_y - top >= 4) lattice_band_h(grid_x - 4, block_y - 4, 6 * tw + 8, 4);
        if (top + l.map_h - (block_y + block_h) >= 4)
            lattice_band_h(grid_x - 4, block_y + block_h, 6 * tw + 8, 4);
    }
    // Must come after page_frame_begin, which clears the field, and before the pages meant to sit
    // on the grid.
    page_record_field(layout->grid);
}
