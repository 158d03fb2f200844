// Drawing on the open window or headless surface: the texture handle table,
// render targets, clip, view scale, shapes, textured quads and labels.
#include "platform/platform_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/platform_internal.h"
#include "platform/platform_target_limit.h"

#include <stb_easy_font.h>

namespace {

// A handle is the slot index + 1 in its low 16 bits and the slot's generation
// in the high 16; a freed slot's generation moves on, so old handles of it (and
// of a closed window) no longer match.
struct Slot {
    SDL_Texture *texture = nullptr;
    uint16_t generation = 1;
    int w = 0;
    int h = 0;
    bool opaque = false;  // every pixel has alpha 255: drawn as a plain copy
    bool target = false;
};

constexpr size_t MAX_SLOTS = 0xffff;

SDL_Renderer *s_renderer = nullptr;
bool s_software = false;
SDL_Surface *s_surface = nullptr;  // the headless renderer's own surface
SDL_Texture *s_screen = nullptr;   // headless: the screen as a target
int s_screen_w = 0;
int s_screen_h = 0;

std::vector<Slot> s_slots;
std::vector<uint32_t> s_free;
size_t s_texture_bytes = 0;        // pixels of the live textures that are not targets
SDL_Texture *s_current = nullptr;  // the target being drawn into; null: the screen
float s_scale = 1.0f;
bool s_clip_on = false;
SDL_Rect s_clip = {0, 0, 0, 0};

std::vector<uint32_t> s_upload;  // pixels of a texture being made, in its own order
std::vector<SDL_Vertex> s_vertices;
std::vector<int> s_indices;
std::vector<char> s_label_buffer;

unsigned int handle_of(size_t index) {
    return (static_cast<unsigned int>(s_slots[index].generation) << 16) |
           static_cast<unsigned int>(index + 1);
}

Slot *lookup(unsigned int id) {
    if (id == 0 || !s_renderer) return nullptr;
    size_t index = (id & 0xffffu) - 1;
    if (index >= s_slots.size()) return nullptr;
    Slot &slot = s_slots[index];
    if (!slot.texture || slot.generation != (id >> 16)) return nullptr;
    return &slot;
}

void release(Slot &slot) {
    if (slot.texture && !slot.target) s_texture_bytes -= size_t(slot.w) * size_t(slot.h) * 4;
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    slot.generation = static_cast<uint16_t>(slot.generation + 1);
    if (slot.generation == 0) slot.generation = 1;
    slot.w = slot.h = 0;
    slot.opaque = slot.target = false;
}

// Stores a new texture in a free slot; 0 when the table is full.
unsigned int store(SDL_Texture *texture, int w, int h, bool opaque, bool target) {
    size_t index;
    if (!s_free.empty()) {
        index = s_free.back();
        s_free.pop_back();
    } else {
        if (s_slots.size() >= MAX_SLOTS) return 0;
        s_slots.emplace_back();
        index = s_slots.size() - 1;
    }
    Slot &slot = s_slots[index];
    slot.texture = texture;
    slot.w = w;
    slot.h = h;
    slot.opaque = opaque;
    slot.target = target;
    if (!target) s_texture_bytes += size_t(w) * size_t(h) * 4;
    return handle_of(index);
}

void unpack(uint32_t rgba, Uint8 *r, Uint8 *g, Uint8 *b, Uint8 *a) {
    *r = static_cast<Uint8>(rgba & 0xff);
    *g = static_cast<Uint8>((rgba >> 8) & 0xff);
    *b = static_cast<Uint8>((rgba >> 16) & 0xff);
    *a = static_cast<Uint8>(rgba >> 24);
}

void set_draw_colour(uint32_t rgba) {
    Uint8 r, g, b, a;
    unpack(rgba, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(s_renderer, r, g, b, a);
    SDL_SetRenderDrawBlendMode(s_renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void apply_clip() {
    SDL_RenderSetClipRect(s_renderer, s_clip_on ? &s_clip : nullptr);
}

// Switches SDL to a texture (null: the screen), keeping the clip as it is.
void switch_to(SDL_Texture *texture) {
    SDL_SetRenderTarget(s_renderer, texture ? texture : s_screen);
    apply_clip();
}

bool size_ok(int w, int h) {
    if (w < 1 || h < 1 || w > TEXTURE_MAX_SIDE || h > TEXTURE_MAX_SIDE) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s_renderer, &info) == 0) {
        if (info.max_texture_width > 0 && w > info.max_texture_width) return false;
        if (info.max_texture_height > 0 && h > info.max_texture_height) return false;
    }
    return true;
}

// Reorders pixels from bytes red, green, blue, alpha to the words of the
// renderer's own format (alpha high, then red, green, blue), so that the upload
// is a plain copy; true when every pixel is opaque. One pass in plain word
// arithmetic, which the compiler turns into vector code.
bool argb_from_rgba(const unsigned char *rgba, size_t pixels, uint32_t *out) {
    uint32_t alpha = 0xffffffffu;
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t p;
        std::memcpy(&p, rgba + i * 4, 4);
        p = SDL_SwapLE32(p);
        alpha &= p;
        out[i] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
    return (alpha >> 24) == 0xffu;
}

// Reads a texture target, or the window's own surface when texture is null.
bool read_pixels(SDL_Texture *texture, int w, int h, Image *out) {
    *out = platform_image_alloc(w, h);
    if (!out->data) return false;
    SDL_SetRenderTarget(s_renderer, texture);
    SDL_RenderSetClipRect(s_renderer, nullptr);
    bool ok = SDL_RenderReadPixels(s_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out->data, w * 4) == 0;
    switch_to(s_current);
    if (!ok) platform_image_free(out);
    return ok;
}

}  // namespace

// ------------------------------------------------------------------ internal

SDL_Renderer *platform_sdl_renderer() {
    return s_renderer;
}

bool platform_sdl_renderer_is_software() {
    return s_software;
}

void platform_render_attach(SDL_Renderer *renderer, bool software, SDL_Surface *surface) {
    platform_render_detach();
    s_renderer = renderer;
    s_software = software;
    s_surface = surface;
    s_current = nullptr;
    s_scale = 1.0f;
    s_clip_on = false;
}

void platform_render_detach() {
    if (!s_renderer) return;
    for (size_t i = 0; i < s_slots.size(); ++i) {
        if (!s_slots[i].texture) continue;
        release(s_slots[i]);
        s_free.push_back(static_cast<uint32_t>(i));
    }
    if (s_screen) SDL_DestroyTexture(s_screen);
    s_screen = nullptr;
    s_screen_w = s_screen_h = 0;
    SDL_DestroyRenderer(s_renderer);
    s_renderer = nullptr;
    if (s_surface) SDL_FreeSurface(s_surface);
    s_surface = nullptr;
    s_current = nullptr;
}

bool platform_render_headless_screen(int w, int h) {
    if (!s_renderer || !size_ok(w, h)) return false;
    SDL_Texture *screen =
        SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!screen) return false;
    SDL_SetRenderTarget(s_renderer, screen);
    SDL_SetRenderDrawColor(s_renderer, 0, 0, 0, 255);
    SDL_RenderClear(s_renderer);
    if (s_screen) SDL_DestroyTexture(s_screen);
    s_screen = screen;
    s_screen_w = w;
    s_screen_h = h;
    switch_to(s_current);
    return true;
}

