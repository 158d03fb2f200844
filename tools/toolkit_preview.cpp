// A window that shows the drawing toolkit at work: lattice chrome, the palette,
// shapes, labels, a picture of a pack and the keys and buttons as they arrive.
// For trying the platform layer by hand; --shot saves the last frame as PNG.
//
//   toolkit_preview [--pack DIR] [--frames N] [--headless] [--shot FILE] [--unit U]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/asset_texture.h"
#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "pack/pack_stack.h"
#include "platform/platform_window.h"

namespace {

// The scene is drawn at this fixed size whatever the window's size; SCALE only sets the opening
// size, 640 x 400.
constexpr int DESIGN_W = 320;
constexpr int DESIGN_H = 200;
constexpr int SCALE = 2;

// The two strings point straight into argv and are not copied.
struct Options {
    const char *pack = nullptr;
    const char *shot = nullptr;
    int frames = 0;  // 0: until the window closes
    bool headless = false;
    int unit = 1;
};

// An option that needs a value but comes last matches no branch and fails like an unknown one. The
// next argument is taken as the value whatever it looks like, and atoi turns text that is not a
// number into 0, which for --frames means no limit.
bool parse(int argc, char **argv, Options *o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--pack" && more)
            o->pack = argv[++i];
        else if (a == "--shot" && more)
            o->shot = argv[++i];
        else if (a == "--frames" && more)
            o->frames = std::atoi(argv[++i]);
        else if (a == "--unit" && more)
            o->unit = std::atoi(argv[++i]);
        else if (a == "--headless")
            o->headless = true;
        else
            return false;
    }
    return true;
}

void draw_scene(Texture picture, const char *status, int frame) {
    gfx_clear(0xff000000u);
    lattice_ring(0, 0, DESIGN_W, DESIGN_H, 12, 12, 12, 12);
    lattice_band_h(12, 150, DESIGN_W - 24, 14);
    for (int i = 0; i < 16; ++i)
        gfx_rect(20 + i * 12, 20, 10, 10, PAL[i]);
    // Samples the rest of the palette in steps of 15, from entry 16 up to entry 241.
    for (int i = 0; i < 16; ++i)
        gfx_rect(20 + i * 12, 32, 10, 10, PAL[16 + i * 15]);
    lattice_fill(220, 18, 84, 60);
    gfx_rect_rounded(20, 50, 70, 36, 0.5f, 6, 0xff2a6fd0u);
    gfx_rect_rounded_lines(20, 50, 70, 36, 0.5f, 6, 0xffffffffu);
    gfx_circle(120, 68, 16.0f, 0xc040c0f0u);
    gfx_triangle({150, 86}, {190, 86}, {170, 52}, 0xff30d070u);
    gfx_rect_lines(196, 50, 20, 36, 0xff00ffffu);
    // Id 0 marks the absence of a picture, as when no pack was given.
    if (picture.id != 0) {
        float w = static_cast<float>(picture.width);
        float h = static_cast<float>(picture.height);
        // The smaller ratio fits the picture into 96 x 48 without distortion: 320 x 200 gives
        // min(0.3, 0.24) = 0.24, so it is drawn about 77 x 48.
        float k = std::min(96.0f / w, 48.0f / h);
        gfx_texture_draw(picture, {0, 0, w, h}, {20, 96, w * k, h * k}, 0xffffffffu);
    }
    gfx_label("TOOLKIT PREVIEW", 130, 100, 10, 0xffe6e6e6u);
    gfx_label(status, 130, 116, 10, 0xff60e0ffu);
    // Something that moves, so that a frame shows it is live.
    gfx_rect(14 + (frame * 2) % (DESIGN_W - 40), 153, 12, 8, 0xff3cbae8u);
}

}  // namespace

int main(int argc, char **argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(
            stderr,
            "usage: toolkit_preview [--pack DIR] [--frames N] [--headless] [--shot FILE] [--unit U]\n");
        return 2;
    }
    g_layout.unit = o.unit;
    Texture picture = {0, 0, 0};
    bool opened = o.headless
                      ? frame_host_headless_open(DESIGN_W * SCALE, DESIGN_H * SCALE)
                      : frame_host_window_open(DESIGN_W * SCALE, DESIGN_H * SCALE, "Tallowmark toolkit");
    if (!opened) return 1;
    // At the design size or above, the whole scene fits at a scale of at least 1.
    frame_host_window_min_size(DESIGN_W, DESIGN_H);
    if (o.pack) {
        Pack *pack = pack_open(o.pack);
        // The pack goes onto the stack before the palette and picture are requested by their names
        // inside it.
        if (!pack || !pack_stack_push(pack)) {
            std::fprintf(stderr, "toolkit_preview: cannot open the pack %s\n", o.pack);
            return 1;
        }
        palette_init("palettes/palette.bin");
        picture = LoadAssetTexture("art/ui/backdrop_castle.png");
    } else {
        palette_init(nullptr);
    }
    RenderTarget target = gfx_target_create(DESIGN_W, DESIGN_H);
    char status[64] = "PRESS A KEY";
    int frame = 0;
    // With a limit of 3, frames 0, 1 and 2 are drawn; zero or a negative limit runs until the
    // window closes.
    while (!frame_host_should_close() && (o.frames <= 0 || frame < o.frames)) {
        PolledInput in = input_poll();
        int key = input_get_key_pressed();
        // The text changes only when something arrives, so the last input stays readable. Key 65
        // with a step left shows "KEY 65 MOVE -1 +0 ACTION 0".
        if (key != 0 || in.dx != 0 || in.dy != 0 || in.action != 0)
            std::snprintf(status, sizeof status, "KEY %d MOVE %+d %+d ACTION %d", key, in.dx, in.dy,
                          in.action);
        // The scene goes into the offscreen target first, then the target is drawn to the window
        // as one picture, so every element scales alike.
        gfx_target_begin(target);
        draw_scene(picture, status, frame);
        gfx_target_end();
        gfx_frame_begin();
        gfx_clear(0xff000000u);
        int ww = frame_host_window_width();
        int wh = frame_host_window_height();
        // Whole-number scaling keeps pixels even. A 1000 x 500 window gives min(3, 2) = 2, a 640 x
        // 400 picture offset by 180 and 50. A window below the design size would give 0, so 1 is
        // the floor and the edges are cropped.
        int k = std::max(1, std::min(ww / DESIGN_W, wh / DESIGN_H));
        gfx_texture_draw(
            target.texture, {0, 0, DESIGN_W, DESIGN_H},
            {static_cast<float>((ww - DESIGN_W * k) / 2), static_cast<float>((wh - DESIGN_H * k) / 2),
             static_cast<float>(DESIGN_W * k), static_cast<float>(DESIGN_H * k)},
            0xffffffffu);
        // Needs a positive frame limit, since otherwise no frame is known to be the last. The read
        // comes after the scaled picture is drawn and before the frame ends, so the image has the
        // window's contents, borders included.
        if (o.shot && o.frames > 0 && frame == o.frames - 1) {
            Image screen;
            if (!platform_screen_read(&screen) || !platform_png_write(o.shot, screen)) {
                std::fprintf(stderr, "toolkit_preview: cannot write %s\n", o.shot);
            }
            platform_image_free(&screen);
        }
        frame_host_end_frame();
        ++frame;
    }
    // The texture and target are released while the window is still open, and the pack stack is
    // cleared last.
    gfx_texture_free(picture);
    gfx_target_free(target);
    lattice_shutdown();
    frame_host_window_close();
    pack_stack_clear();
    return 0;
}
