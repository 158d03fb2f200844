// Minimal PNG writer: one header chunk, one zlib-compressed data chunk, one end chunk.
#include "extract/ex_png.h"

#include "extract/ex_guard.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extract/ex_io.h"

namespace {

void put32be(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

struct FileCloser {
    FILE *f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

}  // namespace

int write_chunk(FILE *file, const char *type, const unsigned char *data, size_t length) {
    if (!file || !type || std::strlen(type) != 4 || length > 0x7FFFFFFFu || (length > 0 && !data)) return -1;
    unsigned char head[8];
    put32be(head, static_cast<uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, head + 4, 4);
    // zlib takes lengths as uInt; feed large data in pieces.
    for (size_t done = 0; done < length;) {
        const size_t piece = length - done < 0x40000000u ? length - done : 0x40000000u;
        crc = crc32(crc, data + done, static_cast<uInt>(piece));
        done += piece;
    }
    unsigned char tail[4];
    put32be(tail, static_cast<uint32_t>(crc));
    if (std::fwrite(head, 1, 8, file) != 8) return -1;
    if (length > 0 && std::fwrite(data, 1, length, file) != length) return -1;
    if (std::fwrite(tail, 1, 4, file) != 4) return -1;
    return 0;
}

static int write_png_rgba(const char *path, int width, int height, const unsigned char *rgba) {
    const size_t row = static_cast<size_t>(width) * 4 + 1;
    // Pictures larger than one chunk can hold are not written.
    if (row > 0x7FFFFFFFu / static_cast<size_t>(height)) return -1;
    const char *slash = std::strrchr(path, '/');
    if (slash && slash != path) {
        // ex_mkdir_p refuses a parent of EX_PATH_MAX characters or more, with its reason.
        if (ex_mkdir_p(std::string(path, static_cast<size_t>(slash - path)).c_str()) != 0) {
            std::fprintf(stderr, "extract_png: cannot write %s\n", path);
            return -1;
        }
    }
    FileCloser fc{std::fopen(path, "wb")};
    if (!fc.f) {
        std::fprintf(stderr, "extract_png: cannot write %s\n", path);
        return -1;
    }
    static const unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::fwrite(kSignature, 1, 8, fc.f) != 8) return -1;
    unsigned char ihdr[13] = {0};
    put32be(ihdr, static_cast<uint32_t>(width));
    put32be(ihdr + 4, static_cast<uint32_t>(height));
    ihdr[8] = 8;
    ihdr[9] = 6;
    if (write_chunk(fc.f, "IHDR", ihdr, sizeof ihdr) != 0) return -1;

    const size_t raw_len = row * static_cast<size_t>(height);
    auto *raw = static_cast<unsigned char *>(std::malloc(raw_len));
    if (!raw) return -1;
    for (int y = 0; y < height; ++y) {
        unsigned char *dst = raw + row * static_cast<size_t>(y);
        dst[0] = 0;
        std::memcpy(dst + 1, rgba + (row - 1) * static_cast<size_t>(y), row - 1);
    }
    uLongf packed_len = compressBound(static_cast<uLong>(raw_len));
    auto *packed = static_cast<unsigned char *>(std::malloc(packed_len));
    if (!packed) {
        std::free(raw);
        return -1;
    }
    const int zrc = compress2(packed, &packed_len, raw, static_cast<uLong>(raw_len), Z_DEFAULT_COMPRESSION);
    std::free(raw);
    if (zrc != Z_OK) {
        std::free(packed);
        std::fprintf(stderr, "extract_png: deflate failed\n");
        return -1;
    }
    const int rc = write_chunk(fc.f, "IDAT", packed, packed_len);
    std::free(packed);
    if (rc != 0 || write_chunk(fc.f, "IEND", nullptr, 0) != 0) return -1;
    const int closed = std::fclose(fc.f);
    fc.f = nullptr;
    return closed == 0 ? 0 : -1;
}

int ex_write_png_rgba(const char *path, int width, int height, const unsigned char *rgba) {
    if (width <= 0 || height <= 0 || !path || !rgba) return -1;
    return ex_guarded("writing a picture", -1, [&] { return write_png_rgba(path, width, height, rgba); });
}
