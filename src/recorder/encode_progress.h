// The screen shown while a recording is assembled into its MP4 movie: frame
// counter, percentage, bar, elapsed time and phase, then the outcome.
#pragma once

#include "platform/platform_render.h"
#include "recorder/mp4_assembly.h"

// Assembles the recording's folder into out_path (without sound) behind the
// panel, then shows the outcome for up to 2.5 s or until a key; prints
// "[encode-movie] <reason>" when it failed. The encoder's result (true on
// success); false at once without an argument.
bool encode_dialog_session(RenderTarget *target, const char *record_dir, const char *out_path);

// Draws the panel on the design screen in the layout's look; message (or
// null) is the line under the status.
void draw_panel(const EncodeProgress *progress, const char *message);
