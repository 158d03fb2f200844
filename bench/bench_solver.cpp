// Speed of the solver's hot paths on a world of the default pack: a search of
// the navigation over the start zone run afresh and recalled from its store,
// and the winning-army search of a rich hero with magic (every kit, and up to
// 64 raise-control casts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "adventure/pending_flows.h"
#include "agents/autoplay/army_search.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/navigation.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

#include "bench_support.h"

namespace {

struct SolverBenchWorld {
    Game game{};
    Map map{};
    Fog fog{};
    AutoplayContext ctx{};
    SolverBenchWorld(Resources *res, int seed) {
        game.resources = res;
        GameInitSeeded(&game, "Oracle", 0, DIFFICULTY_NORMAL, 0, seed);
        game.autoplay = true;
        MapLoadZoneWithPlacements(&map, res, game.zone, &game);
        GameApplyTileMutations(&game, &map, game.zone);
        FogInit(&fog);
        FogRevealFor(res, &fog, &map, game.x, game.y);
        ctx = {&game, &map, &fog, res};
    }
    ~SolverBenchWorld() {
        pending_reset();
        GameFree(&game);
        MapFree(&map);
        FogFree(&fog);
    }
    // A request towards the far corner of the map, every layer open.
    void request() {
        nav_clear_goals();
        nav_clear_avoid();
        nav_set_goal(std::min(map.width, NAV_W) - 1, std::min(map.height, NAV_H) - 1);
        nav5_run(&ctx, 2, true, true);
    }
};

void BM_NavSearchFresh(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    SolverBenchWorld w(res, 3);
    for (auto _ : state) {
        nav_store_reset();
        nav_cache_invalidate();
        w.request();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavSearchFresh)->Unit(benchmark::kMicrosecond);

void BM_NavSearchRecalled(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    SolverBenchWorld w(res, 3);
    nav_store_reset();
    nav_cache_invalidate();  // a world of an earlier run may look like this one's
    w.request();
    const int64_t recalled = nav_recalled_count();
    for (auto _ : state) {
        nav_cache_invalidate();
        w.request();
    }
    if (nav_recalled_count() - recalled != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("a request was searched again");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavSearchRecalled)->Unit(benchmark::kMicrosecond);

// The first monster castle of the world against a hero with 200,000 gold
// and magic: the candidate arena fills.
void BM_ArmySearchRichMagicHero(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    SolverBenchWorld w(res, 3);
    w.game.gold = 200000;
    w.game.knows_magic = true;
    FightQuery q{};
    for (int i = 0; i < w.game.castle_count && !q.target_id; ++i) {
        const Castle &c = w.game.castles[i];
        if (c.owner != OWNER_MONSTERS) continue;
        q.target_id = c.id;
        q.target_name = c.id;
        std::memcpy(q.garrison, c.garrison, sizeof q.garrison);
    }
    if (!q.target_id) {
        state.SkipWithError("the world has no monster castle");
        return;
    }
    recruit_exclusions_reset();
    SearchRequest req = {&w.ctx, &q, w.game.gold, 0, true};
    int64_t kept = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search_all_inner(&req));
        kept += recruit_candidate_count();
    }
    state.counters["kept"] = static_cast<double>(kept) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArmySearchRichMagicHero)->Unit(benchmark::kMillisecond);

}  // namespace
