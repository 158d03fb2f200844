// The generator's LZW encoder read back through both of the extractor's decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_test_support.h"

namespace {

struct RoundTrip {
    const char *label;
    std::vector<uint8_t> data;
    int min_resets = 0;  // dictionary resets the stream must contain (a leading one not counted)
    int min_kwk = 0;     // codes equal to the decoder's next free code
};

// Walks a stream's codes with the decoders' width rule and counts what the table
// cases claim to exercise.
struct StreamShape {
    int resets = 0;
    int kwk = 0;
    bool ended = false;
};
StreamShape shape_of(const CgBytes &s) {
    StreamShape shape;
    size_t bit = 0;
    int width = 9, next = 258, codes_since_reset = 0;
    while (bit + static_cast<size_t>(width) <= s.size() * 8) {
        uint32_t code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            if ((s[bit / 8] >> (bit % 8)) & 1) code |= 1u << i;
        if (code == 257) {
            shape.ended = true;
            break;
        }
        if (code == 256) {
            if (bit > 9) ++shape.resets;
            width = 9;
            next = 258;
            codes_since_reset = 0;
            continue;
        }
        if (static_cast<int>(code) == next) ++shape.kwk;
        if (codes_since_reset++ > 0 && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
    }
    return shape;
}

std::vector<uint8_t> bytes_of(const std::string &s) {
    return {s.begin(), s.end()};
}

std::vector<RoundTrip> round_trips() {
    std::vector<RoundTrip> t;
    t.push_back({"empty", {}});
    t.push_back({"one byte", {0x41}});
    t.push_back({"one zero byte", {0x00}});
    t.push_back({"two bytes", {0xFF, 0x00}});
    // A run makes the encoder send the code it is just defining (the decoder's next free code).
    t.push_back({"run of one byte", std::vector<uint8_t>(5000, 'a'), 0, 50});
    t.push_back({"alternating pair", bytes_of(std::string(2000, 'x') + "ABABABABABABABABA")});
    std::vector<uint8_t> all;
    for (int r = 0; r < 40; ++r)
        for (int b = 0; b < 256; ++b)
            all.push_back(static_cast<uint8_t>(b));
    t.push_back({"every byte value", all});
    // Random bytes over 256 values add an entry for almost every code, so the
    // dictionary fills and resets many times.
    t.push_back({"full dictionary, many resets", ex_test_noise(100000, 7, 256), 10});
    t.push_back({"small alphabet", ex_test_noise(60000, 11, 3)});
    // Lengths around the widths' boundaries (the next free code at 512, 1024, 2048, 4096).
    for (size_t n : {254u, 255u, 256u, 257u, 510u, 511u, 512u, 513u, 1023u, 1024u, 2047u, 2048u, 3838u, 3839u,
                     3840u, 4095u, 4096u, 4097u})
        t.push_back({"width boundary", ex_test_noise(n, static_cast<uint32_t>(n), 256)});
    std::string text;
    for (int i = 0; text.size() < (size_t{1} << 20); ++i)
        text += "row " + std::to_string(i % 977) + " of the synthetic classic files; ";
    t.push_back({"long text, 1 MiB", bytes_of(text)});
    return t;
}

TEST(ClassicLzw, RoundTripsThroughBothDecoders) {
    for (const RoundTrip &c : round_trips()) {
        SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(c.data.size()) + " bytes");
        const StreamShape shape = shape_of(cg_lzw_encode(c.data, false));
        EXPECT_TRUE(shape.ended);
        EXPECT_GE(shape.resets, c.min_resets);
        EXPECT_GE(shape.kwk, c.min_kwk);
        for (bool leading_reset : {false, true}) {
            const CgBytes stream = cg_lzw_encode(c.data, leading_reset);
            std::vector<uint8_t> out(c.data.size() + 1, 0xEE);
            testing::internal::CaptureStderr();
            const int rc = lzw_decode(stream.data(), stream.size() * 8, out.data(), c.data.size());
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            ASSERT_EQ(rc, 0) << "archive decoder, leading reset " << leading_reset;
            EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin())) << "archive decoder";
            EXPECT_EQ(out[c.data.size()], 0xEE) << "archive decoder wrote past its buffer";
        }
        const CgBytes exe_stream = cg_lzw_encode(c.data, true);
        std::vector<uint8_t> out(c.data.size() + 1, 0xEE);
        const size_t got =
            comp_unpack_stream(exe_stream.data(), exe_stream.size(), out.data(), c.data.size());
        ASSERT_EQ(got, c.data.size()) << "executable decoder";
        EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin())) << "executable decoder";
    }
}

TEST(ClassicLzw, StreamsEndWithTheEndCodeAfterTheData) {
    // The archive decoder reports an end code met before its buffer is full, so a
    // buffer one byte larger than the data shows that the stream really ends there.
    for (const RoundTrip &c : round_trips()) {
        if (c.data.size() > 100000) continue;
        SCOPED_TRACE(c.label);
        const CgBytes stream = cg_lzw_encode(c.data, false);
        std::vector<uint8_t> out(c.data.size() + 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(lzw_decode(stream.data(), stream.size() * 8, out.data(), out.size()), -1);
        const std::string msg = testing::internal::GetCapturedStderr();
        EXPECT_EQ(msg, "extract_lzw: short decode (" + std::to_string(c.data.size()) + " of " +
                           std::to_string(out.size()) + ")\n");
    }
}

TEST(ClassicLzw, EmptyInputIsAnEndCodeAlone) {
    EXPECT_EQ(cg_lzw_encode(nullptr, 0, false), (CgBytes{0x01, 0x01}));       // 257 in 9 bits
    EXPECT_EQ(cg_lzw_encode(nullptr, 0, true), (CgBytes{0x00, 0x03, 0x02}));  // 256, 257
}

TEST(ClassicLzw, IsDeterministic) {
    const auto data = ex_test_noise(50000, 3, 17);
    EXPECT_EQ(cg_lzw_encode(data, true), cg_lzw_encode(data, true));
}

}  // namespace
