// Packs loaded over a headless surface for the screens' tests, and the stepped clock.
#include "support/screen_pack.h"

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "support/ui_input.h"

// Brings up a pack, a surface of its design size, the palette and the text for screen tests, and
// switches the platform to an injected clock. The pack is loaded first because the window takes
// its size from g_layout.
ScreenPack::ScreenPack(const std::string &dir) {
    pack_ = std::make_unique<ToolkitPack>(dir);
    window_ = std::make_unique<ScopedHeadless>(g_layout.design_w, g_layout.design_h);
    palette_init(res()->render.mode == RENDER_LEGACY ? res()->sprites.palette : nullptr);
    ok_ = pack_->ok() && window_->ok() && bfont_init(res());
    input_quiet_reset();
}

ScreenPack::~ScreenPack() {
    input_quiet_reset();
    if (target_.id != 0) gfx_target_free(target_);
    palette_init(nullptr);
}

SteppedClock::SteppedClock(double step) {
    platform_clock_inject(true);
    platform_clock_frame_step(step);
}

SteppedClock::~SteppedClock() {
    // Input is reset while the injected clock is still in force, before the real one returns.
    platform_input_reset();
    platform_clock_inject(false);
}
