// The end cartoon played before the win screen: a carpet unrolls up one column
// of a grass grid, the hero walks up it and the game's troops stand around.
#pragma once

#include "platform/platform_render.h"

struct Resources;
struct SpriteBank;
struct Game;

// Plays the cartoon until it ends, a key is pressed or the window closes.
// Returns at once without a target, pack record or sprite bank, or when the
// grass, carpet or hero picture is missing.
void run_end_cartoon(RenderTarget *target, const Resources *res, const SpriteBank *sprites, Game *game);

// The frame of one step (tick 0) into the target, for captures; without a game
// the ending's own hero picture stands on the carpet.
void end_cartoon_gallery_draw(RenderTarget *target, const Resources *res, const SpriteBank *sprites,
                              const Game *game, int step);

// Sets the cell size for a grid of that many cells and gives its top-left
// corner on the design screen.
void cartoon_place(int grid_w, int grid_h, int *x, int *y);

// One frame of the cartoon with its grid's top-left corner at (x, y).
void draw_cartoon_frame(const Resources *res, const SpriteBank *sprites, int x, int y, int tick, int step,
                        Texture grass, Texture hero);

// The cell size cartoon_place set last (design pixels).
int end_cartoon_cell_w();
int end_cartoon_cell_h();
