// Speed on the default pack: all 256 worlds generated and fingerprinted, and a
// zone switch that replays 200 used-up tiles and 10 bridges.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"
#include "world/zone_travel.h"

#include "bench_support.h"

namespace {

// The same Game is set up again for each of the 256 worlds and freed once after the last pass, so
// the timed loop covers both the setup and the fingerprint.
void BM_GenerateAllWorlds(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    Game game{};
    game.resources = res;
    for (auto _ : state) {
        uint32_t all = 0;
        for (int world = 0; world < 256; ++world) {
            GameInitSeeded(&game, "Hero", 0, 1, 0, world);
            // XOR folds every fingerprint into one value, which DoNotOptimize then keeps alive, so
            // the compiler cannot drop the work as unused.
            all ^= GameFingerprint(&game, GAME_FNV_BASIS);
        }
        benchmark::DoNotOptimize(all);
    }
    // Items are worlds: the rate gives worlds a second, the time the whole sweep.
    state.SetItemsProcessed(state.iterations() * 256);
    GameFree(&game);
}
BENCHMARK(BM_GenerateAllWorlds)->Unit(benchmark::kMillisecond);

// Cells of one kind in a zone, row by row, for the used-up tiles and bridges.
template <typename F>
int cells_where(const Map &map, int limit, F each) {
    // The callback both tests a square and acts on it. Only a true result counts, and both loops
    // stop at the limit, so it is never called again after the last wanted square. A smaller
    // return value means the map ran out.
    int n = 0;
    for (int y = 0; y < map.height && n < limit; ++y)
        for (int x = 0; x < map.width && n < limit; ++x)
            if (each(x, y, *MapGetTile(&map, x, y))) ++n;
    return n;
}

void BM_GameSwitchZone(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res || res->zone_count < 2) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    Game game{};
    game.resources = res;
    GameInitSeeded(&game, "Hero", 0, 1, 0, 1);
    Map map{};
    Fog fog{};
    const char *zones[2] = {res->zones[0].id, res->zones[1].id};
    for (const char *zone : zones) {
        Map bare{};
        MapLoadZone(&bare, res, zone);
        // The bare map is loaded without the game, so the changes recorded here do not affect
        // which squares are found.
        cells_where(bare, 100, [&](int x, int y, const MapTile &t) {
            if (t.terrain != TERRAIN_GRASS) return false;
            GameAddConsumed(&game, zone, x, y);
            return true;
        });
        // Only columns divisible by 7 qualify: water from x = 3 to 20 gives bridges at 7 and 14.
        cells_where(bare, 5, [&](int x, int y, const MapTile &t) {
            if (t.terrain != TERRAIN_WATER || x % 7 != 0) return false;
            GameAddBridge(&game, zone, x, y, 0);
            return true;
        });
        MapFree(&bare);
    }
    // Two zones with 100 tiles and 5 bridges each make 200 and 10; any other total would measure a
    // different load.
    if (game.consumed.count != 200 || game.bridges.count != 10) {
        state.SkipWithError("the zones lack the squares for the changes");
        return;
    }
    GameReloadZoneMap(&game, &map, game.zone);
    FogReveal(&fog, &map, game.x, game.y);
    int next = 1;
    for (auto _ : state) {
        bool ok = GameSwitchZone(&game, &map, &fog, zones[next]);
        benchmark::DoNotOptimize(ok);
        // Flips 1, 0, 1, 0, so each pass asks for the other zone than the pass before.
        next ^= 1;
    }
    state.counters["consumed"] = game.consumed.count;
    state.counters["bridges"] = game.bridges.count;
    MapFree(&map);
    FogFree(&fog);
    GameFree(&game);
}
BENCHMARK(BM_GameSwitchZone)->Unit(benchmark::kMicrosecond);

}  // namespace
