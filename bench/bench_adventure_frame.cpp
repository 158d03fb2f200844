// The adventure frame of the default pack, headless: chrome, map, HUD, rail
// and overlays drawn into the design target and presented scaled into a
// 1920 x 1080 window, 600 frames, with the CPU time of each frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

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
#include "uikit/ui_services.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

namespace {

// Sets up the font, layout, palette, sprites and a seeded world once, then draws the same game
// state in a loop and turns the collected frame times into counters. layout_init has to come
// before gfx_target_create, because the target takes its size from g_layout, and the headless
// window is opened before fonts, sprites and the target are made. Inside the loop a frame goes
// from draw_frame into the target and from there, scaled, to the window. Teardown runs after the
// counters are computed.
void BM_LegacyFrameAt1080p(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    bfont_preload_metrics(res);
    layout_init(res);
    if (!frame_host_headless_open(1920, 1080)) {
        state.SkipWithError("no headless surface");
        return;
    }
    bfont_init(res);
    palette_init(res->sprites.palette);
    ui_set_panel_frame(res->sprites.panel_frame);
    SpriteBank sprites{};
    sprites_load(&sprites, res);
    tile_cache_attach(res);
    tilevar_init(res, 0);
    RenderTarget target = gfx_target_create(g_layout.design_w, g_layout.design_h);
    gfx_texture_point(target.texture);

    Game game{};
    game.resources = res;
    GameInitSeeded(&game, "Bench", 0, DIFFICULTY_NORMAL, 0, 1);
    Map map{};
    Fog fog{};
    FogInit(&fog);
    GameReloadZoneMap(&game, &map, game.zone);
    FogRevealFor(res, &fog, &map, game.x, game.y);

    std::vector<double> ms, drawing;
    // Room for the 600 samples the registration below asks for, so push_back does not reallocate
    // between frames.
    ms.reserve(600);
    drawing.reserve(600);
    for (auto _ : state) {
        const double t0 = bench_cpu_seconds();
        present_refit(&target);
        present_begin(target);
        draw_frame(&game, &map, &fog, &sprites);
        present_end();
        // Taken after the target is finished but before it is scaled, so t1 - t0 is drawing alone
        // while t2 - t0 also holds the scaled present and the end of the frame.
        const double t1 = bench_cpu_seconds();
        present_scaled(target);
        frame_host_end_frame();
        const double t2 = bench_cpu_seconds();
        ms.push_back((t2 - t0) * 1000.0);
        drawing.push_back((t1 - t0) * 1000.0);
        ++game.hero_frame;
    }
    const BenchSpread whole = bench_spread(ms);
    state.counters["cpu_ms_mean"] = whole.mean;
    state.counters["cpu_ms_p95"] = whole.p95;
    state.counters["draw_ms_mean"] = bench_spread(drawing).mean;

    MapFree(&map);
    FogFree(&fog);
    GameFree(&game);
    gfx_target_free(target);
    sprites_unload(&sprites);
    tile_cache_shutdown();
    bfont_shutdown();
    frame_host_window_close();
}
BENCHMARK(BM_LegacyFrameAt1080p)->Iterations(600)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
