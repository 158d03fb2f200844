// The palette: the 16 fallback colours and the pack's 256-colour file.
#include "gfx/palette.h"

#include "pack/pack_stack.h"

namespace {

// Packs three 8-bit channels into an opaque colour with red in the lowest byte, and keeps a table
// that palette_init rewrites in place.
constexpr PackedRgba rgb(unsigned r, unsigned g, unsigned b) {
    return 0xff000000u | (b << 16) | (g << 8) | r;
}

constexpr size_t PALETTE_BYTES = 768;

}  // namespace

const PackedRgba FALLBACK_16[16] = {
    rgb(0, 0, 0),     rgb(0, 0, 170),    rgb(0, 170, 0),    rgb(0, 170, 170),
    rgb(170, 0, 0),   rgb(170, 0, 170),  rgb(170, 85, 0),   rgb(170, 170, 170),
    rgb(85, 85, 85),  rgb(85, 85, 255),  rgb(85, 255, 85),  rgb(85, 255, 255),
    rgb(255, 85, 85), rgb(255, 85, 255), rgb(255, 255, 85), rgb(255, 255, 255),
};

PackedRgba PAL[256] = {
    rgb(0, 0, 0),     rgb(0, 0, 170),    rgb(0, 170, 0),    rgb(0, 170, 170),
    rgb(170, 0, 0),   rgb(170, 0, 170),  rgb(170, 85, 0),   rgb(170, 170, 170),
    rgb(85, 85, 85),  rgb(85, 85, 255),  rgb(85, 255, 85),  rgb(85, 255, 255),
    rgb(255, 85, 85), rgb(255, 85, 255), rgb(255, 255, 85), rgb(255, 255, 255),
};

// Every failure after the reset leaves the fallback table in force, so colours from an earlier
// pack do not linger.
bool palette_init(const char *path) {
    for (int i = 0; i < 256; ++i)
        PAL[i] = i < 16 ? FALLBACK_16[i] : rgb(0, 0, 0);
    if (!path || !*path) return false;
    size_t size = 0;
    const unsigned char *bytes = LoadAssetBytes(path, &size);
    if (!bytes) return false;
    // A file of under 768 bytes is refused whole, so a short one cannot mix its colours with the
    // fallback. Entry 2 comes from bytes 6, 7 and 8.
    bool applied = size >= PALETTE_BYTES;
    if (applied) {
        for (int i = 0; i < 256; ++i)
            PAL[i] = rgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    }
    UnloadAssetBytes(bytes);
    return applied;
}
