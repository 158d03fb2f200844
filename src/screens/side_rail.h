// The side rail of native modern layouts: five buttons beside the map for the
// game menu, the world map, its goto, the army and the puzzle map.
#pragma once

struct Game;
struct SpriteBank;

// The tap list of the rail's buttons, and how many there are.
constexpr int RAIL_TOUCH_LIST = 16;
constexpr int RAIL_ROWS = 5;

// Nothing without a sprite bank or when the layout has no rail.
void rail_draw(const Game *game, const SpriteBank *sprites);
// The adventure action of the rail button tapped at the end of the last
// frame, else 0 (always 0 without a rail).
int rail_tapped();
