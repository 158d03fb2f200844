// Pictures in the QOI format, written and read back by the movie renderers:
// quick to make for every frame of a movie, and lossless.
#include "recorder/qoi_image.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Turns RGBA pixels into QOI chunks and back. Encoder and decoder walk the pixels in the same
// order and keep matching state: the previous pixel, at first opaque black, and a table of 64
// colours, at first zeros. A chunk is coded against that state, so a change to one side's rules
// needs the same change on the other, or later pixels come out wrong. The file writer encodes into
// memory first and opens its file only when that succeeded.
constexpr unsigned char OP_INDEX = 0x00;  // 00xxxxxx
constexpr unsigned char OP_DIFF = 0x40;   // 01xxxxxx
constexpr unsigned char OP_LUMA = 0x80;   // 10xxxxxx
constexpr unsigned char OP_RUN = 0xc0;    // 11xxxxxx
constexpr unsigned char OP_RGB = 0xfe;
constexpr unsigned char OP_RGBA = 0xff;
constexpr unsigned char MASK_2 = 0xc0;
constexpr size_t HEADER_SIZE = 14;
constexpr unsigned char END_MARK[8] = {0, 0, 0, 0, 0, 0, 0, 1};

struct Px {
    unsigned char r, g, b, a;
    bool operator==(const Px &) const = default;
};

// Slot of a colour in the 64-entry table; an index chunk stores only this number, so both
// directions must compute it alike. Opaque black gives 255 * 11 = 2805, and 2805 % 64 = 53.
int hash_of(Px p) {
    return (p.r * 3 + p.g * 5 + p.b * 7 + p.a * 11) % 64;
}

void put_u32(std::vector<unsigned char> *out, uint32_t v) {
    out->push_back(static_cast<unsigned char>(v >> 24));
    out->push_back(static_cast<unsigned char>(v >> 16));
    out->push_back(static_cast<unsigned char>(v >> 8));
    out->push_back(static_cast<unsigned char>(v));
}

