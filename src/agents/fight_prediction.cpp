// Fight prediction for the agents: simulated battles of a modified copy of the
// hero against an enemy army, remembered in a cache; the solver's real fights
// and the notes on the sieges of a solved path.
#include "agents/fight_prediction.h"

#include <cstring>

#include "adventure/pending_flows.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/record_sink.h"
#include "agents/combat_policy.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "resources/resources.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/game_rng.h"
#include "world/zone_travel.h"

// The siege notes and the finer points of the prediction come with the demo
// agent's fight layer; this form predicts and fights with the same rules.
namespace {

constexpr int CACHE_SLOTS = 8192;
constexpr int CHARGE_KEY_MAX = 14;

struct FightCacheSlot {
    uint32_t key;
    bool used;
    bool win;
    int64_t enemy_hp;
};
FightCacheSlot s_cache[CACHE_SLOTS];
Game s_sim_game;

uint32_t fnv_text(uint32_t h, const char *text) {
    return text ? game_fnv1a(h, text, std::strlen(text)) : h;
}

uint32_t fnv_int(uint32_t h, int32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    return game_fnv1a(h, b, 4);
}

}  // namespace

int64_t army_hp(const Game *game) {
    int64_t hp = 0;
    for (const ArmySlot &slot : game->army) {
        if (!slot.troop_id[0] || slot.count <= 0) continue;
        const TroopDef *troop = troop_by_id(slot.troop_id);
        hp += static_cast<int64_t>(slot.count) * (troop ? troop->hit_points : 1);
    }
    return hp;
}

bool predict_combat_cached(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                           const GarrisonSlot enemy[5], const ArmySlot *hero_army, int leadership,
                           const int *spell_charges, int weeks, int64_t *enemy_hp_left) {
    const Game *game = ctx->game;
    const ArmySlot *army = hero_army ? hero_army : game->army;
    const int lead = leadership >= 0 ? leadership : game->leadership_current;
    int charge_n = game->spell_count;
    if (spell_charges && charge_n > CHARGE_KEY_MAX) charge_n = CHARGE_KEY_MAX;
    const int *charges = spell_charges ? spell_charges : game->spell_charges;

    uint32_t key = GAME_FNV_BASIS;
    key = fnv_int(key, is_foe);
    key = fnv_text(key, target_id);
    for (int i = 0; i < 5; ++i) {
        key = fnv_text(key, enemy[i].troop_id);
        key = fnv_int(key, enemy[i].count);
    }
    for (int i = 0; i < 5; ++i) {
        key = fnv_text(key, army[i].troop_id);
        key = fnv_int(key, army[i].count);
    }
    key = fnv_int(key, lead);
    for (int i = 0; i < charge_n && charges; ++i) key = fnv_int(key, charges[i]);
    key = fnv_int(key, weeks);
    key = fnv_int(key, static_cast<int32_t>(static_cast<uint32_t>(game->seed)));
    const uint8_t magic = game->knows_magic ? 1 : 0;
    key = game_fnv1a(key, &magic, 1);
    key = fnv_int(key, game->spell_power);

    FightCacheSlot &slot = s_cache[key & (CACHE_SLOTS - 1)];
    if (slot.used && slot.key == key) {
        if (enemy_hp_left) *enemy_hp_left = slot.enemy_hp;
        return slot.win;
    }

    const uint64_t rng = GameRngSnapshot();
    if (!GameCopy(&s_sim_game, game)) {
        GameRngRestore(rng);
        return false;
    }
    if (hero_army) std::memcpy(s_sim_game.army, hero_army, sizeof s_sim_game.army);
    s_sim_game.leadership_current = lead;
    if (spell_charges && s_sim_game.spell_charges)
        std::memcpy(s_sim_game.spell_charges, spell_charges, sizeof(int) * static_cast<size_t>(charge_n));

    GarrisonSlot grown[5];
    std::memcpy(grown, enemy, sizeof grown);
    int week = GameWeekId(game) + 1;
    for (int w = 0; w < weeks; ++w, ++week) {
        const TroopDef *troop = troop_by_index(GamePickAstrologyCreature(game, week));
        if (!troop || !troop->id[0] || troop->growth_per_week <= 0) continue;
        for (GarrisonSlot &g : grown)
            if (g.count > 0 && std::strcmp(g.troop_id, troop->id) == 0) g.count += troop->growth_per_week;
    }

    CombatTarget target = {};
    game_copy_id(target.name, sizeof target.name,
                 target_name ? target_name : target_id ? target_id : "target");
    target.army = grown;
    target.slot_count = 5;
    game_copy_id(target.id, sizeof target.id, target_id ? target_id : "");
    if (is_foe == 1 && target_id) target.full_band = CombatFoeFieldsFullBand(game, GameFindFoeConst(game, target_id));

    CombatRecording rec = {};
    const int result = combat_run_headless_rec(&s_sim_game, is_foe, &target, 256, autoplay_combat_policy, nullptr, &rec);
    GameRngRestore(rng);
    slot.key = key;
    slot.used = true;
    slot.win = result == 0;
    slot.enemy_hp = rec.surviving_hit_points;
    if (enemy_hp_left) *enemy_hp_left = slot.enemy_hp;
    return slot.win;
}

bool exec_fight_winnable(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                         const GarrisonSlot enemy[5], int weeks, int64_t *enemy_hp_left) {
    return predict_combat_cached(ctx, is_foe, target_id, target_name, enemy, nullptr, -1, nullptr, weeks,
                                 enemy_hp_left);
}

bool exec_fight(AutoplayContext *ctx, bool accept, int *lost) {
    Game *game = ctx->game;
    const int flow = pending_flow;
    if (flow != FLOW_SIEGE_MONSTER && flow != FLOW_SIEGE_VILLAIN && flow != FLOW_FOE_HOSTILE) return false;
    if (!accept) {
        rec_push_answer(game, flow, player_answer(2), FIGHT_NONE);
        player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(2), FIGHT_NONE, nullptr);
        if (lost) *lost = 1;
        return true;
    }
    int is_foe = 0;
    CombatTarget target = {};
    if (!CombatTargetForPendingFlow(game, &is_foe, &target)) return false;
    RecEntry *entry = rec_push_answer(game, flow, player_answer(1), FIGHT_NONE);
    const int result = combat_run_headless_ex(game, is_foe, &target, 256, autoplay_combat_policy, nullptr);
    const int fight = result == 0 ? FIGHT_WON : FIGHT_LOST;
    if (entry) entry->fight = static_cast<uint8_t>(fight);
    AnswerOutcome out = {};
    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(1), fight, &out);
    if (out.defeated) GameTempDeath(game, ctx->map, ctx->fog, ctx->resources);
    exec_pump_passive(ctx);
    if (lost) *lost = result;
    return true;
}

void exec_temp_death(AutoplayContext *ctx) {
    GameTempDeath(ctx->game, ctx->map, ctx->fog, ctx->resources);
}

void siege_notes_reset() {}

void autoplay_print_sieges() {}
