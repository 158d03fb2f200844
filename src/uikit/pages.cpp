// Modern pages: per-frame state, placement, the text-picture-rows page and
// its paging, the menu, sheet and caption pages and the toast box.
#include "uikit/pages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/overlay.h"

namespace {

// Opens, sizes and draws framed pages, and remembers per frame what later pages must know.
// page_frame_begin resets that state; open_page then places a page, paints it, registers its touch
// area and appends it to the kept pages, whose last frame is what the next page dims. Messages,
// questions and status boxes wrap their text first and share ask, while menus and sheets open a
// page and return or fill the area below its title. Wrapping relies on placed_width predicting the
// width open_page will give, so those two must agree. The toast draws its own box and leaves the
// state alone.
struct FrameState {
    PageRect kept[PAGE_STACK_KEPT];
    int kept_count;
    bool bare;
    bool field_set;
    UiRect field;
} s_frame{};

// Buffer size for one wrapped line, terminator included; wrap and mark_last share it, so a wrapped
// line always fits when it is copied back.
constexpr int kWrapLine = 200;
constexpr int kTitleLines = 3;
constexpr int kStatusLines = 12;
constexpr int kMaxLinesPerPage = 40;

int ring() {
    return g_layout.margin_left;
}
int gh() {
    return bfont_glyph_h();
}
int pitch() {
    return ml_row_h() + 2;
}
// Page sizes start from the native size when one is set, while placement works in the design area.
// When the design area is the larger, even a full page can gain a ring.
int page_w_basis() {
    return g_layout.native_w > 0 ? g_layout.native_w : g_layout.design_w;
}
int page_h_basis() {
    return g_layout.native_h > 0 ? g_layout.native_h : g_layout.design_h;
}

UiRect design_area() {
    return UiRect{0, 0, g_layout.design_w, g_layout.design_h};
}

// Wraps a text into lines of at most `width`, up to `max` lines (0: all);
// *more tells whether text was left over.
std::vector<std::string> wrap(const char *text, int width, int max = 0, bool *more = nullptr) {
    std::vector<std::string> lines;
    char line[kWrapLine];
    if (more) *more = false;
    if (!text) return lines;
    while (bfont_take_line(&text, width, line, sizeof line) != 0) {
        // The limit is tested after taking one line more, which is then dropped. That tells a text
        // of exactly max lines from a longer one: with max 3, a fourth line sets *more, while a
        // text ending at the third leaves it false.
        if (max > 0 && int(lines.size()) == max) {
            if (more) *more = true;
            break;
        }
        lines.emplace_back(line);
    }
    return lines;
}

void mark_last(std::vector<std::string> &lines, int width) {
    if (lines.empty()) return;
    char buffer[kWrapLine];
    std::snprintf(buffer, sizeof buffer, "%s", lines.back().c_str());
    uk_mark_cut(buffer, sizeof buffer, width);
    lines.back() = buffer;
}

// The content width open_page will give a page of width w (the height does
// not change it).
int placed_width(int w, int placement) {
    // Mirrors the width rules of open_page. A field placement with no recorded field falls through
    // to the centred rule, as it does there.
    const int r = ring();
    const UiRect in = page_interior();
    if (placement == PAGE_FIELD_BOTTOM && s_frame.field_set) return std::min(w, s_frame.field.w - 4 * r);
    if (placement == PAGE_BOTTOM) return std::min(w, in.w - 4 * r);
    // With an interior of 300 and a ring of 4, a width of 284 leaves room for the ring and 290
    // does not, yet both are kept; only a width over 300 is cut.
    return in.w >= w + 4 * r ? w : std::min(w, in.w);
}

// Message text is wrapped to the width its page really gets: a message on
// the combat field is narrower than the message width, and lines wrapped to
// that width would lose their ends to "..".
int text_width_for(bool picture, int placement) {
    // The same deductions as in ask: the picture's tile and its 12-pixel gap, then 12 pixels on
    // either side of the text.
    return placed_width(page_msg_w(), placement) - (picture ? g_layout.tile_w + 12 : 0) - 24;
}

int lines_per_message_page(int title_lines, int rows, int placement) {
    // On the field the height is five tiles, the height page_combat gives its grid.
    const int avail = placement == PAGE_FIELD_BOTTOM
                          ? 5 * g_layout.tile_h
                          : g_layout.design_h - g_layout.margin_top - g_layout.margin_bottom;
    // The 28 is ask's 24 pixels of text margin plus the 4-pixel band over the rows, and the four
    // rings are what open_page takes off. With 170 available, a one-line title, one row, lines of
    // 10, a ring of 4 and a pitch of 22, 94 pixels remain, so 9 lines fit.
    const int n = (avail - title_lines * uk_line_h() - 4 * ring() - rows * pitch() - 28) / uk_line_h();
    // At least 1, since the callers use it as a page size and page_message_pages divides by it.
    return std::clamp(n, 1, kMaxLinesPerPage);
}

// The shared text-picture-rows page; returns the strip below the text.
struct AskPage {
    std::vector<std::string> title_lines;
    std::vector<std::string> body_lines;
    int rows;
    int cursor;
    RowFn fn;
    void *user;
    int list_id;
    Texture picture;
    int placement;
    // A non-zero key_inside claims the whole design area in open_page, and key_outside then has no
    // effect.
    int key_inside, key_outside;
    bool modal;
    // Height kept free under the text; the strip returned is 12 pixels less, which is the gap
    // above it.
    int extra;
};

UiRect ask(const AskPage &ap) {
    const bool picture = ap.picture.id != 0;
    const int indent = picture ? g_layout.tile_w + 12 : 0;
    const int line = uk_line_h();
    const int nlines = int(ap.title_lines.size() + ap.body_lines.size());
    // An empty text still gets one line of height, and a picture raises the minimum to a tile.
    int text_h = std::max(line, nlines * line);
    if (picture) text_h = std::max(text_h, int(g_layout.tile_h));
    const int rows_h = ap.rows > 0 ? ap.rows * pitch() + 4 : 0;
    const PageRect page = open_page(page_msg_w(), ap.extra + text_h + rows_h + 24, ap.placement,
                                    ap.key_inside, ap.key_outside, true, ap.modal);
    const UiRect &c = page.content;
    if (picture) uk_picture(c.x + 12, c.y + 12, g_layout.tile_w, g_layout.tile_h, ap.picture);

    const int tx = c.x + indent + 12;
    const int tw = c.w - indent - 24;
    int limit = c.y + c.h - 12;
    if (ap.rows > 0) {
        const int band_y = uk_foot_rows(c, ap.rows, ap.cursor, ap.fn, ap.user, ap.list_id);
        // Leaves 12 pixels between the text and the band above the rows.
        limit = band_y + 4 - 16;
    }
    limit -= ap.extra;
    int ty = c.y + 12;
    auto put = [&](const std::vector<std::string> &lines, PackedRgba colour) {
        for (const std::string &l : lines) {
            // open_page may have cut the height, so a line that would cross the limit is left out
            // whole. If the title already hits the limit, ty stays put and the body stops at once
            // too.
            if (ty + gh() > limit) return;
            uk_line(l.c_str(), tx, ty, tw, colour);
            ty += line;
        }
    };
    put(ap.title_lines, PAL[14]);
    put(ap.body_lines, PAL[15]);
    // For page_status, extra is a glyph height plus 12, so the strip is exactly one glyph high
    // and, with no rows, ends 12 pixels above the content's bottom.
    return UiRect{tx, limit + 12, tw, ap.extra - 12};
}

const char *close_label() {
    const Resources *res = resources_current();
    return res ? res->ui.menu_items.gm_close : "Close";
}

UiRect below_title(const UiRect &c, int title_bottom) {
    return UiRect{c.x, title_bottom, c.w, c.y + c.h - title_bottom};
}

}  // namespace

