// Five short original tunes and the tables that make them sound.
#include "classicgen/synth_tunes.h"

#include <cmath>

namespace {

void put16(std::vector<uint8_t> &b, size_t at, unsigned v) {
    b[at] = uint8_t(v & 0xFF);
    b[at + 1] = uint8_t(v >> 8);
}

}  // namespace

std::vector<uint8_t> synth_tune_notes(int slot) {
    // Frequency index n sounds at 27.5 * 2^(n/12) Hz (39 is middle C); 200 is a rest.
    // Length index: 10 = 750 ms, 11 = 375, 12 = 188, 13 = 94, 14 = 47, 15 = 23.
    switch (slot) {
        case 0:
            return {58, 15, 63, 15};  // walk: a soft double tick
        case 1:
            return {10, 13, 8, 13};  // bump: a low thud
        case 3:
            return {46, 12, 51, 13, 55, 13, 58, 11, 200, 13, 55, 12, 58, 10};  // victory: a rising call
        case 5:
            return {51, 14, 55, 14, 58, 14, 63, 12};  // chest: a bright arpeggio
        case 7:
            return {50, 11, 48, 11, 46, 11, 43, 12, 39, 10};  // defeat: a falling line
        default:
            return {};
    }
}

void synth_write_tunes(std::vector<uint8_t> &buffer) {
    const size_t D = SYNTH_TUNE_D, B = SYNTH_TUNE_B;
    for (int n = 0; n < 88; ++n)
        put16(buffer, D - 176 + size_t(n) * 2, unsigned(std::lround(27.5 * std::pow(2.0, n / 12.0))));
    static const unsigned lengths[16] = {2000, 1000, 500, 250, 125, 62, 31, 15,
                                         3000, 1500, 750, 375, 188, 94, 47, 23};
    for (int i = 0; i < 16; ++i)
        put16(buffer, D + size_t(i) * 2, lengths[i]);
    size_t pos = B;
    buffer[pos++] = 255;
    for (int slot = 0; slot < 10; ++slot) {
        put16(buffer, D + 32 + size_t(slot) * 2, unsigned(pos - B));
        for (uint8_t b : synth_tune_notes(slot))
            buffer[pos++] = b;
        buffer[pos++] = 255;
    }
}
