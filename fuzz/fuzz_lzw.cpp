// Both classic LZW decoders on one stream: the archive's, which must fill its
// output exactly, and the executable's, which keeps what fits. The first two
// bytes give the output size (up to 64 KiB); the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "extract/ex_cc.h"
#include "extract/ex_gv_exe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t want = static_cast<size_t>(data[0] | (data[1] << 8)) + 1;
    const uint8_t *stream = data + 2;
    const size_t n = size - 2;
    // Exactly sized, so that the sanitizer sees any write past the end.
    std::vector<uint8_t> a(want), b(want);
    const int rc = lzw_decode(stream, n * 8, a.data(), want);
    const size_t got = comp_unpack_stream(stream, n, b.data(), want);
    if (got > want) std::abort();
    (void)rc;
    return 0;
}