// ---------------------------------------------------------------- frame and geometry

void page_frame_begin() {
    // Call this before page_bare, page_record_field and the frame's first page, because it drops
    // what they set.
    s_frame.kept_count = 0;
    s_frame.bare = false;
    s_frame.field_set = false;
    s_frame.field = UiRect{};
}

// Holds until the next page_frame_begin. Pages opened earlier in the frame keep the smaller
// interior.
void page_bare() {
    s_frame.bare = true;
}

bool page_is_bare() {
    return s_frame.bare;
}

// Copies from the oldest page on and returns how many; a null out only counts. Asking for 5 with 2
// kept gives 2, and a negative n gives 0.
int page_stack(PageRect *out, int n) {
    const int count = std::min(std::max(n, 0), s_frame.kept_count);
    for (int i = 0; out && i < count; ++i)
        out[i] = s_frame.kept[i];
    return count;
}

// Leaves *rect untouched when no field is recorded, so callers must test the result.
bool page_field(UiRect *rect) {
    if (s_frame.field_set && rect) *rect = s_frame.field;
    return s_frame.field_set;
}

void page_record_field(UiRect rect) {
    s_frame.field_set = true;
    s_frame.field = rect;
}

UiRect page_interior() {
    if (s_frame.bare) return design_area();
    const Layout &l = g_layout;
    return UiRect{l.margin_left, l.margin_top, l.design_w - l.margin_left - l.margin_right,
                  l.design_h - l.margin_top - l.margin_bottom};
}

