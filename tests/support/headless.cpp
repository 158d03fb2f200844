// A headless drawing surface for tests, pixel reads and golden picture hashes.
#include "support/headless.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/platform_window.h"

// Opens and closes a software drawing surface, reads a render target or an image into an owned
// buffer, and reduces the pixels to one number for comparison with a stored text. A test draws
// while the surface is open, wraps the target in Pixels and passes hash() on to golden_hash_check,
// which answers with an empty text on success.
ScopedHeadless::ScopedHeadless(int w, int h) : ok_(platform_headless_open(w, h)) {}

ScopedHeadless::~ScopedHeadless() {
    platform_window_close();
}

Pixels::Pixels(RenderTarget target) : image_{nullptr, 0, 0} {
    platform_target_read(target, &image_);
}

Pixels::Pixels(const Image &image) : image_(image) {}

Pixels::~Pixels() {
    platform_image_free(&image_);
}

PackedRgba Pixels::at(int x, int y) const {
    if (!image_.data || x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0;
    // Widening y first keeps the product out of int; in a picture 320 wide, (3, 2) starts at byte
    // (2 * 320 + 3) * 4 = 2572.
    const unsigned char *p = image_.data + (static_cast<size_t>(y) * image_.width + x) * 4;
    return PackedRgba(p[0]) | (PackedRgba(p[1]) << 8) | (PackedRgba(p[2]) << 16) | (PackedRgba(p[3]) << 24);
}

uint64_t Pixels::hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](unsigned char byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    // The size is mixed in before the pixels, low byte first, so that equal bytes in a 2 x 8 and a
    // 4 x 4 picture give different input.
    for (int v : {image_.width, image_.height}) {
        for (int i = 0; i < 4; ++i)
            mix(static_cast<unsigned char>(v >> (8 * i)));
    }
    size_t n = image_.data ? static_cast<size_t>(image_.width) * image_.height * 4 : 0;
    for (size_t i = 0; i < n; ++i)
        mix(image_.data[i]);
    return h;
}

std::string golden_hash_check(const std::string &name, uint64_t hash) {
    std::string path = std::string(TALLOWMARK_SOURCE_DIR) + "/tests/goldens/" + name + ".txt";
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    const char *update = std::getenv("TALLOWMARK_UPDATE_GOLDENS");
    if (update && std::strcmp(update, "1") == 0) {
        std::ofstream out(path);
        out << text << "\n";
        return out ? "" : "cannot write " + path;
    }
    std::ifstream in(path);
    std::string stored;
    // Reading with >> stops at white space, so the newline written in update mode takes no part in
    // the comparison.
    if (!(in >> stored)) return "no golden " + path + " (run with TALLOWMARK_UPDATE_GOLDENS=1); hash " + text;
    if (stored != text) return "golden " + name + " is " + stored + ", the picture hashes to " + text;
    return "";
}
