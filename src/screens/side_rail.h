// The side rail of native modern layouts: five action rows beside the map.
#pragma once

struct Game;
struct SpriteBank;

// Nothing without a sprite bank or when the layout has no rail.
void rail_draw(const Game *game, const SpriteBank *sprites);
// The action of the rail row tapped at the end of the last frame, else 0.
int rail_tapped();
