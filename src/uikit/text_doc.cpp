// Paged text documents: adding lines, laying them out on pages and drawing one
// page with its page indicator.
#include "uikit/text_doc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"

namespace {

// Collects text lines in one byte pool and turns them into wrapped pieces placed on pages.
// uk_doc_add stores a line with its attributes, uk_doc_gap leaves a flag for the next stored line,
// and uk_doc_labeled goes through uk_doc_add and then sets the highlight. uk_doc_draw repeats the
// layout on each call and keeps nothing, so a page count and a later drawing agree only when both
// get the same box and picture size.
constexpr int kPieceSize = 320;

// One wrapped piece waiting to be drawn. It holds a copy of the text because the layout loop
// reuses its buffer for the next piece.
struct Piece {
    bool set = false;
    int line = 0;
    bool first = false;
    int y = 0;
    char text[kPieceSize] = "";
};

void draw_piece(const TextDoc *doc, const Piece &piece, int x) {
    const PackedRgba colour = doc->colour[piece.line];
    // The highlight counts from the start of the document line, so only the first piece can carry
    // it. With a highlight of 10 and a first piece of 6 characters, those 6 are coloured and the
    // rest of the label is drawn plain on the next piece.
    const int hl = piece.first ? std::min(doc->highlight[piece.line], int(std::strlen(piece.text))) : 0;
    if (hl <= 0) {
        bfont_draw(piece.text, x, piece.y, colour);
        return;
    }
    char head[kPieceSize];
    std::memcpy(head, piece.text, size_t(hl));
    head[hl] = '\0';
    bfont_draw(head, x, piece.y, PAL[14]);
    bfont_draw(piece.text + hl, x + bfont_text_width(head), piece.y, colour);
}

void triangle(int x, int y, int size, bool up, PackedRgba colour) {
    const float l = float(x), r = float(x + size), c = float(x) + float(size) / 2.0f;
    const float t = float(y), b = float(y + size);
    if (up)
        gfx_triangle(Vec2{c, t}, Vec2{l, b}, Vec2{r, b}, colour);
    else
        gfx_triangle(Vec2{l, t}, Vec2{c, b}, Vec2{r, t}, colour);
}

}  // namespace

void uk_doc_add(TextDoc *doc, const char *text, PackedRgba colour) {
    if (!doc || doc->line_count >= TEXT_DOC_LINES) return;
    if (!text) text = "";
    const int len = int(strnlen(text, TEXT_DOC_POOL));
    // The terminator counts too, so an empty pool takes at most 4,094 characters. Returning here
    // leaves pending_gap set, and the gap passes to the next line that fits.
    if (doc->pool_used + len + 1 > TEXT_DOC_POOL - 1) return;
    const int i = doc->line_count++;
    doc->line_offset[i] = doc->pool_used;
    std::memcpy(doc->pool + doc->pool_used, text, size_t(len));
    doc->pool[doc->pool_used + len] = '\0';
    doc->pool_used += len + 1;
    doc->highlight[i] = 0;
    doc->colour[i] = colour;
    doc->gap[i] = i > 0 && doc->pending_gap;
    doc->pending_gap = false;
}

void uk_doc_gap(TextDoc *doc) {
    if (doc) doc->pending_gap = true;
}

void uk_doc_labeled(TextDoc *doc, const char *templ, const char *value) {
    if (!doc || !templ) return;
    char line[320];
    const TemplatePair pair{"VALUE", value};
    resources_format_template(line, sizeof line, templ, &pair, 1);
    const int before = doc->line_count;
    uk_doc_add(doc, line, PAL[15]);
    // Without this test a line refused by a full document would write the highlight at index 32,
    // past the end of the array.
    if (doc->line_count == before) return;
    if (const char *at = std::strstr(templ, "%VALUE%"))
        doc->highlight[before] = std::min(int(at - templ), int(std::strlen(line)));
}

int uk_doc_draw(const TextDoc *doc, UiRect box, int picture_w, int picture_h, int page, bool draw) {
    if (!doc || doc->line_count <= 0) return 1;
    const int gh = bfont_glyph_h();
    const int p = gh + 2;
    int tx = box.x, ty0 = box.y, tw = box.w;
    if (picture_w >= 1) {
        tx = box.x + picture_w + 12;
        // With less than 16 glyph widths left beside the picture, the text goes below it and keeps
        // the full box width.
        if (box.x + box.w - tx < 16 * bfont_glyph_w()) {
            tx = box.x;
            ty0 = box.y + picture_h + 12;
        } else {
            tw = box.x + box.w - tx;
        }
    }
    const bool paged = page >= 0;
    // Paged mode gives up one line for the indicator even if a single page results, since the page
    // count is known only after the loop.
    const int limit = paged ? box.y + box.h - p : box.y + box.h;
    const int shown_page = paged ? page : 0;

    // Pieces are drawn one behind, so that in single-page mode the last one
    // that fits can still be marked when more text follows.
    Piece held;
    auto release = [&]() {
        if (held.set && draw) draw_piece(doc, held, tx);
        held.set = false;
    };

    int current = 0, y = ty0;
    bool at_top = true, stopped = false;
    for (int i = 0; i < doc->line_count && !stopped; ++i) {
        const char *cursor = doc->pool + doc->line_offset[i];
        char text[kPieceSize];
        bool first = true;
        while (bfont_take_line(&cursor, tw, text, sizeof text) != 0) {
            int py = y;
            if (first && doc->gap[i] && !at_top) py += p / 2 + 2;
            if (py + gh > limit) {
                if (!paged || at_top) {
                    // Single-page mode stops here. A page whose first piece
                    // does not fit still takes it, so that every page holds
                    // at least one piece and the layout always ends.
                    if (!paged) {
                        stopped = true;
                        break;
                    }
                } else {
                    // The piece opens the next page at ty0, which also drops a gap just added to
                    // py.
                    current++;
                    py = ty0;
                    at_top = true;
                }
            }
            release();
            if (current == shown_page) {
                held.set = true;
                held.line = i;
                held.first = first;
                held.y = py;
                std::memcpy(held.text, text, sizeof text);
            }
            y = py + p;
            at_top = false;
            first = false;
        }
    }
    // The break came before release(), so the last piece that fitted is still held and can get its
    // dots.
    if (stopped && held.set) uk_mark_cut(held.text, sizeof held.text, tw);
    release();

    const int pages = paged ? current + 1 : 1;
    if (paged && draw && pages >= 2) {
        char indicator[32];
        std::snprintf(indicator, sizeof indicator, "%d/%d", page + 1, pages);
        const int iy = box.y + box.h - gh;
        // Placed from the right edge inwards: with that edge at 300, a glyph height of 8 and a
        // text 24 wide, the down arrow is at 292, the text at 256 and the up arrow at 236.
        const int ix = box.x + box.w - 12 - gh - bfont_text_width(indicator);
        bfont_draw(indicator, ix, iy, PAL[14]);
        const bool up = page > 0, down = page + 1 < pages;
        const int up_x = ix - 12 - gh, down_x = box.x + box.w - gh;
        triangle(up_x, iy, gh, true, up ? PAL[14] : PAL[8]);
        triangle(down_x, iy, gh, false, down ? PAL[14] : PAL[8]);
        // The tap area reaches 8 pixels past the arrow on each side and exists only while there is
        // a page to turn to.
        if (up) ui_button(up_x - 8, iy - 8, gh + 16, gh + 16, KEY_UP);
        if (down) ui_button(down_x - 8, iy - 8, gh + 16, gh + 16, KEY_DOWN);
    }
    return pages;
}
