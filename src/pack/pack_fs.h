// Game packs: one pack opened from a directory, a zip file or a zip image in
// memory, held whole in memory as a table of files keyed by relative path.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int PACK_BUCKETS = 2048;
constexpr int PACK_PATH_MAX = 512;
constexpr int PACK_ENTRY_PATH_MAX = 256;

// Limits on what one pack may claim, so that a crafted pack cannot exhaust
// memory: with the budget of decoded pictures (gfx/asset_texture.h) they keep
// opening and playing any pack within the memory ceiling the README states.
// The default pack holds about 2 MB in 330 files.
constexpr uint64_t PACK_ENTRY_MAX_BYTES = 64ull << 20;
constexpr uint64_t PACK_TOTAL_MAX_BYTES = 256ull << 20;
constexpr int PACK_MAX_ENTRIES = 65536;
// A zip file: its entries' bytes and room for their headers and directory.
constexpr uint64_t PACK_FILE_MAX_BYTES = PACK_TOTAL_MAX_BYTES + (64ull << 20);

struct cJSON;

struct PackEntry {
    char path[PACK_ENTRY_PATH_MAX];
    unsigned char *bytes;  // owned; exactly size bytes, never null once inserted
    uint64_t size;
    PackEntry *next;
};

struct Pack {
    char path[PACK_PATH_MAX];
    char id[64];
    char name[64];
    char kind[16];
    char hash[17];
    PackEntry *buckets[PACK_BUCKETS];
    int entry_count;
    uint64_t total_bytes;
    // Set when the pack passed one of its limits, or memory ran out: the rest
    // of it is not read.
    bool over_limit;
    // A zip pack's entries share one block, sized from the archive's directory.
    unsigned char *arena;
    size_t arena_size;
    // The parse of game.json that gave the identity, kept for the one load
    // that reads the same bytes (pack_take_game_json) so that it needs no
    // second parse; freed with the pack when nobody took it.
    cJSON *game_json;
};

// 32-bit FNV-1a of a text and the bucket (its low 11 bits) it falls in.
uint32_t pack_fnv1a32(const char *text);
int pack_bucket_of(const char *path);
// 64-bit FNV-1a, continued from `hash` (start with PACK_FNV64_BASIS).
constexpr uint64_t PACK_FNV64_BASIS = 0xCBF29CE484222325ull;
uint64_t pack_fnv1a64(uint64_t hash, const void *bytes, size_t size);

Pack *pack_open(const char *path);
Pack *pack_open_mem(const void *bytes, size_t size, const char *name);
void pack_close(Pack *pack);

const unsigned char *pack_read(const Pack *pack, const char *path, size_t *size);

// Hands over the tree of game.json parsed when the pack was opened (the caller
// frees it with cJSON_Delete) when `bytes` is that entry's own block: the tree
// is what parsing those bytes as text would give. Null otherwise, or when it
// was taken already.
cJSON *pack_take_game_json(Pack *pack, const unsigned char *bytes);

const char *pack_id(const Pack *pack);
const char *pack_name(const Pack *pack);
const char *pack_kind(const Pack *pack);
const char *pack_path(const Pack *pack);
const char *pack_hash(const Pack *pack);

// Files a pack folder may hold that are never game data: image-editor sources
// and the download markers some systems put beside files.
bool pack_skipped_name(const char *name);

// A pack id that may be used as one component of a file path: 1 to 63 of
// [A-Za-z0-9._-], not starting with '.'.
bool pack_id_is_safe(const char *id);
