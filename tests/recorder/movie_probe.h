// Movies read back by FFmpeg's own demuxer and decoder, and folders of
// pictures with their manifest written for the assembly tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_image.h"

struct MovieFacts {
    bool opened = false;
    // video
    bool has_video = false;
    int width = 0, height = 0;
    int video_packets = 0;
    std::vector<int64_t> durations;  // per packet, 90 kHz ticks
    std::vector<int> key_frames;     // packet indexes
    int64_t video_ticks = 0;         // last pts + its duration
    // sound
    bool has_audio = false;
    bool audio_is_aac = false;
    int sample_rate = 0, channels = 0;
    std::vector<uint8_t> audio_config;  // the decoder configuration bytes
    int64_t audio_samples = 0;          // the track's length after its edit
    int streams = 0;
};

MovieFacts probe_movie(const std::string &path);

// The luma and chroma planes of one decoded picture (the coded size).
struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;
    uint8_t luma(int x, int y) const { return this->y[size_t(y) * width + x]; }
    uint8_t cb(int x, int y) const { return u[size_t(y / 2) * (width / 2) + x / 2]; }
    uint8_t cr(int x, int y) const { return v[size_t(y / 2) * (width / 2) + x / 2]; }
};

// Every picture of the movie's video track, decoded.
std::vector<DecodedPicture> decode_movie(const std::string &path);

// The sound track decoded to mono floats (channel 0), the encoder's start-up
// samples left out as a player leaves them out; empty without one.
std::vector<float> decode_sound(const std::string &path, int *rate);

// A picture of w x h in one colour (bytes red, green, blue, alpha).
Image solid_image(int w, int h, uint32_t rgba);

// One manifest line as the recorder writes it.
std::string manifest_line(uint64_t seq, uint64_t ms, const std::string &png);
