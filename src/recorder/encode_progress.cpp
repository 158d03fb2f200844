// The screen shown while a recording is assembled into its MP4 movie.
#include "recorder/encode_progress.h"

bool encode_dialog_session(RenderTarget *target, const char *record_dir, const char *out_path) {
    if (!target || !record_dir || !out_path) return false;
    // No movie writer exists yet, so a recording cannot be assembled.
    return false;
}
