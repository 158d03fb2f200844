// The side rail of native modern layouts: picture rows left of the map that
// open the menu, the world map, the army, the goto cursor and the puzzle.
#pragma once

struct Game;
struct SpriteBank;

// Nothing without a sprite bank or when the layout has no rail.
void rail_draw(const Game *game, const SpriteBank *sprites);
