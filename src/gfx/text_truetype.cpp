// The TrueType route: measuring the pack's font, baking it at the zoom the
// presentation asks for, drawing at a fixed pitch and breaking lines by advances.
#include "gfx/text_truetype.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/font_backend.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"

namespace {

// Turns font bytes into drawable text in two stages: measuring yields one pitch and a line height
// that layout can use before there is an atlas, and baking then renders the glyphs at the pixel
// size times the zoom. The stages share the statics below, so baking needs a successful
// measurement first, and the font bytes must stay valid for later zoom changes. Widths and line
// heights are in unzoomed pixels while glyph rectangles are in baked ones, and drawing divides by
// the atlas zoom to bring them together.
constexpr int kArrowDown = 95, kArrowUp = 96, kArrowRight = 97, kArrowLeft = 98;

int s_px = 16;
bool s_caps = false;
int s_adv[TEXT_GLYPH_COUNT];
int s_pitch = 0;
int s_line_h = 0;
bool s_measured = false;
char s_name[256];
const unsigned char *s_bytes = nullptr;
size_t s_size = 0;
std::vector<unsigned char> s_own;  // bytes read from disk
BakedFont s_baked{};
bool s_has_atlas = false;
int s_want_zoom = 1;
int s_atlas_zoom = 1;

// Copies of the atlas already in a text colour. The renderer draws a plain
// white atlas quickly but modulates by a colour pixel by pixel at several
// times the cost, and screens draw most text in a handful of colours.
struct TintedAtlas {
    PackedRgba colour;  // opaque; 0 for a free slot
    Texture texture;
    unsigned last_use;
};
constexpr int kTintedAtlases = 8;
TintedAtlas s_tinted[kTintedAtlases];
unsigned s_tint_clock = 0;

// The copies are made from the baked atlas's pixels, so they have to go before another atlas takes
// its place.
void forget_tinted() {
    for (TintedAtlas &t : s_tinted) {
        if (t.texture.id != 0) gfx_texture_free(t.texture);
        t = TintedAtlas{};
    }
}

// The atlas to draw in an opaque colour, and the tint left to apply: a copy
// made in that colour (drawn untinted) when one can be had, else the white
// atlas tinted by the renderer.
Texture atlas_for(PackedRgba colour, PackedRgba *tint) {
    *tint = colour;
    if ((colour >> 24) != 0xffu || colour == 0xffffffffu || !s_baked.pixels.data) return s_baked.atlas;
    TintedAtlas *slot = &s_tinted[0];
    for (TintedAtlas &t : s_tinted) {
        if (t.colour == colour && t.texture.id != 0) {
            t.last_use = ++s_tint_clock;
            *tint = 0xffffffffu;
            return t.texture;
        }
        // Keeps the slot with the lowest last use, so free slots, which hold 0, are filled before
        // a copy in use is replaced.
        if (t.last_use < slot->last_use) slot = &t;
    }
    const Image &white = s_baked.pixels;
    const size_t n = size_t(white.width) * white.height;
    Image copy = gfx_image_solid(white.width, white.height, colour);
    if (!copy.data) return s_baked.atlas;
    for (size_t i = 0; i < n; i++)
        copy.data[i * 4 + 3] = white.data[i * 4 + 3];
    Texture texture = gfx_texture_from_image(copy);
    gfx_image_free(copy);
    if (texture.id == 0) return s_baked.atlas;
    gfx_texture_point(texture);
    // The old copy is released here and not earlier, so a failed upload leaves the slot as it was.
    if (slot->texture.id != 0) gfx_texture_free(slot->texture);
    *slot = TintedAtlas{colour, texture, ++s_tint_clock};
    *tint = 0xffffffffu;
    return texture;
}

// Built on the first call; the order must match text_glyph_index, since the position in this table
// is the glyph's index in the atlas.
const int *codepoints() {
    static int cps[TEXT_GLYPH_COUNT];
    static bool made = false;
    if (!made) {
        for (int c = 32; c <= 126; c++)
            cps[c - 32] = c;
        cps[kArrowDown] = 0x2193;
        cps[kArrowUp] = 0x2191;
        cps[kArrowRight] = 0x2192;
        cps[kArrowLeft] = 0x2190;
        made = true;
    }
    return cps;
}

// Folding to capitals is left out because preload_metrics gives all glyphs the same advance.
int advance_of(unsigned char byte) {
    return s_adv[text_glyph_index(byte, false)];
}

void forget_font() {
    s_bytes = nullptr;
    s_size = 0;
    s_own.clear();
    s_own.shrink_to_fit();
    s_measured = false;
}

}  // namespace

