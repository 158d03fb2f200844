// A QOI picture of a movie's frame folder: decoded within the image limits or
// refused, and a decoded picture written again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "recorder/qoi_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Image image{};
    if (!qoi_decode(data, size, &image)) {
        if (image.data) std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > IMAGE_MAX_SIDE ||
        image.height > IMAGE_MAX_SIDE)
        std::abort();
    std::vector<unsigned char> again;
    if (!qoi_encode(image, &again)) std::abort();
    Image back{};
    if (!qoi_decode(again.data(), again.size(), &back)) std::abort();
    if (back.width != image.width || back.height != image.height ||
        std::memcmp(back.data, image.data, size_t(image.width) * image.height * 4) != 0)
        std::abort();
    platform_image_free(&back);
    platform_image_free(&image);
    return 0;
}
