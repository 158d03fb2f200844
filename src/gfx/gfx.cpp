// The drawing facade over the platform layer, and image work in memory.
#include "gfx/gfx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/platform_input.h"
#include "platform/platform_window.h"

namespace {

// Passes drawing calls on to the platform layer and builds the shapes it has to make itself,
// rounded boxes and circles, out of triangles. Those shapes share one point list: a builder clears
// it, fills it through the push helpers and hands it over in a single call, so two shapes cannot
// be built at the same time. The image functions at the end work on pixels in memory, four bytes
// each in the order red, green, blue, alpha.
constexpr float PI = 3.14159265358979f;

// Kept between calls so that its storage is reused. A builder that did not clear it first would
// draw the previous shape again in its own colour.
std::vector<Vec2> s_points;

void push_triangle(Vec2 a, Vec2 b, Vec2 c) {
    s_points.push_back(a);
    s_points.push_back(b);
    s_points.push_back(c);
}

// Two triangles that share the diagonal. Empty strips are normal: a 20 x 20 box with roundness 1
// has radius 10 and nothing left between its corners.
void push_rect(float x, float y, float w, float h) {
    if (w <= 0.0f || h <= 0.0f) return;
    push_triangle({x, y}, {x + w, y}, {x + w, y + h});
    push_triangle({x, y}, {x + w, y + h}, {x, y + h});
}

// The clamp keeps the radius within half the shorter side, so corners never cross; 40 x 20 with
// roundness 0.5 gives 5.
float corner_radius(int w, int h, float roundness) {
    roundness = std::clamp(roundness, 0.0f, 1.0f);
    return roundness * static_cast<float>(std::min(w, h)) / 2.0f;
}

// A quarter arc is radius x PI / 2 long, so this makes steps of about two pixels: radius 20 gives
// 15.7, rounded up to 16. Small corners still get 4.
int corner_segments(float radius, int segments) {
    if (segments >= 1) return segments;
    return std::max(4, static_cast<int>(std::ceil(radius * PI / 4.0f)));
}

// The four corner centres, clockwise from the top left, with the angle each
// corner's arc starts at (screen y grows downwards).
struct Corner {
    float cx, cy, start;
};

// With y growing downwards PI points left and 1.5 PI points up, so a rising angle runs clockwise
// on the screen and each corner's arc ends in the direction where the next one starts.
void corners(int x, int y, int w, int h, float r, Corner out[4]) {
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    out[0] = {fx + r, fy + r, PI};
    out[1] = {fx + w - r, fy + r, 1.5f * PI};
    out[2] = {fx + w - r, fy + h - r, 0.0f};
    out[3] = {fx + r, fy + h - r, 0.5f * PI};
}

// Steps 0 and segments are the two ends of the quarter turn. Neighbouring steps compute their
// common point from the same inputs, so no crack opens between them.
Vec2 on_arc(const Corner &c, float radius, int step, int segments) {
    float angle = c.start + (PI / 2.0f) * static_cast<float>(step) / static_cast<float>(segments);
    return Vec2{c.cx + std::cos(angle) * radius, c.cy + std::sin(angle) * radius};
}

uint8_t byte_of(PackedRgba c, int i) {
    return static_cast<uint8_t>((c >> (8 * i)) & 0xff);
}

}  // namespace

// Returns drawing to the window in case a render target was still active.
void gfx_frame_begin() {
    platform_target_end();
}

// The target is ended first so that the window is what gets presented. Events are polled after the
// pacing wait, so the next frame starts with the latest input.
void gfx_frame_end() {
    platform_target_end();
    platform_frame_present();
    platform_frame_pace();
    platform_poll_events();
}

void gfx_clear(PackedRgba colour) {
    platform_clear(colour);
}

void gfx_rect(int x, int y, int w, int h, PackedRgba colour) {
    platform_fill_rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h), colour);
}

void gfx_rect_lines(int x, int y, int w, int h, PackedRgba colour) {
    if (w < 1 || h < 1) return;
    gfx_rect(x, y, w, 1, colour);
    // The top and bottom rows own the corner pixels and the sides run between them: a 5 x 4 box
    // takes 5 + 5 + 2 + 2 = 14 pixels. The height and width tests keep one-pixel boxes from being
    // drawn twice.
    if (h >= 2) gfx_rect(x, y + h - 1, w, 1, colour);
    if (h >= 3) {
        gfx_rect(x, y + 1, 1, h - 2, colour);
        if (w >= 2) gfx_rect(x + w - 1, y + 1, 1, h - 2, colour);
    }
}

