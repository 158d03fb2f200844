// The lattice chrome: its pattern texture and the fill, band, ring and ground
// shapes.
#include "gfx/lattice.h"

#include <algorithm>

#include "gfx/layout.h"

namespace {

// The pattern repeats every 8 units; it is baked several periods wide so that a
// large box takes a handful of draws. Tiles are anchored to multiples of the
// baked size, itself a multiple of the period, so every pixel lands exactly
// where tiles of one period would put it.
constexpr int BAKE_SPAN = 256;

// These three change together: the texture fits only the unit it was baked for, and s_tile is its
// side in pixels. ensure_pattern sets them after a successful upload and lattice_shutdown clears
// them.
Texture s_pattern = {0, 0, 0};
int s_pattern_unit = 0;
int s_tile = 0;

// At least 1, since ensure_pattern divides by a multiple of it.
int pattern_unit() {
    return g_layout.unit < 2 ? 1 : g_layout.unit;
}

// The % operator keeps the sign of v, which would misplace tiles left of or above 0: floor_mod(-3,
// 256) is 253, so that tile starts at -256. m must be positive.
long long floor_mod(long long v, long long m) {
    return ((v % m) + m) % m;
}

// a and b count the cells along the two diagonals. Where both are 0 the lines cross, as in cells
// (0, 0) and (4, 4); cell (2, 2) has a = 0 and b = 4 and is plain gold. Only col - row can be
// negative, hence floor_mod.
PackedRgba cell_colour(int row, int col) {
    int a = static_cast<int>(floor_mod(col - row, 8));
    int b = (row + col) % 8;
    if (a == 0 && b == 0) return LATTICE_BRIGHT;
    if (a == 0 || b == 0) return LATTICE_GOLD;
    if (a == 1 || b == 1) return LATTICE_DIM;
    return LATTICE_GROUND;
}

bool ensure_pattern() {
    int u = pattern_unit();
    // Baked again when the layout unit changes or the platform no longer holds the texture.
    if (s_pattern.id != 0 && s_pattern_unit == u && platform_texture_valid(s_pattern)) return true;
    // Also clears the state, so after a failed upload the next draw tries again.
    lattice_shutdown();
    int period = 8 * u;
    // Whole periods only, and at least one: unit 3 has a period of 24, which fits 10 times, so the
    // side is 240; unit 40 gives a single period of 320.
    int cells = 8 * std::max(1, BAKE_SPAN / period);
    int side = cells * u;
    Image image = gfx_image_solid(side, side, LATTICE_GROUND);
    for (int row = 0; row < cells; ++row) {
        for (int col = 0; col < cells; ++col)
            gfx_image_fill_rect(&image, col * u, row * u, u, u, cell_colour(row, col));
    }
    s_pattern = gfx_texture_from_image(image);
    gfx_image_free(image);
    if (s_pattern.id == 0) return false;
    gfx_texture_point(s_pattern);
    s_pattern_unit = u;
    s_tile = side;
    return true;
}

void tile(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || !ensure_pattern()) return;
    const long long t = s_tile;
    const long long right = static_cast<long long>(x) + w;
    const long long bottom = static_cast<long long>(y) + h;
    // Starts at the tile edge at or before the box and cuts each tile to it. With x = 300 and a
    // tile of 256 the first piece begins at 256 and is read from column 44, so neighbouring boxes
    // continue one pattern.
    for (long long ty = y - floor_mod(y, t); ty < bottom; ty += t) {
        for (long long tx = x - floor_mod(x, t); tx < right; tx += t) {
            long long cx = std::max<long long>(x, tx);
            long long cy = std::max<long long>(y, ty);
            long long cw = std::min(right, tx + t) - cx;
            long long ch = std::min(bottom, ty + t) - cy;
            if (cw <= 0 || ch <= 0) continue;
            RectF src = {static_cast<float>(cx - tx), static_cast<float>(cy - ty), static_cast<float>(cw),
                         static_cast<float>(ch)};
            RectF dst = {static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cw),
                         static_cast<float>(ch)};
            gfx_texture_draw(s_pattern, src, dst, 0xffffffffu);
        }
    }
}

