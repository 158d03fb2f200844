// Text layer: route choice, metrics, measuring and the line breakers of both routes.
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/text_truetype.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"

namespace {

// Every line bfont_take_line gives for the text, until it returns 0.
std::vector<std::string> take_lines(const char *text, int width, int buffer_size = 128) {
    std::vector<std::string> lines;
    // One buffer serves every call, so each line is copied into a string before the next call
    // overwrites it.
    std::vector<char> buffer(buffer_size);
    const char *cursor = text;
    // A breaker that stops moving the cursor would loop forever; after 1000 lines the helper
    // reports a failure instead of hanging the run.
    for (int guard = 0; guard < 1000; guard++) {
        int r = bfont_take_line(&cursor, width, buffer.data(), buffer_size);
        if (r == 0) {
            EXPECT_STREQ(buffer.data(), "") << "an exhausted text leaves an empty line";
            return lines;
        }
        lines.push_back(buffer.data());
    }
    ADD_FAILURE() << "bfont_take_line never ran out on \"" << text << "\"";
    return lines;
}

struct LineCase {
    const char *text;
    // Counted in cells, not pixels, so that one table serves every cell width: 10 cells are 80
    // pixels at a cell of 8 and 160 at a cell of 16.
    int cells;  // the width in glyph cells
    // An empty list means that the first call already returns 0. A list holding one empty string
    // means that a line was taken but shows nothing, as for a text of spaces only.
    std::vector<std::string> lines;
};

std::string describe(const LineCase &c) {
    return std::string("\"") + c.text + "\" at " + std::to_string(c.cells);
}

// The strip breaks at m = width / cell characters and keeps the space that
// ends a line; a line that reaches m with text behind it still steps back to
// its last space, even when it fits exactly.
const std::vector<LineCase> kStripLines = {
    {"HELLO BIG WORLD", 10, {"HELLO BIG ", "WORLD"}},
    {"HELLO BIG WORLD", 9, {"HELLO ", "BIG WORLD"}},
    {"HELLO BIG WORLD", 15, {"HELLO BIG WORLD"}},
    {"HELLO BIG\nWORLD", 9, {"HELLO ", "BIG", "WORLD"}},
    {"HELLO BIG\nWORLD", 10, {"HELLO BIG", "WORLD"}},
    {"ABCDEFGHIJKL", 5, {"ABCDE", "FGHIJ", "KL"}},
    {"ONE  TWO", 4, {"ONE ", "TWO"}},
    {"  LEAD", 10, {"LEAD"}},
    {"A\n\nB", 10, {"A", "", "B"}},
    {"   ", 10, {""}},
    {"", 10, {}},
    {"AB", 0, {"A", "B"}},
};

// The TrueType route breaks by pixel advances: before the last space, after a
// hyphen inside a word, and cuts a word wider than the line with a '-'.
const std::vector<LineCase> kTrueTypeLines = {
    {"HELLO BIG WORLD", 10, {"HELLO BIG", "WORLD"}},
    {"HELLO BIG WORLD", 9, {"HELLO BIG", "WORLD"}},
    {"HELLO BIG WORLD", 15, {"HELLO BIG WORLD"}},
    {"WELL-KNOWN", 6, {"WELL-", "KNOWN"}},
    {"WELL-KNOWN", 9, {"WELL-", "KNOWN"}},
    {"A WELL-KNOWN", 8, {"A WELL-", "KNOWN"}},
    {"AN OLD-STYLE RULE", 10, {"AN OLD-", "STYLE RULE"}},
    {"ABC-DEF", 4, {"ABC-", "DEF"}},
    {"WELL- KNOWN", 7, {"WELL-", "KNOWN"}},
    {"-ABCDEF", 4, {"-AB-", "CDEF"}},
    {"ABCDEFGHIJKLMNOPQRST", 10, {"ABCDEFGHI-", "JKLMNOPQR-", "ST"}},
    {"AB", 0, {"A-", "B"}},
    {"A  \n B", 10, {"A", "B"}},
    {"A\n\nB", 10, {"A", "", "B"}},
    {"   ", 5, {""}},
    {"", 5, {}},
};

class TextTest : public ::testing::Test {
   protected:
    // For the tests that write a single pack. Tests that load several packs in a loop make a
    // directory for each round instead.
    TempDir dir_;
};

}  // namespace

TEST_F(TextTest, DefaultPackTakesTheStripRoute) {
    // The bfont calls take no pack argument: what they answer depends on the pack this object has
    // loaded, so it has to stay in scope until the last check.
    ToolkitPack pack(default_pack_dir());
    ASSERT_TRUE(pack.ok());
    EXPECT_FALSE(pack.truetype());
    EXPECT_FALSE(bfont_is_modern());
    EXPECT_EQ(bfont_glyph_w(), 8);
    EXPECT_EQ(bfont_line_height(), 8);
    EXPECT_EQ(bfont_glyph_h(), 8);
}