int page_msg_w() {
    const Layout &l = g_layout;
    return page_w_basis() - 6 * ring() - 2 * l.rail_w - 2 * l.rail_gap;
}

// Four rings narrower than page_full_w, which is what open_page needs to draw a ring when native
// and design widths are equal. A full page then fills the interior without one.
int page_menu_w() {
    return page_w_basis() - g_layout.margin_right - 5 * g_layout.margin_left;
}

int page_full_w() {
    return page_w_basis() - g_layout.margin_left - g_layout.margin_right;
}

int page_full_h() {
    return page_h_basis() - g_layout.margin_top - g_layout.margin_bottom;
}

int page_menu_h() {
    const Layout &l = g_layout;
    // Asks for at least a title, two description lines and eight rows even on a low screen.
    const int wanted = std::max(page_h_basis() - l.margin_top - l.margin_bottom - 4 * ring(),
                                uk_title_h() + 2 * uk_line_h() + 8 * pitch() + 34);
    // Equals the interior's height less four rings, bare or not, so the height alone never costs a
    // menu page its ring.
    const int most = l.design_h - 4 * ring() - (s_frame.bare ? 0 : l.margin_top + l.margin_bottom);
    return std::min(wanted, most);
}

PageRect open_page(int w, int h, int placement, int key_inside, int key_outside, bool dim, bool modal) {
    const int r = ring();
    const UiRect interior = page_interior();
    // Only the page directly beneath is dimmed, so the surroundings are not darkened again for
    // each nested page. The first page dims the whole design area.
    const UiRect dim_area =
        s_frame.kept_count > 0 ? s_frame.kept[s_frame.kept_count - 1].frame : design_area();
    PageRect page{};
    page.placement = placement;
    page.key_inside = key_inside;
    page.key_outside = key_outside;

    // With no recorded field, PAGE_FIELD_BOTTOM is treated like a centred page.
    const bool on_field = placement == PAGE_FIELD_BOTTOM && s_frame.field_set;
    bool bottom = placement == PAGE_BOTTOM || on_field;
    UiRect area = on_field ? s_frame.field : interior;
    bool framed = true;
    // Bottom pages skip this test; they are always framed and are cut to their area instead.
    if (!bottom && (interior.w < w + 4 * r || interior.h < h + 4 * r)) {
        // Too big for a ring: it fills the interior, undimmed.
        framed = false;
        const int cw = std::min(w, interior.w), ch = std::min(h, interior.h);
        page.content = UiRect{interior.x + (interior.w - cw) / 2, interior.y + (interior.h - ch) / 2, cw, ch};
        page.frame = interior;
        gfx_rect(interior.x, interior.y, interior.w, interior.h, uk_fill());
    }
    if (framed) {
        // Two rings on each side: one for the lattice and one as a gap to the area's edge.
        const int cw = std::min(w, area.w - 4 * r), ch = std::min(h, area.h - 4 * r);
        int x, y;
        if (bottom) {
            x = area.x + (area.w - cw) / 2;
            // With the area ending at 200, a ring of 4 and a height of 50, the content runs from
            // 142 to 192 and the lattice to 196.
            y = area.y + area.h - 2 * r - ch;
        } else if (s_frame.field_set) {
            const UiRect &f = s_frame.field;
            // Centred over the field, then pushed back so that the ring and its gap stay inside
            // the interior. The size test above guarantees there is room.
            x = std::max(std::min(f.x + (f.w - cw) / 2, interior.x + interior.w - (cw + 2 * r)),
                         interior.x + 2 * r);
            y = std::max(std::min(f.y + (f.h - ch) / 2, interior.y + interior.h - (ch + 2 * r)),
                         interior.y + 2 * r);
        } else {
            x = area.x + (area.w - cw) / 2;
            y = area.y + (area.h - ch) / 2;
        }
        page.content = UiRect{x, y, cw, ch};
        page.frame = UiRect{x - r, y - r, cw + 2 * r, ch + 2 * r};
        const Resources *res = resources_current();
        const int alpha = res ? overlay_dim_alpha(res->render.dim) : 0;
        // Dimming comes before the fill and the ring, because its area can overlap this page and
        // would darken it. Without loaded resources the alpha is 0 and nothing is dimmed.
        if (dim && alpha > 0)
            gfx_rect(dim_area.x, dim_area.y, dim_area.w, dim_area.h, PackedRgba(alpha) << 24);
        gfx_rect(x, y, cw, ch, uk_fill());
        lattice_ring(page.frame.x, page.frame.y, page.frame.w, page.frame.h, r, r, r, r);
    }
    page.framed = framed;

    // An inside key makes a tap anywhere in the design area send it. Without one, only taps
    // outside the frame send a key.
    if (key_inside != 0)
        touch_page(0, 0, g_layout.design_w, g_layout.design_h, key_inside, key_inside, modal);
    else
        touch_page(page.frame.x, page.frame.y, page.frame.w, page.frame.h, 0, key_outside, modal);
    // Appended last, so that dim_area above refers to the page beneath and not to this one. Once
    // the array is full, further pages are still drawn but not remembered.
    if (s_frame.kept_count < PAGE_STACK_KEPT) s_frame.kept[s_frame.kept_count++] = page;
    return page;
}

