// UI kit drawing for tests over the legacy default pack and the modern test pack.
#include "support/kit_scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_image.h"
#include "platform/platform_input.h"
#include "resources/resources.h"
#include "screens/overlay.h"
#include "support/touch_frames.h"
#include "support/ui_input.h"
#include "uikit/pages.h"

// Loads a legacy or modern pack, opens a surface of its design size and draws single frames into
// one reusable target that is read back as Pixels. The constructor sets up pack, window, palette,
// text and target in that order, and the destructor undoes the shared state so the next test
// starts afresh. Pictures then go through kit_golden, which can also leave a PNG behind.
ModernPackOptions kit_native_options(bool truetype) {
    ModernPackOptions o;
    o.tile_w = o.tile_h = 48;
    o.native_w = 960;
    o.native_h = 540;
    // With no file name, write_modern_blocks leaves out the font block.
    if (!truetype) o.font_file.clear();
    return o;
}

KitScene::KitScene(KitPack kind, const ModernPackOptions &options) {
    std::string dir;
    // The legacy pack is read where it was built, so the options have no effect on it.
    if (kind == KitPack::Legacy) {
        dir = default_pack_dir();
    } else {
        dir = modern_pack_write(dir_, options);
        // Real texts read better in the pictures than the complete pack's
        // key names.
        const std::string locale = read_file_text(default_pack_dir() + "/strings/en.json");
        EXPECT_FALSE(locale.empty()) << "the default pack's strings are missing; build the default pack";
        dir_.write("strings/en.json", locale);
    }
    // Loading the pack fills g_layout, which gives the window and the target their size, so it has
    // to come first.
    pack_ = std::make_unique<ToolkitPack>(dir);
    window_ = std::make_unique<ScopedHeadless>(g_layout.design_w, g_layout.design_h);
    palette_init(kind == KitPack::Legacy ? res()->sprites.palette : nullptr);
    // Text is initialised only if both the pack and the window came up; otherwise the scene just
    // reports not ok.
    ok_ = pack_->ok() && window_->ok() && bfont_init(res());
    target_ = gfx_target_create(g_layout.design_w, g_layout.design_h);
    ok_ = ok_ && target_.id != 0;
    modern_overlay_set_sprites(nullptr);
    modern_overlay_set_game(nullptr);
    input_quiet_reset();
    present_store_dst(0, 0, g_layout.design_w, g_layout.design_h, 1);
}

KitScene::~KitScene() {
    input_quiet_reset();
    modern_overlay_set_sprites(nullptr);
    modern_overlay_set_game(nullptr);
    // This runs before the members are destroyed, so the target is released while the window is
    // still open.
    if (target_.id != 0) gfx_target_free(target_);
    palette_init(nullptr);
}

std::unique_ptr<Pixels> KitScene::draw(const std::function<void()> &fn, bool end_the_frame) {
    page_frame_begin();
    gfx_target_begin(target_);
    gfx_clear(0xff000000u);
    fn();
    gfx_target_end();
    auto pixels = std::make_unique<Pixels>(target_);
    EXPECT_TRUE(pixels->ok());
    // Passing false leaves the frame open for the caller to finish.
    if (end_the_frame) end_frame();
    return pixels;
}

void kit_save_shot(const Pixels &pixels, const std::string &name) {
    const char *dir = std::getenv("TALLOWMARK_SHOTS_DIR");
    // An empty variable counts as unset.
    if (!dir || !dir[0] || !pixels.ok()) return;
    std::vector<unsigned char> png;
    if (!platform_png_encode(pixels.image(), &png)) return;
    std::ofstream out(std::string(dir) + "/" + name + ".png", std::ios::binary);
    out.write(reinterpret_cast<const char *>(png.data()), std::streamsize(png.size()));
}

std::string kit_golden(const Pixels &pixels, const std::string &name) {
    // Saved ahead of the check, so a mismatch still leaves a picture to look at.
    kit_save_shot(pixels, name);
    return golden_hash_check(name, pixels.hash());
}
