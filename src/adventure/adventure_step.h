// The hero's step on the adventure map and what he meets on the square he
// enters: signs, towns, artifacts, castles, the alcove, dwellings, chests,
// caves, maps, crystal balls and wandering bands.
#pragma once

#include <cstddef>

struct Game;
struct Map;
struct MapTile;
struct Fog;
struct Resources;
struct CastleDef;

// What one square holds, as the step sees it.
struct InteractResult {
    bool sign;
    char header[120];
    char body[512];
    bool stop;  // the hero does not stay on the square and no time passes
    int artifact_index;
    bool town;
    char town_id[24];
    int boat_x;
    int boat_y;
    bool chest;
    bool dwelling;
    int dwelling_kind;  // InteractKind 6 to 9
    bool alcove;
    bool castle;
    char castle_id[24];
    bool orb;
    bool telecave;
    char cave_id[24];
    bool navmap;
    char map_id[24];
    bool foe;
    char foe_id[32];
};

// One step in the direction (dx, dy), each -1, 0 or 1; true when the hero
// moved onto the square and the step was spent.
bool GameStep(Game *game, Map *map, Fog *fog, const Resources *res, int dx, int dy);

InteractResult *adventure_handle_interact(InteractResult *out, const Map *map, const MapTile *tile,
                                          const char *zone_id);

// The handlers of one kind of square each; (x, y) is the square entered.
void step_dwelling(Game *game, const Resources *res, InteractResult *interact, int x, int y);
void step_chest(Game *game, Map *map, const Resources *res, int x, int y);
void step_telecave(Game *game, Map *map, Fog *fog, const Resources *res, int x, int y);
void step_navmap(Game *game, Map *map, const Resources *res, const InteractResult *interact, int x, int y);
void step_orb(Game *game, Map *map, const Resources *res, int x, int y);
void step_foe(Game *game, Map *map, const Resources *res, InteractResult *interact, int x, int y);

// The castle's gate report: with a trailing text the report and that text
// become the body; without, the header names the castle and the body is the
// report. False, with nothing written, when there is no report to give.
bool gate_report(const Game *game, const Resources *res, const char *castle_id, const CastleDef *castle_def,
                 char *header_out, size_t header_size, char *body_out, size_t body_size,
                 const char *trailing);
