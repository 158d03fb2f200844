// Sound files made in memory for tests: WAV by hand, Ogg Vorbis through the
// encoder library.
#pragma once

#include <string>
#include <vector>

// A 16-bit PCM WAV file of a square wave (period samples long, amplitude
// 0..32767), or silence for a period of 0.
std::vector<unsigned char> wav_square(int rate, int channels, int frames, int period, int amplitude);

// An Ogg Vorbis file of a sine tone. Empty (with the reason in *why) when the
// encoder is not available.
std::vector<unsigned char> ogg_sine(int rate, int channels, double seconds, double hz, std::string *why);
