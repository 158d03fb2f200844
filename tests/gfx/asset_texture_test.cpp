// Pictures and the palette read through the pack stack: missing, damaged and
// oversized pictures, and palette files of each length.
#include "gfx/asset_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classicgen/crafted_packs.h"
#include "gfx/palette.h"
#include "pack/pack_stack.h"
#include "platform/platform_window.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace {

// Writes small packs with good, damaged and oversized pictures and with palettes of different
// lengths, then loads them by pack path and checks both the result and the exact text printed. The
// fixture opens one pack and pushes it on the global stack, where the loaders find it, and clears
// the stack afterwards. The budget test builds a pack of its own because it needs large pictures,
// sized by the texture memory still free. Every picture here is encoded in memory and returned as
// bytes, so a test can cut or alter it before writing it.
std::string png_bytes(int w, int h, PackedRgba colour) {
    Image image = gfx_image_solid(w, h, colour);
    std::vector<unsigned char> png;
    EXPECT_TRUE(platform_png_encode(image, &png));
    gfx_image_free(image);
    return std::string(png.begin(), png.end());
}

class PackPictures : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(surface.ok());
        std::string good = png_bytes(6, 4, 0xff3366ccu);
        std::string huge = good;
        const unsigned char claim[8] = {0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0};  // 100000 x 100000
        // A PNG keeps its width and height at bytes 16 to 23, after the 8-byte signature and the
        // length and type of the first chunk. Both are big-endian, and 0x000186a0 is 100000. The
        // pixel data and the chunk's checksum stay those of the small picture.
        for (int i = 0; i < 8; ++i)
            huge[16 + i] = static_cast<char>(claim[i]);
        dir.write("pack/game.json", "{}");
        dir.write("pack/art/good.png", good);
        dir.write("pack/art/upper.PNG", good);
        dir.write("pack/art/cut.png", good.substr(0, good.size() / 2));
        dir.write("pack/art/huge.png", huge);
        // The same good bytes without an extension, so the refusal can only come from the name.
        dir.write("pack/art/noext", good);
        dir.write("pack/art/empty.png", "");
        // One byte less than the 768 that 256 entries of three bytes need.
        dir.write("pack/palettes/short.bin", std::string(767, '\x7f'));
        std::string full;
        // Three different values per entry reveal swapped channels or a wrong offset. Entry 128,
        // for example, is 128, 127, 64.
        for (int i = 0; i < 256; ++i)
            full += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
        full += "beyond the 768 bytes";
        dir.write("pack/palettes/full.bin", full);
        // Captured and dropped, so the text of opening the pack does not mix with the loader's
        // output that the tests compare.
        testing::internal::CaptureStdout();
        Pack *pack = pack_open((dir / "pack").c_str());
        testing::internal::GetCapturedStdout();
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(pack_stack_push(pack));
    }
    void TearDown() override {
        pack_stack_clear();
        // Puts the fallback colours back, since the palette is global and a test may have replaced
        // it.
        palette_init(nullptr);
    }
    // Loads the picture and returns what was printed.
    static std::string load(const char *path, Texture *out) {
        testing::internal::CaptureStdout();
        *out = LoadAssetTexture(path);
        return testing::internal::GetCapturedStdout();
    }
    ScopedHeadless surface{32, 32};
    TempDir dir;
};

TEST_F(PackPictures, GoodPicturesBecomeTexturesWithoutAWord) {
    // The second name shows that the extension is matched without regard to case.
    for (const char *path : {"art/good.png", "art/upper.PNG"}) {
        Texture t;
        EXPECT_EQ(load(path, &t), "") << path;
        EXPECT_NE(t.id, 0u) << path;
        EXPECT_EQ(t.width, 6);
        EXPECT_EQ(t.height, 4);
        gfx_texture_free(t);
    }
}

