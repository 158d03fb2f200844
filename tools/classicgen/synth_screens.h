// Full pictures of the synthetic picture set: location backdrops, the title and logo
// screens, the class picker with its strip and highlight, and the two end screens.
#pragma once

#include <vector>

#include "classicgen/synth_canvas.h"

// cave, cstl, dngn, frst, plai, town (240 x 102), title and hdlp (320 x 200), select (3 frames).
void synth_screen_pictures(std::vector<SynthPicture> &out);
// The end pictures' size: no higher than the end box, and narrow enough to
// leave twenty glyph columns of the box, and a gap, to its text.
constexpr int SYNTH_END_W = 122;
constexpr int SYNTH_END_H = 168;

// endpic.256 of 416.CC: frame 0 the victory picture, frame 1 the defeat picture.
void synth_end_pictures(std::vector<SynthPicture> &out);

// Draws ASCII text with the GV.CH font, each font pixel `scale` pixels square.
void synth_draw_text(Canvas &c, int x, int y, const char *text, int scale, uint8_t colour);
