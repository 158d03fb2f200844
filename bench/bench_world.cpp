// Speed of the world model's hot paths: copying and fingerprinting a mid-game
// state (four zones, about 150 foes), loading a 64 x 64 zone and interning
// the texts of a zone full of signs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/player_io.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Times GameCopy, GameFingerprint, MapLoadZone and MapStrIntern on made-up data, so no built pack
// is needed. BenchWorld writes a small pack folder under /tmp, fills a Resources record by hand
// and publishes it; its destructor undoes all of this. fill_mid_game then grows a Game whose
// resources already point to that record. The benchmarks that need a world build it before their
// timed loop and free their Game or Map before it goes out of scope. The interning benchmark works
// on a bare Map and needs no world.
constexpr int ZONES = 4;
constexpr int SIDE = 64;

// A hand-filled pack record: four 64 x 64 zones with towns, castles, chests
// and signs, and the catalog sizes of a full pack.
struct BenchWorld {
    // The record only borrows its arrays from the vectors below, which must live as long as it is
    // in use and must not grow once their addresses are taken.
    std::unique_ptr<Resources> res{new Resources()};
    std::vector<ZoneDef> zones;
    std::vector<TownDef> towns;
    std::vector<CastleDef> castles;
    std::vector<SpellDef> spells;
    std::vector<std::vector<ChestSpot>> chests;
    std::vector<std::vector<ZoneSign>> signs;
    std::vector<std::vector<int>> zone_towns;
    std::vector<std::vector<ZoneCastleSpot>> zone_castles;
    std::string dir;

    BenchWorld() {
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array.
        char tmpl[] = "/tmp/bench_world_XXXXXX";
        dir = mkdtemp(tmpl);
        write("game.json", "{}\n");
        Resources &r = *res;
        r.map_art = MAP_ART_STD;
        auto code = [&](unsigned char c, const char *art, int terrain, bool blocks) {
            TileCodeDef &d = r.tile_codes[c];
            d.present = 1;
            std::snprintf(d.art, sizeof d.art, "%s", art);
            d.terrain = terrain;
            d.blocks_foot = blocks;
        };
        // These six characters must be the ones in codes below, since the rows of the zone maps
        // are made of nothing else.
        code('.', "grass", 0, false);
        code('~', "water", 3, false);
        code('F', "forest", 1, true);
        code('^', "mountain", 2, true);
        code('D', "desert", 4, false);
        code(',', "grass_tuft", 0, false);
        zones.resize(ZONES);
        chests.resize(ZONES);
        signs.resize(ZONES);
        zone_towns.resize(ZONES);
        zone_castles.resize(ZONES);
        for (int z = 0; z < ZONES; ++z) {
            ZoneDef &zd = zones[static_cast<size_t>(z)];
            std::snprintf(zd.id, sizeof zd.id, "zone%d", z);
            std::snprintf(zd.map, sizeof zd.map, "maps/zone%d.dat", z);
            zd.width = zd.height = SIDE;
            zd.magic_alcove_x = 10;
            zd.magic_alcove_y = 10;
            std::string text = "# zone 64x64\n";
            uint32_t s = 77u + static_cast<uint32_t>(z);
            // The array also holds the closing null, so the draw is taken modulo 6 and not modulo
            // its size.
            const char codes[] = ".~F^D,";
            for (int y = 0; y < SIDE; ++y) {
                for (int x = 0; x < SIDE; ++x) {
                    s = s * 1664525u + 1013904223u;
                    // The top byte picks the code. In zone 0 the first draw is 1142072648, whose
                    // top byte is 68; 68 % 6 = 2 gives F.
                    text += codes[(s >> 24) % 6];
                }
                text += '\n';
            }
            write(zd.map, text);
            for (int i = 0; i < 20; ++i) {
                ChestSpot c{};
                // x never wraps (the last is 57), so no two chests of a zone share a square; y
                // does, as 7 * 9 + 5 = 68 becomes 4.
                c.x = 3 * i % SIDE;
                c.y = (7 * i + 5) % SIDE;
                std::snprintf(c.id, sizeof c.id, "chest_%d_%d", z, i);
                chests[static_cast<size_t>(z)].push_back(c);
            }
            for (int i = 0; i < 6; ++i) {
                ZoneSign sg{};
                sg.x = 50 - i;
                sg.y = 2 * i;
                std::snprintf(sg.id, sizeof sg.id, "sign_%d", i);
                std::snprintf(sg.title, sizeof sg.title, "Sign %d", i);
                std::snprintf(sg.body, sizeof sg.body, "The road goes on to place %d.", i);
                signs[static_cast<size_t>(z)].push_back(sg);
            }
            for (int i = 0; i < 4; ++i) {
                TownDef t{};
                std::snprintf(t.id, sizeof t.id, "town_%d_%d", z, i);
                t.x = 8 + 12 * i;
                t.y = 40;
                t.boat_x = t.x + 1;
                t.boat_y = 41;
                // The size before the push is the index the town is about to get: zone 1 starts at
                // 4.
                zone_towns[static_cast<size_t>(z)].push_back(static_cast<int>(towns.size()));
                towns.push_back(t);
            }
            for (int i = 0; i < 6; ++i) {
                CastleDef c{};
                std::snprintf(c.id, sizeof c.id, "castle_%d_%d", z, i);
                ZoneCastleSpot spot{};
                spot.x = 5 + 9 * i;
                spot.y = 55;
                std::snprintf(spot.castle_id, sizeof spot.castle_id, "%s", c.id);
                zone_castles[static_cast<size_t>(z)].push_back(spot);
                castles.push_back(c);
            }
        }
        // A push_back can move a vector's items, so their addresses are taken in this second pass,
        // when the lists are complete.
        for (int z = 0; z < ZONES; ++z) {
            ZoneDef &zd = zones[static_cast<size_t>(z)];
            zd.chests = chests[static_cast<size_t>(z)].data();
            zd.chest_count = static_cast<int>(chests[static_cast<size_t>(z)].size());
            zd.signs = signs[static_cast<size_t>(z)].data();
            zd.sign_count = static_cast<int>(signs[static_cast<size_t>(z)].size());
            zd.towns = zone_towns[static_cast<size_t>(z)].data();
            zd.town_count = static_cast<int>(zone_towns[static_cast<size_t>(z)].size());
            zd.castles = zone_castles[static_cast<size_t>(z)].data();
            zd.castle_count = static_cast<int>(zone_castles[static_cast<size_t>(z)].size());
        }
        for (int i = 0; i < 14; ++i) {
            SpellDef sp{};
            sp.index = i;
            std::snprintf(sp.id, sizeof sp.id, "spell_%d", i);
            spells.push_back(sp);
        }
        r.zones = zones.data();
        r.zone_count = ZONES;
        r.towns = towns.data();
        r.town_count = static_cast<int>(towns.size());
        r.castles = castles.data();
        r.castle_count = static_cast<int>(castles.size());
        r.spells = spells.data();
        r.spell_count = static_cast<int>(spells.size());
        r.cycle_length = 5;
        // Opened once game.json and the maps are on the disk, then pushed onto the shared stack,
        // where it stays until the destructor clears it.
        Pack *pack = pack_open(dir.c_str());
        if (pack) pack_stack_push(pack);
        resources_republish(res.get());
    }

