// The zone Map: the map-file reader, the zone loader that stamps the pack's and
// the game's objects, the string pool and the tile mutations.
#include "world/map.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/game.h"

namespace {

// The scratch buffers for art paths share this size, and pool_holds cuts names to one character
// less, so the three helpers below must change together.
constexpr int ART_PATH_SIZE = MAP_ART_PATH_SIZE;
// The folder's size less its end is 31, the slash makes 32, so ResId may take up to 32 of the 64
// bytes, its own end included.
static_assert(ART_PATH_SIZE >= int(sizeof(Map::art_folder) - 1 + 1 + sizeof(ResId)),
              "an art path holds the longest folder, a slash and the longest name");

// Never returns null: a map that was zeroed by MapFree, or only allocated by MapAlloc, has no
// table and gets the built-in one.
const MapArtTable *art_of(const Map *map) {
    return map && map->art_table ? map->art_table : &MAP_ART_STD;
}

// Row-major index; the caller has already checked the bounds. With a width of 64, tile (3, 2) is 2
// * 64 + 3 = 131.
size_t tile_index(const Map *map, int x, int y) {
    return static_cast<size_t>(y) * static_cast<size_t>(map->width) + static_cast<size_t>(x);
}

// Ground and terrain art carries the zone's art folder in front.
uint16_t intern_terrain(Map *map, const char *name) {
    // An empty name has to stop here: with the folder put in front it would become "folder/", a
    // real pool entry, instead of id 0.
    if (!name || !*name) return 0;
    char buf[ART_PATH_SIZE];
    MapTerrainArt(map, name, buf, sizeof buf);
    return MapStrIntern(map, buf);
}

// Whether pool entry `id` is what intern_object would make of `name`.
bool pool_holds(const Map *map, uint16_t id, const char *name) {
    // MapStrGet gives "" for id 0, so a null or empty name matches id 0 just as intern_object
    // would return it.
    const char *held = MapStrGet(map, id);
    // The length is capped as in intern_object's buffer. Equal first n characters are not enough:
    // for "orc" against a held "orcs" the first three match, but held[3] is 's' and not the end,
    // so the answer is false.
    const size_t n = name ? strnlen(name, ART_PATH_SIZE - 1) : 0;
    return std::strncmp(held, name ? name : "", n) == 0 && held[n] == '\0';
}

// Object names and ids get no folder in front, unlike terrain art, so the same name can stand in
// the pool twice: once bare and once with its folder.
uint16_t intern_object(Map *map, const char *name) {
    if (!name || !*name) return 0;
    char buf[ART_PATH_SIZE];
    game_copy_id(buf, sizeof buf, name);
    return MapStrIntern(map, buf);
}

// Walks the rows of a zone map file: optional leading comment and blank
// lines, then one byte a tile. `on_code` returns false to stop the walk.
template <typename F>
bool walk_rows(const unsigned char *bytes, size_t size, int width, int height, F on_code) {
    // Comment and blank lines are skipped only before the first row. From there on '#' is a tile
    // code like any other byte, and a blank line uses up a row.
    size_t pos = 0;
    while (pos < size) {
        unsigned char b = bytes[pos];
        if (b == '\n' || b == '\r') {
            ++pos;
        } else if (b == '#') {
            // Stops at the newline or the end of the data; the step after it is guarded, since a
            // comment may be the last thing in the file without a newline.
            while (pos < size && bytes[pos] != '\n')
                ++pos;
            if (pos < size) ++pos;
        } else {
            break;
        }
    }
    // A file with too few rows simply ends the walk, and rows past `height` are not read.
    for (int r = 0; r < height && pos < size; ++r) {
        int col = 0;
        while (pos < size && bytes[pos] != '\n' && bytes[pos] != '\r') {
            // Bytes past the map's width are stepped over without a call, so on_code only sees
            // cells inside the map. A short row makes no call for its missing cells, which keep
            // what they held before.
            if (col < width && !on_code(r, col, bytes[pos])) return false;
            ++col;
            ++pos;
        }
        // The row may have stopped at '\r'; going on to '\n' and past it makes CRLF and LF files
        // give the same rows.
        while (pos < size && bytes[pos] != '\n')
            ++pos;
        if (pos < size) ++pos;
    }
    // False comes only from on_code. Short or empty data still counts as a full walk.
    return true;
}

// Tile-code art ids, interned on first use so that a load interns in the
// same order as tile by tile, without searching the pool for every tile.
struct CodeIds {
    // A separate flag is needed because 0 is a valid cached id, the one of an empty art name. The
    // ids belong to one map's pool, so a cache must not be carried over to another map.
    bool done[256];
    uint16_t art[256];
    uint16_t ground[256];
};

// Gives the art and ground ids of a tile code, from the cache or by interning. Without ground art
// of its own, a code uses its art as the ground too. `code` indexes the 256-entry cache, so it
// must lie in 0 to 255.
void code_ids(Map *map, const TileCodeDef &def, int code, CodeIds *cache, uint16_t *art, uint16_t *ground) {
    if (cache && cache->done[code]) {
        *art = cache->art[code];
        *ground = cache->ground[code];
        return;
    }
    *art = def.object ? intern_object(map, def.art) : intern_terrain(map, def.art);
    *ground = def.ground[0] ? intern_terrain(map, def.ground) : *art;
    // Stored only after both ids are known, so `done` never covers a half-filled entry.
    if (cache) {
        cache->done[code] = true;
        cache->art[code] = *art;
        cache->ground[code] = *ground;
    }
}

// Resets the whole tile, so an object, sign text or boat position it carried is gone. The loader
// therefore runs this for the map file first and stamps objects afterwards.
void fill_from_code(Map *map, MapTile *t, const TileCodeDef &def, int code, CodeIds *cache) {
    code_ids(map, def, code, cache, &t->art, &t->ground);
    t->object = 0;
    t->title = 0;
    t->body = 0;
    t->terrain = static_cast<uint8_t>(def.terrain);
    t->interaction = 0;
    t->blocked = def.blocks_foot ? 1 : 0;
    t->bridge = def.is_bridge ? 1 : 0;
    t->boat_x = -1;
    t->boat_y = -1;
}

// One tile of a castle: its offset from the castle's spot, its index in the castle_3x2 art, and
// whether it is the tile one enters.
struct CastleCell {
    int dx, dy, slot;
    bool gate;
};

// The spot is the middle of the lower row. A castle at (10, 5) covers x 9 to 11 and y 4 to 5, with
// its gate at (10, 5).
constexpr CastleCell CASTLE_3X2_PARTS[] = {
    {-1, -1, MAC_TL, false}, {0, -1, MAC_TM, false}, {1, -1, MAC_TR, false},
    {-1, 0, MAC_ML, false},  {0, 0, MAC_GATE, true}, {1, 0, MAC_MR, false},
};
// The slot of -1 is never used as an index: the one-tile case takes its art from the castle or
// from castle_1x1.
constexpr CastleCell CASTLE_1X1_PARTS[] = {{0, 0, -1, true}};

void stamp_castles(Map *map, const Resources *res, const ZoneDef *zone) {
    const MapArtTable *art = art_of(map);
    for (int i = 0; i < zone->castle_count; ++i) {
        const ZoneCastleSpot &spot = zone->castles[i];
        const CastleDef *def = resources_castle_by_id(res, spot.castle_id);
        // `one` implies that `def` is not null, which the art choice below relies on. An unknown
        // castle id, or a footprint other than 1, is stamped as 3x2.
        bool one = def && def->footprint == 1;
        const CastleCell *cells = one ? CASTLE_1X1_PARTS : CASTLE_3X2_PARTS;
        // The counts must match the lengths of the two part tables above.
        int n = one ? 1 : 6;
        for (int c = 0; c < n; ++c) {
            MapTile *t = MapGetTile(map, spot.x + cells[c].dx, spot.y + cells[c].dy);
            // Parts that fall off the map are left out one by one, so a castle at the edge is
            // still stamped as far as it fits.
            if (!t) continue;
            const char *name =
                one ? (def->art[0] ? def->art : art->castle_1x1) : art->castle_3x2[cells[c].slot];
            t->art = intern_object(map, name);
            // Only the gate carries the interaction and the castle's id. It is unblocked whatever
            // its tile code said, while the parts around it are blocked.
            if (cells[c].gate) {
                t->interaction = INTERACT_CASTLE_GATE;
                t->object = intern_object(map, spot.castle_id);
                t->blocked = 0;
            } else {
                t->blocked = 1;
            }
        }
        // Decorations come after the castle's own parts, so on a shared tile their art wins and
        // the tile becomes blocked.
        for (int d = 0; d < spot.decoration_count; ++d) {
            const CastleDecoration &dec = spot.decorations[d];
            if (!dec.art[0]) continue;
            MapTile *t = MapGetTile(map, spot.x + dec.dx, spot.y + dec.dy);
            if (!t) continue;
            t->art = intern_object(map, dec.art);
            t->blocked = 1;
        }
    }
}

// Null for a kind that is not a dwelling. The placement stamping below uses that to leave the
// tile's art alone.
const char *dwelling_art(const MapArtTable *art, int interaction) {
    switch (interaction) {
        case INTERACT_DWELLING_PLAINS:
            return art->objects[MAO_DWELLING_PLAINS];
        case INTERACT_DWELLING_FOREST:
            return art->objects[MAO_DWELLING_FOREST];
        case INTERACT_DWELLING_HILLS:
            return art->objects[MAO_DWELLING_HILLS];
        case INTERACT_DWELLING_DUNGEON:
            return art->objects[MAO_DWELLING_DUNGEON];
        default:
            return nullptr;
    }
}

// Stamps the pack's objects and then the game's onto tiles already filled from the map file. The
// groups run in a fixed order and mostly overwrite, so on a shared tile the later one wins. Foes
// go last because MapStampFoe looks at what is already there.
void stamp_objects(Map *map, const Resources *res, const ZoneDef *zone, const char *zone_id,
                   const Game *game) {
    const MapArtTable *art = art_of(map);
    for (int i = 0; i < zone->sign_count; ++i) {
        const ZoneSign &s = zone->signs[i];
        MapTile *t = MapGetTile(map, s.x, s.y);
        if (!t) continue;
        t->interaction = INTERACT_SIGN;
        t->object = intern_object(map, s.id);
        // Title and body skip intern_object, whose fixed buffer is made for names and ids;
        // MapStrIntern takes text of any length.
        t->title = MapStrIntern(map, s.title);
        t->body = MapStrIntern(map, s.body);
        t->art = intern_object(map, art->objects[MAO_SIGN]);
    }
    for (int i = 0; i < zone->town_count; ++i) {
        const TownDef *town = resources_zone_town(res, zone, i);
        if (!town) continue;
        MapTile *t = MapGetTile(map, town->x, town->y);
        if (!t) continue;
        t->interaction = INTERACT_TOWN;
        t->object = intern_object(map, town->id);
        // Of the objects stamped here, only towns set a boat position; other tiles keep the -1
        // from the fill.
        t->boat_x = static_cast<int16_t>(town->boat_x);
        t->boat_y = static_cast<int16_t>(town->boat_y);
        t->art = intern_object(map, town->art[0] ? town->art : art->objects[MAO_TOWN]);
    }
    stamp_castles(map, res, zone);
    for (int i = 0; i < zone->chest_count; ++i) {
        const ChestSpot &c = zone->chests[i];
        MapTile *t = MapGetTile(map, c.x, c.y);
        if (!t) continue;
        // With a game at hand, a chest is left out where GameFriendlyFoeOriginAt answers yes for
        // this zone and square. Without a game, every chest on the map is stamped.
        if (game && GameFriendlyFoeOriginAt(game, zone_id, c.x, c.y)) continue;
        t->interaction = INTERACT_CHEST;
        t->object = intern_object(map, c.id);
        t->art = intern_object(map, art->objects[MAO_CHEST]);
    }
    for (int i = 0; i < zone->artifact_count; ++i) {
        const ArtifactSpot &a = zone->artifacts[i];
        MapTile *t = MapGetTile(map, a.x, a.y);
        if (!t) continue;
        t->interaction = INTERACT_ARTIFACT;
        t->object = intern_object(map, a.id);
        t->art = intern_object(map, art->objects[MAO_ARTIFACT_CHEST]);
    }
    for (int i = 0; i < zone->dwelling_count; ++i) {
        const DwellingSpot &d = zone->dwellings[i];
        MapTile *t = MapGetTile(map, d.x, d.y);
        if (!t) continue;
        int kind = DwellingInteractFromKind(d.kind);
        // An unknown kind leaves interaction and art as they were, though the tile still gets the
        // dwelling's id.
        if (kind != INTERACT_NONE) {
            t->interaction = static_cast<uint8_t>(kind);
            t->art = intern_object(map, dwelling_art(art, kind));
        }
        t->object = intern_object(map, d.id);
    }
    // A negative coordinate means that the zone has no alcove.
    if (zone->magic_alcove_x >= 0 && zone->magic_alcove_y >= 0) {
        MapTile *t = MapGetTile(map, zone->magic_alcove_x, zone->magic_alcove_y);
        if (t) {
            t->interaction = INTERACT_ALCOVE;
            t->art = intern_object(map, zone->alcove_art[0] ? zone->alcove_art : art->objects[MAO_ALCOVE]);
            t->object = intern_object(map, "alcove");
            // The alcove's tile is opened even if its tile code blocks walkers.
            t->blocked = 0;
        }
    }
    // Everything above comes from the pack; placements and foes exist only in a running game.
    if (!game) return;
    for (int i = 0; i < game->placements.count; ++i) {
        const Placement &p = game->placements.items[i];
        // The game keeps the placements of different zones in one list, so each is matched by its
        // zone id.
        if (std::strcmp(p.zone, zone_id) != 0) continue;
        MapTile *t = MapGetTile(map, p.x, p.y);
        if (!t) continue;
        t->interaction = static_cast<uint8_t>(p.kind);
        t->object = intern_object(map, p.id);
        const char *name = nullptr;
        // Orbs and navigation maps share the chest's picture, and a telecave looks like a dungeon
        // dwelling; only the interaction tells them apart.
        switch (p.kind) {
            case INTERACT_ARTIFACT:
                name = art->objects[MAO_ARTIFACT_CHEST];
                break;
            case INTERACT_ORB:
            case INTERACT_NAVMAP:
                name = art->objects[MAO_CHEST];
                break;
            case INTERACT_TELECAVE:
                name = art->objects[MAO_DWELLING_DUNGEON];
                break;
            default:
                name = dwelling_art(art, p.kind);
                break;
        }
        // A kind without a picture keeps the art the tile already has.
        if (name) t->art = intern_object(map, name);
    }
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &f = game->foes.items[i];
        if (!f.alive || std::strcmp(f.zone, zone_id) != 0) continue;
        MapStampFoe(map, f.x, f.y, f.id);
    }
}

