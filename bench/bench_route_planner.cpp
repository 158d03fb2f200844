// Speed of the world map's goto: corner-to-corner routes on a fully seen
// 64 x 64 zone with a sea across it and the hero's boat on its shore.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "resources/resources.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/route_planner.h"

namespace {

constexpr int SIDE = 64;

struct SeaWorld {
    std::unique_ptr<Resources> res{new Resources()};
    Map map{};
    Fog fog{};
    Game game{};

    SeaWorld() {
        res->day_steps = 40;
        MapAlloc(&map, SIDE, SIDE);
        FogSize(&fog, SIDE, SIDE);
        uint32_t s = 7;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) {
                FogSet(&fog, x, y, 1);
                MapTile *t = MapGetTile(&map, x, y);
                s = s * 1664525u + 1013904223u;
                // A sea band from the top edge to the bottom one, so that the
                // far corner is reached by sailing; woods and deserts on land.
                if (x >= 20 && x < 44) {
                    t->terrain = TERRAIN_WATER;
                } else if ((s >> 24) % 9 == 0) {
                    t->terrain = TERRAIN_FOREST;
                    t->blocked = 1;
                } else if ((s >> 24) % 9 == 1) {
                    t->terrain = TERRAIN_DESERT;
                }
            }
        MapGetTile(&map, 0, 0)->terrain = TERRAIN_GRASS;
        MapGetTile(&map, 0, 0)->blocked = 0;
        MapGetTile(&map, SIDE - 1, SIDE - 1)->terrain = TERRAIN_GRASS;
        MapGetTile(&map, SIDE - 1, SIDE - 1)->blocked = 0;
        game_copy_id(game.zone, sizeof game.zone, "sea");
        game.has_boat = true;
        game.boat_x = 20;
        game.boat_y = 2;
        game.steps_left_today = 40;
    }
    ~SeaWorld() {
        MapFree(&map);
        FogFree(&fog);
    }
};

void BM_PlanGotoCornerToCorner(benchmark::State &state) {
    SeaWorld w;
    RoutePlan plan;
    if (!GamePlanGoto(&w.game, &w.map, &w.fog, w.res.get(), SIDE - 1, SIDE - 1, &plan)) {
        state.SkipWithError("no route across the sea");
        return;
    }
    state.counters["moves"] = plan.step_count;
    for (auto _ : state) {
        bool ok = GamePlanGoto(&w.game, &w.map, &w.fog, w.res.get(), SIDE - 1, SIDE - 1, &plan);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(plan.step_count);
    }
}
BENCHMARK(BM_PlanGotoCornerToCorner)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