TEST_F(TextTest, ModernPackTakesTheTrueTypeRouteWithAFixedPitch) {
    ToolkitPack pack(modern_pack_write(dir_));
    ASSERT_TRUE(pack.ok());
    EXPECT_TRUE(pack.truetype());
    EXPECT_TRUE(bfont_is_modern());
    // Liberation Sans at 16 px: the widest advance is well over half the size,
    // and the line holds the pixel size plus an eighth of it at least.
    EXPECT_GT(bfont_glyph_w(), 8);
    EXPECT_LE(bfont_glyph_w(), 16);
    EXPECT_GE(bfont_line_height(), 16 + 2);
    EXPECT_EQ(pack.load_output(), "");
}

TEST_F(TextTest, AFontThatCannotBeMeasuredFallsBackToTheStripSilently) {
    struct Case {
        const char *name;
        ModernPackOptions options;
    };
    ModernPackOptions garbage;
    // Has a plausible length but no font structure at all, while the truncated case below starts
    // like a real font and breaks off after 600 bytes.
    garbage.font_bytes = std::string(4096, 'x');
    ModernPackOptions truncated;
    truncated.font_bytes = read_file_text(kLiberationSansPath).substr(0, 600);
    ModernPackOptions no_font_block;
    // No font is named here, so the strip is the regular choice and not a fallback. The scale of 2
    // also makes the expected cell 16 pixels, which a fixed 8 would fail.
    no_font_block.font_file = "";
    no_font_block.ui_scale = 2;
    for (const Case &c :
         {Case{"garbage", garbage}, Case{"truncated", truncated}, Case{"none", no_font_block}}) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps the files of the previous one out. It is declared
        // before the pack, so the pack is destroyed first.
        TempDir dir;
        ToolkitPack pack(modern_pack_write(dir, c.options));
        ASSERT_TRUE(pack.ok()) << pack.load_output();
        EXPECT_FALSE(pack.truetype());
        // An unusable font is not a load error: the pack stays ok and nothing is printed.
        EXPECT_EQ(pack.load_output(), "");
        EXPECT_EQ(bfont_glyph_w(), 8 * g_layout.unit);
        EXPECT_EQ(bfont_line_height(), 8 * g_layout.unit);
    }
}

TEST_F(TextTest, StripLinesBreakByCellsAtUnitOneAndTwo) {
    for (int ui_scale : {1, 2}) {
        SCOPED_TRACE(ui_scale);
        TempDir dir;
        ModernPackOptions strip_only;
        strip_only.font_file = "";
        strip_only.ui_scale = ui_scale;
        // The default pack gives unit one. Unit two needs a written pack, with its font left out
        // so that it stays on the strip.
        ToolkitPack pack(ui_scale == 1 ? default_pack_dir() : modern_pack_write(dir, strip_only));
        ASSERT_FALSE(pack.truetype());
        // The widths below are multiples of this cell, so a wrong cell would make every table row
        // fail without showing why.
        ASSERT_EQ(bfont_glyph_w(), 8 * ui_scale);
        for (const LineCase &c : kStripLines) {
            EXPECT_EQ(take_lines(c.text, c.cells * bfont_glyph_w()), c.lines) << describe(c);
            // Any width short of the next cell breaks the same way.
            EXPECT_EQ(take_lines(c.text, c.cells * bfont_glyph_w() + bfont_glyph_w() - 1), c.lines)
                << describe(c);
        }
    }
}

TEST_F(TextTest, TrueTypeLinesBreakByAdvances) {
    ToolkitPack pack(modern_pack_write(dir_));
    ASSERT_TRUE(pack.truetype());
    const int pitch = bfont_glyph_w();
    // The cut-off hyphen needs a cell of its own: 20 letters at 10 cells give 9 and a '-', 9 and a
    // '-', then 2. A hyphen that starts a word is no place to break, so "-ABCDEF" at 4 becomes
    // "-AB-" and "CDEF". Unlike the strip, a line that fits exactly is kept whole: "HELLO BIG" at
    // 9.
    for (const LineCase &c : kTrueTypeLines) {
        EXPECT_EQ(take_lines(c.text, c.cells * pitch), c.lines) << describe(c);
        // The pitch is fixed, so up to one pixel less than a pitch of extra room holds no further
        // character and must not move a break.
        EXPECT_EQ(take_lines(c.text, c.cells * pitch + pitch - 1), c.lines) << describe(c);
    }
}

