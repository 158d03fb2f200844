// Frames of the classic 256-colour pictures rendered to RGBA through the VGA palette.
#include "extract/ex_vga.h"

#include <cstdlib>

namespace {
// Reads two bytes with the low one first, so 0x2C 0x01 gives 300. It has no bounds check: the
// caller must know that both bytes lie inside the entry.
uint32_t rd16(const unsigned char *p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}
}  // namespace

uint8_t ex_vga_expand6(uint8_t v) {
    // The top two of the six bits are repeated at the bottom so that full scale is reached: 21
    // gives 84 | 1 = 85. A plain shift would stop at 252.
    return static_cast<uint8_t>((v << 2) | ((v >> 4) & 3));
}

int ex_vga_frame_count(const unsigned char *entry, size_t size) {
    if (!entry || size < 2) return 0;
    const int n = static_cast<int>(rd16(entry));
    return n >= 1 && n <= VGA_MAX_FRAMES ? n : 0;
}

int detect_real_bg(int width, int height, const unsigned char *pixels, int hint) {
    if (width <= 0 || height <= 0 || !pixels) return hint;
    int visits[256] = {0};
    long first_seen[256];
    for (long &f : first_seen)
        f = -1;
    // Serves both as the total number of visits and as the time stamp kept in first_seen.
    long pos = 0;
    auto visit = [&](int x, int y) {
        const unsigned char v =
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        if (first_seen[v] < 0) first_seen[v] = pos;
        ++visits[v];
        ++pos;
    };
    for (int x = 0; x < width; ++x)
        visit(x, 0);
    for (int x = 0; x < width; ++x)
        visit(x, height - 1);
    // The corners were counted with the two rows, so the sides leave them out. A 4x3 frame makes 4
    // + 4 + 2 = 10 visits.
    for (int y = 1; y < height - 1; ++y) {
        visit(0, y);
        visit(width - 1, y);
    }
    if (pos == 0) return hint;
    int best = -1;
    for (int v = 0; v < 256; ++v) {
        if (visits[v] == 0) continue;
        // Equal counts go to the value met first, in the order top row, bottom row, sides.
        if (best < 0 || visits[v] > visits[best] ||
            (visits[v] == visits[best] && first_seen[v] < first_seen[best]))
            best = v;
    }
    // The division rounds down: 5 visits of 10 give 50 and win, 4 of 9 give 44 and leave the
    // choice to the hint.
    return static_cast<long>(visits[best]) * 100 / pos >= 50 ? best : hint;
}

int ex_vga_render_frame(const unsigned char *entry, size_t size, int index, const unsigned char *palette,
                        bool keyed, unsigned char **out, int *out_w, int *out_h) {
    // Cleared before the checks, so each failing return leaves null and zeros behind. The real
    // values are stored only once nothing more can fail.
    if (out) *out = nullptr;
    if (out_w) *out_w = 0;
    if (out_h) *out_h = 0;
    if (!entry || !palette || !out || !out_w || !out_h || size < 2 || index < 0) return -1;
    if (index >= ex_vga_frame_count(entry, size)) return -1;
    // After the two-byte count comes one four-byte slot per frame: the frame's offset, then the
    // offset of its hint byte. Frame 3 has its slot at 14.
    const size_t slot = 2 + 4 * static_cast<size_t>(index);
    if (slot + 4 > size) return -1;
    const size_t off = rd16(entry + slot);
    const size_t hint_off = rd16(entry + slot + 2);
    if (off + 4 > size) return -1;
    const int w = static_cast<int>(rd16(entry + off));
    const int h = static_cast<int>(rd16(entry + off + 2));
    if (w < 1 || h < 1 || w > VGA_MAX_SIDE || h > VGA_MAX_SIDE) return -1;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t pix_off = off + 4;
    // The subtraction cannot wrap, because off + 4 was checked against size above.
    if (count > size - pix_off) return -1;
    const unsigned char *pixels = entry + pix_off;

    int transparent = -1;
    if (keyed) {
        int hint = -1;
        // A hint offset of 0 or past the end counts as absent. The byte right after the pixels is
        // tried next, and without one the hint stays -1.
        if (hint_off != 0 && hint_off < size)
            hint = entry[hint_off];
        else if (pix_off + count < size)
            hint = entry[pix_off + count];
        transparent = detect_real_bg(w, h, pixels, hint);
    }
    auto *rgba = static_cast<unsigned char *>(std::malloc(count * 4));
    if (!rgba) return -1;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char v = pixels[i];
        unsigned char *p = rgba + 4 * i;
        // With -1 no byte can match, so the frame comes out fully opaque.
        if (v == transparent) {
            p[0] = p[1] = p[2] = p[3] = 0;
        } else {
            p[0] = ex_vga_expand6(palette[3 * v] & 63);
            p[1] = ex_vga_expand6(palette[3 * v + 1] & 63);
            p[2] = ex_vga_expand6(palette[3 * v + 2] & 63);
            p[3] = 255;
        }
    }
    *out = rgba;
    *out_w = w;
    *out_h = h;
    return 0;
}
