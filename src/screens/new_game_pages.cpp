// The new-game pages: modern difficulty and hero name, legacy create game and
// introduction text, their drawing and their frame loops.
#include "screens/new_game_pages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/lattice.h"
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
#include "screens/startup_flow.h"
#include "screens/startup_frame.h"
#include "uikit/modern_list.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

// Rows are the drawing and tapping order, while the days table is indexed by the difficulty value,
// so days_of goes through this map. Labels and score texts are stored by row and skip it.
constexpr int kDifficultyOfRow[4] = {DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD,
                                     DIFFICULTY_IMPOSSIBLE};
// Last row the legacy cursor may reach. That page has no back row; leaving it is done with Escape.
constexpr int kLegacyDifficultyLast = 3;
constexpr int kNameRowContinue = 0;
constexpr int kNameRowBack = 1;
// Characters of one intro line that are drawn; the rest is cut, which also bounds the width of the
// box.
constexpr int kIntroLineMax = 127;

bool confirm_key() {
    return input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER);
}

// Gives 0 for missing resources or a row outside 0 to 3, so the back row and a failed load need no
// check in the callers. The label and score lookups below give an empty string in the same cases.
int days_of(const Resources *res, int row) {
    return res && row >= 0 && row < 4 ? res->days_per_difficulty[kDifficultyOfRow[row]] : 0;
}

const char *difficulty_label(const Resources *res, int row) {
    return res && row >= 0 && row < 4 ? res->ui.difficulty[row].label : "";
}

const char *difficulty_score(const Resources *res, int row) {
    return res && row >= 0 && row < 4 ? res->ui.difficulty[row].score_mult : "";
}

const char *class_name_of(const ClassDef *cls) {
    return cls ? cls->name : "";
}

// The class's own picture of the class choice, else the shared one.
void draw_class_background(const SpriteBank *sprites, const ClassDef *cls) {
    if (!sprites) return;
    Texture picture = sprites->class_picker;
    // A missing class becomes index -1, which fails the range test below and keeps the shared
    // picture. A texture id of 0 means nothing is loaded in that slot, so the shared picture stays
    // then too.
    const int i = cls ? cls->index : -1;
    if (i >= 0 && i < sprites->class_picker_selected_count && sprites->class_picker_selected[i].id != 0)
        picture = sprites->class_picker_selected[i];
    page_art(nullptr, picture);
}

// The legacy box of the create-game page and the introduction text.
void legacy_box(int x, int y, int w, int h) {
    gfx_rect(x, y, w, h, PAL[1]);
    legacy_window_frame(x, y, w, h, PAL[14]);
}

// The art goes down first and the band over it; both legacy pages then put their box on top.
void legacy_background(const SpriteBank *sprites) {
    if (sprites) page_art(nullptr, sprites->class_picker);
    startup_legacy_band();
}

// The header's first three words (runs of non-spaces).
std::vector<std::string> first_words(const char *text, int n) {
    std::vector<std::string> words;
    const char *p = text ? text : "";
    while (*p && int(words.size()) < n) {
        // Skipping the spaces before taking the start makes runs of them count as one gap: "
        // Difficulty   Days  Score" gives three words. Trailing spaces leave an empty run at the
        // end of the text, which the length test below drops.
        while (*p == ' ')
            ++p;
        const char *start = p;
        while (*p && *p != ' ')
            ++p;
        if (p > start) words.emplace_back(start, size_t(p - start));
    }
    return words;
}

// Returns true because the page ended with an answer, here START_BACK. The page loops return false
// for quitting or for having no request to fill.
bool back_to(StartRequest *request) {
    request->kind = START_BACK;
    startup_hand_over(false);
    return true;
}

// Records the quit and returns false without a hand-over, since no further page follows.
bool quit(StartRequest *request) {
    request->kind = START_QUIT;
    return false;
}

// The name is finished in place before the copy, so that the default name and the capital letter
// reach the request. snprintf cuts the copy to the request's own field.
void set_name(const Resources *res, char *name, StartRequest *request) {
    name_finish(res, name, HERO_NAME_MAX + 1);
    std::snprintf(request->hero_name, sizeof request->hero_name, "%s", name);
}

}  // namespace

