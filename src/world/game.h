// The Game record: the whole state of one game, its sub-records and growable
// tables, and the operations that allocate, free, copy and fingerprint it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adventure/player_io.h"
#include "world/fog.h"

struct Resources;

enum Difficulty : int {
    DIFFICULTY_EASY = 0,
    DIFFICULTY_NORMAL = 1,
    DIFFICULTY_HARD = 2,
    DIFFICULTY_IMPOSSIBLE = 3
};
enum Mount : int { MOUNT_RIDE = 0, MOUNT_SAIL = 1, MOUNT_FLY = 2 };
enum TravelMode : int { TRAVEL_FOOT = 0, TRAVEL_BOAT = 1 };
enum Facing : int { FACING_DOWN = 0, FACING_RIGHT = 1, FACING_LEFT = 2, FACING_UP = 3 };
enum CastleOwner : int { OWNER_PLAYER = 0, OWNER_MONSTERS = 1, OWNER_VILLAIN = 2, OWNER_SPECIAL = 3 };

constexpr int GAME_ID_SIZE = 24;
constexpr int GAME_ARMY_SLOTS = 5;
constexpr int GAME_OPTION_COUNT = 7;

struct ArmySlot {
    char troop_id[32];
    int count;
};

struct GarrisonSlot {
    char troop_id[24];
    int count;
};

struct Town {
    char id[24];
    bool visited;
    char spell_for_sale[24];
};

struct Castle {
    char id[24];
    bool visited;
    bool known;
    bool taken;
    int owner;
    char villain[24];
    GarrisonSlot garrison[GAME_ARMY_SLOTS];
};

struct Foe {
    char zone[24];
    int x;
    int y;
    int origin_x;
    int origin_y;
    char id[32];
    GarrisonSlot garrison[GAME_ARMY_SLOTS];
    bool alive;
    bool friendly;
    bool is_static;  // never follows the hero
    char requires_troop[32];
    int scene_index;
    char scene_title[48];
};

struct Placement {
    char zone[24];
    int x;
    int y;
    int kind;  // InteractKind
    char id[32];
};

struct ConsumedTile {
    char zone[24];
    int x;
    int y;
};

struct Bridge {
    char zone[24];
    int x;
    int y;
    int vertical;
};

struct EventDone {
    char zone[24];
    char event_id[24];
};

struct Dwelling {
    char zone[24];
    int x;
    int y;
    char troop_id[32];
    int count;
    int max_population;
};

template <typename T>
struct GrowTable {
    T *items;  // owned; zeroed between count and capacity
    int count;
    int capacity;
};

struct Game {
    Resources *resources;  // not owned; survives GameFree
    int loaded_version;
    uint64_t seed;
    bool seed_from_catalog;
    int seed_index;
    bool autoplay;
    char name[16];
    char class_id[24];
    int rank_index;
    char rank_id[24];
    char rank_title[32];
    int difficulty;
    int mount;
    int gold;
    int commission_weekly;
    int leadership_base;
    int leadership_current;
    int followers_killed;
    int score;
    int spell_power;
    int max_spells;
    bool knows_magic;
    int siege_weapons;
    int time_stop;
    int steps_left_today;
    int days_left;
    bool game_over;
    bool won;
    int last_commission;
    int week_troop;
    int week_renewed_spell;
    int last_week_on_hand;
    int last_week_army;
    int last_week_boat;
    ArmySlot left_unpaid[GAME_ARMY_SLOTS];
    bool blessed;
    int tributes;
    int options[GAME_OPTION_COUNT];
    char zone[24];
    int x;
    int y;
    int last_x;
    int last_y;
    bool facing_left;
    int facing;
    char at_town[24];
    char at_home_castle[24];
    char at_dwelling_troop[32];
    int at_dwelling_x;
    int at_dwelling_y;
    char at_castle[24];
    int travel_mode;
    int hero_frame;
    bool hero_moving;
    bool hud_visible;
    ArmySlot army[GAME_ARMY_SLOTS];
    int spell_count;
    int *spell_charges;
    bool *spells_learned;
    char active_contract[24];
    int contract_cycle_len;
    char (*contract_cycle)[GAME_ID_SIZE];
    int last_contract;
    int max_contract;
    int villain_count;
    bool *villains_caught;
    bool *villains_prefought;
    int artifact_count;
    bool *artifacts_found;
    int zone_count;
    bool *zones_discovered;
    bool *zone_rites;
    bool *orbs_found;
    Fog *zone_fog;
    bool has_boat;
    int boat_x;
    int boat_y;
    char boat_zone[24];
    int town_count;
    Town *towns;
    int castle_count;
    Castle *castles;
    char scepter_zone[24];
    int scepter_x;
    int scepter_y;
    int first_draw;
    GrowTable<ConsumedTile> consumed;
    GrowTable<Bridge> bridges;
    GrowTable<EventDone> events_done;
    GrowTable<Dwelling> dwellings;
    GrowTable<Placement> placements;
    GrowTable<Foe> foes;
    PlayerIoMessage *io_messages;
    int io_capacity;
    int io_head;
    int io_count;
};

// Copies at most size - 1 characters and zero-fills the rest of dst, so that
// equal texts always leave equal bytes behind.
void game_copy_id(char *dst, size_t size, const char *src);

bool GameAlloc(Game *game);
void GameFree(Game *game);
bool GameReserveFoes(Game *game, int n);
bool GameReservePlacements(Game *game, int n);
bool GameReserveConsumed(Game *game, int n);
bool GameReserveBridges(Game *game, int n);
bool GameReserveEventsDone(Game *game, int n);
bool GameReserveDwellings(Game *game, int n);
bool GameCopy(Game *dst, const Game *src);
// A copy for a simulated battle's hero: every scalar, the army and the
// per-catalog arrays (spell charges and learned spells, artifacts, villains,
// the contract cycle, what is known of the zones), but not the world's
// tables, which a battle neither reads nor changes: dst has no zone fog,
// towns, castles, messages, and its consumed tiles, bridges, events,
// dwellings, placements and foes are empty.
bool GameCopyForBattle(Game *dst, const Game *src);

constexpr uint32_t GAME_FNV_BASIS = 0x811C9DC5u;
// 32-bit FNV-1a of n bytes, continued from h.
uint32_t game_fnv1a(uint32_t h, const void *bytes, size_t n);
uint32_t GameFingerprint(const Game *game, uint32_t basis);
