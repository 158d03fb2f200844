// The scaled presentation of the design screen: the render target kept at the
// right size and zoom, blitted centred into the window, and taps mapped back.
#include "gfx/present.h"

#include <algorithm>
#include <cstdint>

#include "gfx/layout.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/touch_bars.h"
#include "uikit/pages.h"

namespace {

int s_zoom = 1;
bool s_layout_changed = false;
bool s_smooth = false;
int s_dst_x = 0, s_dst_y = 0, s_dst_w = 0, s_dst_h = 0;
int s_design_w = 0, s_design_h = 0;
int s_zoom_state = 0;
bool s_native_refit_done = false;
bool s_in_target = false;  // this frame's drawing went into a live target
bool s_in_zoom = false;

RenderTarget make_target(int w, int h) {
    RenderTarget t = gfx_target_create(w, h);
    if (t.id != 0) gfx_texture_point(t.texture);
    return t;
}

// What the renderer refused: a native target for this window at this zoom,
// and the smaller layout that was made instead. Later frames of the same
// window lay out the same way instead of asking again, so that the target is
// kept (and taps count) while the window stays as it is.
struct NativeFallback {
    bool active;
    int w, h, asked;
    int zoom;
    bool native_size;  // the pack's own size rather than the window's
};

NativeFallback s_fallback{};

// Lays the native layout out for the window at the zoom, or for the pack's own
// size at it; true when the design or the cell counts changed.
bool native_layout(int w, int h, int zoom, bool native_size) {
    const Layout &l = g_layout;
    return native_size ? layout_grow_native(l.native_w * zoom, l.native_h * zoom, zoom)
                       : layout_grow_native(w, h, zoom);
}

// A native target of design size times the zoom. A big window can ask for more
// than the renderer allows, so each lower zoom is tried in turn (the layout
// regrown for the window at it), then the pack's native size alone at each
// zoom, which the picture then shows centred. The zoom that worked is left in
// *zoom; the target is empty only when every size was refused.
RenderTarget make_native_target(int w, int h, int *zoom) {
    const Layout &l = g_layout;
    const int asked = *zoom;
    s_fallback.active = false;
    for (int pass = 0; pass < 2; pass++) {
        const bool native_size = pass == 1;
        for (int z = asked; z >= 1; z--) {
            if (native_size || z != asked) native_layout(w, h, z, native_size);
            RenderTarget t = make_target(l.design_w * z, l.design_h * z);
            if (t.id == 0) continue;
            *zoom = z;
            if (native_size || z != asked) s_fallback = NativeFallback{true, w, h, asked, z, native_size};
            return t;
        }
    }
    *zoom = 1;
    return RenderTarget{};
}

// Window size less the safe area, with the offsets of what is left; a side
// that would vanish keeps the whole window.
void available_area(int *aw, int *ah, int *ox, int *oy) {
    const int ww = frame_host_window_width(), wh = frame_host_window_height();
    const SafeArea sa = safe_area_get();
    *aw = ww - sa.left - sa.right;
    *ox = sa.left;
    if (*aw <= 0) {
        *aw = ww;
        *ox = 0;
    }
    *ah = wh - sa.top - sa.bottom;
    *oy = sa.top;
    if (*ah <= 0) {
        *ah = wh;
        *oy = 0;
    }
}

}  // namespace

SafeArea safe_area_get() {
    return SafeArea{0, 0, 0, 0};
}

int present_max_scale(int win_w, int win_h) {
    const Layout &l = g_layout;
    if (!l.modern) return 5;
    if (l.native) {
        const int nw = l.native_w > 0 ? l.native_w : l.design_w;
        const int nh = l.native_h > 0 ? l.native_h : l.design_h;
        const int k = std::min(nw > 0 ? win_w / nw : 1, nh > 0 ? win_h / nh : 1);
        return std::clamp(k, 1, 3);
    }
    const int box_w = 5 * l.tile_w + l.margin_left + l.hud_w + l.margin_right;
    const int box_h = l.margin_top + layout_status_h() + 5 * l.tile_h + l.margin_bottom;
    const int k = std::min(box_w > 0 ? win_w / box_w : 1, box_h > 0 ? win_h / box_h : 1);
    return std::clamp(k, 1, 5);
}

