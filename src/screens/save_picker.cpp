// The start-up save picker in both render modes, with its frame loop.
#include "screens/save_picker.h"

#include <cstdio>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "screens/modern_gamemenu.h"
#include "screens/startup_flow.h"
#include "screens/startup_frame.h"
#include "uikit/modern_list.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/save_slots.h"
#include "uikit/ui_services.h"

namespace {

// Runs the start-up choice of a saved game, with one frame loop for each render mode.
// run_save_picker scans the slots once, drops pending input and passes the list to a loop, which
// writes the outcome into the StartRequest. A closed window ends as START_QUIT with a false
// return, while a choice or a step back returns true. Choosing an unreadable slot opens a nested
// message loop, after which the picker carries on with the same list and cursor. Drawing also lays
// out the tap rows under STARTUP_LIST_ROWS that the loops ask about on a later frame.
bool used(const SaveSlotList *slots, int slot) {
    return saveslots_state(slots, slot) == SAVE_SLOT_USED;
}

// A third state beside used and empty: the slot is occupied, yet it can be neither loaded nor
// offered as free.
bool unreadable(const SaveSlotList *slots, int slot) {
    return saveslots_state(slots, slot) == SAVE_SLOT_UNREADABLE;
}

// The legacy page behind a box: the picture, the band, and the box itself.
void legacy_box_page(const SpriteBank *sprites, const BoxRect &b) {
    // Without sprites the picture is skipped, but the band and box are still drawn. The frame
    // comes last so that the fill does not cover it.
    if (sprites) page_art(nullptr, sprites->class_picker);
    startup_legacy_band();
    gfx_rect(b.x, b.y, b.w, b.h, PAL[1]);
    legacy_window_frame(b.x, b.y, b.w, b.h, PAL[14]);
}

// A slot the player chose that cannot be loaded: says why, then the picker
// goes on. False when the window closed.
bool refuse_slot(RenderTarget *target, const SpriteBank *sprites, const SaveSlotList &slots, int slot) {
    char text[SAVE_REFUSAL_SIZE];
    saveslots_refusal_text(&slots, slot, text, sizeof text);
    return run_save_refusal(target, sprites, text);
}

// Returns false so that a loop can set the kind and leave in one statement.
bool quit(StartRequest *request) {
    request->kind = START_QUIT;
    return false;
}

bool run_modern(RenderTarget *target, const SpriteBank *sprites, const SaveSlotList &slots,
                StartRequest *request) {
    const Resources *res = resources_current();
    // Without resources there is no page to show; this counts as going back, not as quitting.
    if (!res) {
        request->kind = START_BACK;
        return true;
    }
    ModernMenuPage page;
    save_picker_page(&page, &slots);
    int cursor = gm_first_enabled(&page);
    for (;;) {
        if (frame_host_should_close()) return quit(request);
        const int r = gm_page_input(&page, &cursor, STARTUP_LIST_ROWS);
        if (r != 0) {
            // A result of 1 confirms the cursor's row; any other non-zero result goes back. The
            // item code is checked as well as the index, so a Back row is not taken for a slot
            // even when its index lies in the slot range.
            const bool slot_chosen = r == 1 && cursor >= 0 && cursor < SAVE_SLOTS_OFFERED &&
                                     page.items[cursor].code != ITEM_CODE_BACK;
            if (slot_chosen && unreadable(&slots, cursor)) {
                startup_hand_over(false);
                if (!refuse_slot(target, sprites, slots, cursor)) return quit(request);
                continue;
            }
            // Any chosen slot that got past the unreadable test becomes a load; empty slots are
            // not told apart here, as save_picker_choose does for the legacy list.
            if (slot_chosen) {
                request->kind = START_LOAD;
                request->slot = cursor;
            } else {
                request->kind = START_BACK;
            }
            startup_hand_over(false);
            return true;
        }
        frame_begin(target);
        draw_save_picker_modern(sprites, &page, &slots, cursor);
        startup_frame_end(target);
    }
}

bool run_legacy(RenderTarget *target, const SpriteBank *sprites, const SaveSlotList &slots,
                StartRequest *request) {
    int cursor = save_picker_first_row(&slots);
    for (;;) {
        if (frame_host_should_close()) return quit(request);
        if (input_key_pressed(KEY_ESCAPE)) {
            request->kind = START_BACK;
            startup_hand_over(false);
            return true;
        }
        // Adding SAVE_PICKER_ROWS - 1 steps back one row without a negative operand for %, so row
        // 0 wraps to the last row.
        if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8))
            cursor = (cursor + SAVE_PICKER_ROWS - 1) % SAVE_PICKER_ROWS;
        if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2))
            cursor = (cursor + 1) % SAVE_PICKER_ROWS;
        const int tapped = touch_tapped_row(STARTUP_LIST_ROWS);
        // A tap moves the cursor and confirms in the same frame. It is read after the arrow keys,
        // so the tapped row wins over a key pressed at the same moment.
        if (tapped >= 0 && tapped < SAVE_PICKER_ROWS) cursor = tapped;
        if (tapped >= 0 || input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) ||
            input_key_pressed(KEY_SPACE)) {
            // Must come before save_picker_choose, which treats every slot that is not used as a
            // place for a new game and would hand out the unreadable one.
            if (unreadable(&slots, cursor)) {
                startup_hand_over(false);
                if (!refuse_slot(target, sprites, slots, cursor)) return quit(request);
                continue;
            }
            save_picker_choose(&slots, cursor, request);
            startup_hand_over(false);
            return true;
        }
        // The legacy list has no Back row, so a touch player needs the Escape bar to leave. It is
        // requested again for each frame drawn.
        touch_request(TOUCH_BAR_ESCAPE);
        frame_begin(target);
        draw_save_picker_legacy(sprites, &slots, cursor);
        startup_frame_end(target);
    }
}

}  // namespace

