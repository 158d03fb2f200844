// The generator's archive and picture writers, read back through the extractor's
// readers, and their refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"
#include "extract/ex_test_support.h"
#include "extract/ex_vga.h"

namespace {

// Writes small archives and pictures with the cg_ functions, then checks them twice: byte by byte
// with the little-endian readers here, and by decoding them with the ex_ functions. Synthetic
// frames and a palette that gives each index its own colour let a rendered pixel be traced back to
// its index. The last test chains both writers, putting a picture into an archive and rendering it
// from there.
uint32_t rd16(const CgBytes &b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
uint32_t rd24(const CgBytes &b, size_t at) {
    return rd16(b, at) | (b[at + 2] << 16);
}

// Every pixel starts as fill. A negative hint asks for a picture without a hint byte.
CgFrame frame(int w, int h, uint8_t fill, int hint) {
    CgFrame f;
    f.width = w;
    f.height = h;
    f.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
    f.hint = hint;
    return f;
}

// Red holds the index modulo 64 and green the index divided by 64, so all 256 colours differ and
// stay within 6 bits: index 77 becomes red 13, green 1.
std::vector<uint8_t> palette() {
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; ++i) {
        pal[3 * i] = static_cast<uint8_t>(i % 64);
        pal[3 * i + 1] = static_cast<uint8_t>(i / 64);
        pal[3 * i + 2] = 0;
    }
    return pal;
}

TEST(ClassicArchiveWriter, DirectoryLayout) {
    const std::vector<CgCcEntry> entries = {
        {"peas.256", CgBytes(100, 1)}, {"GV.CH", CgBytes(1024, 2)}, {"LAND.ORG", {}}};
    CgBytes img;
    std::string why;
    ASSERT_TRUE(cg_cc_write(entries, &img, &why)) << why;
    EXPECT_EQ(rd16(img, 0), 3u);
    // The entry count takes 2 bytes and each slot 8, so with three entries the first data starts
    // at 26.
    size_t expect_offset = 2 + 8 * 3;
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        const size_t slot = 2 + 8 * i;
        // A slot holds a 2-byte name hash, a 3-byte offset and a 3-byte stored size.
        EXPECT_EQ(rd16(img, slot), ex_cc_name_hash(entries[i].name.c_str()));
        EXPECT_EQ(rd24(img, slot + 2), expect_offset);
        const size_t stored = rd24(img, slot + 5);
        // The stored size covers a 4-byte unpacked length and the LZW stream, so even the empty
        // LAND.ORG takes up space.
        EXPECT_EQ(stored, 4 + cg_lzw_encode(entries[i].data, false).size());
        EXPECT_EQ(rd16(img, expect_offset) | (rd16(img, expect_offset + 2) << 16), entries[i].data.size());
        expect_offset += stored;
    }
    // With the offsets checked above, this proves that the entries lie back to back with nothing
    // after the last.
    EXPECT_EQ(img.size(), expect_offset);
}

