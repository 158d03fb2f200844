// Classic picture frames: the background choice, palette expansion and rendering of
// well-formed and broken entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "extract/ex_vga.h"

namespace {

using Pixels = std::vector<uint8_t>;

// A w x h frame (h >= 3, w >= 2) whose border pixels, in walk order, take `walk`
// (cycled) and whose inside is `inside`.
Pixels frame_by_walk(int w, int h, const std::vector<uint8_t> &walk, uint8_t inside) {
    // Everything starts as the inside colour and the border is painted over it.
    Pixels p(static_cast<size_t>(w * h), inside);
    size_t k = 0;
    // `k` runs on through all three loops, so the walk is one sequence: top row, bottom row, then
    // left and right pairs downwards. On a 4x4 frame, {1, 2, 3} fills the 12 border pixels with
    // each colour four times.
    auto set = [&](int x, int y) { p[static_cast<size_t>(y * w + x)] = walk[k++ % walk.size()]; };
    for (int x = 0; x < w; ++x)
        set(x, 0);
    for (int x = 0; x < w; ++x)
        set(x, h - 1);
    // The corners were painted with the rows. Starting at 1 and stopping before the last row keeps
    // them from using up a second walk value.
    for (int y = 1; y < h - 1; ++y) {
        set(0, y);
        set(w - 1, y);
    }
    return p;
}

// Colour 1 takes the first `of_one` visits and the rest rotate through 2 to 6. With 50 of 100,
// each other colour gets only 10, so colour 1 is judged against the half mark and not against a
// close rival.
Pixels walk_with(size_t total, size_t of_one) {
    Pixels walk;
    for (size_t i = 0; i < total; ++i)
        walk.push_back(i < of_one ? 1 : static_cast<uint8_t>(2 + i % 5));
    return walk;
}

// A colour wins when it makes up at least half of the border visits; otherwise the hint is
// returned unchanged, -1 included. A 10x42 frame has 10 + 10 + 2 * 40 = 100 visits, so 50 wins and
// 49 gives way to the hint. In thin frames pixels are visited twice: the column {1, 2, 3} is met
// as 1, 3, 2, 2, which gives colour 2 exactly half.
TEST(VgaBackground, BorderCases) {
    const struct {
        const char *label;
        int w, h;
        Pixels pixels;
        int hint, expect;
    } cases[] = {
        {"one colour all round beats the hint", 4, 3, {5, 5, 5, 5, 5, 9, 9, 5, 5, 5, 5, 5}, 7, 5},
        {"many colours keep the hint", 4, 4, frame_by_walk(4, 4, {1, 2, 3}, 9), 7, 7},
        {"many colours and no hint", 4, 4, frame_by_walk(4, 4, {1, 2, 3}, 9), -1, -1},
        {"tie goes to the first met in the top row", 2, 2, {1, 2, 2, 1}, -1, 1},
        {"tie, the other way round", 2, 2, {2, 1, 1, 2}, -1, 2},
        {"1x1 counts its pixel twice", 1, 1, {3}, -1, 3},
        {"one row is walked twice", 3, 1, {4, 4, 6}, -1, 4},
        {"one column counts middle pixels twice", 1, 3, {1, 2, 3}, -1, 2},
        {"exactly half the visits", 10, 42, frame_by_walk(10, 42, walk_with(100, 50), 0), 9, 1},
        {"one visit short of half", 10, 42, frame_by_walk(10, 42, walk_with(100, 49), 0), 9, 9},
        {"a third is not enough", 3, 1, {7, 8, 9}, 200, 200},
        {"inside colour does not count", 4, 4, frame_by_walk(4, 4, {1, 2, 3, 4}, 9), -1, -1},
        {"no pixels", 0, 5, {}, 11, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(detect_real_bg(c.w, c.h, c.pixels.empty() ? nullptr : c.pixels.data(), c.hint), c.expect);
    }
}

TEST(VgaPalette, SixBitExpansion) {
    // The values fit a shift by two with the top bits repeated below: 32 gives 128 + 2 = 130 and
    // 63 gives 252 + 3 = 255. A bare shift would never reach full brightness.
    const int expect[][2] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {62, 251}, {63, 255}};
    for (const auto &e : expect)
        EXPECT_EQ(ex_vga_expand6(static_cast<uint8_t>(e[0])), e[1]) << e[0];
}

// A one-frame entry built by hand: directory, frame header, pixels, then `after`.
std::vector<uint8_t> entry_of(int w, int h, const Pixels &pixels, uint16_t hint_off,
                              const Pixels &after = {}) {
    // All numbers are 16 bits, low byte first: the frame count, then the slot's frame offset 6 and
    // hint offset, then width and height. The pixels therefore start at byte 10, which the offsets
    // used in the tests below rely on.
    std::vector<uint8_t> e = {1,
                              0,
                              6,
                              0,
                              static_cast<uint8_t>(hint_off),
                              static_cast<uint8_t>(hint_off >> 8),
                              static_cast<uint8_t>(w),
                              static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(h),
                              static_cast<uint8_t>(h >> 8)};
    e.insert(e.end(), pixels.begin(), pixels.end());
    e.insert(e.end(), after.begin(), after.end());
    return e;
}

std::vector<uint8_t> test_palette() {
    std::vector<uint8_t> pal(768);
    // Red and green together tell all 256 entries apart, as i % 64 and i / 64.
    for (int i = 0; i < 256; ++i) {
        pal[3 * i] = static_cast<uint8_t>(i % 64);
        pal[3 * i + 1] = static_cast<uint8_t>(i / 64);
        pal[3 * i + 2] = 63;
    }
    // Entry 0 gets three different channel values, so a swap of channels shows up in the rendered
    // bytes.
    pal[0] = 63;
    pal[1] = 32;
    pal[2] = 1;
    return pal;
}

// Renders one frame and keeps a copy of the result, so tests need not manage the renderer's
// buffer.
struct Rendered {
    int rc, w, h;
    std::vector<uint8_t> rgba;
    Rendered(const std::vector<uint8_t> &entry, int index, bool keyed) {
        const auto pal = test_palette();
        // The outputs start at values no result should leave behind. A failing render has to store
        // a null pointer itself; otherwise the copy below would read through address 1.
        unsigned char *out = reinterpret_cast<unsigned char *>(1);
        w = h = -1;
        rc = ex_vga_render_frame(entry.data(), entry.size(), index, pal.data(), keyed, &out, &w, &h);
        if (out) rgba.assign(out, out + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // The pixels were copied, so the buffer can go back now. After a failure the pointer is
        // null, which `free` ignores.
        std::free(out);
    }
    // Alpha alone is not enough: a keyed pixel must also have its red channel zeroed.
    bool clear(int i) const { return rgba[4 * i + 3] == 0 && rgba[4 * i] == 0; }
};

TEST(VgaRender, ColoursAndKeying) {
    const Pixels figure = {5, 5, 5, 5, 5, 0, 7, 5, 5, 5, 5, 5};  // 4x3: border 5, inside 0 and 7
    {
        Rendered r(entry_of(4, 3, figure, 0), 0, false);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.w, 4);
        EXPECT_EQ(r.h, 3);
        // Bytes 20 to 23 are pixel 5, the one at (1, 1) with index 0. Palette values 63, 32, 1
        // expand to 255, 130, 4.
        EXPECT_EQ(std::vector<uint8_t>(r.rgba.begin() + 20, r.rgba.begin() + 24),
                  (std::vector<uint8_t>{255, 130, 4, 255}));
        // Without keying even the border colour stays opaque.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(r.rgba[4 * i + 3], 255) << i;
        EXPECT_EQ(r.rgba[0], ex_vga_expand6(5));
        EXPECT_EQ(r.rgba[1], 0);
        EXPECT_EQ(r.rgba[2], 255);
    }
    {
        Rendered r(entry_of(4, 3, figure, 0), 0, true);
        ASSERT_EQ(r.rc, 0);
        // The test goes both ways: border colour 5 must clear, and the inside pixels 0 and 7 must
        // not.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(r.clear(i), figure[static_cast<size_t>(i)] == 5) << i;
    }
    // A border of many colours: the hint byte decides.
    const Pixels opaque = frame_by_walk(4, 4, {1, 2, 3}, 7);
    {
        // The header ends at byte 10 and 16 pixels follow, so offset 26 is the hint byte. No
        // border colour reaches half, which leaves the choice to the hint.
        Rendered r(entry_of(4, 4, opaque, 26, {7}), 0, true);  // hint byte right after the pixels, by offset
        ASSERT_EQ(r.rc, 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(r.clear(i), opaque[static_cast<size_t>(i)] == 7) << i;
    }
    {
        Rendered r(entry_of(4, 4, opaque, 0, {2}), 0, true);  // no offset: the byte after the pixels
        ASSERT_EQ(r.rc, 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(r.clear(i), opaque[static_cast<size_t>(i)] == 2) << i;
    }
    {
        // The entry is 27 bytes long, so offset 500 falls back to the byte after the pixels, just
        // as offset 0 does.
        Rendered r(entry_of(4, 4, opaque, 500, {3}), 0, true);  // offset outside the entry
        ASSERT_EQ(r.rc, 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(r.clear(i), opaque[static_cast<size_t>(i)] == 3) << i;
    }
    {
        // With neither a dominant border colour nor a hint, keying clears nothing.
        Rendered r(entry_of(4, 4, opaque, 0), 0, true);  // no hint byte at all
        ASSERT_EQ(r.rc, 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_FALSE(r.clear(i)) << i;
    }
    {
        Rendered r(entry_of(1, 1, {9}, 0), 0, true);
        ASSERT_EQ(r.rc, 0);
        EXPECT_TRUE(r.clear(0));
    }
}

TEST(VgaRender, BrokenEntries) {
    const auto good = entry_of(2, 2, {1, 2, 3, 4}, 0);
    // Each case damages a fresh copy of the good entry, so one case never affects another.
    auto with = [&](size_t at, uint8_t v) {
        auto e = good;
        e[at] = v;
        return e;
    };
    const struct {
        const char *label;
        std::vector<uint8_t> entry;
        int index;
    } cases[] = {
        {"empty", {}, 0},
        {"one byte", {1}, 0},
        {"count 0", with(0, 0), 0},
        {"count 1025", {0x01, 0x04, 6, 0, 0, 0, 1, 0, 1, 0, 9}, 0},
        {"index equal to the count", good, 1},
        {"negative index", good, -1},
        {"directory slot past the end", {2, 0, 10, 0, 0, 0, 1, 0, 1, 0, 9}, 1},
        {"directory cut inside slot 0", {1, 0, 6, 0, 0}, 0},
        {"frame header past the end", with(2, 8), 0},
        {"width 0", with(6, 0), 0},
        {"height 0", with(8, 0), 0},
        {"width 1025",
         [&] {
             // Bytes 6 and 7 hold the width, low byte first: 0x0401 is 1025.
             auto e = with(6, 0x01);
             e[7] = 0x04;
             return e;
         }(),
         0},
        {"pixels past the end", std::vector<uint8_t>(good.begin(), good.end() - 1), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Keying must not change how a broken entry is refused.
        for (bool keyed : {false, true}) {
            Rendered r(c.entry, c.index, keyed);
            EXPECT_EQ(r.rc, -1);
            // The fixture started with a non-null pointer and sizes of -1, so an empty copy and
            // zero sizes prove that the renderer reset all three outputs.
            EXPECT_TRUE(r.rgba.empty());
            EXPECT_EQ(r.w, 0);
            EXPECT_EQ(r.h, 0);
        }
    }
}

TEST(VgaRender, FrameCount) {
    const struct {
        std::vector<uint8_t> entry;
        int expect;
    } cases[] = {{{}, 0}, {{1}, 0}, {{0, 0}, 0}, {{1, 0}, 1}, {{0, 4}, 1024}, {{1, 4}, 0}, {{0xFF, 0xFF}, 0}};
    // Only the first two bytes matter here, low byte first: {0, 4} is 1024 and accepted although
    // no directory follows, while {1, 4} is 1025 and counts as 0 frames. A single byte is too
    // short to hold a count.
    for (const auto &c : cases)
        EXPECT_EQ(ex_vga_frame_count(c.entry.empty() ? nullptr : c.entry.data(), c.entry.size()), c.expect);
}

}  // namespace
