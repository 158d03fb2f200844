// The opponent of a battle: a wandering band or a castle garrison of the game,
// or the one the pending question is about.
#include "combat/combat_targets.h"

#include "adventure/pending_flows.h"
#include "resources/resources.h"
#include "world/castle_report.h"

namespace {

// The game's own resources win. A null game, or one that carries none, falls back to the current
// resources.
const Resources *game_resources(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

}  // namespace

// A band that is not static gives false whatever the pack's rule says, and so does a null foe or a
// lack of resources.
bool CombatFoeFieldsFullBand(const Game *game, const Foe *foe) {
    const Resources *res = game_resources(game);
    return res && foe && foe->is_static && res->combat.guardian_full_band;
}

void CombatTargetForFoe(const Game *game, const char *foe_id, CombatTarget *out) {
    if (!out) return;
    *out = CombatTarget{};
    // Name and id are set before the lookup, so an unknown foe_id still yields a labelled target,
    // though one with no army attached.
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
    // A castle with an empty villain id counts as having no villain, and no villain lookup is made
    // for it.
    const VillainDef *villain = castle && castle->villain[0] ? villain_by_id(castle->villain) : nullptr;
    const CastleDef *def = resources_castle_by_id(game_resources(game), castle_id);
    // The name falls back in steps: the villain's, then the castle definition's, then the raw id
    // already copied in above.
    if (villain && villain->name[0])
        game_copy_id(out->name, sizeof out->name, villain->name);
    else if (def && def->name[0])
        game_copy_id(out->name, sizeof out->name, def->name);
    if (castle) {
        out->army = castle->garrison;
        out->slot_count = GAME_ARMY_SLOTS;
    }
}

bool CombatTargetForPendingFlow(const Game *game, int *is_foe, CombatTarget *out) {
    // Without `out` the answer is false even when a fight is pending.
    if (!out) return false;
    if (pending_flow == FLOW_SIEGE_MONSTER || pending_flow == FLOW_SIEGE_VILLAIN) {
        CombatTargetForCastle(game, pending_castle_id, out);
        if (is_foe) *is_foe = 0;
        return true;
    }
    if (pending_flow == FLOW_FOE_HOSTILE) {
        CombatTargetForFoe(game, pending_foe_id, out);
        if (is_foe) *is_foe = 1;
        return true;
    }
    // On this path neither `out` nor `is_foe` has been touched.
    return false;
}
