// The modern pages of the hero views drawn over the map or a battle: the
// spell list among them.
#pragma once

struct Game;

// The spell list of the combat (list 1) or adventure (list 0) spells with the
// cursor row, under a title with a right-hand text and a back row.
void modern_spells_draw(const Game *game, int list, int cursor, const char *title, const char *right_text,
                        const char *back_label);
