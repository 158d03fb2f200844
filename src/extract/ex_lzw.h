// The string table that both classic LZW formats share: codes 0-255 stand for
// themselves, 256 resets the table, 257 ends, and every later code is an
// earlier string followed by one byte.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int LZW_RESET = 256;
constexpr int LZW_END = 257;
constexpr int LZW_FIRST_FREE = 258;
constexpr int LZW_DICT_SIZE = 4096;

struct LzwDict {
    uint16_t prefix[LZW_DICT_SIZE];
    uint8_t suffix[LZW_DICT_SIZE];
    uint8_t first[LZW_DICT_SIZE];
    uint16_t length[LZW_DICT_SIZE];
};

// Sets up the 256 one-byte strings.
void lzw_dict_init(LzwDict *d);

// Writes the string of `code` at dst[out...], back to front; when `code` is the
// next free code it is the string of `prev` followed by its own first byte.
// Bytes at or past dst_len are dropped. Returns the string's length and puts
// its first byte in *first.
size_t lzw_emit(const LzwDict *d, int code, int prev, bool next_free, unsigned char *dst, size_t dst_len,
                size_t out, uint8_t *first);

// Defines the next free code as the string of `prev` plus `first`, widening
// the code width when the table reaches it (at most 12 bits).
void lzw_dict_add(LzwDict *d, int *next, int *width, int prev, uint8_t first);
