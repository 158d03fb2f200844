// The tune table of the synthetic executable: frequencies, note lengths, the offset table
// and five short tunes (walk, bump, victory, chest, defeat).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Buffer offsets (the unpacked image plus the unpacker's 32-byte header) of the note-length
// table and of the base the tune offsets count from.
constexpr size_t SYNTH_TUNE_D = 16384;
constexpr size_t SYNTH_TUNE_B = SYNTH_TUNE_D - 13297;

// Writes the tables and tunes into `buffer` (an unpacked-executable buffer, header included),
// which must hold at least SYNTH_TUNE_D + 52 bytes.
void synth_write_tunes(std::vector<uint8_t> &buffer);

// The notes of tune slot `slot` (0..9) as (frequency index, length index) pairs; empty slots
// have none.
std::vector<uint8_t> synth_tune_notes(int slot);
