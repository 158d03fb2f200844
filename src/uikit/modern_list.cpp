// The modern list widget: row geometry of every modern list.
#include "uikit/modern_list.h"

#include <algorithm>

#include "gfx/layout.h"
#include "gfx/text.h"
#include "input/input.h"

namespace {
int row_pitch() {
    return ml_row_h() + 2;
}
}  // namespace

int ml_row_h() {
    int h = std::max(bfont_glyph_h() + 8, g_layout.tile_h / 2 - 2);
    if (input_touch_device()) h = std::max(h, 2 * g_layout.tile_h / 3 - 2);
    return h;
}

int ml_list_fit(int height) {
    return std::max(1, (height + 2) / row_pitch());
}

int ml_list_height(int n) {
    return n * row_pitch();
}
