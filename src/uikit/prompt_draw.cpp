// The prompt drawn as the legacy box at the foot of the adventure view or as
// the modern question, number, scene and menu pages, with its row labels.
#include "uikit/prompt_draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "resources/resources.h"
#include "screens/overlay.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

constexpr int kLegacyColumns = 30;

// A null source counts as empty, and the result is terminated whenever size is above 0. At most
// size - 1 bytes are looked at, so with size 4 "Cancel" becomes "Can". The move tolerates a source
// that overlaps the destination.
void copy_cut(char *dst, size_t size, const char *src) {
    if (size == 0) return;
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) std::memmove(dst, src, n);
    dst[n] = '\0';
}

// The pack's texts, or the built-in ones while no pack is current.
const char *yes_text() {
    const Resources *res = resources_current();
    return res ? res->ui.prompts.yes : "Yes";
}
const char *no_text() {
    const Resources *res = resources_current();
    return res ? res->ui.prompts.no : "No";
}
const char *continue_text() {
    const Resources *res = resources_current();
    return res ? res->banners.castle_continue : "Continue";
}
const char *cancel_text() {
    const Resources *res = resources_current();
    return res ? res->banners.count_cancel : "Cancel";
}

// Empties the text first, so a kind without a case, such as PROMPT_AB, leaves no hint for
// legacy_prompt_layout to place.
void legacy_hint(const PromptView *view, char *out, int size) {
    const Resources *res = resources_current();
    out[0] = '\0';
    switch (view->kind) {
        case PROMPT_YES_NO:
            copy_cut(out, size_t(size), res ? res->ui.prompts.yes_no_hint : "(y/n)?");
            break;
        case PROMPT_NUMERIC:
            // A range of five has a text of its own. Other ranges fill COUNT into the pack's range
            // text, or without a pack print the number directly: max_choice 3 gives "(1-3 or
            // ESC)".
            if (view->max_choice == 5) {
                copy_cut(out, size_t(size), res ? res->ui.prompts.numeric_5_hint : "(1-5 or ESC)");
            } else if (res) {
                char count[16];
                std::snprintf(count, sizeof count, "%d", view->max_choice);
                const TemplatePair pair{"COUNT", count};
                char filled[32];
                resources_format_template(filled, sizeof filled, res->ui.prompts.numeric_range_hint, &pair,
                                          1);
                copy_cut(out, size_t(size), filled);
            } else {
                std::snprintf(out, size_t(size), "(1-%d or ESC)", view->max_choice);
            }
            break;
        case PROMPT_TEXT:
            copy_cut(out, size_t(size), res ? res->ui.prompts.text_hint : "(Enter to confirm / ESC cancel)");
            break;
        default:
            break;
    }
}

const char *hero_name() {
    const Game *game = modern_overlay_game();
    return game ? game->name : "";
}

// The picture of a face question: a troop's portrait, else its sprite.
Texture face_picture() {
    // An empty texture means no picture. The index counts only when prompt_req_face returns 2, and
    // it is checked against troop_count before either picture array is read.
    int index = 0;
    const SpriteBank *bank = modern_overlay_sprites();
    if (!bank || prompt_req_kind() != REQ_FACE || prompt_req_face(&index) != 2) return Texture{};
    if (index < 0 || index >= bank->troop_count) return Texture{};
    if (bank->troop_portrait && bank->troop_portrait[index].id) return bank->troop_portrait[index];
    return bank->troop_sprite ? bank->troop_sprite[index] : Texture{};
}

// The treasure-scene picture of the hero's zone, for the chest question.
Texture chest_scene() {
    const SpriteBank *bank = modern_overlay_sprites();
    const Game *game = modern_overlay_game();
    if (!bank || !game || !game->resources || !bank->zone_treasure_scene) return Texture{};
    const Resources *res = game->resources;
    // The position of the zone in the pack's list is also the index into the bank's pictures, so
    // the smaller count bounds both arrays.
    const int n = std::min(res->zone_count, bank->zone_count);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(res->zones[i].id, game->zone) == 0) return bank->zone_treasure_scene[i];
    return Texture{};
}

