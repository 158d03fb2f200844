// Pictures of the pack turned into textures.
#include "gfx/asset_texture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pack/pack_stack.h"
#include "platform/platform_window.h"

namespace {

// Takes a picture from the pack to a texture in three stages that share one AssetPicture: the read
// sets bytes and size, the decoding sets the pixels or the reason it failed, and the upload makes
// the texture and gives the pixels back. The order matters, as each stage tests what the one
// before it left. A picture that fails at some stage ends as the texture with id 0.
const char *file_type(const char *path) {
    const char *dot = std::strrchr(path, '.');
    return dot ? dot : "";
}

// A picture that would take the textures past the budget is left out with a
// line: checked on the size the file claims, so that nothing is decoded for it,
// or on the decoded size when it was decoded ahead.
bool left_out(const AssetPicture &picture, const char *path) {
    int w = picture.image.width;
    int h = picture.image.height;
    if (!picture.decoded && !platform_image_claimed_size(file_type(path), picture.bytes, picture.size, &w, &h))
        return false;
    // Widened before multiplying, so a huge claimed size cannot wrap an int; 1920 x 1080 gives
    // 8294400 bytes.
    const uint64_t bytes = uint64_t(w) * uint64_t(h) * 4;
    // Landing exactly on the budget is allowed. A picture above IMAGE_MAX_BYTES is not judged here
    // but goes on to the decoder.
    if (bytes > IMAGE_MAX_BYTES || platform_texture_bytes() + bytes <= PICTURE_BUDGET_BYTES) return false;
    std::printf("LoadAssetTexture: left out %s: its %d x %d pixels would take the pictures past %zu MiB\n", path, w,
                h, PICTURE_BUDGET_BYTES >> 20);
    return true;
}

}  // namespace

void asset_picture_read(AssetPicture *picture, const char *path) {
    picture->size = 0;
    picture->bytes = path ? pack_stack_read(path, &picture->size) : nullptr;
}

void asset_picture_decode(AssetPicture *picture, const char *path) {
    // Nothing read leaves decoded false and why empty; the upload makes the same test and reports
    // the picture as missing.
    if (!picture->bytes || picture->size == 0) return;
    char why[160] = "";
    picture->decoded =
        platform_image_decode(file_type(path), picture->bytes, picture->size, &picture->image, why, sizeof why);
    if (!picture->decoded) picture->why = why;
}

Texture asset_picture_upload(AssetPicture *picture, const char *path) {
    Texture none = {0, 0, 0};
    if (!picture->bytes || picture->size == 0) {
        std::printf("LoadAssetTexture: not in pack: %s\n", path ? path : "");
        return none;
    }
    if (left_out(*picture, path)) {
        asset_picture_free(picture);
        return none;
    }
    if (!picture->decoded) {
        std::printf("LoadAssetTexture: cannot read %s: %s\n", path, picture->why.c_str());
        return none;
    }
    Texture texture = gfx_texture_from_image(picture->image);
    // Without an open window an empty texture is expected, so no line is printed.
    if (texture.id == 0 && platform_window_is_open())
        std::printf("LoadAssetTexture: cannot make a texture of %s (%d x %d)\n", path, picture->image.width,
                    picture->image.height);
    asset_picture_free(picture);
    return texture;
}

void asset_picture_free(AssetPicture *picture) {
    gfx_image_free(picture->image);
    // gfx_image_free gets a copy of the Image, so the pointer kept here has to be cleared by hand.
    picture->image = Image{nullptr, 0, 0};
}

Texture LoadAssetTexture(const char *path) {
    AssetPicture picture;
    asset_picture_read(&picture, path);
    // Asked before decoding, on the claimed size; the upload asks again on the decoded one.
    if (picture.bytes && picture.size > 0 && left_out(picture, path)) return Texture{0, 0, 0};
    asset_picture_decode(&picture, path);
    return asset_picture_upload(&picture, path);
}
