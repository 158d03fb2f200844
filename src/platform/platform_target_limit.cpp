// A lower limit on the sides of render targets than the renderer's own.
#include "platform/platform_target_limit.h"

namespace {
int s_max_side = 0;
}  // namespace

void platform_target_limit_side(int max_side) {
    s_max_side = max_side > 0 ? max_side : 0;
}

bool platform_target_within_limit(int w, int h) {
    return s_max_side == 0 || (w <= s_max_side && h <= s_max_side);
}
