// The hero's combat spells: casting from his charges once per turn, the
// target filter of each spell and the effects.
#include "combat/combat_spells.h"

#include <climits>
#include <cstdio>

#include "resources/resources.h"

namespace {

const TroopDef *target_troop(const CombatState *state, int side, int slot) {
    const CombatUnit *u = combat_unit_at(state, side, slot);
    return u ? troop_by_index(u->troop) : nullptr;
}

void log_troop(CombatState *state, int slot_template, const TroopDef *troop, int count) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", count);
    const TemplatePair pairs[] = {{"TROOP", troop ? troop->name : ""}, {"COUNT", number}};
    combat_log_template(state, combat_log_strings(state)[slot_template], pairs, 2);
}

// Only the upper limit is checked, which suffices because the callers add zero or more to a
// positive count.
int add_clamped(int a, int64_t b) {
    int64_t v = int64_t{a} + b;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// A damage spell: nothing against an IMMUNE troop, else the damage and its line.
int cast_damage(CombatState *state, int side, int slot, int base, int power, int line) {
    const TroopDef *troop = target_troop(state, side, slot);
    if (!troop) return 0;
    // Returning 0 here makes combat_cast_spell keep the charge and the turn's cast. A damage spell
    // that kills nobody still returns 1 and is paid for.
    if (troop->abilities & TROOP_IMMUNE) {
        log_troop(state, CLOG_no_effect_msg, troop, 0);
        return 0;
    }
    int kills = spell_damage(state, side, slot, spell_damage_value(base, power));
    log_troop(state, line, troop, kills);
    return 1;
}

}  // namespace

