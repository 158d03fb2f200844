// The process-wide stack of open packs; reads look in the top pack first.
#include "pack/pack_stack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Entries 0 to g_stack_n - 1 are open packs the stack owns, oldest first, so the highest index is
// the top.
Pack **g_stack;
int g_stack_n;
int g_stack_cap;

}  // namespace

bool pack_stack_push(Pack *pack) {
    if (!pack) return false;
    // Capacity runs 4, 8, 16 and so on; nothing changes until realloc succeeds, so a failed push
    // leaves the stack as it was.
    if (g_stack_n == g_stack_cap) {
        int cap = g_stack_cap ? g_stack_cap * 2 : 4;
        Pack **grown = static_cast<Pack **>(realloc(g_stack, sizeof(Pack *) * static_cast<size_t>(cap)));
        if (!grown) {
            printf("pack: out of memory stacking a pack\n");
            return false;
        }
        g_stack = grown;
        g_stack_cap = cap;
    }
    g_stack[g_stack_n++] = pack;
    return true;
}

void pack_stack_pop() {
    if (g_stack_n == 0) return;
    // Bytes that pack_stack_read gave out belong to their pack and must not be used once it is
    // closed.
    pack_close(g_stack[--g_stack_n]);
    g_stack[g_stack_n] = nullptr;
}

void pack_stack_clear() {
    while (g_stack_n > 0) pack_close(g_stack[--g_stack_n]);
    free(g_stack);
    // With pointer and capacity back at zero, the next push allocates afresh.
    g_stack = nullptr;
    g_stack_cap = 0;
}

Pack *pack_stack_top() { return g_stack_n > 0 ? g_stack[g_stack_n - 1] : nullptr; }
int pack_stack_count() { return g_stack_n; }
int pack_stack_capacity() { return g_stack_cap; }

const unsigned char *pack_stack_read(const char *path, size_t *size) {
    if (size) *size = 0;
    if (!path || g_stack_n == 0) return nullptr;
    // One hash for every pack: the bucket depends on the path alone.
    const int bucket = pack_bucket_of(path);
    for (int i = g_stack_n - 1; i >= 0; --i) {
        for (const PackEntry *e = g_stack[i]->buckets[bucket]; e; e = e->next) {
            if (strcmp(e->path, path) != 0) continue;
            // Leaves only this pack's chain; the search goes on in the pack below.
            if (!e->bytes) break;
            if (size) *size = static_cast<size_t>(e->size);
            return e->bytes;
        }
    }
    return nullptr;
}

cJSON *pack_stack_take_game_json(const unsigned char *bytes) {
    for (int i = g_stack_n - 1; i >= 0; --i)
        if (cJSON *root = pack_take_game_json(g_stack[i], bytes)) return root;
    return nullptr;
}

const unsigned char *LoadAssetBytes(const char *path, size_t *size) { return pack_stack_read(path, size); }

// Nothing to release: LoadAssetBytes lends the pack's own block, not a copy.
void UnloadAssetBytes(const unsigned char *) {}
