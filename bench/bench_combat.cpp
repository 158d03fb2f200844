// Speed of whole headless battles: five stacks of the default pack's troops
// against a full band of five, the built-in opponent on both sides.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "combat/combat_headless.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/game.h"

namespace {

// Builds a repeatable list of random match-ups once, fights each of them with a recording to count
// steps and wins, then times the same list over and over without recording. Battles holds the
// pack, the game and the list, and lives in a function-level static, so the loading stays out of
// the timed loop. All fights share the one Game, which is why fight puts the army back before each
// battle.
constexpr int kSetups = 1024;

// target.army points at the band of the same record, so a Setup must stay where it is once filled;
// a copy would still point at the old band.
struct Setup {
    ArmySlot army[GAME_ARMY_SLOTS];
    GarrisonSlot band[GAME_ARMY_SLOTS];
    CombatTarget target;
};

// The default pack loaded once, a game over it and a fixed list of match-ups.
struct Battles {
    Resources res{};
    Game game{};
    std::vector<Setup> setups;
    bool ok = false;

    // Any step that fails returns early and leaves ok false, which the benchmark checks before it
    // fights.
    Battles() {
        const std::string dir = bench_build_dir() + "/assets/garnovel";
        Pack *pack = pack_open(dir.c_str());
        if (!pack || !pack_stack_push(pack)) return;
        if (!resources_load(&res, "game.json") || res.troop_count <= 0) return;
        game.resources = &res;
        if (!GameAlloc(&game)) return;
        game.seed = 0x5eed;
        game.leadership_current = 1000000;
        // A fixed start value gives the same match-ups in every run, which keeps timings
        // comparable.
        uint32_t s = 12345;
        auto next = [&](uint32_t n) {
            s = s * 1664525u + 1013904223u;
            // Drops the low eight bits, which repeat with short periods in a generator of this
            // kind, before reducing to 0 to n - 1.
            return (s >> 8) % n;
        };
        // Sized once, before any target.army is set; growing the vector later would move the bands
        // away from those pointers.
        setups.resize(kSetups);
        for (int i = 0; i < kSetups; ++i) {
            Setup &u = setups[static_cast<size_t>(i)];
            u = Setup{};
            for (int j = 0; j < GAME_ARMY_SLOTS; ++j) {
                const TroopDef &a = res.troops[next(static_cast<uint32_t>(res.troop_count))];
                const TroopDef &b = res.troops[next(static_cast<uint32_t>(res.troop_count))];
                game_copy_id(u.army[j].troop_id, sizeof u.army[j].troop_id, a.id);
                // 5 to 44 troops, so no stack is empty.
                u.army[j].count = 5 + static_cast<int>(next(40));
                game_copy_id(u.band[j].troop_id, sizeof u.band[j].troop_id, b.id);
                u.band[j].count = 5 + static_cast<int>(next(40));
            }
            std::snprintf(u.target.name, sizeof u.target.name, "Hostile band");
            std::snprintf(u.target.id, sizeof u.target.id, "band_%d", i);
            u.target.army = u.band;
            u.target.slot_count = GAME_ARMY_SLOTS;
            u.target.full_band = true;
        }
        ok = true;
    }

    // Reloads the hero's army each time, so losses from the previous battle do not carry over. rec
    // may be null, as in the timed loop.
    int fight(const Setup &u, CombatRecording *rec) {
        std::memcpy(game.army, u.army, sizeof game.army);
        return combat_run_headless_rec(&game, 1, &u.target, 0, nullptr, nullptr, rec);
    }
};

Battles &battles() {
    static Battles b;
    return b;
}

void BM_HeadlessBattles5v5(benchmark::State &state) {
    Battles &b = battles();
    if (!b.ok) {
        state.SkipWithError("the default pack is not built beside the benchmarks");
        return;
    }
    // Steps per battle, counted once on recordings outside the timed loop.
    std::vector<CombatRecordingEntry> entries(8192);
    int64_t steps = 0, won = 0;
    for (const Setup &u : b.setups) {
        CombatRecording rec{};
        rec.entries = entries.data();
        rec.capacity = static_cast<int>(entries.size());
        // A result of 0 counts as a win for the hero.
        won += b.fight(u, &rec) == 0;
        steps += rec.count;
    }

    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.fight(b.setups[i], nullptr));
        // 100,000 iterations over 1,024 match-ups make 97 full passes and 672 battles more.
        i = (i + 1) % b.setups.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["battles_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Steps and wins come from the single recorded pass, so they do not depend on the iteration
    // count.
    state.counters["mean_steps"] = static_cast<double>(steps) / static_cast<double>(b.setups.size());
    state.counters["hero_wins_pct"] = 100.0 * static_cast<double>(won) / static_cast<double>(b.setups.size());
}
BENCHMARK(BM_HeadlessBattles5v5)->Unit(benchmark::kMicrosecond)->Iterations(100000);

}  // namespace
