// The quick-quit question of the legacy render mode.
#include "app/fast_quit.h"

#include "resources/resources.h"

namespace {
bool s_active;
}  // namespace

bool main_fast_quit_active() {
    if (!s_active) return false;
    const Resources *res = resources_current();
    return !(res && res->render.mode == RENDER_MODERN);
}