// A row outside the table, such as the back row, falls back to normal difficulty instead of
// reading past the array.
int difficulty_of_row(int row) {
    return row >= 0 && row < 4 ? kDifficultyOfRow[row] : DIFFICULTY_NORMAL;
}

bool name_char_allowed(const char *text, int length, char byte) {
    (void)text;
    // length counts the characters already present. The last one is accepted at HERO_NAME_MAX - 1
    // and brings the name to HERO_NAME_MAX, so name buffers need HERO_NAME_MAX + 1 bytes for the
    // terminator.
    if (length > HERO_NAME_MAX - 1) return false;
    // isalnum is undefined for negative values, which a plain char can hold, hence the unsigned
    // cast.
    const unsigned char c = static_cast<unsigned char>(byte);
    return std::isalnum(c) || c == ' ';
}

// Drains the queue of typed characters until it returns 0, so several keys in one frame are all
// taken and refused ones do not linger for the next frame. The text stays terminated after each
// character.
void name_take_typed(char *name, int *length) {
    for (int ch = input_get_char_pressed(); ch != 0; ch = input_get_char_pressed()) {
        // Only plain ASCII letters, digits and spaces make a name.
        if (ch < 0 || ch > 127 || !name_char_allowed(name, *length, char(ch))) continue;
        name[(*length)++] = char(ch);
        name[*length] = '\0';
    }
}

// Fills an empty name with the default and then capitalises a leading a to z, so the default gets
// its capital too. A name of spaces is not empty and is kept. Without resources an empty name
// stays empty.
void name_finish(const Resources *res, char *name, int size) {
    if (!name || size <= 0) return;
    if (name[0] == '\0' && res) {
        std::snprintf(name, size_t(std::min(size, HERO_NAME_MAX + 1)), "%s", res->default_name);
    }
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
}

// Falls back to the first class when the request is null, has no class id or has an unknown one;
// null is returned when there are no classes at all. The pointer is into the resources and must
// not outlive them.
const ClassDef *new_game_class(const Resources *res, const StartRequest *request) {
    if (!res || !res->classes || res->class_count <= 0) return nullptr;
    for (int i = 0; request && request->class_id[0] && i < res->class_count; ++i)
        if (std::strcmp(res->classes[i].id, request->class_id) == 0) return &res->classes[i];
    return &res->classes[0];
}

bool caret_on(double timer) {
    // The caret changes every half second and starts dark: 0.3 s gives 0, off; 0.7 s gives 1, on;
    // 1.2 s gives 2, off.
    return (long long)std::trunc(2.0 * timer) % 2 != 0;
}

// ---------------------------------------------------------------- rows

bool difficulty_or_cancel_row(void *user, int row, char *label, char *hint, int size) {
    // The list passes its user pointer through untyped; here it is the Resources, which may be
    // null.
    const Resources *res = static_cast<const Resources *>(user);
    if (row == DIFFICULTY_BACK_ROW) {
        std::snprintf(label, size_t(size), "%s", res ? res->ui.menu_items.gm_back : "Back");
        if (hint) ml_exit_hint(hint);
        return true;
    }
    if (row < 0 || row > DIFFICULTY_BACK_ROW) return false;
    // The label is padded or cut to 12 characters and followed by a space, so the days start at
    // column 13. draw_difficulty_modern sets its second heading word 13 glyphs in for the same
    // reason; change both together.
    std::snprintf(label, size_t(size), "%-12.12s %4d", difficulty_label(res, row), days_of(res, row));
    if (hint) {
        const char *score = difficulty_score(res, row);
        // Score texts may carry leading spaces for the legacy table; they are dropped here because
        // the hint is a column of its own.
        while (*score == ' ')
            ++score;
        // The hint gets at most 7 characters and a terminator, so the caller's hint buffer must
        // hold at least 8 bytes.
        std::snprintf(hint, 8, "%s", score);
    }
    return true;
}

