// The pack picker: a small window of its own, opened before the game window,
// in which the user chooses one of several discovered packs.
#include "app/pack_picker.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/picker_font.h"
#include "gfx/gfx.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "pack/pack_fs.h"
#include "pack/pack_tools.h"

namespace {

constexpr int TITLE_PX = 28;
constexpr int HINT_PX = 18;
constexpr int TITLE_Y = 32;
constexpr int HINT_FROM_BOTTOM = 40;  // the hint's line starts this far above the window's bottom
constexpr int ROW_H = 48;
constexpr int ROW_W = 440;
constexpr int PANEL_PAD = 6;  // the panel around the rows, each side
// 440 + 2 * 6 = 452 pixels, which leaves 94 on each side in the smallest window, 640 wide.
constexpr int PANEL_W = ROW_W + 2 * PANEL_PAD;
constexpr int APART = 8;       // between the panel and the title or the hint
constexpr int LABEL_PAD = 10;  // a label's room inside its row, each side
constexpr int LABEL_SIZE = 96;
constexpr const char *TITLE = "Select Game Pack";
constexpr const char *HINT = "Tap a pack, or choose with the arrows and Enter";

constexpr PackedRgba rgb(unsigned r, unsigned g, unsigned b) {
    // Red sits in the lowest byte and a fully opaque alpha in the highest: rgb(16, 16, 32) gives
    // 0xff201010.
    return 0xff000000u | (b << 16) | (g << 8) | r;
}

constexpr PackedRgba BACKGROUND = rgb(16, 16, 32);
constexpr PackedRgba TITLE_COLOUR = rgb(245, 245, 245);
constexpr PackedRgba PANEL = rgb(12, 14, 30);
constexpr PackedRgba OUTLINE = rgb(200, 160, 60);
constexpr PackedRgba CURSOR_ROW = rgb(253, 249, 0);
constexpr PackedRgba SEPARATOR = rgb(120, 96, 40);
constexpr PackedRgba CURSOR_TEXT = rgb(16, 18, 36);
constexpr PackedRgba HINT_COLOUR = rgb(130, 130, 130);

// Slots follow printable ASCII from space to '~', so 'A' (65) is slot 33. Any other byte becomes
// '?', slot 31; a UTF-8 letter of two bytes therefore shows as two question marks.
int glyph_slot(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 32 && u < 127) ? u - 32 : '?' - 32;
}

// The embedded font's advances and the depth of its lines at one size, read
// without a window (the layout and the labels' fitting need no drawing).
struct Metrics {
    int advance[95];
    int line_bottom;  // the lowest ink below a line's top
};

Metrics measure(int pixel_size) {
    Metrics m{};
    int codepoints[95];
    GlyphMetrics glyphs[95];
    for (int i = 0; i < 95; ++i)
        codepoints[i] = 32 + i;
    if (!font_backend_measure(picker_font_ttf, picker_font_ttf_size, pixel_size, codepoints, 95, glyphs)) {
        // Without font metrics each character is taken to be as wide as the font is high, which
        // cuts labels early. At 28 pixels the line depth becomes 28 + 7 = 35.
        for (int &a : m.advance)
            a = pixel_size;
        m.line_bottom = pixel_size + pixel_size / 4;
        return m;
    }
    for (int i = 0; i < 95; ++i) {
        m.advance[i] = glyphs[i].advance;
        m.line_bottom = std::max(m.line_bottom, glyphs[i].offset_y + glyphs[i].height);
    }
    return m;
}

// Both sizes are measured on the first call, whichever is asked for, and kept until the program
// ends. A size other than TITLE_PX gets the hint's metrics, so a third font size needs a case of
// its own.
const Metrics &metrics(int pixel_size) {
    static const Metrics title = measure(TITLE_PX);
    static const Metrics hint = measure(HINT_PX);
    return pixel_size == TITLE_PX ? title : hint;
}