// Draws the page for PROMPT_TEXT: the body, the stepper with its value, and the two answer rows.
void modern_number(const PromptView *view) {
    const UiRect c = page_menu_body(view->header, hero_name(), 0);
    const int line = uk_line_h();
    // The returned bottom of the body text becomes the top of the stepper, so a shorter text pulls
    // the stepper up with it.
    const int text_bottom =
        uk_flow(c.x + 12, c.y + 12, c.w - 24, c.x + 12, c.y + 12, c.y + 12 + 3 * line, view->body, PAL[15]);
    // The stepper block keeps its own 12 pixels below the text.
    uk_count(c.x + 12, text_bottom, c.w - 24, nullptr, nullptr, nullptr, view->step_value,
             std::max(view->max_value, 0));
    PromptRowContext ctx{view, c.w - 24};
    // The two rows are the ones prompt_row names for PROMPT_TEXT: row 0 continues and row 1
    // cancels.
    ml_rows_draw(c.x, c.y, c.w, c.h, 2, 2, 0, prompt_row, &ctx, PROMPT_LIST_ID);
}

void modern_menu(const PromptView *view) {
    ModernMenuPage page{};
    copy_cut(page.title, sizeof page.title, view->header);
    const int choices = std::clamp(view->choice_count, 0, PROMPT_CHOICES);
    const bool numbered = view->kind == PROMPT_NUMERIC;
    // A numeric prompt gets one row more than it has choices. With 5 choices there are 6 rows, and
    // prompt_row recognises row 5, equal to choice_count, as Cancel. The page's own item limit
    // caps the total.
    page.count = std::min(choices + (numbered ? 1 : 0), MENU_PAGE_ITEMS);
    page.pinned = numbered ? 1 : 0;
    for (int i = 0; i < page.count; ++i) {
        // Each item carries the same lead, so the description does not depend on the row under the
        // cursor.
        copy_cut(page.items[i].description, sizeof page.items[i].description, view->lead);
        page.items[i].enabled = true;
    }
    // Choice labels are wrapped to this width by prompt_row: the menu width less four glyphs and
    // 24 pixels.
    PromptRowContext ctx{view, page_menu_w() - 4 * bfont_glyph_w() - 24};
    page_menu(&page, view->header, hero_name(), view->choice_cursor, PROMPT_LIST_ID, prompt_row, &ctx);
}

}  // namespace

void prompt_draw() {
    if (!prompt_is_active()) return;
    const PromptView view = prompt_view();
    if (g_layout.modern)
        modern_prompt_draw(&view);
    else
        legacy_prompt_draw(&view);
}

