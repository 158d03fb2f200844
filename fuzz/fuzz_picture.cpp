// A pack's picture file: decoded within the image limits or refused with a
// reason, and a decoded picture written as PNG again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Image image{};
    char why[128] = "";
    if (!platform_image_decode(".png", data, size, &image, why, sizeof why)) {
        if (image.data || why[0] == '\0') std::abort();
        return 0;
    }
    if (!image.data || image.width <= 0 || image.height <= 0 || image.width > IMAGE_MAX_SIDE ||
        image.height > IMAGE_MAX_SIDE || size_t(image.width) * image.height * 4 > IMAGE_MAX_BYTES)
        std::abort();
    std::vector<unsigned char> again;
    if (!platform_png_encode(image, &again)) std::abort();
    Image back{};
    if (!platform_image_decode(".png", again.data(), again.size(), &back, nullptr, 0)) std::abort();
    if (back.width != image.width || back.height != image.height ||
        std::memcmp(back.data, image.data, size_t(image.width) * image.height * 4) != 0)
        std::abort();
    platform_image_free(&back);
    platform_image_free(&image);
    return 0;
}
