// Built-in tables of the default pack (see ex_tables.h).
#include "extract/ex_tables.h"

const char *const EX_ZONE_IDS[EX_ZONE_COUNT] = {"continentia", "forestria", "archipelia", "saharia"};
const char *const EX_ZONE_NAMES[EX_ZONE_COUNT] = {"Continentia", "Forestria", "Archipelia", "Saharia"};

const ExPoint EX_ZONE_ENTRY[EX_ZONE_COUNT] = {{12, 62}, {1, 26}, {14, 1}, {9, 62}};

const ExDecoration EX_HOME_DECORATIONS[EX_HOME_DECORATION_COUNT] = {
    {-3, -3, "castle_tl"}, {-2, -3, "castle_tr"}, {2, -3, "castle_tl"}, {3, -3, "castle_tr"},
    {-3, -2, "castle_ml"}, {-2, -2, "castle_mr"}, {2, -2, "castle_ml"}, {3, -2, "castle_mr"},
    {-3, -1, "castle_tl"}, {-2, -1, "castle_tr"}, {2, -1, "castle_tl"}, {3, -1, "castle_tr"},
    {-3, 0, "castle_ml"},  {-2, 0, "castle_mr"},  {2, 0, "castle_ml"},  {3, 0, "castle_mr"},
    {-2, 1, "castle_tl"},  {-1, 1, "castle_tr"},  {1, 1, "castle_tl"},  {2, 1, "castle_tr"},
    {-2, 2, "castle_ml"},  {-1, 2, "castle_mr"},  {1, 2, "castle_ml"},  {2, 2, "castle_mr"},
};

// Quiln Point's gate is the cell west of the town, like its neighbours' gates beside their towns.
const ExTown EX_TOWNS[EX_TOWN_COUNT] = {
    {"Riverton", 0, {29, 51}, {30, 52}, {29, 52}},
    {"Underfoot", 1, {58, 59}, {59, 58}, {57, 59}},
    {"Path's End", 0, {38, 13}, {39, 13}, {38, 14}},
    {"Anomaly", 1, {34, 40}, {34, 41}, {35, 40}},
    {"Topshore", 2, {5, 13}, {4, 14}, {5, 14}},
    {"Lakeview", 0, {17, 19}, {18, 19}, {16, 19}},
    {"Simpleton", 2, {13, 3}, {14, 3}, {12, 3}},
    {"Centrapf", 2, {9, 24}, {10, 25}, {9, 25}},
    {"Quiln Point", 0, {14, 36}, {14, 37}, {13, 36}},
    {"Midland", 1, {58, 30}, {58, 31}, {57, 30}},
    {"Xoctan", 0, {51, 35}, {51, 36}, {51, 34}},
    {"Overthere", 2, {57, 6}, {58, 7}, {57, 7}},
    {"Elan's Landing", 1, {3, 26}, {2, 27}, {3, 27}},
    {"King's Haven", 0, {17, 42}, {18, 42}, {16, 42}},
    {"Bayside", 0, {41, 5}, {41, 6}, {40, 5}},
    {"Nyre", 0, {50, 50}, {49, 51}, {50, 49}},
    {"Dark Corner", 1, {58, 3}, {59, 3}, {58, 4}},
    {"Isla Vista", 0, {57, 58}, {56, 59}, {56, 58}},
    {"Grimwold", 3, {9, 3}, {10, 3}, {9, 4}},
    {"Japper", 2, {13, 56}, {12, 56}, {13, 55}},
    {"Vengeance", 3, {7, 60}, {8, 60}, {6, 60}},
    {"Hunterville", 0, {12, 60}, {11, 60}, {12, 59}},
    {"Fjord", 0, {46, 28}, {47, 27}, {47, 28}},
    {"Yakonia", 2, {49, 55}, {50, 54}, {50, 55}},
    {"Woods End", 1, {3, 55}, {2, 54}, {3, 54}},
    {"Zaezoizu", 3, {58, 15}, {59, 15}, {58, 16}},
};

const unsigned char EX_TOWN_GATE_SIGNATURE[EX_TOWN_COUNT] = {29, 57, 38, 35, 5,  16, 12, 9,  13, 57, 51, 57, 3,
                                                             16, 40, 50, 58, 56, 9,  13, 6,  12, 47, 50, 3,  58};

