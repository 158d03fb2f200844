// Modern pages: the per-frame page state, placing a page in the page interior
// (dimming what lies under it and declaring it for taps), and the page kinds
// built on text, pictures and rows.
#pragma once

#include "gfx/gfx.h"
#include "uikit/modern_list.h"
#include "uikit/ui_kit.h"

enum PagePlacement : int {
    PAGE_CENTRED = 0,       // over the combat field when one was laid out this frame
    PAGE_BOTTOM = 1,        // at the bottom of the page interior
    PAGE_FIELD_BOTTOM = 2,  // at the bottom of the combat field (centred without one)
};

// What opening a page gave: its content and frame (content plus the ring).
struct PageRect {
    UiRect content;
    UiRect frame;
    bool framed;
    int placement;
    int key_inside;
    int key_outside;
};

constexpr int PAGE_STACK_KEPT = 4;

// ---------------------------------------------------------------- frame and geometry

// Starts a frame's drawing with no pages opened, bare mode off and no combat
// field; called by the presentation and by the start-up flow.
void page_frame_begin();
// For this frame pages use the whole design area without margins.
void page_bare();
bool page_is_bare();
// Copies up to n of this frame's kept pages; returns how many.
int page_stack(PageRect *out, int n);
// The combat field of this frame, when one was laid out.
bool page_field(UiRect *rect);
void page_record_field(UiRect rect);
UiRect page_interior();
int page_msg_w();
int page_menu_w();
// The size of a full page and the height of a menu page.
int page_full_w();
int page_full_h();
int page_menu_h();

// Places a page of w x h, fills it and rings it, dims what lies under it when
// asked and declares it for taps (a key for a tap inside covers the whole
// design area).
PageRect open_page(int w, int h, int placement, int key_inside, int key_outside, bool dim, bool modal);

// ---------------------------------------------------------------- page kinds

// One page of a message: picture, title lines, page n of the body and one row
// with the label; with a label a tap anywhere is Enter, without it the page
// is not modal and has no keys.
void page_message(const char *title, const char *body, int page, const char *row_label, int placement,
                  Texture picture);
// A question with two rows; a tap outside is Escape.
void page_question(const char *title, const char *body, int cursor, RowFn fn, void *user, int list_id,
                   Texture picture, int placement);
// Title and up to 12 lines at the bottom of the interior; returns the empty
// strip at its foot (for a progress bar).
UiRect page_status(const char *title, const char *text);
// A menu-sized page with a title; returns the content below the title.
UiRect page_menu_body(const char *title, const char *right_text, int tap_key);
// A menu page: the cursor item's description, then the rows with the pinned
// ones at the foot (gm_row over the page when fn is null); returns rows drawn.
int page_menu(const ModernMenuPage *page, const char *title, const char *right_text, int cursor, int list_id,
              RowFn fn, void *user);
// A small centred list of up to 8 labels.
void page_title_menu(const char *const *labels, int count, int cursor, int list_id);
UiRect page_full_body(const char *title, const char *right_text);
UiRect page_sheet(const char *title, const char *right_text, int tap_key);
// A full page with a left panel of left_w (written to *left) beside a titled
// right part, whose content is returned.
UiRect page_sheet_beside(int left_w, const char *title, const char *right_text, UiRect *left);
UiRect page_sheet_small(const char *title, const char *right_text);
// A message-wide, undimmed page of the given height at the bottom of the
// interior; returns the y below its title.
int page_caption(PageRect *out, int height, const char *title, const char *exit_label, int tap_key);
void page_toast(const char *text);

// How many pages a body needs (at least 1).
int page_message_pages(const char *title, const char *body, bool picture, int placement);
