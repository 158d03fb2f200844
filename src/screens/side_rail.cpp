// The side rail of native modern layouts: five buttons beside the map for the
// game menu, the world map, its goto, the army and the puzzle map.
#include "screens/side_rail.h"

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "screens/hud.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"

namespace {

using ArtGetter = Texture (*)(const SpriteBank *bank);

Texture art_menu(const SpriteBank *bank) {
    return bank->rail_menu;
}
Texture art_map(const SpriteBank *bank) {
    return bank->rail_map;
}
Texture art_goto(const SpriteBank *bank) {
    return bank->rail_goto;
}
Texture art_army(const SpriteBank *bank) {
    return bank->rail_army;
}

struct RailRow {
    ArtGetter art;  // none: the HUD's puzzle tile
    int action;     // AdventureAction
    const char *hint;
};

// Row 0's hint is the pack's name of the Escape key.
const RailRow ROWS[RAIL_ROWS] = {
    {art_menu, 15, nullptr}, {art_map, 5, "M"}, {art_goto, 19, "G"}, {art_army, 1, "A"}, {nullptr, 4, "P"},
};

const char *menu_hint() {
    const Resources *res = resources_current();
    return res ? res->ui.ui.key_esc : "Esc";
}

// Without a picture the goto button says what it does.
void goto_fallback(int x, int y, int w, int h) {
    const Resources *res = resources_current();
    if (!res) return;
    gfx_rect(x, y, w, h, PAL[1]);
    const char *text = res->banners.rail_goto[0] ? res->banners.rail_goto : "G";
    bfont_draw_centered(text, x + w / 2, y + (h - bfont_glyph_h()) / 2, PAL[14]);
}

}  // namespace

void rail_draw(const Game *game, const SpriteBank *sprites) {
    const Layout &l = g_layout;
    if (!sprites || l.rail_w <= 0) return;
    const bool interactive = views_active() == VIEW_NONE && !dialog_is_active() && !prompt_is_active();
    const int x = l.margin_left;
    const int y0 = l.margin_top + (l.native ? 0 : bfont_glyph_h() + 6 * l.unit);
    const int w = l.rail_w;
    const int h = l.tile_h;
    for (int row = 0; row < RAIL_ROWS; ++row) {
        const int y = y0 + row * h;
        const RailRow &r = ROWS[row];
        if (!r.art) {
            hud_draw_puzzle_tile(game, sprites, x, y, false);
            continue;
        }
        const Texture t = r.art(sprites);
        if (t.id != 0)
            ui_blit(x, y, w, h, t);
        else if (r.art == art_goto)
            goto_fallback(x, y, w, h);
    }
    hud_column_finish(x, y0, w, l.map_h, RAIL_ROWS);
    if (!interactive) return;
    for (int row = 0; row < RAIL_ROWS; ++row) {
        const int y = y0 + row * h;
        hud_key_hint(x, y, ROWS[row].hint ? ROWS[row].hint : menu_hint());
        ui_tile_row(x, y, w, h, RAIL_TOUCH_LIST, row);
    }
}

int rail_tapped() {
    if (g_layout.rail_w <= 0) return 0;
    const int row = touch_tapped_row(RAIL_TOUCH_LIST);
    return row >= 0 && row < RAIL_ROWS ? ROWS[row].action : 0;
}
