// The modern magic alcove (a temple page) and troop dwelling pages over the
// map: the offer while the rules ask, the outcome once they have answered.
#pragma once

struct Game;
struct SpriteBank;

void modern_overlay_draw_temple(Game *game, SpriteBank *bank);
void modern_overlay_draw_dwelling(Game *game, SpriteBank *bank);