// Results stay within 0 to 98. With caps, 'a' becomes 'A' and gives 65 - 32 = 33.
int text_glyph_index(unsigned char byte, bool caps) {
    switch (byte) {
        case 5:
            return '/' - 32;
        case 28:
            return '\\' - 32;
        case 29:
            return '|' - 32;
        case 31:
            return '-' - 32;
        case 24:
            return kArrowDown;
        case 25:
            return kArrowUp;
        case 26:
            return kArrowRight;
        case 27:
            return kArrowLeft;
        default:
            break;
    }
    if (byte >= 32 && byte <= 126) {
        if (caps && byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
        return byte - 32;
    }
    return 0;
}

// Ends with the font unmeasured, so preload_metrics has to follow. Lent bytes must outlive their
// use in text_init and text_set_zoom, and since the old copy is released first, the argument must
// not point into it.
void text_use_bytes(const unsigned char *bytes, size_t size, bool own_copy) {
    forget_font();
    if (!bytes || size == 0) return;
    if (own_copy) {
        s_own.assign(bytes, bytes + size);
        s_bytes = s_own.data();
    } else {
        s_bytes = bytes;
    }
    s_size = size;
}

bool text_has_metrics() {
    return s_measured;
}

bool preload_metrics(const char *path, int size, bool caps) {
    s_px = size > 0 ? size : 16;
    s_caps = caps;
    std::snprintf(s_name, sizeof s_name, "%s", path ? path : "");
    s_measured = false;
    std::vector<GlyphMetrics> glyphs(TEXT_GLYPH_COUNT);
    if (!font_backend_measure(s_bytes, s_size, s_px, codepoints(), TEXT_GLYPH_COUNT, glyphs.data())) {
        forget_font();
        return false;
    }
    int pitch = 0, bottom = 0;
    for (const GlyphMetrics &g : glyphs) {
        // The widest glyph sets the pitch; the ink width stands in where a glyph reports no
        // advance.
        pitch = std::max(pitch, g.advance > 0 ? g.advance : g.width);
        bottom = std::max(bottom, g.offset_y + g.height);
    }
    s_pitch = pitch > 0 ? pitch : 8;
    // Adds an eighth of the pixel size, rounded up, as spacing: at 16 pixels with ink down to row
    // 15, 16 + 2 = 18.
    int line_h = std::max(s_px, bottom) + (s_px + 7) / 8;
    s_line_h = line_h > 0 ? line_h : 8;
    std::fill(s_adv, s_adv + TEXT_GLYPH_COUNT, s_pitch);
    s_measured = true;
    return true;
}

bool text_preload(const Resources *res) {
    forget_font();
    s_pitch = s_line_h = 0;
    if (!res || !res->font.file[0]) return false;
    size_t size = 0;
    const unsigned char *bytes = LoadAssetBytes(res->font.file, &size);
    if (!bytes || size == 0) return false;
    text_use_bytes(bytes, size, false);
    return preload_metrics(res->font.file, res->font.size, res->font.caps != 0);
}

bool text_init() {
    if (!s_measured) return false;
    BakedFont baked{};
    if (!font_backend_bake(s_bytes, s_size, s_px * s_want_zoom, codepoints(), TEXT_GLYPH_COUNT, &baked))
        return false;
    forget_tinted();
    if (s_has_atlas) font_backend_free(&s_baked);
    s_baked = baked;
    s_has_atlas = true;
    s_atlas_zoom = s_want_zoom;
    return true;
}

// Before the first bake this just records the wish for text_init. If a bake fails, the old atlas
// and its zoom stay paired, so drawing keeps its size and a repeated call tries again.
void text_set_zoom(int zoom) {
    int z = zoom < 2 ? 1 : zoom;
    s_want_zoom = z;
    if (!s_has_atlas || z == s_atlas_zoom || !s_bytes) return;
    BakedFont baked{};
    if (!font_backend_bake(s_bytes, s_size, s_px * z, codepoints(), TEXT_GLYPH_COUNT, &baked)) return;
    forget_tinted();
    font_backend_free(&s_baked);
    s_baked = baked;
    s_atlas_zoom = z;
}

int text_atlas_zoom() {
    return s_atlas_zoom;
}

void text_shutdown() {
    forget_tinted();
    if (s_has_atlas) font_backend_free(&s_baked);
    s_has_atlas = false;
    s_atlas_zoom = 1;
    // Lent bytes and the measurements are kept, so text_init can bake again while the lender still
    // holds them.
    if (!s_own.empty()) {
        s_own.clear();
        s_own.shrink_to_fit();
        s_bytes = nullptr;
        s_size = 0;
    }
}

int text_line_h() {
    return s_line_h > 0 ? s_line_h : 8;
}
int text_digit_w() {
    return s_pitch > 0 ? s_pitch : 8;
}

void text_digit_ink(float *top, float *bottom) {
    float t = 0.0f, b = float(text_line_h());
    if (s_has_atlas) {
        const float z = float(s_atlas_zoom);
        bool any = false;
        for (unsigned char c = '0'; c <= '9'; ++c) {
            const BakedGlyph &g = s_baked.glyphs[text_glyph_index(c, s_caps)];
            if (g.width <= 0 || g.height <= 0) continue;
            const float gt = float(g.offset_y) / z, gb = float(g.offset_y + g.height) / z;
            t = any ? std::min(t, gt) : gt;
            b = any ? std::max(b, gb) : gb;
            any = true;
        }
        if (!any) t = 0.0f, b = float(text_line_h());
    }
    if (top) *top = t;
    if (bottom) *bottom = b;
}

int text_width(const char *text) {
    if (!text) return 0;
    int w = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && *p != '\n'; p++)
        w += advance_of(*p);
    return w;
}