// Makes room for one more offset and for `need` more bytes, the text's end included. Running out
// of memory ends the program, so the caller need not check the result.
bool grow_pool(Map *map, size_t need) {
    if (map->str_count >= map->str_capacity) {
        long long cap = map->str_capacity > 0 ? static_cast<long long>(map->str_capacity) * 2 : 64;
        // Growing may move the block. That is harmless for the offsets, but the characters below
        // may move too, and then pointers from MapStrGet no longer hold; keep ids, not pointers,
        // across interning.
        auto *offs = static_cast<uint32_t *>(
            std::realloc(map->str_offsets, static_cast<size_t>(cap) * sizeof(uint32_t)));
        if (!offs) {
            std::printf("map: out of memory growing the %s\n", "string table");
            std::exit(EXIT_FAILURE);
        }
        map->str_offsets = offs;
        map->str_capacity = static_cast<int>(cap);
    }
    if (static_cast<size_t>(map->str_used) + need > static_cast<size_t>(map->str_size)) {
        size_t size = map->str_size > 0 ? static_cast<size_t>(map->str_size) : 1024;
        // Doubles until the text fits: with 1000 of 1024 bytes used and 100 needed, the size
        // becomes 2048. A long text may take several doublings.
        while (static_cast<size_t>(map->str_used) + need > size)
            size *= 2;
        auto *chars = static_cast<char *>(std::realloc(map->str_chars, size));
        if (!chars) {
            std::printf("map: out of memory growing the %s\n", "string pool");
            std::exit(EXIT_FAILURE);
        }
        map->str_chars = chars;
        map->str_size = static_cast<int>(size);
    }
    return true;
}

