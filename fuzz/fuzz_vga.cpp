// A classic 256-colour picture entry: its frame table and every frame (at most
// eight) rendered through a palette, keyed and opaque.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "extract/ex_vga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static unsigned char palette[VGA_PALETTE_BYTES];
    for (size_t i = 0; i < sizeof palette; ++i)
        palette[i] = static_cast<unsigned char>(i * 37 % 64);
    const int frames = ex_vga_frame_count(data, size);
    for (int i = 0; i < frames && i < 8; ++i) {
        unsigned char *rgba = nullptr;
        int w = 0, h = 0;
        if (ex_vga_render_frame(data, size, i, palette, (i & 1) == 0, &rgba, &w, &h) == 0 && (w <= 0 || h <= 0))
            std::abort();
        std::free(rgba);
    }
    return 0;
}
