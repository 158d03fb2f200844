// The location deal record: gold before and after a purchase, what it bought
// and whether its outcome waits to be shown.
#include "screens/location_deal.h"

#include <cstring>

#include "world/game.h"

namespace {

struct LocationDeal {
    bool pending;
    bool begun;
    bool revealed;
    int cursor;
    int gold_before;
    int gold_after;
    int bought;
    char troop_id[32];
    char message[320];
};

LocationDeal s_deal;

}  // namespace

void loc_deal_clear() {
    s_deal = LocationDeal{};
}

int loc_deal_begin(const Game *game) {
    s_deal = LocationDeal{};
    s_deal.begun = true;
    s_deal.gold_before = game ? game->gold : 0;
    return s_deal.gold_before;
}

void loc_deal_done(const Game *game, int count, const char *troop_id) {
    if (!s_deal.begun) return;
    s_deal.pending = true;
    s_deal.gold_after = game ? game->gold : s_deal.gold_before;
    s_deal.bought = s_deal.gold_after < s_deal.gold_before ? count : 0;
    game_copy_id(s_deal.troop_id, sizeof s_deal.troop_id, troop_id ? troop_id : "");
}

bool loc_deal_pending() {
    return s_deal.pending;
}
