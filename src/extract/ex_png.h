// Minimal PNG writer: one header chunk, one zlib-compressed data chunk, one end chunk.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes `rgba` (width x height pixels of red, green, blue, alpha, rows top-down) as a
// PNG at `path`, creating its parent folders. Returns 0 or -1.
int ex_write_png_rgba(const char *path, int width, int height, const unsigned char *rgba);

// Writes one chunk: big-endian length, the 4-byte type, the data and its CRC-32.
// Returns 0 or -1.
int write_chunk(FILE *file, const char *type, const unsigned char *data, size_t length);