// Empty and unreadable slots are passed over, so the cursor starts on something loadable if there
// is one.
int save_picker_first_row(const SaveSlotList *slots) {
    for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot)
        if (used(slots, slot)) return slot;
    return SAVE_PICKER_NEW_GAME_ROW;
}

void save_picker_choose(const SaveSlotList *slots, int row, StartRequest *request) {
    if (!request) return;
    if (row >= 0 && row < SAVE_SLOT_COUNT) {
        // An empty row starts a new game in that very slot: choosing empty row 3 gives
        // START_NEW_GAME with slot 3.
        request->kind = used(slots, row) ? START_LOAD : START_NEW_GAME;
        request->slot = row;
        return;
    }
    // A slot holding a file that cannot be loaded is not free either.
    request->kind = START_NEW_GAME;
    const int free_slot = saveslots_first_free(slots);
    // A negative result means that no slot is free; the request then names slot 0.
    request->slot = free_slot >= 0 ? free_slot : 0;
}

bool run_save_picker(RenderTarget *target, const SpriteBank *sprites, StartRequest *request) {
    if (!request) return false;
    SaveSlotList slots;
    saveslots_scan(&slots);
    // Pending input is dropped so that the key which opened the picker does not also choose a row.
    input_host_flush(STARTUP_KEY_GUARD);
    if (!target) return quit(request);
    return g_layout.modern ? run_modern(target, sprites, slots, request)
                           : run_legacy(target, sprites, slots, request);
}

// Works out the box and its texts without drawing them. The cursor's row is marked by its colour
// alone.
void save_picker_legacy_layout(const SaveSlotList *slots, int cursor, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    const Resources *res = resources_current();
    const Layout &l = g_layout;
    const int u = l.unit;
    const int line_h = bfont_glyph_h();
    const int bw = 280 * u;
    // The height fits a title, eleven rows and a hint: 1 + 11 + 1 = 13 text lines, and 6 + 4 + 11
    // * 2 + 4 + 6 = 42 units of spacing. More rows would run into the hint, which is placed from
    // the bottom edge.
    const int bh = 13 * line_h + 42 * u;
    const int bx = (l.design_w - bw) / 2, by = (l.design_h - bh) / 2;
    out->box = BoxRect{bx, by, bw, bh};

    const int tx = bx + 6 * u;
    text_box_add(out, res ? res->ui.startup.save_picker_title : " Select game:", tx, by + 6 * u, PAL[14]);

    const int rows_y = by + 6 * u + line_h + 4 * u;
    const int row_h = line_h + 2 * u;
    for (int row = 0; row < SAVE_PICKER_ROWS; ++row) {
        char text[96];
        if (row == SAVE_PICKER_NEW_GAME_ROW) {
            // The four spaces take the place of the number, dot and space of the slot rows, so the
            // labels line up.
            std::snprintf(text, sizeof text, "    %s", res ? res->ui.startup.save_picker_new_game : "");
        } else if (used(slots, row)) {
            const SaveHeader &h = slots->headers[row];
            // Slots count from 0 but are shown from 1. The widths pad short names and titles into
            // columns but do not cut long ones; snprintf cuts the whole line at the buffer's end.
            std::snprintf(text, sizeof text, "%2d. %-10s  %-9s  %3dd", row + 1, h.name, h.rank_title,
                          h.days_left);
        } else if (unreadable(slots, row)) {
            std::snprintf(text, sizeof text, "%2d. %s", row + 1, saveslots_unreadable_label());
        } else {
            std::snprintf(text, sizeof text, "%2d. %s", row + 1,
                          res ? res->ui.startup.save_picker_empty : "(empty)");
        }
        text_box_add(out, text, tx, rows_y + row * row_h, row == cursor ? PAL[14] : PAL[15]);
    }
    if (res) text_box_add(out, res->ui.startup.controls_hint, tx, by + bh - line_h - 6 * u, PAL[7]);
}

