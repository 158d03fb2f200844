// Text laid out for a fixed box before it is drawn: each line with its place,
// the box the lines belong in and a picture inside it that they must leave
// clear. A screen lays its text out here and draws from it, so what it draws
// is what its layout reports.
#pragma once

#include <string>
#include <vector>

#include "gfx/gfx.h"

struct BoxRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct BoxLine {
    std::string text;
    int x = 0, y = 0, w = 0;
    PackedRgba colour = 0;
};

struct TextBox {
    BoxRect box;
    BoxRect picture;  // w 0: no picture
    std::vector<BoxLine> lines;
};

// Adds a line with its left edge at x, or centred on centre_x, measured in the
// current font.
void text_box_add(TextBox *box, const char *text, int x, int y, PackedRgba colour);
void text_box_add_centred(TextBox *box, const char *text, int centre_x, int y, PackedRgba colour);
// Draws every line in order.
void text_box_draw(const TextBox &box);
