// The PNG writer, checked by reading its files back: chunk layout, CRCs and the
// inflated rows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "extract/ex_io.h"
#include "extract/ex_png.h"
#include "extract/ex_test_support.h"
#include "support/temp_dir.h"

namespace {

// Writes PNG files with ex_write_png_rgba and takes them apart again with a small reader of its
// own, using zlib for the checksums and the inflating. slurp loads the file, read_chunks splits it
// into Chunk records, and inflate_all unpacks the IDAT data for comparison with the source pixels.
// Further tests cover parent folders, refused sizes and paths, and the bytes of a single chunk
// from write_chunk.
struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// PNG stores its integers with the high byte first.
uint32_t be32(const uint8_t *p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Gives an empty vector when the read fails, which read_chunks then reports as a bad signature.
std::vector<uint8_t> slurp(const std::string &path) {
    size_t n = 0;
    unsigned char *b = ex_read_file(path.c_str(), &n);
    std::vector<uint8_t> v;
    if (b) v.assign(b, b + n);
    std::free(b);
    return v;
}

// Splits a PNG file into chunks, checking the signature and every CRC.
std::vector<Chunk> read_chunks(const std::vector<uint8_t> &f) {
    static const uint8_t sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<Chunk> out;
    if (f.size() < 8 || std::memcmp(f.data(), sig, 8) != 0) {
        ADD_FAILURE() << "bad signature";
        return out;
    }
    size_t at = 8;
    // A chunk takes 12 bytes besides its data: 4 for the length, 4 for the type and 4 for the CRC.
    while (at + 12 <= f.size()) {
        const uint32_t len = be32(&f[at]);
        // A length that runs past the file ends the loop with bytes left over, so the size check
        // after the loop fails instead of the code reading out of range.
        if (at + 12 + len > f.size()) break;
        Chunk c{std::string(reinterpret_cast<const char *>(&f[at + 4]), 4),
                std::vector<uint8_t>(f.begin() + static_cast<long>(at + 8),
                                     f.begin() + static_cast<long>(at + 8 + len))};
        // The CRC covers the type and the data but not the length field, so it starts at offset 4
        // and spans 4 + len bytes.
        const uLong crc = crc32(0L, &f[at + 4], 4 + len);
        EXPECT_EQ(be32(&f[at + 8 + len]), static_cast<uint32_t>(crc)) << "CRC of " << c.type;
        out.push_back(std::move(c));
        at += 12 + len;
    }
    EXPECT_EQ(at, f.size()) << "trailing bytes";
    return out;
}

std::vector<uint8_t> inflate_all(const std::vector<uint8_t> &z, size_t expect) {
    // The 16 spare bytes let a slightly overlong stream inflate fully, so it shows up as a wrong
    // size in the caller and not as a zlib buffer error.
    std::vector<uint8_t> out(expect + 16);
    uLongf n = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &n, z.data(), static_cast<uLong>(z.size())), Z_OK);
    out.resize(n);
    return out;
}

TEST(PngWriter, FilesReadBackToTheirPixels) {
    TempDir tmp;
    const std::string dir = tmp.path();
    const struct { int w, h; } sizes[] = {{1, 1}, {3, 2}, {1, 7}, {320, 200}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const auto rgba =
            ex_test_noise(static_cast<size_t>(s.w * s.h * 4), static_cast<uint32_t>(s.w + s.h), 256);
        const std::string path = dir + "/p" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
        ASSERT_EQ(ex_write_png_rgba(path.c_str(), s.w, s.h, rgba.data()), 0);
        const auto chunks = read_chunks(slurp(path));
        // Exactly three chunks means that all pixel data sits in a single IDAT, which is why
        // chunks[1] can be inflated by itself.
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        EXPECT_TRUE(chunks[2].data.empty());
        ASSERT_EQ(chunks[0].data.size(), 13u);
        EXPECT_EQ(be32(&chunks[0].data[0]), static_cast<uint32_t>(s.w));
        EXPECT_EQ(be32(&chunks[0].data[4]), static_cast<uint32_t>(s.h));
        // Bit depth 8 and colour type 6, which is RGBA, then the default compression and filter
        // methods and no interlacing.
        EXPECT_EQ(std::vector<uint8_t>(chunks[0].data.begin() + 8, chunks[0].data.end()),
                  (std::vector<uint8_t>{8, 6, 0, 0, 0}));
        const size_t row = static_cast<size_t>(s.w) * 4;
        // Every row has one filter byte in front. For 3x2 a row is 12 bytes, so the inflated data
        // is (12 + 1) * 2 = 26.
        const auto raw = inflate_all(chunks[1].data, (row + 1) * static_cast<size_t>(s.h));
        ASSERT_EQ(raw.size(), (row + 1) * static_cast<size_t>(s.h));
        for (int y = 0; y < s.h; ++y) {
            const uint8_t *r = &raw[static_cast<size_t>(y) * (row + 1)];
            EXPECT_EQ(r[0], 0) << "filter byte of row " << y;
            // Filter 0 leaves the bytes as they are, so rows compare directly. The strides differ:
            // in the 3x2 image, row 1 starts at 13 in raw and at 12 in rgba.
            EXPECT_EQ(std::memcmp(r + 1, &rgba[static_cast<size_t>(y) * row], row), 0) << "row " << y;
        }
    }
}

TEST(PngWriter, CreatesParentFolders) {
    TempDir tmp;
    const std::string path = tmp / "a/b/c/pic.png";
    const uint8_t px[4] = {1, 2, 3, 4};
    ASSERT_EQ(ex_write_png_rgba(path.c_str(), 1, 1, px), 0);
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
}

TEST(PngWriter, Refusals) {
    TempDir tmp;
    const std::string dir = tmp.path();
    const uint8_t px[16] = {0};
    // Bad dimensions are refused silently, while a failed write is reported. The overlong parent
    // gives two messages: one naming the parent, whose length is dir plus a slash and 1100
    // letters, then the writer's own with the full path.
    const struct {
        const char *label;
        std::string path;
        int w, h;
        std::string message;
    } cases[] = {
        {"zero width", dir + "/w0.png", 0, 1, ""},
        {"negative height", dir + "/h.png", 1, -3, ""},
        {"a folder in the way", dir, 1, 1, "extract_png: cannot write " + dir + "\n"},
        {"parent of 1,024 characters", dir + "/" + std::string(1100, 'd') + "/x.png", 1, 1,
         "extract: path too long (" + std::to_string(dir.size() + 1101) + " characters): " + dir + "/" +
             std::string(1100, 'd') + "\n" + "extract_png: cannot write " + dir + "/" +
             std::string(1100, 'd') + "/x.png\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ex_write_png_rgba(c.path.c_str(), c.w, c.h, px), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    struct stat st;
    // The refusal of a zero width must not leave a file behind.
    EXPECT_NE(stat((dir + "/w0.png").c_str(), &st), 0);
}

TEST(PngWriter, EndChunkBytes) {
    TempDir tmp;
    const std::string path = tmp / "chunk.bin";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(write_chunk(f, "IEND", nullptr, 0), 0);
    // A chunk type has exactly four characters. The refused call must also write nothing, since
    // the file is expected to hold only the 12 bytes of the first chunk.
    EXPECT_EQ(write_chunk(f, "TOOLONG", nullptr, 0), -1);
    // Closing flushes the buffered bytes to disk, so it has to come before slurp reads the file.
    std::fclose(f);
    EXPECT_EQ(slurp(path), (std::vector<uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

}  // namespace
