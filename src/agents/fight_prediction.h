// The solver's fight layer: whether a simulated battle of a possibly changed
// hero against an enemy army would be won, memoised by everything that decides
// it, and the notes kept on the villain-castle sieges it fights.
#pragma once

#include <cstdint>

#include "agents/autoplay/autoplay_context.h"
#include "world/game.h"

struct CombatTarget;

constexpr int FIGHT_CACHE_SLOTS = 8192;
constexpr int SIEGE_NOTE_SLOTS = 16384;
// The simulated battles and the ones fought for real share this budget.
constexpr int FIGHT_STEP_BUDGET = 256;

struct FightCacheSlot {
    uint32_t key;
    uint8_t used;
    uint8_t win;
    int64_t enemy_hp_left;
};

struct SiegeNote {
    uint32_t key;  // the world fingerprint taken before the siege's answer
    uint8_t used;
    uint8_t won;
    int day;
    int64_t gold;
    int64_t hero_hp_before;
    int64_t hero_hp_after;
    int64_t garrison_hp;
    char villain[32];
    char army_before[160];
    char army_after[160];
};

// True when the simulated battle is won. A null army, a negative leadership
// or null charges mean the context's game's own. The enemy is never changed,
// nor is the context's game or the game's random-number stream.
bool predict_combat_cached(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                           const GarrisonSlot enemy[GAME_ARMY_SLOTS], const ArmySlot hero_army[GAME_ARMY_SLOTS],
                           int leadership, const int *spell_charges, int weeks_of_growth, int64_t *enemy_hp_left);
bool exec_fight_winnable(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                         const GarrisonSlot enemy[GAME_ARMY_SLOTS], int weeks_of_growth, int64_t *enemy_hp_left);
// The prediction's key: 32-bit FNV-1a over everything the battle depends on.
uint32_t fight_prediction_key(const Game *game, int is_foe, const char *target_id,
                              const GarrisonSlot enemy[GAME_ARMY_SLOTS], const ArmySlot hero_army[GAME_ARMY_SLOTS],
                              int leadership, const int *spell_charges, int weeks_of_growth);
const FightCacheSlot *fight_cache_slot(uint32_t key);
// Forgets the battles simulated so far (a new search of the solver starts);
// predictions the cache holds are kept.
void fight_store_reset();
// The battles simulated and kept since the last reset.
int fight_store_count();

// Answers the pending fight question (flows 7, 8 and 9), fighting it when
// accepted, with the answer in the record sink; false, with nothing done, when
// no fight question is pending or no opponent can be built. `lost` is 0 for a
// battle won.
bool exec_fight(AutoplayContext *ctx, bool accept, int *lost);
void exec_temp_death(AutoplayContext *ctx);
// Count x hit points over the hero's live stacks (1 a troop when unknown).
int64_t army_hp(const Game *game);

// The siege notes, found by linear probing from the key's slot.
void siege_notes_reset();
// The note of that key, or the free slot where it would go; null when every
// slot holds another key.
SiegeNote *siege_note_claim(uint32_t key);
// The note of that key; null when there is none.
const SiegeNote *siege_note_find(uint32_t key);
// Fills a claimed note before the siege against `target` is fought.
void siege_note_begin(SiegeNote *note, uint32_t key, const Game *game, const CombatTarget *target);
void siege_note_finish(SiegeNote *note, bool won, const Game *game);
// The report's block for one siege: its line and the two army lines, or the
// line saying no note was kept (note null).
void siege_note_print(const SiegeNote *note);
// One block per siege of the path in the record sink.
void autoplay_print_sieges();
