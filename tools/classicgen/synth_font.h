// The 8 x 8 font of GV.CH: 128 glyphs of eight rows, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>
#include <vector>

constexpr int SYNTH_FONT_BYTES = 1024;

// The 1,024 bytes of GV.CH; printable ASCII 32..126 is drawn, other glyphs are blank.
std::vector<uint8_t> synth_font();
