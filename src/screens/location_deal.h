// The outcome of the last dwelling or alcove purchase of the modern mode,
// taken around the rules' answer and shown by the temple and dwelling pages.
#pragma once

struct Game;

void loc_deal_clear();
// Starts the bracket around a purchase; returns the hero's gold before it.
int loc_deal_begin(const Game *game);
// Ends the bracket: the outcome is pending with what the purchase bought.
void loc_deal_done(const Game *game, int count, const char *troop_id);
bool loc_deal_pending();
