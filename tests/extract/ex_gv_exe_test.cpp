// Unpacking GV.EXE: the packed layout the generator writes, the unpacked form passed
// through, and broken headers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_test_support.h"

namespace {

// Runs ex_unpack_gv_exe on generated executables and on damaged copies of them, comparing return
// code, output bytes and the exact stderr text. Unpacked makes the call in its constructor, copies
// the result and frees the C buffer, so the tests handle plain vectors. The damaged files come
// from bad_exes, which patches header fields of one good packed file with put16. Images come from
// image_of, which must give the same bytes for the same size, because BrokenFiles rebuilds its
// expected image instead of storing it.
struct Unpacked {
    int rc = 0;
    std::vector<uint8_t> bytes;
    std::string err;
    explicit Unpacked(const std::vector<uint8_t> &file) {
        unsigned char *out = nullptr;
        // A nonzero start value, so the zero expected after a failure proves that the function
        // wrote the size itself.
        size_t out_size = 12345;
        testing::internal::CaptureStderr();
        rc = ex_unpack_gv_exe(file.data(), file.size(), &out, &out_size);
        err = testing::internal::GetCapturedStderr();
        if (out) bytes.assign(out, out + out_size);
        if (rc != 0) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(out_size, 0u);
        }
        std::free(out);
    }
};

// Stores the low 16 bits of v with the low byte first, as MZ header fields are laid out: 0x1000
// becomes 00 10.
void put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

std::vector<uint8_t> image_of(size_t n) {
    auto img = ex_test_noise(n, static_cast<uint32_t>(n) + 5, 40);
    for (size_t i = 0; i < n; i += 97)
        img[i] = 255;
    return img;
}

TEST(GvExe, PackedRoundTrip) {
    // With the 32-byte header added, 479, 480 and 481 give 511, 512 and 513 bytes, one either side
    // of a full 512-byte page, and 992 gives exactly two pages.
    for (size_t n : {1u, 2u, 479u, 480u, 481u, 992u, 4096u, 32768u, 200000u}) {
        SCOPED_TRACE(n);
        const auto image = image_of(n);
        CgBytes packed, unpacked;
        std::string why;
        ASSERT_TRUE(cg_gv_exe_packed(image, &packed, &why)) << why;
        Unpacked u(packed);
        ASSERT_EQ(u.rc, 0);
        EXPECT_EQ(u.err, "");
        ASSERT_EQ(u.bytes.size(), n + 32);
        std::vector<uint8_t> header(32, 0);
        header[0] = 'M';
        header[1] = 'Z';
        // MZ headers count their own size in 16-byte paragraphs, so 2 stands for the 32 bytes in
        // front of the image.
        header[8] = 2;
        header[24] = 28;
        EXPECT_EQ(std::vector<uint8_t>(u.bytes.begin(), u.bytes.begin() + 32), header);
        EXPECT_EQ(std::vector<uint8_t>(u.bytes.begin() + 32, u.bytes.end()), image);
        // The unpacked variant is that same buffer, and it passes through unchanged.
        if (cg_gv_exe_unpacked(image, &unpacked, &why)) {
            EXPECT_EQ(unpacked, u.bytes);
            Unpacked again(unpacked);
            EXPECT_EQ(again.rc, 0);
            EXPECT_EQ(again.bytes, unpacked);
            EXPECT_EQ(again.err, "extract: GV.EXE is not COMPRESSOR-packed; reading it as it is\n");
        } else {
            // The unpacked form may be refused only for files of up to 516 bytes, that is, images
            // of up to 484. From 992 upwards a refusal fails the test.
            EXPECT_LE(n + 32, 516u) << why;
        }
    }
}

TEST(GvExe, SecondHeaderOfA32KImage) {
    CgBytes packed;
    // 32768 + 32 = 32800 bytes, which is 64 full pages and 32 bytes more, hence 65 pages with 32
    // in the last.
    ASSERT_TRUE(cg_gv_exe_packed(image_of(32768), &packed, nullptr));
    EXPECT_EQ(packed[1024 + 2] | (packed[1024 + 3] << 8), 32);  // bytes in the last page
    EXPECT_EQ(packed[1024 + 4] | (packed[1024 + 5] << 8), 65);  // pages
    EXPECT_EQ(packed[1024 + 8], 2);                             // header paragraphs
}

