// Start-up of the interactive program up to its first presented frame,
// against opening the default pack and decoding every picture it holds.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/shell_run.h"
#include "bench_support.h"
#include "gfx/gfx.h"
#include "pack/pack_fs.h"
#include "platform/platform_process.h"
#include "platform/platform_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds of the whole process: unlike the wall clock, not stretched
// when other work on a busy machine takes the processors.
double cpu_now() {
    struct timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Spent {
    double wall = 0.0;
    double cpu = 0.0;
};

std::string pack_file() {
    return bench_build_dir() + "/assets/garnovel.tallowmark";
}

// The window of the dummy video driver, no sound device, and a clock that
// the frame pace never waits for, so that only the work is timed; the
// process settled as the program's main settles it.
void quiet_platform() {
    platform_process_begin();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform_clock_inject(true);
}

// Seconds from nothing open to the first frame presented; the process is
// shut down again outside the timing.
Spent startup_seconds(benchmark::State &state) {
    std::string pack = pack_file();
    // The demo's fixed start request stands in for the player's choices on
    // the start-up pages, which would otherwise wait for keys: the timing
    // holds the opening, the new game and its first frame.
    std::vector<std::string> args = {"tallowmark", "--pack", pack, "--seed", "1", "--demo"};
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    CliOptions options;
    cli_parse(static_cast<int>(argv.size()), argv.data(), &options);
    auto t0 = Clock::now();
    double c0 = cpu_now();
    ShellProcess *shell = shell_process_new(&options);
    bool ok = shell && shell_open(shell) == -1 && shell_game_run_begin(shell) == -1 && shell_frame(shell);
    Spent spent = {std::chrono::duration<double>(Clock::now() - t0).count(), cpu_now() - c0};
    if (!ok) state.SkipWithError("the program did not reach its first frame");
    if (shell && platform_window_is_open()) shell_shutdown(shell);
    shell_process_free(shell);
    return spent;
}

// Seconds to open the pack file and decode every PNG picture in it.
Spent open_and_decode_seconds(benchmark::State &state, int *pictures) {
    auto t0 = Clock::now();
    double c0 = cpu_now();
    Pack *pack = pack_open(pack_file().c_str());
    if (!pack) {
        state.SkipWithError("the default pack is not built");
        return {};
    }
    int n = 0;
    for (const PackEntry *bucket : pack->buckets) {
        for (const PackEntry *e = bucket; e; e = e->next) {
            size_t len = std::strlen(e->path);
            if (len < 4 || std::strcmp(e->path + len - 4, ".png") != 0) continue;
            Image image = gfx_image_from_memory(".png", e->bytes, e->size);
            if (image.data) ++n;
            gfx_image_free(image);
        }
    }
    pack_close(pack);
    *pictures = n;
    return {std::chrono::duration<double>(Clock::now() - t0).count(), cpu_now() - c0};
}

void BM_StartupToFirstFrame(benchmark::State &state) {
    quiet_platform();
    for (auto _ : state) state.SetIterationTime(startup_seconds(state).wall);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenPackAndDecodePictures(benchmark::State &state) {
    int pictures = 0;
    for (auto _ : state) state.SetIterationTime(open_and_decode_seconds(state, &pictures).wall);
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_OpenPackAndDecodePictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Both in one run, interleaved, so that a busy machine weighs on both alike:
// the start-up's cost over the pack's own, in wall and in CPU time.
void BM_StartupOverPackDecode(benchmark::State &state) {
    quiet_platform();
    Spent startup, decode;
    int pictures = 0;
    for (auto _ : state) {
        Spent s = startup_seconds(state);
        Spent d = open_and_decode_seconds(state, &pictures);
        startup.wall += s.wall;
        startup.cpu += s.cpu;
        decode.wall += d.wall;
        decode.cpu += d.cpu;
        state.SetIterationTime(s.wall);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = 1000.0 * startup.wall / n;
    state.counters["open_decode_ms"] = 1000.0 * decode.wall / n;
    state.counters["ratio"] = decode.wall > 0.0 ? startup.wall / decode.wall : 0.0;
    state.counters["startup_cpu_ms"] = 1000.0 * startup.cpu / n;
    state.counters["open_decode_cpu_ms"] = 1000.0 * decode.cpu / n;
    state.counters["cpu_ratio"] = decode.cpu > 0.0 ? startup.cpu / decode.cpu : 0.0;
}
BENCHMARK(BM_StartupOverPackDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
