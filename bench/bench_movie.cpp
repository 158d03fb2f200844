// The movie recorder's costs on the default pack, headless: one captured event
// (snapshot, read-back, PNG, files) at the legacy and a modern movie size,
// assembling recorded pictures into an MP4 (pictures per second), and the
// colour conversion of one 1920 x 1080 picture.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/frame_draw.h"
#include "bench_support.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/tile_cache.h"
#include "gfx/tile_variants.h"
#include "input/frame_host.h"
#include "pack/pack_tools.h"
#include "recorder/mp4_assembly.h"
#include "recorder/recorder.h"
#include "uikit/ui_services.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

namespace {

double now_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The default pack's game walking about, drawn into its design target and,
// for the larger movie size, scaled into a target of that size.
struct Scene {
    bool ok = false;
    SpriteBank sprites{};
    RenderTarget design{};
    Game game{};
    Map map{};
    Fog fog{};
    uint32_t rng = 0x2545F491u;

    Scene() {
        Resources *res = bench_default_pack();
        if (!res) return;
        bfont_preload_metrics(res);
        layout_init(res);
        if (!frame_host_headless_open(g_layout.design_w, g_layout.design_h)) return;
        bfont_init(res);
        palette_init(res->sprites.palette);
        ui_set_panel_frame(res->sprites.panel_frame);
        sprites_load(&sprites, res);
        tile_cache_attach(res);
        tilevar_init(res, 0);
        design = gfx_target_create(g_layout.design_w, g_layout.design_h);
        game.resources = res;
        GameInitSeeded(&game, "Bench", 0, DIFFICULTY_NORMAL, 0, 1);
        FogInit(&fog);
        ok = design.id != 0 && GameReloadZoneMap(&game, &map, game.zone);
        if (ok) FogRevealFor(res, &fog, &map, game.x, game.y);
    }
    ~Scene() {
        MapFree(&map);
        FogFree(&fog);
        GameFree(&game);
        pending_reset();
        gfx_target_free(design);
        sprites_unload(&sprites);
        tile_cache_shutdown();
        bfont_shutdown();
        frame_host_window_close();
    }

    // One step of a random walk, its questions dropped, then the frame drawn
    // into `into` (the design target, or a larger one it is scaled into).
    void step_and_draw(RenderTarget into) {
        static const int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
        rng = rng * 1664525u + 1013904223u;
        const int *d = dirs[(rng >> 16) & 7];
        GameStep(&game, &map, &fog, game.resources, d[0], d[1]);
        pending_reset();
        player_io_drain_messages(&game);
        ++game.hero_frame;
        gfx_target_begin(design);
        draw_frame(&game, &map, &fog, &sprites);
        gfx_target_end();
        if (into.id != design.id) {
            gfx_target_begin(into);
            gfx_texture_draw(design.texture,
                             RectF{0, 0, float(design.texture.width), float(design.texture.height)},
                             RectF{0, 0, float(into.texture.width), float(into.texture.height)}, 0xffffffffu);
            gfx_target_end();
        }
    }
};

Scene &scene() {
    static Scene s;
    return s;
}

std::string temp_folder(const char *name) {
    std::string folder = std::string("/tmp/tallowmark_bench_") + name + "_XXXXXX";
    return mkdtemp(folder.data()) ? folder : std::string();
}

// Size of the recording's folder, in bytes.
double folder_bytes(const std::string &dir) {
    std::string manifest = dir + "/manifest.ndjson";
    double total = 0;
    char path[600];
    struct stat st;
    if (stat(manifest.c_str(), &st) == 0) total += double(st.st_size);
    for (unsigned long long seq = 1;; ++seq) {
        bool any = false;
        for (const char *ext : {"json", "png"}) {
            std::snprintf(path, sizeof path, "%s/tick_%06llu.%s", dir.c_str(), seq, ext);
            if (stat(path, &st) == 0) {
                total += double(st.st_size);
                any = true;
            }
        }
        if (!any) break;
    }
    return total;
}

// A recording of the scene into a private folder under a temporary one,
// drawn into a target of the movie's size; all of it gone afterwards.
class Recording {
   public:
    Recording(Scene &s, int w, int h) : scene_(s), base_(temp_folder("record")) {
        target_ = w == g_layout.design_w && h == g_layout.design_h ? s.design : gfx_target_create(w, h);
        setenv("TMPDIR", base_.c_str(), 1);
        recorder_init((base_ + "/movie.mp4").c_str());
        recorder_attach_state(&s.game, &s.map, &s.fog);
        recorder_attach_render_target(&target_);
    }
    ~Recording() {
        recorder_shutdown();
        recorder_attach_state(nullptr, nullptr, nullptr);
        recorder_attach_render_target(nullptr);
        unsetenv("TMPDIR");
        pack_rmtree(base_.c_str());
        if (target_.id != scene_.design.id) gfx_target_free(target_);
    }
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;

    RenderTarget target() const { return target_; }
    std::string movie() const { return base_ + "/movie.mp4"; }

   private:
    Scene &scene_;
    std::string base_;
    RenderTarget target_{};
};

// Each iteration: a step drawn (not timed), then one captured event (timed).
void BM_RecorderCapture(benchmark::State &state) {
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("the default pack is not built or no headless surface");
        return;
    }
    Recording recording(s, int(state.range(0)), int(state.range(1)));
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        s.step_and_draw(recording.target());
        state.ResumeTiming();
        const double t0 = now_seconds();
        recorder_capture("step");
        ms.push_back((now_seconds() - t0) * 1000.0);
    }
    if (!ms.empty() && recorder_temp_dir()) {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : ms)
            sum += v;
        state.counters["ms_mean"] = sum / double(ms.size());
        state.counters["ms_p99"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        state.counters["bytes_per_event"] = folder_bytes(recorder_temp_dir()) / double(ms.size());
    }
}
BENCHMARK(BM_RecorderCapture)
    ->Args({320, 200})
    ->Args({1280, 720})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);

// A recording of `count` events made once, then assembled into a movie per
// iteration: pictures per second of encoding at that size.
void BM_EncodeMovie(benchmark::State &state) {
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("the default pack is not built or no headless surface");
        return;
    }
    const int count = int(state.range(2));
    Recording recording(s, int(state.range(0)), int(state.range(1)));
    for (int i = 0; i < count; ++i) {
        s.step_and_draw(recording.target());
        recorder_capture("step");
    }
    const std::string dir = recorder_temp_dir() ? recorder_temp_dir() : "";
    const std::string out = recording.movie();
    char message[256] = "";
    bool ok = true;
    for (auto _ : state)
        ok = mp4_encode_dir(dir.c_str(), out.c_str(), nullptr, nullptr, message, sizeof message) && ok;
    if (!ok) state.SkipWithError(message);
    struct stat st;
    if (stat(out.c_str(), &st) == 0) state.counters["MB"] = double(st.st_size) / 1e6;
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_EncodeMovie)
    ->Args({320, 200, 1800})
    ->Args({1280, 720, 600})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_RgbaToI420At1080p(benchmark::State &state) {
    const int w = 1920, h = 1080;
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    std::vector<unsigned char> y(size_t(w) * 1088), u(size_t(w / 2) * 544), v(size_t(w / 2) * 544);
    for (auto _ : state) {
        rgba_to_i420_padded(rgba.data(), w, h, w, 1088, y.data(), u.data(), v.data());
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_RgbaToI420At1080p)->Unit(benchmark::kMillisecond);

}  // namespace
