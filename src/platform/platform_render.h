// Drawing on the open window or headless surface: textures in a handle table,
// render targets, clipping, a view scale, filled shapes, textured quads and a
// small built-in label font. All of it on the main thread.
//
// Colours are 32-bit words whose bytes in memory are red, green, blue, alpha
// (red is the low byte of the word). Every drawing call blends by alpha; a tint
// multiplies a texture's colour and alpha. Drawing with no window open, or with
// a texture handle that is 0, freed or from an earlier window, does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_image.h"

// A texture handle with its size. id 0 is the empty texture.
struct Texture {
    unsigned int id;
    int width;
    int height;
};

// An off-screen surface to draw into, with the texture that shows it. Targets
// are stored upright: row 0 is the top, as drawn and as read back.
struct RenderTarget {
    unsigned int id;
    Texture texture;
};

struct RectF {
    float x, y, w, h;
};

struct Vec2 {
    float x, y;
};

// Largest texture side the layer accepts, whatever the renderer allows.
constexpr int TEXTURE_MAX_SIDE = 16384;

// ------------------------------------------------------------------ textures

// Uploads w x h pixels of 4 bytes (red, green, blue, alpha; rows top-down, no
// padding). The empty texture when no renderer is open, a size is out of range,
// the pixels are missing or the renderer refuses. Filtering starts nearest.
Texture platform_texture_create(int w, int h, const unsigned char *rgba);
// Frees a texture of platform_texture_create; a target's texture goes with its
// target (platform_target_free), never on its own.
void platform_texture_free(Texture texture);
// True while the handle names a live texture of the open renderer.
bool platform_texture_valid(Texture texture);
// Nearest-neighbour (false) or bilinear (true) sampling when scaled.
void platform_texture_smooth(Texture texture, bool smooth);
// Number of live textures and targets (leak checks).
int platform_texture_count();
// Bytes of pixels (four a pixel) the live textures hold, targets not counted.
size_t platform_texture_bytes();

// ------------------------------------------------------------------ targets

// A target of w x h pixels, cleared to transparent black. {0} on failure.
// A target is the picture of a whole screen, so drawing its texture copies its
// pixels opaquely (no blending) unless the tint is translucent.
RenderTarget platform_target_create(int w, int h);
void platform_target_free(RenderTarget target);
// Drawing goes into the target until platform_target_end (which returns it to
// the screen). Resets the clip. False when the target is not live.
bool platform_target_begin(RenderTarget target);
void platform_target_end();
// Reads the target's pixels top-down into a new image (free it with
// platform_image_free). False when the target is not live or memory runs out.
bool platform_target_read(RenderTarget target, Image *out);
// Reads what was drawn on the screen surface (window or headless) this frame.
bool platform_screen_read(Image *out);
// Size of the surface being drawn into (the target's, or the screen's).
void platform_draw_surface_size(int *w, int *h);

// ------------------------------------------------------------------ state

// Clips drawing to a rectangle in pixels of the current surface, unaffected by
// the view scale; w or h of 0 or less clips everything away.
void platform_clip_set(int x, int y, int w, int h);
void platform_clip_clear();
// Multiplies every drawing coordinate and size by the scale (1 = none); the
// clip rectangle is not scaled.
void platform_view_scale(float scale);

// ------------------------------------------------------------------ drawing

// Fills the whole current surface, replacing what was there (no blending).
void platform_clear(uint32_t rgba);
void platform_fill_rect(float x, float y, float w, float h, uint32_t rgba);
// Filled triangles: points[3k], points[3k+1], points[3k+2] for each k; either
// winding; count is the number of points (a multiple of 3).
void platform_fill_triangles(const Vec2 *points, int count, uint32_t rgba);
// Draws the src rectangle of the texture (texture pixels; a negative width or
// height mirrors the region [x, x + |w|) across that axis) stretched into dst.
void platform_draw_texture(Texture texture, RectF src, RectF dst, uint32_t tint);
// A whole screen's picture: the same pixels as platform_clear(background) then
// platform_draw_texture of all of the texture into x, y, w, h with a white
// tint. A target or opaque texture that lies inside the surface is cheaper:
// only the bands around it are cleared, and a target widened by whole
// multiples onto the headless screen is copied row by row.
void platform_show_picture(Texture texture, int x, int y, int w, int h, uint32_t background);

// ------------------------------------------------------------------ labels

// Text in the built-in label font, for the few places that draw before or
// without the pack's fonts. The size is the line height in pixels (10 is the
// font's own); x, y is the top-left corner. Printable ASCII only.
void platform_label_draw(const char *text, float x, float y, int size, uint32_t rgba);
int platform_label_width(const char *text, int size);
