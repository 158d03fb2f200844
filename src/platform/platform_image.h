// Pictures in memory: decoding picture files of a pack and writing PNG files.
// Pure CPU work, usable with no window open and from any thread.
#pragma once

#include <cstddef>
#include <vector>

// Pixels of 4 bytes (red, green, blue, alpha), rows top-down without padding.
// The image owns its pixels (free with platform_image_free); data is null and
// the sizes are 0 for an empty image.
struct Image {
    unsigned char *data;
    int width;
    int height;
};

// Limits checked before any pixel memory is taken: packs are shared files, and
// a picture header may claim any size.
constexpr int IMAGE_MAX_SIDE = 8192;
constexpr size_t IMAGE_MAX_BYTES = size_t(64) << 20;

// Decodes a picture file held in memory. The file type is the extension with
// its dot (".png", any case); PNG is the only type packs carry. False with a
// reason ("not a PNG file", "8192 x 9000 pixels is larger than 8192 a side", ...)
// in why (when given) and *out empty.
bool platform_image_decode(const char *file_type, const unsigned char *bytes, size_t size, Image *out,
                           char *why, size_t why_size);

// The width and height a picture file's header claims, read without decoding
// anything; false when the bytes are no picture file of a type packs carry.
bool platform_image_claimed_size(const char *file_type, const unsigned char *bytes, size_t size, int *w, int *h);

// A new image of w x h pixels, every byte 0 (transparent black). Empty when a
// size is 0 or less or above the limits, or memory runs out.
Image platform_image_alloc(int w, int h);
void platform_image_free(Image *image);

// Encodes the image as a PNG file in memory (replacing *out). False for an
// empty image or when encoding fails.
bool platform_png_encode(const Image &image, std::vector<unsigned char> *out);
// Writes the image as a PNG file at path. False for an empty image or when the
// file cannot be written (a partly written file is removed).
bool platform_png_write(const char *path, const Image &image);