void gfx_rect_rounded(int x, int y, int w, int h, float roundness, int segments, PackedRgba colour) {
    if (w < 1 || h < 1) return;
    float r = corner_radius(w, h, roundness);
    if (r < 0.5f) {
        gfx_rect(x, y, w, h, colour);
        return;
    }
    int n = corner_segments(r, segments);
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    // Pieces that do not overlap, so a translucent colour blends once.
    s_points.clear();
    // A full-height middle, then a strip on each side between the corners: 40 x 20 with radius 5
    // gives 30 x 20 and two of 5 x 10. The corner fans fill the rest.
    push_rect(fx + r, fy, w - 2 * r, static_cast<float>(h));
    push_rect(fx, fy + r, r, h - 2 * r);
    push_rect(fx + w - r, fy + r, r, h - 2 * r);
    Corner c[4];
    corners(x, y, w, h, r, c);
    for (const Corner &corner : c) {
        for (int s = 0; s < n; ++s)
            push_triangle({corner.cx, corner.cy}, on_arc(corner, r, s, n), on_arc(corner, r, s + 1, n));
    }
    platform_fill_triangles(s_points.data(), static_cast<int>(s_points.size()), colour);
}

void gfx_rect_rounded_lines(int x, int y, int w, int h, float roundness, int segments, PackedRgba colour) {
    if (w < 1 || h < 1) return;
    float r = corner_radius(w, h, roundness);
    // Below 1 the inner arc, at radius r - 1, would have a negative radius.
    if (r < 1.0f) {
        gfx_rect_lines(x, y, w, h, colour);
        return;
    }
    int n = corner_segments(r, segments);
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    s_points.clear();
    // The straight edges stop at the corner centres, where the arcs take over.
    push_rect(fx + r, fy, w - 2 * r, 1.0f);
    push_rect(fx + r, fy + h - 1, w - 2 * r, 1.0f);
    push_rect(fx, fy + r, 1.0f, h - 2 * r);
    push_rect(fx + w - 1, fy + r, 1.0f, h - 2 * r);
    Corner c[4];
    corners(x, y, w, h, r, c);
    for (const Corner &corner : c) {
        for (int s = 0; s < n; ++s) {
            Vec2 o0 = on_arc(corner, r, s, n);
            Vec2 o1 = on_arc(corner, r, s + 1, n);
            // The inner arc lies one pixel inside the outer one; each step is the four-sided piece
            // between them, cut into two triangles.
            Vec2 i0 = on_arc(corner, r - 1.0f, s, n);
            Vec2 i1 = on_arc(corner, r - 1.0f, s + 1, n);
            push_triangle(o0, o1, i1);
            push_triangle(o0, i1, i0);
        }
    }
    platform_fill_triangles(s_points.data(), static_cast<int>(s_points.size()), colour);
}

void gfx_triangle(Vec2 a, Vec2 b, Vec2 c, PackedRgba colour) {
    Vec2 points[3] = {a, b, c};
    platform_fill_triangles(points, 3, colour);
}

void gfx_circle(int cx, int cy, float radius, PackedRgba colour) {
    if (radius <= 0.0f) return;
    // Steps of about three pixels along the edge: radius 10 gives 20.9, so 21. The limits keep
    // tiny circles round and bound the triangles of huge ones.
    int n = std::clamp(static_cast<int>(std::ceil(2.0f * PI * radius / 3.0f)), 12, 360);
    Vec2 centre = {static_cast<float>(cx), static_cast<float>(cy)};
    s_points.clear();
    for (int s = 0; s < n; ++s) {
        float a0 = 2.0f * PI * static_cast<float>(s) / static_cast<float>(n);
        float a1 = 2.0f * PI * static_cast<float>(s + 1) / static_cast<float>(n);
        push_triangle(centre, {centre.x + std::cos(a0) * radius, centre.y + std::sin(a0) * radius},
                      {centre.x + std::cos(a1) * radius, centre.y + std::sin(a1) * radius});
    }
    platform_fill_triangles(s_points.data(), static_cast<int>(s_points.size()), colour);
}

void gfx_label(const char *text, int x, int y, int size, PackedRgba colour) {
    platform_label_draw(text, static_cast<float>(x), static_cast<float>(y), size, colour);
}

int gfx_label_width(const char *text, int size) {
    return platform_label_width(text, size);
}

void gfx_clip_begin(int x, int y, int w, int h) {
    platform_clip_set(x, y, w, h);
}

void gfx_clip_end() {
    platform_clip_clear();
}

void gfx_zoom_begin(float zoom) {
    platform_view_scale(zoom);
}

// Sets the scale to 1 instead of the value before gfx_zoom_begin, so zooms do not nest.
void gfx_zoom_end() {
    platform_view_scale(1.0f);
}

void gfx_texture_draw(Texture texture, RectF src, RectF dst, PackedRgba tint) {
    if (texture.id == 0) return;
    platform_draw_texture(texture, src, dst, tint);
}

// The empty texture is passed on, unlike in gfx_texture_draw, because the background still has to
// be drawn.
void gfx_picture_show(Texture texture, int x, int y, int w, int h, PackedRgba background) {
    platform_show_picture(texture, x, y, w, h, background);
}

Texture gfx_texture_from_image(Image image) {
    if (!image.data || image.width < 1 || image.height < 1) return Texture{0, 0, 0};
    return platform_texture_create(image.width, image.height, image.data);
}

void gfx_texture_free(Texture texture) {
    platform_texture_free(texture);
}

void gfx_texture_point(Texture texture) {
    platform_texture_smooth(texture, false);
}

