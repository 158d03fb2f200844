// The hero's gold against the numbers of the pack. Prices, rewards and counts
// come from the pack, which is outside input: products are taken on 64 bits,
// a price below 0 counts as free, a gain below 0 (a reward, spoils, a
// commission, a starting amount) gives nothing, and gold never drops below 0
// through a purchase.
#pragma once

#include <cstdint>

#include "world/game.h"

// n items at a unit price, never negative.
inline int64_t purse_price(int unit_price, int64_t n) {
    return unit_price > 0 && n > 0 ? static_cast<int64_t>(unit_price) * n : 0;
}

// What a pack number adds to the hero: the number, or nothing below 0.
inline int64_t purse_gain(int64_t amount) {
    return amount > 0 ? amount : 0;
}

// Takes a price the caller found affordable (gold at least the price).
inline void purse_pay(Game *game, int64_t price) {
    game->gold = static_cast<int>(game->gold - price);
}
