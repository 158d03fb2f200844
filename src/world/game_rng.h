// The game's one random-number state: seeding, draws in a range, snapshot and
// restore, and the seed of each numbered world.
#pragma once

#include <cstdint>

void game_rng_seed(uint64_t seed);
int game_rng_next(int lo, int hi);
uint64_t GameRngSnapshot();
void GameRngRestore(uint64_t state);
uint64_t GameSeedFromIndex(int index);
