// The screen shown while a recording is assembled into its MP4 movie.
#pragma once

#include "platform/platform_render.h"

// The encoder's result (true on success); false at once without an argument.
bool encode_dialog_session(RenderTarget *target, const char *record_dir, const char *out_path);