void gold(int x, int y, int w, int h) {
    gfx_rect(x, y, w, h, LATTICE_BORDER_OUTER);
}

void dark(int x, int y, int w, int h) {
    gfx_rect(x, y, w, h, LATTICE_BORDER_INNER);
}

void outer_ring(int x, int y, int w, int h, int U) {
    gold(x, y, w, U);
    gold(x, y + h - U, w, U);
    gold(x, y, U, h);
    gold(x + w - U, y, U, h);
}

// One unit wide, just inside the gold ring.
void inner_ring(int x, int y, int w, int h, int U) {
    dark(x + U, y + U, w - 2 * U, U);
    dark(x + U, y + h - 2 * U, w - 2 * U, U);
    dark(x + U, y + U, U, h - 2 * U);
    dark(x + w - 2 * U, y + U, U, h - 2 * U);
}

}  // namespace

void lattice_fill(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const int U = g_layout.unit;
    // Too small for a gold edge on both sides, so the whole box is gold.
    if (w < 2 * U || h < 2 * U) {
        gold(x, y, w, h);
        return;
    }
    tile(x, y, w, h);
    outer_ring(x, y, w, h, U);
    if (w >= 4 * U && h >= 4 * U) inner_ring(x, y, w, h, U);
}

// Only the long sides get edges, so the pattern runs on past the ends. The dark lines wait for 6
// units, which leaves at least 2 of pattern between them.
void lattice_band_v(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const int U = g_layout.unit;
    tile(x, y, w, h);
    gold(x, y, U, h);
    gold(x + w - U, y, U, h);
    if (w >= 6 * U) {
        dark(x + U, y, U, h);
        dark(x + w - 2 * U, y, U, h);
    }
}

void lattice_band_h(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const int U = g_layout.unit;
    tile(x, y, w, h);
    gold(x, y, w, U);
    gold(x, y + h - U, w, U);
    if (h >= 6 * U) {
        dark(x, y + U, w, U);
        dark(x, y + h - 2 * U, w, U);
    }
}

void lattice_ring(int x, int y, int w, int h, int l, int r, int t, int b) {
    if (w <= 0 || h <= 0) return;
    // The sides leave no hole, so this is a plain filled box.
    if (l + r >= w || t + b >= h) {
        lattice_fill(x, y, w, h);
        return;
    }
    const int U = g_layout.unit;
    tile(x, y, w, t);
    tile(x, y + h - b, w, b);
    // The side strips stop at the top and bottom ones, so the pattern is not drawn twice in the
    // corners.
    tile(x, y + t, l, h - t - b);
    tile(x + w - r, y + t, r, h - t - b);
    outer_ring(x, y, w, h, U);
    if (t >= 6 * U && b >= 6 * U && l >= 6 * U && r >= 6 * U) {
        inner_ring(x, y, w, h, U);
        // Around the hole the order is mirrored: gold touches it and dark lies one unit further
        // out. With w = 100, l = r = 12 and U = 2 the hole is 76 wide, the gold frame 80 and the
        // dark one 84.
        dark(x + l - 2 * U, y + t - 2 * U, w + 4 * U - l - r, U);
        dark(x + l - 2 * U, y + h - b + U, w + 4 * U - l - r, U);
        dark(x + l - 2 * U, y + t - 2 * U, U, h - t - b + 4 * U);
        dark(x + w - r + U, y + t - 2 * U, U, h - t - b + 4 * U);
    }
    gold(x + l - U, y + t - U, w + 2 * U - l - r, U);
    gold(x + l - U, y + h - b, w + 2 * U - l - r, U);
    gold(x + l - U, y + t - U, U, h - t - b + 2 * U);
    gold(x + w - r, y + t - U, U, h - t - b + 2 * U);
}

void lattice_ground(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    gfx_rect(x, y, w, h, LATTICE_GROUND);
}

// ensure_pattern calls this too, before each bake. Drawing afterwards is allowed and bakes the
// pattern anew.
void lattice_shutdown() {
    gfx_texture_free(s_pattern);
    s_pattern = Texture{0, 0, 0};
    s_pattern_unit = 0;
    s_tile = 0;
}
