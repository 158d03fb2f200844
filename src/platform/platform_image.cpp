// Pictures in memory: PNG decoding with its limits checked first, PNG writing.
#include "platform/platform_image.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/platform_reason.h"

// In the decoder's own file: whether memory ran out under it since the last
// call, which clears it.
extern "C" int platform_decode_take_out_of_memory(void);

namespace {

// Largest side of an image made in memory (a read-back render target can be
// larger than any picture a pack may hold).
constexpr int ALLOC_MAX_SIDE = 16384;

uint32_t big_endian32(const unsigned char *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The size a PNG file's header claims, read before the decoder is asked.
bool png_claimed_size(const unsigned char *bytes, size_t size, uint32_t *w, uint32_t *h) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 + 8 + 13 || std::memcmp(bytes, signature, 8) != 0) return false;
    if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    *w = big_endian32(bytes + 16);
    *h = big_endian32(bytes + 20);
    return true;
}

// A PNG file may hold image-data chunks of no bytes, which carry nothing; the
// decoder mishandles one that comes before any data. Returns a copy of the file
// without them in *out, or false when the file has none. The walk stops where
// the chunk list is cut short; the decoder then reports the damage itself.
bool drop_empty_data_chunks(const unsigned char *bytes, size_t size, std::vector<unsigned char> *out) {
    auto walk = [&](auto &&visit) {
        size_t at = 8;
        while (at + 8 <= size) {
            const uint32_t length = big_endian32(bytes + at);
            if (length > size - at - 8) break;
            const size_t end = std::min(at + 12 + size_t(length), size);  // the CRC may be cut off
            visit(at, end, length == 0 && std::memcmp(bytes + at + 4, "IDAT", 4) == 0);
            at = end;
        }
        return at;
    };
    bool found = false;
    walk([&](size_t, size_t, bool empty_data) { found = found || empty_data; });
    if (!found) return false;
    out->assign(bytes, bytes + 8);
    const size_t rest = walk([&](size_t at, size_t end, bool empty_data) {
        if (!empty_data) out->insert(out->end(), bytes + at, bytes + end);
    });
    out->insert(out->end(), bytes + rest, bytes + size);
    return true;
}

void append_bytes(void *context, void *data, int size) {
    auto *out = static_cast<std::vector<unsigned char> *>(context);
    const auto *p = static_cast<const unsigned char *>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

bool platform_image_decode(const char *file_type, const unsigned char *bytes, size_t size, Image *out,
                           char *why, size_t why_size) {
    if (!out) return false;
    *out = Image{nullptr, 0, 0};
    if (!file_type || strcasecmp(file_type, ".png") != 0) {
        platform_reason(why, why_size, "pictures of type \"%s\" are not read, only PNG",
                        file_type ? file_type : "");
        return false;
    }
    if (!bytes || size == 0) {
        platform_reason(why, why_size, "the file is empty");
        return false;
    }
    uint32_t cw = 0;
    uint32_t ch = 0;
    if (!png_claimed_size(bytes, size, &cw, &ch)) {
        platform_reason(why, why_size, "not a PNG file");
        return false;
    }
    if (cw == 0 || ch == 0) {
        platform_reason(why, why_size, "the picture claims %u x %u pixels", cw, ch);
        return false;
    }
    if (cw > uint32_t(IMAGE_MAX_SIDE) || ch > uint32_t(IMAGE_MAX_SIDE)) {
        platform_reason(why, why_size, "the picture claims %u x %u pixels, more than %d a side", cw, ch,
                        IMAGE_MAX_SIDE);
        return false;
    }
    if (uint64_t(cw) * ch * 4 > IMAGE_MAX_BYTES) {
        platform_reason(why, why_size, "the picture claims %u x %u pixels, more than %zu MiB", cw, ch,
                        IMAGE_MAX_BYTES >> 20);
        return false;
    }
    if (size > size_t(INT32_MAX)) {
        platform_reason(why, why_size, "the file is too large");
        return false;
    }
    std::vector<unsigned char> cleaned;
    if (drop_empty_data_chunks(bytes, size, &cleaned)) {
        bytes = cleaned.data();
        size = cleaned.size();
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    platform_decode_take_out_of_memory();
    unsigned char *pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char *reason = stbi_failure_reason();
        if (platform_decode_take_out_of_memory())
            platform_reason(why, why_size, "out of memory for its %u x %u pixels", cw, ch);
        else
            platform_reason(why, why_size, "the PNG data is damaged (%s)", reason ? reason : "unknown");
        return false;
    }
    *out = Image{pixels, w, h};
    return true;
}

bool platform_image_claimed_size(const char *file_type, const unsigned char *bytes, size_t size, int *w, int *h) {
    uint32_t cw = 0;
    uint32_t ch = 0;
    if (!file_type || strcasecmp(file_type, ".png") != 0 || !bytes || !png_claimed_size(bytes, size, &cw, &ch) ||
        cw > uint32_t(IMAGE_MAX_SIDE) || ch > uint32_t(IMAGE_MAX_SIDE))
        return false;
    *w = static_cast<int>(cw);
    *h = static_cast<int>(ch);
    return true;
}

Image platform_image_alloc(int w, int h) {
    if (w < 1 || h < 1 || w > ALLOC_MAX_SIDE || h > ALLOC_MAX_SIDE) return Image{nullptr, 0, 0};
    auto *data = static_cast<unsigned char *>(std::calloc(size_t(w) * size_t(h), 4));
    if (!data) return Image{nullptr, 0, 0};
    return Image{data, w, h};
}

void platform_image_free(Image *image) {
    if (!image) return;
    std::free(image->data);
    *image = Image{nullptr, 0, 0};
}

bool platform_png_encode(const Image &image, std::vector<unsigned char> *out) {
    if (!out) return false;
    out->clear();
    if (!image.data || image.width < 1 || image.height < 1) return false;
    if (!stbi_write_png_to_func(append_bytes, out, image.width, image.height, 4, image.data,
                                image.width * 4)) {
        out->clear();
        return false;
    }
    return !out->empty();
}

bool platform_png_write(const char *path, const Image &image) {
    if (!path || !*path) return false;
    std::vector<unsigned char> bytes;
    if (!platform_png_encode(image, &bytes)) return false;
    std::FILE *file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}