// FNV-1a over the bytes. They are read as unsigned so that characters above 127 hash alike whether
// or not char is signed.
uint32_t pool_hash(const char *text) {
    uint32_t h = 0x811C9DC5u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        h = (h ^ *p) * 16777619u;
    return h;
}

// The slot of `text` in the index: the one holding its id, or the free slot
// where it would go.
int index_slot(const Map *map, const char *text) {
    // The mask works only because the size is a power of two. A taken slot leads to the next one,
    // wrapping at the end: with 256 slots, 255 is followed by 0. The search ends because
    // ensure_index keeps free slots.
    const int mask = map->str_index_size - 1;
    int slot = static_cast<int>(pool_hash(text) & static_cast<uint32_t>(mask));
    while (map->str_index[slot] != 0 &&
           std::strcmp(map->str_chars + map->str_offsets[map->str_index[slot]], text) != 0)
        slot = (slot + 1) & mask;
    return slot;
}

// Makes the index cover every id of the pool with room for one more, keeping
// it at most half full. False when no memory could be had for it: interning
// then searches the pool itself.
bool ensure_index(Map *map) {
    // The index serves as it is only when it covers the whole pool and has room. With 256 slots,
    // 127 strings still pass (254 < 256), while 128 force a rebuild at 512.
    if (map->str_index && map->str_indexed == map->str_count && map->str_count * 2 < map->str_index_size)
        return true;
    int size = map->str_index && map->str_index_size > 0 ? map->str_index_size : 256;
    while (size <= map->str_count * 2)
        size *= 2;
    // The zeros from calloc mark every slot free. The old index is released only once the new one
    // exists, so a failure here changes nothing and the next interning tries again.
    auto *index = static_cast<uint16_t *>(std::calloc(static_cast<size_t>(size), sizeof(uint16_t)));
    if (!index) return false;
    std::free(map->str_index);
    map->str_index = index;
    map->str_index_size = size;
    // Id 0 stays out, since 0 marks a free slot. The new array and size are set before this loop
    // because index_slot reads them from the map.
    for (int id = 1; id < map->str_count; ++id)
        map->str_index[index_slot(map, map->str_chars + map->str_offsets[id])] = static_cast<uint16_t>(id);
    map->str_indexed = map->str_count;
    return true;
}

}  // namespace

