// Speed of the adventure rules that run on every step: the wandering armies
// following the hero over a 64 x 64 zone, and the chest roll.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "resources/resources.h"
#include "world/army.h"
#include "world/chest_dwelling.h"
#include "world/game.h"
#include "world/map.h"

namespace {

constexpr int SIDE = 64;
constexpr int BANDS = 40;
constexpr int NEAR = 8;  // bands within reach of the hero's previous square

struct FollowWorld {
    std::unique_ptr<Resources> res{new Resources()};
    ZoneDef zone{};
    Game game{};
    Map map{};
    std::vector<std::pair<int, int>> start;
    std::vector<std::pair<int, MapTile>> saved;

    FollowWorld() {
        std::snprintf(zone.id, sizeof zone.id, "%s", "plains");
        zone.width = zone.height = SIDE;
        res->zones = &zone;
        res->zone_count = 1;
        res->map_art = MAP_ART_STD;
        game.resources = res.get();
        MapAlloc(&map, SIDE, SIDE);
        // A loaded zone holds its art names and object ids in the pool.
        for (int i = 0; i < 150; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "art_or_object_%d", i);
            MapStrIntern(&map, name);
        }
        const uint16_t grass = MapStrIntern(&map, "grass");
        uint32_t s = 99;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) {
                s = s * 1664525u + 1013904223u;
                MapTile *t = MapGetTile(&map, x, y);
                t->art = t->ground = grass;
                if ((s >> 24) % 8 == 0) {
                    t->terrain = TERRAIN_FOREST;
                    t->blocked = 1;
                }
            }
        game_copy_id(game.zone, sizeof game.zone, "plains");
        game.x = 32;
        game.y = 32;
        game.last_x = 31;
        game.last_y = 32;
        for (int dx : {-1, 0, 1})
            for (int dy : {-1, 0, 1})
                MapGetTile(&map, game.last_x + dx, game.last_y + dy)->blocked = 0;
        GameReserveFoes(&game, BANDS);
        const int ring[NEAR][2] = {{29, 30}, {31, 30}, {33, 30}, {29, 32},
                                   {29, 34}, {31, 34}, {33, 34}, {30, 30}};
        for (int i = 0; i < BANDS; ++i) {
            Foe &f = game.foes.items[game.foes.count++];
            std::snprintf(f.zone, sizeof f.zone, "%s", "plains");
            std::snprintf(f.id, sizeof f.id, "band_%d", i);
            if (i < NEAR) {
                f.x = ring[i][0];
                f.y = ring[i][1];
            } else {
                f.x = (i * 13) % SIDE;
                f.y = (i * 29) % 24;  // far from the hero
            }
            MapTile *t = MapGetTile(&map, f.x, f.y);
            t->blocked = 0;
            t->terrain = TERRAIN_GRASS;
            f.origin_x = f.x;
            f.origin_y = f.y;
            f.alive = true;
            start.emplace_back(f.x, f.y);
        }
        // The zone as loaded: every band stamped where it stands. The tiles a
        // step can change are the squares around the bands near the hero.
        for (int i = 0; i < game.foes.count; ++i)
            MapStampFoe(&map, start[i].first, start[i].second, game.foes.items[i].id);
        for (int i = 0; i < NEAR; ++i)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = start[i].first + dx;
                    const int y = start[i].second + dy;
                    saved.emplace_back(y * SIDE + x, *MapGetTile(&map, x, y));
                }
        for (int i = NEAR; i < BANDS; ++i) {
            const int x = start[i].first;
            const int y = start[i].second;
            saved.emplace_back(y * SIDE + x, *MapGetTile(&map, x, y));
        }
    }
    ~FollowWorld() {
        MapFree(&map);
        GameFree(&game);
    }

    void reset_positions() {
        for (int i = 0; i < game.foes.count; ++i) {
            game.foes.items[i].x = start[i].first;
            game.foes.items[i].y = start[i].second;
        }
    }

    // Puts the bands and their stamps back as they were loaded, so that every
    // measured step does the same work.
    void reset() {
        reset_positions();
        for (const auto &[index, tile] : saved)
            map.tiles[index] = tile;
    }
};

void BM_FoesFollowReset(benchmark::State &state) {
    FollowWorld w;
    for (auto _ : state) {
        w.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FoesFollowReset);

// One step: 40 bands stamped again, 8 of them near enough to move. The reset
// of the bench above is included; subtract it for the step alone.
void BM_FoesFollow40Bands(benchmark::State &state) {
    FollowWorld w;
    for (auto _ : state) {
        w.reset();
        benchmark::DoNotOptimize(GameFoesFollow(&w.game, &w.map));
    }
}
BENCHMARK(BM_FoesFollow40Bands);

void BM_ChestRoll(benchmark::State &state) {
    std::unique_ptr<Resources> res(new Resources());
    ZoneDef zones[4]{};
    for (ZoneDef &z : zones)
        z.width = z.height = SIDE;
    res->zones = zones;
    res->zone_count = 4;
    const int gold[4] = {61, 66, 76, 71}, commission[4] = {81, 86, 86, 81}, power[4] = {83, 89, 89, 86},
              max_spells[4] = {86, 92, 93, 91};
    for (int t = 0; t < 4; ++t) {
        res->chance_gold[t] = gold[t];
        res->chance_commission[t] = commission[t];
        res->chance_spell_power[t] = power[t];
        res->chance_max_spells[t] = max_spells[t];
        res->chance_new_spell[t] = 101;
        res->gold_max[t] = 16;
        res->commission_max[t] = 51;
        res->max_spells_base[t] = 1;
    }
    std::snprintf(res->banners.chest_gold, sizeof res->banners.chest_gold, "%s",
                  "You found %GOLD% gold. Keep it, or share it for %LEADERSHIP% leadership?");
    std::snprintf(res->banners.chest_commission, sizeof res->banners.chest_commission, "%s",
                  "The king raises your commission by %POINTS%.");
    Game game{};
    game.resources = res.get();
    game.seed = 0x9E3779B97F4A7C15ull;
    char text[LOCALE_TEXT_WIDTH];
    int values[2];
    int i = 0;
    for (auto _ : state) {
        const int x = i & 63;
        const int y = (i >> 6) & 63;
        benchmark::DoNotOptimize(GameRollChest(&game, (i >> 12) & 3, x, y, text, sizeof text, values));
        ++i;
    }
    GameFree(&game);
}
BENCHMARK(BM_ChestRoll);

}  // namespace
