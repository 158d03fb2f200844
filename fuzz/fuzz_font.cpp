// A font file: checked, then a few glyphs rendered and packed into an atlas,
// or refused with a reason. Every glyph's picture stays inside its own size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/platform_font.h"
#include "platform/platform_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A handful of code points: letters with and without descenders, a digit,
    // punctuation, a space, one outside the basic range and one no font holds.
    static const int codepoints[] = {'A', 'g', 'W', '7', '?', ' ', 0x2026, 0x10FFFF};
    constexpr int count = sizeof codepoints / sizeof codepoints[0];
    FontGlyphSet set{};
    char why[128] = "";
    if (!platform_font_glyphs(data, size, 14, codepoints, count, &set, why, sizeof why)) {
        if (set.glyphs || why[0] == '\0') std::abort();
        return 0;
    }
    if (set.count != count) std::abort();
    for (int i = 0; i < set.count; ++i) {
        const FontGlyph &g = set.glyphs[i];
        if (g.width < 0 || g.height < 0 || ((g.width > 0 && g.height > 0) && !g.coverage)) std::abort();
        // Touch every byte the glyph claims, so a short picture shows.
        volatile unsigned sum = 0;
        for (int p = 0; p < g.width * g.height; ++p)
            sum = sum + g.coverage[p];
    }
    Image atlas{};
    AtlasRect rects[count];
    if (platform_font_atlas(set, 1, &atlas, rects)) {
        for (int i = 0; i < count; ++i)
            if (rects[i].x < 0 || rects[i].y < 0 || rects[i].x + rects[i].w > atlas.width ||
                rects[i].y + rects[i].h > atlas.height)
                std::abort();
        platform_image_free(&atlas);
    }
    platform_font_glyphs_free(&set);
    return 0;
}