int text_width(const Metrics &m, const std::string &text) {
    int w = 0;
    for (char c : text)
        w += m.advance[glyph_slot(c)];
    return w;
}

void outline(int x, int y, int w, int h, int thickness, PackedRgba colour) {
    gfx_rect(x, y, w, thickness, colour);
    gfx_rect(x, y + h - thickness, w, thickness, colour);
    // The side bars start under the top bar and stop above the bottom one, so no corner is painted
    // twice.
    gfx_rect(x, y + thickness, thickness, h - 2 * thickness, colour);
    gfx_rect(x + w - thickness, y + thickness, thickness, h - 2 * thickness, colour);
}

PackPickerLayout window_layout(int count) {
    // The window's size is read on each call, so a resize takes effect at once. Taps, scrolling
    // and drawing all go through this layout; one that used another would disagree about where the
    // rows are.
    return pack_select_layout(count, frame_host_window_width(), frame_host_window_height());
}

PackSelectInput read_input(const PackSelectState &state, int count) {
    PackSelectInput in = {};
    in.close = frame_host_should_close();
    in.escape = input_key_pressed(KEY_ESCAPE);
    in.up = input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8);
    in.down = input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2);
    in.confirm = input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE);
    // Zero would mean the first row, so "no row chosen" has to be set by hand after the empty
    // initialiser.
    in.chosen = -1;
    // Digits count from the start of the list, not from the first row shown: with 12 packs, 9
    // picks row index 8 and the last three need the arrows or a tap. A digit only moves the cursor
    // and does not confirm.
    int digits = std::min(count, 9);
    for (int n = 1; n <= digits; ++n)
        if (input_key_pressed(KEY_ZERO + n)) in.chosen = n - 1;
    int tx = 0;
    int ty = 0;
    if (input_touch_pressed(&tx, &ty)) {
        // The scroll position is still the one the last frame was drawn with, so the tap is
        // matched to the rows the user saw.
        int row = pack_select_row_at(&state, window_layout(count), count, tx, ty);
        if (row >= 0) {
            in.chosen = row;
            in.confirm = true;
        }
    }
    return in;
}

}  // namespace

PickerFont::PickerFont(int pixel_size) {
    int codepoints[95];
    for (int i = 0; i < 95; ++i)
        codepoints[i] = 32 + i;
    // When baking fails ok_ stays false: width then gives 0, draw_centred draws nothing and the
    // destructor has nothing to free, but the picker still runs.
    ok_ = font_backend_bake(picker_font_ttf, picker_font_ttf_size, pixel_size, codepoints, 95, &font_);
    if (ok_) gfx_texture_smooth(font_.atlas);
}

PickerFont::~PickerFont() {
    if (ok_) font_backend_free(&font_);
}

int PickerFont::width(const char *text) const {
    int w = 0;
    for (const char *p = text; ok_ && *p; ++p)
        w += glyph(*p).advance;
    return w;
}

void PickerFont::draw_centred(const char *text, int centre_x, int y, PackedRgba colour) const {
    if (!ok_) return;
    // The half width is cut to a whole number, so the pen starts on a whole pixel: a text 101 wide
    // centred on 320 starts at 270.
    float pen = static_cast<float>(centre_x - width(text) / 2);
    for (const char *p = text; *p; ++p) {
        const BakedGlyph &g = glyph(*p);
        RectF dst = {pen + g.offset_x, static_cast<float>(y + g.offset_y), static_cast<float>(g.width),
                     static_cast<float>(g.height)};
        // A glyph without ink, such as a space, is not drawn but still moves the pen.
        if (g.width > 0 && g.height > 0) gfx_texture_draw(font_.atlas, g.rect, dst, colour);
        pen += static_cast<float>(g.advance);
    }
}

const BakedGlyph &PickerFont::glyph(char c) const {
    return font_.glyphs[glyph_slot(c)];
}

