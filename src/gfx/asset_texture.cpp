// Pictures of the pack turned into textures.
#include "gfx/asset_texture.h"

#include <cstdio>
#include <cstring>

#include "pack/pack_stack.h"
#include "platform/platform_window.h"

void asset_picture_read(AssetPicture *picture, const char *path) {
    picture->size = 0;
    picture->bytes = path ? pack_stack_read(path, &picture->size) : nullptr;
}

void asset_picture_decode(AssetPicture *picture, const char *path) {
    if (!picture->bytes || picture->size == 0) return;
    const char *dot = std::strrchr(path, '.');
    char why[160] = "";
    picture->decoded = platform_image_decode(dot ? dot : "", picture->bytes, picture->size, &picture->image, why,
                                             sizeof why);
    if (!picture->decoded) picture->why = why;
}

Texture asset_picture_upload(AssetPicture *picture, const char *path) {
    Texture none = {0, 0, 0};
    if (!picture->bytes || picture->size == 0) {
        std::printf("LoadAssetTexture: not in pack: %s\n", path ? path : "");
        return none;
    }
    if (!picture->decoded) {
        std::printf("LoadAssetTexture: cannot read %s: %s\n", path, picture->why.c_str());
        return none;
    }
    Texture texture = gfx_texture_from_image(picture->image);
    if (texture.id == 0 && platform_window_is_open())
        std::printf("LoadAssetTexture: cannot make a texture of %s (%d x %d)\n", path, picture->image.width,
                    picture->image.height);
    asset_picture_free(picture);
    return texture;
}

void asset_picture_free(AssetPicture *picture) {
    gfx_image_free(picture->image);
    picture->image = Image{nullptr, 0, 0};
}

Texture LoadAssetTexture(const char *path) {
    AssetPicture picture;
    asset_picture_read(&picture, path);
    asset_picture_decode(&picture, path);
    return asset_picture_upload(&picture, path);
}
