// Unpacking the classic executable: its MZ headers and the LZW stream of its
// packed image.
#pragma once

#include <cstddef>

// Largest unpacked image accepted (the size field's own range).
constexpr size_t EX_GV_EXE_MAX_IMAGE = size_t{16} << 20;
// Size of the header the unpacker puts before the decoded image.
constexpr size_t EX_GV_EXE_HEADER = 32;

// Unpacks `data` (the whole GV.EXE) into a new buffer *out of *out_size bytes: a 32-byte
// header, then the decoded image. A file without the packer mark is copied unchanged.
// Returns 0 or -1 (with a message on standard error). Release *out with free().
int ex_unpack_gv_exe(const unsigned char *data, size_t size, unsigned char **out, size_t *out_size);

// The executable's LZW decoder: decodes `src` into `dst`, keeping at most `dst_len`
// bytes, and returns how many it stored. Never prints.
size_t comp_unpack_stream(const unsigned char *src, size_t src_len, unsigned char *dst, size_t dst_len);
