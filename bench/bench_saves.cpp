// Speed of saving and loading: round trips of a default-pack game played a
// few hundred steps into its course, through a file in a temporary folder on
// the disk (each save is flushed to it) and, where there is one, in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "save/save_game.h"
#include "support/mid_game.h"

#include "bench_support.h"

namespace {

void round_trips(benchmark::State &state, const char *base) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    MidGame m(res);
    if (!m.play(2, 800, true)) {
        state.SkipWithError("the game could not be played");
        return;
    }
    std::string folder = std::string(base) + "/tallowmark_bench_saves_XXXXXX";
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = folder + "/save_0.dat";
    Game back{};
    back.resources = res;
    Fog fog{};
    int64_t failed = 0;
    for (auto _ : state) {
        failed += SaveGameWrite(path.c_str(), &m.game, &m.map, &m.fog) != 0;
        failed += SaveGameRead(path.c_str(), &back, &m.map, &fog) != SAVE_OK;
    }
    size_t size = 0;
    std::free(read_whole_file(path.c_str(), &size));
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["foes"] = back.foes.count;
    if (failed) state.SkipWithError("a save or a load failed");
    GameFree(&back);
    FogFree(&fog);
    std::remove(path.c_str());
    std::remove(folder.c_str());
}

void BM_SaveLoadRoundTripOnDisk(benchmark::State &state) {
    round_trips(state, "/tmp");
}
BENCHMARK(BM_SaveLoadRoundTripOnDisk)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_SaveLoadRoundTripInMemory(benchmark::State &state) {
    round_trips(state, "/dev/shm");
}
BENCHMARK(BM_SaveLoadRoundTripInMemory)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