// Releases what the map held first, so the map must be zeroed or hold an earlier allocation;
// uninitialised pointers would be passed to free.
bool MapAlloc(Map *map, int width, int height) {
    if (!map) return false;
    MapFree(map);
    if (width < 0 || height < 0) return false;
    // Sides beyond the zone limit are refused before the product is formed.
    if (width > ZONE_SIZE_MAX || height > ZONE_SIZE_MAX) return false;
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    map->width = width;
    map->height = height;
    // A map with a zero side is valid and has no tile array; MapInBounds then refuses every
    // square.
    if (n == 0) return true;
    // Zeroed tiles are grass with no interaction, but their boat position is (0, 0); the loader
    // sets it to -1 itself.
    map->tiles = static_cast<MapTile *>(std::calloc(n, sizeof(MapTile)));
    // The sides go back to 0 so that the bounds never promise tiles that do not exist.
    if (!map->tiles) {
        map->width = 0;
        map->height = 0;
        return false;
    }
    return true;
}

void MapFree(Map *map) {
    if (!map) return;
    std::free(map->tiles);
    std::free(map->str_offsets);
    std::free(map->str_chars);
    std::free(map->str_index);
    // Zeroing the struct lets MapFree be called again and the map be reused. It also drops zone
    // id, art folder and art table; the table itself is not owned and so not freed.
    std::memset(static_cast<void *>(map), 0, sizeof *map);
}