bool name_foot_row(void *user, int row, char *label, char *hint, int size) {
    const Resources *res = static_cast<const Resources *>(user);
    // Cleared first because the continue row has no hint and would otherwise show what the buffer
    // held before.
    if (hint) hint[0] = '\0';
    if (row == kNameRowContinue) {
        std::snprintf(label, size_t(size), "%s",
                      res && res->banners.castle_continue[0] ? res->banners.castle_continue : "Continue");
        return true;
    }
    if (row != kNameRowBack) return false;
    std::snprintf(label, size_t(size), "%s",
                  res && res->ui.menu_items.gm_back[0] ? res->ui.menu_items.gm_back : "Back");
    if (hint) ml_exit_hint(hint);
    return true;
}

// ---------------------------------------------------------------- drawing

void draw_difficulty_modern(const Resources *res, const SpriteBank *sprites, const ClassDef *cls,
                            int cursor) {
    draw_class_background(sprites, cls);
    const UiRect c = page_menu_body(class_name_of(cls), nullptr, 0);
    const int line_h = bfont_glyph_h();
    // The heading is one spaced string made for the legacy table. It is split so that each word
    // can stand over its own column here; with fewer than three words the missing ones are left
    // out.
    const std::vector<std::string> words = first_words(res ? res->ui.startup.new_game_table_header : "", 3);
    if (words.size() > 0) bfont_draw(words[0].c_str(), c.x + 12, c.y + 12, PAL[14]);
    if (words.size() > 1) bfont_draw(words[1].c_str(), c.x + 12 + 13 * bfont_glyph_w(), c.y + 12, PAL[14]);
    if (words.size() > 2) bfont_draw_right(words[2].c_str(), c.x + c.w - 12, c.y + 12, PAL[14]);
    lattice_band_h(c.x, c.y + line_h + 20, c.w, 4);
    // The band starts at line_h + 20 and is 4 high, so the rows begin at line_h + 24. The list
    // height below gives up the same amount.
    const int rows_y = c.y + line_h + 24;
    // The kit takes a plain void pointer, hence the const_cast; the row function just reads
    // through it.
    ml_rows_draw(c.x, rows_y, c.w, c.h - line_h - 24, DIFFICULTY_ROWS, 1, cursor, difficulty_or_cancel_row,
                 const_cast<Resources *>(res), STARTUP_LIST_ROWS);
}

void draw_name_modern(const Resources *res, const SpriteBank *sprites, const ClassDef *cls, const char *name,
                      int length, bool caret, bool keypad_shown, const KeypadState *keypad, int focus_row) {
    draw_class_background(sprites, cls);
    const UiRect c = page_menu_body(class_name_of(cls), nullptr, 0);
    const int line_h = bfont_glyph_h();
    const char *label = res ? res->ui.ui2.hero_name_label : "";
    bfont_draw(label, c.x + 12, c.y + 12, PAL[14]);
    // The name starts one glyph after the label, whatever the label's width. The caret is measured
    // from the same point.
    const int name_x = c.x + 12 + bfont_text_width(label) + bfont_glyph_w();
    if (name && length > 0)
        bfont_draw(name, name_x, c.y + 12, PAL[15]);
    else if (res)
        bfont_draw(res->default_name, name_x, c.y + 12, PAL[8]);
    // No caret is drawn on a full name, matching name_char_allowed, which refuses another
    // character at that length. Over the default name it sits at the start, because nothing has
    // been typed yet.
    if (caret && length <= HERO_NAME_MAX - 1) {
        const int caret_x = name_x + (name && length > 0 ? bfont_text_width(name) : 0);
        gfx_rect(caret_x, c.y + line_h + 10, bfont_glyph_w(), 2, PAL[14]);
    }
    const int band_y = c.y + 12 + line_h + 8;
    lattice_band_h(c.x, band_y, c.w, 4);
    // The foot rows are placed first, since the y they return is the lower edge of the space left
    // for the keypad or the hint text.
    const int foot_band_y =
        uk_foot_rows(c, 2, focus_row, name_foot_row, const_cast<Resources *>(res), STARTUP_LIST_ROWS);
    const int space_y = band_y + 4;
    const int space_h = foot_band_y - space_y;
    if (!keypad_shown || !keypad) {
        if (res) uk_lines_draw(res->ui.prompts.text_hint, c.x + 12, space_y + 12, c.w - 24, 4, PAL[15]);
        return;
    }
    // The layout is set for the free space before the cell sizes and columns are read, as the
    // centring below depends on them.
    textsel_layout(false, c.w - 24, space_h - 16);
    const int cw = textsel_cell_w(), ch = textsel_cell_h();
    // Rounds up so that a partly filled last row counts: 40 cells in 12 columns would give (40 +
    // 11) / 12 = 4 rows.
    const int rows = (textsel_count(false) + textsel_cols(false) - 1) / textsel_cols(false);
    const int pad_w = textsel_w(false, cw), pad_h = rows * ch;
    // Works on a copy, so the keypad's cursor can be hidden while a foot row has the focus and is
    // still in its old place when the focus returns.
    KeypadState shown = *keypad;
    if (focus_row >= 0) shown.cursor = -1;
    textsel_draw(&shown, c.x + (c.w - pad_w) / 2, space_y + (space_h - pad_h) / 2, cw, ch, PAL[15], uk_ink(),
                 STARTUP_LIST_KEYPAD);
}

