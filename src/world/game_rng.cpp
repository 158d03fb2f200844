// The game's linear congruential generator and the world seed table.
#include "world/game_rng.h"

namespace {
constexpr uint64_t RNG_MULT = 0x5DEECE66Dull;
uint64_t s_state = RNG_MULT;
}  // namespace

void game_rng_seed(uint64_t seed) {
    s_state = seed ^ RNG_MULT;
}

int game_rng_next(int lo, int hi) {
    // The span is taken in 64 bits so that extreme ranges cannot overflow.
    int64_t span = static_cast<int64_t>(hi) - static_cast<int64_t>(lo);
    if (span <= 0) return lo;
    s_state = s_state * RNG_MULT + 11u;
    uint32_t r = static_cast<uint32_t>(s_state >> 32);
    uint32_t n = static_cast<uint32_t>(span + 1);
    uint32_t m = n == 0 ? r : r % n;  // span + 1 == 2^32 wraps to 0: every value is in range
    return static_cast<int>(static_cast<int64_t>(lo) + m);
}

uint64_t GameRngSnapshot() {
    return s_state;
}

void GameRngRestore(uint64_t state) {
    s_state = state;
}

uint64_t GameSeedFromIndex(int index) {
    uint64_t z = static_cast<uint64_t>(static_cast<int64_t>(index)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