int present_scale(int win_w, int win_h) {
    const Layout &l = g_layout;
    if (l.modern) return present_max_scale(win_w, win_h);
    const bool use_native = l.native && l.native_w > 0 && l.native_h > 0;
    const int dw = use_native ? l.native_w : l.design_w;
    const int dh = use_native ? l.native_h : l.design_h;
    const int k = std::min(dw > 0 ? win_w / dw : 2, dh > 0 ? win_h / dh : 2);
    if (k < 3) return 2;
    return std::min(k, 5);
}

void present_reset() {
    if (s_zoom != 1) bfont_set_zoom(1);
    s_zoom = 1;
    s_layout_changed = false;
    s_smooth = false;
    s_dst_x = s_dst_y = s_dst_w = s_dst_h = 0;
    s_design_w = s_design_h = 0;
    s_zoom_state = 0;
    s_native_refit_done = false;
    s_in_target = s_in_zoom = false;
    s_fallback = NativeFallback{};
}

bool present_refit(RenderTarget *target) {
    s_layout_changed = false;
    if (!target) return false;
    const Layout &l = g_layout;
    const int ww = frame_host_window_width(), wh = frame_host_window_height();
    bool recreated = false;
    if (l.native) {
        int w, h, ox, oy;
        available_area(&w, &h, &ox, &oy);
        int z = present_max_scale(w, h);
        // While the user drags the window the zoom may fall but never rise;
        // a maximise, full screen or restore, or the opened size, lets it rise.
        const int state = (frame_host_window_maximized() ? 1 : 0) + (frame_host_window_fullscreen() ? 2 : 0);
        if (s_native_refit_done && state == s_zoom_state && !frame_host_window_at_set_size())
            z = std::min(z, s_zoom);
        s_zoom_state = state;
        s_native_refit_done = true;
        const int asked = z;
        bool changed;
        if (s_fallback.active && s_fallback.w == w && s_fallback.h == h && s_fallback.asked == asked) {
            z = s_fallback.zoom;
            changed = native_layout(w, h, z, s_fallback.native_size);
        } else {
            s_fallback.active = false;
            changed = layout_grow_native(w, h, z);
        }
        if (changed || target->id == 0 || target->texture.width != l.design_w * z ||
            target->texture.height != l.design_h * z) {
            if (target->id != 0) gfx_target_free(*target);
            // A new target is asked for at the full zoom again: the renderer
            // may take now what it refused before.
            z = asked;
            layout_grow_native(w, h, z);
            *target = make_native_target(w, h, &z);
            s_smooth = false;
            recreated = true;
        }
        if (z != s_zoom) {
            s_zoom = z;
            bfont_set_zoom(z);
        }
    } else {
        const bool changed = layout_fit_window(ww, wh, present_scale(ww, wh));
        if (changed || target->id == 0) {
            if (target->id != 0) gfx_target_free(*target);
            *target = make_target(l.design_w, l.design_h);
            s_smooth = false;
            recreated = true;
        }
    }
    s_layout_changed = recreated;
    return recreated;
}

void present_begin(RenderTarget target) {
    page_frame_begin();
    // Without a live target nothing is begun: the frame's drawing then lands
    // on the window surface, which present_scaled clears before it blits.
    s_in_target = target.id != 0;
    s_in_zoom = false;
    if (!s_in_target) return;
    gfx_target_begin(target);
    if (g_layout.native && s_zoom >= 2) {
        gfx_zoom_begin(float(s_zoom));
        s_in_zoom = true;
    }
}

void present_end() {
    if (s_in_zoom) gfx_zoom_end();
    if (s_in_target) gfx_target_end();
    s_in_zoom = s_in_target = false;
}