// Reads the zone's map file into a new map, stamps the objects on it and then swaps it in. A null
// `game` gives the zone as the pack describes it. On false the caller's map is unchanged.
bool MapLoadZoneWithPlacements(Map *map, const Resources *res, const char *zone_id, const Game *game) {
    if (!map || !res || !zone_id) return false;
    const ZoneDef *zone = resources_zone_by_id(res, zone_id);
    if (!zone) {
        std::printf("MapLoadZone: unknown zone id '%s'\n", zone_id);
        return false;
    }
    size_t size = 0;
    const unsigned char *bytes = LoadAssetBytes(zone->map, &size);
    if (!bytes) {
        std::printf("MapLoadZone: cannot read %s\n", zone->map);
        return false;
    }
    // The new map is built aside and replaces the old one only once complete,
    // so a failed load leaves the caller's map as it was.
    Map fresh{};
    if (zone->width < 0 || zone->height < 0 || zone->width > ZONE_SIZE_MAX || zone->height > ZONE_SIZE_MAX ||
        !MapAlloc(&fresh, zone->width, zone->height)) {
        std::printf("MapLoadZone: %s: cannot allocate %dx%d\n", zone->id, zone->width, zone->height);
        UnloadAssetBytes(bytes);
        return false;
    }
    // These fields must be set after MapAlloc, which clears the struct, and before the first
    // interning, since terrain art takes its folder from the map.
    const MapArtTable *art = resources_map_art(res);
    game_copy_id(fresh.zone_id, sizeof fresh.zone_id, zone->id);
    game_copy_id(fresh.art_folder, sizeof fresh.art_folder, zone->tile_set);
    game_copy_id(fresh.foe_art, sizeof fresh.foe_art,
                 zone->army_art[0] ? zone->army_art : art->objects[MAO_WANDERING_ARMY]);
    fresh.art_table = art;
    fresh.clear_keeps_ground = res->clear_keeps_ground != 0;
    fresh.arrival_x = zone->hero_spawn_x;
    fresh.arrival_y = zone->hero_spawn_y;

    // Every tile starts as default ground, so cells that short rows or missing rows never reach
    // are still valid grass.
    uint16_t ground = intern_terrain(&fresh, art->default_ground);
    size_t n = static_cast<size_t>(fresh.width) * static_cast<size_t>(fresh.height);
    for (size_t i = 0; i < n; ++i) {
        MapTile &t = fresh.tiles[i];
        t.art = ground;
        t.ground = ground;
        t.boat_x = -1;
        t.boat_y = -1;
    }

    CodeIds cache{};
    // A code the pack does not define fails the whole load. The row in the message counts from the
    // first map row, not from the file's comment lines.
    bool ok = walk_rows(bytes, size, fresh.width, fresh.height, [&](int r, int c, unsigned char code) {
        const TileCodeDef &def = res->tile_codes[code];
        if (!def.present) {
            std::printf("MapLoadZone: %s:%d:%d unknown tile code 0x%02x '%c'\n", zone->map, r + 1, c + 1,
                        code, code >= 32 && code <= 126 ? code : '?');
            return false;
        }
        fill_from_code(&fresh, &fresh.tiles[tile_index(&fresh, c, r)], def, code, &cache);
        return true;
    });
    // Released before the result is looked at, so both outcomes free the file's bytes.
    UnloadAssetBytes(bytes);
    if (!ok) {
        MapFree(&fresh);
        return false;
    }
    stamp_objects(&fresh, res, zone, zone_id, game);
    // The plain copy hands the new map's arrays to the caller, so `fresh` must not be freed after
    // it. Tile and string pointers into the old map end here. `zone_id` is not read past this
    // point, so it may be the old map's own zone_id.
    MapFree(map);
    *map = fresh;
    return true;
}

bool MapLoadZone(Map *map, const Resources *res, const char *zone_id) {
    return MapLoadZoneWithPlacements(map, res, zone_id, nullptr);
}

