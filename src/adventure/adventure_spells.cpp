// Adventure spells cast from the spells view, and the flags through which a
// spell that needs a second choice asks the play loop for it.
#include "adventure/adventure_spells.h"

#include "resources/resources.h"

int bridge_state = 0;
int gate_state = 0;
int gate_mode = 0;

// The spells' effects come with the adventure spells themselves; until then a
// cast changes nothing.
void dispatch_adventure_spell(Game *game, int spell_index) {
    (void)game;
    (void)spell_index;
}

int try_build_bridge(Game *game, Map *map, int dx, int dy) {
    (void)game;
    (void)map;
    (void)dx;
    (void)dy;
    return 0;
}

void spells_adventure_reset_ui() {
    bridge_state = 0;
    gate_state = 0;
    gate_mode = 0;
}

const char *spell_header(const char *spell_id, const char *fallback) {
    const SpellDef *spell = spell_id ? spell_by_id(spell_id) : nullptr;
    return spell && spell->name[0] ? spell->name : fallback;
}
