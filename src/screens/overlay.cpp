// The overlay dispatcher and its services. Of its layers (the top view, the
// prompt, the dialog, the toast) the prompt is drawn by the toolkit; the others
// come with the screens and overlays that paint them, and a layer whose
// drawing is not there yet shows nothing.
#include "screens/overlay.h"

#include "gfx/layout.h"
#include "gfx/text.h"
#include "screens/modern_overlay.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/prompt_draw.h"

namespace {

SpriteBank *s_sprites;
Game *s_game;

constexpr int kLegacyDialogColumns = 30;
constexpr int kLegacyDialogLines = 7;

}  // namespace

// The legacy dialog shows its body 30 glyphs wide, seven lines a page; the
// modern one as the kit lays out its note or scene page.
int overlay_dialog_page_count() {
    if (g_layout.modern) return modern_overlay_dialog_page_count();
    const char *cursor = dialog_body_text();
    char line[256];
    int lines = 0;
    while (bfont_take_line(&cursor, kLegacyDialogColumns * bfont_glyph_w(), line, sizeof line) != 0)
        lines++;
    int pages = (lines + kLegacyDialogLines - 1) / kLegacyDialogLines;
    return pages < 1 ? 1 : pages;
}

int overlay_dim_alpha(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return percent * 255 / 100;
}

void overlay_draw(Game *game, Map *map, Fog *fog, SpriteBank *bank) {
    (void)map;
    (void)fog;
    if (g_layout.modern) {
        s_sprites = bank;
        s_game = game;
    }
    if (prompt_is_active()) {
        // A modern question drawn in place belongs to the screen under it, and
        // a scene question to the sail or foe overlay.
        const int kind = prompt_req_kind();
        const bool elsewhere =
            g_layout.modern && (kind == REQ_IN_PLACE || kind == REQ_NUMBER_IN_PLACE || kind == REQ_SCENE);
        if (!elsewhere) prompt_draw();
    }
}

void overlay_draw_note() {}

void modern_overlay_set_sprites(SpriteBank *bank) {
    s_sprites = bank;
}

void modern_overlay_set_game(Game *game) {
    s_game = game;
}

SpriteBank *modern_overlay_sprites() {
    return s_sprites;
}
Game *modern_overlay_game() {
    return s_game;
}
