// The class choice page in both render modes, with its frame loop.
#include "screens/class_select.h"

#include <algorithm>
#include <cstdio>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "screens/startup_flow.h"
#include "screens/startup_frame.h"
#include "uikit/modern_list.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/selection.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"

namespace {

// Catalog lookups on this page go through here: a missing pack, a missing table and a position
// outside it all give null, so callers need one test.
const ClassDef *class_at(const Resources *res, int position) {
    if (!res || !res->classes || position < 0 || position >= res->class_count) return nullptr;
    return &res->classes[position];
}

// Gives an empty string when the class or its hero entry is missing, so callers can test the first
// character without a null check.
const char *class_description(const Resources *res, int position) {
    const ClassDef *c = class_at(res, position);
    const ClassHeroArt *art = c ? resources_class_hero(res, c->id) : nullptr;
    return art ? art->class_desc : "";
}

// The width a bottom caption's content gets (the message width, or less when
// the design area is narrower).
int caption_width() {
    return std::min(page_msg_w(), page_interior().w - 4 * g_layout.margin_left);
}

// Draws the modern caption; returns the top of its frame.
int draw_caption(const Resources *res, int cursor) {
    const char *back = res ? res->ui.menu_items.gm_back : "Back";
    PageRect page{};
    // With nothing highlighted the caption holds just the hint, and no Continue row is laid out,
    // so a tap cannot confirm.
    if (cursor < 0) {
        page_caption(&page, uk_title_h() + 4, res ? res->ui.startup.class_select_hint : "", back, 0);
        return page.frame.y;
    }
    const ClassDef *c = class_at(res, cursor);
    const char *description = class_description(res, cursor);
    // The 24 are the 12 pixels of padding on each side used when the text is drawn. Both widths
    // must agree, or the counted lines would not match the drawn ones.
    const int text_w = caption_width() - 24;
    const int lines = description[0] ? uk_lines(description, text_w) : 0;
    // Room for the Continue row, the text, the title and 32 pixels of spacing. With a row of 20,
    // three lines of 10 and a title of 12 this is 20 + 30 + 12 + 32 = 94.
    const int height = ml_list_height(1) + lines * uk_line_h() + uk_title_h() + 32;
    page_caption(&page, height, c ? c->name : "", back, KEY_ENTER);
    const UiRect &box = page.content;
    if (lines > 0)
        uk_lines_draw(description, box.x + 12, box.y + uk_title_h() + 16, box.w - 24, lines, PAL[15]);
    uk_foot_rows(box, 1, 0, class_confirm_row, nullptr, STARTUP_LIST_CONFIRM);
    return page.frame.y;
}

void draw_modern(const Resources *res, const SpriteBank *sprites, int count, int cursor) {
    const Texture shared = sprites ? sprites->class_picker : Texture{};
    // Without the class picture the caption still appears and the keys still work, but no columns
    // are laid out for tapping.
    if (shared.id == 0) {
        const int u = g_layout.unit;
        bfont_draw(res ? res->ui.startup.class_picker_missing : "", 40 * u, 90 * u, PAL[14]);
        draw_caption(res, cursor);
        return;
    }
    Texture picture = shared;
    // A class may have a picture of its own for the highlighted state. The sprites need no null
    // test here, because a shared picture was found in them.
    const bool own = cursor >= 0 && cursor < sprites->class_picker_selected_count &&
                     sprites->class_picker_selected[cursor].id != 0;
    if (own) picture = sprites->class_picker_selected[cursor];
    const UiRect art = page_art(nullptr, picture);
    // Columns are equal and rounded down: 321 pixels for 4 classes give 80 each and leave one
    // over. The lower limit of 1 prevents a division by zero.
    const int column_w = art.w / std::max(count, 1);
    // With the shared picture the highlight is painted on: the other columns are shaded and the
    // chosen one gets three nested outlines.
    if (!own && cursor >= 0) {
        for (int i = 0; i < count; ++i)
            if (i != cursor) gfx_rect(art.x + i * column_w, art.y, column_w, art.h, uk_shade());
        const int x = art.x + cursor * column_w;
        for (int inset = 0; inset < 3; ++inset)
            gfx_rect_lines(x + inset, art.y + inset, column_w - 2 * inset, art.h - 2 * inset, PAL[14]);
    }
    const int caption_top = draw_caption(res, cursor);
    // The tap columns end where the caption begins, so a tap on the caption cannot also pick the
    // class behind it. That is why the caption is drawn first.
    const int column_h = std::min(art.h, caption_top - art.y);
    if (column_h <= 0) return;
    for (int i = 0; i < count; ++i)
        ui_tile_row(art.x + i * column_w, art.y, column_w, column_h, STARTUP_LIST_COLUMNS, i);
}

void draw_legacy(const Resources *res, const SpriteBank *sprites, int count) {
    const Texture picture = sprites ? sprites->class_picker : Texture{};
    if (picture.id == 0) {
        const int u = g_layout.unit;
        bfont_draw(res ? res->ui.startup.class_picker_missing : "", 40 * u, 90 * u, PAL[14]);
    } else {
        const UiRect art = page_art(nullptr, picture);
        const int column_w = art.w / std::max(count, 1);
        // Each column carries the letter that legacy_input reads for the same position.
        for (int i = 0; i < count; ++i)
            ui_tile(art.x + i * column_w, art.y, column_w, art.h, KEY_A + i);
    }
    startup_legacy_band();
}

// Stores the class id instead of the position; a position without a class yields the fallback id
// of class_select_id.
void choose(const Resources *res, int position, StartRequest *request) {
    request->kind = START_NEW_GAME;
    class_select_id(res, position, request->class_id, sizeof request->class_id);
    // Typed characters would land in the name that follows.
    startup_hand_over(true);
}

// One frame of the modern page's input; true when it ended the page.
bool modern_input(const Resources *res, int count, double elapsed, int *cursor, StartRequest *request) {
    // The pad's D-pad, A and B stand beside the arrows, Enter and Escape, as
    // the modern pages serve the pad too.
    if (input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel()) {
        request->kind = START_BACK;
        startup_hand_over(false);
        return true;
    }
    const bool left = input_key_pressed(KEY_LEFT) || input_pad_pressed(PAD_DPAD_LEFT);
    const bool right = input_key_pressed(KEY_RIGHT) || input_pad_pressed(PAD_DPAD_RIGHT);
    const bool pad_pressed = input_pad_any_pressed() != 0;
    bool hold_enter = false;
    // Nothing is highlighted yet. Left goes to the last class, Right or another key to the first.
    // Once the wait is over the first class lights up by itself, and Right in that same frame
    // moves on to the second; the modulo keeps it at 0 when there is one class. The count must be
    // at least 1.
    if (*cursor < 0) {
        if (left) {
            *cursor = count - 1;
        } else if (elapsed < CLASS_SELECT_AUTO_SECONDS) {
            if (right) {
                *cursor = 0;
            } else if (ui_any_key_pressed_ex(false) || pad_pressed) {
                // The first key only shows the highlight; it must not choose.
                *cursor = 0;
                hold_enter = true;
            }
        } else {
            *cursor = right ? 1 % count : 0;
        }
    } else if (left || right) {
        *cursor = sel_wrap(*cursor, left ? -1 : 1, count);
    }
    // Read after the keys, so a tap overrides a key step of the same frame. It only moves the
    // highlight; choosing needs a confirmation.
    const int tapped = touch_tapped_row(STARTUP_LIST_COLUMNS);
    if (tapped >= 0 && tapped < count) *cursor = tapped;
    if (*cursor < 0 || hold_enter) return false;
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_gamepad_confirm() ||
        touch_tapped_row(STARTUP_LIST_CONFIRM) == 0) {
        choose(res, *cursor, request);
        return true;
    }
    return false;
}

