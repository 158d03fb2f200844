// The window chrome around the map viewport: background, frame picture or
// lattice, the difficulty-coloured status band with its line of text, the
// strip under it and the bands beside the map.
#pragma once

#include "gfx/gfx.h"

struct Game;
struct SpriteBank;
struct TextBox;

// The adventure chrome with the status line; the game may be null.
void chrome_draw(const Game *game, const SpriteBank *bank);
// Background and frame only.
void chrome_draw_ring(const Game *game, const SpriteBank *bank);
// Background, frame, status band and strip with the given text in the band.
void chrome_draw_with_status(const Game *game, const SpriteBank *bank, const char *text);
// The status band with its line as the two drawings above lay it out: the
// given text, or with a null text the adventure status line of the game;
// an empty box in a railed layout, which has no band.
void chrome_status_layout(const Game *game, const char *text, TextBox *out);

PackedRgba status_bg_for_difficulty(int difficulty);
// The lattice look of a fixed layout; the flag adds the bands beside the map.
void draw_lattice_chrome_ex(bool columns);
// The strip band tiled from the bar strip picture.
void draw_bar_strip(Texture picture);
// The frame picture drawn into the margins: whole when it is the design
// size, else its corners and repeated edges.
void draw_chrome_frame(Texture picture);
