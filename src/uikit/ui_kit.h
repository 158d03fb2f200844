// The modern UI kit's colours, text lines and blocks, title bars, picture
// boxes, standing figures, the scene band and small row sets, in design pixels.
#pragma once

#include "gfx/gfx.h"
#include "uikit/modern_list.h"

struct Game;
struct PageLayout;

struct UiRect {
    int x, y, w, h;
    bool operator==(const UiRect &) const = default;
};

// ---------------------------------------------------------------- colours

PackedRgba uk_fill();      // page background
PackedRgba uk_ink();       // text of the highlighted row
PackedRgba uk_edge();      // picture box frame
PackedRgba uk_edge_dim();  // dim frames
PackedRgba uk_ghost();     // greyed items
PackedRgba uk_shade();     // translucent shade
PackedRgba uk_hint_bg();   // key-hint background
PackedRgba uk_button();    // stepper buttons, progress bars
PackedRgba uk_bar_edge();  // progress bar outline

// ---------------------------------------------------------------- metrics

int uk_title_h();  // title bar height
int uk_line_h();   // text line pitch

// ---------------------------------------------------------------- text

// Shortens the text in place so that it ends in ".." and fits the width (the
// dots are always added: call it for a text that is too wide or goes on).
void uk_mark_cut(char *text, int size, int width);
// One line, shortened with ".." when wider than the width.
void uk_line(const char *text, int x, int y, int width, PackedRgba colour);
int uk_lines(const char *text, int width);
// Wrapped lines, at most max_lines, the last marked ".." when text remains;
// each returns the y below the last line.
int uk_lines_draw(const char *text, int x, int y, int width, int max_lines, PackedRgba colour);
// Text flowing around a picture in the top-left corner: lines above
// wrap_until_y start at wrap_x; stops where a line would pass the bottom.
int uk_flow(int x, int y, int w, int wrap_x, int wrap_until_y, int bottom, const char *text,
            PackedRgba colour);
int uk_words_centred(const char *text, int centre_x, int y, int width, int max_lines, PackedRgba colour);
// A page's title bar with an optional right-hand text and exit label (a tap
// on the exit hint is Escape); returns the y below the bar.
int uk_title(int x, int y, int w, const char *title, const char *right_text, const char *exit_label);
// "<gold word> <gold>", empty without a game or its pack.
void uk_gold_text(const Game *game, char *buffer, int size);
// Up to three lines (null or empty ones are left out), then the count stepper.
int uk_count(int x, int y, int w, const char *line1, const char *line2, const char *line3, int value,
             int max);

// ---------------------------------------------------------------- pictures

// Fitted into a box filled with colour 0, framed just outside.
void uk_picture(int x, int y, int w, int h, Texture texture);
// Unscaled from its top-left corner, clipped to the box.
void uk_picture_cut(int x, int y, int w, int h, Texture texture);
// A sprite at an integer scale standing on the bottom line, the rows above
// the top limit cut away; nothing for a scale of 0 or less.
void uk_figure(int x, int bottom, int scale, int top_limit, bool mirror, Texture texture);
// The scene band of a page: a picture 240 x 102 per column (1 to 3 columns)
// at y, at most max_height high (its top cut), with decorative columns or
// lattice at the sides; fills the page and band fields of the layout.
void uk_scene_band(PageLayout *layout, UiRect page, int y, int max_height, Texture texture);
void uk_scene_band_at(PageLayout *layout, UiRect page, int y, int max_height, int max_columns,
                      Texture texture);
// A sprite at twice its size standing on the band's bottom edge.
void uk_scene_figure(const PageLayout *layout, int x_offset, Texture texture);

// ---------------------------------------------------------------- rows

// Rows at the foot of the rect under a lattice band; returns the band's y.
int uk_foot_rows(UiRect rect, int count, int cursor, RowFn fn, void *user, int list_id);

constexpr int ROW_LABELS_MAX = 8;

struct RowLabels {
    const char *labels[ROW_LABELS_MAX];
    bool enabled[ROW_LABELS_MAX];
    int count;
};

// Row i shows labels[i]; the last row carries the exit hint.
bool uk_rows_fn(void *row_labels, int row, char *label, char *hint, int size);
