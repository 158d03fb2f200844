// The pack picker: a small window of its own, opened before the game window,
// in which the user chooses one of several discovered packs.
#include "app/pack_picker.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/picker_font.h"
#include "gfx/font_backend.h"
#include "gfx/gfx.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "pack/pack_fs.h"
#include "pack/pack_tools.h"

namespace {

constexpr int WINDOW_W = 640;
constexpr int WINDOW_H = 400;
constexpr int ROW_H = 48;
constexpr int ROW_X = 100;
constexpr int ROW_W = 440;
constexpr int LABEL_SIZE = 96;

constexpr PackedRgba rgb(unsigned r, unsigned g, unsigned b) {
    return 0xff000000u | (b << 16) | (g << 8) | r;
}

constexpr PackedRgba BACKGROUND = rgb(16, 16, 32);
constexpr PackedRgba TITLE = rgb(245, 245, 245);
constexpr PackedRgba PANEL = rgb(12, 14, 30);
constexpr PackedRgba OUTLINE = rgb(200, 160, 60);
constexpr PackedRgba CURSOR_ROW = rgb(253, 249, 0);
constexpr PackedRgba SEPARATOR = rgb(120, 96, 40);
constexpr PackedRgba CURSOR_TEXT = rgb(16, 18, 36);
constexpr PackedRgba HINT = rgb(130, 130, 130);

int visible_rows(int count) {
    return std::min(count, PACK_PICKER_VISIBLE_ROWS);
}

// The embedded font baked at one pixel size, drawn with bilinear filtering.
class PickerFont {
   public:
    explicit PickerFont(int pixel_size) {
        int codepoints[95];
        for (int i = 0; i < 95; ++i) codepoints[i] = 32 + i;
        ok_ = font_backend_bake(picker_font_ttf, picker_font_ttf_size, pixel_size, codepoints, 95, &font_);
        if (ok_) gfx_texture_smooth(font_.atlas);
    }
    ~PickerFont() {
        if (ok_) font_backend_free(&font_);
    }
    PickerFont(const PickerFont &) = delete;
    PickerFont &operator=(const PickerFont &) = delete;

    int width(const char *text) const {
        int w = 0;
        for (const char *p = text; ok_ && *p; ++p) w += glyph(*p).advance;
        return w;
    }

    void draw_centred(const char *text, int centre_x, int y, PackedRgba colour) const {
        if (!ok_) return;
        float pen = static_cast<float>(centre_x - width(text) / 2);
        for (const char *p = text; *p; ++p) {
            const BakedGlyph &g = glyph(*p);
            RectF dst = {pen + g.offset_x, static_cast<float>(y + g.offset_y), static_cast<float>(g.width),
                         static_cast<float>(g.height)};
            if (g.width > 0 && g.height > 0) gfx_texture_draw(font_.atlas, g.rect, dst, colour);
            pen += static_cast<float>(g.advance);
        }
    }

   private:
    const BakedGlyph &glyph(char c) const {
        unsigned char u = static_cast<unsigned char>(c);
        int i = (u >= 32 && u < 127) ? u - 32 : '?' - 32;
        return font_.glyphs[i];
    }

    BakedFont font_ = {};
    bool ok_ = false;
};

void outline(int x, int y, int w, int h, int thickness, PackedRgba colour) {
    gfx_rect(x, y, w, thickness, colour);
    gfx_rect(x, y + h - thickness, w, thickness, colour);
    gfx_rect(x, y + thickness, thickness, h - 2 * thickness, colour);
    gfx_rect(x + w - thickness, y + thickness, thickness, h - 2 * thickness, colour);
}

PackSelectInput read_input(const PackSelectState &state, int count) {
    PackSelectInput in = {};
    in.close = frame_host_should_close();
    in.escape = input_key_pressed(KEY_ESCAPE);
    in.up = input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8);
    in.down = input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2);
    in.confirm = input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE);
    in.chosen = -1;
    int digits = std::min(count, 9);
    for (int n = 1; n <= digits; ++n)
        if (input_key_pressed(KEY_ZERO + n)) in.chosen = n - 1;
    int tx = 0;
    int ty = 0;
    if (input_touch_pressed(&tx, &ty)) {
        int row = pack_select_row_at(&state, count, tx, ty);
        if (row >= 0) {
            in.chosen = row;
            in.confirm = true;
        }
    }
    return in;
}