// Computes the box and its texts without drawing anything, and draw_create_game_legacy draws the
// result. Everything sits on a grid of 30 by 12 glyph cells centred on the design area; a null out
// is ignored.
void create_game_legacy_layout(const Resources *res, const char *class_name, const char *name,
                               bool difficulty_stage, int cursor, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    const int gw = bfont_glyph_w(), line_h = bfont_glyph_h();
    const int bw = 30 * gw, bh = 12 * line_h;
    const int bx = (g_layout.design_w - bw) / 2, by = (g_layout.design_h - bh) / 2;
    out->box = BoxRect{bx, by, bw, bh};
    const int x = bx + gw;
    auto line_y = [&](int n) { return by + n * line_h; };

    char text[96];
    // The text is 1 + 9 + 7 = 17 characters and starts at column 1, so it ends where the name
    // begins, at column 18. This holds for class names of up to nine characters.
    std::snprintf(text, sizeof text, " %-9s Name: ", class_name ? class_name : "");
    text_box_add(out, text, x, line_y(1), PAL[15]);
    text_box_add(out, name ? name : "", bx + 18 * gw, line_y(1), PAL[15]);

    const char *header = res && res->ui.startup.new_game_table_header[0]
                             ? res->ui.startup.new_game_table_header
                             : "   Difficulty   Days  Score";
    text_box_add(out, header, x, line_y(3), PAL[15]);
    for (int row = 0; row < 4; ++row) {
        // The score starts at column 3 + 11 + 1 + 3 + 4 = 22, which is also where "Score" stands
        // in the built-in header. A change to these widths must keep the two in step.
        std::snprintf(text, sizeof text, "   %-11s %3d    %s", difficulty_label(res, row), days_of(res, row),
                      difficulty_score(res, row));
        text_box_add(out, text, x, line_y(5 + row), PAL[15]);
        // The cursor mark is a separate text laid over the row's three leading spaces, so the row
        // itself does not shift.
        if (difficulty_stage && row == cursor) text_box_add(out, ">", x, line_y(5 + row), PAL[15]);
    }
    if (difficulty_stage && res) text_box_add(out, res->ui.startup.new_game_select_hint, x, line_y(10), PAL[15]);
}

