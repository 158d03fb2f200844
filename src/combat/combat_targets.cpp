// The opponent of a battle: a wandering band or a castle garrison of the game.
#include "combat/combat_targets.h"

#include "resources/resources.h"
#include "world/castle_report.h"

namespace {

const Resources *game_resources(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

}  // namespace

bool CombatFoeFieldsFullBand(const Game *game, const Foe *foe) {
    const Resources *res = game_resources(game);
    return res && foe && foe->is_static && res->combat.guardian_full_band;
}

void CombatTargetForFoe(const Game *game, const char *foe_id, CombatTarget *out) {
    if (!out) return;
    *out = CombatTarget{};
    game_copy_id(out->name, sizeof out->name, "Hostile band");
    game_copy_id(out->id, sizeof out->id, foe_id);
    if (const Foe *foe = GameFindFoeConst(game, foe_id)) {
        out->army = foe->garrison;
        out->slot_count = GAME_ARMY_SLOTS;
        out->full_band = CombatFoeFieldsFullBand(game, foe);
    }
}

void CombatTargetForCastle(const Game *game, const char *castle_id, CombatTarget *out) {
    if (!out) return;
    *out = CombatTarget{};
    game_copy_id(out->name, sizeof out->name, castle_id);
    game_copy_id(out->id, sizeof out->id, castle_id);
    const Castle *castle = GameFindCastleConst(game, castle_id);
    const VillainDef *villain = castle && castle->villain[0] ? villain_by_id(castle->villain) : nullptr;
    const CastleDef *def = resources_castle_by_id(game_resources(game), castle_id);
    if (villain && villain->name[0])
        game_copy_id(out->name, sizeof out->name, villain->name);
    else if (def && def->name[0])
        game_copy_id(out->name, sizeof out->name, def->name);
    if (castle) {
        out->army = castle->garrison;
        out->slot_count = GAME_ARMY_SLOTS;
    }
}
