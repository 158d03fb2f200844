// A lower limit on the sides of render targets than the renderer's own, the
// way a graphics driver with small textures refuses big targets; lets the
// fallbacks of the target's callers be tried on the software renderer.
#pragma once

// 0 (the start) leaves only the renderer's limit.
void platform_target_limit_side(int max_side);
// Whether a target of w x h is within the limit.
bool platform_target_within_limit(int w, int h);
