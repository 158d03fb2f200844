// Speed of the autoplay solver on the default pack: the wall time of whole
// headless runs, one per world, with the mean, the worst and how many worlds
// were solved. Worlds 0 to 255 by default; TALLOWMARK_BENCH_SEEDS=LO-HI
// chooses a range (so that several processes can share the 256 worlds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "agents/autoplay/autoplay.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/record_sink.h"

#include "bench_support.h"

namespace {

void seed_range(int *lo, int *hi) {
    *lo = 0;
    *hi = 255;
    const char *env = std::getenv("TALLOWMARK_BENCH_SEEDS");
    if (!env) return;
    int a = 0, b = 0;
    if (std::sscanf(env, "%d-%d", &a, &b) == 2 && a >= 0 && b <= 255 && a <= b) {
        *lo = a;
        *hi = b;
    } else if (std::sscanf(env, "%d", &a) == 1 && a >= 0 && a <= 255) {
        *lo = *hi = a;
    }
}

void BM_AutoplaySeeds(benchmark::State &state) {
    const std::string pack = bench_build_dir() + "/assets/garnovel";
    int lo = 0, hi = 0;
    seed_range(&lo, &hi);
    tmk_diag_set_quiet(true);
    double total_s = 0, worst_s = 0;
    int runs = 0, solved = 0, worst_seed = -1;
    for (auto _ : state) {
        for (int seed = lo; seed <= hi; ++seed) {
            const AutoplayOptions options = {seed, pack.c_str(), nullptr, 1};
            AutoplayResult result{};
            const auto start = std::chrono::steady_clock::now();
            const bool ok = autoplay_run(&options, &result);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!ok && result.total == 0) {
                state.SkipWithError("a run could not be set up");
                return;
            }
            ++runs;
            solved += result.solved ? 1 : 0;
            total_s += s;
            if (s > worst_s) {
                worst_s = s;
                worst_seed = seed;
            }
            if (!result.solved)
                std::fprintf(stderr, "seed %d NOT-SOLVED %d/%d: %s (%s)\n", seed, result.done, result.total,
                             result.unmet_label, result.unmet_cause);
        }
    }
    recsink_free();
    tmk_diag_set_quiet(false);
    state.counters["seeds"] = runs;
    state.counters["solved"] = solved;
    state.counters["mean_s"] = runs ? total_s / runs : 0;
    state.counters["worst_s"] = worst_s;
    state.counters["worst_seed"] = worst_seed;
}
BENCHMARK(BM_AutoplaySeeds)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