// Null off the map, which lets callers try squares beyond the edge. Interning does not move tiles,
// so the pointer holds until the map is freed, allocated again or reloaded.
MapTile *MapGetTile(Map *map, int x, int y) {
    if (!MapInBounds(map, x, y) || !map->tiles) return nullptr;
    return &map->tiles[tile_index(map, x, y)];
}

const MapTile *MapGetTile(const Map *map, int x, int y) {
    // Casting const away is sound because the other overload only reads the map, and the result is
    // const again.
    return MapGetTile(const_cast<Map *>(map), x, y);
}

bool MapInBounds(const Map *map, int x, int y) {
    return map && x >= 0 && y >= 0 && x < map->width && y < map->height;
}

// Judges the terrain alone: the `blocked` flag, as set on castle walls, is not looked at here.
bool MapWalkable(const Map *map, int x, int y) {
    const MapTile *t = MapGetTile(map, x, y);
    return t && TerrainWalkable(t->terrain);
}

// Equal texts get equal ids, so ids of one map can be compared instead of strings. Null and empty
// texts are id 0.
uint16_t MapStrIntern(Map *map, const char *text) {
    if (!map || !text || !*text) return 0;
    // First use: entry 0 is set up as "", so real texts start at id 1 and 0 can mean none.
    if (map->str_count == 0) {
        if (map->str_capacity <= 0 || map->str_size <= 0) {
            std::free(map->str_offsets);
            std::free(map->str_chars);
            map->str_offsets = static_cast<uint32_t *>(std::calloc(64, sizeof(uint32_t)));
            map->str_chars = static_cast<char *>(std::calloc(1024, 1));
            if (!map->str_offsets || !map->str_chars) {
                std::printf("map: out of memory growing the %s\n",
                            map->str_offsets ? "string pool" : "string table");
                std::exit(EXIT_FAILURE);
            }
            map->str_capacity = 64;
            map->str_size = 1024;
        }
        map->str_offsets[0] = 0;
        map->str_chars[0] = '\0';
        map->str_count = 1;
        map->str_used = 1;
    }
    const bool indexed = ensure_index(map);
    int slot = -1;
    if (indexed) {
        slot = index_slot(map, text);
        // index_slot stops either at this very text or at a free slot, so a nonzero entry is the
        // answer.
        if (map->str_index[slot] != 0) return map->str_index[slot];
    } else {
        for (int i = 1; i < map->str_count; ++i)
            if (std::strcmp(map->str_chars + map->str_offsets[i], text) == 0) return static_cast<uint16_t>(i);
    }
    // The pack loader refuses zones that could hold this many texts.
    if (map->str_count >= MAP_STRINGS_MAX) {
        std::printf("map: more than 65535 distinct strings adding '%s'\n", text);
        std::exit(EXIT_FAILURE);
    }
    // Growing may move the characters, so `text` must not point into the middle of a pool entry. A
    // whole entry would have been found above.
    size_t len = std::strlen(text);
    grow_pool(map, len + 1);
    std::memcpy(map->str_chars + map->str_used, text, len + 1);
    map->str_offsets[map->str_count] = static_cast<uint32_t>(map->str_used);
    int id = map->str_count;
    map->str_count += 1;
    map->str_used += static_cast<int>(len + 1);
    // The slot found earlier is still right, as grow_pool leaves the index alone. Without an
    // index, str_indexed stays behind the count, which makes the next call rebuild it.
    if (indexed) {
        map->str_index[slot] = static_cast<uint16_t>(id);
        map->str_indexed = map->str_count;
    }
    return static_cast<uint16_t>(id);
}

// Never null: an unknown id reads as "". The pointer is good only until the next new string is
// interned or the map is freed.
const char *MapStrGet(const Map *map, uint16_t id) {
    if (!map || id == 0 || id >= map->str_count || !map->str_chars || !map->str_offsets) return "";
    return map->str_chars + map->str_offsets[id];
}

const char *MapTerrainArt(const Map *map, const char *name, char *buf, int size) {
    static const char empty[] = "";
    if (!buf || size <= 0) return empty;
    if (!name) name = "";
    // Joined by hand: the result is cut to the buffer on purpose.
    size_t cap = static_cast<size_t>(size) - 1, used = 0;
    auto put = [&](const char *text) {
        size_t n = strnlen(text, cap - used);
        std::memcpy(buf + used, text, n);
        used += n;
    };
    if (map && map->art_folder[0]) {
        put(map->art_folder);
        put("/");
    }
    put(name);
    buf[used] = '\0';
    return buf;
}

// Rewrites one tile as if the map file had held `code` there. A single tile needs no cache. False
// leaves the tile untouched.
bool MapSetTileFromCode(Map *map, const Resources *res, int x, int y, int code) {
    if (!map || !res || code < 0 || code > 255) return false;
    MapTile *t = MapGetTile(map, x, y);
    if (!t || !res->tile_codes[code].present) return false;
    fill_from_code(map, t, res->tile_codes[code], code, nullptr);
    return true;
}

