// Pictures of the pack turned into textures.
#pragma once

#include <cstddef>
#include <string>

#include "gfx/gfx.h"

// The picture file at the pack path, decoded by its extension and uploaded; the
// empty texture when the file is not in the pack (with a line on standard
// output) or does not decode (with the reason). Sets no filter.
Texture LoadAssetTexture(const char *path);

// LoadAssetTexture in its three steps, so that the decoding can run on another
// thread: the read from the pack stack, the decoding (pure work on the bytes
// read, safe on any thread while the pack stays open), and the upload, which
// prints what LoadAssetTexture prints and frees the decoded pixels.
struct AssetPicture {
    const unsigned char *bytes = nullptr;
    size_t size = 0;
    Image image = {nullptr, 0, 0};
    bool decoded = false;
    std::string why;  // when not decoded
};
void asset_picture_read(AssetPicture *picture, const char *path);
void asset_picture_decode(AssetPicture *picture, const char *path);
Texture asset_picture_upload(AssetPicture *picture, const char *path);
// The pixels of a picture that is not uploaded.
void asset_picture_free(AssetPicture *picture);