// Works in two passes: the first counts the wrapped body lines to find the height, the second
// places them. The bottom edge stays fixed and the top edge follows from the height.
void legacy_prompt_layout(const PromptView *view, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    if (!view || view->kind == PROMPT_NONE) return;
    const Layout &l = g_layout;
    const int u = l.unit, gh = bfont_glyph_h();
    const int text_w = kLegacyColumns * bfont_glyph_w();
    const int W = 245 * u;
    // Centres a strip of 240 units in the map and starts the box 5 units to its left. With a unit
    // of 1, margin_left 16, no rail and map_w 240, x is 16 + 0 + 0 - 5 = 11.
    const int x =
        l.margin_left + l.rail_w + (l.rail_w != 0 ? l.rail_gap : 0) + (l.map_w - 240 * u) / 2 - 5 * u;
    const int top = l.margin_top + (l.railed ? 0 : gh + u) + (l.railed ? 0 : 5 * u);
    // The box ends at the foot of a 170-unit view centred in the map height. With a unit of 1, top
    // 20 and map_h 190, that is 20 + 170 + 10 = 200.
    const int bottom = top + 170 * u + (l.map_h - 170 * u) / 2;
    const int header_h = view->header[0] ? gh + u + 2 : 0;
    // Rows kept free at the foot: two for the typed text and its hint, none for PROMPT_AB, which
    // has no hint, and one for the hint of other kinds.
    const int k = view->kind == PROMPT_TEXT ? 2 : view->kind == PROMPT_AB ? 0 : 1;
    // A question longer than the box holds (a castle's report before "lay
    // siege?") grows the box upward over the map, up to the viewport's top,
    // rather than losing its last lines.
    int lines = 0;
    char line[160];
    // This must wrap with the same width and buffer size as the placing loop below, or the counted
    // height would not match the lines drawn.
    for (const char *cursor = view->body; bfont_take_line(&cursor, text_w, line, sizeof line) != 0;)
        ++lines;
    const int needed = 8 * u + header_h + lines * gh + k * (gh + u);
    // With gh 8, a unit of 1, no header and a yes/no prompt, 5 lines need 8 + 40 + 9 = 57, so the
    // minimum of 68 applies; 10 lines need 97 and the box grows. The distance from top to bottom
    // is the cap.
    const int H = std::min(std::max(8 * gh + 4 * u, needed), bottom - top);
    const int y = bottom - H;
    out->box = BoxRect{x, y, W, H};

    const int tx = x + 4 * u;
    int ty = y + 4 * u;
    if (view->header[0]) {
        text_box_add(out, view->header, tx, ty, PAL[14]);
        ty += header_h;
    }
    // The lowest y a body line may reach, so that the text stays clear of the padding and the k
    // foot rows. When the height was capped, lines past this limit are left out.
    const int limit = (y + H - 4 * u) - k * (gh + u);
    const char *cursor = view->body;
    while (ty + gh <= limit && bfont_take_line(&cursor, text_w, line, sizeof line) != 0) {
        text_box_add(out, line, tx, ty, PAL[15]);
        ty += gh;
    }

    if (view->kind == PROMPT_TEXT) {
        char typed[16];
        // The precision takes the length from text_len, and the underscore marks the typing
        // position: a length of 2 with "40" shows "40_".
        std::snprintf(typed, sizeof typed, "%.*s_", view->text_len, view->text);
        text_box_add_centred(out, typed, x + W / 2, y + H - 2 * (gh + u) - 2, PAL[15]);
    }
    char hint[64];
    legacy_hint(view, hint, sizeof hint);
    if (hint[0]) text_box_add_centred(out, hint, x + W / 2, y + H - (gh + u) - 2, PAL[14]);
}

void legacy_prompt_draw(const PromptView *view) {
    if (!view || view->kind == PROMPT_NONE) return;
    TextBox text;
    legacy_prompt_layout(view, &text);
    const BoxRect &b = text.box;
    // The fill comes first, since it would cover the frame and the text if drawn after them.
    gfx_rect(b.x, b.y, b.w, b.h, PAL[1]);
    legacy_window_frame(b.x, b.y, b.w, b.h, PAL[14]);
    text_box_draw(text);
}

