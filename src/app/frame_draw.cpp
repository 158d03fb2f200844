// One adventure frame drawn in its fixed order of layers, and one whole frame
// drawn and shown for code that runs outside the play loop.
#include "app/frame_draw.h"

#include "gfx/gfx.h"
#include "gfx/present.h"
#include "gfx/tile_variants.h"
#include "input/frame_host.h"
#include "world/game.h"

// The layers (chrome, map, HUD, rail, overlays) join as the screens are built;
// until then the frame is the cleared surface.
void draw_frame(Game *game, Map *map, Fog *fog, SpriteBank *sprites) {
    (void)map;
    (void)fog;
    (void)sprites;
    gfx_clear(0xff000000u);
    // The same world draws the same tile variants in every frame.
    if (game) tilevar_seed(static_cast<uint32_t>(game->seed));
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