bool MapLayBridge(Map *map, int x, int y, bool vertical) {
    MapTile *t = MapGetTile(map, x, y);
    if (!t || (t->terrain != TERRAIN_WATER && t->terrain != TERRAIN_RIVER)) return false;
    const MapArtTable *art = art_of(map);
    // The bridge's picture depends on water or river and on the direction, so it is chosen before
    // the terrain is overwritten.
    int slot =
        t->terrain == TERRAIN_WATER ? (vertical ? MAB_NS : MAB_EW) : (vertical ? MAB_RIVER_NS : MAB_RIVER_EW);
    // Grass is what makes the square pass MapWalkable; `bridge` records that it is a bridge. The
    // ground art is not changed.
    t->terrain = TERRAIN_GRASS;
    t->interaction = INTERACT_NONE;
    t->blocked = 0;
    t->bridge = 1;
    t->art = intern_terrain(map, art->bridges[slot]);
    return true;
}

namespace {

// Foes may stand on empty squares, on chests and on other foes' stamps; towns, signs, gates and
// the rest keep theirs.
bool foe_stampable(const MapTile *t) {
    return t->interaction == INTERACT_NONE || t->interaction == INTERACT_CHEST ||
           t->interaction == INTERACT_FOE;
}

// The zone's own army art if the loader set one, otherwise the table's; MapMoveFoeStamp must
// compare against the same choice as MapStampFoe.
const char *foe_art_name(const Map *map) {
    return map->foe_art[0] ? map->foe_art : art_of(map)->objects[MAO_WANDERING_ARMY];
}

}  // namespace

void MapStampFoe(Map *map, int x, int y, const char *foe_id) {
    MapTile *t = MapGetTile(map, x, y);
    if (!t || !foe_stampable(t)) return;
    const char *art = foe_art_name(map);
    // Every step stamps each band again where it stands; that costs nothing
    // when the stamp is already there.
    if (t->interaction == INTERACT_FOE && pool_holds(map, t->object, foe_id) && pool_holds(map, t->art, art))
        return;
    t->interaction = INTERACT_FOE;
    t->object = intern_object(map, foe_id);
    t->art = intern_object(map, art);
}

void MapMoveFoeStamp(Map *map, int from_x, int from_y, int to_x, int to_y, const char *foe_id) {
    const MapTile *from = MapGetTile(map, from_x, from_y);
    // The band's own stamp already holds its pool ids; taking them over spares
    // two searches of the pool on every step of every band that moves.
    const bool reuse = from && from->interaction == INTERACT_FOE && pool_holds(map, from->object, foe_id) &&
                       pool_holds(map, from->art, foe_art_name(map));
    // Copied out before the clearing below, which zeroes the old tile's object and replaces its
    // art.
    const uint16_t object = reuse ? from->object : 0;
    const uint16_t art = reuse ? from->art : 0;
    MapClearFoeStamp(map, from_x, from_y);
    MapTile *to = MapGetTile(map, to_x, to_y);
    // Without ids to reuse, the normal stamp interns them. If the new square is off the map or
    // refuses foes, MapStampFoe does nothing and the band has no stamp at all.
    if (!reuse || !to || !foe_stampable(to)) {
        MapStampFoe(map, to_x, to_y, foe_id);
        return;
    }
    to->interaction = INTERACT_FOE;
    to->object = object;
    to->art = art;
}

bool MapClearFoeStamp(Map *map, int x, int y) {
    MapTile *t = MapGetTile(map, x, y);
    // Anything other than a foe's stamp is left in place, so this can be called on a square the
    // foe never managed to mark.
    if (!t || t->interaction != INTERACT_FOE) return false;
    MapClearInteractive(map, x, y);
    return true;
}

// Empties a square and gives it ground to stand on, using the ground art kept under the object.
void MapClearInteractive(Map *map, int x, int y) {
    MapTile *t = MapGetTile(map, x, y);
    if (!t) return;
    const MapArtTable *art = art_of(map);
    t->interaction = INTERACT_NONE;
    t->object = 0;
    // Water stays water, with its blocked and bridge flags as they were.
    if (t->terrain == TERRAIN_WATER) {
        t->art = intern_terrain(map, art->cleared_water);
        return;
    }
    const char *ground = MapStrGet(map, t->ground);
    // Pool names carry the zone's folder, while TerrainFromArt expects the bare name:
    // "snow/desert_1" is looked up as "desert_1".
    const char *slash = std::strrchr(ground, '/');
    TerrainKind kind = TerrainFromArt(slash ? slash + 1 : ground);
    // The empty check is needed because TerrainFromArt calls an empty name grass. Grass ground is
    // kept in any case, desert only with clear_keeps_ground; forest, mountain and the like give
    // way to the default ground.
    if (*ground && (kind == TERRAIN_GRASS || (TerrainWalkable(kind) && map->clear_keeps_ground))) {
        t->art = t->ground;
        t->terrain = kind;
    } else {
        // The kind is settled before this call, since interning may move the text `ground` points
        // to. The ground id is replaced as well, so a later clearing finds grass.
        uint16_t id = intern_terrain(map, art->default_ground);
        t->art = id;
        t->ground = id;
        t->terrain = TERRAIN_GRASS;
    }
    t->blocked = 0;
    t->bridge = 0;
}

