// The demo agent's decision procedure: its one memory record, one decision a
// tick (answer the question, run the errands, walk to the best goal, or fall
// back on a fight, a dig or a week of waiting), and the army estimates and
// bounded tables the errands and the navigation share.
#pragma once

#include <cstdint>

struct Game;
struct Map;
struct Fog;
struct Resources;
struct TroopDef;
struct GarrisonSlot;

constexpr int DEMO_CANDIDATES_MAX = 128;
constexpr int DEMO_DUG_MAX = 64;
constexpr int DEMO_MEMO_MAX = 96;
constexpr int DEMO_NOTES_MAX = 32;
constexpr int DEMO_BLOCKED_MAX = 16;
constexpr int DEMO_SAIL_ZONES = 4;
// How long a spot stays blocked: the ordinary refusals, and where the hero
// was defeated (which also widens the spot to the cells around it).
constexpr int DEMO_BLOCK_TICKS = 400;
constexpr int DEMO_DEFEAT_BLOCK_TICKS = 6000;
// Ticks with an unchanged progress hash after which the agent gives up.
constexpr int DEMO_STUCK_TICKS = 400;
// Weeks the agent may wait in a row before it gives up.
constexpr int DEMO_WAIT_WEEKS = 20;

struct DemoSpot {
    char zone[32];
    int32_t x;
    int32_t y;
};

struct DemoFightMemo {
    char id[32];
    int64_t power;
    uint8_t lost;
};

struct DemoCastleNote {
    char castle[24];
    uint8_t villain;
    char villain_id[24];
};

struct DemoTarget {
    uint8_t active;
    int32_t x;
    int32_t y;
    char zone[32];
    int32_t kind;  // InteractKind of the tile when remembered, 0 none
    uint8_t relaxed;
};

struct DemoMemory {
    DemoSpot candidates[DEMO_CANDIDATES_MAX];
    int32_t candidates_stored;
    int32_t candidates_found;  // every match, also beyond those stored
    int32_t last_uncovered;
    int32_t last_dug;
    DemoSpot dug[DEMO_DUG_MAX];
    int32_t dug_count;
    int32_t digs;
    DemoFightMemo memo[DEMO_MEMO_MAX];
    int32_t memo_count;
    DemoCastleNote notes[DEMO_NOTES_MAX];
    int32_t note_count;
    uint8_t sailed_away[DEMO_SAIL_ZONES];
    uint8_t want_boat;
    uint8_t chosen_fight;
    uint8_t relaxed;
    DemoTarget target;
    DemoSpot blocked[DEMO_BLOCKED_MAX];
    int32_t blocked_set[DEMO_BLOCKED_MAX];
    int32_t blocked_duration[DEMO_BLOCKED_MAX];
    int32_t blocked_count;
    int32_t last_boat_tick;
    uint8_t war;
    int32_t waits;
    int64_t progress_hash;
    int32_t unchanged;
    int32_t ticks;
    uint8_t stopped;
    uint8_t won;
    uint8_t stuck;
    char stop_reason[53];
};

// The agent's one memory record (one agent per process).
DemoMemory *demo_state();

// One decision; false once the agent has stopped.
bool demo_brain_tick(Game *game, Map *map, Fog *fog, Resources *res);

// Blocked spots of the hero's zone.
void block_spot(Game *game, int x, int y);
void block_spot_for(const Game *game, int x, int y, int duration);
bool demo_spot_blocked(const Game *game, int x, int y);

// Fight memory: the army power the agent had when a foe or castle was
// declined (lost clear) or beat it (lost set).
void demo_memo_write(const char *id, int64_t power, bool lost);
bool demo_known_beaten_by(const char *id, int64_t power);
bool demo_known_loss(const char *id, int64_t power);

// Castle notes: what the agent learnt of a castle's owner.
DemoCastleNote *demo_note_find(const char *castle_id);
// The note of that castle, made when missing; null when the table is full.
DemoCastleNote *demo_note_touch(const char *castle_id);

// Army power estimates.
int64_t troop_power(const TroopDef *troop, int64_t n);
int64_t demo_army_power(const Game *game);
int64_t demo_units_power(const GarrisonSlot *slots, int count);
