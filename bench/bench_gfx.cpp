// Headless drawing on the software renderer: a lattice background of 1,100 x
// 700, presenting a full 1920 x 1080 render target (measured beside a plain
// memcpy of the same bytes) and the legacy design screen five times over in
// that window, each as a clear and a draw and as one picture call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "platform/platform_window.h"

namespace {

constexpr int FULL_W = 1920;
constexpr int FULL_H = 1080;

void BM_LatticeBackground(benchmark::State &state) {
    g_layout.unit = static_cast<int>(state.range(0));
    if (!platform_headless_open(64, 64)) {
        state.SkipWithError("no headless surface");
        return;
    }
    RenderTarget target = gfx_target_create(1100, 700);
    for (auto _ : state) {
        gfx_target_begin(target);
        lattice_fill(0, 0, 1100, 700);
        gfx_target_end();  // switching targets runs the queued drawing
    }
    gfx_target_free(target);
    lattice_shutdown();
    platform_window_close();
}
BENCHMARK(BM_LatticeBackground)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A picture of w x h (a lattice on a dark ground) shown at x, y, sw x sh in
// the full window each frame: arg 0 as a clear and a draw, 1 as one picture
// call.
void present_picture(benchmark::State &state, int w, int h, int x, int y, int sw, int sh) {
    if (!platform_headless_open(FULL_W, FULL_H)) {
        state.SkipWithError("no headless surface");
        return;
    }
    RenderTarget target = gfx_target_create(w, h);
    gfx_texture_point(target.texture);
    gfx_target_begin(target);
    gfx_clear(0xff203040u);
    lattice_fill(w / 16, h / 16, w * 7 / 8, h * 7 / 8);
    gfx_target_end();
    const bool picture = state.range(0) != 0;
    const RectF all = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    const RectF dst = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(sw),
                       static_cast<float>(sh)};
    for (auto _ : state) {
        gfx_frame_begin();
        if (picture) {
            gfx_picture_show(target.texture, x, y, sw, sh, 0xff000000u);
        } else {
            gfx_clear(0xff000000u);
            gfx_texture_draw(target.texture, all, dst, 0xffffffffu);
        }
        platform_frame_present();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FULL_W * FULL_H * 4);
    gfx_target_free(target);
    lattice_shutdown();
    platform_window_close();
}

void BM_PresentFullTarget(benchmark::State &state) {
    present_picture(state, FULL_W, FULL_H, 0, 0, FULL_W, FULL_H);
}
BENCHMARK(BM_PresentFullTarget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The legacy design screen five times over, centred.
void BM_PresentLegacyScaled(benchmark::State &state) {
    present_picture(state, 320, 200, 160, 40, 1600, 1000);
}
BENCHMARK(BM_PresentLegacyScaled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemcpyFullTarget(benchmark::State &state) {
    std::vector<unsigned char> from(size_t(FULL_W) * FULL_H * 4, 0x5a);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FULL_W * FULL_H * 4);
}
BENCHMARK(BM_MemcpyFullTarget)->Unit(benchmark::kMillisecond);

}  // namespace
