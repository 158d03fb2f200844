// The drawing facade: one-call wrappers that fix the program's colour word and
// argument shapes over the platform layer, plus image work in memory.
//
// Coordinates and sizes are integers in pixels of the surface being drawn unless
// a float is named. Every call blends by alpha; a texture whose id is 0 draws
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_image.h"
#include "platform/platform_render.h"

// Bytes red, green, blue, alpha in memory: read as a little-endian word the red
// byte is the low one, so 0xff000000 is opaque black.
using PackedRgba = uint32_t;

// The window frame: begin drawing on the window; end it (present, keep the
// frame pace, poll input). Only the frame host ends frames.
void gfx_frame_begin();
void gfx_frame_end();

void gfx_clear(PackedRgba colour);
void gfx_rect(int x, int y, int w, int h, PackedRgba colour);
// A one-pixel outline that never draws a pixel twice.
void gfx_rect_lines(int x, int y, int w, int h, PackedRgba colour);
// Corners of radius roundness x the shorter side / 2 (roundness 0..1), drawn in
// segments steps per corner (below 1: as many as the radius needs).
void gfx_rect_rounded(int x, int y, int w, int h, float roundness, int segments, PackedRgba colour);
void gfx_rect_rounded_lines(int x, int y, int w, int h, float roundness, int segments, PackedRgba colour);
void gfx_triangle(Vec2 a, Vec2 b, Vec2 c, PackedRgba colour);
void gfx_circle(int cx, int cy, float radius, PackedRgba colour);
// Text in the built-in label font, size = line height in pixels (10 is the
// font's own). Only the touch key bars use it.
void gfx_label(const char *text, int x, int y, int size, PackedRgba colour);
int gfx_label_width(const char *text, int size);

// Clip to a rectangle of the current surface's pixels (the zoom does not touch
// it), until gfx_clip_end.
void gfx_clip_begin(int x, int y, int w, int h);
void gfx_clip_end();
// Every drawing coordinate and size is multiplied by zoom until gfx_zoom_end.
void gfx_zoom_begin(float zoom);
void gfx_zoom_end();

// Part of a texture stretched into dst, origin (0, 0), no rotation; a negative
// source width mirrors left-right, a negative source height flips.
void gfx_texture_draw(Texture texture, RectF src, RectF dst, PackedRgba tint);
// The surface filled with the background and the whole texture drawn into
// the rectangle, as one call the platform can do cheaply (the empty texture:
// the background alone).
void gfx_picture_show(Texture texture, int x, int y, int w, int h, PackedRgba background);
// Uploads an image; the empty texture for an empty image or when no window is
// open or the renderer refuses.
Texture gfx_texture_from_image(Image image);
void gfx_texture_free(Texture texture);
void gfx_texture_point(Texture texture);
// Nearest-neighbour with clamped edges (the platform always clamps).
void gfx_texture_point_clamp(Texture texture);
void gfx_texture_smooth(Texture texture);

// Decodes a picture file held in memory by its file type (".png"); an empty
// image when it does not decode.
Image gfx_image_from_memory(const char *file_type, const unsigned char *bytes, size_t size);
Image gfx_image_solid(int w, int h, PackedRgba colour);
void gfx_image_free(Image image);
// Overwrites a rectangle of the image, clipped to it.
void gfx_image_fill_rect(Image *image, int x, int y, int w, int h, PackedRgba colour);
// Draws the src rectangle of one image, tinted and scaled (nearest pixel), into
// the dst rectangle of another, blending by alpha; clipped to both images.
void gfx_image_blit(Image *dst, Image src, RectF src_rect, RectF dst_rect, PackedRgba tint);

RenderTarget gfx_target_create(int w, int h);
void gfx_target_free(RenderTarget target);
void gfx_target_begin(RenderTarget target);
void gfx_target_end();
