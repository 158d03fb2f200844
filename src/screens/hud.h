// The HUD column right of the map viewport: contract, siege weapons, magic,
// the puzzle map, the gold and, in the modern mode, the days left; its rows
// answer taps in the modern mode.
#pragma once

#include "gfx/gfx.h"

struct Game;
struct SpriteBank;

// The tap list of the modern HUD rows.
constexpr int HUD_TOUCH_LIST = 18;
constexpr int HUD_ROWS = 5;
// The adventure actions of taps on the modern rows.
extern const int HUD_ACTIONS[HUD_ROWS];

// The whole column; nothing without a bank. The game may be null.
void hud_draw(const Game *game, const SpriteBank *bank);
// The action of the HUD row tapped at the end of the last frame, else 0.
int hud_tapped();

// One row tile at (x, y), one cell in size; the flag adds the legacy panel frame.
void hud_draw_puzzle_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed);
void contract_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed);
void siege_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed);
void magic_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed);
void gold_tile(const Game *game, const SpriteBank *bank, int x, int y, bool framed);

// A number in the bottom-right corner of a tile, in thousands (k) or
// millions (m) when it does not fit, and set smaller when even that does not.
void tile_number(long value, int x, int y, PackedRgba colour);
// Where tile_number sets it: the text, its scale, its line's top-left corner
// and the top of its ink, in design pixels.
struct TileNumber {
    char text[24];
    float scale;
    float x, y;
    float ink_top;
};
TileNumber tile_number_layout(long value, int x, int y);
// A key letter in the top-left corner of a tile while key hints are shown.
void hud_key_hint(int x, int y, const char *text);
// The modern column's ground below `count` rows and the bands between them.
void hud_column_finish(int x, int y, int w, int h, int count);
