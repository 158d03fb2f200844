// The modern castle screen (the king's castle and the player's own) and the
// location deal: the outcome of the last dwelling or alcove purchase.
#include "screens/modern_castle.h"

#include <cstdio>

#include "world/game.h"

namespace {

constexpr int DEAL_MESSAGE_SIZE = 320;

struct LocationDeal {
    bool pending;
    bool revealed;
    bool begun;
    int cursor;
    int gold_before;
    int gold_after;
    int bought;
    char troop_id[32];
    char message[DEAL_MESSAGE_SIZE];
} s_deal;

struct ModernCastle {
    bool home;
    char castle_id[24];
} s_castle;

}  // namespace

// The screen's pages come with the modern castle screen; until then opening
// it only remembers which castle it is.
void modern_castle_open(Game *game, bool home, const char *castle_id) {
    (void)game;
    s_castle.home = home;
    game_copy_id(s_castle.castle_id, sizeof s_castle.castle_id, castle_id ? castle_id : "");
}

bool modern_castle_update(Game *game) {
    (void)game;
    return false;
}

bool modern_castle_take_confirm(Game *game, char *text, int size) {
    (void)game;
    if (text && size > 0) text[0] = '\0';
    return false;
}

void modern_castle_confirm_yes(Game *game) {
    (void)game;
}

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

void loc_deal_absorb(const char *text) {
    std::snprintf(s_deal.message, sizeof s_deal.message, "%s", text ? text : "");
    s_deal.pending = true;
    if (!s_deal.begun) {
        s_deal.gold_before = -1;
        s_deal.gold_after = -1;
    }
}

bool loc_deal_pending() {
    return s_deal.pending;
}

bool loc_deal_revealed() {
    return s_deal.revealed || s_deal.begun;
}

void loc_deal_reveal() {
    s_deal.revealed = true;
}

int *loc_deal_cursor() {
    return &s_deal.cursor;
}
