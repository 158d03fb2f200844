// Troop figures, villain portraits and class portraits of the synthetic picture set.
#pragma once

#include <vector>

#include "classicgen/synth_canvas.h"

constexpr int SYNTH_TILE_W = 48;
constexpr int SYNTH_TILE_H = 34;

// The 25 troop entries (four frames each, keyed on a plain background), in the
// classic entry order.
void synth_troop_pictures(std::vector<SynthPicture> &out);
// The 17 villain portraits (four frames each, opaque).
void synth_villain_pictures(std::vector<SynthPicture> &out);
// The four class portraits (one frame each, opaque).
void synth_class_pictures(std::vector<SynthPicture> &out);

// The mounted hero of the adventure map, facing right; `frame` 0..3 animates the stride.
void synth_draw_rider(Canvas &c, int frame);

// A portrait of one face, shared with the screens that show villains and classes.
struct SynthFace {
    uint8_t bg, skin, hair, eyes, cloth;
    int headwear;  // 0 none, 1 crown, 2 hood, 3 helmet, 4 pointed hat, 5 horns, 6 bandana, 7 skull
    bool beard;
    bool long_hair;
};
void synth_draw_face(Canvas &c, int x, int y, int w, int h, const SynthFace &f, int frame);
