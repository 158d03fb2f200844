// The side rail of native modern layouts: five action rows beside the map.
// Its rows come with the native layouts' own screens; until then the rail
// draws nothing and takes no taps, and layouts without a rail never had one.
#include "screens/side_rail.h"

#include "gfx/layout.h"

void rail_draw(const Game *game, const SpriteBank *sprites) {
    (void)game;
    if (!sprites || g_layout.rail_w <= 0) return;
}

int rail_tapped() {
    return 0;
}