TEST_F(TextTest, AWordTwiceTheLineIsCutWhereTheHyphenStillFits) {
    ToolkitPack pack(modern_pack_write(dir_));
    ASSERT_TRUE(pack.truetype());
    const int pitch = bfont_glyph_w();
    const std::string word(20, 'M');
    // The first two widths hold 10 cells, so the 20 letters split 9, 9 and 2. The last holds 7
    // cells and one spare pixel, which gives 6, 6, 6 and 2.
    for (int width : {10 * pitch, 10 * pitch + pitch / 2, 7 * pitch + 1}) {
        SCOPED_TRACE(width);
        std::vector<std::string> lines = take_lines(word.c_str(), width);
        // At least one cut must have happened, or the loop below would check nothing.
        ASSERT_GE(lines.size(), 2u);
        std::string joined;
        // The last line is left out because it ends the word and carries no added hyphen.
        for (size_t i = 0; i + 1 < lines.size(); i++) {
            const std::string &line = lines[i];
            ASSERT_EQ(line.back(), '-');
            EXPECT_LE(bfont_text_width(line.c_str()), width);
            // One more character would not have fitted with its hyphen.
            EXPECT_GT(bfont_text_width(line.c_str()) + pitch, width);
            joined += line.substr(0, line.size() - 1);
        }
        joined += lines.back();
        EXPECT_EQ(joined, word) << "no character is lost or doubled by the cuts";
    }
}

TEST_F(TextTest, ASmallBufferCutsWithoutLookingBackAndAlwaysMovesOn) {
    for (bool truetype : {false, true}) {
        SCOPED_TRACE(truetype);
        TempDir dir;
        ToolkitPack pack(truetype ? modern_pack_write(dir) : default_pack_dir());
        ASSERT_EQ(pack.truetype(), truetype);
        // Far wider than the texts, so that only the buffer size can end a line.
        const int wide = 40 * bfont_glyph_w();
        // Four bytes hold three characters and the terminator. The space after "ABC" is dropped at
        // the start of the next line, and "DEFG" is cut after three letters without a hyphen on
        // either route.
        EXPECT_EQ(take_lines("ABC DEFG", wide, 4), (std::vector<std::string>{"ABC", "DEF", "G"}));
        // Room for no character at all: the text still runs out.
        EXPECT_EQ(take_lines("AB", wide, 1).size(), 2u);
        // Filled beforehand, so the empty string checked below must have been written by the call.
        char buffer[8] = "junk";
        const char *cursor = "";
        EXPECT_EQ(bfont_take_line(&cursor, wide, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(bfont_take_line(nullptr, wide, buffer, sizeof buffer), 0);
        const char *null_text = nullptr;
        EXPECT_EQ(bfont_take_line(&null_text, wide, buffer, sizeof buffer), 0);
    }
}

TEST_F(TextTest, MeasuringIsTheSameOnBothRoutesInCells) {
    struct Case {
        const char *text;
        int cells, lines;
    };
    const Case cases[] = {
        {"", 0, 1}, {"AB\n", 2, 2}, {"ABC\nA", 3, 2}, {"A\n\nBCDE", 4, 3}, {"\x18\xc8\x07", 3, 1}};
    for (bool truetype : {false, true}) {
        SCOPED_TRACE(truetype);
        TempDir dir;
        ToolkitPack pack(truetype ? modern_pack_write(dir) : default_pack_dir());
        ASSERT_EQ(pack.truetype(), truetype);
        const int gw = bfont_glyph_w(), lh = bfont_line_height();
        for (const Case &c : cases) {
            // Width is that of the longest line and height counts the line breaks plus one, so
            // "ABC\nA" at a cell of 8 by 8 measures 24 by 16. A trailing break adds a line, and
            // control or high bytes take a full cell even when they draw a blank.
            TextSize size = bfont_measure(c.text);
            EXPECT_EQ(size.w, float(c.cells * gw)) << c.text;
            EXPECT_EQ(size.h, float(c.lines * lh)) << c.text;
            EXPECT_EQ(bfont_text_width(c.text), c.cells * gw);
        }
        // A null text measures like an empty one: no width, but still one line high.
        TextSize none = bfont_measure(nullptr);
        EXPECT_EQ(none.w, 0.0f);
        EXPECT_EQ(none.h, float(lh));
    }
}

// Printable bytes map to byte - 32, so '~' is glyph 94 and the four arrows follow at 95 to 98.
// Byte 127 would land on 95 by the same sum, so it has to be sent to the blank glyph 0 like the
// other bytes without a picture. Caps changes the letters a to z and leaves '~' alone.
TEST(TextGlyphs, ControlBytesStandForLineArtAndArrows) {
    struct Case {
        unsigned char byte;
        bool caps;
        int glyph;
    };
    const Case cases[] = {
        {5, false, '/' - 32},   {28, false, '\\' - 32}, {29, false, '|' - 32}, {31, false, '-' - 32},
        {24, false, 95},        {25, false, 96},        {26, false, 97},       {27, false, 98},
        {'a', false, 'a' - 32}, {'a', true, 'A' - 32},  {'Z', true, 'Z' - 32}, {'~', true, '~' - 32},
        {' ', false, 0},        {7, false, 0},          {200, false, 0},       {127, false, 0},
        {'\n', false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text_glyph_index(c.byte, c.caps), c.glyph) << int(c.byte) << (c.caps ? " caps" : "");
}
