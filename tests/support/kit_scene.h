// UI kit drawing for tests: the default (legacy) pack or the tests' modern pack
// loaded with a headless surface, text and palette, and one frame drawn into a
// design-size target and read back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/headless.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"

// The modern pack as the page tests use it: a native 960 x 540 layout of
// 48-pixel tiles, with Liberation Sans or (truetype false) the strip.
ModernPackOptions kit_native_options(bool truetype);

enum class KitPack {
    Legacy,  // the default pack built from the synthetic classic files
    Modern,  // the tests' modern pack with the default pack's texts
};

class KitScene {
   public:
    explicit KitScene(KitPack kind, const ModernPackOptions &options = ModernPackOptions());
    ~KitScene();
    KitScene(const KitScene &) = delete;
    KitScene &operator=(const KitScene &) = delete;

    bool ok() const { return ok_; }
    Resources *res() const { return pack_->res(); }

    // One frame: the page state reset, the target cleared to black, the
    // callback, the picture read back; then, unless told otherwise, the frame
    // ends, so that its tap regions are the last frame's.
    std::unique_ptr<Pixels> draw(const std::function<void()> &fn, bool end_the_frame = true);

   private:
    TempDir dir_;
    std::unique_ptr<ToolkitPack> pack_;
    std::unique_ptr<ScopedHeadless> window_;
    RenderTarget target_{};
    bool ok_ = false;
};

// Saves the picture as <name>.png into the folder named by the environment
// variable TALLOWMARK_SHOTS_DIR, for looking at pages by hand; nothing when
// it is not set.
void kit_save_shot(const Pixels &pixels, const std::string &name);

// Checks the picture against its golden hash and saves it as a shot.
std::string kit_golden(const Pixels &pixels, const std::string &name);
