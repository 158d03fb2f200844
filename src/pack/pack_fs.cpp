// Opening one pack from a directory, a zip file or a zip image in memory.
#include "pack/pack_fs.h"

uint32_t pack_fnv1a32(const char *text) {
    uint32_t h = 0x811C9DC5u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p && *p; ++p) {
        h ^= *p;
        h *= 16777619u;
    }
    return h;
}

int pack_bucket_of(const char *path) { return static_cast<int>(pack_fnv1a32(path) & (PACK_BUCKETS - 1)); }
