// The common frame of the start-up pages, the legacy title band and the modern
// title background with its animated title sequence.
#include "screens/startup_frame.h"

#include <algorithm>
#include <cmath>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/screenshot.h"
#include "uikit/ui_services.h"

namespace {

// The deep violet behind the title picture, where its fade-in starts.
constexpr PackedRgba kTitleBackdrop = 0xff680941u;

// White with the given opacity: an opacity of 0.5 gives 127.5, rounded to 128 in the top byte.
// Values outside 0 to 1 are clamped, so callers can pass a plain time ratio.
PackedRgba with_alpha(double opacity) {
    const int a = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
    return 0x00ffffffu | (PackedRgba(a) << 24);
}

void draw_scaled(Texture texture, double x, double y, double w, double h, PackedRgba tint) {
    // A layer that was not loaded is passed over.
    if (texture.id == 0) return;
    gfx_texture_draw(texture, RectF{0, 0, float(texture.width), float(texture.height)},
                     RectF{float(x), float(y), float(w), float(h)}, tint);
}

}  // namespace

void frame_begin(RenderTarget *target) {
    present_refit(target);
    present_begin(*target);
    gfx_clear(PAL[0]);
    page_bare();
}

void startup_frame_end(RenderTarget *target) {
    present_end();
    present_scaled(*target);
    frame_host_end_frame();
    // Reads the page's own target, after the frame has been shown and ended.
    screenshot_tick("shot", target->texture);
}

void startup_drain_chars() {
    while (input_get_char_pressed() != 0) {
    }
}

void startup_hand_over(bool chars) {
    frame_host_poll_events();
    input_host_clear_injected();
    touch_forget_tap();
    if (chars) startup_drain_chars();
}

void startup_legacy_band() {
    const Resources *res = resources_current();
    // One pixel is left above and below the glyphs, which is why the text starts at y = 1.
    const int h = bfont_glyph_h() + 2;
    gfx_rect(0, 0, g_layout.design_w, h, PAL[4]);
    bfont_draw_centered(res ? res->ui.startup.class_select_hint : "", g_layout.design_w / 2, 1, PAL[15]);
    ui_bar(0, 0, g_layout.design_w, h, KEY_ESCAPE);
}

bool startup_title_layers(const SpriteBank *sprites) {
    return sprites && sprites->title_battle.id != 0 && sprites->title_eagle.id != 0 &&
           sprites->title_words.id != 0;
}

void draw_title_sequence(const SpriteBank *sprites, double t) {
    if (!sprites) return;
    const Texture battle = sprites->title_battle;
    if (battle.id == 0 || battle.width <= 0 || battle.height <= 0) return;
    const int dw = g_layout.design_w, dh = g_layout.design_h;
    const int s = ui_fit_scale(battle.width, battle.height, dw, dh);
    const int rw = battle.width * s, rh = battle.height * s;
    const int rx = (dw - rw) / 2, ry = (dh - rh) / 2;

    gfx_rect(rx, ry, rw, rh, kTitleBackdrop);
    // Invisible until 1.0 s and solid from 2.5 s; at 1.75 s it is half blended over the violet.
    draw_scaled(battle, rx, ry, rw, rh, with_alpha((t - 1.0) / 1.5));

    // The eagle glides in from the right during the second from 2.5 s, so it
    // is cut at the picture's edge.
    const int zoom = present_get_zoom();
    // The clip takes zoomed pixels, while the drawing calls take design coordinates.
    gfx_clip_begin(rx * zoom, ry * zoom, rw * zoom, rh * zoom);
    const Texture eagle = sprites->title_eagle;
    const double v = std::clamp(t - 2.5, 0.0, 1.0);
    // Smoothstep: the glide starts and stops softly, with 0, 0.5 and 1 kept as they are.
    const double e = v * v * (3.0 - 2.0 * v);
    // The offset runs from 80 to 1 picture pixels. With e = 0 the truncated part is 0, giving 80;
    // with e = 0.5 it is -40, giving 40; with e = 1 it is -79, giving 1.
    const int offset = 80 + int(std::trunc(-79.0 * e - 0.5));
    draw_scaled(eagle, rx + s * offset, ry + 18 * s, eagle.width * s, eagle.height * s, 0xffffffffu);
    gfx_clip_end();

    draw_scaled(sprites->title_words, rx, ry, rw, rh, 0xffffffffu);
}

void startup_title_background(const SpriteBank *sprites) {
    if (!sprites) return;
    if (startup_title_layers(sprites))
        draw_title_sequence(sprites, 3.5);
    else if (sprites->splash_title.id != 0)
        page_art(nullptr, sprites->splash_title);
}