void draw_create_game_legacy(const Resources *res, const SpriteBank *sprites, const char *class_name,
                             const char *name, bool difficulty_stage, bool caret, int cursor) {
    legacy_background(sprites);
    TextBox text;
    create_game_legacy_layout(res, class_name, name, difficulty_stage, cursor, &text);
    const BoxRect &b = text.box;
    legacy_box(b.x, b.y, b.w, b.h);
    const int gw = bfont_glyph_w(), line_h = bfont_glyph_h();
    text_box_draw(text);
    const char *shown = name ? name : "";
    // The bar stands after the name at column 18, the column the layout uses for it, and is shown
    // just while the name is being entered and still has room.
    if (!difficulty_stage && caret && int(std::strlen(shown)) <= HERO_NAME_MAX - 1)
        gfx_rect(b.x + 18 * gw + bfont_text_width(shown), b.y + line_h, 1, line_h, PAL[14]);
    if (!difficulty_stage) return;
    for (int row = 0; row < 4; ++row)
        ui_tile_row(b.x, b.y + (5 + row) * line_h, b.w, line_h, STARTUP_LIST_ROWS, row);
}

void new_game_intro_body(const Resources *res, const char *class_id, const char *name, char *out) {
    if (!out) return;
    // Emptied before the resources check, so the caller gets a valid empty text when there are
    // none. The buffer must hold NEW_GAME_INTRO_SIZE bytes.
    out[0] = '\0';
    if (!res) return;
    const char *class_name = "";
    // An unknown or empty class id leaves the class name empty, unlike new_game_class, which falls
    // back to the first class.
    for (int i = 0; class_id && class_id[0] && res->classes && i < res->class_count; ++i)
        if (std::strcmp(res->classes[i].id, class_id) == 0) class_name = res->classes[i].name;
    const char *hero = name && name[0] ? name : res->default_name;
    const TemplatePair pairs[] = {{"NAME", hero}, {"CLASS", class_name}};
    resources_format_template(out, NEW_GAME_INTRO_SIZE, res->banners.new_game_intro, pairs, 2);
}

void draw_new_game_intro(const Resources *res, const SpriteBank *sprites, const char *text) {
    (void)res;
    legacy_background(sprites);
    std::vector<std::string> lines;
    const char *p = text ? text : "";
    // Splits at line feeds and runs at least once, so even an empty text yields one line. A line
    // feed at the very end adds an empty last line.
    for (;;) {
        const char *end = std::strchr(p, '\n');
        std::string line = end ? std::string(p, size_t(end - p)) : std::string(p);
        if (line.size() > size_t(kIntroLineMax)) line.resize(kIntroLineMax);
        lines.push_back(line);
        if (!end) break;
        p = end + 1;
    }
    size_t longest = 0;
    for (const std::string &line : lines)
        longest = std::max(longest, line.size());
    const int line_h = bfont_glyph_h();
    // The 16 pixels are a margin of 8 on both sides, matching the offset of 8 at which the lines
    // are drawn. The width counts characters times the glyph width, not the measured text.
    const int bw = int(longest) * bfont_glyph_w() + 16;
    const int bh = int(lines.size()) * line_h + 16;
    const int bx = (g_layout.design_w - bw) / 2, by = (g_layout.design_h - bh) / 2;
    legacy_box(bx, by, bw, bh);
    for (size_t i = 0; i < lines.size(); ++i)
        bfont_draw(lines[i].c_str(), bx + 8, by + 8 + int(i) * line_h, PAL[15]);
}

// ---------------------------------------------------------------- loops

bool run_difficulty_page(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                         StartRequest *request, bool returning) {
    if (!request) return false;
    // Input left over from the page before is flushed, so that the key that opened this page does
    // not also choose a row.
    input_host_flush(STARTUP_KEY_GUARD);
    const ClassDef *cls = new_game_class(res, request);
    // Row 1 is normal difficulty. On returning, the earlier choice is clamped to 0 to 3, which
    // keeps the cursor off the back row.
    int cursor = 1;
    if (returning) cursor = std::clamp(request->difficulty, 0, 3);
    ListNav nav{DIFFICULTY_ROWS, cursor, nullptr, nullptr};
    for (;;) {
        // Tested before any input or drawing. A missing render target ends the page like a closed
        // window, as there is nothing to draw on.
        if (frame_host_should_close() || !target) return quit(request);
        int chosen = -1;
        const int r = ml_list_input(&nav, STARTUP_LIST_ROWS, &chosen);
        // A cancel and a choice of the back row end the same way; testing them first leaves the
        // difficulty rows for the branch below.
        if (r == ML_CANCEL || (r == ML_CHOSEN && chosen == DIFFICULTY_BACK_ROW)) return back_to(request);
        if (r == ML_CHOSEN && chosen >= 0 && chosen < 4) {
            request->difficulty = difficulty_of_row(chosen);
            request->kind = START_NEW_GAME;
            startup_hand_over(true);
            return true;
        }
        frame_begin(target);
        draw_difficulty_modern(res, sprites, cls, nav.cursor);
        startup_frame_end(target);
    }
}

