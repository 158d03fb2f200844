// Unpacking the classic executable: its MZ headers and the LZW stream of its packed image.
#include "extract/ex_gv_exe.h"

#include "extract/ex_lzw.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint16_t rd16(const unsigned char *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

size_t comp_unpack_stream(const unsigned char *src, size_t src_len, unsigned char *dst, size_t dst_len) {
    if (!src || (!dst && dst_len > 0)) return 0;
    auto *d = static_cast<LzwDict *>(std::malloc(sizeof(LzwDict)));
    if (!d) return 0;
    lzw_dict_init(d);
    const uint64_t total_bits = static_cast<uint64_t>(src_len) * 8;
    uint64_t bitpos = 0;
    int width = 9;
    int next = LZW_FIRST_FREE;
    int prev = 0;
    bool after_reset = false;
    size_t out = 0;  // bytes produced, kept or not

    // Once the output is full nothing more can be kept, so the rest of the
    // stream is not walked (a long one would cost time for nothing).
    while (bitpos < total_bits && out < dst_len) {
        // Bits past the end of the packed data read as zero.
        const size_t byte = static_cast<size_t>(bitpos >> 3);
        uint32_t window = src[byte];
        if (byte + 1 < src_len) window |= static_cast<uint32_t>(src[byte + 1]) << 8;
        if (byte + 2 < src_len) window |= static_cast<uint32_t>(src[byte + 2]) << 16;
        const uint32_t code = (window >> (bitpos & 7)) & ((1u << width) - 1);
        bitpos += static_cast<uint64_t>(width);
        if (code == LZW_END) break;
        if (code == LZW_RESET) {
            next = LZW_FIRST_FREE;
            width = 9;
            after_reset = true;
            continue;
        }
        if (after_reset) {
            // The first code after a reset is a literal; anything else is not a stream we can follow.
            if (code > 255) break;
            if (out < dst_len) dst[out] = static_cast<uint8_t>(code);
            ++out;
            prev = static_cast<int>(code);
            after_reset = false;
            continue;
        }
        if (static_cast<int>(code) > next) break;
        // The string of `code`, written back to front straight into the output; a code
        // equal to the next free one is the previous string followed by its own first byte.
        const bool kwk = static_cast<int>(code) == next;
        if (kwk && next >= LZW_DICT_SIZE) break;
        uint8_t first = 0;
        out += lzw_emit(d, static_cast<int>(code), prev, kwk, dst, dst_len, out, &first);
        if (next < LZW_DICT_SIZE) lzw_dict_add(d, &next, &width, prev, first);
        prev = static_cast<int>(code);
    }
    std::free(d);
    return out < dst_len ? out : dst_len;
}

int ex_unpack_gv_exe(const unsigned char *data, size_t size, unsigned char **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!out || !out_size) return -1;
    if (!data || size <= 516) {
        std::fprintf(stderr, "extract: GV.EXE too small (%zu bytes)\n", data ? size : size_t{0});
        return -1;
    }
    if (data[0] != 'M' || data[1] != 'Z') {
        std::fprintf(stderr, "extract: not an MZ executable\n");
        return -1;
    }
    if (!(data[512] == 0xE9 && data[513] == 0x99 && data[514] == 0x00)) {
        auto *copy = static_cast<unsigned char *>(std::malloc(size));
        if (!copy) return -1;
        std::memcpy(copy, data, size);
        std::fprintf(stderr, "extract: GV.EXE is not COMPRESSOR-packed; reading it as it is\n");
        *out = copy;
        *out_size = size;
        return 0;
    }
    const int64_t last = rd16(data + 2);
    const int64_t pages = rd16(data + 4);
    const int64_t s = last == 0 ? pages * 512 : pages * 512 - 512 + last;
    if (s <= 0 || static_cast<int64_t>(size) < s + 37) {
        std::fprintf(stderr, "extract: bogus packed-data offset 0x%x\n", static_cast<unsigned>(s));
        return -1;
    }
    const unsigned char *h2 = data + s;
    const int64_t last2 = rd16(h2 + 2) == 0 ? 512 : rd16(h2 + 2);
    const int64_t pages2 = rd16(h2 + 4);
    const int64_t paras2 = rd16(h2 + 8);
    const int64_t u = pages2 * 512 - 512 + last2 - paras2 * 16;
    if (u < 1 || u > static_cast<int64_t>(EX_GV_EXE_MAX_IMAGE)) {
        std::fprintf(stderr, "extract: bogus expected unpacked size %d\n", static_cast<int>(u));
        return -1;
    }
    const int64_t stream = s + paras2 * 16;
    if (stream >= static_cast<int64_t>(size)) {
        std::fprintf(stderr, "extract: packed-stream offset out of range\n");
        return -1;
    }
    const size_t usize = static_cast<size_t>(u);
    auto *buf = static_cast<unsigned char *>(std::calloc(usize + EX_GV_EXE_HEADER, 1));
    if (!buf) return -1;
    buf[0] = 'M';
    buf[1] = 'Z';
    buf[8] = 2;
    buf[24] = 28;
    const size_t got =
        comp_unpack_stream(data + stream, size - static_cast<size_t>(stream), buf + EX_GV_EXE_HEADER, usize);
    if (got < usize) {
        std::fprintf(stderr, "extract: unpacker decoded %d of expected %d bytes\n", static_cast<int>(got),
                     static_cast<int>(usize));
    }
    *out = buf;
    *out_size = usize + EX_GV_EXE_HEADER;
    return 0;
}
