// Modern pages: the per-frame page state of the UI kit.
#include "uikit/pages.h"

namespace {
int s_page_count = 0;
bool s_bare = false;
bool s_combat_field = false;
}  // namespace

void page_frame_begin() {
    s_page_count = 0;
    s_bare = false;
    s_combat_field = false;
}