// Marks each code used inside the zone's bounds, defined or not. Flags are only ever set, so the
// caller clears them first or lets several zones add up.
bool MapZoneCodes(const ZoneDef *zone, uint8_t flags[256]) {
    if (!zone || !flags) return false;
    size_t size = 0;
    const unsigned char *bytes = LoadAssetBytes(zone->map, &size);
    if (!bytes) return false;
    walk_rows(bytes, size, zone->width, zone->height, [&](int, int, unsigned char code) {
        flags[code] = 1;
        return true;
    });
    UnloadAssetBytes(bytes);
    return true;
}

namespace {
bool named(const char *name, const char *word) {
    size_t n = std::strlen(word);
    // The word must be the whole name or be followed by '_': "water" and "water_3" match,
    // "waterfall" does not.
    return std::strncmp(name, word, n) == 0 && (name[n] == '\0' || name[n] == '_');
}
}  // namespace

// Takes a name without its folder. Whatever matches none of the words is grass; river counts only
// with the underscore after it.
TerrainKind TerrainFromArt(const char *name) {
    if (!name) return TERRAIN_GRASS;
    if (named(name, "water")) return TERRAIN_WATER;
    if (named(name, "forest")) return TERRAIN_FOREST;
    if (named(name, "mountain")) return TERRAIN_MOUNTAIN;
    if (named(name, "desert")) return TERRAIN_DESERT;
    if (std::strncmp(name, "river_", 6) == 0) return TERRAIN_RIVER;
    return TERRAIN_GRASS;
}

bool TerrainWalkable(int kind) {
    return kind == TERRAIN_GRASS || kind == TERRAIN_DESERT;
}

const char *TerrainName(int kind) {
    // Follows the order of TerrainKind, so a new kind needs its name here and a wider range check
    // below.
    static const char *const names[] = {"grass", "forest", "mountain", "water", "desert", "river"};
    return kind >= 0 && kind <= 5 ? names[kind] : "?";
}

namespace {
// Indexed by InteractKind. The alcove's place, 10, holds "none", so it has no name of its own.
const char *const INTERACT_NAMES[] = {"none",
                                      "castle_gate",
                                      "town",
                                      "treasure_chest",
                                      "sign",
                                      "artifact",
                                      "dwelling_plains",
                                      "dwelling_forest",
                                      "dwelling_hills",
                                      "dwelling_dungeon",
                                      "none",
                                      "orb",
                                      "telecave",
                                      "navmap",
                                      "foe"};
}

int InteractFromString(const char *name) {
    if (!name) return INTERACT_NONE;
    // A second name for the chest, beside the "treasure_chest" of the table.
    if (std::strcmp(name, "chest") == 0) return INTERACT_CHEST;
    // The alcove is skipped because its entry reads "none"; without that, the name "none" would
    // come back as an alcove.
    for (int k = 1; k <= 14; ++k)
        if (k != INTERACT_ALCOVE && std::strcmp(name, INTERACT_NAMES[k]) == 0) return k;
    return INTERACT_NONE;
}

const char *InteractToString(int kind) {
    // The alcove and values outside 1 to 14 both give "none", so an alcove does not survive a trip
    // through its name.
    return kind >= 1 && kind <= 14 ? INTERACT_NAMES[kind] : "none";
}

int DwellingInteractFromKind(const char *kind) {
    if (!kind) return INTERACT_NONE;
    if (std::strcmp(kind, "plains") == 0) return INTERACT_DWELLING_PLAINS;
    if (std::strcmp(kind, "forest") == 0) return INTERACT_DWELLING_FOREST;
    // Both spellings are accepted; DwellingCatalogKind gives back "hill".
    if (std::strcmp(kind, "hills") == 0 || std::strcmp(kind, "hill") == 0) return INTERACT_DWELLING_HILLS;
    if (std::strcmp(kind, "dungeon") == 0) return INTERACT_DWELLING_DUNGEON;
    return INTERACT_NONE;
}

// The reverse of DwellingInteractFromKind, except that a kind which is no dwelling gives null,
// which callers must check for.
const char *DwellingCatalogKind(int interaction) {
    switch (interaction) {
        case INTERACT_DWELLING_PLAINS:
            return "plains";
        case INTERACT_DWELLING_FOREST:
            return "forest";
        case INTERACT_DWELLING_HILLS:
            return "hill";
        case INTERACT_DWELLING_DUNGEON:
            return "dungeon";
        default:
            return nullptr;
    }
}
