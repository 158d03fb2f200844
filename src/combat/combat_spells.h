// The hero's combat spells: casting from his charges once per turn, the
// target filter of each spell and the effects.
#pragma once

#include "combat/combat_engine.h"

// Combat spells are the first seven entries of the spell catalog.
enum CombatSpell : int {
    COMBAT_SPELL_CLONE = 0,
    COMBAT_SPELL_TELEPORT = 1,
    COMBAT_SPELL_FIREBALL = 2,
    COMBAT_SPELL_LIGHTNING = 3,
    COMBAT_SPELL_FREEZE = 4,
    COMBAT_SPELL_RESURRECT = 5,
    COMBAT_SPELL_TURN_UNDEAD = 6,
    COMBAT_SPELL_COUNT = 7,
};

// 1 cast, 0 no effect (no charge spent), -1 refused. (x, y) is where a
// teleported stack lands.
int combat_cast_spell(CombatState *state, int caster_side, int spell, int target_side, int target_slot, int x,
                      int y);
int combat_spell_target_filter(int spell);

int spell_damage(CombatState *state, int side, int slot, int damage);
// 1 when creatures were added, 0 when the stack cannot be cloned.
int spell_clone(CombatState *state, int side, int slot, int power);
// 1 moved, 0 refused (a stack or a cell off the record, or a taken cell).
int spell_teleport(CombatState *state, int side, int slot, int x, int y);
int spell_freeze(CombatState *state, int side, int slot);
int spell_resurrect(CombatState *state, int side, int slot, int power);

int spell_damage_value(int base, int power);
bool unit_touching(const CombatUnit *a, const CombatUnit *b);
