// The overlay dispatcher's services; drawing joins them with the screens.
#include "screens/overlay.h"

namespace {
SpriteBank *s_sprites;
Game *s_game;
}  // namespace

// Until the dialog's body is laid out here, every dialog is one page.
int overlay_dialog_page_count() {
    return 1;
}

int overlay_dim_alpha(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return percent * 255 / 100;
}

SpriteBank *modern_overlay_sprites() {
    return s_sprites;
}
Game *modern_overlay_game() {
    return s_game;
}
