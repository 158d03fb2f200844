// Pictures in memory: PNG round trips and the refusal of damaged or oversized
// pictures before any pixel memory is taken.
#include "platform/platform_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <zlib.h>

#include "support/temp_dir.h"

namespace {

// Gives each channel a pattern of its own, so swapped channels, swapped axes or a lost alpha show
// up in a byte comparison. Colours wrap at 256: x = 7 gives 280, stored as 24. The caller frees
// the image.
Image checker(int w, int h) {
    Image image = platform_image_alloc(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char *p = image.data + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<unsigned char>(x * 40);
            p[1] = static_cast<unsigned char>(y * 40);
            p[2] = (x + y) % 2 ? 255 : 0;
            p[3] = static_cast<unsigned char>(255 - x);
        }
    }
    return image;
}

std::vector<unsigned char> png_of(int w, int h) {
    Image image = checker(w, h);
    std::vector<unsigned char> png;
    EXPECT_TRUE(platform_png_encode(image, &png));
    platform_image_free(&image);
    return png;
}

// Patches a PNG header field in place. The width is at byte 16, after the 8-byte signature, the
// chunk length and the chunk type; the height follows at byte 20.
void put_be32(std::vector<unsigned char> &bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

TEST(PlatformImage, PngRoundTripKeepsEveryByte) {
    std::vector<unsigned char> png = png_of(5, 3);
    Image back;
    char why[128] = "";
    ASSERT_TRUE(platform_image_decode(".png", png.data(), png.size(), &back, why, sizeof why)) << why;
    Image original = checker(5, 3);
    ASSERT_EQ(back.width, 5);
    ASSERT_EQ(back.height, 3);
    EXPECT_EQ(std::memcmp(back.data, original.data, 5 * 3 * 4), 0);
    platform_image_free(&back);
    platform_image_free(&original);
    EXPECT_EQ(back.data, nullptr);
    EXPECT_EQ(back.width, 0);
}

// An image-data chunk of no bytes is legal and carries nothing, wherever it stands.
TEST(PlatformImage, EmptyDataChunksAreIgnored) {
    std::vector<unsigned char> png = png_of(5, 3);
    std::vector<unsigned char> chunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0};
    // A PNG chunk's checksum covers its type and data but not its length, so for an empty chunk it
    // is taken over the four type bytes.
    put_be32(chunk, 8, static_cast<uint32_t>(crc32(0, chunk.data() + 4, 4)));
    // The signature is 8 bytes, and the header chunk has 13 bytes of data within 12 bytes of
    // length, type and checksum, so the next chunk starts at byte 33.
    const size_t after_header = 8 + 12 + 13;
    const size_t before_end = png.size() - 12;
    // The insertion near the end comes first, because one at the front would shift before_end. The
    // closing chunk is 12 bytes long, having no data.
    png.insert(png.begin() + before_end, chunk.begin(), chunk.end());
    png.insert(png.begin() + after_header, chunk.begin(), chunk.end());
    png.insert(png.begin() + after_header, chunk.begin(), chunk.end());
    Image back;
    char why[128] = "";
    ASSERT_TRUE(platform_image_decode(".png", png.data(), png.size(), &back, why, sizeof why)) << why;
    Image original = checker(5, 3);
    ASSERT_EQ(back.width, 5);
    ASSERT_EQ(back.height, 3);
    EXPECT_EQ(std::memcmp(back.data, original.data, 5 * 3 * 4), 0);
    platform_image_free(&back);
    platform_image_free(&original);

    // With nothing but empty data chunks there is no picture.
    std::vector<unsigned char> hollow(png.begin(), png.begin() + after_header);
    hollow.insert(hollow.end(), chunk.begin(), chunk.end());
    hollow.insert(hollow.end(), png.end() - 12, png.end());
    EXPECT_FALSE(platform_image_decode(".png", hollow.data(), hollow.size(), &back, why, sizeof why));
    EXPECT_NE(std::strstr(why, "damaged"), nullptr) << why;
    EXPECT_EQ(back.data, nullptr);
}

