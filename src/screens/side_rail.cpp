// The side rail. Its rows come with the native modern layouts' own screens;
// until then the rail draws nothing, and layouts without a rail never had one.
#include "screens/side_rail.h"

#include "gfx/layout.h"

void rail_draw(const Game *game, const SpriteBank *sprites) {
    (void)game;
    if (!sprites || g_layout.rail_w <= 0) return;
}
