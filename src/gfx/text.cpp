// The text layer's one interface over its two routes, and the bitmap strip
// route itself: loading the pack's strip, drawing cells, breaking lines by cells.
#include "gfx/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/layout.h"
#include "gfx/text_truetype.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"

namespace {

// Chosen by the preload functions before bfont_init runs, and cleared there if the TrueType route
// fails to start. Metrics and measuring follow this flag alone, so they answer before s_ready is
// set; drawing needs both.
bool s_truetype = false;
bool s_ready = false;
Texture s_strip{};
// Source pixels of one strip cell; the size on screen comes from strip_cell() instead.
int s_cell_w = 8, s_cell_h = 8;

// Any unit below 2, zero included, counts as 1, so strip_cell() is at least 8 and can be a
// divisor.
int unit() {
    return g_layout.unit < 2 ? 1 : g_layout.unit;
}
int strip_cell() {
    return 8 * unit();
}

// Copies one whole cell of the strip over another, replacing its pixels: the
// line-art bytes must show exactly the glyph they stand for, with nothing of
// the cell's old picture left under transparent pixels.
void strip_copy_cell(Image *image, int from, int to, int cw, int ch) {
    const int w = image->width, h = std::min(image->height, ch);
    for (int col = 0; col < cw; col++) {
        const int sx = from * cw + col, dx = to * cw + col;
        // A strip narrower than 128 cells may lack the source or target cell; those columns are
        // skipped instead of reaching outside the row.
        if (sx < 0 || sx >= w || dx < 0 || dx >= w) continue;
        for (int row = 0; row < h; row++) {
            unsigned char *px = image->data + (size_t(row) * w) * 4;
            std::memcpy(px + size_t(dx) * 4, px + size_t(sx) * 4, 4);
        }
    }
}

bool strip_init(const Resources *res) {
    const char *path = res ? res->sprites.font : "";
    size_t size = 0;
    const unsigned char *bytes = path[0] ? LoadAssetBytes(path, &size) : nullptr;
    if (!bytes || size == 0) {
        std::printf("bfont: failed to read %s\n", path);
        return false;
    }
    Image image = gfx_image_from_memory(".png", bytes, size);
    UnloadAssetBytes(bytes);
    if (!image.data || image.width <= 0 || image.height <= 0) {
        gfx_image_free(image);
        std::printf("bfont: failed to decode %s\n", path);
        return false;
    }
    // The strip is one row of 128 cells: a width of 1024 gives 8 pixels a cell. A width under 128
    // would divide to 0, so it falls back to 8.
    s_cell_w = image.width / 128 > 0 ? image.width / 128 : 8;
    s_cell_h = image.height > 0 ? image.height : 8;
    // The copies change the decoded image, so they must come before the upload. No target cell is
    // also a source, so their order among themselves is free.
    strip_copy_cell(&image, '|', 29, s_cell_w, s_cell_h);
    strip_copy_cell(&image, '/', 5, s_cell_w, s_cell_h);
    strip_copy_cell(&image, '-', 31, s_cell_w, s_cell_h);
    strip_copy_cell(&image, '\\', 28, s_cell_w, s_cell_h);
    s_strip = gfx_texture_from_image(image);
    gfx_image_free(image);
    if (s_strip.id == 0) {
        std::printf("bfont: failed to upload %s\n", path);
        return false;
    }
    gfx_texture_point(s_strip);
    return true;
}

void strip_draw(const char *text, float x, float y, float scale, PackedRgba colour) {
    const float cell = float(strip_cell()) * scale;
    float pen_x = x;
    // Read as unsigned so that bytes from 128 up fail the range test below instead of giving a
    // negative cell index.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (*p == '\n') {
            pen_x = x;
            y += cell;
            continue;
        }
        if (*p < 128) {
            RectF src{float(*p * s_cell_w), 0.0f, float(s_cell_w), float(s_cell_h)};
            RectF dst{pen_x, y, cell, cell};
            gfx_texture_draw(s_strip, src, dst, colour);
        }
        // Bytes without a cell still advance the pen, which keeps the drawn width equal to
        // bfont_measure's count of bytes.
        pen_x += cell;
    }
}

int strip_take_line(const char **cursor, int width, char *buffer, int buffer_size) {
    // At least one cell, so a very narrow width still takes a character. With unit 1, a width of
    // 100 gives 12 cells.
    const int m = std::max(width / strip_cell(), 1);
    const char *line = *cursor;
    while (*line == ' ' || *line == '\t')
        line++;
    const char *p = line;
    int len = 0;
    // The len + 1 test keeps room for the terminator. A line stopped by the buffer before the cell
    // limit is cut there, without looking for a space.
    while (*p && *p != '\n' && len < m && len + 1 < buffer_size)
        buffer[len++] = *p++;
    // A line that reached the cell limit with text still behind it ends after
    // its last space, which stays on the line (even when the text goes on with
    // a space or a line break); one without a space is cut at the limit.
    if (len == m && *p) {
        // With 8 cells, "the quick fox" first fills "the quic"; the space at index 3 cuts it to
        // "the " and puts p back on "quick".
        for (int i = len - 1; i >= 0; i--) {
            if (buffer[i] == ' ') {
                len = i + 1;
                p = line + len;
                break;
            }
        }
    }
    if (buffer_size > 0) buffer[len] = 0;
    if (*p == '\n') p++;
    *cursor = p;
    // One more than the length, so a blank line returns 1 and is not taken for the end of the
    // text.
    return len + 1;
}

}  // namespace

