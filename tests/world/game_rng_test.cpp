/*
 * Pins the exact numbers the random generator gives, so a change to its arithmetic or seeding
 * shows at once. The generator has one state shared by the whole process: game_rng_seed sets it,
 * game_rng_next steps it, GameRngSnapshot reads it and GameRngRestore puts it back. The tests that
 * draw numbers therefore seed it first.
 */
#include <gtest/gtest.h>

#include "world/game_rng.h"

namespace {

TEST(GameRng, PinnedSequences) {
    struct Draw {
        int lo, hi, want;
    };
    struct Case {
        uint64_t seed;
        std::vector<Draw> draws;
        uint64_t final_state;
    };
    const Case cases[] = {
        {0, {{0, 255, 32}, {0, 255, 217}, {0, 255, 147}, {0, 255, 57}, {0, 255, 45}}, 5244058233176754872ull},
        {12345,
         {{1, 100, 72}, {5, 5, 5}, {7, 3, 7}, {1, 6, 4}, {-10, 10, -2}, {0, 2147483647, 1967581896}},
         17674071932501767320ull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        game_rng_seed(c.seed);
        EXPECT_EQ(GameRngSnapshot(), c.seed ^ 0x5DEECE66Dull);
        // In the second case the ranges 5..5 and 7..3 return lo without a step, so six draws move
        // the state four times.
        for (const Draw &d : c.draws)
            EXPECT_EQ(game_rng_next(d.lo, d.hi), d.want) << d.lo << ".." << d.hi;
        EXPECT_EQ(GameRngSnapshot(), c.final_state);
    }
}

TEST(GameRng, EmptyRangesDoNotAdvance) {
    game_rng_seed(0);
    uint64_t before = GameRngSnapshot();
    EXPECT_EQ(game_rng_next(5, 5), 5);
    EXPECT_EQ(game_rng_next(7, 3), 7);
    EXPECT_EQ(GameRngSnapshot(), before);
    EXPECT_EQ(before, 0x5DEECE66Dull);
    game_rng_next(0, 255);
    // One step multiplies the state and adds 11, wrapping at 2^64.
    EXPECT_EQ(GameRngSnapshot(), 0x5DEECE66Dull * 0x5DEECE66Dull + 11u);
}

TEST(GameRng, FullIntRangeAndRestore) {
    game_rng_seed(99);
    uint64_t saved = GameRngSnapshot();
    // This range holds 2^32 values, one more than a 32-bit width can express.
    int a = game_rng_next(INT32_MIN, INT32_MAX);
    int b = game_rng_next(1, 1000);
    GameRngRestore(saved);
    EXPECT_EQ(game_rng_next(INT32_MIN, INT32_MAX), a);
    EXPECT_EQ(game_rng_next(1, 1000), b);
}

TEST(GameRng, WorldSeeds) {
    const std::pair<int, uint64_t> seeds[] = {
        {0, 0xE220A8397B1DCDAFull},
        {1, 0x910A2DEC89025CC1ull},
        {2, 0x975835DE1C9756CEull},
        {255, 0x338C507146283FB4ull},
    };
    for (const auto &[index, seed] : seeds)
        EXPECT_EQ(GameSeedFromIndex(index), seed) << index;
}

}  // namespace
