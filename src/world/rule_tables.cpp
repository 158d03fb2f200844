// Small rule tables of the adventure and the cache of spells by effect.
#include "world/rule_tables.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "resources/resources.h"
#include "world/map.h"
#include "world/purse.h"

namespace {

// Answers small rule questions for the adventure: which tiles a traveller may enter, what a class
// has gathered by a rank, and what two fixed charts say. Spell effects are looked up both ways:
// the forward lookup matches a spell's id against a name table, and the reverse one runs the
// forward lookup over all spells and keeps the answers. That cache is the only state here that
// changes, and it lasts until the resources generation moves on.
constexpr int EFFECT_SLOTS = 16;
// Slot e holds the lowest spell index with effect e, or -1 when no spell has it.
int s_effect_index[EFFECT_SLOTS];
int s_effect_generation;
bool s_effect_built;

constexpr signed char PUZZLE_GRID[5][5] = {
    {-1, 7, -2, 6, -3}, {5, 15, 14, 13, 4}, {-4, 12, 16, 11, -5}, {3, 10, 9, 8, 2}, {-6, 1, -7, 0, -8},
};

struct EffectName {
    const char *id;
    int effect;
};

constexpr EffectName EFFECT_NAMES[] = {
    {"bridge", ADV_EFFECT_BRIDGE},
    {"time_stop", ADV_EFFECT_TIME_STOP},
    {"find_villain", ADV_EFFECT_FIND_VILLAIN},
    {"castle_gate", ADV_EFFECT_CASTLE_GATE},
    {"town_gate", ADV_EFFECT_TOWN_GATE},
    {"instant_army", ADV_EFFECT_INSTANT_ARMY},
    {"raise_control", ADV_EFFECT_RAISE_CONTROL},
};

}  // namespace

// An interaction or a bridge is tested before the blocked flag and the terrain, so either one
// opens a tile that those would close.
bool adventure_walkable_on_foot(const MapTile *t) {
    if (!t) return false;
    if (t->interaction != INTERACT_NONE || t->bridge) return true;
    if (t->blocked) return false;
    return TerrainWalkable(t->terrain);
}

// Walkable land passes as well as water, so a true result does not mean that the boat stays afloat
// there.
bool adventure_walkable_in_boat(const MapTile *t) {
    if (!t) return false;
    if (t->bridge || t->terrain == TERRAIN_WATER || t->interaction != INTERACT_NONE) return true;
    if (t->blocked) return false;
    return TerrainWalkable(t->terrain);
}

bool adventure_walkable_in_flight(const MapTile *t) {
    return t != nullptr;
}

void class_stats_at_rank(const ClassDef *c, int rank, int *leadership, int *max_spells, int *spell_power,
                         int *commission) {
    if (!c) return;
    int count = c->rank_count > 4 ? 4 : c->rank_count;
    int r = rank < 0 ? 0 : rank;
    // Rank 9 of a class with 4 ranks becomes 3 and sums ranks 0 to 3. With no ranks r ends at -1,
    // the loop is skipped and the results are 0.
    if (r > count - 1) r = count - 1;
    // Each rank adds what the pack gives it, nothing for a number below 0,
    // and the sums stop at the largest int.
    int64_t sums[4] = {0, 0, 0, 0};
    for (int i = 0; i <= r; ++i) {
        sums[0] += purse_gain(c->ranks[i].leadership);
        sums[1] += purse_gain(c->ranks[i].max_spells);
        sums[2] += purse_gain(c->ranks[i].spell_power);
        sums[3] += purse_gain(c->ranks[i].commission);
    }
    auto capped = [](int64_t v) { return static_cast<int>(std::min<int64_t>(v, INT_MAX)); };
    if (leadership) *leadership = capped(sums[0]);
    if (max_spells) *max_spells = capped(sums[1]);
    if (spell_power) *spell_power = capped(sums[2]);
    if (commission) *commission = capped(sums[3]);
}

int spell_adventure_effect(int spell_index) {
    const SpellDef *s = spell_by_index(spell_index);
    if (!s || !s->is_adventure) return ADV_EFFECT_NONE;
    for (const EffectName &e : EFFECT_NAMES)
        if (std::strcmp(s->id, e.id) == 0) return e.effect;
    return ADV_EFFECT_NONE;
}

int spell_index_by_adventure_effect(int effect) {
    if (effect == ADV_EFFECT_NONE) return -1;
    if (!s_effect_built || s_effect_generation != resources_generation()) {
        for (int &v : s_effect_index)
            v = -1;
        int n = spells_count();
        for (int i = 0; i < n; ++i) {
            int e = spell_adventure_effect(i);
            // The first spell with an effect keeps the slot, and spells without an effect are left
            // out.
            if (e > 0 && e < EFFECT_SLOTS && s_effect_index[e] < 0) s_effect_index[e] = i;
        }
        s_effect_generation = resources_generation();
        s_effect_built = true;
    }
    return effect >= 1 && effect < EFFECT_SLOTS ? s_effect_index[effect] : -1;
}

// 0 is also a value inside the grid, at row 4, column 3, so it does not by itself mean out of
// range.
int puzzle_grid_entity(int row, int column) {
    if (row < 0 || row > 4 || column < 0 || column > 4) return 0;
    return PUZZLE_GRID[row][column];
}

char morale_result(char a, char b) {
    const Resources *res = resources_current();
    if (!res || a < 'A' || a > 'E' || b < 'A' || b > 'E') return 'N';
    return res->combat.morale_chart[a - 'A'][b - 'A'];
}
