// Adventure spells cast from the spells view, and the flags through which a
// spell that needs a second choice asks the play loop for it.
#include "adventure/adventure_spells.h"

#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/rule_tables.h"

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
    if (!game || !map || (!dx && !dy)) return 0;
    const bool north_south = dy != 0;
    int laid = 0;
    for (int s = 1; s <= 2; ++s) {
        const int x = game->x + s * dx;
        const int y = game->y + s * dy;
        if (!MapLayBridge(map, x, y, north_south)) break;
        GameAddBridge(game, game->zone, x, y, north_south ? 1 : 0);
        ++laid;
    }
    return laid;
}

namespace {

bool holds_charge(const Game *game, int spell_index) {
    return game->spell_charges && spell_index >= 0 && spell_index < game->spell_count &&
           game->spell_charges[spell_index] > 0;
}

}  // namespace

// The effects themselves, without the notes that report them; the notes come
// with the rest of the adventure spells.
bool GameApplyAdventureSpellEffect(Game *game, int spell_index) {
    if (!game) return false;
    const int effect = spell_adventure_effect(spell_index);
    switch (effect) {
        case ADV_EFFECT_BRIDGE:
            if (holds_charge(game, spell_index)) bridge_state = 1;
            return true;
        case ADV_EFFECT_TIME_STOP:
            GameCastTimeStop(game);
            return true;
        case ADV_EFFECT_FIND_VILLAIN:
            GameCastFindVillain(game);
            return true;
        case ADV_EFFECT_CASTLE_GATE:
        case ADV_EFFECT_TOWN_GATE:
            if (!holds_charge(game, spell_index)) return true;
            gate_state = 1;
            gate_mode = effect == ADV_EFFECT_TOWN_GATE ? 1 : 0;
            return true;
        case ADV_EFFECT_INSTANT_ARMY: {
            if (!holds_charge(game, spell_index)) return true;
            const TroopDef *troop = GameInstantArmyTroop(game);
            if (!troop || !troop->id[0]) return true;
            if (GameAddTroop(game, troop->id, GameInstantArmyPerCast(game)) != 0) return true;
            game->spell_charges[spell_index] -= 1;
            return true;
        }
        case ADV_EFFECT_RAISE_CONTROL:
            if (holds_charge(game, spell_index)) GameCastRaiseControl(game);
            return true;
        default:
            return false;
    }
}

const TroopDef *GameInstantArmyTroop(const Game *game) {
    const ClassDef *cls = game ? class_by_id(game->class_id) : nullptr;
    if (!cls || cls->rank_count <= 0) return nullptr;
    const int rank = game->rank_index >= 0 && game->rank_index < cls->rank_count ? game->rank_index : 0;
    return troop_by_index(cls->ranks[rank].instant_army);
}

int GameInstantArmyPerCast(const Game *game) {
    if (!game) return 1;
    const ClassDef *cls = class_by_id(game->class_id);
    int rank = game->rank_index;
    if (!cls || rank < 0 || rank >= cls->rank_count || rank > 3) rank = 0;
    const Resources *res = game->resources ? game->resources : resources_current();
    const int m = res ? res->instant_army_multiplier[rank] : 1;
    const long long n = static_cast<long long>(m > 1 ? m : 1) * (static_cast<long long>(game->spell_power) + 1);
    return n < 1 ? 1 : n > 1000000000 ? 1000000000 : static_cast<int>(n);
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