// ---------------------------------------------------------------- page kinds

void page_message(const char *title, const char *body, int page, const char *row_label, int placement,
                  Texture picture) {
    const bool has_picture = picture.id != 0;
    const bool has_row = row_label && row_label[0];
    const int tw = text_width_for(has_picture, placement);
    AskPage ap{};
    ap.title_lines = wrap(title, tw, kTitleLines);
    const int per_page = lines_per_message_page(int(ap.title_lines.size()), has_row ? 1 : 0, placement);
    std::vector<std::string> all = wrap(body, tw);
    const size_t first = size_t(std::max(page, 0)) * size_t(per_page);
    for (size_t i = first; i < all.size() && i < first + size_t(per_page); ++i)
        ap.body_lines.push_back(all[i]);
    if (first + size_t(per_page) < all.size()) mark_last(ap.body_lines, tw);

    // Lives on the stack, which is enough because ask draws the rows before it returns.
    RowLabels labels{};
    labels.labels[0] = row_label;
    labels.enabled[0] = true;
    labels.count = 1;
    ap.rows = has_row ? 1 : 0;
    ap.cursor = 0;
    ap.fn = uk_rows_fn;
    ap.user = &labels;
    ap.picture = picture;
    ap.placement = placement;
    // With a row the page is modal and a tap anywhere is Enter; without one it sends no key and
    // does not block what lies beneath.
    ap.key_inside = has_row ? KEY_ENTER : 0;
    ap.modal = has_row;
    ask(ap);
}

