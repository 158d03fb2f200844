// Treasure chests rolled from a position hash of the world, and dwellings
// with their troop chosen the same way.
#pragma once

#include <cstddef>

struct Game;
struct Dwelling;
struct TroopDef;

enum ChestOutcome : int {
    CHEST_GOLD_OR_LEADERSHIP = 0,  // offered; the answer applies one of them
    CHEST_COMMISSION = 2,
    CHEST_SPELL_POWER = 3,
    CHEST_MAX_SPELLS = 4,
    CHEST_SPELL_CHARGES = 5,
    CHEST_NOTHING = 6,
};

// Rolls and applies the chest at x, y of the zone at that position in the
// pack. `text` receives the pack's text to show; `values` is cleared and, for
// the gold-or-leadership offer, receives {gold, leadership}.
ChestOutcome GameRollChest(Game *game, int zone_position, int x, int y, char *text, size_t text_size,
                           int values[2]);
void GameAcceptChestGold(Game *game, int gold);
void GameAcceptChestLeadership(Game *game, int n);

// The troop living in a dwelling of that kind at x, y; null when none does.
const TroopDef *GameDwellingTroopAt(const Game *game, const char *kind, int x, int y);
// The game's dwelling at (zone, x, y), made on first touch.
Dwelling *GameTouchDwelling(Game *game, const char *zone_id, int x, int y, const char *kind);
Dwelling *game_enforce_dwelling(Game *game, const char *zone_id, int x, int y, const char *kind);
// The same with a fixed troop, for dwellings the new game places.
Dwelling *game_enforce_dwelling_pinned(Game *game, const char *zone_id, int x, int y, const char *troop_id);