bool run_name_page(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                   StartRequest *request) {
    if (!request) return false;
    input_host_flush(STARTUP_KEY_GUARD);
    const ClassDef *cls = new_game_class(res, request);
    char name[HERO_NAME_MAX + 1] = "";
    int length = 0;
    // -1 means the keypad has the focus; otherwise it is the focused foot row, 0 for continue and
    // 1 for back.
    int focus = -1;
    KeypadState keypad{0, 0};
    double timer = 0.0;
    for (;;) {
        if (frame_host_should_close() || !target) return quit(request);
        // A pad button counts as the pad being used, so that the keypad
        // comes up for it before anything on the page has read the pad.
        if (input_pad_any_pressed() != 0) input_host_note_gamepad();
        // Read after the pad has been noted above, so a pad press already counts as the last
        // device in this frame.
        const bool keyboard = input_last_device() == INPUT_DEVICE_KEYBOARD;
        const int tapped = touch_tapped_row(STARTUP_LIST_ROWS);
        // Enter, or the pad's A on a foot row.
        const bool enter = confirm_key() || (focus >= 0 && input_gamepad_confirm());
        // Going back is tested before confirming; otherwise Enter on the back row would accept the
        // name when the keyboard is the last device.
        if (input_key_pressed(KEY_ESCAPE) || tapped == kNameRowBack || (enter && focus == kNameRowBack))
            return back_to(request);

        // With the keyboard, Enter confirms without any row having the focus. With other devices
        // it has to be on the continue row, or textsel_input has to report the confirmation.
        bool confirm =
            tapped == kNameRowContinue || (enter && focus == kNameRowContinue) || (keyboard && enter);
        if (!keyboard && !confirm) {
            const bool down = input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2) ||
                              input_pad_pressed(PAD_DPAD_DOWN);
            const bool up =
                input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8) || input_pad_pressed(PAD_DPAD_UP);
            const int cols = textsel_cols(false);
            // Index of the keypad's bottom row: 40 cells in 12 columns would give 39 / 12 = 3.
            // Pressing down there leaves the keypad for the foot rows.
            const int last_row = (textsel_count(false) - 1) / cols;
            if (focus < 0 && down && keypad.cursor / cols == last_row) {
                focus = kNameRowContinue;
            } else if (focus == kNameRowContinue && (down || up)) {
                // Up from continue returns to the keypad, whose cursor was left on its bottom row.
                // Down goes on to the back row.
                focus = down ? kNameRowBack : -1;
            } else if (focus == kNameRowBack && up) {
                focus = kNameRowContinue;
            } else if (focus < 0) {
                // Reached just when no focus move was made, so the press that leaves the keypad is
                // not also handled by it. It edits the same name and length as typing does.
                confirm = textsel_input(&keypad, name, &length, HERO_NAME_MAX + 1, STARTUP_LIST_KEYPAD,
                                        name_char_allowed);
            }
        }
        if (keyboard && input_key_pressed(KEY_BACKSPACE) && length > 0) name[--length] = '\0';
        // Typed characters are taken on every device and before the confirmation is acted on, so
        // letters arriving in the same frame as Enter still belong to the name.
        name_take_typed(name, &length);
        if (confirm) {
            set_name(res, name, request);
            request->kind = START_NEW_GAME;
            startup_hand_over(true);
            return true;
        }
        timer += frame_host_delta();
        frame_begin(target);
        draw_name_modern(res, sprites, cls, name, length, caret_on(timer), !keyboard, &keypad, focus);
        startup_frame_end(target);
    }
}

