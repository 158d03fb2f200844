// MP4 assembly: a folder of pictures and its manifest turned into a movie with
// an H.264 video track and, when given, an AAC sound track; each picture lasts
// until the next one's stamp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_image.h"

// One picture of a manifest.
struct ManifestEntry {
    uint64_t seq;
    uint64_t ms;
    std::string picture;  // a file name inside the folder
};

// 16-bit samples interleaved by channel; frames = samples per channel.
struct PcmTrack {
    const int16_t *samples;
    int64_t frames;
    int rate;
    int channels;
};

// What the assembly has done so far; the phase is "Reading manifest",
// "Encoding", "Muxing", then "Done" only after success.
struct EncodeProgress {
    int frames_done;
    int frame_count;
    double elapsed;  // seconds since encoding began
    const char *phase;
};

using EncodeProgressFn = void (*)(const EncodeProgress *progress, void *user);

// Longest manifest line read; a longer one is skipped whole.
constexpr int MANIFEST_LINE_MAX = 2047;

// Reads the manifest text line by line into `out` (replacing it), in the
// file's order. A line is skipped when it is too long, is no JSON object, or
// lacks a whole number "seq" and "ms" of 0 to 2^53 or a "png" that names a file
// in the folder itself (no path, not "." or ".."). Returns the number kept.
size_t manifest_parse(const char *text, size_t size, std::vector<ManifestEntry> *out);

// Orders by ascending seq (equal ones keep their order).
void manifest_sort(std::vector<ManifestEntry> *entries);

// Each picture's duration in 90 kHz ticks: until the next stamp, 2,970 (33 ms)
// when the next stamp is not later, 9,000 (100 ms) for the last.
std::vector<int64_t> manifest_durations(const std::vector<ManifestEntry> &entries);

// A picture file by its extension: ".qoi" as QOI, anything else as PNG. False
// (and an empty image) when it cannot be read or decoded.
bool mp4_load_picture(const char *path, Image *out);

// BT.601 studio range, each picture in the top-left corner of planes of
// padded_w x padded_h (chroma half that each way) whose rest is black. Odd
// sizes take the last column and row twice for the colour of their edge.
void rgba_to_i420_padded(const unsigned char *rgba, int width, int height, int padded_w, int padded_h,
                         unsigned char *y, unsigned char *u, unsigned char *v);

// Assembles the folder's manifest.ndjson and pictures into out_path, with the
// sound track when pcm is given. On failure `message` holds why (it is set
// empty first) and no file is left at out_path; an earlier file there is only
// replaced by a finished movie. Pictures of another size than the first are
// fitted into its frame, keeping their shape.
bool mp4_encode_dir_av(const char *dir, const char *out_path, const PcmTrack *pcm, EncodeProgressFn progress,
                       void *user, char *message, size_t message_size);
bool mp4_encode_dir(const char *dir, const char *out_path, EncodeProgressFn progress, void *user,
                    char *message, size_t message_size);