void present_scaled(RenderTarget target) {
    const Layout &l = g_layout;
    gfx_frame_begin();
    int aw, ah, ox, oy;
    available_area(&aw, &ah, &ox, &oy);
    const int tw = target.texture.width, th = target.texture.height;
    int dw, dh;
    if (!l.native) {
        const int k = present_scale(aw, ah);
        dw = l.design_w * k;
        dh = l.design_h * k;
    } else {
        bool smooth = false;
        if (tw > 0 && th > 0 && (tw > aw || th > ah)) {
            if (int64_t(ah) * tw <= int64_t(aw) * th) {
                dw = int(int64_t(ah) * tw / th);
                dh = ah;
            } else {
                dw = aw;
                dh = int(int64_t(aw) * th / tw);
            }
            smooth = true;
        } else {
            dw = tw;
            dh = th;
        }
        if (smooth != s_smooth && target.id != 0) {
            if (smooth)
                gfx_texture_smooth(target.texture);
            else
                gfx_texture_point(target.texture);
            s_smooth = smooth;
        }
    }
    const int dx = (aw - dw) / 2 + ox;
    const int dy = (ah - dh) / 2 + oy;
    gfx_picture_show(target.texture, dx, dy, dw, dh, 0xff000000u);
    s_dst_x = dx;
    s_dst_y = dy;
    s_dst_w = dw;
    s_dst_h = dh;
    s_design_w = l.design_w;
    s_design_h = l.design_h;
    touch_draw_chrome();
}

bool present_layout_changed() {
    return s_layout_changed;
}
int present_get_zoom() {
    return s_zoom;
}

bool present_window_to_screen(int x, int y, int *out_x, int *out_y) {
    if (s_dst_w <= 0 || s_dst_h <= 0 || s_design_w <= 0 || s_design_h <= 0) return false;
    if (x < s_dst_x || y < s_dst_y || x >= s_dst_x + s_dst_w || y >= s_dst_y + s_dst_h) return false;
    if (out_x) *out_x = int(int64_t(x - s_dst_x) * s_design_w / s_dst_w);
    if (out_y) *out_y = int(int64_t(y - s_dst_y) * s_design_h / s_dst_h);
    return true;
}

int present_window_len_to_design(int len) {
    if (s_dst_w <= 0 || s_design_w <= 0) return len;
    return int(int64_t(len) * s_design_w / s_dst_w);
}

void present_last_dst(int *x, int *y, int *w, int *h) {
    if (x) *x = s_dst_x;
    if (y) *y = s_dst_y;
    if (w) *w = s_dst_w;
    if (h) *h = s_dst_h;
}

void present_target_size(int win_w, int win_h, int *w, int *h) {
    const Layout &l = g_layout;
    const int z = l.native ? present_max_scale(win_w, win_h) : 1;
    if (w) *w = l.design_w * z;
    if (h) *h = l.design_h * z;
}

int present_fit_multiple(int w, int h, int avail_w, int avail_h) {
    if (w <= 0 || h <= 0) return 1;
    return std::max(1, std::min(avail_w / w, avail_h / h));
}

bool present_fit_down(int w, int h, int max_w, int max_h, int *out_w, int *out_h) {
    int rw = w, rh = h;
    const bool shrink = w > 0 && h > 0 && max_w > 0 && max_h > 0 && (w > max_w || h > max_h);
    if (shrink) {
        if (int64_t(max_h) * w <= int64_t(max_w) * h) {
            rw = int(int64_t(max_h) * w / h);
            rh = max_h;
        } else {
            rw = max_w;
            rh = int(int64_t(max_w) * h / w);
        }
    }
    if (out_w) *out_w = rw;
    if (out_h) *out_h = rh;
    return shrink;
}

void present_store_dst(int x, int y, int w, int h, int scale) {
    s_dst_x = x;
    s_dst_y = y;
    s_dst_w = w;
    s_dst_h = h;
    s_design_w = scale > 0 ? w / scale : 0;
    s_design_h = scale > 0 ? h / scale : 0;
}
