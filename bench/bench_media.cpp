// Speed of the toolkit's media paths: tile cache hits as the map renderer asks
// for every visible cell each frame, and the mixer running one music stream
// with eight tunes on top, offline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/tile_cache.h"
#include "platform/platform_audio.h"
#include "support/sound_files.h"

namespace {

// 500 names of the lengths map art has ("isle/forest_b", "castle_gate", ...).
std::vector<std::string> art_names() {
    std::vector<std::string> names;
    const char *stems[] = {"grass",  "forest",      "mountain",  "water",
                           "desert", "castle_gate", "bridge_ew", "chest"};
    for (int i = 0; i < 500; i++) {
        std::string name = stems[i % 8] + std::string("_") + std::to_string(i);
        if (i % 3 == 0) name = "set" + std::to_string(i % 5) + "/" + name;
        names.push_back(name);
    }
    return names;
}

// Runs f with standard output sent to /dev/null (the misses of the fill report
// every picture that is not in a pack).
template <typename F>
void quietly(F f) {
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    f();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null_fd);
    close(saved);
}

void BM_TileCacheHit(benchmark::State &state) {
    std::vector<std::string> names = art_names();
    quietly([&] {
        for (const std::string &n : names)
            tile_cache_get(n.c_str());
    });
    // Cells ask in map order, not name order: step through the names by a
    // stride so that neighbouring lookups differ.
    size_t i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1000000; k++) {
            benchmark::DoNotOptimize(tile_cache_get(names[i].c_str()));
            i += 37;
            if (i >= names.size()) i -= names.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
    state.counters["ns_per_hit"] = benchmark::Counter(
        double(state.iterations()) * 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["entries"] = tile_cache_count();
    tile_cache_shutdown();
}
BENCHMARK(BM_TileCacheHit)->Unit(benchmark::kMillisecond);

void BM_MixStreamAndEightVoices(benchmark::State &state) {
    std::string why;
    std::vector<unsigned char> ogg = ogg_sine(44100, 2, 10.0, 220.0, &why);
    int stream = platform_stream_load(".ogg", ogg.data(), ogg.size(), true);
    std::vector<std::vector<unsigned char>> wavs;
    int voices[8];
    for (int v = 0; v < 8; v++) {
        wavs.push_back(wav_square(22050, 1, 22050 * 3 / 2 + 5000 * v, 60 + 8 * v, 6000));
        voices[v] = platform_sound_load(".wav", wavs.back().data(), wavs.back().size());
    }
    if (stream < 0) {
        state.SkipWithError(("the test stream did not open: " + why).c_str());
        return;
    }
    constexpr int kChunk = 1024;
    constexpr long kFrames = 60L * AUDIO_RATE;
    std::vector<float> out(size_t(kChunk) * AUDIO_CHANNELS);
    double seconds = 0;
    for (auto _ : state) {
        platform_stream_stop(stream);
        platform_stream_play(stream);
        for (int v = 0; v < 8; v++)
            platform_sound_play(voices[v]);
        auto start = std::chrono::steady_clock::now();
        for (long done = 0; done < kFrames; done += kChunk) {
            platform_audio_mix(out.data(), kChunk);
            // Tunes come and go: a voice that ended starts again at once.
            for (int v = 0; v < 8; v++)
                if (!platform_sound_playing(voices[v])) platform_sound_play(voices[v]);
        }
        benchmark::DoNotOptimize(out.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["realtime_x"] = 60.0 * double(state.iterations()) / seconds;
    for (int v = 0; v < 8; v++)
        platform_sound_free(voices[v]);
    platform_stream_free(stream);
}
BENCHMARK(BM_MixStreamAndEightVoices)->Unit(benchmark::kMillisecond);

}  // namespace
