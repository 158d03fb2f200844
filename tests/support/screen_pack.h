// A pack folder loaded the way the program starts it, over a headless surface
// of its design size with text and palette ready, and a render target for the
// screens' own frame loops and captures; and an injected clock that steps
// with every frame, for driving those loops.
#pragma once

#include <memory>
#include <string>

#include "support/headless.h"
#include "support/modern_pack.h"

class ScreenPack {
   public:
    explicit ScreenPack(const std::string &dir);
    ~ScreenPack();
    ScreenPack(const ScreenPack &) = delete;
    ScreenPack &operator=(const ScreenPack &) = delete;

    bool ok() const { return ok_; }
    Resources *res() const { return pack_->res(); }
    // Empty until a screen draws into it (the presentation makes it).
    RenderTarget *target() { return &target_; }

   private:
    std::unique_ptr<ToolkitPack> pack_;
    std::unique_ptr<ScopedHeadless> window_;
    RenderTarget target_{};
    bool ok_ = false;
};

// While it lives the clock is injected and moves on `step` seconds at every
// frame end; input is reset when it goes.
class SteppedClock {
   public:
    explicit SteppedClock(double step);
    ~SteppedClock();
    SteppedClock(const SteppedClock &) = delete;
    SteppedClock &operator=(const SteppedClock &) = delete;
};
