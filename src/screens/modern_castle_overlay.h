// The modern castle screen drawn over the map, and the outcome, person and
// count pieces that the temple and dwelling pages share with it.
#pragma once

#include "gfx/gfx.h"
#include "uikit/ui_kit.h"

struct Game;
struct Castle;
struct PageLayout;
struct SpriteBank;
struct TextDoc;

constexpr int CASTLE_FMT_SIZE = 320;

void modern_overlay_draw_castle(Game *game, SpriteBank *bank);

// The template with %COUNT%, %RANK% and %GOLD% = count and %MAX% = max (the
// empty text for null).
void castle_fmt(char out[CASTLE_FMT_SIZE], const char *templ, int count, const char *max);
// A page with one continue button and the picture beside the document.
void place_outcome(const char *title, const char *right_text, const TextDoc *doc, const char *row_label,
                   Texture picture);
// The picture (framed, two tiles square, when loaded) and the document beside
// it in the layout's text rectangle; returns the document's page count.
int person_says(const PageLayout *layout, const TextDoc *doc, Texture picture);
// Rows over the castle's own rows (user: the game).
bool castle_row_fn(void *user, int row, char *label, char *hint, int size);
// Two rows over two labels (user: const char *[2]); the second is the exit.
bool count_rows(void *user, int row, char *label, char *hint, int size);
// The troop's panel on the recruit, garrison and withdraw pages.
void castle_troop_detail(const Game *game, const SpriteBank *bank, int troop, int page, const Castle *castle,
                         UiRect rect);