TEST(ClassicArchiveWriter, Refusals) {
    CgBytes img;
    std::string why;
    EXPECT_FALSE(cg_cc_write({}, &img, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(cg_cc_write(std::vector<CgCcEntry>(4097, {"GV.CH", {}}), &img, &why));
    EXPECT_FALSE(cg_cc_write({{"", {1}}}, &img, &why));
    EXPECT_FALSE(cg_cc_write({{"sixteen.chars.xx", {1}}}, &img, &why));
    EXPECT_FALSE(cg_cc_write({{"GV.CH", CgBytes((size_t{16} << 20) + 1, 0)}}, &img, &why));
    // All the refused calls share img, so this one check covers them; it must come before the
    // accepted call, which fills it.
    EXPECT_TRUE(img.empty());
    // 4096 entries is the largest count accepted, and repeated names are no reason to refuse.
    EXPECT_TRUE(cg_cc_write(std::vector<CgCcEntry>(4096, {"GV.CH", {}}), &img, &why)) << why;
}

TEST(ClassicPictureWriter, FramesReadBackInOrderWithTheLargestLast) {
    std::vector<CgFrame> frames = {frame(48, 34, 3, 200), frame(2, 2, 4, 201), frame(320, 200, 5, 202),
                                   frame(10, 10, 6, -1)};
    // Every third pixel gets its position plus the frame number, cut to a byte, so misplaced
    // pixels or rows show up where a flat fill would hide them.
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t k = 0; k < frames[i].pixels.size(); k += 3)
            frames[i].pixels[k] = static_cast<uint8_t>(k + i);
    CgBytes pic;
    std::string why;
    ASSERT_TRUE(cg_vga_picture(frames, &pic, &why)) << why;
    ASSERT_EQ(ex_vga_frame_count(pic.data(), pic.size()), 4);
    // Data in ascending size order: 2x2, 10x10, 48x34, 320x200.
    EXPECT_LT(rd16(pic, 2 + 4 * 1), rd16(pic, 2 + 4 * 3));
    EXPECT_LT(rd16(pic, 2 + 4 * 3), rd16(pic, 2 + 4 * 0));
    EXPECT_LT(rd16(pic, 2 + 4 * 0), rd16(pic, 2 + 4 * 2));
    // The largest frame ends the file: a 4-byte header and 320 x 200 = 64000 pixels. Offsets have
    // only 16 bits, so putting it last keeps its size from pushing another frame's start out of
    // range.
    EXPECT_EQ(rd16(pic, 2 + 4 * 2) + 4 + 64000, pic.size());
    // Hints: explicit bytes after the directory, or a zero offset.
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint32_t hint_off = rd16(pic, 2 + 4 * i + 2);
        if (frames[i].hint < 0) {
            EXPECT_EQ(hint_off, 0u);
        } else {
            // The directory of four 4-byte slots ends at 2 + 16 = 18, so no hint may lie before
            // that.
            ASSERT_GE(hint_off, 2u + 4 * 4);
            EXPECT_EQ(pic[hint_off], frames[i].hint);
        }
    }
    const auto pal = palette();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        unsigned char *rgba = nullptr;
        int w = 0, h = 0;
        ASSERT_EQ(ex_vga_render_frame(pic.data(), pic.size(), static_cast<int>(i), pal.data(), false, &rgba,
                                      &w, &h),
                  0);
        EXPECT_EQ(w, frames[i].width);
        EXPECT_EQ(h, frames[i].height);
        // Gathered into one flag, so that a bad frame gives one failure and not one per pixel.
        bool same = true;
        for (size_t k = 0; k < frames[i].pixels.size(); ++k) {
            const uint8_t v = frames[i].pixels[k];
            // Undoes palette(): the remainder must appear as red and the quotient as green, each
            // widened from 6 bits.
            same = same && rgba[4 * k] == ex_vga_expand6(v % 64) && rgba[4 * k + 1] == ex_vga_expand6(v / 64);
        }
        EXPECT_TRUE(same);
        std::free(rgba);
    }
}

TEST(ClassicPictureWriter, HintsDriveKeying) {
    // An opaque picture: a border of three alternating colours, and a hint naming an
    // index it does not use; a figure on a key colour that fills the whole border.
    CgFrame opaque = frame(48, 34, 9, 250);
    CgFrame figure = frame(48, 34, 0, 250);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 48; ++x) {
            const size_t k = static_cast<size_t>(y * 48 + x);
            // Neighbours along the border always differ, so no single colour fills it.
            opaque.pixels[k] = static_cast<uint8_t>(10 + (x + y) % 3);
            if (x > 10 && x < 30 && y > 5 && y < 25) figure.pixels[k] = 77;
        }
    CgBytes pic;
    ASSERT_TRUE(cg_vga_picture({opaque, figure}, &pic, nullptr));
    // With no uniform border the hint is returned, though no pixel uses 250; the figure's solid
    // border of 0 wins over the same hint.
    EXPECT_EQ(detect_real_bg(48, 34, opaque.pixels.data(), 250), 250);
    EXPECT_EQ(detect_real_bg(48, 34, figure.pixels.data(), 250), 0);
    const auto pal = palette();
    for (int i = 0; i < 2; ++i) {
        unsigned char *rgba = nullptr;
        int w = 0, h = 0;
        ASSERT_EQ(ex_vga_render_frame(pic.data(), pic.size(), i, pal.data(), true, &rgba, &w, &h), 0);
        int clear = 0;
        for (int k = 0; k < w * h; ++k)
            clear += rgba[4 * k + 3] == 0;
        // The opaque picture has no pixel of index 250, so nothing turns clear. The figure covers
        // x 11 to 29 and y 6 to 24, so 1632 - 361 = 1271 pixels around it do.
        EXPECT_EQ(clear, i == 0 ? 0 : 48 * 34 - 19 * 19) << "frame " << i;
        std::free(rgba);
    }
}

