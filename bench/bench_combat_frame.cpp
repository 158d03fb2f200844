// Battle frames of the default pack, headless: the field with its stacks,
// counts, flashes and cursor (and in the modern mode the side column and its
// log) drawn into the design target and presented scaled into a 1920 x 1080
// window, 600 frames, with the CPU time of each frame and, apart, of drawing
// the field alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "combat/combat_engine.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "screens/combat_render.h"
#include "uikit/ui_services.h"
#include "world/game.h"
#include "world/new_game.h"

namespace {

void copy_id(char *dst, size_t size, const char *src) {
    std::snprintf(dst, size, "%s", src);
}

// Two full sides of five stacks, the log full, a flash and the cursor moving.
void BM_CombatFrameAt1080p(benchmark::State &state) {
    const bool modern = state.range(0) != 0;
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    const RenderMode mode = res->render.mode;
    res->render.mode = modern ? RENDER_MODERN : RENDER_LEGACY;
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
    RenderTarget target = gfx_target_create(g_layout.design_w, g_layout.design_h);
    gfx_texture_point(target.texture);

    Game game{};
    game.resources = res;
    GameInitSeeded(&game, "Bench", 0, DIFFICULTY_NORMAL, 0, 1);
    game.leadership_current = 1000000;
    const char *ours[5] = {"knights", "archers", "sprites", "cavalry", "peasants"};
    for (int i = 0; i < 5; ++i) {
        copy_id(game.army[i].troop_id, sizeof game.army[i].troop_id, ours[i]);
        game.army[i].count = 10 + 7 * i;
    }
    GarrisonSlot band[5] = {};
    const char *theirs[5] = {"orcs", "wolves", "ogres", "skeletons", "elves"};
    for (int i = 0; i < 5; ++i) {
        copy_id(band[i].troop_id, sizeof band[i].troop_id, theirs[i]);
        band[i].count = 12 + 5 * i;
    }
    CombatTarget foe{};
    copy_id(foe.name, sizeof foe.name, "Bench band");
    copy_id(foe.id, sizeof foe.id, "bench");
    foe.army = band;
    foe.slot_count = 5;
    foe.full_band = true;
    CombatState battle;
    combat_init(&battle, &game, 1, &foe);
    combat_seed_rng(&battle, &game, 1, &foe);
    combat_prepare_player(&battle, &game);
    combat_prepare_foe(&battle, &foe);
    combat_reset_match(&battle);
    combat_reset_turn(&battle, 1);
    battle.unit_id = combat_next_unit(&battle);
    for (int i = 0; i < COMBAT_LOG_LINES; ++i)
        combat_log(&battle, "Line %d of the battle: the orcs loose their arrows at the knights.", i);
    battle.picker.active = true;

    std::vector<double> ms, drawing;
    ms.reserve(600);
    drawing.reserve(600);
    int frame = 0;
    for (auto _ : state) {
        for (auto &side : battle.units)
            for (CombatUnit &u : side)
                u.tick = frame;
        battle.units[1][frame % 5].hit_flash = frame % 4;
        battle.picker.cursor_x = frame % COMBAT_COLS;
        battle.picker.cursor_y = (frame / COMBAT_COLS) % COMBAT_ROWS;
        const double t0 = bench_cpu_seconds();
        combat_present(&battle, &game, &sprites, &target);
        const double t1 = bench_cpu_seconds();
        ms.push_back((t1 - t0) * 1000.0);
        // The field alone once more, to tell the drawing from the scaled present.
        present_begin(target);
        combat_render_frame(&battle, &game, &sprites);
        present_end();
        drawing.push_back((bench_cpu_seconds() - t1) * 1000.0);
        ++frame;
    }
    const BenchSpread whole = bench_spread(ms);
    state.counters["cpu_ms_mean"] = whole.mean;
    state.counters["cpu_ms_p95"] = whole.p95;
    state.counters["field_draw_ms_mean"] = bench_spread(drawing).mean;

    GameFree(&game);
    gfx_target_free(target);
    sprites_unload(&sprites);
    bfont_shutdown();
    frame_host_window_close();
    res->render.mode = mode;
}
BENCHMARK(BM_CombatFrameAt1080p)
    ->ArgName("modern")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