void page_question(const char *title, const char *body, int cursor, RowFn fn, void *user, int list_id,
                   Texture picture, int placement) {
    const bool has_picture = picture.id != 0;
    const int tw = text_width_for(has_picture, placement);
    AskPage ap{};
    // A title without a body is shown as the body, and so in the body's colour.
    if ((!body || !body[0]) && title && title[0]) {
        ap.body_lines.emplace_back(title);
    } else {
        ap.title_lines = wrap(title, tw, kTitleLines);
        const int per_page = lines_per_message_page(int(ap.title_lines.size()), 2, placement);
        bool more = false;
        ap.body_lines = wrap(body, tw, per_page, &more);
        // A question has no further pages, so text beyond the first is dropped and the last line
        // shows the cut.
        if (more) mark_last(ap.body_lines, tw);
    }
    ap.rows = 2;
    ap.cursor = cursor;
    ap.fn = fn;
    ap.user = user;
    ap.list_id = list_id;
    ap.picture = picture;
    ap.placement = placement;
    ap.key_outside = KEY_ESCAPE;
    ap.modal = true;
    ask(ap);
}

UiRect page_status(const char *title, const char *text) {
    const int tw = text_width_for(false, PAGE_BOTTOM);
    AskPage ap{};
    ap.title_lines = wrap(title, tw, kTitleLines);
    ap.body_lines = wrap(text, tw, kStatusLines);
    ap.placement = PAGE_BOTTOM;
    ap.modal = true;
    ap.extra = gh() + 12;
    return ask(ap);
}

UiRect page_menu_body(const char *title, const char *right_text, int tap_key) {
    const PageRect page =
        open_page(page_menu_w(), page_menu_h(), PAGE_CENTRED, tap_key, KEY_ESCAPE, true, true);
    const UiRect &c = page.content;
    return below_title(c, uk_title(c.x, c.y, c.w, title, right_text, nullptr));
}

int page_menu(const ModernMenuPage *page, const char *title, const char *right_text, int cursor, int list_id,
              RowFn fn, void *user) {
    const int count = page ? std::clamp(page->count, 0, MENU_PAGE_ITEMS) : 0;
    // With a single item there is nothing to pick between, so a tap anywhere is Enter. Otherwise a
    // tap outside is Escape.
    const UiRect c = page_menu_body(title, right_text, count == 1 ? KEY_ENTER : 0);
    // A null page still gets its frame and title.
    if (!page) return 0;
    const int line = uk_line_h();
    if (cursor >= 0 && cursor < count)
        uk_lines_draw(page->items[cursor].description, c.x + 12, c.y + 12, c.w - 24, 2, PAL[15]);
    // Two description lines are reserved whatever the text's length, so the rows do not shift as
    // the cursor moves.
    const int band_y = c.y + 12 + 2 * line + 12;
    lattice_band_h(c.x, band_y, c.w, 4);
    const int rows_y = band_y + 4;
    // gm_row expects the page itself as user, so the caller's user is replaced along with the
    // missing function. The cast is needed because RowFn takes a non-const pointer.
    if (!fn) {
        fn = gm_row;
        user = const_cast<ModernMenuPage *>(page);
    }
    return ml_rows_draw(c.x, rows_y, c.w, c.y + c.h - rows_y, count, page->pinned, cursor, fn, user, list_id);
}

// Labels beyond ROW_LABELS_MAX are dropped, and the page is sized to the widest label. Both keys
// are 0, so tapping beside the list does nothing.
void page_title_menu(const char *const *labels, int count, int cursor, int list_id) {
    RowLabels rows{};
    rows.count = std::clamp(count, 0, ROW_LABELS_MAX);
    int widest = 0;
    for (int i = 0; i < rows.count; ++i) {
        rows.labels[i] = labels ? labels[i] : "";
        rows.enabled[i] = true;
        widest = std::max(widest, bfont_text_width(rows.labels[i] ? rows.labels[i] : ""));
    }
    const int w = widest + 4 * bfont_glyph_w() + 24;
    const PageRect page = open_page(w, rows.count * pitch(), PAGE_CENTRED, 0, 0, true, true);
    const UiRect &c = page.content;
    ml_list_draw(c.x, c.y, c.w, c.h, rows.count, cursor, uk_rows_fn, &rows, list_id, uk_ink());
}

