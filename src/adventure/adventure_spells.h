// Adventure spells cast on the map: what each does, the flags through which
// the bridge and the gates wait for the play loop, and laying the bridge.
#pragma once

struct Game;
struct Map;
struct TroopDef;

// 1 while the bridge spell waits for a direction; the play loop clears it.
extern int bridge_state;
// 1 while a gate spell waits for its destination menu; gate_mode 0 is the
// castle gate, 1 the town gate.
extern int gate_state;
extern int gate_mode;

// Casts the catalog spell from the spells view.
void dispatch_adventure_spell(Game *game, int spell_index);
// Carries out an adventure spell; false when it has no adventure effect.
bool GameApplyAdventureSpellEffect(Game *game, int spell_index);
// Lays the bridge beside the hero in the direction: 0 nothing laid, 1 one
// tile, 2 two.
int try_build_bridge(Game *game, Map *map, int dx, int dy);
void spells_adventure_reset_ui();
// The catalog name of the spell with that id, else the fallback.
const char *spell_header(const char *spell_id, const char *fallback);

const TroopDef *GameInstantArmyTroop(const Game *game);
int GameInstantArmyPerCast(const Game *game);