bool run_create_game_page(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                          StartRequest *request) {
    if (!request) return false;
    input_host_flush(STARTUP_KEY_GUARD);
    // Stays null when no class matches, and the page then shows an empty class name instead of
    // another class's.
    const ClassDef *chosen = nullptr;
    for (int i = 0; request->class_id[0] && res && res->classes && i < res->class_count; ++i)
        if (std::strcmp(res->classes[i].id, request->class_id) == 0) chosen = &res->classes[i];
    // One loop serves both stages: first the name, then the difficulty. There is no step back
    // between them; Escape leaves the page from either.
    bool difficulty_stage = false;
    int cursor = 1;
    char name[HERO_NAME_MAX + 1] = "";
    int length = 0;
    double timer = 0.0;
    for (;;) {
        if (frame_host_should_close() || !target) return quit(request);
        if (input_key_pressed(KEY_ESCAPE)) return back_to(request);
        if (!difficulty_stage) {
            touch_request(TOUCH_BAR_LETTERS);
            if (confirm_key()) {
                // The name is finished on the change of stage, so the default or capitalised name
                // is what the player sees while choosing. The length is measured again because the
                // default may have replaced an empty name.
                name_finish(res, name, sizeof name);
                length = int(std::strlen(name));
                difficulty_stage = true;
            } else {
                if (input_key_pressed(KEY_BACKSPACE) && length > 0) name[--length] = '\0';
                name_take_typed(name, &length);
            }
        } else {
            // The cursor stops at the first and last row and does not wrap round.
            if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8)) cursor = std::max(0, cursor - 1);
            if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2))
                cursor = std::min(kLegacyDifficultyLast, cursor + 1);
            const int tapped = touch_tapped_row(STARTUP_LIST_ROWS);
            // A tap moves the cursor to its row before the choice is read below, so one tap both
            // selects and confirms.
            if (tapped >= 0 && tapped <= kLegacyDifficultyLast) cursor = tapped;
            if (tapped >= 0 || confirm_key()) {
                request->difficulty = difficulty_of_row(cursor);
                // A plain copy is enough here, as name_finish already ran when the first stage
                // ended.
                std::snprintf(request->hero_name, sizeof request->hero_name, "%s", name);
                request->kind = START_NEW_GAME;
                startup_hand_over(true);
                return true;
            }
        }
        // Asked for again in each frame and in both stages; the letters bar is asked for in the
        // name stage alone.
        touch_request(TOUCH_BAR_ESCAPE);
        timer += frame_host_delta();
        frame_begin(target);
        draw_create_game_legacy(res, sprites, class_name_of(chosen), name, difficulty_stage, caret_on(timer),
                                cursor);
        startup_frame_end(target);
    }
}

bool run_new_game_intro(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                        const StartRequest *request) {
    // A missing intro text or missing arguments count as an intro already over, so the start goes
    // on. False is returned for a closed window alone.
    if (!res || !request || !target || res->banners.new_game_intro[0] == '\0') return true;
    char text[NEW_GAME_INTRO_SIZE];
    new_game_intro_body(res, request->class_id, request->hero_name, text);
    // Without this flush, the key that confirmed the page before could count as any key and end
    // the intro at once.
    input_host_flush(STARTUP_KEY_GUARD);
    const double start = frame_host_time();
    for (;;) {
        if (frame_host_should_close()) return false;
        // The intro ends by itself after NEW_GAME_INTRO_SECONDS, measured from the start time
        // taken above, or earlier on any key. The request is const here, so its kind stays as the
        // earlier page set it.
        if (frame_host_time() - start >= NEW_GAME_INTRO_SECONDS || ui_any_key_pressed()) {
            startup_hand_over(true);
            return true;
        }
        frame_begin(target);
        draw_new_game_intro(res, sprites, text);
        startup_frame_end(target);
    }
}