const ExCastle EX_CASTLES[EX_CASTLE_COUNT] = {
    {"Azram", 0, {30, 36}, 0},
    {"Basefit", 1, {47, 57}, 1},
    {"Cancomar", 0, {36, 14}, 0},
    {"Duvock", 1, {30, 45}, 1},
    {"Endryx", 2, {11, 17}, 2},
    {"Faxis", 0, {22, 14}, 0},
    {"Goobare", 2, {41, 27}, 2},
    {"Hyppus", 2, {43, 36}, 2},
    {"Irok", 0, {11, 33}, 0},
    {"Jhan", 1, {41, 29}, 1},
    {"Kookamunga", 0, {57, 5}, 0},
    {"Lorsche", 2, {52, 6}, 2},
    {"Mooseweigh", 1, {25, 24}, 1},
    {"Nilslag", 0, {22, 39}, 0},
    {"Ophiraund", 0, {6, 6}, 0},
    {"Portalis", 0, {58, 40}, 0},
    {"Quinderwitch", 1, {42, 7}, 1},
    {"Rythacon", 0, {54, 57}, 0},
    {"Spockana", 3, {17, 24}, 3},
    {"Tylitch", 2, {9, 45}, 2},
    {"Uzare", 3, {41, 51}, 3},
    {"Vutar", 0, {40, 58}, 0},
    {"Wankelforte", 0, {40, 22}, 0},
    {"Xelox", 2, {45, 57}, 2},
    {"Yeneverre", 1, {19, 44}, 1},
    {"Zyzzarzaz", 3, {46, 20}, 3},
};

static const ExPoint s_signs_continentia[] = {
    {23, 6}, {35, 8}, {50, 10}, {14, 11}, {56, 11}, {5, 19},
    {27, 20}, {44, 20}, {11, 21}, {54, 24}, {18, 26}, {30, 32},
    {36, 35}, {42, 37}, {48, 41}, {5, 42}, {34, 44}, {7, 49},
    {25, 49}, {37, 52}, {44, 52}, {36, 58},
};
static const ExPoint s_signs_forestria[] = {
    {49, 5}, {26, 7}, {33, 10}, {50, 15}, {22, 17}, {33, 22},
    {16, 26}, {24, 30}, {32, 30}, {10, 32}, {17, 34}, {35, 36},
    {7, 40}, {58, 40}, {6, 47}, {25, 48}, {14, 50}, {46, 51},
    {30, 55}, {16, 58}, {39, 58},
};
static const ExPoint s_signs_archipelia[] = {
    {6, 8}, {34, 11}, {39, 19}, {17, 21}, {26, 28}, {14, 33},
    {8, 35}, {54, 37}, {31, 39}, {37, 39}, {14, 43}, {49, 43},
    {24, 45}, {16, 51}, {20, 57},
};
static const ExPoint s_signs_saharia[] = {
    {54, 8}, {12, 9}, {6, 14}, {20, 14}, {27, 14}, {44, 14},
    {10, 28}, {40, 34}, {19, 36}, {53, 38}, {11, 39}, {21, 43},
    {25, 56},
};

const int EX_SIGN_COUNTS[EX_ZONE_COUNT] = {22, 21, 15, 13};
const ExPoint *const EX_SIGN_POSITIONS[EX_ZONE_COUNT] = {s_signs_continentia, s_signs_forestria, s_signs_archipelia,
                                                         s_signs_saharia};