// ------------------------------------------------------------------ textures

Texture platform_texture_create(int w, int h, const unsigned char *rgba) {
    Texture none = {0, 0, 0};
    if (!s_renderer || !rgba || !size_ok(w, h)) return none;
    // The software renderer draws straight from a texture's own memory, so
    // the pixels are written there; another renderer takes them as an upload.
    SDL_Texture *texture =
        SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_ARGB8888,
                          s_software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return none;
    const size_t row = static_cast<size_t>(w);
    bool opaque = true;
    void *memory = nullptr;
    int pitch = 0;
    if (s_software && SDL_LockTexture(texture, nullptr, &memory, &pitch) == 0) {
        for (int y = 0; y < h; ++y) {
            auto *to = reinterpret_cast<uint32_t *>(static_cast<unsigned char *>(memory) +
                                                    size_t(y) * size_t(pitch));
            opaque = argb_from_rgba(rgba + size_t(y) * row * 4, row, to) && opaque;
        }
        SDL_UnlockTexture(texture);
    } else {
        try {
            s_upload.resize(row * static_cast<size_t>(h));
        } catch (const std::bad_alloc &) {
            SDL_DestroyTexture(texture);
            return none;
        }
        opaque = argb_from_rgba(rgba, s_upload.size(), s_upload.data());
        const bool uploaded = SDL_UpdateTexture(texture, nullptr, s_upload.data(), w * 4) == 0;
        // The pixels of one large picture are not kept for the rest of the run.
        if (s_upload.capacity() > (size_t(4) << 20)) std::vector<uint32_t>().swap(s_upload);
        if (!uploaded) {
            SDL_DestroyTexture(texture);
            return none;
        }
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    unsigned int id = store(texture, w, h, opaque, false);
    if (!id) {
        SDL_DestroyTexture(texture);
        return none;
    }
    return Texture{id, w, h};
}

void platform_texture_free(Texture texture) {
    Slot *slot = lookup(texture.id);
    if (!slot || slot->target) return;
    release(*slot);
    s_free.push_back((texture.id & 0xffffu) - 1);
}

bool platform_texture_valid(Texture texture) {
    return lookup(texture.id) != nullptr;
}

void platform_texture_smooth(Texture texture, bool smooth) {
    Slot *slot = lookup(texture.id);
    if (slot) SDL_SetTextureScaleMode(slot->texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

size_t platform_texture_bytes() {
    return s_texture_bytes;
}

int platform_texture_count() {
    int n = 0;
    for (const Slot &slot : s_slots)
        n += slot.texture != nullptr;
    return n;
}

// ------------------------------------------------------------------ targets

RenderTarget platform_target_create(int w, int h) {
    RenderTarget none = {0, {0, 0, 0}};
    if (!s_renderer || !size_ok(w, h) || !platform_target_within_limit(w, h)) return none;
    SDL_Texture *texture =
        SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) return none;
    // A new target holds whatever the driver left in its memory.
    if (SDL_SetRenderTarget(s_renderer, texture) != 0) {
        SDL_DestroyTexture(texture);
        switch_to(s_current);
        return none;
    }
    SDL_RenderSetClipRect(s_renderer, nullptr);
    SDL_SetRenderDrawColor(s_renderer, 0, 0, 0, 0);
    SDL_RenderClear(s_renderer);
    switch_to(s_current);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    unsigned int id = store(texture, w, h, false, true);
    if (!id) {
        SDL_DestroyTexture(texture);
        return none;
    }
    return RenderTarget{id, Texture{id, w, h}};
}

void platform_target_free(RenderTarget target) {
    Slot *slot = lookup(target.id);
    if (!slot || !slot->target) return;
    if (slot->texture == s_current) {
        s_current = nullptr;
        switch_to(nullptr);
    }
    release(*slot);
    s_free.push_back((target.id & 0xffffu) - 1);
}

bool platform_target_begin(RenderTarget target) {
    Slot *slot = lookup(target.id);
    if (!slot || !slot->target) return false;
    s_current = slot->texture;
    s_clip_on = false;
    switch_to(s_current);
    return true;
}

void platform_target_end() {
    if (!s_renderer) return;
    s_current = nullptr;
    s_clip_on = false;
    switch_to(nullptr);
}

bool platform_target_read(RenderTarget target, Image *out) {
    if (!out) return false;
    *out = Image{nullptr, 0, 0};
    Slot *slot = lookup(target.id);
    if (!slot || !slot->target) return false;
    return read_pixels(slot->texture, slot->w, slot->h, out);
}

bool platform_screen_read(Image *out) {
    if (!out) return false;
    *out = Image{nullptr, 0, 0};
    if (!s_renderer) return false;
    int w = s_screen_w;
    int h = s_screen_h;
    if (!s_screen && SDL_GetRendererOutputSize(s_renderer, &w, &h) != 0) return false;
    return read_pixels(s_screen, w, h, out);
}

void platform_draw_surface_size(int *w, int *h) {
    int sw = 0;
    int sh = 0;
    if (s_renderer) {
        if (s_current) {
            SDL_QueryTexture(s_current, nullptr, nullptr, &sw, &sh);
        } else if (s_screen) {
            sw = s_screen_w;
            sh = s_screen_h;
        } else {
            SDL_GetRendererOutputSize(s_renderer, &sw, &sh);
        }
    }
    if (w) *w = sw;
    if (h) *h = sh;
}

// ------------------------------------------------------------------ state

void platform_clip_set(int x, int y, int w, int h) {
    s_clip_on = true;
    s_clip = SDL_Rect{x, y, w > 0 ? w : 0, h > 0 ? h : 0};
    if (s_renderer) apply_clip();
}

void platform_clip_clear() {
    s_clip_on = false;
    if (s_renderer) apply_clip();
}

void platform_view_scale(float scale) {
    s_scale = scale > 0.0f ? scale : 1.0f;
}

// ------------------------------------------------------------------ drawing

void platform_clear(uint32_t rgba) {
    if (!s_renderer) return;
    Uint8 r, g, b, a;
    unpack(rgba, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(s_renderer, r, g, b, a);
    SDL_RenderClear(s_renderer);
}

void platform_fill_rect(float x, float y, float w, float h, uint32_t rgba) {
    if (!s_renderer || w <= 0.0f || h <= 0.0f || (rgba >> 24) == 0) return;
    set_draw_colour(rgba);
    SDL_FRect rect = {x * s_scale, y * s_scale, w * s_scale, h * s_scale};
    SDL_RenderFillRectF(s_renderer, &rect);
}

void platform_fill_triangles(const Vec2 *points, int count, uint32_t rgba) {
    if (!s_renderer || !points || count < 3 || (rgba >> 24) == 0) return;
    count -= count % 3;
    Uint8 r, g, b, a;
    unpack(rgba, &r, &g, &b, &a);
    s_vertices.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SDL_Vertex &v = s_vertices[static_cast<size_t>(i)];
        v.position = SDL_FPoint{points[i].x * s_scale, points[i].y * s_scale};
        v.color = SDL_Color{r, g, b, a};
        v.tex_coord = SDL_FPoint{0.0f, 0.0f};
    }
    SDL_SetRenderDrawBlendMode(s_renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(s_renderer, nullptr, s_vertices.data(), count, nullptr, 0);
}

void platform_draw_texture(Texture texture, RectF src, RectF dst, uint32_t tint) {
    Slot *slot = lookup(texture.id);
    if (!slot || slot->texture == s_current || (tint >> 24) == 0) return;
    int flip = SDL_FLIP_NONE;
    if (src.w < 0.0f) {
        src.w = -src.w;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (src.h < 0.0f) {
        src.h = -src.h;
        flip |= SDL_FLIP_VERTICAL;
    }
    if (dst.w < 0.0f) {
        dst.x += dst.w;
        dst.w = -dst.w;
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (dst.h < 0.0f) {
        dst.y += dst.h;
        dst.h = -dst.h;
        flip ^= SDL_FLIP_VERTICAL;
    }
    SDL_Rect from = {static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                     static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
    if (from.w <= 0 || from.h <= 0 || dst.w <= 0.0f || dst.h <= 0.0f) return;
    SDL_FRect to = {dst.x * s_scale, dst.y * s_scale, dst.w * s_scale, dst.h * s_scale};
    Uint8 r, g, b, a;
    unpack(tint, &r, &g, &b, &a);
    SDL_SetTextureColorMod(slot->texture, r, g, b);
    SDL_SetTextureAlphaMod(slot->texture, a);
    // Blending an opaque picture changes nothing but costs a read of every
    // destination pixel; a target is a whole screen and is copied as it is.
    bool copy = a == 255 && (slot->opaque || slot->target);
    SDL_SetTextureBlendMode(slot->texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(s_renderer, slot->texture, &from, &to);
    } else {
        SDL_RenderCopyExF(s_renderer, slot->texture, &from, &to, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

namespace {

std::vector<uint32_t> s_picture;  // a target's pixels, read back to be widened
std::vector<uint32_t> s_row;

// Copies the whole of a target, kx by ky times its size, onto the headless
// screen at x, y (inside it): each source row is widened once and stored ky
// times, where the renderer's own stretch steps through every pixel. False,
// with nothing drawn, when the target cannot be read.
bool widen_onto_screen(const Slot &slot, int x, int y, int kx, int ky) {
    const int w = slot.w, h = slot.h;
    s_picture.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Switching targets runs what was queued for the screen, so that it lies
    // under the picture as it would with the picture queued after it.
    SDL_SetRenderTarget(s_renderer, slot.texture);
    SDL_RenderSetClipRect(s_renderer, nullptr);
    const bool read =
        SDL_RenderReadPixels(s_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s_picture.data(), w * 4) == 0;
    switch_to(s_current);
    if (!read) return false;
    const int row_w = w * kx;
    s_row.resize(static_cast<size_t>(row_w));
    for (int sy = 0; sy < h; ++sy) {
        const uint32_t *from = s_picture.data() + static_cast<size_t>(sy) * static_cast<size_t>(w);
        const uint32_t *row = from;
        if (kx > 1) {
            uint32_t *to = s_row.data();
            for (int sx = 0; sx < w; ++sx, to += kx)
                std::fill(to, to + kx, from[sx]);
            row = s_row.data();
        }
        for (int r = 0; r < ky; ++r) {
            SDL_Rect line = {x, y + sy * ky + r, row_w, 1};
            SDL_UpdateTexture(s_screen, &line, row, row_w * 4);
        }
    }
    return true;
}

}  // namespace

void platform_show_picture(Texture texture, int x, int y, int w, int h, uint32_t background) {
    if (!s_renderer) return;
    const RectF all = {0.0f, 0.0f, static_cast<float>(texture.width), static_cast<float>(texture.height)};
    const RectF dst = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h)};
    const Slot *slot = lookup(texture.id);
    int sw = 0, sh = 0;
    platform_draw_surface_size(&sw, &sh);
    // A picture copied opaquely over every pixel of its rectangle leaves only
    // the bands around it to clear. The GPU clears for nothing and is left be.
    const bool covers = s_software && slot && slot->texture != s_current && (slot->opaque || slot->target) &&
                        texture.width == slot->w && texture.height == slot->h && s_scale == 1.0f &&
                        !s_clip_on && w > 0 && h > 0 && x >= 0 && y >= 0 && w <= sw - x && h <= sh - y;
    if (!covers) {
        platform_clear(background);
        platform_draw_texture(texture, all, dst, 0xffffffffu);
        return;
    }
    SDL_Rect bands[4];
    int n = 0;
    if (y > 0) bands[n++] = SDL_Rect{0, 0, sw, y};
    if (y + h < sh) bands[n++] = SDL_Rect{0, y + h, sw, sh - y - h};
    if (x > 0) bands[n++] = SDL_Rect{0, y, x, h};
    if (x + w < sw) bands[n++] = SDL_Rect{x + w, y, sw - x - w, h};
    if (n > 0) {
        Uint8 r, g, b, a;
        unpack(background, &r, &g, &b, &a);
        SDL_SetRenderDrawColor(s_renderer, r, g, b, a);
        SDL_SetRenderDrawBlendMode(s_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRects(s_renderer, bands, n);
    }
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(slot->texture, &mode);
    const bool widen = s_screen && !s_current && slot->target && mode == SDL_ScaleModeNearest &&
                       (w != slot->w || h != slot->h) && w % slot->w == 0 && h % slot->h == 0;
    if (widen && widen_onto_screen(*slot, x, y, w / slot->w, h / slot->h)) return;
    platform_draw_texture(texture, all, dst, 0xffffffffu);
}

// ------------------------------------------------------------------ labels

namespace {

// The label font's quads are built in its own units, where one line is
// LABEL_UNITS high; a label of size s scales them by s / LABEL_UNITS.
constexpr float LABEL_UNITS = 10.0f;

struct LabelVertex {
    float x, y, z;
    unsigned char colour[4];
};

// Copies printable ASCII (others become '?') into a buffer the font can take.
std::vector<char> label_text(const char *text) {
    std::vector<char> copy;
    for (const char *p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        copy.push_back(c >= 32 && c < 127 ? static_cast<char>(c) : '?');
    }
    copy.push_back('\0');
    return copy;
}

}  // namespace

int platform_label_width(const char *text, int size) {
    if (!text || !*text || size <= 0) return 0;
    std::vector<char> copy = label_text(text);
    return static_cast<int>(static_cast<float>(stb_easy_font_width(copy.data())) * size / LABEL_UNITS);
}

void platform_label_draw(const char *text, float x, float y, int size, uint32_t rgba) {
    if (!s_renderer || !text || !*text || size <= 0 || (rgba >> 24) == 0) return;
    std::vector<char> copy = label_text(text);
    s_label_buffer.resize(copy.size() * 300 + 64);
    int quads = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, s_label_buffer.data(),
                                    static_cast<int>(s_label_buffer.size()));
    const LabelVertex *v = reinterpret_cast<const LabelVertex *>(s_label_buffer.data());
    float k = static_cast<float>(size) / LABEL_UNITS;
    Uint8 r, g, b, a;
    unpack(rgba, &r, &g, &b, &a);
    s_vertices.resize(static_cast<size_t>(quads) * 4);
    s_indices.resize(static_cast<size_t>(quads) * 6);
    for (int q = 0; q < quads; ++q) {
        for (int i = 0; i < 4; ++i) {
            const LabelVertex &from = v[q * 4 + i];
            SDL_Vertex &to = s_vertices[static_cast<size_t>(q * 4 + i)];
            to.position = SDL_FPoint{(x + from.x * k) * s_scale, (y + from.y * k) * s_scale};
            to.color = SDL_Color{r, g, b, a};
            to.tex_coord = SDL_FPoint{0.0f, 0.0f};
        }
        static const int corner[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            s_indices[static_cast<size_t>(q * 6 + i)] = q * 4 + corner[i];
    }
    SDL_SetRenderDrawBlendMode(s_renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(s_renderer, nullptr, s_vertices.data(), quads * 4, s_indices.data(), quads * 6);
}
