// The two LZW decoders on hand-made code sequences: the rules they share and the
// points where the executable's decoder differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_test_support.h"

namespace {

using Codes = std::vector<std::pair<uint32_t, int>>;

struct ArchiveCase {
    const char *label;
    Codes codes;
    size_t want;          // decoded length the archive claims
    int rc;               // expected result
    std::string output;   // expected bytes (the prefix decoded so far on failure is not checked)
    std::string message;  // expected standard error
};

TEST(ArchiveLzwDecoder, HandMadeStreams) {
    const std::vector<ArchiveCase> cases = {
        {"literals only", {{'A', 9}, {'B', 9}, {'C', 9}, {257, 9}}, 3, 0, "ABC", ""},
        // 258 is the code being defined: the previous string plus its own first byte.
        {"code equal to the next free code", {{'A', 9}, {258, 9}, {257, 9}}, 3, 0, "AAA", ""},
        {"dictionary entry reused", {{'A', 9}, {'B', 9}, {258, 9}, {257, 9}}, 4, 0, "ABAB", ""},
        {"chain of entries", {{'A', 9}, {258, 9}, {259, 9}, {257, 9}}, 6, 0, "AAAAAA", ""},
        {"reset mid-stream",
         {{'A', 9}, {'B', 9}, {256, 9}, {'C', 9}, {'D', 9}, {258, 9}, {257, 9}},
         6,
         0,
         "ABCDCD",
         ""},
        {"leading reset", {{256, 9}, {'Z', 9}, {257, 9}}, 1, 0, "Z", ""},
        {"buffer full before the end code", {{'A', 9}, {'B', 9}, {'C', 9}}, 2, 0, "AB", ""},
        {"buffer full right before a reset", {{'A', 9}, {'B', 9}, {256, 9}}, 2, 0, "AB", ""},
        {"string cut by the full buffer", {{'A', 9}, {258, 9}}, 2, 0, "AA", ""},
        {"zero length reads nothing", {}, 0, 0, "", ""},
        {"truncated", {{'A', 9}}, 2, -1, "", "extract_lzw: bit-stream truncated\n"},
        {"code above the next free code",
         {{'A', 9}, {300, 9}},
         4,
         -1,
         "",
         "extract_lzw: invalid code 0x12C at dict_size 258\n"},
        {"next free code with no previous code",
         {{258, 9}},
         2,
         -1,
         "",
         "extract_lzw: invalid code 0x102 at dict_size 258\n"},
        {"next free code right after a reset",
         {{'A', 9}, {'B', 9}, {256, 9}, {258, 9}},
         4,
         -1,
         "",
         "extract_lzw: invalid code 0x102 at dict_size 258\n"},
        {"early end code", {{'A', 9}, {257, 9}}, 3, -1, "", "extract_lzw: short decode (1 of 3)\n"},
        {"end code first", {{257, 9}}, 1, -1, "", "extract_lzw: short decode (0 of 1)\n"},
    };
    for (const ArchiveCase &c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> stream = ex_test_pack_codes(c.codes);
        std::vector<uint8_t> out(c.want + 1, 0xEE);
        testing::internal::CaptureStderr();
        const int rc = lzw_decode(stream.data(), stream.size() * 8, out.data(), c.want);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(rc, c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(c.want)), c.output);
        }
        EXPECT_EQ(out[c.want], 0xEE);
    }
}

TEST(ArchiveLzwDecoder, WidensWhenTheNextFreeCodeReaches512) {
    // 254 literals after the first add entries 258..511; the next free code is then 512
    // and the following code is read with 10 bits.
    Codes codes;
    std::string expect;
    for (int i = 0; i < 255; ++i) {
        codes.push_back({static_cast<uint32_t>(i), 9});
        expect += static_cast<char>(i);
    }
    codes.push_back({511, 10});  // the entry (253, 254)
    expect += std::string{static_cast<char>(253), static_cast<char>(254)};
    codes.push_back({257, 10});
    const auto stream = ex_test_pack_codes(codes);
    std::vector<uint8_t> out(expect.size());
    ASSERT_EQ(lzw_decode(stream.data(), stream.size() * 8, out.data(), out.size()), 0);
    EXPECT_EQ(std::string(out.begin(), out.end()), expect);
}

struct ExeCase {
    const char *label;
    Codes codes;
    size_t dst_len;
    std::string output;  // what the decoder stores; its length is the expected result
};

TEST(ExecutableLzwDecoder, HandMadeStreams) {
    const std::vector<ExeCase> cases = {
        {"leading reset, literals", {{256, 9}, {'A', 9}, {'B', 9}, {257, 9}}, 8, "AB"},
        // Without a leading reset the first code adds entry 258 = (0, its first byte).
        {"no leading reset: the spurious entry",
         {{'A', 9}, {'B', 9}, {258, 9}, {257, 9}},
         8,
         std::string("AB\0A", 4)},
        {"code equal to the next free code", {{256, 9}, {'A', 9}, {258, 9}, {257, 9}}, 8, "AAA"},
        {"literal after a reset becomes the previous code",
         {{256, 9}, {'A', 9}, {'B', 9}, {256, 9}, {'C', 9}, {'D', 9}, {258, 9}, {257, 9}},
         8,
         "ABCDCD"},
        {"output beyond the expected size is dropped",
         {{256, 9}, {'A', 9}, {'B', 9}, {'C', 9}, {257, 9}},
         2,
         "AB"},
        // 256 and 'A' fill 18 bits of 3 bytes; the next code starts at bit 18 < 24 and
        // its missing bits read as zero, giving the literal 0.
        {"missing bits read as zero", {{256, 9}, {'A', 9}}, 8, std::string("A\0", 2)},
        // Eight 9-bit codes fill exactly 9 bytes: no further code starts inside the data.
        {"stops at the end of the data without an end code",
         {{256, 9}, {'A', 9}, {'B', 9}, {'C', 9}, {'D', 9}, {'E', 9}, {'F', 9}, {'G', 9}},
         8,
         "ABCDEFG"},
        {"code above the next free code stops", {{256, 9}, {'A', 9}, {400, 9}, {'B', 9}}, 8, "A"},
        {"empty stream", {}, 8, ""},
    };
    for (const ExeCase &c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> stream = ex_test_pack_codes(c.codes);
        std::vector<uint8_t> out(c.dst_len + 1, 0xEE);
        const size_t got = comp_unpack_stream(stream.data(), stream.size(), out.data(), c.dst_len);
        ASSERT_EQ(got, c.output.size());
        EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(got)), c.output);
        EXPECT_EQ(out[c.dst_len], 0xEE);
    }
}

TEST(ExecutableLzwDecoder, AFullOutputIsThePrefixOfTheWholeDecode) {
    // The decoder stops once the output is full; what it keeps must be what a
    // larger output would start with, whatever follows in the stream.
    const std::vector<uint8_t> data = ex_test_noise(50000, 7, 5);
    const CgBytes stream = cg_lzw_encode(data, true);
    std::vector<uint8_t> whole(data.size() + 16, 0);
    ASSERT_EQ(comp_unpack_stream(stream.data(), stream.size(), whole.data(), whole.size()), data.size());
    ASSERT_TRUE(std::equal(data.begin(), data.end(), whole.begin()));
    for (size_t n : {size_t{1}, size_t{2}, size_t{100}, size_t{4095}, size_t{25000}, data.size()}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> out(n + 1, 0xEE);
        ASSERT_EQ(comp_unpack_stream(stream.data(), stream.size(), out.data(), n), n);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<long>(n), data.begin()));
        EXPECT_EQ(out[n], 0xEE);
    }
}

}  // namespace