bool bfont_preload_metrics(const Resources *res) {
    s_truetype = text_preload(res);
    return s_truetype;
}

bool text_preload_file(const char *path, int size, bool caps) {
    // Cleared first, so a missing path or a file that can't be opened leaves the strip route
    // chosen.
    s_truetype = false;
    if (!path || !path[0]) return false;
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    text_use_bytes(bytes.data(), bytes.size(), true);
    s_truetype = preload_metrics(path, size, caps);
    return s_truetype;
}

// Needs the route chosen by a preload call. When TrueType fails here the strip takes over, and the
// metric functions switch to strip cells, so sizes measured earlier may no longer hold.
bool bfont_init(const Resources *res) {
    if (s_truetype) {
        if (text_init()) {
            s_ready = true;
            return true;
        }
        std::printf("bfont: TrueType route failed, using the strip\n");
        s_truetype = false;
    }
    s_ready = strip_init(res);
    return s_ready;
}

void bfont_set_zoom(int zoom) {
    text_set_zoom(zoom);
}

// The route flag is kept, so a later bfont_init tries the same route again.
void bfont_shutdown() {
    text_shutdown();
    if (s_strip.id != 0) gfx_texture_free(s_strip);
    s_strip = Texture{};
    s_cell_w = s_cell_h = 8;
    s_ready = false;
}

int bfont_glyph_w() {
    return s_truetype ? text_digit_w() : strip_cell();
}
int bfont_glyph_h() {
    return s_truetype ? text_line_h() : strip_cell();
}
int bfont_line_height() {
    return bfont_glyph_h();
}
int bfont_src_glyph_w() {
    return s_strip.id != 0 ? s_cell_w : 8;
}
int bfont_src_glyph_h() {
    return s_strip.id != 0 ? s_cell_h : 8;
}
bool bfont_is_modern() {
    return s_truetype;
}

void bfont_digit_ink(float *top, float *bottom) {
    if (s_truetype) {
        text_digit_ink(top, bottom);
        return;
    }
    if (top) *top = 0.0f;
    if (bottom) *bottom = float(strip_cell());
}

void bfont_draw(const char *text, int x, int y, PackedRgba colour) {
    bfont_draw_scaled(text, float(x), float(y), 1.0f, colour);
}

void bfont_draw_scaled(const char *text, float x, float y, float scale, PackedRgba colour) {
    // Written as a negated test so that a NaN scale is rejected too.
    if (!text || !s_ready || !(scale > 0.0f)) return;
    if (s_truetype)
        text_draw_scaled(text, x, y, scale, colour);
    else
        strip_draw(text, x, y, scale, colour);
}

// Centres the block by its widest line; the lines of a multi-line text share one left edge.
void bfont_draw_centered(const char *text, int centre_x, int y, PackedRgba colour) {
    bfont_draw(text, centre_x - bfont_text_width(text) / 2, y, colour);
}

void bfont_draw_right(const char *text, int right_x, int y, PackedRgba colour) {
    bfont_draw(text, right_x - bfont_text_width(text), y, colour);
}

// A trailing line break counts as a further line: on the strip with unit 1, "ab\n" measures 16 by
// 16. Empty or null text is still one line high.
TextSize bfont_measure(const char *text) {
    const int line_h = bfont_line_height();
    if (!text || !text[0]) return TextSize{0.0f, float(line_h)};
    int lines = 1, widest = 0;
    for (const char *line = text;;) {
        const char *end = std::strchr(line, '\n');
        const int w =
            s_truetype ? text_width(line) : int(end ? end - line : std::strlen(line)) * strip_cell();
        widest = std::max(widest, w);
        if (!end) break;
        lines++;
        line = end + 1;
    }
    return TextSize{float(widest), float(lines * line_h)};
}

int bfont_text_width(const char *text) {
    return static_cast<int>(bfont_measure(text).w);
}

int bfont_take_line(const char **cursor, int width, char *buffer, int buffer_size) {
    if (!cursor || !*cursor || !**cursor) {
        if (buffer && buffer_size > 0) buffer[0] = 0;
        return 0;
    }
    char none[1];
    if (!buffer || buffer_size <= 0) {
        buffer = none;
        buffer_size = 1;
    }
    const char *before = *cursor;
    int r = s_truetype ? text_take_line(cursor, width, buffer, buffer_size)
                       : strip_take_line(cursor, width, buffer, buffer_size);
    // A buffer too small for one character still has to move the text on.
    if (*cursor == before) {
        // On the strip route a one-byte buffer takes no characters, so the cursor may not have
        // moved; stepping one byte prevents an endless loop. The result is raised from 0 because 0
        // would tell the caller that the text is exhausted.
        ++*cursor;
        if (r == 0) r = 1;
    }
    return r;
}
