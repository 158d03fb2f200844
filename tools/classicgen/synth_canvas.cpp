// Indexed-colour drawing surface and the default VGA palette.
#include "classicgen/synth_canvas.h"

#include <algorithm>
#include <cstdlib>

// Fills the 256-colour palette, matches RGB colours to it and draws clipped shapes in palette
// indexes. The palette holds 16 base colours, 16 greys, nine rings of 24 hues (32 to 247) and
// eight black entries, the last of which is SYNTH_KEY. synth_nearest searches the first 248, so a
// matched colour can never be the key. The Canvas shapes write through set, which drops pixels
// outside the surface, and frame hands out the finished pixels with the key as hint.
void synth_vga_palette(uint8_t out[768]) {
    static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Levels (low..high) of the nine hue rings: three intensities by three saturations.
    static const uint8_t levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                         {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                         {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k)
            out[i * 3 + k] = ega[i][k];
    for (int i = 0; i < 16; ++i)
        out[(16 + i) * 3] = out[(16 + i) * 3 + 1] = out[(16 + i) * 3 + 2] = grey[i];
    for (int ring = 0; ring < 9; ++ring) {
        const uint8_t *L = levels[ring];
        for (int h = 0; h < 24; ++h) {
            // Six segments of four steps. Hue 5 is segment 1, step 1: in ring 0 it gives red 63,
            // green 0, blue 47. Level 4 needs no step of its own, as the next segment starts
            // there.
            int seg = h / 4, t = h % 4;
            int r = 0, g = 0, b = 0;
            // Walk blue -> magenta -> red -> yellow -> green -> cyan -> blue.
            switch (seg) {
                case 0:
                    r = L[t], g = L[0], b = L[4];
                    break;
                case 1:
                    r = L[4], g = L[0], b = L[4 - t];
                    break;
                case 2:
                    r = L[4], g = L[t], b = L[0];
                    break;
                case 3:
                    r = L[4 - t], g = L[4], b = L[0];
                    break;
                case 4:
                    r = L[0], g = L[4], b = L[t];
                    break;
                default:
                    r = L[0], g = L[4 - t], b = L[4];
                    break;
            }
            // Runs from 32 to 32 + 8 * 24 + 23 = 247.
            int idx = 32 + ring * 24 + h;
            out[idx * 3] = uint8_t(r);
            out[idx * 3 + 1] = uint8_t(g);
            out[idx * 3 + 2] = uint8_t(b);
        }
    }
    for (int i = 248; i < 256; ++i)
        out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = 0;
}

uint8_t synth_nearest(int r, int g, int b) {
    // Built on the first call and shared by later ones.
    static const struct Pal {
        uint8_t v[768];
        Pal() { synth_vga_palette(v); }
    } s_pal;
    const uint8_t *pal = s_pal.v;
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 248; ++i) {
        // Widens 6 bits to 8 by repeating the top bits, so 63 becomes 255 and 42 becomes 170; a
        // plain shift would stop at 252.
        int pr = (pal[i * 3] << 2) | (pal[i * 3] >> 4);
        int pg = (pal[i * 3 + 1] << 2) | (pal[i * 3 + 1] >> 4);
        int pb = (pal[i * 3 + 2] << 2) | (pal[i * 3 + 2] >> 4);
        long d = 3L * (pr - r) * (pr - r) + 4L * (pg - g) * (pg - g) + 2L * (pb - b) * (pb - b);
        // The strict comparison keeps the lowest index on a tie: black gives 0, not the equal
        // entry 16. Green differences weigh most, blue least.
        if (best_d < 0 || d < best_d) best_d = d, best = i;
    }
    return uint8_t(best);
}

Canvas::Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}

// The one place that clips shapes, so callers may draw partly or wholly outside. Pixels lie row by
// row from the top.
void Canvas::set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
}

// Outside the surface reads as transparent.
uint8_t Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return SYNTH_KEY;
    return px[size_t(y) * w + x];
}

void Canvas::rect(int x, int y, int rw, int rh, uint8_t c) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i)
            set(i, j, c);
}

void Canvas::frame_rect(int x, int y, int rw, int rh, uint8_t c) {
    rect(x, y, rw, 1, c);
    rect(x, y + rh - 1, rw, 1, c);
    rect(x, y, 1, rh, c);
    rect(x + rw - 1, y, 1, rh, c);
}

// Compares in whole numbers to avoid division. With radii 3 and 2 the limit is 36: offset (2, 1)
// gives 25 and is drawn, (3, 1) gives 45 and is not. The shape is 2 * rx + 1 pixels wide.
void Canvas::ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
    if (rx <= 0 || ry <= 0) {
        set(cx, cy, c);
        return;
    }
    for (int j = -ry; j <= ry; ++j)
        for (int i = -rx; i <= rx; ++i)
            if (long(i) * i * ry * ry + long(j) * j * rx * rx <= long(rx) * rx * ry * ry)
                set(cx + i, cy + j, c);
}

// Bresenham's line, both ends included. From (0, 0) to (2, 1) it sets (0, 0), (1, 1) and (2, 1). A
// thickness of 2 covers the point and the pixel before it on both axes; 3 is centred.
void Canvas::line(int x0, int y0, int x1, int y1, uint8_t c, int thick) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (thick <= 1)
            set(x0, y0, c);
        else
            rect(x0 - thick / 2, y0 - thick / 2, thick, thick, c);
        if (x0 == x1 && y0 == y1) break;
        // Taken once, before err changes, so that both tests judge the same point and a diagonal
        // step is possible.
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Canvas::tri(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c) {
    int minx = std::min({x0, x1, x2}), maxx = std::max({x0, x1, x2});
    int miny = std::min({y0, y1, y2}), maxy = std::max({y0, y1, y2});
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
        return long(bx - ax) * (py - ay) - long(by - ay) * (px - ax);
    };
    for (int y = miny; y <= maxy; ++y)
        for (int x = minx; x <= maxx; ++x) {
            long a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y),
                 d = edge(x2, y2, x0, y0, x, y);
            // Accepting all signs alike lets the corners come in either turning direction. Zero
            // counts as inside, so the edges are drawn too.
            if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) set(x, y, c);
        }
}

void Canvas::recolour(uint8_t from, uint8_t to) {
    for (auto &p : px)
        if (p == from) p = to;
}

void Canvas::blit(const Canvas &src, int x, int y, bool mirror) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            // Mirrored, column 0 reads the last column of the source row.
            uint8_t c = src.px[size_t(j) * src.w + (mirror ? src.w - 1 - i : i)];
            if (c != SYNTH_KEY) set(x + i, y + j, c);
        }
}

void Canvas::striped_border(uint8_t a, uint8_t b, uint8_t c) {
    const uint8_t cols[3] = {a, b, c};
    // One counter runs clockwise through the four loops, whose bounds skip corners already drawn.
    // A 5 x 4 canvas takes 5 + 3 + 4 + 2 = 14 pixels.
    int k = 0;
    for (int x = 0; x < w; ++x)
        set(x, 0, cols[k++ % 3]);
    for (int y = 1; y < h; ++y)
        set(w - 1, y, cols[k++ % 3]);
    for (int x = w - 2; x >= 0; --x)
        set(x, h - 1, cols[k++ % 3]);
    for (int y = h - 2; y >= 1; --y)
        set(0, y, cols[k++ % 3]);
}

// The pixels are copied, so the canvas can be drawn on further.
CgFrame Canvas::frame() const {
    CgFrame f;
    f.width = w;
    f.height = h;
    f.pixels = px;
    f.hint = SYNTH_KEY;
    return f;
}
