// Fight prediction for the agents: simulated battles of a modified copy of the
// hero against an enemy army, remembered in a cache; the solver's real fights
// and the notes on the sieges of a solved path.
#pragma once

#include <cstdint>

struct AutoplayContext;
struct ArmySlot;
struct GarrisonSlot;
struct Game;

// Null or -1 arguments stand for the game's own army, leadership and charges.
bool predict_combat_cached(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                           const GarrisonSlot enemy[5], const ArmySlot *hero_army, int leadership,
                           const int *spell_charges, int weeks, int64_t *enemy_hp_left);
bool exec_fight_winnable(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                         const GarrisonSlot enemy[5], int weeks, int64_t *enemy_hp_left);
// Answers the pending fight question (fighting it when accepted); false when
// no fight question is pending.
bool exec_fight(AutoplayContext *ctx, bool accept, int *lost);
void exec_temp_death(AutoplayContext *ctx);
int64_t army_hp(const Game *game);
void siege_notes_reset();
// One block per siege of the path in the record sink.
void autoplay_print_sieges();