// Power below 1 counts as 1, and the product is held to the int range. A fireball with base 25 at
// power 4 does 100.
int spell_damage_value(int base, int power) {
    int64_t v = int64_t{base} * (power > 1 ? power : 1);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Diagonal neighbours touch, and so do two units on the same cell.
bool unit_touching(const CombatUnit *a, const CombatUnit *b) {
    if (!a || !b) return false;
    int dx = a->x - b->x, dy = a->y - b->y;
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

// Tells a target picker which cells to offer. combat_cast_spell itself applies only the undead
// filter, so keeping to the others is up to the caller.
int combat_spell_target_filter(int spell) {
    switch (spell) {
        case COMBAT_SPELL_CLONE:
        case COMBAT_SPELL_RESURRECT:
            return CELL_OWN_IN_CONTROL;
        case COMBAT_SPELL_TELEPORT:
            return CELL_OCCUPIED;
        case COMBAT_SPELL_TURN_UNDEAD:
            return CELL_UNDEAD;
        default:
            return CELL_ENEMY_OR_WILD;
    }
}

// Passes -1 for the attacker's side and slot with no_attacker set, and gives the damage as a fixed
// amount. cast_damage logs the result as the kill count.
int spell_damage(CombatState *state, int side, int slot, int damage) {
    return combat_deal_damage(state, -1, -1, side, slot, false, true, damage, false);
}

int spell_clone(CombatState *state, int side, int slot, int power) {
    CombatUnit *u = combat_unit_at(state, side, slot);
    const TroopDef *troop = target_troop(state, side, slot);
    if (!troop || troop->hit_points <= 0 || u->count <= 0) return 0;
    int p = troop->hit_points;
    // Power * 10 plus the present wound forms a pool of hit points that is divided into whole
    // creatures. With power 3, wound 4 and 8 hit points each, 34 gives 4 creatures and a wound of
    // 2.
    int64_t t = int64_t{power} * 10 + u->wound;
    if (t < 0) t = 0;
    int64_t added = t / p;
    u->count = add_clamped(u->count, added);
    // The ceiling rises with the count so that earlier losses can still be resurrected. A stack at
    // 10 of 12 that gains 4 stands at 14 of 16, still two short.
    u->initial_count = add_clamped(u->initial_count, added);
    u->wound = static_cast<int>(t % p);
    log_troop(state, CLOG_cloned, troop, added > INT_MAX ? INT_MAX : static_cast<int>(added));
    return 1;
}

// All checks come before the first change, so a refused teleport leaves the stack and the grid as
// they were.
int spell_teleport(CombatState *state, int side, int slot, int x, int y) {
    CombatUnit *u = combat_unit_at(state, side, slot);
    if (!combat_unit_alive(u) || !combat_in_bounds(x, y)) return 0;
    if (state->obstacles[y][x] || state->occupancy[y][x]) return 0;
    // The old cell is freed only if it holds this stack's own code, so another stack's mark is
    // never erased. This must happen before x and y are overwritten.
    if (combat_in_bounds(u->x, u->y) && state->occupancy[u->y][u->x] == combat_unit_code(side, slot))
        state->occupancy[u->y][u->x] = 0;
    u->x = x;
    u->y = y;
    state->occupancy[y][x] = static_cast<uint8_t>(combat_unit_code(side, slot));
    log_troop(state, CLOG_teleported, target_troop(state, side, slot), 0);
    return 1;
}

// Returns -1, not 0, for an immune troop or a bad slot; combat_cast_spell turns that into "no
// effect", so no charge is spent.
int spell_freeze(CombatState *state, int side, int slot) {
    CombatUnit *u = combat_unit_at(state, side, slot);
    const TroopDef *troop = target_troop(state, side, slot);
    if (!u) return -1;
    if (troop && (troop->abilities & TROOP_IMMUNE)) {
        log_troop(state, CLOG_immune, troop, 0);
        return -1;
    }
    u->frozen = true;
    log_troop(state, CLOG_frozen, troop, 0);
    return 1;
}

int spell_resurrect(CombatState *state, int side, int slot, int power) {
    CombatUnit *u = combat_unit_at(state, side, slot);
    if (!u || u->count <= 0) return 0;
    // Brings back the smaller of the losses and the power, at least 1. From 12 of 20 at power 5
    // the stack returns to 17; at power 10 it stops at 20. A stack already at 0 is turned away
    // above.
    int64_t n = int64_t{u->initial_count} - u->count;
    int most = power > 1 ? power : 1;
    if (n > most) n = most;
    if (n <= 0) return 0;
    u->count += static_cast<int>(n);
    u->wound = 0;
    log_troop(state, CLOG_resurrected, target_troop(state, side, slot), static_cast<int>(n));
    return 1;
}

// Runs every refusal before any effect, so -1 means nothing was changed. The spell's own function
// then decides whether it took.
int combat_cast_spell(CombatState *state, int caster_side, int spell, int target_side, int target_slot, int x,
                      int y) {
    if (!state || caster_side < 0 || caster_side >= COMBAT_SIDES) return -1;
    Game *game = state->games[caster_side];
    if (!game || !game->knows_magic || spell < 0 || spell >= COMBAT_SPELL_COUNT) return -1;
    // The record has one counter for both sides, so a cast by either blocks the other until it is
    // reset.
    if (state->spells_cast > 0) return -1;
    if (!game->spell_charges || spell >= game->spell_count || game->spell_charges[spell] < 1) return -1;

    // Agents and replays hand in raw indexes: a spell lands only on a stack
    // of this battle, and a teleport only on a free cell of the grid.
    const CombatUnit *target = combat_unit_at(state, target_side, target_slot);
    if (!target || target->troop < 0) return -1;
    if (spell != COMBAT_SPELL_RESURRECT && target->count <= 0) return -1;
    if (spell == COMBAT_SPELL_TURN_UNDEAD &&
        !combat_cell_passes_filter(state, target->x, target->y, caster_side, CELL_UNDEAD))
        return -1;
    // The bounds test must come first, since x and y index both grids.
    if (spell == COMBAT_SPELL_TELEPORT &&
        (!combat_in_bounds(x, y) || state->obstacles[y][x] || state->occupancy[y][x]))
        return -1;

    const int power = game->spell_power > 1 ? game->spell_power : 1;
    int took = 0;
    switch (spell) {
        case COMBAT_SPELL_CLONE:
            took = spell_clone(state, target_side, target_slot, power);
            break;
        case COMBAT_SPELL_TELEPORT:
            took = spell_teleport(state, target_side, target_slot, x, y);
            break;
        case COMBAT_SPELL_FIREBALL:
            took = cast_damage(state, target_side, target_slot, 25, power, CLOG_cast_fireball);
            break;
        case COMBAT_SPELL_LIGHTNING:
            took = cast_damage(state, target_side, target_slot, 10, power, CLOG_cast_lightning);
            break;
        case COMBAT_SPELL_FREEZE:
            took = spell_freeze(state, target_side, target_slot) == 1 ? 1 : 0;
            break;
        case COMBAT_SPELL_RESURRECT:
            took = spell_resurrect(state, target_side, target_slot, power);
            break;
        case COMBAT_SPELL_TURN_UNDEAD:
            took = cast_damage(state, target_side, target_slot, 50, power, CLOG_cast_turn_undead);
            break;
    }
    if (!took) return 0;
    // Payment follows success, so after a result of 0 the hero may try another spell in the same
    // turn.
    --game->spell_charges[spell];
    ++state->spells_cast;
    return 1;
}