const ExTroop EX_TROOPS[EX_TROOP_COUNT] = {
    {"peasants", 1, 1, 1, {1, 1}, {0, 0, 0}, 10, 1, 0, "plains", 250, 6, 'A', {10, 20, 50, 100}},
    {"sprites", 1, 1, 1, {1, 2}, {0, 0, 0}, 15, 1, EX_ABILITY_FLY, "forest", 200, 6, 'C', {10, 15, 30, 50}},
    {"militia", 2, 2, 2, {1, 2}, {0, 0, 0}, 50, 5, 0, "castle", 0, 5, 'A', {0, 5, 15, 30}},
    {"wolves", 2, 3, 3, {1, 3}, {0, 0, 0}, 40, 4, 0, "plains", 150, 5, 'D', {5, 10, 20, 40}},
    {"skeletons", 2, 3, 2, {1, 2}, {0, 0, 0}, 40, 4, EX_ABILITY_UNDEAD, "dungeon", 150, 5, 'E', {5, 10, 15, 25}},
    {"zombies", 2, 5, 1, {2, 2}, {0, 0, 0}, 50, 5, EX_ABILITY_UNDEAD, "dungeon", 100, 5, 'E', {5, 10, 15, 20}},
    {"gnomes", 2, 5, 1, {1, 3}, {0, 0, 0}, 60, 6, 0, "forest", 250, 5, 'C', {5, 10, 15, 20}},
    {"orcs", 2, 5, 2, {2, 3}, {1, 2, 10}, 75, 7, 0, "hill", 200, 5, 'D', {5, 10, 12, 20}},
    {"archers", 2, 10, 2, {1, 2}, {1, 3, 12}, 250, 25, 0, "castle", 0, 5, 'B', {0, 5, 10, 15}},
    {"elves", 3, 10, 3, {1, 2}, {2, 4, 24}, 200, 20, 0, "forest", 100, 4, 'C', {5, 8, 10, 15}},
    {"pikemen", 3, 10, 2, {2, 4}, {0, 0, 0}, 300, 30, 0, "castle", 0, 4, 'B', {0, 5, 8, 15}},
    {"nomads", 3, 15, 2, {2, 4}, {0, 0, 0}, 300, 30, 0, "plains", 150, 4, 'C', {5, 8, 12, 18}},
    {"dwarves", 3, 20, 1, {2, 4}, {0, 0, 0}, 350, 30, 0, "hill", 100, 4, 'C', {5, 6, 8, 12}},
    {"ghosts", 4, 10, 3, {3, 4}, {0, 0, 0}, 400, 40, EX_ABILITY_ABSORB | EX_ABILITY_UNDEAD, "dungeon", 25, 3, 'E', {2, 4, 6, 8}},
    {"knights", 5, 35, 1, {6, 10}, {0, 0, 0}, 1000, 100, 0, "castle", 250, 3, 'B', {0, 2, 5, 8}},
    {"ogres", 4, 40, 1, {3, 5}, {0, 0, 0}, 750, 75, 0, "hill", 200, 3, 'D', {2, 3, 5, 8}},
    {"barbarians", 4, 40, 3, {1, 6}, {0, 0, 0}, 750, 75, 0, "plains", 100, 3, 'C', {2, 3, 5, 8}},
    {"trolls", 4, 50, 1, {2, 5}, {0, 0, 0}, 1000, 100, EX_ABILITY_REGEN, "forest", 25, 3, 'D', {2, 3, 4, 6}},
    {"cavalry", 4, 20, 4, {3, 5}, {0, 0, 0}, 800, 80, 0, "castle", 0, 2, 'B', {0, 2, 4, 6}},
    {"druids", 5, 25, 2, {2, 3}, {10, 0, 3}, 700, 70, EX_ABILITY_MAGIC, "forest", 25, 2, 'C', {2, 3, 4, 6}},
    {"archmages", 5, 25, 1, {2, 3}, {25, 0, 2}, 1200, 120, EX_ABILITY_FLY | EX_ABILITY_MAGIC, "plains", 25, 2, 'C', {2, 3, 4, 5}},
    {"vampires", 5, 30, 1, {3, 6}, {0, 0, 0}, 1500, 150, EX_ABILITY_FLY | EX_ABILITY_LEECH | EX_ABILITY_UNDEAD, "dungeon", 50, 2, 'E', {1, 2, 3, 5}},
    {"giants", 5, 60, 3, {10, 20}, {5, 10, 6}, 2000, 200, 0, "hill", 50, 2, 'C', {1, 2, 3, 5}},
    {"demons", 6, 50, 1, {5, 7}, {0, 0, 0}, 3000, 300, EX_ABILITY_FLY | EX_ABILITY_SCYTHE, "dungeon", 25, 1, 'E', {1, 2, 3, 4}},
    {"dragons", 6, 200, 1, {25, 50}, {0, 0, 0}, 5000, 500, EX_ABILITY_FLY | EX_ABILITY_IMMUNE, "hill", 25, 1, 'D', {1, 1, 1, 2}},
};
const ExSpell EX_SPELLS[EX_SPELL_COUNT] = {
    {"clone", "Clone", "combat", 2000},
    {"teleport", "Teleport", "combat", 500},
    {"fireball", "Fireball", "combat", 1500},
    {"lightning", "Lightning", "combat", 500},
    {"freeze", "Freeze", "combat", 300},
    {"resurrect", "Resurrect", "combat", 5000},
    {"turn_undead", "Turn Undead", "combat", 2000},
    {"bridge", "Bridge", "adventure", 100},
    {"time_stop", "Time Stop", "adventure", 200},
    {"find_villain", "Find Villain", "adventure", 1000},
    {"castle_gate", "Castle Gate", "adventure", 1000},
    {"town_gate", "Town Gate", "adventure", 500},
    {"instant_army", "Instant Army", "adventure", 1000},
    {"raise_control", "Raise Control", "adventure", 500},
};
const ExClass EX_CLASSES[EX_CLASS_COUNT] = {
    {"knight", "Knight", 7500, 2, {"militia", "archers"}, {20, 2},
     {
         {"knight", 0, 100, 2, 1, 1000, false, 0},
         {"general", 2, 100, 3, 1, 1000, false, 2},
         {"marshal", 8, 300, 4, 1, 2000, false, 8},
         {"lord", 14, 500, 5, 2, 4000, false, 14},
     }},
    {"paladin", "Paladin", 10000, 2, {"peasants", "militia"}, {20, 20},
     {
         {"paladin", 0, 80, 3, 1, 1000, false, 0},
         {"crusader", 2, 80, 3, 1, 1000, false, 2},
         {"avenger", 7, 240, 6, 2, 2000, false, 8},
         {"champion", 13, 400, 5, 2, 4000, false, 18},
     }},
    {"sorceress", "Sorceress", 10000, 2, {"peasants", "sprites"}, {30, 10},
     {
         {"sorceress", 0, 60, 5, 2, 3000, true, 1},
         {"magician", 3, 60, 8, 3, 1000, false, 6},
         {"mage", 6, 180, 10, 5, 1000, false, 9},
         {"archmage", 12, 300, 12, 5, 1000, false, 19},
     }},
    {"barbarian", "Barbarian", 7500, 1, {"wolves", nullptr}, {20, 0},
     {
         {"barbarian", 0, 100, 2, 0, 2000, false, 0},
         {"chieftain", 1, 100, 2, 1, 2000, false, 3},
         {"warlord", 5, 300, 3, 1, 2000, false, 7},
         {"overlord", 10, 500, 3, 1, 2000, false, 15},
     }},
};
const ExVillain EX_VILLAINS[EX_VILLAIN_COUNT] = {
    {"murray", "Murray the Miser", 0, 5000, {"peasants", "wolves", "militia", "peasants", "peasants"}, {50, 20, 25, 30, 25}},
    {"hack", "Hack the Rogue", 0, 6000, {"nomads", "militia", "militia", "peasants", "peasants"}, {10, 30, 20, 60, 40}},
    {"aimola", "Princess Aimola", 0, 7000, {"sprites", "sprites", "skeletons", "zombies", "ogres"}, {70, 50, 20, 20, 4}},
    {"baron_makahl", "Baron Johnno Makahl", 0, 8000, {"wolves", "orcs", "archers", "trolls", "dwarves"}, {30, 20, 10, 2, 6}},
    {"dread_rob", "Dread Pirate Rob", 0, 9000, {"militia", "militia", "archers", "elves", "barbarians"}, {50, 50, 10, 10, 5}},
    {"velgrimor", "Velgrim the Mystic", 0, 10000, {"sprites", "ghosts", "knights", "archmages", "archmages"}, {250, 10, 10, 4, 4}},
    {"moradon", "Sir Moradon the Cruel", 1, 12000, {"militia", "archers", "pikemen", "cavalry", "knights"}, {100, 20, 20, 15, 15}},
    {"barrowpine", "Prince Barrowpine", 1, 14000, {"elves", "archmages", "druids", "pikemen", "sprites"}, {30, 30, 10, 30, 300}},
    {"bargash", "Bargash Eyesore", 1, 16000, {"orcs", "ogres", "trolls", "giants", "wolves"}, {150, 20, 10, 5, 80}},
    {"rinaldus", "Rinaldus Drybone", 1, 18000, {"skeletons", "zombies", "ghosts", "vampires", "demons"}, {500, 100, 30, 10, 6}},
    {"ragface", "Ragface", 2, 20000, {"skeletons", "zombies", "ghosts", "vampires", "demons"}, {600, 200, 50, 25, 10}},
    {"mahk", "Mahk Bellowspeak", 2, 25000, {"giants", "dragons", "ogres", "orcs", "gnomes"}, {30, 5, 30, 200, 200}},
    {"auric", "Auric Whiteskin", 2, 30000, {"gnomes", "barbarians", "giants", "nomads", "peasants"}, {300, 40, 20, 100, 700}},
    {"czar_nickolai", "Czar Nickolai the Mad", 2, 35000, {"archers", "pikemen", "cavalry", "knights", "dragons"}, {35, 100, 80, 60, 5}},
    {"magus", "Magus Deathspell", 3, 40000, {"demons", "vampires", "archmages", "gnomes", "peasants"}, {30, 50, 100, 500, 5000}},
    {"urthrax", "Urthrax Killspite", 3, 45000, {"demons", "dragons", "cavalry", "knights", "archmages"}, {50, 10, 200, 250, 60}},
    {"arech", "Arech Dragonbreath", 3, 50000, {"dragons", "dragons", "dragons", "demons", "vampires"}, {100, 25, 25, 100, 100}},
};
const ExArtifact EX_ARTIFACTS[EX_ARTIFACT_COUNT] = {
    {"sword", "The Sword of Prowess", 3, "Your army deals +50% damage.", "increased_damage", 17, 1},
    {"shield", "The Shield of Protection", 1, "Your army takes 25% less damage.", "quarter_protection", 18, 0},
    {"crown", "The Crown of Command", 2, "Doubles your leadership.", "double_leadership", 19, 0},
    {"articles", "The Articles of Nobility", 0, "Increases your weekly commission.", "increase_commission", 20, 1},
    {"amulet", "The Amulet of Augmentation", 3, "Doubles your spell power.", "double_spell_power", 21, 0},
    {"ring", "The Ring of Heroism", 0, "Doubles your maximum spells.", "double_max_spells", 22, 0},
    {"book", "The Book of Necros", 2, "Unknown power.", "unknown_xxx1", 23, 1},
    {"anchor", "The Anchor of Admirability", 1, "Boat rental is cheaper.", "cheaper_boat_rental", 24, 1},
};

