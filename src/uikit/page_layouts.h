// The composite modern pages that the screens lay their own content into
// (places, scenes, persons, foes), pictures over the whole design area, and
// the combat screen's layout.
#pragma once

#include "gfx/gfx.h"
#include "uikit/ui_kit.h"

// Filled by the composite kinds; fields a kind does not set are 0.
struct PageLayout {
    int page_x, page_y, page_w, page_h;  // the content rect
    int band_x, band_y, band_w, band_h;  // the scene band
    int columns;                         // the band's 240 x 102 columns
    int cut;                             // picture rows cut off the band's top
    int foe_text_y, foe_text_h;
    int foe_rows_y, foe_rows_count;
    UiRect rows;
    UiRect text;
};

struct CombatPageLayout {
    UiRect side;       // the side column
    UiRect grid;       // the 6 x 5 field
    UiRect row_above;  // height 0 when absent
    bool has_row;
};

// mode 1: a tap anywhere is Enter. Every kind answers a tap outside with
// Escape.
void page_place(PageLayout *layout, const char *title, const char *right_text, int mode, Texture picture);
void page_place_row(PageLayout *layout, const char *title, const char *right_text, Texture picture);
// Page `page` of the body under the scene band; the rows at the foot are the
// caller's to draw into layout->rows (fewer than 2: a tap anywhere is Enter).
void page_scene(PageLayout *layout, const char *title, const char *right_text, const char *body, int page,
                int rows, Texture picture);
// How many pages a body needs on a scene page with one row (at least 1).
int page_scene_pages(const char *body);
void page_person(PageLayout *layout, const char *title, const char *right_text, int mode);
void page_person_row(PageLayout *layout, const char *title, const char *right_text, int mode);
void page_foe(PageLayout *layout, const char *title, const char *right_text, Texture picture);

// The picture centred over the design area at the largest integer scale that
// fits; its rect (and the scale through the pointer, which may be null).
UiRect page_art(int *scale, Texture texture);
// Lattice round the rect out to the design area's edges.
void page_art_margins(UiRect rect);
// The combat screen's lattice and bands; the grid becomes this frame's field.
void page_combat(CombatPageLayout *layout, bool want_row);
