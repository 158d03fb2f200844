// A classic .CC archive: its directory, the known names and the decoding of
// every entry. Archives whose entries claim more than 1 MiB in all are passed
// over, so that each input stays cheap; the decoder alone has a target of its own.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "extract/ex_cc.h"

namespace {

constexpr uint64_t CLAIMS_MAX = uint64_t{1} << 20;

uint32_t rd24(const uint8_t *p) { return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)); }

// What the slots of the directory claim together, as far as they can be read.
uint64_t claimed(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t count = static_cast<size_t>(data[0] | (data[1] << 8));
    uint64_t total = 0;
    for (size_t i = 0; i < count && 2 + 8 * i + 8 <= size; ++i) {
        const size_t off = rd24(data + 2 + 8 * i + 2);
        if (off + 4 <= size) total += rd24(data + off) | static_cast<uint32_t>(data[off + 3]) << 24;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (claimed(data, size) > CLAIMS_MAX) return 0;
    CcArchive archive{};
    ex_cc_load(data, size, &archive);
    for (const char *name : {"MCGA.DRV", "land.org", "GV.CH", "peas.256", "unk_0000"}) {
        const CcEntry *e = ex_cc_find(&archive, name);
        volatile unsigned char sink = e && e->data && e->size ? e->data[e->size - 1] : 0;
        (void)sink;
    }
    ex_cc_free(&archive);
    return 0;
}
