// Pictures of the pack turned into textures.
#include "gfx/asset_texture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pack/pack_stack.h"
#include "platform/platform_window.h"

Texture LoadAssetTexture(const char *path) {
    Texture none = {0, 0, 0};
    size_t size = 0;
    const unsigned char *bytes = path ? pack_stack_read(path, &size) : nullptr;
    if (!bytes || size == 0) {
        std::printf("LoadAssetTexture: not in pack: %s\n", path ? path : "");
        return none;
    }
    const char *dot = std::strrchr(path, '.');
    const char *type = dot ? dot : "";
    // Checked on the size the file claims, before any pixel is decoded.
    uint32_t w = 0;
    uint32_t h = 0;
    if (platform_image_claimed_size(type, bytes, size, &w, &h) && uint64_t(w) * h * 4 <= IMAGE_MAX_BYTES &&
        platform_texture_bytes() + uint64_t(w) * h * 4 > PICTURE_BUDGET_BYTES) {
        std::printf(
            "LoadAssetTexture: left out %s: its %u x %u pixels would take the pictures past %zu MiB\n", path,
            w, h, PICTURE_BUDGET_BYTES >> 20);
        return none;
    }
    Image image;
    char why[160];
    if (!platform_image_decode(type, bytes, size, &image, why, sizeof why)) {
        std::printf("LoadAssetTexture: cannot read %s: %s\n", path, why);
        return none;
    }
    Texture texture = gfx_texture_from_image(image);
    if (texture.id == 0 && platform_window_is_open())
        std::printf("LoadAssetTexture: cannot make a texture of %s (%d x %d)\n", path, image.width,
                    image.height);
    gfx_image_free(image);
    return texture;
}
