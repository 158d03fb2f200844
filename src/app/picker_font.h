// The TrueType font the build embeds for the pack picker.
#pragma once

#include <cstddef>

extern "C" {
extern const unsigned char picker_font_ttf[];
extern const size_t picker_font_ttf_size;
}
