// A save file read into a game of the default pack, and its header; a save
// that is accepted holds only places inside the pack's zones and counts of
// at least 0, and once the game has written it again it reads and writes
// back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"

namespace {

std::string s_in, s_first;
Map s_map{};

std::string read_text(const std::string &path) {
    size_t size = 0;
    char *text = read_whole_file(path.c_str(), &size);
    if (!text) std::abort();
    std::string out(text, size);
    std::free(text);
    return out;
}

void write_file(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void check_place(const Resources *res, const char *zone_id, int x, int y) {
    if (!zone_id[0]) return;
    const ZoneDef *zone = resources_zone_by_id(res, zone_id);
    if (!zone || x < 0 || y < 0 || x >= zone->width || y >= zone->height) std::abort();
}

void check(const Game &g, const Resources *res) {
    check_place(res, g.zone, g.x, g.y);
    check_place(res, g.zone, g.last_x, g.last_y);
    if (g.gold < 0 || g.days_left < 0 || g.steps_left_today < 0) std::abort();
    for (const ArmySlot &s : g.army)
        if (s.count < 0) std::abort();
    for (int i = 0; i < g.castle_count; ++i)
        for (const GarrisonSlot &s : g.castles[i].garrison)
            if (s.count < 0) std::abort();
    for (int i = 0; i < g.foes.count; ++i) {
        const Foe &f = g.foes.items[i];
        check_place(res, f.zone, f.x, f.y);
        check_place(res, f.zone, f.origin_x, f.origin_y);
        if (f.scene_index < -1 || f.scene_index >= res->scene_count) std::abort();
        for (const GarrisonSlot &s : f.garrison)
            if (s.count < 0) std::abort();
    }
    for (int i = 0; i < g.dwellings.count; ++i) {
        const Dwelling &d = g.dwellings.items[i];
        check_place(res, d.zone, d.x, d.y);
        if (d.count < 0 || d.max_population < 0) std::abort();
    }
    for (int i = 0; i < g.placements.count; ++i)
        check_place(res, g.placements.items[i].zone, g.placements.items[i].x, g.placements.items[i].y);
    for (int i = 0; i < g.consumed.count; ++i)
        check_place(res, g.consumed.items[i].zone, g.consumed.items[i].x, g.consumed.items[i].y);
    for (int i = 0; i < g.bridges.count; ++i)
        check_place(res, g.bridges.items[i].zone, g.bridges.items[i].x, g.bridges.items[i].y);
    for (int i = 0; i < g.spell_count; ++i)
        if (g.spell_charges[i] < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Resources *res = fuzz_default_resources();
    const std::string base = "/tmp/tallowmark_fuzz_save_" + std::to_string(getpid());
    s_in = base + ".dat";
    s_first = base + "_first.dat";
    // The live zone's map, as the play loop holds one while loading.
    if (res->zone_count > 0 && !MapLoadZone(&s_map, res, res->zones[0].id)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Resources *res = fuzz_default_resources();
    write_file(s_in, data, size);
    SaveHeader header;
    SaveGameReadHeader(s_in.c_str(), &header);

    auto *game = new Game();
    game->resources = res;
    Fog fog{};
    if (SaveGameRead(s_in.c_str(), game, &s_map, &fog) == SAVE_OK) {
        check(*game, res);
        // As the play loop does, the hero's zone is loaded after the save.
        Map map{};
        const Map *live = game->zone[0] && GameReloadZoneMap(game, &map, game->zone) ? &map : nullptr;
        // The first save the game writes may leave out what the file held
        // beyond the rules (such as the fog of a zone never discovered); from
        // then on a save reads and writes back the same.
        if (SaveGameWrite(s_first.c_str(), game, live, &fog) != 0) std::abort();
        std::string last;
        for (int round = 0; round < 2; ++round) {
            auto *again = new Game();
            again->resources = res;
            Fog again_fog{};
            if (SaveGameRead(s_first.c_str(), again, live, &again_fog) != SAVE_OK) std::abort();
            if (SaveGameWrite(s_first.c_str(), again, live, &again_fog) != 0) std::abort();
            const std::string text = read_text(s_first);
            if (round == 1 && text != last) std::abort();
            last = text;
            GameFree(again);
            delete again;
            FogFree(&again_fog);
        }
        MapFree(&map);
    }
    GameFree(game);
    delete game;
    FogFree(&fog);
    return 0;
}
