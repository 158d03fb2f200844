// The tile cache: a table of art names and their textures in first-use order,
// found through an open-addressing index so that a frame's thousands of cell
// lookups stay cheap.
#include "gfx/tile_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/asset_texture.h"
#include "gfx/gfx.h"
#include "resources/resources.h"

namespace {

// The key is the whole name: a key cut short would never match a longer name
// again, so that name would be appended and loaded anew on every frame.
struct TileCacheEntry {
    char *key;
    uint32_t hash;
    Texture texture;
};

const Resources *s_res;
TileCacheEntry *s_entries;
int s_count;
int s_capacity;
// Index slots hold entry + 1 (0 is free); twice the capacity, a power of two.
uint32_t *s_index;
uint32_t s_index_mask;

constexpr int kFirstCapacity = 64;

uint32_t name_hash(const char *s, size_t *len) {
    uint32_t h = 2166136261u;
    const char *p = s;
    for (; *p; ++p)
        h = (h ^ uint8_t(*p)) * 16777619u;
    *len = size_t(p - s);
    return h;
}

void index_insert(uint32_t *index, uint32_t mask, uint32_t hash, int entry) {
    uint32_t i = hash & mask;
    while (index[i] != 0)
        i = (i + 1) & mask;
    index[i] = uint32_t(entry) + 1;
}

// Grows the table (and rebuilds its index) to `capacity`; false leaves both as
// they were.
bool grow_to(int capacity) {
    if (capacity <= s_capacity) return true;
    if (capacity > (1 << 28)) return false;
    size_t index_size = size_t(capacity) * 2;
    auto *index = static_cast<uint32_t *>(std::calloc(index_size, sizeof(uint32_t)));
    if (!index) return false;
    auto *entries =
        static_cast<TileCacheEntry *>(std::realloc(s_entries, size_t(capacity) * sizeof(TileCacheEntry)));
    if (!entries) {
        std::free(index);
        return false;
    }
    s_entries = entries;
    s_capacity = capacity;
    uint32_t mask = uint32_t(index_size - 1);
    for (int i = 0; i < s_count; i++)
        index_insert(index, mask, s_entries[i].hash, i);
    std::free(s_index);
    s_index = index;
    s_index_mask = mask;
    return true;
}

// The first capacity in the doubling series (from 64, or from the present one)
// that is at least `need`.
int capacity_for(int need) {
    long long cap = s_capacity > 0 ? s_capacity * 2LL : kFirstCapacity;
    while (cap < need)
        cap *= 2;
    return cap > (1 << 28) ? (1 << 28) : int(cap);
}

int find(const char *name, uint32_t hash) {
    if (!s_index) return -1;
    for (uint32_t i = hash & s_index_mask;; i = (i + 1) & s_index_mask) {
        uint32_t slot = s_index[i];
        if (slot == 0) return -1;
        const TileCacheEntry &e = s_entries[slot - 1];
        if (e.hash == hash && std::strcmp(e.key, name) == 0) return int(slot - 1);
    }
}

Texture load_art(const char *name) {
    char set_art[160];
    const char *used = name;
    const char *slash = std::strchr(name, '/');
    if (slash && s_res) {
        std::snprintf(set_art, sizeof set_art, "%.*s", int(slash - name), name);
        if (!resources_tile_from_set(s_res, set_art, slash + 1)) used = slash + 1;
    }
    const char *folder = resources_art_is_object(s_res, used) ? "objects" : "tiles";
    char path[160];
    std::snprintf(path, sizeof path, "art/%s/%s.png", folder, used);
    char resolved[160];
    resources_resolve_path(s_res, path, resolved, sizeof resolved);
    Texture texture = LoadAssetTexture(resolved);
    gfx_texture_point_clamp(texture);
    return texture;
}

}  // namespace

void tile_cache_attach(const Resources *res) {
    s_res = res;
    if (!res) return;
    long long arts = 0;
    for (const TileCodeDef &code : res->tile_codes)
        if (code.present && code.art[0]) arts += (code.variant_count > 0 ? code.variant_count : 0) + 1;
    int sets = 0;
    for (int z = 0; z < res->zone_count && res->zones; z++) {
        const char *set = res->zones[z].tile_set;
        if (!set[0]) continue;
        bool seen = false;
        for (int k = 0; k < z && !seen; k++)
            seen = std::strcmp(res->zones[k].tile_set, set) == 0;
        if (!seen) sets++;
    }
    long long need = arts * (1 + sets);
    if (need > (1 << 28)) need = 1 << 28;
    if (s_capacity < need) grow_to(capacity_for(int(need)));
}

Texture tile_cache_get(const char *name) {
    // Nothing can be loaded without a pack; a shut-down cache has none.
    if (!s_res) return Texture{};
    if (!name || !name[0]) name = resources_map_art(s_res)->default_ground;
    size_t len;
    uint32_t hash = name_hash(name, &len);
    int hit = find(name, hash);
    if (hit >= 0) return s_entries[hit].texture;

    if (s_count >= s_capacity && !grow_to(capacity_for(s_count + 1))) return Texture{};
    auto *key = static_cast<char *>(std::malloc(len + 1));
    if (!key) return Texture{};
    std::memcpy(key, name, len + 1);
    TileCacheEntry &e = s_entries[s_count];
    e.key = key;
    e.hash = hash;
    e.texture = load_art(name);
    index_insert(s_index, s_index_mask, hash, s_count);
    s_count++;
    return e.texture;
}

void tile_cache_shutdown() {
    for (int i = 0; i < s_count; i++) {
        gfx_texture_free(s_entries[i].texture);
        std::free(s_entries[i].key);
    }
    std::free(s_entries);
    std::free(s_index);
    s_entries = nullptr;
    s_index = nullptr;
    s_index_mask = 0;
    s_count = 0;
    s_capacity = 0;
    s_res = nullptr;
}

int tile_cache_count() {
    return s_count;
}

int tile_cache_capacity() {
    return s_capacity;
}
