// A pack opened from a zip image: the archive reader, the table of entries and
// the identity read from the pack's game.json.
#include <cstddef>
#include <cstdint>

#include "pack/pack_fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Pack *pack = pack_open_mem(data, size, "fuzz.tallowmark");
    if (!pack) return 0;
    // Every entry is found again by its path, and its bytes are all there.
    volatile unsigned sink = 0;
    for (const PackEntry *head : pack->buckets) {
        for (const PackEntry *e = head; e; e = e->next) {
            size_t n = 0;
            const unsigned char *bytes = pack_read(pack, e->path, &n);
            if (bytes && n > 0) sink = sink + bytes[0] + bytes[n - 1];
        }
    }
    sink = sink + static_cast<unsigned char>(pack_id(pack)[0]) + static_cast<unsigned char>(pack_name(pack)[0]) +
           static_cast<unsigned char>(pack_kind(pack)[0]) + static_cast<unsigned char>(pack_hash(pack)[0]);
    pack_close(pack);
    return 0;
}