void pack_select_label(const PackListEntry *entry, char *label, size_t size) {
    if (!label || size == 0) return;
    label[0] = '\0';
    if (!entry) return;
    // The file's name goes in first and stays when the pack does not open or has no name;
    // otherwise the pack's own name overwrites it.
    std::snprintf(label, size, "%s", entry->name);
    if (Pack *pack = pack_open(entry->path)) {
        const char *name = pack_name(pack);
        if (name && name[0]) std::snprintf(label, size, "%s", name);
        pack_close(pack);
    }
}

void pack_select_step(PackSelectState *state, const PackSelectInput *input, int count) {
    if (!state || !input || count <= 0) return;
    // Cancelling wins over everything else in the same frame, and the cursor stays where it was.
    if (input->close || input->escape) {
        state->cancelled = true;
        state->done = true;
        return;
    }
    // Adding count first keeps the remainder from going negative: with 5 rows, up from row 0 gives
    // (0 + 4) % 5 = 4, the last row.
    if (input->up) state->cursor = (state->cursor + count - 1) % count;
    if (input->down) state->cursor = (state->cursor + 1) % count;
    // A named row overrides the arrows, and this comes before the confirm, so a tap selects its
    // row and finishes in one step.
    if (input->chosen >= 0 && input->chosen < count) state->cursor = input->chosen;
    if (input->confirm) state->done = true;
}

PackPickerLayout pack_select_layout(int count, int window_w, int window_h) {
    const int w = std::max(window_w, PACK_PICKER_WINDOW_W);
    const int h = std::max(window_h, PACK_PICKER_WINDOW_H);
    PackPickerLayout l{};
    l.title_y = TITLE_Y;
    l.title_bottom = TITLE_Y + metrics(TITLE_PX).line_bottom;
    l.hint_y = h - HINT_FROM_BOTTOM;
    l.hint_bottom = l.hint_y + metrics(HINT_PX).line_bottom;
    l.row_h = ROW_H;
    l.row_w = ROW_W;
    l.row_x = (w - ROW_W) / 2;
    // As many rows as the room between the title and the hint holds, the
    // panel around them kept apart from both; a longer list scrolls.
    const int room_top = l.title_bottom + APART + PANEL_PAD;
    const int room_bottom = l.hint_y - APART - PANEL_PAD;
    // With the fallback title metrics a window 400 high has room from 81 to 346; 265 / 48 gives
    // five rows. At least one row is shown, even for an empty list.
    l.shown = std::max(1, std::min(std::max(count, 1), (room_bottom - room_top) / ROW_H));
    // The rows are centred, then pushed clear of the title and the hint: in that same case five
    // rows would start at (400 - 240) / 2 = 80 and move to 81. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    l.list_top = std::clamp((h - l.shown * ROW_H) / 2, room_top, std::max(room_top, room_bottom - l.shown * ROW_H));
    l.panel_x = (w - PANEL_W) / 2;
    l.panel_y = l.list_top - PANEL_PAD;
    l.panel_w = PANEL_W;
    l.panel_h = l.shown * ROW_H + 2 * PANEL_PAD;
    return l;
}

void pack_select_scroll(PackSelectState *state, int count, int shown) {
    if (!state || count <= 0) return;
    // Limiting shown to count keeps count - shown from going negative in the last clamp.
    shown = std::clamp(shown, 1, count);
    if (state->cursor < state->first) state->first = state->cursor;
    // The list moves only as far as it must: with five rows shown from row 0, a cursor on row 5
    // makes row 1 the first.
    if (state->cursor >= state->first + shown) state->first = state->cursor - shown + 1;
    // When a taller window shows more rows, this draws the list back so that it ends at the last
    // row: 8 rows, 7 shown and first at 3 gives 1.
    state->first = std::clamp(state->first, 0, count - shown);
}

