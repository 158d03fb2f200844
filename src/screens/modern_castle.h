// The modern castle screen (the king's castle and the player's own) and the
// location deal: the outcome of the last dwelling or alcove purchase.
#pragma once

struct Game;

// Opens the screen for the king's castle (home) or a castle the player owns.
void modern_castle_open(Game *game, bool home, const char *castle_id);
// One frame of input; true when the player leaves the castle.
bool modern_castle_update(Game *game);
// Takes the pending tribute question, writing it; false when none waits.
bool modern_castle_take_confirm(Game *game, char *text, int size);
// Pays the tribute after a yes.
void modern_castle_confirm_yes(Game *game);

// ---------------------------------------------------------------- location deal

void loc_deal_clear();
// Starts the bracket around a purchase; returns the hero's gold before it.
int loc_deal_begin(const Game *game);
// Ends the bracket: the outcome is pending with what the purchase bought.
void loc_deal_done(const Game *game, int count, const char *troop_id);
// The rules' purchase note becomes the deal's message; the outcome is pending.
void loc_deal_absorb(const char *text);
bool loc_deal_pending();
bool loc_deal_revealed();
void loc_deal_reveal();
// The row cursor the temple and dwelling pages share.
int *loc_deal_cursor();