void modern_prompt_draw(const PromptView *view) {
    if (!view || view->kind == PROMPT_NONE) return;
    switch (view->kind) {
        case PROMPT_YES_NO: {
            PromptRowContext ctx{view, page_msg_w() - 24};
            // Giving up is the one question placed with PAGE_FIELD_BOTTOM; other yes/no questions
            // use PAGE_BOTTOM.
            const int placement = prompt_req_kind() == REQ_GIVE_UP ? PAGE_FIELD_BOTTOM : PAGE_BOTTOM;
            page_question(view->header, view->body, view->yn_cursor, prompt_row, &ctx, PROMPT_LIST_ID,
                          face_picture(), placement);
            return;
        }
        case PROMPT_TEXT:
            modern_number(view);
            return;
        case PROMPT_AB:
            // The chest question shows its scene only when the zone has a picture. With an empty
            // texture it falls through to the plain menu, so the choices are still offered.
            if (pending_flow == FLOW_CHEST_CHOICE) {
                const Texture scene = chest_scene();
                if (scene.id != 0) {
                    PageLayout layout{};
                    // This fills in layout.rows, which the label width and the list below depend
                    // on.
                    page_scene(&layout, view->header, hero_name(), view->lead, 0, view->choice_count, scene);
                    PromptRowContext ctx{view, layout.rows.w - 3 * bfont_glyph_w() - 24};
                    ml_list_draw(layout.rows.x, layout.rows.y, layout.rows.w, layout.rows.h + 2,
                                 view->choice_count, view->choice_cursor, prompt_row, &ctx, PROMPT_LIST_ID,
                                 uk_ink());
                    return;
                }
            }
            modern_menu(view);
            return;
        default:
            modern_menu(view);
            return;
    }
}

// Returns true on each path. The hint buffer must hold ML_HINT_SIZE bytes, because size describes
// the label alone.
bool prompt_row(void *context, int row, char *label, char *hint, int size) {
    const PromptRowContext *ctx = static_cast<const PromptRowContext *>(context);
    hint[0] = '\0';
    if (!ctx || !ctx->view) return true;
    const PromptView *v = ctx->view;
    if (v->kind == PROMPT_TEXT) {
        copy_cut(label, size_t(size), row == 0 ? continue_text() : cancel_text());
        if (row != 0) ml_exit_hint(hint);
        return true;
    }
    if (v->kind == PROMPT_YES_NO) {
        copy_cut(label, size_t(size), row == 0 ? yes_text() : no_text());
        // The letter appears only while key hints are shown; the No row leaves its hint to
        // ml_exit_hint.
        if (row == 0 && ml_keys_shown())
            copy_cut(hint, ML_HINT_SIZE, "Y");
        else if (row != 0)
            ml_exit_hint(hint);
        return true;
    }
    // Must stand before the range check, which would otherwise blank this row because it lies just
    // past the last choice.
    if (v->kind == PROMPT_NUMERIC && row == v->choice_count) {
        copy_cut(label, size_t(size), cancel_text());
        ml_exit_hint(hint);
        return true;
    }
    if (row < 0 || row >= std::min(v->choice_count, PROMPT_CHOICES)) {
        label[0] = '\0';
        return true;
    }
    if (ml_keys_shown()) {
        // Row 1 is hinted as "B" in an A/B prompt and as "2" in the others.
        if (v->kind == PROMPT_AB)
            std::snprintf(hint, ML_HINT_SIZE, "%c", 'A' + row);
        else
            std::snprintf(hint, ML_HINT_SIZE, "%d", row + 1);
    }
    // The choice wrapped into at most two lines, the second cut when more
    // follows.
    const char *cursor = v->choices[row];
    char first[ML_LABEL_SIZE], second[ML_LABEL_SIZE];
    if (bfont_take_line(&cursor, ctx->label_w, first, sizeof first) == 0) {
        label[0] = '\0';
        return true;
    }
    // Skips the spaces at the break so that they neither indent the second line nor form a line by
    // themselves.
    while (*cursor == ' ')
        cursor++;
    if (bfont_take_line(&cursor, ctx->label_w, second, sizeof second) == 0) {
        copy_cut(label, size_t(size), first);
        return true;
    }
    // Text left after two lines is tried as a third line on a copied cursor. The cut mark is added
    // only if that yields a line, so a remainder that yields none does not mark the label.
    if (*cursor) {
        const char *rest = cursor;
        char scratch[ML_LABEL_SIZE];
        if (bfont_take_line(&rest, ctx->label_w, scratch, sizeof scratch) != 0)
            uk_mark_cut(second, sizeof second, ctx->label_w);
    }
    std::snprintf(label, size_t(size), "%s\n%s", first, second);
    return true;
}
