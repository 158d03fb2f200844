// Encoders of the classic file formats for the synthetic-file generator: the LZW
// stream, the .CC archive, the MZ layout of GV.EXE and the .256 picture entry.
// Everything here is deterministic; the extractor's readers decode it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using CgBytes = std::vector<uint8_t>;

// LZW stream of `data`: 9- to 12-bit codes packed least-significant bit first, the
// dictionary reset (code 256) whenever it fills, code 257 at the end. With
// `leading_reset` the stream begins with code 256, which GV.EXE's decoder needs;
// archive entries may go without it. Both the archive decoder and the executable
// decoder read the result back to `data`.
CgBytes cg_lzw_encode(const uint8_t *data, size_t size, bool leading_reset);
inline CgBytes cg_lzw_encode(const CgBytes &data, bool leading_reset) {
    return cg_lzw_encode(data.data(), data.size(), leading_reset);
}

// One file to store in a .CC archive: its name (hashed into the directory; use the
// reader's known names so that it resolves) and its raw, uncompressed bytes.
struct CgCcEntry {
    std::string name;
    CgBytes data;
};

// A .CC archive image: entry count, the 8-byte directory slots (name hash, 24-bit
// offset, 24-bit stored size) in the given order, then each entry as a 32-bit decoded
// length and its LZW stream. Returns false with a reason in *error (when not null) for
// no entries or more than 4,096, a name longer than 15 characters, or data that would
// end past the 24-bit offset range.
bool cg_cc_write(const std::vector<CgCcEntry> &entries, CgBytes *out, std::string *error);

// GV.EXE in the packed form for an unpacked image of 1..16 MiB: a 1,024-byte first
// image holding "MZ" and the packer mark E9 99 00 at 512, the second MZ header at
// 1,024 (two header paragraphs) and the LZW stream (leading reset) from 1,056 on.
// ex_unpack_gv_exe turns it into 32 header bytes followed by `image`, so an image
// offset k is found at buffer offset k + 32. Returns false for an empty or oversized image.
bool cg_gv_exe_packed(const CgBytes &image, CgBytes *out, std::string *error);

// GV.EXE without the packer mark: exactly the buffer ex_unpack_gv_exe makes of the
// packed form (the unpacker's 32-byte header, then `image`); the reader passes it
// through unchanged. Returns false when the result would be 516 bytes or less or
// would carry the packer mark at offset 512.
bool cg_gv_exe_unpacked(const CgBytes &image, CgBytes *out, std::string *error);

// One frame of a .256 picture: width and height (1..1024), width x height palette
// indexes with rows top-down, and the proposed background index (0..255) stored in
// an explicit hint byte. A hint of -1 stores a zero hint offset instead, which makes
// the reader take the byte after the frame's pixels as the hint.
struct CgFrame {
    int width = 0;
    int height = 0;
    CgBytes pixels;
    int hint = 0;
};

// A .256 picture entry: frame count, the directory of (frame offset, hint offset)
// pairs in frame order, the hint bytes, then the frames' data in ascending size order
// (stable), so the largest comes last. Returns false for 0 or more than 1,024 frames,
// a bad size, a pixel count that does not match, or an offset beyond 65,535.
bool cg_vga_picture(const std::vector<CgFrame> &frames, CgBytes *out, std::string *error);
