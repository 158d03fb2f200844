// One adventure frame drawn in its fixed order of layers, and one whole frame
// drawn and shown for code that runs outside the play loop.
#include "app/frame_draw.h"

#include "gfx/gfx.h"
#include "gfx/present.h"
#include "gfx/tile_variants.h"
#include "input/frame_host.h"
#include "screens/chrome.h"
#include "screens/hud.h"
#include "screens/map_render.h"
#include "screens/overlay.h"
#include "screens/side_rail.h"
#include "world/game.h"

// Later layers cover earlier ones.
void draw_frame(Game *game, Map *map, Fog *fog, SpriteBank *sprites) {
    gfx_clear(0xff000000u);
    // The same world draws the same tile variants in every frame.
    if (game) tilevar_seed(static_cast<uint32_t>(game->seed));
    chrome_draw(game, sprites);
    map_render_draw(game, map, fog, sprites);
    hud_draw(game, sprites);
    rail_draw(game, sprites);
    overlay_draw(game, map, fog, sprites);
}

void shell_present_frame(Game *game, Map *map, Fog *fog, SpriteBank *sprites, RenderTarget *target) {
    if (!target) return;
    present_refit(target);
    present_begin(*target);
    draw_frame(game, map, fog, sprites);
    present_end();
    present_scaled(*target);
    frame_host_end_frame();
}