TEST_F(PackPictures, MissingAndBadPicturesGiveTheEmptyTextureAndOneLine) {
    struct Case {
        const char *path;
        // The line for the cut picture has no newline because the message may continue with
        // details. The others are given to their end.
        std::string line;
    } cases[] = {
        {"art/absent.png", "LoadAssetTexture: not in pack: art/absent.png\n"},
        {"art/empty.png", "LoadAssetTexture: not in pack: art/empty.png\n"},
        {"art/cut.png", "LoadAssetTexture: cannot read art/cut.png: the PNG data is damaged"},
        {"art/huge.png",
         "LoadAssetTexture: cannot read art/huge.png: the picture claims 100000 x 100000 pixels, more than "
         "8192 a "
         "side\n"},
        {"art/noext",
         "LoadAssetTexture: cannot read art/noext: pictures of type \"\" are not read, only PNG\n"},
    };
    for (const Case &c : cases) {
        // Filled with sevens, so the zeros expected below must have been written by the loader.
        Texture t = {7, 7, 7};
        std::string out = load(c.path, &t);
        EXPECT_EQ(t.id, 0u) << c.path;
        EXPECT_EQ(t.width, 0) << c.path;
        EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
        // Together with the prefix test above, this holds each failure to a single line, including
        // the one whose ending is not spelled out.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    Texture t;
    // A null path is reported like a missing picture, with nothing where the name would stand.
    EXPECT_EQ(load(nullptr, &t), "LoadAssetTexture: not in pack: \n");
}

TEST_F(PackPictures, WithoutAWindowAPictureDecodesButMakesNoTexture) {
    // Closes the window the fixture opened. The picture is still found and decoded, so nothing is
    // printed, and the missing texture shows only in the id.
    platform_window_close();
    Texture t;
    EXPECT_EQ(load("art/good.png", &t), "");
    EXPECT_EQ(t.id, 0u);
}

// The pictures held at once have a budget: one past it is left out with its
// line, before any of its pixels are decoded, and room freed is room again.
TEST(PictureBudget, PicturesPastTheBudgetAreLeftOutUndecoded) {
    ScopedHeadless surface{32, 32};
    ASSERT_TRUE(surface.ok());
    constexpr int kSide = 4096;  // 64 MiB of pixels, the most one picture may hold
    constexpr size_t kBytes = size_t(kSide) * kSide * 4;
    // Other textures may already be held. Taking the smaller value keeps the unsigned subtraction
    // from wrapping round if they exceed the budget.
    const size_t room = PICTURE_BUDGET_BYTES - std::min(platform_texture_bytes(), PICTURE_BUDGET_BYTES);
    // With a budget of 256 MiB and nothing else held this is 4. Even a small texture already held
    // brings it down to 3.
    const int fit = int(room / kBytes);
    TempDir dir;
    dir.write("pack/game.json", "{}");
    const std::string zeros = crafted_png_zeros(kSide, kSide);
    // Two pictures more than fit, so the refusal is seen twice in a row and a refused picture is
    // shown to take up no room.
    for (int i = 0; i <= fit + 1; ++i)
        dir.write("pack/art/p" + std::to_string(i) + ".png", zeros);
    testing::internal::CaptureStdout();
    Pack *pack = pack_open((dir / "pack").c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(pack_stack_push(pack));

    std::vector<Texture> held;
    for (int i = 0; i <= fit + 1; ++i) {
        const std::string path = "art/p" + std::to_string(i) + ".png";
        SCOPED_TRACE(path);
        testing::internal::CaptureStdout();
        Texture t = LoadAssetTexture(path.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        // Must hold after every load, whether the picture was taken or left out.
        EXPECT_LE(platform_texture_bytes(), PICTURE_BUDGET_BYTES);
        if (i < fit) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(t.width, kSide);
            held.push_back(t);
        } else {
            EXPECT_EQ(out, "LoadAssetTexture: left out " + path +
                               ": its 4096 x 4096 pixels would take the pictures past 256 MiB\n");
            EXPECT_EQ(t.id, 0u);
        }
    }
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(held.empty());
    // Gives back 64 MiB, exactly the room the next load needs.
    gfx_texture_free(held.back());
    held.pop_back();
    testing::internal::CaptureStdout();
    Texture again = LoadAssetTexture("art/p0.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(again.id, 0u);
    gfx_texture_free(again);
    for (Texture t : held)
        gfx_texture_free(t);
    // This test has no fixture to clear the global stack for it.
    pack_stack_clear();
}

TEST_F(PackPictures, PaletteFileReplacesAllEntriesOnlyWhenComplete) {
    // Marks one entry among the first sixteen and one beyond, so it shows if a failed load leaves
    // old colours in either part.
    PAL[3] = 0x12345678u;
    PAL[200] = 0x12345678u;
    EXPECT_FALSE(palette_init("palettes/short.bin"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PAL[i], FALLBACK_16[i]) << i;
    // Entries past the sixteen fallback colours become opaque black, not the 0x7f bytes of the
    // short file.
    EXPECT_EQ(PAL[200], 0xff000000u);
    // A packed colour holds alpha in the top byte, then blue, green and red: 0xaa is 170 red and
    // 0x55 is 85 green.
    EXPECT_EQ(PAL[6], 0xff0055aau);  // brown: 170, 85, 0
    EXPECT_EQ(PAL[15], 0xffffffffu);

    EXPECT_TRUE(palette_init("palettes/full.bin"));
    for (int i : {0, 1, 15, 128, 255}) {
        // The file's bytes are red, green, blue, so the first goes to the lowest byte. Entry 128
        // becomes 0xff407f80.
        PackedRgba want =
            0xff000000u | (PackedRgba(i / 2) << 16) | (PackedRgba(255 - i) << 8) | PackedRgba(i);
        EXPECT_EQ(PAL[i], want) << i;
    }
    // A failed load after a good one goes back to the fallback and does not keep the colours
    // loaded before.
    EXPECT_FALSE(palette_init("palettes/absent.bin"));
    EXPECT_EQ(PAL[1], FALLBACK_16[1]);
    EXPECT_FALSE(palette_init(""));
    EXPECT_FALSE(palette_init(nullptr));
}

}  // namespace