// One frame of the legacy page's input; true when it ended the page.
bool legacy_input(const Resources *res, int count, StartRequest *request, bool *quit) {
    // Sets the quit flag because the return value alone cannot tell leaving the program from a
    // load or a choice.
    if (input_key_pressed(KEY_ESCAPE)) {
        *quit = true;
        return true;
    }
    if (input_key_pressed(KEY_L)) {
        request->kind = START_LOAD;
        startup_hand_over(true);
        return true;
    }
    // Letters from A on choose by position. The limit in class_select_count keeps them clear of L,
    // the twelfth letter, which loads.
    for (int i = 0; i < count; ++i) {
        if (input_key_pressed(KEY_A + i)) {
            choose(res, i, request);
            return true;
        }
    }
    return false;
}

}  // namespace

int class_select_count(const Resources *res) {
    // At least one column exists even without a pack, which keeps the divisions and wrapping
    // valid; choosing it gives the fallback id.
    const int n = std::max(res ? res->class_count : 0, 1);
    return g_layout.modern ? n : std::min(n, CLASS_SELECT_LEGACY_MAX);
}

void class_select_id(const Resources *res, int position, char *out, int size) {
    if (!out || size <= 0) return;
    const ClassDef *c = class_at(res, position);
    // The smaller of the caller's size and 24 counts the terminator, so a buffer of 64 still
    // receives at most 23 characters.
    std::snprintf(out, size_t(std::min(size, 24)), "%s", c ? c->id : "knight");
}

// Draws the page without touching the request or the cursor. The legacy mode has no highlight and
// ignores the cursor.
void draw_class_select(const Resources *res, const SpriteBank *sprites, int count, int cursor) {
    gfx_clear(PAL[0]);
    if (g_layout.modern)
        draw_modern(res, sprites, count, cursor);
    else
        draw_legacy(res, sprites, count);
}

bool class_confirm_row(void *user, int row, char *label, char *hint, int size) {
    (void)user;
    // Returning false for other rows tells the list that they do not exist. The hint may be null,
    // the label may not.
    if (row != 0) return false;
    std::snprintf(label, size_t(size), "%s", "Continue");
    if (hint) hint[0] = '\0';
    return true;
}

bool run_class_select(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                      StartRequest *request) {
    if (!request) return false;
    input_host_flush(STARTUP_KEY_GUARD);
    // The automatic highlight counts from here. The time stops mattering once a class is
    // highlighted, as the cursor never returns to -1.
    const double start = frame_host_time();
    const int count = class_select_count(res);
    int cursor = g_layout.modern ? -1 : 0;
    for (;;) {
        // A closing window and a missing target both end as a quit, before any input of the frame
        // is read.
        if (frame_host_should_close() || !target) {
            request->kind = START_QUIT;
            return false;
        }
        touch_request(TOUCH_BAR_ESCAPE);
        if (g_layout.modern) {
            // Input comes before drawing, so a moved highlight shows in the same frame, while the
            // tap areas laid out by the drawing serve the next pass.
            if (modern_input(res, count, frame_host_time() - start, &cursor, request)) return true;
        } else {
            bool quit = false;
            if (legacy_input(res, count, request, &quit)) {
                // Load and a chosen class leave here with the request filled in; only Escape falls
                // through to the quit.
                if (!quit) return true;
                request->kind = START_QUIT;
                return false;
            }
        }
        frame_begin(target);
        draw_class_select(res, sprites, count, cursor);
        startup_frame_end(target);
    }
}
