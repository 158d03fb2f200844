// Glyph metrics and baked atlases of TrueType fonts, over the platform's
// font rasteriser (which checks pack fonts before reading them).
#include "gfx/font_backend.h"

#include <new>
#include <vector>

#include "platform/platform_font.h"

// Both entry points have the platform rasterise the code points into a temporary FontGlyphSet,
// copy the numbers out and free the set again on success and failure alike. They insist on one
// glyph per code point, because callers find a glyph by the index of its code point. Measuring
// stops at the numbers, while baking also packs an atlas, and the texture, picture and glyph table
// then belong to the BakedFont until font_backend_free.
bool font_backend_measure(const unsigned char *bytes, size_t size, int pixel_size, const int *codepoints,
                          int count, GlyphMetrics *out) {
    if (!bytes || size == 0 || !codepoints || count <= 0 || !out) return false;
    FontGlyphSet set{};
    if (!platform_font_glyphs(bytes, size, pixel_size, codepoints, count, &set, nullptr, 0)) return false;
    // With a different count the loop is skipped and out stays as it was.
    bool ok = set.count == count;
    for (int i = 0; ok && i < count; i++) {
        const FontGlyph &g = set.glyphs[i];
        out[i] = GlyphMetrics{g.advance, g.offset_x, g.offset_y, g.width, g.height};
    }
    platform_font_glyphs_free(&set);
    return ok;
}

bool font_backend_bake(const unsigned char *bytes, size_t size, int pixel_size, const int *codepoints,
                       int count, BakedFont *out) {
    if (!bytes || size == 0 || !codepoints || count <= 0 || !out) return false;
    FontGlyphSet set{};
    if (!platform_font_glyphs(bytes, size, pixel_size, codepoints, count, &set, nullptr, 0)) return false;
    if (set.count != count) {
        platform_font_glyphs_free(&set);
        return false;
    }
    std::vector<AtlasRect> rects(count);
    Image atlas_image{};
    if (!platform_font_atlas(set, 2, &atlas_image, rects.data())) {
        platform_font_glyphs_free(&set);
        return false;
    }
    Texture atlas = gfx_texture_from_image(atlas_image);
    // An upload without a window gives id 0, so baking needs an open window; measuring does not.
    if (atlas.id == 0) {
        gfx_image_free(atlas_image);
        platform_font_glyphs_free(&set);
        return false;
    }
    gfx_texture_point(atlas);
    // A failed allocation must come back as null: an exception here would skip the three frees
    // below.
    BakedGlyph *glyphs = new (std::nothrow) BakedGlyph[count];
    if (!glyphs) {
        gfx_texture_free(atlas);
        gfx_image_free(atlas_image);
        platform_font_glyphs_free(&set);
        return false;
    }
    for (int i = 0; i < count; i++) {
        const FontGlyph &g = set.glyphs[i];
        const AtlasRect &r = rects[i];
        glyphs[i] = BakedGlyph{g.advance, g.offset_x, g.offset_y,
                               g.width,   g.height,   RectF{float(r.x), float(r.y), float(r.w), float(r.h)}};
    }
    // The table holds copies of the glyph numbers, so the set can go; the atlas picture stays,
    // owned by the font.
    platform_font_glyphs_free(&set);
    *out = BakedFont{atlas, glyphs, count, pixel_size, atlas_image};
    return true;
}

void font_backend_free(BakedFont *font) {
    if (!font) return;
    if (font->atlas.id != 0) gfx_texture_free(font->atlas);
    gfx_image_free(font->pixels);
    delete[] font->glyphs;
    *font = BakedFont{};
}