// Reverse of put_u32, highest byte first; the caller makes sure that four bytes are there.
uint32_t get_u32(const unsigned char *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

bool qoi_encode(const Image &image, std::vector<unsigned char> *out) {
    out->clear();
    if (!image.data || image.width <= 0 || image.height <= 0) return false;
    const size_t pixels = size_t(image.width) * size_t(image.height);
    out->reserve(HEADER_SIZE + pixels + sizeof END_MARK);
    for (unsigned char c : {'q', 'o', 'i', 'f'})
        out->push_back(c);
    put_u32(out, static_cast<uint32_t>(image.width));
    put_u32(out, static_cast<uint32_t>(image.height));
    out->push_back(4);  // channels
    out->push_back(0);  // sRGB with linear alpha

    Px index[64] = {};
    Px prev{0, 0, 0, 255};
    int run = 0;
    const unsigned char *src = image.data;
    for (size_t i = 0; i < pixels; ++i, src += 4) {
        const Px px{src[0], src[1], src[2], src[3]};
        if (px == prev) {
            // A run chunk holds its length less one. Lengths of 63 and 64 would give 0xfe and
            // 0xff, which are OP_RGB and OP_RGBA, hence the limit of 62. The last pixel closes a
            // run too, as no later one would.
            if (++run == 62 || i + 1 == pixels) {
                out->push_back(static_cast<unsigned char>(OP_RUN | (run - 1)));
                run = 0;
            }
            continue;
        }
        if (run > 0) {
            out->push_back(static_cast<unsigned char>(OP_RUN | (run - 1)));
            run = 0;
        }
        const int h = hash_of(px);
        if (index[h] == px) {
            out->push_back(static_cast<unsigned char>(OP_INDEX | h));
        } else {
            index[h] = px;
            if (px.a == prev.a) {
                // Differences wrap at 256 and the decoder wraps them back: from 255 to 0 is -255,
                // which becomes 1 here and still fits the smallest chunk.
                const int8_t vr = static_cast<int8_t>(px.r - prev.r);
                const int8_t vg = static_cast<int8_t>(px.g - prev.g);
                const int8_t vb = static_cast<int8_t>(px.b - prev.b);
                const int8_t vg_r = static_cast<int8_t>(vr - vg);
                const int8_t vg_b = static_cast<int8_t>(vb - vg);
                if (vr > -3 && vr < 2 && vg > -3 && vg < 2 && vb > -3 && vb < 2) {
                    // Each difference of -2 to 1 is stored plus 2: changes of 1, -2 and 0 become
                    // 3, 0 and 2, so the byte is 0x72.
                    out->push_back(
                        static_cast<unsigned char>(OP_DIFF | (vr + 2) << 4 | (vg + 2) << 2 | (vb + 2)));
                } else if (vg_r > -9 && vg_r < 8 && vg > -33 && vg < 32 && vg_b > -9 && vg_b < 8) {
                    // Red and blue are stored relative to green's change. For changes of 10, 12
                    // and 8 the bytes are 0x80 | 44 = 0xac and, from -2 and -4 plus 8 each, 0x64.
                    out->push_back(static_cast<unsigned char>(OP_LUMA | (vg + 32)));
                    out->push_back(static_cast<unsigned char>((vg_r + 8) << 4 | (vg_b + 8)));
                } else {
                    const unsigned char rgb[4] = {OP_RGB, px.r, px.g, px.b};
                    out->insert(out->end(), rgb, rgb + 4);
                }
            } else {
                const unsigned char rgba[5] = {OP_RGBA, px.r, px.g, px.b, px.a};
                out->insert(out->end(), rgba, rgba + 5);
            }
        }
        prev = px;
    }
    out->insert(out->end(), END_MARK, END_MARK + sizeof END_MARK);
    return true;
}

// A failed write or close removes the file, so no partial picture stays behind. An image that
// cannot be encoded leaves an earlier file at the path untouched.
bool qoi_write(const char *path, const Image &image) {
    std::vector<unsigned char> bytes;
    if (!path || !qoi_encode(image, &bytes)) return false;
    FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}

// The pixels are handed over only after the last one is decoded; each failure after the allocation
// frees them first. On success the caller has to free the image.
bool qoi_decode(const unsigned char *bytes, size_t size, Image *out) {
    *out = Image{nullptr, 0, 0};
    if (!bytes || size < HEADER_SIZE + sizeof END_MARK || std::memcmp(bytes, "qoif", 4) != 0) return false;
    const uint32_t w = get_u32(bytes + 4);
    const uint32_t h = get_u32(bytes + 8);
    const unsigned char channels = bytes[12], colourspace = bytes[13];
    if ((channels != 3 && channels != 4) || colourspace > 1) return false;
    if (w == 0 || h == 0 || w > uint32_t(IMAGE_MAX_SIDE) || h > uint32_t(IMAGE_MAX_SIDE) ||
        size_t(w) * size_t(h) * 4 > IMAGE_MAX_BYTES)
        return false;
    // Every chunk gives at least one pixel, and a run at most 62: a file too
    // short for its size is refused before any pixel memory is taken.
    const size_t pixels = size_t(w) * size_t(h);
    const size_t chunks_end = size - sizeof END_MARK;
    if ((chunks_end - HEADER_SIZE) * 62 < pixels) return false;
    Image image = platform_image_alloc(static_cast<int>(w), static_cast<int>(h));
    if (!image.data) return false;

    Px index[64] = {};
    Px px{0, 0, 0, 255};
    size_t p = HEADER_SIZE;
    int run = 0;
    unsigned char *dst = image.data;
    for (size_t i = 0; i < pixels; ++i, dst += 4) {
        if (run > 0) {
            --run;
        } else {
            if (p >= chunks_end) {
                platform_image_free(&image);
                return false;
            }
            const unsigned char b1 = bytes[p++];
            // These two share their top bits with OP_RUN, so the whole byte must be compared
            // before any masking.
            if (b1 == OP_RGB || b1 == OP_RGBA) {
                const size_t need = b1 == OP_RGB ? 3 : 4;
                if (chunks_end - p < need) {
                    platform_image_free(&image);
                    return false;
                }
                px.r = bytes[p];
                px.g = bytes[p + 1];
                px.b = bytes[p + 2];
                if (b1 == OP_RGBA) px.a = bytes[p + 3];
                p += need;
            } else if ((b1 & MASK_2) == OP_INDEX) {
                px = index[b1];
            } else if ((b1 & MASK_2) == OP_DIFF) {
                px.r = static_cast<unsigned char>(px.r + ((b1 >> 4) & 3) - 2);
                px.g = static_cast<unsigned char>(px.g + ((b1 >> 2) & 3) - 2);
                px.b = static_cast<unsigned char>(px.b + (b1 & 3) - 2);
            } else if ((b1 & MASK_2) == OP_LUMA) {
                if (p >= chunks_end) {
                    platform_image_free(&image);
                    return false;
                }
                const unsigned char b2 = bytes[p++];
                const int vg = (b1 & 0x3f) - 32;
                px.r = static_cast<unsigned char>(px.r + vg - 8 + ((b2 >> 4) & 0x0f));
                px.g = static_cast<unsigned char>(px.g + vg);
                px.b = static_cast<unsigned char>(px.b + vg - 8 + (b2 & 0x0f));
            } else {
                // The current pixel is the first of the run, so only the stored count is left
                // over: 0xc4 gives this pixel and four more.
                run = b1 & 0x3f;
            }
            // Later index chunks refer to this table, so it must be updated after the pixel is
            // complete, alpha included.
            index[hash_of(px)] = px;
        }
        dst[0] = px.r;
        dst[1] = px.g;
        dst[2] = px.b;
        dst[3] = channels == 4 ? px.a : 255;
    }
    *out = image;
    return true;
}
