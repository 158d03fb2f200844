// A render target for tests, freed at the end of the scope.
#pragma once

#include <gtest/gtest.h>

#include "gfx/gfx.h"

class ScopedTarget {
   public:
    ScopedTarget(int w, int h) : target_(gfx_target_create(w, h)) {
        EXPECT_NE(target_.id, 0u) << "no render target of " << w << " x " << h;
    }
    ~ScopedTarget() {
        if (target_.id != 0) gfx_target_free(target_);
    }
    ScopedTarget(const ScopedTarget &) = delete;
    ScopedTarget &operator=(const ScopedTarget &) = delete;
    RenderTarget &get() { return target_; }
    RenderTarget *ptr() { return &target_; }

   private:
    RenderTarget target_;
};
