// The pack's introduction rendered off-line to an MP4 movie: every frame at 15
// a second drawn and stored as a picture, and its music and sounds mixed into
// one mono track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_render.h"

struct Resources;
struct IntroScript;

constexpr int INTRO_MOVIE_FPS = 15;
constexpr int INTRO_MIX_RATE = 44100;

// One sound file of the script, decoded for the mix.
struct IntroClip {
    std::string path;
    std::vector<float> samples;  // mono, at the mix rate; empty when it did not load
};

// 0 written, 1 failure, 2 the pack has no introduction (legacy mode or none
// declared). Messages go to standard output with "[intro-movie] ".
int gallery_intro_movie(Resources *res, RenderTarget *target, const char *out_path);

// The introduction's sound track: 16-bit mono samples at `rate`. False (and
// *out empty) when the script has no scenes or neither the music nor any
// sound could be loaded.
bool intro_mix_pcm(const Resources *res, int rate, std::vector<int16_t> *out);

// Mixes into out (out_length floats, added to what is there): the music, if
// any, under the intro's music gain, and each sound of each beat at its time,
// cut where the same file starts again; clips are found by path.
void intro_mix_render(const IntroScript *script, int rate, const std::vector<float> *music,
                      const std::vector<IntroClip> &clips, float master, float *out, size_t out_length);

// A sound file of the pack decoded by its extension to mono floats at `rate`;
// empty when it is missing or does not decode.
std::vector<float> load_clip(const char *path, int rate);