    ~BenchWorld() {
        pack_stack_clear();
        // The arrays belong to the vectors and not to the record, so its pointers are wiped first;
        // otherwise resources_free could release memory that the vectors release again.
        std::memset(static_cast<void *>(res.get()), 0, sizeof(Resources));
        resources_free(res.get());
        for (const ZoneDef &z : zones)
            std::remove((dir + "/" + z.map).c_str());
        std::remove((dir + "/game.json").c_str());
        // rmdir takes only an empty folder, so the files go first, and maps before its parent.
        rmdir((dir + "/maps").c_str());
        rmdir(dir.c_str());
    }

    // Makes the one folder that holds the file, then writes it. For maps/zone0.dat that is maps;
    // for game.json it is dir itself, where mkdir fails because the folder exists, and the failure
    // is ignored. If the file cannot be opened, nothing is written and no error is given.
    void write(const std::string &rel, const std::string &text) {
        std::string path = dir + "/" + rel;
        auto slash = path.rfind('/');
        std::string parent = path.substr(0, slash);
        mkdir(parent.c_str(), 0755);
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

// A week-20 state: fog seen over half of every zone, 150 foes, placements,
// used-up tiles, dwellings, bridges and a few queued messages.
void fill_mid_game(Game &g) {
    GameAlloc(&g);
    game_copy_id(g.name, sizeof g.name, "Bench");
    g.gold = 23456;
    for (int z = 0; z < g.zone_count; ++z) {
        FogSize(&g.zone_fog[z], SIDE, SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE / 2; ++x)
                FogSet(&g.zone_fog[z], x, y, 1);
        g.zones_discovered[z] = true;
    }
    // Room is made once and the loop then appends without a check, so the two numbers must change
    // together, here and in the lists below.
    GameReserveFoes(&g, 150);
    for (int i = 0; i < 150; ++i) {
        Foe &f = g.foes.items[g.foes.count++];
        std::snprintf(f.zone, sizeof f.zone, "zone%d", i % ZONES);
        std::snprintf(f.id, sizeof f.id, "band_%d", i);
        f.x = f.origin_x = i % SIDE;
        f.y = f.origin_y = (i * 7) % SIDE;
        // Every fifth band is dead: 30 of the 150, starting with band 0.
        f.alive = i % 5 != 0;
        for (int s = 0; s < GAME_ARMY_SLOTS; ++s) {
            std::snprintf(f.garrison[s].troop_id, sizeof f.garrison[s].troop_id, "troop_%d", s);
            f.garrison[s].count = 10 + s;
        }
        f.scene_index = -1;
    }
    GameReservePlacements(&g, 60);
    for (int i = 0; i < 60; ++i) {
        Placement &p = g.placements.items[g.placements.count++];
        std::snprintf(p.zone, sizeof p.zone, "zone%d", i % ZONES);
        std::snprintf(p.id, sizeof p.id, "placed_%d", i);
        p.x = i;
        p.y = 60 - i;
        p.kind = 6 + i % 4;
    }
    GameReserveConsumed(&g, 200);
    for (int i = 0; i < 200; ++i) {
        ConsumedTile &c = g.consumed.items[g.consumed.count++];
        std::snprintf(c.zone, sizeof c.zone, "zone%d", i % ZONES);
        c.x = i % SIDE;
        c.y = i / SIDE;
    }
    GameReserveDwellings(&g, 40);
    for (int i = 0; i < 40; ++i) {
        Dwelling &d = g.dwellings.items[g.dwellings.count++];
        std::snprintf(d.zone, sizeof d.zone, "zone%d", i % ZONES);
        std::snprintf(d.troop_id, sizeof d.troop_id, "troop_%d", i % 7);
        d.count = 25;
    }
    GameReserveBridges(&g, 10);
    for (int i = 0; i < 10; ++i)
        g.bridges.items[g.bridges.count++].x = i;
    player_io_note(&g, "Week", "A new week begins.");
    player_io_screen(&g, 11, false, nullptr, nullptr);
}

void BM_GameCopyAndFingerprint(benchmark::State &state) {
    BenchWorld world;
    Game src{};
    src.resources = world.res.get();
    fill_mid_game(src);
    Game dst{};
    // An untimed copy first, so the timed ones go over a Game that is already filled.
    GameCopy(&dst, &src);
    for (auto _ : state) {
        GameCopy(&dst, &src);
        benchmark::DoNotOptimize(GameFingerprint(&dst, GAME_FNV_BASIS));
    }
    GameFree(&dst);
    GameFree(&src);
}
BENCHMARK(BM_GameCopyAndFingerprint)->Unit(benchmark::kMicrosecond);

void BM_GameFingerprint(benchmark::State &state) {
    BenchWorld world;
    Game src{};
    src.resources = world.res.get();
    fill_mid_game(src);
    // Taking this time from that of BM_GameCopyAndFingerprint leaves roughly the cost of the copy.
    for (auto _ : state)
        benchmark::DoNotOptimize(GameFingerprint(&src, GAME_FNV_BASIS));
    GameFree(&src);
}
BENCHMARK(BM_GameFingerprint)->Unit(benchmark::kMicrosecond);

void BM_MapLoadZone64(benchmark::State &state) {
    BenchWorld world;
    Map map{};
    // From the second pass on, the zone is loaded over the map of the pass before, which is freed
    // just once at the end.
    for (auto _ : state) {
        if (!MapLoadZone(&map, world.res.get(), "zone1")) state.SkipWithError("load");
        benchmark::DoNotOptimize(map.tiles);
    }
    MapFree(&map);
}
BENCHMARK(BM_MapLoadZone64)->Unit(benchmark::kMicrosecond);

// A zone whose signs bring 63,000 distinct texts: interning each into a fresh pool.
void BM_MapStrIntern63000(benchmark::State &state) {
    std::vector<std::string> texts;
    for (int i = 0; i < 63000; ++i)
        texts.push_back("sign text number " + std::to_string(i));
    for (auto _ : state) {
        // A new Map each time, because in a kept one the texts would already be interned. Freeing
        // it is timed too.
        Map map{};
        for (const std::string &t : texts)
            benchmark::DoNotOptimize(MapStrIntern(&map, t.c_str()));
        MapFree(&map);
    }
}
BENCHMARK(BM_MapStrIntern63000)->Unit(benchmark::kMillisecond);

}  // namespace
