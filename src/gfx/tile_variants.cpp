// Tile variants: the table of base arts that have alternatives, the cell hash
// and the choice of the picture a cell shows.
#include "gfx/tile_variants.h"

#include <cstdio>
#include <cstring>

#include "resources/resources.h"

namespace {

// Spreads alternative pictures over the map without storing a choice for each cell: tilevar_init
// copies the arts that have variants into a table, and tilevar_art looks a name up there and picks
// by a hash of the cell and seed. The table and seed are shared state, so tilevar_init must run
// before names are varied; until then they come back unchanged.
constexpr int kMaxEntries = 256;

struct TileVariantEntry {
    char name[32];
    int count;
    // Borrowed from the pack's record, which must stay alive until the next tilevar_init.
    const ResId *variants;
};

TileVariantEntry s_entries[kMaxEntries];
int s_count;
uint32_t s_seed;

}  // namespace

uint32_t TileVariantHash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x85ebca6bu ^ seed ^ 0x9e3779b9u;
    h = h ^ (uint32_t(y) * 0xc2b2ae35u) ^ (h >> 13);
    h ^= h >> 16;
    h *= 0x27d4eb2fu;
    h ^= h >> 15;
    return h;
}

void tilevar_init(const Resources *res, uint32_t seed) {
    s_count = 0;
    s_seed = seed;
    if (!res) return;
    for (const TileCodeDef &code : res->tile_codes) {
        if (!code.present || code.variant_count <= 0 || !code.variants || code.art[0] == '\0') continue;
        bool known = false;
        // An art shared by several codes keeps the variants of the first.
        for (int i = 0; i < s_count && !known; i++)
            known = std::strcmp(s_entries[i].name, code.art) == 0;
        if (known || s_count >= kMaxEntries) continue;
        TileVariantEntry &e = s_entries[s_count++];
        std::snprintf(e.name, sizeof e.name, "%s", code.art);
        e.count = code.variant_count;
        e.variants = code.variants;
    }
}

void tilevar_seed(uint32_t seed) {
    s_seed = seed;
}

int tilevar_pick(uint32_t seed, int x, int y, int n) {
    if (n < 2) return 0;
    return int(TileVariantHash(x, y, seed) % uint32_t(n));
}

const char *tilevar_art(const char *name, int x, int y, char *buffer, size_t size) {
    if (size == 0 || !buffer || !name || s_count == 0) return name;
    // Variants are found under the bare name; "desert/grass" with variant "grass2" gives
    // "desert/grass2".
    const char *slash = std::strrchr(name, '/');
    const char *base = slash ? slash + 1 : name;
    const TileVariantEntry *entry = nullptr;
    for (int i = 0; i < s_count && !entry; i++)
        if (std::strcmp(s_entries[i].name, base) == 0) entry = &s_entries[i];
    if (!entry || entry->count <= 0) return name;
    // One more than the count, so the base art takes a share: with 3 variants k runs 0 to 3, and 0
    // keeps the name.
    uint32_t k = TileVariantHash(x, y, s_seed) % uint32_t(entry->count + 1);
    if (k == 0) return name;
    const char *variant = entry->variants[k - 1];
    if (slash)
        std::snprintf(buffer, size, "%.*s/%s", int(slash - name), name, variant);
    else
        std::snprintf(buffer, size, "%s", variant);
    return buffer;
}