TEST(GvExe, EncoderRefusals) {
    CgBytes out;
    std::string why;
    EXPECT_FALSE(cg_gv_exe_packed({}, &out, &why));
    // One byte over 16 MiB.
    EXPECT_FALSE(cg_gv_exe_packed(CgBytes((size_t{16} << 20) + 1, 0), &out, &why));
    EXPECT_FALSE(cg_gv_exe_unpacked(CgBytes(484, 0), &out, &why));  // 516 bytes in all
    CgBytes marked(1000, 0);
    // Image offset 480 is file offset 512 once the 32-byte header is in front. At 1032 bytes the
    // file is long enough, so the refusal has to come from these three bytes.
    marked[480] = 0xE9;
    marked[481] = 0x99;
    marked[482] = 0x00;
    EXPECT_FALSE(cg_gv_exe_unpacked(marked, &out, &why));
    EXPECT_FALSE(why.empty());
}

struct BadExe {
    const char *label;
    std::vector<uint8_t> file;
    int rc;
    std::string message;
};

std::vector<BadExe> bad_exes() {
    CgBytes good;
    EXPECT_TRUE(cg_gv_exe_packed(image_of(4096), &good, nullptr));
    std::vector<BadExe> t;
    t.push_back({"516 bytes", std::vector<uint8_t>(516, 'M'), -1, "extract: GV.EXE too small (516 bytes)\n"});
    t.push_back({"empty", {}, -1, "extract: GV.EXE too small (0 bytes)\n"});
    {
        auto f = good;
        f[1] = 'X';
        t.push_back({"no MZ", f, -1, "extract: not an MZ executable\n"});
    }
    {
        auto f = good;
        put16(f, 2, 0);
        put16(f, 4, 0);
        t.push_back({"first image of length 0", f, -1, "extract: bogus packed-data offset 0x0\n"});
        // Changes pile up on the same copy: the last-page field is still 0, so the length is
        // 0x1000 * 512 = 0x200000.
        put16(f, 4, 0x1000);
        t.push_back({"second header past the end", f, -1, "extract: bogus packed-data offset 0x200000\n"});
        // A nonzero last-page count replaces one full page: 0 * 512 - (512 - 100) = -412, printed
        // as the unsigned 0xfffffe64.
        put16(f, 2, 100);
        put16(f, 4, 0);
        t.push_back({"negative first image length", f, -1, "extract: bogus packed-data offset 0xfffffe64\n"});
    }
    {
        auto f = good;
        put16(f, 1024 + 2, 32);
        put16(f, 1024 + 4, 1);
        put16(f, 1024 + 8, 2);  // 32 - 32 = 0 bytes
        t.push_back({"unpacked size 0", f, -1, "extract: bogus expected unpacked size 0\n"});
        // 40000 * 512 - 480 - 32 = 20479488, above the limit of 16777216.
        put16(f, 1024 + 4, 40000);  // about 20 MB
        t.push_back(
            {"unpacked size above 16 MiB", f, -1, "extract: bogus expected unpacked size 20479488\n"});
    }
    {
        auto f = good;
        // Both fields must grow. 10000 paragraphs are 160000 header bytes, and with the old page
        // count the unpacked size would go negative and trip the size check first. 20000 pages
        // keep it positive and below 16 MiB.
        put16(f, 1024 + 4, 20000);
        put16(f, 1024 + 8, 10000);
        t.push_back({"stream offset past the end", f, -1, "extract: packed-stream offset out of range\n"});
    }
    {
        // Claim 100 bytes more than the stream holds: a warning, and the rest stays zero.
        auto f = good;
        // 4228 bytes are written as 9 pages with 132 in the last: 8 * 512 + 132. Less the 32-byte
        // header, the unpacker expects 4196.
        const uint32_t total = 4096 + 32 + 100;
        put16(f, 1024 + 2, total % 512);
        put16(f, 1024 + 4, (total + 511) / 512);
        t.push_back({"stream shorter than expected", f, 0,
                     "extract: unpacker decoded 4096 of expected 4196 bytes\n"});
    }
    return t;
}

TEST(GvExe, BrokenFiles) {
    for (const BadExe &c : bad_exes()) {
        SCOPED_TRACE(c.label);
        Unpacked u(c.file);
        EXPECT_EQ(u.rc, c.rc);
        EXPECT_EQ(u.err, c.message);
        if (c.rc == 0) {
            ASSERT_EQ(u.bytes.size(), 4196u + 32);
            EXPECT_EQ(std::vector<uint8_t>(u.bytes.begin() + 32, u.bytes.begin() + 32 + 4096),
                      image_of(4096));
            EXPECT_EQ(std::vector<uint8_t>(u.bytes.end() - 100, u.bytes.end()), std::vector<uint8_t>(100, 0));
        }
    }
}

}  // namespace