UiRect page_full_body(const char *title, const char *right_text) {
    const PageRect page = open_page(page_full_w(), page_full_h(), PAGE_CENTRED, 0, KEY_ESCAPE, true, true);
    const UiRect &c = page.content;
    return below_title(c, uk_title(c.x, c.y, c.w, title, right_text, nullptr));
}

UiRect page_sheet(const char *title, const char *right_text, int tap_key) {
    const PageRect page = open_page(page_full_w(), page_full_h(), PAGE_CENTRED, tap_key, 0, true, true);
    const UiRect &c = page.content;
    // The close label appears only when a tap really sends Escape.
    const char *exit = tap_key == KEY_ESCAPE ? close_label() : nullptr;
    return below_title(c, uk_title(c.x, c.y, c.w, title, right_text, exit));
}

UiRect page_sheet_beside(int left_w, const char *title, const char *right_text, UiRect *left) {
    const PageRect page = open_page(page_full_w(), page_full_h(), PAGE_CENTRED, KEY_ESCAPE, 0, true, true);
    const UiRect &c = page.content;
    // With a content width of 300 and left_w 80, the band covers 80 to 83 and the right part
    // starts at 84, 216 wide. The title spans only that part.
    left_w = std::clamp(left_w, 0, c.w);
    if (left) *left = UiRect{c.x, c.y, left_w, c.h};
    lattice_band_v(c.x + left_w, c.y, 4, c.h);
    const UiRect right{c.x + left_w + 4, c.y, c.w - left_w - 4, c.h};
    return below_title(right, uk_title(right.x, right.y, right.w, title, right_text, close_label()));
}

UiRect page_sheet_small(const char *title, const char *right_text) {
    const PageRect page = open_page(page_menu_w(), page_menu_h(), PAGE_CENTRED, KEY_ESCAPE, 0, true, true);
    const UiRect &c = page.content;
    return below_title(c, uk_title(c.x, c.y, c.w, title, right_text, close_label()));
}

int page_caption(PageRect *out, int height, const char *title, const char *exit_label, int tap_key) {
    // Opened without dimming, so the scene above the caption stays fully visible.
    const PageRect page = open_page(page_msg_w(), height, PAGE_BOTTOM, tap_key, 0, false, true);
    if (out) *out = page;
    const UiRect &c = page.content;
    return uk_title(c.x, c.y, c.w, title, nullptr, exit_label);
}

void page_toast(const char *text) {
    if (!text || !text[0]) return;
    const Layout &l = g_layout;
    const int r = ring();
    UiRect area;
    // Placed over the field if there is one, else over the map view, whose left edge moves past
    // the rail when the layout has one.
    if (!page_field(&area)) {
        const int top = l.margin_top + (l.railed ? 0 : gh() + 6 * l.unit);
        area = UiRect{l.margin_left + (l.rail_w > 0 ? l.rail_w + l.rail_gap : 0), top, l.map_w, l.map_h};
    }
    const int bw = std::min(bfont_text_width(text) + 24, area.w - 4 * r);
    if (bw <= 0) return;
    const int bx = area.x + (area.w - bw) / 2;
    const int by = area.y + 2 * r;
    const int bh = gh() + 24;
    // Drawn directly and not through open_page, so a toast takes no taps and does not become the
    // area that the next page dims.
    gfx_rect(bx, by, bw, bh, uk_fill());
    lattice_ring(bx - r, by - r, bw + 2 * r, bh + 2 * r, r, r, r, r);
    uk_line(text, bx + 12, by + 12, bw - 24, PAL[14]);
}

int page_message_pages(const char *title, const char *body, bool picture, int placement) {
    const int tw = text_width_for(picture, placement);
    const int title_lines = int(wrap(title, tw, kTitleLines).size());
    // A page's row is there whenever the message has one; counting takes the
    // note page's form, which always carries its continue row.
    const int per_page = lines_per_message_page(title_lines, 1, placement);
    const int lines = uk_lines(body, tw);
    // Rounds up: 17 lines at 8 per page give 3 pages. An empty body still counts as one.
    return std::max(1, (lines + per_page - 1) / per_page);
}