void text_draw(const char *text, float x, float y, PackedRgba colour) {
    text_draw_scaled(text, x, y, 1.0f, colour);
}

void text_draw_scaled(const char *text, float x, float y, float scale, PackedRgba colour) {
    // Written as a negated test so that a NaN scale is refused too.
    if (!text || !s_has_atlas || !(scale > 0.0f)) return;
    // Baked pixels per drawn pixel: zoom 2 at scale 0.5 gives 4, so a glyph baked 24 wide is drawn
    // 6 wide, centred in its pitch.
    const float z = float(s_atlas_zoom) / scale;
    const float pitch = float(text_digit_w()) * scale;
    PackedRgba tint;
    const Texture atlas = atlas_for(colour, &tint);
    float pen_x = x;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (*p == '\n') {
            pen_x = x;
            y += float(text_line_h()) * scale;
            continue;
        }
        const BakedGlyph &g = s_baked.glyphs[text_glyph_index(*p, s_caps)];
        if (g.width > 0 && g.height > 0) {
            RectF dst{pen_x + (pitch - g.rect.w / z) * 0.5f, y + float(g.offset_y) / z, g.rect.w / z,
                      g.rect.h / z};
            gfx_texture_draw(atlas, g.rect, dst, tint);
        }
        pen_x += pitch;
    }
}

// Copies bytes into the buffer while noting the last space and hyphen where the line could end,
// then cuts back to the later of them once the next glyph would not fit. Within the loop len
// equals p - line, so a buffer length also serves as an offset into the text. The buffer may be
// null: max_chars is then 0 and the loop stops before touching it.
int text_take_line(const char **cursor, int width, char *buffer, int buffer_size) {
    const char *start = *cursor;
    const char *line = start;
    while (*line == ' ' || *line == '\t')
        line++;
    const int max_chars = buffer ? std::max(buffer_size, 1) - 1 : 0;
    int len = 0, line_w = 0;
    int space_len = -1;   // line length before the last space
    int hyphen_len = -1;  // line length including the last breakable '-'
    const char *resume = line;
    const char *p = line;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == 0 || c == '\n' || len >= max_chars) {
            resume = p;
            break;
        }
        const int adv = advance_of(c);
        // The first character is taken whatever its width, so that a narrow box still makes
        // progress.
        if (len > 0 && line_w + adv > width) {
            const bool c_space = c == ' ';
            // At a pitch of 8 and a width of 48, "well-known" stops at 'n' and yields "well-",
            // with "known" left for the next line.
            if (!c_space && hyphen_len > 0 && (space_len < 0 || hyphen_len - 1 > space_len)) {
                len = hyphen_len;
                resume = line + hyphen_len;
            } else if (!c_space && space_len >= 0) {
                len = space_len;
                resume = line + space_len;
            } else if (c_space) {
                resume = p;
            } else {
                // One word wider than the line: cut it where a hyphen still fits.
                const int hyphen_w = advance_of('-');
                // At a pitch of 8 and a width of 40, "abcdefgh" has 5 letters in; one is given
                // back, leaving "abcd-" and "efgh" for the next line.
                if (line_w + hyphen_w > width && len >= 2) {
                    while (len > 1 && line_w + hyphen_w > width)
                        line_w -= advance_of(buffer[--len]);
                }
                resume = line + len;
                if (buffer[len - 1] != '-' && len < max_chars) buffer[len++] = '-';
            }
            break;
        }
        if (c == ' ') {
            space_len = len;
        } else if (c == '-' && len > 0 && buffer[len - 1] != ' ' && p[1] != 0 && p[1] != '\n' &&
                   p[1] != ' ') {
            // A break is allowed just after a hyphen inside a word, so "-5" and a dash before a
            // space stay whole.
            hyphen_len = len + 1;
        }
        buffer[len++] = static_cast<char>(c);
        line_w += adv;
        p++;
    }
    while (len > 0 && buffer[len - 1] == ' ')
        len--;
    if (buffer && buffer_size > 0) buffer[len] = 0;
    while (*resume == ' ')
        resume++;
    // A single newline goes with the line it ends; a second one in a row comes back as an empty
    // line.
    if (*resume == '\n') resume++;
    *cursor = resume;
    return static_cast<int>(resume - start);
}
