// Map tiles, combat pieces, cursor sprites and inventory icons of the synthetic picture set.
#pragma once

#include <vector>

#include "classicgen/synth_canvas.h"

// tileseta.256 and tilesetb.256: frame f of the pair is tile code f and 36 + f.
void synth_tileset_pictures(std::vector<SynthPicture> &out);
// comtiles.256 (15 frames) and cursor.256 (25 frames).
void synth_combat_and_cursor_pictures(std::vector<SynthPicture> &out);
// view.256: eight artifact icons, then a small map of each continent drawn from LAND.ORG.
void synth_view_picture(const std::vector<uint8_t> &land, std::vector<SynthPicture> &out);

// One tile code drawn as a 48 x 34 opaque picture.
Canvas synth_tile(int code);