const ExSalt EX_SALT[EX_ZONE_COUNT] = {
    {2, 1, 1, 2, 10, 5, 6, {"peasants", "sprites", "orcs", "skeletons", "wolves", "gnomes"}, {0, 14}},
    {2, 1, 1, 2, 10, 5, 6, {"dwarves", "zombies", "nomads", "elves", "ogres", "elves"}, {1, 14}},
    {2, 1, 1, 2, 10, 5, 4, {"ghosts", "barbarians", "trolls", "druids"}, {2, 14}},
    {2, 1, 1, 2, 10, 5, 5, {"giants", "vampires", "archmages", "dragons", "demons"}, {20, 24}},
};

const char EX_MORALE_CHART[5][5] = {
    {'N', 'N', 'N', 'N', 'N'}, {'N', 'N', 'N', 'N', 'N'}, {'N', 'N', 'H', 'N', 'N'},
    {'L', 'N', 'L', 'H', 'N'}, {'L', 'L', 'L', 'N', 'N'},
};

void ex_make_id(const char *name, char *out, size_t cap) {
    if (!out || cap == 0) return;
    size_t n = 0;
    size_t limit = cap - 1 < 95 ? cap - 1 : 95;
    for (const char *p = name ? name : ""; *p && n < limit; ++p) {
        char c = *p;
        if (c == '\'' || c == ',' || c == '.') continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ' || c == '-') c = '_';
        out[n++] = c;
    }
    out[n] = '\0';
}

int ex_zone_index(const char *id) {
    if (!id) return -1;
    for (int z = 0; z < EX_ZONE_COUNT; ++z) {
        const char *a = EX_ZONE_IDS[z];
        const char *b = id;
        while (*a && *a == *b) ++a, ++b;
        if (*a == '\0' && *b == '\0') return z;
    }
    return -1;
}
