// Speed of the agents on the default pack: the demo agent's decisions in whole
// headless games of worlds 0 to 15, and the solver's fight predictions, each
// one a fresh simulated battle, and answered from the cache.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "agents/demo/demo.h"
#include "agents/fight_prediction.h"
#include "uikit/prompt.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

#include "bench_support.h"

namespace {

// The agent's progress lines go nowhere while it is timed.
class Quiet {
   public:
    // Works on descriptor 1 rather than on the stdout stream, so it catches every writer to
    // standard output. The flush comes first so that text already buffered still reaches the real
    // output. If /dev/null cannot be opened, nothing is redirected.
    Quiet() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    // Flushes while descriptor 1 still points to /dev/null; otherwise buffered progress lines
    // would appear once the saved descriptor is back.
    ~Quiet() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }

   private:
    int saved_ = -1;
};

struct DemoGame {
    Game game{};
    Map map{};
    Fog fog{};
    // The game is set up first because the zone to load and the hero's position for the fog come
    // from it.
    DemoGame(Resources *res, int seed) {
        game.resources = res;
        GameInitSeeded(&game, "Demo", 0, DIFFICULTY_NORMAL, 0, seed);
        MapLoadZoneWithPlacements(&map, res, game.zone, &game);
        GameApplyTileMutations(&game, &map, game.zone);
        FogRevealFor(res, &fog, &map, game.x, game.y);
    }
    // The first three calls take no argument: they clear demo, pending and prompt state held
    // outside this record, so the next world does not begin with leftovers. They run before the
    // game and map are freed.
    ~DemoGame() {
        demo_end();
        pending_reset();
        prompt_dismiss();
        GameFree(&game);
        MapFree(&map);
        FogFree(&fog);
    }
};

void BM_DemoTicks(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    int64_t ticks = 0;
    int seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DemoGame g(res, seed);
        // Cycles through 0 to 15, so the 16 registered iterations play each world once.
        seed = (seed + 1) % 16;
        state.ResumeTiming();
        // Declared after g and so destroyed before it: standard output is already restored when
        // ~DemoGame runs.
        Quiet quiet;
        demo_begin(&g.game, &g.map, &g.fog);
        for (int i = 0; i < DEMO_RUN_TICKS && demo_tick(&g.game, &g.map, &g.fog, res); ++i) {
        }
        // Read here because ~DemoGame calls demo_end at the end of the iteration.
        ticks += demo_state()->ticks;
    }
    state.SetItemsProcessed(ticks);
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoTicks)->Unit(benchmark::kMillisecond)->Iterations(16);

struct PredictionWorld {
    Game game{};
    AutoplayContext ctx{};
    GarrisonSlot enemy[GAME_ARMY_SLOTS] = {};
    explicit PredictionWorld(Resources *res) {
        game.resources = res;
        GameInitSeeded(&game, "Oracle", 0, DIFFICULTY_NORMAL, 0, 1);
        // The context points at this object's own game, so a PredictionWorld must not be copied or
        // moved.
        ctx = {&game, nullptr, nullptr, res};
        // The first hostile band of the world, as it stands at the start.
        for (int i = 0; i < game.foes.count; ++i)
            if (!game.foes.items[i].friendly) {
                // A copy, so the benchmark can change the counts without touching the world's
                // foes. With no hostile band, enemy stays zeroed.
                std::memcpy(enemy, game.foes.items[i].garrison, sizeof enemy);
                break;
            }
    }
    ~PredictionWorld() { GameFree(&game); }
};

// Every query differs in the band's first count, so each one is a battle.
void BM_FightPredictionSimulated(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    PredictionWorld w(res);
    const int base = w.enemy[0].count;
    int n = 0;
    int64_t wins = 0;
    for (auto _ : state) {
        // n grows here, so the call below sees the new value: the first query has count base and n
        // % 3 equal to 1. Counts wrap after 100,000 queries, but as 100,000 % 3 is 1, the same
        // pair of count and n % 3 returns only after 300,000.
        w.enemy[0].count = base + (n++ % 100000);
        wins += predict_combat_cached(&w.ctx, 1, "bench_band", nullptr, w.enemy, nullptr, -1, nullptr, n % 3,
                                      nullptr);
    }
    benchmark::DoNotOptimize(wins);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FightPredictionSimulated);

void BM_FightPredictionCached(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    PredictionWorld w(res);
    // One untimed call with the very arguments of the loop, so that the timed calls find their
    // answer stored.
    predict_combat_cached(&w.ctx, 1, "bench_band", nullptr, w.enemy, nullptr, -1, nullptr, 0, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            predict_combat_cached(&w.ctx, 1, "bench_band", nullptr, w.enemy, nullptr, -1, nullptr, 0, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FightPredictionCached);

}  // namespace