void draw(const PackSelectState &state, const std::vector<std::string> &labels, const PickerFont &big,
          const PickerFont &small) {
    int count = static_cast<int>(labels.size());
    int shown = visible_rows(count);
    int top = pack_select_list_top(count);
    gfx_clear(BACKGROUND);
    big.draw_centred("Select Game Pack", WINDOW_W / 2, 32, TITLE);
    gfx_rect(94, top - 6, 452, shown * ROW_H + 12, PANEL);
    outline(94, top - 6, 452, shown * ROW_H + 12, 3, OUTLINE);
    for (int j = 0; j < shown; ++j) {
        int i = state.first + j;
        int y = top + ROW_H * j;
        bool at_cursor = i == state.cursor;
        if (at_cursor) gfx_rect(ROW_X, y, ROW_W, ROW_H - 2, CURSOR_ROW);
        if (j < shown - 1) gfx_rect(ROW_X, y + ROW_H - 2, ROW_W, 2, SEPARATOR);
        big.draw_centred(labels[i].c_str(), ROW_X + ROW_W / 2, y + 10, at_cursor ? CURSOR_TEXT : TITLE);
    }
    small.draw_centred("Tap a pack, or choose with the arrows and Enter", WINDOW_W / 2, 360, HINT);
}

}  // namespace

void pack_select_label(const PackListEntry *entry, char *label, size_t size) {
    if (!label || size == 0) return;
    label[0] = '\0';
    if (!entry) return;
    std::snprintf(label, size, "%s", entry->name);
    if (Pack *pack = pack_open(entry->path)) {
        const char *name = pack_name(pack);
        if (name && name[0]) std::snprintf(label, size, "%s", name);
        pack_close(pack);
    }
}

void pack_select_step(PackSelectState *state, const PackSelectInput *input, int count) {
    if (!state || !input || count <= 0) return;
    if (input->close || input->escape) {
        state->cancelled = true;
        state->done = true;
        return;
    }
    if (input->up) state->cursor = (state->cursor + count - 1) % count;
    if (input->down) state->cursor = (state->cursor + 1) % count;
    if (input->chosen >= 0 && input->chosen < count) state->cursor = input->chosen;
    if (input->confirm) state->done = true;
}

void pack_select_scroll(PackSelectState *state, int count) {
    if (!state || count <= 0) return;
    int shown = visible_rows(count);
    if (state->cursor < state->first) state->first = state->cursor;
    if (state->cursor >= state->first + shown) state->first = state->cursor - shown + 1;
    state->first = std::clamp(state->first, 0, count - shown);
}

int pack_select_list_top(int count) {
    return (WINDOW_H - visible_rows(count) * ROW_H) / 2;
}

int pack_select_row_at(const PackSelectState *state, int count, int x, int y) {
    if (!state || count <= 0 || x < ROW_X || x >= ROW_X + ROW_W) return -1;
    int top = pack_select_list_top(count);
    if (y < top) return -1;
    int j = (y - top) / ROW_H;
    if (j >= visible_rows(count)) return -1;
    int row = state->first + j;
    return row < count ? row : -1;
}

bool pack_select_flow(const PackListEntry *packs, int count, int *out_index) {
    if (!packs || count <= 0 || !out_index) return false;
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) {
        char label[LABEL_SIZE];
        pack_select_label(&packs[i], label, sizeof label);
        labels.emplace_back(label);
    }
    if (!frame_host_window_open(WINDOW_W, WINDOW_H, "Tallowmark, select pack")) return false;
    PackSelectState state = {};
    {
        PickerFont big(28);
        PickerFont small(18);
        while (!state.done) {
            // The frame host samples touch point 0 at the end of every frame.
            PackSelectInput in = read_input(state, count);
            pack_select_step(&state, &in, count);
            pack_select_scroll(&state, count);
            gfx_frame_begin();
            draw(state, labels, big, small);
            frame_host_end_frame();
            frame_host_yield();
        }
    }
    frame_host_window_close();
    if (state.cancelled) return false;
    *out_index = state.cursor;
    return true;
}