int pack_select_row_at(const PackSelectState *state, const PackPickerLayout &layout, int count, int x, int y) {
    if (!state || count <= 0 || x < layout.row_x || x >= layout.row_x + layout.row_w) return -1;
    // This must come before the division, which rounds towards zero and would count a tap just
    // above the list as row 0.
    if (y < layout.list_top) return -1;
    int j = (y - layout.list_top) / layout.row_h;
    if (j >= std::min(layout.shown, count)) return -1;
    int row = state->first + j;
    return row < count ? row : -1;
}

std::string pack_select_fit_label(const char *label, const PackPickerLayout &layout) {
    const Metrics &m = metrics(TITLE_PX);
    std::string text = label ? label : "";
    const int room = layout.row_w - 2 * LABEL_PAD;
    if (text_width(m, text) <= room) return text;
    const int dots = text_width(m, "...");
    // The dots are counted in each test, so the shortened label still fits the 420 pixels with
    // them added.
    while (!text.empty() && text_width(m, text) + dots > room)
        text.pop_back();
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text + "...";
}

void pack_select_draw(const PickerFont &big, const PickerFont &small, const PackSelectState &state,
                      const std::string *labels, int count) {
    const int w = std::max(frame_host_window_width(), PACK_PICKER_WINDOW_W);
    const PackPickerLayout l = window_layout(count);
    const int shown = std::min(l.shown, count);
    gfx_clear(BACKGROUND);
    big.draw_centred(TITLE, w / 2, l.title_y, TITLE_COLOUR);
    gfx_rect(l.panel_x, l.panel_y, l.panel_w, l.panel_h, PANEL);
    outline(l.panel_x, l.panel_y, l.panel_w, l.panel_h, 3, OUTLINE);
    for (int j = 0; j < shown && labels; ++j) {
        int i = state.first + j;
        if (i < 0 || i >= count) break;
        int y = l.list_top + l.row_h * j;
        bool at_cursor = i == state.cursor;
        // The highlight stops two pixels short, where the separator is drawn.
        if (at_cursor) gfx_rect(l.row_x, y, l.row_w, l.row_h - 2, CURSOR_ROW);
        if (j < shown - 1) gfx_rect(l.row_x, y + l.row_h - 2, l.row_w, 2, SEPARATOR);
        const std::string text = pack_select_fit_label(labels[i].c_str(), l);
        big.draw_centred(text.c_str(), l.row_x + l.row_w / 2, y + 10, at_cursor ? CURSOR_TEXT : TITLE_COLOUR);
    }
    small.draw_centred(HINT, w / 2, l.hint_y, HINT_COLOUR);
}

bool pack_select_flow(const PackListEntry *packs, int count, int *out_index) {
    if (!packs || count <= 0 || !out_index) return false;
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) {
        char label[LABEL_SIZE];
        pack_select_label(&packs[i], label, sizeof label);
        labels.emplace_back(label);
    }
    if (!frame_host_window_open(PACK_PICKER_WINDOW_W, PACK_PICKER_WINDOW_H, "Tallowmark, select pack")) return false;
    // Smaller, the title, the rows and the hint would no longer stand apart.
    frame_host_window_min_size(PACK_PICKER_WINDOW_W, PACK_PICKER_WINDOW_H);
    PackSelectState state = {};
    {
        // This inner block ends before frame_host_window_close, so the fonts release their atlases
        // while the window is still open.
        PickerFont big(TITLE_PX);
        PickerFont small(HINT_PX);
        while (!state.done) {
            // The frame host samples touch point 0 at the end of every frame.
            PackSelectInput in = read_input(state, count);
            pack_select_step(&state, &in, count);
            // Scrolling follows the step and precedes the drawing, so a row the cursor has just
            // reached is visible in the same frame.
            pack_select_scroll(&state, count, window_layout(count).shown);
            gfx_frame_begin();
            pack_select_draw(big, small, state, labels.data(), count);
            frame_host_end_frame();
            frame_host_yield();
        }
    }
    frame_host_window_close();
    if (state.cancelled) return false;
    *out_index = state.cursor;
    return true;
}