void gfx_texture_point_clamp(Texture texture) {
    platform_texture_smooth(texture, false);
}

void gfx_texture_smooth(Texture texture) {
    platform_texture_smooth(texture, true);
}

Image gfx_image_from_memory(const char *file_type, const unsigned char *bytes, size_t size) {
    Image image;
    platform_image_decode(file_type, bytes, size, &image, nullptr, 0);
    return image;
}

Image gfx_image_solid(int w, int h, PackedRgba colour) {
    Image image = platform_image_alloc(w, h);
    gfx_image_fill_rect(&image, 0, 0, w, h, colour);
    return image;
}

// Takes the Image by value: the caller's own copy keeps the old pointer and must not be used
// again.
void gfx_image_free(Image image) {
    platform_image_free(&image);
}

void gfx_image_fill_rect(Image *image, int x, int y, int w, int h, PackedRgba colour) {
    if (!image || !image->data) return;
    int x0 = std::max(x, 0);
    int y0 = std::max(y, 0);
    // Added in 64 bits so that a far edge beyond the int range is clipped instead of overflowing.
    // With x = -3 and w = 5 columns 0 and 1 are filled.
    int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, image->width));
    int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, image->height));
    for (int row = y0; row < y1; ++row) {
        unsigned char *p = image->data + (static_cast<size_t>(row) * image->width + x0) * 4;
        for (int col = x0; col < x1; ++col, p += 4) {
            for (int i = 0; i < 4; ++i)
                p[i] = byte_of(colour, i);
        }
    }
}

// Walks the destination pixels and looks up one source pixel for each, so enlarging leaves no
// holes.
void gfx_image_blit(Image *dst, Image src, RectF src_rect, RectF dst_rect, PackedRgba tint) {
    if (!dst || !dst->data || !src.data) return;
    float sw = std::fabs(src_rect.w);
    float sh = std::fabs(src_rect.h);
    if (sw <= 0.0f || sh <= 0.0f || dst_rect.w <= 0.0f || dst_rect.h <= 0.0f) return;
    // Rounded outwards to take in partly covered pixels; the tests on u and v then keep those
    // whose centre lies inside.
    int x0 = std::max(0, static_cast<int>(std::floor(dst_rect.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(dst_rect.y)));
    int x1 = std::min(dst->width, static_cast<int>(std::ceil(dst_rect.x + dst_rect.w)));
    int y1 = std::min(dst->height, static_cast<int>(std::ceil(dst_rect.y + dst_rect.h)));
    unsigned tint_c[4] = {byte_of(tint, 0), byte_of(tint, 1), byte_of(tint, 2), byte_of(tint, 3)};
    for (int dy = y0; dy < y1; ++dy) {
        // Position of the pixel centre within the destination, 0 to 1. With a source 2 high drawn
        // 4 high at y = 0, dy = 1 gives v = 0.375 and source row 0, dy = 2 gives 0.625 and row 1.
        float v = (static_cast<float>(dy) + 0.5f - dst_rect.y) / dst_rect.h;
        if (v < 0.0f || v >= 1.0f) continue;
        int sy = static_cast<int>(std::floor(src_rect.y + v * sh));
        // A negative height reads from the far end: in that example dy = 0 gives (1 - 0.125) x 2 =
        // 1.75, so row 1 comes first.
        if (src_rect.h < 0.0f) sy = static_cast<int>(std::floor(src_rect.y + (1.0f - v) * sh));
        if (sy < 0 || sy >= src.height) continue;
        for (int dx = x0; dx < x1; ++dx) {
            float u = (static_cast<float>(dx) + 0.5f - dst_rect.x) / dst_rect.w;
            if (u < 0.0f || u >= 1.0f) continue;
            int sx = static_cast<int>(std::floor(src_rect.x + u * sw));
            if (src_rect.w < 0.0f) sx = static_cast<int>(std::floor(src_rect.x + (1.0f - u) * sw));
            if (sx < 0 || sx >= src.width) continue;
            const unsigned char *s = src.data + (static_cast<size_t>(sy) * src.width + sx) * 4;
            unsigned char *d = dst->data + (static_cast<size_t>(dy) * dst->width + dx) * 4;
            unsigned c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = s[i] * tint_c[i] / 255;
            // The tint has already scaled the alpha, so a half-transparent tint fades the picture.
            // White at alpha 128 over black gives 128.
            unsigned a = c[3];
            for (int i = 0; i < 3; ++i)
                d[i] = static_cast<unsigned char>((c[i] * a + d[i] * (255 - a)) / 255);
            // Coverage adds up: alpha 128 over 0 stays 128, and over 255 it stays 255.
            d[3] = static_cast<unsigned char>(a + d[3] * (255 - a) / 255);
        }
    }
}

RenderTarget gfx_target_create(int w, int h) {
    return platform_target_create(w, h);
}

void gfx_target_free(RenderTarget target) {
    platform_target_free(target);
}

void gfx_target_begin(RenderTarget target) {
    platform_target_begin(target);
}

void gfx_target_end() {
    platform_target_end();
}