void draw_save_picker_legacy(const SpriteBank *sprites, const SaveSlotList *slots, int cursor) {
    const Layout &l = g_layout;
    const int u = l.unit;
    const int line_h = bfont_glyph_h();
    TextBox text;
    save_picker_legacy_layout(slots, cursor, &text);
    const BoxRect &b = text.box;
    legacy_box_page(sprites, b);
    text_box_draw(text);
    // Repeats the row arithmetic of save_picker_legacy_layout. Change both together, or taps will
    // land on a different row from the text they touch. The tiles span the full box width, margins
    // included.
    const int rows_y = b.y + 6 * u + line_h + 4 * u;
    const int row_h = line_h + 2 * u;
    for (int row = 0; row < SAVE_PICKER_ROWS; ++row)
        ui_tile_row(b.x, rows_y + row * row_h, b.w, row_h, STARTUP_LIST_ROWS, row);
}

void draw_save_refusal(const SpriteBank *sprites, const char *text) {
    const Resources *res = resources_current();
    if (g_layout.modern) {
        startup_title_background(sprites);
        page_message("", text, 0, res ? res->banners.castle_continue : "", PAGE_CENTRED, Texture{});
        return;
    }
    const Layout &l = g_layout;
    const int u = l.unit;
    const int line_h = bfont_glyph_h();
    // Leaves the 6-unit margin on both sides, so lines wrap at 268 units inside the 280-unit box.
    const int inner = 280 * u - 12 * u;
    int lines = 0;
    char line[SAVE_REFUSAL_SIZE];
    // The first pass only counts the wrapped lines, because the box height must be known before
    // drawing. The second pass wraps from the start again with the same width and buffer size, so
    // both get the same lines.
    for (const char *p = text ? text : ""; bfont_take_line(&p, inner, line, sizeof line) != 0;)
        ++lines;
    const int bw = 280 * u, bh = lines * line_h + 12 * u;
    const int bx = (l.design_w - bw) / 2, by = (l.design_h - bh) / 2;
    legacy_box_page(sprites, BoxRect{bx, by, bw, bh});
    int y = by + 6 * u;
    for (const char *p = text ? text : ""; bfont_take_line(&p, inner, line, sizeof line) != 0; y += line_h)
        bfont_draw(line, bx + 6 * u, y, PAL[15]);
    // The whole screen is one tap, as any key.
    ui_tile_row(0, 0, l.design_w, l.design_h, STARTUP_LIST_ROWS, 0);
}

bool run_save_refusal(RenderTarget *target, const SpriteBank *sprites, const char *text) {
    if (!target) return false;
    // Keeps the key or tap that chose the slot from dismissing the message at once.
    input_host_flush(STARTUP_KEY_GUARD);
    for (;;) {
        if (frame_host_should_close()) return false;
        if (ui_any_key_pressed() || touch_tapped_row(STARTUP_LIST_ROWS) >= 0) {
            startup_hand_over(false);
            // Flushed again on the way out: otherwise the dismissing key could reach the picker,
            // choose the same slot and bring the message straight back.
            input_host_flush(STARTUP_KEY_GUARD);
            return true;
        }
        frame_begin(target);
        draw_save_refusal(sprites, text);
        startup_frame_end(target);
    }
}

void save_picker_page(ModernMenuPage *page, const SaveSlotList *slots) {
    const Resources *res = resources_current();
    gm_load_page(page, slots, res ? res->ui.ui2.title_load_adventure : "");
}

void draw_save_picker_modern(const SpriteBank *sprites, const ModernMenuPage *page, const SaveSlotList *slots,
                             int cursor) {
    startup_title_background(sprites);
    // Lives on the stack and is handed over by address, so the row function may use it only while
    // page_menu runs.
    SavePickerRows rows{page, slots};
    page_menu(page, page ? page->title : "", nullptr, cursor, STARTUP_LIST_ROWS, title_slot_row, &rows);
}

bool title_slot_row(void *user, int row, char *label, char *hint, int size) {
    const SavePickerRows *rows = static_cast<const SavePickerRows *>(user);
    if (!rows || !rows->page) return false;
    if (row >= 0 && row < SAVE_SLOTS_OFFERED) {
        // The label and hint are filled in before the enabled test, so a slot that cannot be
        // chosen still shows its text. The cast is there because the callee takes a non-const
        // list.
        saveslots_row(const_cast<SaveSlotList *>(rows->slots), row, label, hint, size);
        // The count is checked first so that items is not read past the page's rows.
        return row < rows->page->count && rows->page->items[row].enabled;
    }
    // Rows past the offered slots, such as Back, take their text and state from the menu page
    // itself.
    return gm_row(const_cast<ModernMenuPage *>(rows->page), row, label, hint, size);
}
