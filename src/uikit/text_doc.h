// A paged text document of the modern kit: up to 32 lines in a 4,096-byte pool,
// each with a colour, an optional highlighted label part and a gap before it,
// wrapped and laid out on pages (or one page cut with "..").
#pragma once

#include "gfx/gfx.h"
#include "uikit/ui_kit.h"

constexpr int TEXT_DOC_LINES = 32;
constexpr int TEXT_DOC_POOL = 4096;

// Lives on the caller's stack; zero it before use (TextDoc doc{}).
struct TextDoc {
    int line_offset[TEXT_DOC_LINES];
    int highlight[TEXT_DOC_LINES];  // leading characters drawn in colour 14
    PackedRgba colour[TEXT_DOC_LINES];
    bool gap[TEXT_DOC_LINES];  // the line starts after a half-line gap
    int line_count;
    char pool[TEXT_DOC_POOL];
    int pool_used;
    bool pending_gap;
};

// Ignored when the document is full or the pool would pass 4,095 bytes.
void uk_doc_add(TextDoc *doc, const char *text, PackedRgba colour);
// The next line added starts after a half-line gap.
void uk_doc_gap(TextDoc *doc);
// The template with %VALUE% filled; the part before the placeholder is drawn
// in colour 14.
void uk_doc_labeled(TextDoc *doc, const char *templ, const char *value);
// Lays the document out in the box (beside or below a picture box of
// picture_w x picture_h when picture_w >= 1) and draws page `page` when `draw`
// is set; page < 0 is single-page mode. Returns the number of pages.
int uk_doc_draw(const TextDoc *doc, UiRect box, int picture_w, int picture_h, int page, bool draw);
