// The route planner of the world map's goto: the cheapest walk, sail or
// flight to a seen cell, and the new days that walk would start.
#pragma once

#include <cstdint>

struct Game;
struct Map;
struct Fog;
struct Resources;

constexpr int ROUTE_MAX_STEPS = 1024;

struct RoutePlan {
    int8_t dx[ROUTE_MAX_STEPS];  // first move first
    int8_t dy[ROUTE_MAX_STEPS];
    int step_count;  // 0 when there is no route
    int days;
};

// True with the route in plan; the plan is emptied first in every case.
bool GamePlanGoto(const Game *game, const Map *map, const Fog *fog, const Resources *res, int target_x,
                  int target_y, RoutePlan *plan);
// How many new days walking the plan from the hero's cell would begin.
int route_days(const Game *game, const Map *map, const Resources *res, const RoutePlan *plan, bool flying);
