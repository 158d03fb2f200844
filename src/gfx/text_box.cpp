// Text laid out for a fixed box, and its drawing.
#include "gfx/text_box.h"

#include "gfx/text.h"

// Both add calls measure a line once, in the font current at that moment, and store its left edge
// and width, so drawing needs no layout of its own.
void text_box_add(TextBox *box, const char *text, int x, int y, PackedRgba colour) {
    if (!box || !text) return;
    box->lines.push_back(BoxLine{text, x, y, bfont_text_width(text), colour});
}

void text_box_add_centred(TextBox *box, const char *text, int centre_x, int y, PackedRgba colour) {
    if (!box || !text) return;
    const int w = bfont_text_width(text);
    box->lines.push_back(BoxLine{text, centre_x - w / 2, y, w, colour});
}

void text_box_draw(const TextBox &box) {
    for (const BoxLine &line : box.lines)
        bfont_draw(line.text.c_str(), line.x, line.y, line.colour);
}