TEST(PlatformImage, FileTypeIsMatchedWithoutCase) {
    std::vector<unsigned char> png = png_of(2, 2);
    Image image;
    // Also shows that a caller may pass no reason buffer, as a null pointer with size 0.
    ASSERT_TRUE(platform_image_decode(".PNG", png.data(), png.size(), &image, nullptr, 0));
    platform_image_free(&image);
}

TEST(PlatformImage, BadPicturesGiveAClearReasonAndNoImage) {
    std::vector<unsigned char> good = png_of(16, 16);
    std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<unsigned char> huge = good;
    // The patches leave the header chunk's old checksum in place; the expected messages are
    // nevertheless those about the size.
    put_be32(huge, 16, 100000);
    put_be32(huge, 20, 100000);
    std::vector<unsigned char> wide = good;
    put_be32(wide, 16, 9000);
    put_be32(wide, 20, 1);
    std::vector<unsigned char> big_area = good;
    // Each side is just within the limit, but at 4 bytes a pixel the picture needs 8192 * 8192 * 4
    // bytes = 256 MiB, so the memory limit has to catch it.
    put_be32(big_area, 16, 8192);
    put_be32(big_area, 20, 8192);
    std::vector<unsigned char> zero = good;
    put_be32(zero, 16, 0);
    std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        const char *name;
        const char *type;
        const std::vector<unsigned char> *bytes;
        const char *reason;
    } cases[] = {
        {"truncated", ".png", &truncated, "damaged"},
        {"100000 x 100000", ".png", &huge, "100000 x 100000 pixels, more than 8192 a side"},
        {"9000 wide", ".png", &wide, "more than 8192 a side"},
        {"8192 x 8192", ".png", &big_area, "MiB"},
        {"zero width", ".png", &zero, "0 x 16"},
        {"not a PNG", ".png", &text, "not a PNG file"},
        {"another type", ".bmp", &good, "only PNG"},
        {"no type", "", &good, "only PNG"},
    };
    for (const Case &c : cases) {
        // The image starts with a made-up pointer and size, so the checks below prove that a
        // refusal resets it.
        Image image = {reinterpret_cast<unsigned char *>(1), 7, 7};
        char why[160] = "";
        EXPECT_FALSE(platform_image_decode(c.type, c.bytes->data(), c.bytes->size(), &image, why, sizeof why))
            << c.name;
        EXPECT_EQ(image.data, nullptr) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    Image image;
    EXPECT_FALSE(platform_image_decode(".png", nullptr, 0, &image, nullptr, 0));
}

TEST(PlatformImage, AllocationRefusesSizesOutOfRange) {
    struct Case {
        // The allocator takes sides up to 16384, more than the 8192 the decoder accepts.
        int w, h;
        bool made;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, -3, false}, {16384, 1, true}, {16385, 1, false}};
    for (const Case &c : cases) {
        Image image = platform_image_alloc(c.w, c.h);
        EXPECT_EQ(image.data != nullptr, c.made) << c.w << " x " << c.h;
        if (image.data) {
            // Fresh pixels start at zero.
            EXPECT_EQ(image.data[0], 0);
        }
        // Refused sizes pass through here too, so freeing an image without pixels has to work.
        platform_image_free(&image);
    }
}

TEST(PlatformImage, PngWriteMakesAFileOrNothing) {
    TempDir tmp;
    Image image = checker(3, 3);
    std::string path = tmp / "shot.png";
    ASSERT_TRUE(platform_png_write(path.c_str(), image));
    std::string bytes = read_file_text(path);
    ASSERT_GT(bytes.size(), 8u);
    // The first byte of a PNG signature is not a letter, hence the start at 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Missing folders are not created for the caller, and a picture without pixels must not leave
    // a file behind.
    EXPECT_FALSE(platform_png_write((tmp / "missing/folder/shot.png").c_str(), image));
    Image empty = {nullptr, 0, 0};
    EXPECT_FALSE(platform_png_write((tmp / "empty.png").c_str(), empty));
    EXPECT_FALSE(path_exists(tmp / "empty.png"));
    platform_image_free(&image);
}

}  // namespace
