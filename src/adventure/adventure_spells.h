// Adventure spells cast from the spells view, and the flags through which a
// spell that needs a second choice asks the play loop for it.
#pragma once

struct Game;
struct Map;

// 1 while the bridge spell waits for a direction; the play loop clears it.
extern int bridge_state;
// 1 while a gate spell waits for its destination menu; gate_mode 0 castle
// gate, 1 town gate.
extern int gate_state;
extern int gate_mode;

void dispatch_adventure_spell(Game *game, int spell_index);
// Bridge tiles laid next to the hero in that direction: 0, 1 or 2.
int try_build_bridge(Game *game, Map *map, int dx, int dy);
void spells_adventure_reset_ui();
// The spell's catalog name, else the fallback.
const char *spell_header(const char *spell_id, const char *fallback);
