// The battle record and its core rules: preparing the sides, obstacles, turn
// order, morale, damage and retaliation, walking and flying, and the battle log.
#pragma once

#include <cstdint>

#include "resources/resources.h"
#include "world/game.h"

constexpr int COMBAT_SIDES = 2;
constexpr int COMBAT_SLOTS = 5;
constexpr int COMBAT_COLS = 6;
constexpr int COMBAT_ROWS = 5;
constexpr int COMBAT_GRID_ROWS = 6;   // rows the grids are declared with; 0 to 4 are used
constexpr int COMBAT_GRID_PITCH = 7;  // bytes a grid row is declared with; 0 to 5 are used
constexpr int COMBAT_LOG_LINES = 8;
constexpr int COMBAT_LINE_SIZE = 80;
constexpr int COMBAT_NAME_SIZE = 48;

enum CombatResult : int {
    COMBAT_RESULT_ONGOING = 0,
    COMBAT_RESULT_WON = 1,
    COMBAT_RESULT_LOST = 2,
};

// Bits of a side's artifact powers.
enum CombatPowerBits : uint8_t {
    COMBAT_POWER_INCREASED_DAMAGE = 1,
    COMBAT_POWER_QUARTER_PROTECTION = 2,
};

enum CellFilter : int {
    CELL_ANY = 0,
    CELL_EMPTY = 1,
    CELL_OCCUPIED = 2,
    CELL_OWN_IN_CONTROL = 3,
    CELL_ENEMY_OR_WILD = 4,
    CELL_UNDEAD = 5,
};

struct CombatUnit {
    int troop;  // catalog index, -1 for an empty slot
    int count;
    int count_snapshot;  // count at the start of the current exchange
    int initial_count;   // what resurrection and leeching never exceed
    bool dead;           // count fell to 0; emptied by the next compaction
    int wound;           // damage below one creature's hit points
    bool acted;
    bool retaliated;
    int moves;
    int shots;
    int fly_moves;
    bool frozen;
    bool ooc;  // the hero's leadership does not cover the stack
    int x;
    int y;
    int hit_flash;
    int tick;  // the combat screen's 0.15-s ticks while the stack is active
};

// The combat screen's target picker; the engine only clears it.
struct CombatPicker {
    int cursor_x;
    int cursor_y;
    bool active;
    int cast_step;
    int spell;
    int pick_mode;
    int filter;
    int picked_x;
    int picked_y;
    int target_side;
    int target_slot;
    int dest_x;
    int dest_y;
};

struct CombatState {
    CombatUnit units[COMBAT_SIDES][COMBAT_SLOTS];
    uint8_t obstacles[COMBAT_GRID_ROWS][COMBAT_GRID_PITCH];  // [y][x]: 0 free, 1-3 rock, 5-10 wall
    uint8_t occupancy[COMBAT_GRID_ROWS][COMBAT_GRID_PITCH];  // [y][x]: 0 free, else stack code
    int spoils[COMBAT_SIDES];
    uint8_t artifact_powers[COMBAT_SIDES];
    Game *games[COMBAT_SIDES];
    int turn;
    int phase;
    int attack_serial;
    int last_attack_side;
    int last_attack_x;
    int last_attack_y;
    int retaliation_losses;
    int spells_cast;
    int side;
    int unit_id;
    bool siege;
    bool first_kill_seen;
    int stacks_destroyed;
    uint64_t rng;
    char banner[COMBAT_LINE_SIZE];
    char log[COMBAT_LOG_LINES][COMBAT_LINE_SIZE];
    int log_count;
    bool log_off;  // a battle nobody reads: no lines are written, the banner stays
    CombatPicker picker;
    int result;  // CombatResult
    int is_foe;
    char opponent_name[COMBAT_NAME_SIZE];
};

// The opponent of a battle. `army` points at five garrison slots the caller
// keeps alive for the battle, or is null.
struct CombatTarget {
    char name[COMBAT_NAME_SIZE];
    const GarrisonSlot *army;
    int slot_count;
    char id[32];
    bool full_band;
};

// Stack codes in the occupancy grid: side * 5 + slot + 1.
inline int combat_unit_code(int side, int slot) {
    return side * COMBAT_SLOTS + slot + 1;
}

void combat_init(CombatState *state, Game *game, int is_foe, const CombatTarget *target);
void combat_seed_rng(CombatState *state, const Game *game, int is_foe, const CombatTarget *target);
int combat_rand(CombatState *state, int lo, int hi);

void combat_prepare_player(CombatState *state, Game *game);
void combat_prepare_foe(CombatState *state, const CombatTarget *target);
void combat_prepare_castle(CombatState *state, const CombatTarget *target);
void combat_reset_match(CombatState *state);

void combat_reset_turn(CombatState *state, int finished_side);
int combat_next_unit(CombatState *state);
void combat_next_turn(CombatState *state);

int troop_morale_for_unit(const CombatState *state, int side, int slot);
int combat_unit_morale_rank(const CombatState *state, int side, int slot);
int morale_to_rank(char letter);

int combat_deal_damage(CombatState *state, int a_side, int a_slot, int t_side, int t_slot, bool ranged,
                       bool no_attacker, int fixed_damage, bool is_retaliation);
int combat_hit_unit(CombatState *state, int a_side, int a_slot, int t_side, int t_slot, bool ranged);
int combat_move_unit(CombatState *state, int side, int slot, int dx, int dy);
int combat_fly_unit(CombatState *state, int side, int slot, int x, int y);

void combat_compact(CombatState *state);
bool combat_test_dead(const CombatState *state, int side);
bool combat_unit_surrounded(const CombatState *state, int side, int slot);
inline bool combat_in_bounds(int x, int y) {
    return x >= 0 && x < COMBAT_COLS && y >= 0 && y < COMBAT_ROWS;
}
bool combat_cell_passes_filter(const CombatState *state, int x, int y, int side, int filter);

void combat_log(CombatState *state, const char *format, ...) __attribute__((format(printf, 2, 3)));
void combat_log_template(CombatState *state, const char *templ, const TemplatePair *pairs, int pair_count);
// The pack's 22 battle-log templates (all empty when no pack is loaded).
const char (*combat_log_strings(const CombatState *state))[LOCALE_TEXT_WIDTH];

uint8_t combat_player_powers(const Game *game);

bool unit_under_control(const Game *game, int troop, int count);
bool units_are_friendly(const CombatState *state, int side_a, int slot_a, int side_b, int slot_b);
void combat_init_unit(CombatUnit *unit, int troop, int count);

// True for a side 0 or 1 and a slot 0 to 4.
inline bool combat_valid_stack(int side, int slot) {
    return side >= 0 && side < COMBAT_SIDES && slot >= 0 && slot < COMBAT_SLOTS;
}
// The stack at (side, slot) when the indexes are on the record, else null.
inline CombatUnit *combat_unit_at(CombatState *state, int side, int slot) {
    return state && combat_valid_stack(side, slot) ? &state->units[side][slot] : nullptr;
}
inline const CombatUnit *combat_unit_at(const CombatState *state, int side, int slot) {
    return state && combat_valid_stack(side, slot) ? &state->units[side][slot] : nullptr;
}
// The catalog row of a troop index in `res` (the published record, read
// once by a caller that looks at many stacks), null when there is none.
inline const TroopDef *combat_troop_row(const Resources *res, int index) {
    return res && res->troops && index >= 0 && index < res->troop_count ? &res->troops[index] : nullptr;
}

// A stack with a troop and a positive count.
inline bool combat_unit_alive(const CombatUnit *unit) {
    return unit && unit->troop >= 0 && unit->count > 0;
}
