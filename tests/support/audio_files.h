// Sound files made by the tests themselves: WAV sounds and Ogg Vorbis streams
// of a plain tone.
#pragma once

#include <string>
#include <vector>

// A 16-bit PCM WAV file of a tone.
std::vector<unsigned char> make_wav_tone(int rate, int channels, double seconds, double hz = 440.0);

// An Ogg Vorbis file of a tone (empty when the encoder fails).
std::vector<unsigned char> make_ogg_tone(int rate, int channels, double seconds, double hz = 440.0);

std::string bytes_text(const std::vector<unsigned char> &bytes);
