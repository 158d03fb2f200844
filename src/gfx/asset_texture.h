// Pictures of the pack turned into textures.
#pragma once

#include <cstddef>
#include <string>

#include "gfx/gfx.h"

// Most bytes the pack's pictures may hold at once as textures (four a pixel;
// fonts and the lattice count too): the default pack's take about 5 MB, and a
// modern pack of 1920 x 1080 screens about 8 MiB each. With the pack limits
// (pack/pack_fs.h) it keeps any pack within the README's memory ceiling.
constexpr size_t PICTURE_BUDGET_BYTES = size_t(256) << 20;

// The picture file at the pack path, decoded by its extension and uploaded; the
// empty texture when the file is not in the pack (with a line on standard
// output), does not decode (with the reason) or would take the textures past
// PICTURE_BUDGET_BYTES (with a line, and nothing decoded). Sets no filter.
Texture LoadAssetTexture(const char *path);

// LoadAssetTexture in its three steps, so that the decoding can run on another
// thread: the read from the pack stack, the decoding (pure work on the bytes
// read, safe on any thread while the pack stays open), and the upload, which
// prints what LoadAssetTexture prints (a picture decoded ahead is left out
// there when it would pass the budget) and frees the decoded pixels.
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
