// Small rule tables of the adventure: walkability by travel mode, class rank
// sums, adventure-spell effects, the puzzle grid and the morale chart.
#pragma once

struct MapTile;
struct ClassDef;

enum AdventureSpellEffect : int {
    ADV_EFFECT_NONE = 0,
    ADV_EFFECT_BRIDGE = 1,
    ADV_EFFECT_TIME_STOP = 2,
    ADV_EFFECT_FIND_VILLAIN = 3,
    ADV_EFFECT_CASTLE_GATE = 4,
    ADV_EFFECT_TOWN_GATE = 5,
    ADV_EFFECT_INSTANT_ARMY = 6,
    ADV_EFFECT_RAISE_CONTROL = 7,
};

bool adventure_walkable_on_foot(const MapTile *tile);
bool adventure_walkable_in_boat(const MapTile *tile);
bool adventure_walkable_in_flight(const MapTile *tile);

void class_stats_at_rank(const ClassDef *class_def, int rank, int *leadership, int *max_spells,
                         int *spell_power, int *commission);

int spell_adventure_effect(int spell_index);
int spell_index_by_adventure_effect(int effect);

int puzzle_grid_entity(int row, int column);
char morale_result(char group_a, char group_b);
