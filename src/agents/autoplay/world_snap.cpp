// World snapshots of the solver (the Game, the loaded zone Map packed into a
// buffer, the live Fog, the random state and the ledger), and the replay of
// one recorded entry with its fingerprint check.
#include "agents/autoplay/world_snap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/adventure_spells.h"
#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/record_sink.h"
#include "agents/combat_policy.h"
#include "agents/fight_prediction.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "world/game_rng.h"
#include "world/map.h"

namespace {

// Capture packs a world into one WorldSnap and restore puts it back, both walking the same buffer
// layout: header, string offsets, string characters, tiles. The fingerprint hashes the live world
// directly instead of the packed form, and plan_exec_step moves that live world on by one recorded
// entry. This flag is shared by the whole process: restoring a snapshot that ended with no days
// left raises it, and it stays up until worldsnap_reset_calendar_dead.
bool s_calendar_dead;

// Every scalar of the Map up to the pool's bytes-used count, as packed.
struct MapHeader {
    int width;
    int height;
    char zone_id[32];
    int arrival_x;
    int arrival_y;
    char art_folder[32];
    char foe_art[48];
    // Kept as an address, not as contents, so a snapshot is meaningful only inside the running
    // process. The fingerprint hashes the address too.
    const MapArtTable *art_table;
    bool clear_keeps_ground;
    int str_count;
    int str_used;
};

// The header as the Map holds it; zeroed first so that padding hashes alike.
MapHeader header_of(const Map *map) {
    MapHeader h;
    std::memset(&h, 0, sizeof h);
    h.width = map->width;
    h.height = map->height;
    // The whole array is copied, so bytes after the terminator also count in the fingerprint.
    std::memcpy(h.zone_id, map->zone_id, sizeof h.zone_id);
    h.arrival_x = map->arrival_x;
    h.arrival_y = map->arrival_y;
    std::memcpy(h.art_folder, map->art_folder, sizeof h.art_folder);
    std::memcpy(h.foe_art, map->foe_art, sizeof h.foe_art);
    h.art_table = map->art_table;
    h.clear_keeps_ground = map->clear_keeps_ground;
    h.str_count = map->str_count;
    h.str_used = map->str_used;
    return h;
}

bool has_tiles(const Map *map) {
    return map->tiles && map->width > 0 && map->height > 0;
}

[[noreturn]] void out_of_memory(const char *text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace

void worldsnap_capture(WorldSnap *snap, const Game *game, const Map *map, const Fog *fog) {
    if (!snap || !game || !map || !fog) return;
    MapHeader h = header_of(map);
    // Sizes of absent arrays become zero, so the header describes exactly what follows it in the
    // buffer and no copy below reads a null pointer.
    if (!has_tiles(map)) h.width = h.height = 0;
    if (!map->str_offsets) h.str_count = 0;
    if (!map->str_chars) h.str_used = 0;
    const size_t offsets = sizeof(uint32_t) * static_cast<size_t>(h.str_count);
    const size_t pool = static_cast<size_t>(h.str_used);
    const size_t tiles = sizeof(MapTile) * static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
    // With 3 strings, 20 characters and a 10 by 8 map this is the header plus 12 + 20 + 80 *
    // sizeof(MapTile) bytes.
    const size_t size = sizeof h + offsets + pool + tiles;
    // The buffer only grows and is reused by later captures, so map_buf and map_cap must start as
    // null and zero. Stale bytes past the tiles are harmless, because restore takes its lengths
    // from the header.
    if (snap->map_cap < size) {
        auto *buf = static_cast<uint8_t *>(std::realloc(snap->map_buf, size));
        if (!buf) {
            std::printf("worldsnap: out of memory (%zu bytes)\n", size);
            std::fflush(stdout);
            std::exit(1);
        }
        snap->map_buf = buf;
        snap->map_cap = size;
    }
    uint8_t *p = snap->map_buf;
    std::memcpy(p, &h, sizeof h);
    p += sizeof h;
    if (offsets) std::memcpy(p, map->str_offsets, offsets);
    p += offsets;
    if (pool) std::memcpy(p, map->str_chars, pool);
    p += pool;
    // A pool of odd length leaves the tiles unaligned, so they must be copied out and not read in
    // place through a MapTile pointer.
    if (tiles) std::memcpy(p, map->tiles, tiles);
    snap->game.resources = game->resources;
    if (!GameCopy(&snap->game, game)) out_of_memory("worldsnap: out of memory copying the game\n");
    if (!FogCopy(&snap->fog, fog)) out_of_memory("worldsnap: out of memory copying the fog\n");
    snap->rng = GameRngSnapshot();
    ledger_snap(&snap->ledger);
}

void worldsnap_restore(const WorldSnap *snap, Game *game, Map *map, Fog *fog) {
    if (!snap || !game || !map || !fog || !snap->map_buf) return;
    // A lost game with days_left 0 raises the flag; one lost with 5 days left leaves it as it was.
    // Nothing in restore lowers it again.
    if (snap->game.game_over && snap->game.days_left == 0 && !snap->game.won) s_calendar_dead = true;
    if (!GameCopy(game, &snap->game)) out_of_memory("worldsnap: out of memory restoring the game\n");
    MapHeader h;
    std::memcpy(&h, snap->map_buf, sizeof h);
    // A map of the same size keeps its tile block and is merely overwritten below.
    if (h.width != map->width || h.height != map->height || !map->tiles) {
        if (!MapAlloc(map, h.width, h.height)) out_of_memory("worldsnap: out of memory restoring the map\n");
    }
    // str_capacity counts offsets while str_size counts bytes. Both only grow here, so a map that
    // already has room keeps its arrays.
    if (map->str_capacity < h.str_count) {
        auto *offs = static_cast<uint32_t *>(
            std::realloc(map->str_offsets, sizeof(uint32_t) * static_cast<size_t>(h.str_count)));
        if (!offs) out_of_memory("worldsnap: out of memory\n");
        map->str_offsets = offs;
        map->str_capacity = h.str_count;
    }
    if (map->str_size < h.str_used) {
        auto *chars = static_cast<char *>(std::realloc(map->str_chars, static_cast<size_t>(h.str_used)));
        if (!chars) out_of_memory("worldsnap: out of memory\n");
        map->str_chars = chars;
        map->str_size = h.str_used;
    }
    map->width = h.width;
    map->height = h.height;
    // The length comes from the Map's array here and from the header's in header_of, so the two
    // declarations must stay equally long.
    std::memcpy(map->zone_id, h.zone_id, sizeof map->zone_id);
    map->arrival_x = h.arrival_x;
    map->arrival_y = h.arrival_y;
    std::memcpy(map->art_folder, h.art_folder, sizeof map->art_folder);
    std::memcpy(map->foe_art, h.foe_art, sizeof map->foe_art);
    map->art_table = h.art_table;
    map->clear_keeps_ground = h.clear_keeps_ground;
    map->str_count = h.str_count;
    map->str_used = h.str_used;
    // Sections must be read in the order capture wrote them, since each one's start follows from
    // the lengths before it.
    const uint8_t *p = snap->map_buf + sizeof h;
    const size_t offsets = sizeof(uint32_t) * static_cast<size_t>(h.str_count);
    if (offsets) std::memcpy(map->str_offsets, p, offsets);
    p += offsets;
    if (h.str_used > 0) std::memcpy(map->str_chars, p, static_cast<size_t>(h.str_used));
    p += h.str_used;
    if (h.width > 0 && h.height > 0 && map->tiles)
        std::memcpy(map->tiles, p, sizeof(MapTile) * static_cast<size_t>(h.width) * static_cast<size_t>(h.height));
    if (!FogCopy(fog, &snap->fog)) out_of_memory("worldsnap: out of memory restoring the fog\n");
    GameRngRestore(snap->rng);
    ledger_unsnap(&snap->ledger);
    // These two calls take nothing from the snapshot: their state is reset, so none of it lingers
    // from the world just overwritten.
    pending_reset();
    spells_adventure_reset_ui();
}

void worldsnap_release(WorldSnap *snap) {
    if (!snap) return;
    std::free(snap->map_buf);
    snap->map_buf = nullptr;
    // The capacity must drop together with the pointer, or the next capture would skip the
    // allocation and write through null.
    snap->map_cap = 0;
    GameFree(&snap->game);
    FogFree(&snap->fog);
}

// The random state and the ledger are not mixed in here, although a snapshot carries them. A null
// argument gives the bare basis.
uint32_t worldsnap_fingerprint(const Game *game, const Map *map, const Fog *fog) {
    if (!game || !map || !fog) return GAME_FNV_BASIS;
    uint32_t h = GameFingerprint(game, GAME_FNV_BASIS);
    const MapHeader header = header_of(map);
    h = game_fnv1a(h, &header, sizeof header);
    if (map->str_offsets) h = game_fnv1a(h, map->str_offsets, sizeof(uint32_t) * static_cast<size_t>(map->str_count));
    if (map->str_chars && map->str_used > 0) h = game_fnv1a(h, map->str_chars, static_cast<size_t>(map->str_used));
    if (has_tiles(map))
        h = game_fnv1a(h, map->tiles, sizeof(MapTile) * static_cast<size_t>(map->width) * static_cast<size_t>(map->height));
    const int32_t dims[2] = {fog->width, fog->height};
    for (int32_t d : dims) {
        // Low byte first, whatever the host's byte order: a width of 300 is hashed as 2C 01 00 00.
        const uint8_t b[4] = {static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d >> 16),
                              static_cast<uint8_t>(d >> 24)};
        h = game_fnv1a(h, b, 4);
    }
    if (fog->cells && fog->width > 0 && fog->height > 0)
        h = game_fnv1a(h, fog->cells, static_cast<size_t>(fog->width) * static_cast<size_t>(fog->height));
    return h;
}

bool worldsnap_calendar_dead() {
    return s_calendar_dead;
}

void worldsnap_reset_calendar_dead() {
    s_calendar_dead = false;
}

int autoplay_apply_recorded_combat(AutoplayContext *ctx) {
    int is_foe = 0;
    CombatTarget target = {};
    if (!CombatTargetForPendingFlow(ctx->game, &is_foe, &target)) return 0;
    const int result = combat_run_headless_ex(ctx->game, is_foe, &target, 256, autoplay_combat_policy, nullptr);
    // Every nonzero result counts as a loss, not just a particular code.
    return result == 0 ? 1 : 2;
}

bool plan_exec_step(AutoplayContext *ctx, const RecEntry *e) {
    Game *game = ctx->game;
    const uint32_t fp = rec_world_fp(game);
    // The check runs before the entry is applied, so a drift caused by one entry shows up at the
    // next.
    if (fp != e->fp) {
        std::fprintf(stderr, "[REPLAY-DIVERGE] fp=%08x expected=%08x kind=%d\n", fp, e->fp, e->kind);
        std::fflush(stderr);
        std::exit(1);
    }
    switch (e->kind) {
        case REC_MOVE:
            GameStep(game, ctx->map, ctx->fog, ctx->resources, e->dx, e->dy);
            break;
        case REC_ANSWER: {
            // The battle comes before the answer, because it needs the question still pending and
            // player_io_answer takes its outcome. An entry marked as a fight but answered with
            // anything except 1 is passed on as FIGHT_NONE.
            const int fight = e->fight && e->answer == 1 ? autoplay_apply_recorded_combat(ctx) : FIGHT_NONE;
            AnswerOutcome out = {};
            player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(e->answer, e->amount), fight,
                             &out);
            if (out.defeated) exec_temp_death(ctx);
            break;
        }
        case REC_ACTION:
            autoplay_apply_rec_action(ctx, e);
            break;
        default:
            break;
    }
    // Cleared after every kind of entry, so no week phase carries over into the next one.
    pending_week_phase = 0;
    return true;
}
