// Built-in tables of the default pack: continents, towns, castles, catalogs and every fixed position,
// shared by the game.json synthesis and the synthetic-world generator.
#pragma once

#include <cstddef>

constexpr int EX_ZONE_COUNT = 4;
constexpr int EX_MAP_SIZE = 64;
constexpr int EX_TOWN_COUNT = 26;
constexpr int EX_CASTLE_COUNT = 26;
constexpr int EX_TROOP_COUNT = 25;
constexpr int EX_SPELL_COUNT = 14;
constexpr int EX_CLASS_COUNT = 4;
constexpr int EX_VILLAIN_COUNT = 17;
constexpr int EX_ARTIFACT_COUNT = 8;
constexpr int EX_HOME_DECORATION_COUNT = 24;

// Every position below is a written map cell (x to the right, y downwards, 0..63).
struct ExPoint {
    int x;
    int y;
};

// Continent ids and display names, in continent order.
extern const char *const EX_ZONE_IDS[EX_ZONE_COUNT];
extern const char *const EX_ZONE_NAMES[EX_ZONE_COUNT];

// Where the hero arrives on each continent (continentia: the start at sea).
extern const ExPoint EX_ZONE_ENTRY[EX_ZONE_COUNT];

// The home castle on continentia, the cell the hero returns to and the magic alcove.
constexpr ExPoint EX_HOME_CASTLE = {11, 56};
constexpr ExPoint EX_HOME_SPAWN = {11, 58};
constexpr ExPoint EX_MAGIC_ALCOVE = {11, 44};
constexpr const char *EX_HOME_CASTLE_ID = "king_maximus";
constexpr int EX_HOME_CASTLE_ZONE = 0;

struct ExDecoration {
    int dx;
    int dy;
    const char *art;
};
// Offsets from the home castle of its 24 decoration cells.
extern const ExDecoration EX_HOME_DECORATIONS[EX_HOME_DECORATION_COUNT];

struct ExTown {
    const char *name;  // the id is made from it (ex_make_id)
    int zone;          // index into EX_ZONE_IDS
    ExPoint pos;
    ExPoint boat;  // a water cell beside the town
    ExPoint gate;  // where the town-gate spell puts the hero when the executable has no gate array
};
extern const ExTown EX_TOWNS[EX_TOWN_COUNT];

// The 26 bytes that precede the classic gate-y array in the executable: the gate x column, town by town.
extern const unsigned char EX_TOWN_GATE_SIGNATURE[EX_TOWN_COUNT];

struct ExCastle {
    const char *name;
    int zone;
    ExPoint
        pos;  // the gate cell; the castle covers x-1..x+1, y-1..y, and the cell below the gate is its front
    int difficulty_tier;
};
extern const ExCastle EX_CASTLES[EX_CASTLE_COUNT];

// Sign positions per continent, in the order of the signs document; every one stands on plain grass.
extern const int EX_SIGN_COUNTS[EX_ZONE_COUNT];
extern const ExPoint *const EX_SIGN_POSITIONS[EX_ZONE_COUNT];

// Classic map file: one 64 x 64 byte map per continent, rows stored from the bottom (y = 63 - row).
constexpr int EX_LAND_ZONE_BYTES = EX_MAP_SIZE * EX_MAP_SIZE;
constexpr unsigned char EX_LAND_CHEST_CODE = 139;
constexpr unsigned char EX_LAND_ARMY_CODE = 145;

enum ExAbility : unsigned {
    EX_ABILITY_FLY = 1,
    EX_ABILITY_REGEN = 2,
    EX_ABILITY_MAGIC = 4,
    EX_ABILITY_IMMUNE = 8,
    EX_ABILITY_ABSORB = 16,
    EX_ABILITY_LEECH = 32,
    EX_ABILITY_SCYTHE = 64,
    EX_ABILITY_UNDEAD = 128,
};

struct ExTroop {
    const char *id;
    int skill_level;
    int hit_points;
    int move_rate;
    int melee[2];
    int ranged[3];
    int recruit_cost;
    int spoils_factor;
    unsigned abilities;  // ExAbility bits
    const char *dwelling;
    int max_population;
    int growth_per_week;
    char morale_group;
    int tier_counts[4];
};
extern const ExTroop EX_TROOPS[EX_TROOP_COUNT];

struct ExSpell {
    const char *id;
    const char *name;
    const char *kind;
    int cost;
};
extern const ExSpell EX_SPELLS[EX_SPELL_COUNT];

struct ExRank {
    const char *id;
    int villains_needed;
    int leadership;
    int max_spells;
    int spell_power;
    int commission;
    bool knows_magic;
    int instant_army;
};

struct ExClass {
    const char *id;
    const char *display;
    int starting_gold;
    int starting_troop_count;  // 1 or 2
    const char *starting_troops[2];
    int starting_counts[2];
    ExRank ranks[4];
};
extern const ExClass EX_CLASSES[EX_CLASS_COUNT];

struct ExVillain {
    const char *id;
    const char *name;
    int zone;
    int reward;
    const char *troops[5];
    int counts[5];
};
extern const ExVillain EX_VILLAINS[EX_VILLAIN_COUNT];

struct ExArtifact {
    const char *id;
    const char *name;
    int zone;
    const char *effect;
    const char *power;
    int puzzle_cell;
    int local_idx;
};
extern const ExArtifact EX_ARTIFACTS[EX_ARTIFACT_COUNT];

// Per-continent salting of chests and the troops its dwellings prefer.
struct ExSalt {
    int artifacts;
    int navmaps;
    int orbs;
    int telecaves;
    int dwellings;
    int friendly_foes;
    int preferred_count;
    const char *preferred_troops[6];
    int dwelling_range[2];
};
extern const ExSalt EX_SALT[EX_ZONE_COUNT];

extern const char EX_MORALE_CHART[5][5];

// The id of a display name: apostrophes, commas and full stops dropped, A-Z lower-cased, spaces and
// hyphens made underscores, at most 95 characters (and at most cap - 1).
void ex_make_id(const char *name, char *out, size_t cap);

// Index of a continent id, or -1.
int ex_zone_index(const char *id);

// The classic (bottom-up) y of a written y, and back: the same flip both ways.
constexpr int ex_flip_y(int y) {
    return EX_MAP_SIZE - 1 - y;
}
