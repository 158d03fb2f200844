// Helpers shared by the extractor tests: a packer of hand-made LZW code
// sequences and deterministic noise.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Codes with explicit widths, packed least-significant bit first.
inline std::vector<uint8_t> ex_test_pack_codes(const std::vector<std::pair<uint32_t, int>> &codes) {
    std::vector<uint8_t> out;
    uint64_t acc = 0;
    int fill = 0;
    for (const auto &[code, width] : codes) {
        acc |= static_cast<uint64_t>(code) << fill;
        fill += width;
        while (fill >= 8) {
            out.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            fill -= 8;
        }
    }
    if (fill > 0) out.push_back(static_cast<uint8_t>(acc));
    return out;
}

// Deterministic pseudo-random bytes drawn from `alphabet` distinct values.
inline std::vector<uint8_t> ex_test_noise(size_t n, uint32_t seed, int alphabet) {
    std::vector<uint8_t> v(n);
    uint32_t s = seed;
    for (auto &b : v) {
        s = s * 1664525u + 1013904223u;
        b = static_cast<uint8_t>((s >> 24) % static_cast<uint32_t>(alphabet));
    }
    return v;
}
