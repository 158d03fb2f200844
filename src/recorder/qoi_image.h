// Pictures in the QOI format, written and read back by the movie renderers:
// quick to make for every frame of a movie, and lossless.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/platform_image.h"

// Encodes the image as a four-channel QOI file (replacing *out); false for an
// empty image.
bool qoi_encode(const Image &image, std::vector<unsigned char> *out);
// Writes the image as a QOI file at path; false when it cannot be written.
bool qoi_write(const char *path, const Image &image);
// Decodes a QOI file held in memory into RGBA pixels; false (and *out empty)
// for a damaged file or one beyond the image limits.
bool qoi_decode(const unsigned char *bytes, size_t size, Image *out);