// The full-screen cases probe the 16-bit offsets: a second screen starts a little past 64000,
// which fits, while a third would start past 128000, which does not.
TEST(ClassicPictureWriter, Refusals) {
    const struct {
        const char *label;
        std::vector<CgFrame> frames;
        bool ok;
    } cases[] = {
        {"no frames", {}, false},
        {"1,025 frames", std::vector<CgFrame>(1025, frame(1, 1, 0, 0)), false},
        {"1,024 frames", std::vector<CgFrame>(1024, frame(1, 1, 0, 0)), true},
        {"zero width", {frame(0, 3, 0, 0)}, false},
        {"height 1,025", {frame(1, 1025, 0, 0)}, false},
        {"wrong pixel count",
         {[] {
             // Leaves 8 pixels for a 3 x 3 frame.
             auto f = frame(3, 3, 0, 0);
             f.pixels.pop_back();
             return f;
         }()},
         false},
        {"hint 256", {frame(2, 2, 0, 256)}, false},
        {"two full screens fit", {frame(320, 200, 1, 0), frame(320, 200, 2, 0)}, true},
        {"three full screens do not",
         {frame(320, 200, 1, 0), frame(320, 200, 2, 0), frame(320, 200, 3, 0)},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        CgBytes pic;
        std::string why;
        EXPECT_EQ(cg_vga_picture(c.frames, &pic, &why), c.ok);
        // Output and reason exclude each other: a refusal leaves pic empty and fills why, a
        // success does the reverse. Both are fresh for each case, so nothing carries over.
        EXPECT_EQ(pic.empty(), !c.ok);
        EXPECT_EQ(why.empty(), c.ok);
    }
}

TEST(ClassicFiles, PictureInsideAnArchive) {
    // What the extractor does with a generated 256.CC: find the palette and a picture
    // by name and render it.
    CgBytes drv(1581, 0);
    // The palette fills the last 768 bytes of the entry, 813 + 768 = 1581, with values that stay
    // within 6 bits.
    for (int i = 0; i < 768; ++i)
        drv[813 + static_cast<size_t>(i)] = static_cast<uint8_t>(i % 64);
    CgBytes pic;
    ASSERT_TRUE(cg_vga_picture({frame(48, 34, 12, 0)}, &pic, nullptr));
    CgBytes img;
    ASSERT_TRUE(cg_cc_write({{"MCGA.DRV", drv}, {"peas.256", pic}}, &img, nullptr));
    CcArchive arc{};
    // The loader reports on stderr, so the capture must start before the load.
    testing::internal::CaptureStderr();
    ASSERT_EQ(ex_cc_load(img.data(), img.size(), &arc), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "extract: 2 entries decoded (of 2)\n");
    // Both names are looked up in the opposite case to the one they were stored in, so the search
    // must ignore case.
    const CcEntry *p = ex_cc_find(&arc, "mcga.drv");
    const CcEntry *e = ex_cc_find(&arc, "PEAS.256");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(CgBytes(e->data, e->data + e->size), pic);
    unsigned char *rgba = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(ex_vga_render_frame(e->data, e->size, 0, p->data + VGA_PALETTE_OFFSET, false, &rgba, &w, &h),
              0);
    EXPECT_EQ(rgba[0], ex_vga_expand6(36 % 64));  // index 12's red is byte 36 of the palette
    std::free(rgba);
    // Freed last, because the render above still reads the picture and palette through the
    // archive's entries.
    ex_cc_free(&arc);
}

}  // namespace
