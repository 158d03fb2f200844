// Pictures of the pack turned into textures.
#pragma once

#include "gfx/gfx.h"

// The picture file at the pack path, decoded by its extension and uploaded; the
// empty texture when the file is not in the pack (with a line on standard
// output) or does not decode (with the reason). Sets no filter.
Texture LoadAssetTexture(const char *path);
