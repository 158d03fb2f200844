// The default pack opened the way the shell opens it for play (text, palette,
// panel frame, sprite bank, tile cache and variants, a design-size target),
// with a new game of one world on its first continent and its fog revealed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/frame_draw.h"
#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/tile_cache.h"
#include "gfx/tile_variants.h"
#include "platform/platform_image.h"
#include "resources/resources.h"
#include "screens/legacy_view_renderer.h"
#include "screens/views.h"
#include "support/headless.h"
#include "support/modern_pack.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

// How the frame is set up: the world, and the modern render mode forced on
// the default pack with its design regrown to the window.
struct FrameSetup {
    int world = 1;
    bool modern = false;
    int window_w = 320;
    int window_h = 200;
    // A modern layout of the pack's native size (the window's): side rail,
    // no status band.
    bool native = false;

    // The modern mode in a 640 x 400 window: a viewport of 11 x 9 cells.
    static FrameSetup modern_640x400() {
        FrameSetup setup;
        setup.modern = true;
        setup.window_w = 640;
        setup.window_h = 400;
        return setup;
    }
    // The native modern layout of 640 x 400, with the side rail.
    static FrameSetup native_640x400() {
        FrameSetup setup = modern_640x400();
        setup.native = true;
        return setup;
    }
};

// World 1's path from the start to the first sign: down, four to the west
// along the shore, then north up to the sign.
inline std::vector<std::pair<int, int>> path_to_first_sign() {
    std::vector<std::pair<int, int>> path = {{0, 1}};
    for (int i = 0; i < 4; ++i)
        path.push_back({-1, 0});
    for (int i = 0; i < 10; ++i)
        path.push_back({0, -1});
    return path;
}

class AdventureFrame {
   public:
    explicit AdventureFrame(const FrameSetup &setup = FrameSetup())
        : headless_(setup.window_w, setup.window_h), pack_(default_pack_dir()) {
        // Nothing an earlier test left open covers this one's map.
        views_set(VIEW_NONE);
        dialog_dismiss();
        prompt_dismiss();
        pending_reset();
        toast_show("");
        if (!headless_.ok() || !pack_.ok()) return;
        Resources *res = pack_.res();
        if (setup.modern) {
            res->render.mode = RENDER_MODERN;
            if (setup.native) {
                res->render.native_w = setup.window_w;
                res->render.native_h = setup.window_h;
            }
            layout_init(res);
            if (!setup.native) layout_fit_window(setup.window_w, setup.window_h, 1);
        }
        const int world = setup.world;
        bfont_init(res);
        palette_init(res->sprites.palette);
        ui_set_panel_frame(res->sprites.panel_frame);
        sprites_load(&sprites_, res);
        tile_cache_attach(res);
        tilevar_init(res, 0);
        ui_anim_freeze(true);
        target_ = gfx_target_create(g_layout.design_w, g_layout.design_h);
        game_.resources = res;
        GameInitSeeded(&game_, "Tester", 0, DIFFICULTY_NORMAL, 0, world);
        views_render_game_start();
        player_io_reset(&game_);
        game_.hud_visible = true;
        if (!GameReloadZoneMap(&game_, &map_, game_.zone)) return;
        FogRevealFor(res, &fog_, &map_, game_.x, game_.y);
        ok_ = target_.id != 0;
    }

    ~AdventureFrame() {
        views_set(VIEW_NONE);
        dialog_dismiss();
        prompt_dismiss();
        pending_reset();
        ui_anim_freeze(false);
        if (target_.id) gfx_target_free(target_);
        MapFree(&map_);
        FogFree(&fog_);
        GameFree(&game_);
        sprites_unload(&sprites_);
        tile_cache_shutdown();
        lattice_shutdown();
        palette_init(nullptr);
        ui_set_panel_frame(nullptr);
    }

    AdventureFrame(const AdventureFrame &) = delete;
    AdventureFrame &operator=(const AdventureFrame &) = delete;

    bool ok() const { return ok_; }
    Resources *res() const { return pack_.res(); }
    Game &game() { return game_; }
    Map &map() { return map_; }
    Fog &fog() { return fog_; }
    SpriteBank &sprites() { return sprites_; }
    RenderTarget &target() { return target_; }

    // One adventure frame drawn into the target, as the play loop draws it.
    void draw() {
        present_begin(target_);
        draw_frame(&game_, &map_, &fog_, &sprites_);
        present_end();
    }

    // With TALLOWMARK_FRAME_DIR set, the picture is also written there as
    // <name>.png, three times its size, to be looked at.
    static void keep(const Pixels &pixels, const std::string &name) {
        const char *dir = std::getenv("TALLOWMARK_FRAME_DIR");
        if (!dir || !dir[0] || !pixels.ok()) return;
        const Image &src = pixels.image();
        Image big = platform_image_alloc(src.width * 3, src.height * 3);
        const float w = float(src.width), h = float(src.height);
        gfx_image_blit(&big, src, RectF{0, 0, w, h}, RectF{0, 0, 3 * w, 3 * h}, 0xffffffffu);
        platform_png_write((std::string(dir) + "/" + name + ".png").c_str(), big);
        platform_image_free(&big);
    }

   private:
    ScopedHeadless headless_;
    ToolkitPack pack_;
    SpriteBank sprites_{};
    RenderTarget target_{};
    Game game_{};
    Map map_{};
    Fog fog_{};
    bool ok_ = false;
};
