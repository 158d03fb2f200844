// A zone map file read into the default pack's zones, with the pack's objects
// and a game's placements and armies stamped on it. The first bytes choose the
// zone, its size (up to 128 a side) and the game's objects; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "resources/resources.h"
#include "world/game.h"
#include "world/map.h"

namespace {

constexpr size_t HEADER = 4;
constexpr int MAX_OBJECTS = 8;

// Placements of every kind and wandering armies, at spots taken from the input.
void add_objects(Game *game, const char *zone, const uint8_t *spec, int n) {
    if (!GameReservePlacements(game, n) || !GameReserveFoes(game, n)) return;
    for (int i = 0; i < n; ++i) {
        const uint8_t kind = spec[3 * i], x = spec[3 * i + 1], y = spec[3 * i + 2];
        if (kind & 1) {
            Foe &f = game->foes.items[game->foes.count++];
            game_copy_id(f.zone, sizeof f.zone, zone);
            f.x = f.origin_x = x;
            f.y = f.origin_y = y;
            std::snprintf(f.id, sizeof f.id, "foe_%d", i);
            f.alive = (kind & 2) == 0;
            f.friendly = (kind & 4) != 0;
            f.scene_index = -1;
        } else {
            Placement &p = game->placements.items[game->placements.count++];
            game_copy_id(p.zone, sizeof p.zone, zone);
            p.x = x;
            p.y = y;
            p.kind = kind >> 1 & 15;
            std::snprintf(p.id, sizeof p.id, "placed_%d", i);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_default_resources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Resources *res = fuzz_default_resources();
    if (size < HEADER || res->zone_count <= 0) return 0;
    ZoneDef &zone = res->zones[data[0] % res->zone_count];
    const int objects = data[3] % (MAX_OBJECTS + 1);
    const size_t head = HEADER + 3 * static_cast<size_t>(objects);
    if (size < head) return 0;
    const int width = zone.width, height = zone.height;
    zone.width = data[1] % 128 + 1;
    zone.height = data[2] % 128 + 1;
    {
        FuzzTopPack top({{zone.map, std::string(reinterpret_cast<const char *>(data + head), size - head)}});
        auto *game = new Game();
        add_objects(game, zone.id, data + HEADER, objects);
        Map map{};
        const bool with_game = MapLoadZoneWithPlacements(&map, res, zone.id, game);
        const bool bare = MapLoadZone(&map, res, zone.id);
        if (with_game != bare) std::abort();  // the file decides, not the objects
        volatile size_t sink = 0;
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                const MapTile *t = MapGetTile(&map, x, y);
                sink = sink + MapStrGet(&map, t->art)[0] + MapStrGet(&map, t->object)[0];
            }
        uint8_t codes[256] = {};
        MapZoneCodes(&zone, codes);
        MapFree(&map);
        GameFree(game);
        delete game;
    }
    zone.width = width;
    zone.height = height;
    return 0;
}
