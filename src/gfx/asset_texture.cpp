// Pictures of the pack turned into textures.
#include "gfx/asset_texture.h"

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
    Image image;
    char why[160];
    if (!platform_image_decode(dot ? dot : "", bytes, size, &image, why, sizeof why)) {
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
