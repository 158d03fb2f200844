// Damaged classic files: deterministic byte corruption of well-formed archives,
// executables and pictures must never make a reader read or write out of bounds
// (the sanitizers watch) nor claim more than the input holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_test_support.h"
#include "extract/ex_vga.h"

namespace {

// Copies of `good` with a few bytes overwritten or the tail cut off.
std::vector<std::vector<uint8_t>> damaged(const std::vector<uint8_t> &good, uint32_t seed, int copies) {
    std::vector<std::vector<uint8_t>> out;
    // The seed fixes the whole sequence, so a copy that fails a test can be produced again from
    // the same seed and index.
    uint32_t s = seed;
    auto rnd = [&] {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform.
        s = s * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few steps, so they are dropped. From
        // seed 1 the first state is 1,103,527,590 and the value returned is 4,310,654; modulo 4
        // that is 2, so the first copy gets 3 edits.
        return s >> 8;
    };
    for (int i = 0; i < copies; ++i) {
        auto b = good;
        const int edits = 1 + static_cast<int>(rnd() % 4);
        for (int e = 0; e < edits; ++e) {
            // Favour the headers, where the counts and offsets live.
            const size_t at = rnd() % 2 ? rnd() % std::min<size_t>(b.size(), 64) : rnd() % b.size();
            // The new value may equal the old one and two edits may hit one place, so a copy can
            // come out unchanged and readers may succeed on it.
            b[at] = static_cast<uint8_t>(rnd());
        }
        // About one copy in five is cut, to anything from 0 bytes to one less than full. The input
        // must not be empty, since its size is the divisor here and above.
        if (rnd() % 5 == 0) b.resize(rnd() % b.size());
        out.push_back(std::move(b));
    }
    return out;
}

TEST(DamagedInput, Archives) {
    CgBytes pic;
    CgFrame f;
    f.width = 12;
    f.height = 9;
    f.pixels = ex_test_noise(108, 4, 6);
    ASSERT_TRUE(cg_vga_picture({f, f}, &pic, nullptr));
    CgBytes img;
    ASSERT_TRUE(cg_cc_write({{"peas.256", pic}, {"GV.CH", ex_test_noise(1024, 2, 3)}, {"LAND.ORG", {}}}, &img,
                            nullptr));
    for (const auto &b : damaged(img, 1, 400)) {
        CcArchive arc{};
        testing::internal::CaptureStderr();
        const int rc = ex_cc_load(b.data(), b.size(), &arc);
        // The text is thrown away, but the call is needed: googletest allows one stderr capture at
        // a time, and the next round starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_LE(arc.count, CC_MAX_ENTRIES);
        int decoded = 0;
        for (int i = 0; i < arc.count; ++i) {
            if (!arc.entries[i].data) continue;
            ++decoded;
            EXPECT_LE(arc.entries[i].size, CC_ENTRY_MAX_BYTES);
        }
        // Success means at least one slot holds data. The empty LAND.ORG counts too, because an
        // empty entry that decodes has non-null data.
        EXPECT_EQ(rc == 0, decoded > 0);
        // Needed after a failed load as well, as the slots can remain.
        ex_cc_free(&arc);
    }
}

TEST(DamagedInput, Executables) {
    CgBytes exe;
    ASSERT_TRUE(cg_gv_exe_packed(ex_test_noise(3000, 9, 20), &exe, nullptr));
    for (const auto &b : damaged(exe, 2, 400)) {
        unsigned char *out = nullptr;
        size_t n = 0;
        testing::internal::CaptureStderr();
        const int rc = ex_unpack_gv_exe(b.data(), b.size(), &out, &n);
        testing::internal::GetCapturedStderr();
        if (rc == 0) {
            ASSERT_NE(out, nullptr);
            EXPECT_LE(n, EX_GV_EXE_MAX_IMAGE + EX_GV_EXE_HEADER);
        } else {
            // A failed unpack must hand back no buffer, so the free below is then a no-op.
            EXPECT_EQ(out, nullptr);
        }
        std::free(out);
    }
}

TEST(DamagedInput, Pictures) {
    std::vector<CgFrame> frames(3);
    for (int i = 0; i < 3; ++i) {
        // The frames are 5x4, 6x6 and 7x8, so a reader that mixes up their sizes or offsets does
        // not get away with it.
        frames[static_cast<size_t>(i)].width = 5 + i;
        frames[static_cast<size_t>(i)].height = 4 + 2 * i;
        frames[static_cast<size_t>(i)].pixels =
            ex_test_noise(static_cast<size_t>((5 + i) * (4 + 2 * i)), 7, 4);
        frames[static_cast<size_t>(i)].hint = i == 1 ? -1 : 2;
    }
    CgBytes pic;
    ASSERT_TRUE(cg_vga_picture(frames, &pic, nullptr));
    const std::vector<uint8_t> pal(768, 21);
    for (const auto &b : damaged(pic, 3, 400)) {
        const int n = ex_vga_frame_count(b.data(), b.size());
        // Goes one index past the count while the count is 4 or less, so a frame that does not
        // exist is asked for too. A larger count, which damage can produce, is held to five
        // frames.
        for (int i = 0; i < std::min(n, 4) + 1; ++i) {
            for (bool keyed : {false, true}) {
                unsigned char *rgba = nullptr;
                int w = 0, h = 0;
                if (ex_vga_render_frame(b.data(), b.size(), i, pal.data(), keyed, &rgba, &w, &h) == 0) {
                    ASSERT_NE(rgba, nullptr);
                    // A frame may not have more pixels than the input has bytes, so a corrupted
                    // width or height cannot turn into a huge picture.
                    EXPECT_LE(static_cast<size_t>(w) * static_cast<size_t>(h), b.size());
                }
                std::free(rgba);
            }
        }
    }
}

}  // namespace
