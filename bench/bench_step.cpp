// Speed of the adventure step on the default pack: a random walk with about
// sixty wandering armies in the hero's zone, every question answered at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

#include "bench_support.h"

namespace {

// Times GameStep, one call per iteration, with directions drawn from a fixed seed so that each run
// asks for the same moves. WalkWorld owns the game, map and fog, plus a copy of the game as it
// stood before the first step. A step can leave a question in the shared pending_flow; the loop
// answers it, drains the messages and clears pending_week_phase before stepping again. When a game
// ends, the saved copy goes back in and the walk carries on.
constexpr int kBands = 60;

struct WalkWorld {
    Resources *res;
    Game game{};
    Game start{};
    Map map{};
    Fog fog{};

    explicit WalkWorld(Resources *r) : res(r) {
        game.resources = res;
        GameInitSeeded(&game, "Bench", 0, DIFFICULTY_NORMAL, 0, 1);
        // add_bands reads the map's size and tiles, so the zone must be loaded before it runs.
        GameReloadZoneMap(&game, &map, game.zone);
        add_bands();
        GameReloadZoneMap(&game, &map, game.zone);  // stamps the new bands
        FogRevealFor(res, &fog, &map, game.x, game.y);
        // Copied last, so the saved start holds the added bands and a restart need not place them
        // again.
        GameCopy(&start, &game);
    }
    ~WalkWorld() {
        GameFree(&game);
        GameFree(&start);
        MapFree(&map);
        FogFree(&fog);
        pending_reset();
        prompt_dismiss();
    }

    // Tops the hero's zone up to kBands hostile bands on free grass squares.
    void add_bands() {
        int here = 0;
        // Living bands already in the zone count towards kBands: with 12 there, 48 are added, the
        // first as bench_band_12.
        for (int i = 0; i < game.foes.count; ++i)
            here += game.foes.items[i].alive && std::strcmp(game.foes.items[i].zone, game.zone) == 0;
        const TroopDef *troop = troop_by_index(0);
        uint32_t s = 12345;
        // The cap on tries ends the loop in a zone with too little free grass, which then gets
        // fewer than kBands.
        for (int tries = 0; here < kBands && tries < 100000; ++tries) {
            s = s * 1664525u + 1013904223u;
            // The low bits of this generator repeat after a few draws, so x and y are taken from
            // bit 8 and bit 20 upwards.
            const int x = static_cast<int>((s >> 8) % static_cast<uint32_t>(map.width));
            const int y = static_cast<int>((s >> 20) % static_cast<uint32_t>(map.height));
            const MapTile *t = MapGetTile(&map, x, y);
            if (!t || t->interaction || t->blocked || t->terrain != TERRAIN_GRASS ||
                (x == game.x && y == game.y))
                continue;
            // Reserving may move the array, so the reference to the new item is taken after it.
            if (!GameReserveFoes(&game, game.foes.count + 1)) return;
            Foe &f = game.foes.items[game.foes.count++];
            f = Foe{};
            game_copy_id(f.zone, sizeof f.zone, game.zone);
            std::snprintf(f.id, sizeof f.id, "bench_band_%d", here);
            f.x = f.origin_x = x;
            f.y = f.origin_y = y;
            f.alive = true;
            f.scene_index = -1;
            if (troop) {
                game_copy_id(f.garrison[0].troop_id, sizeof f.garrison[0].troop_id, troop->id);
                f.garrison[0].count = 12;
            }
            ++here;
        }
    }

    // The answer a hurried player gives without fighting a battle: every band
    // is beaten (else sixty of them soon box a random walker in), castles are
    // left alone, the gold is taken and everything else declined.
    void answer() {
        int code = ANSWER_NO;
        int fight = FIGHT_NONE;
        if (pending_flow == FLOW_FOE_HOSTILE) {
            code = ANSWER_YES;
            fight = FIGHT_WON;
        } else if (pending_flow == FLOW_CHEST_CHOICE) {
            code = ANSWER_A;
        }
        player_io_answer(&game, &map, &fog, res, player_answer(code), fight, nullptr);
    }

    void restart() {
        // The game comes first, since the reload takes the zone from it; the pending state lies
        // outside the Game and needs its own reset.
        GameCopy(&game, &start);
        GameReloadZoneMap(&game, &map, game.zone);
        pending_reset();
        player_io_reset(&game);
    }
};

void BM_RandomWalkSteps(benchmark::State &state) {
    Resources *res = bench_default_pack();
    if (!res) {
        state.SkipWithError("the default pack is not built");
        return;
    }
    WalkWorld w(res);
    static const int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    uint32_t rng = 7;
    int64_t moved = 0, asked = 0, restarts = 0, bands = 0, samples = 0, n = 0;
    for (auto _ : state) {
        // Bits 16 to 18 pick one of the eight directions. From seed 7 the first draw is
        // 1025555898; shifted by 16 it is 15648, whose low three bits are 0, so the walk starts
        // with {-1, -1}.
        rng = rng * 1664525u + 1013904223u;
        const int *d = dirs[(rng >> 16) & 7];
        moved += GameStep(&w.game, &w.map, &w.fog, res, d[0], d[1]);
        if (pending_flow != FLOW_NONE) {
            w.answer();
            ++asked;
        }
        player_io_drain_messages(&w.game);
        pending_week_phase = 0;
        // True on every 4096th step, so 1,000,000 steps give 244 samples; the scan runs with the
        // clock stopped.
        if ((++n & 4095) == 0) {
            // How many bands are still about, sampled now and then.
            state.PauseTiming();
            for (int i = 0; i < w.game.foes.count; ++i)
                bands +=
                    w.game.foes.items[i].alive && std::strcmp(w.game.foes.items[i].zone, w.game.zone) == 0;
            ++samples;
            state.ResumeTiming();
        }
        if (GameIsOver(&w.game)) {
            state.PauseTiming();
            w.restart();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["moved"] = static_cast<double>(moved);
    state.counters["answers"] = static_cast<double>(asked);
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["bands"] = samples ? static_cast<double>(bands) / static_cast<double>(samples) : 0.0;
    state.SetItemsProcessed(state.iterations());
}
// The counters are totals, so they compare between runs only with a fixed number of steps.
BENCHMARK(BM_RandomWalkSteps)->Iterations(1000000)->Unit(benchmark::kNanosecond);

}  // namespace
