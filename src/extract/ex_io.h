// Whole-file reading and writing for the extractor, with creation of missing folders.
// Every message goes to standard error.
#pragma once

#include <cstddef>

// Paths handed to these functions must be shorter than this; longer ones are refused
// with a message, never shortened.
constexpr size_t EX_PATH_MAX = 1024;
// Largest input file read whole; the classic files are far smaller.
constexpr size_t EX_READ_MAX_BYTES = size_t{64} << 20;

// The whole file plus one zero byte after it; *out_len gets the length without that byte.
// Returns null on any failure. Release the buffer with free().
unsigned char *ex_read_file(const char *path, size_t *out_len);

// Creates every folder along `path` and then `path` itself (mode 0755); existing
// folders are fine. Returns 0 or -1.
int ex_mkdir_p(const char *path);

// Creates the parent folders of `path`, then writes `len` bytes (0 gives an empty file).
// Returns 0 or -1.
int ex_write_file(const char *path, const void *data, size_t len);
