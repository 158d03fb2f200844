// The gameplay recorder: a recording of the played game, one snapshot and
// picture per event, assembled into an MP4 movie at shut-down.
#include "recorder/recorder.h"

namespace {

// Only a started recording with a game attached takes events; the snapshots
// and pictures come with the movie writer, so no recording starts yet.
struct Recording {
    bool active;
    Game *game;
    Map *map;
    Fog *fog;
    RenderTarget *target;
} s_recording;

}  // namespace

void recorder_init(const char *output_path) {
    (void)output_path;
}

bool recorder_active() {
    return s_recording.active;
}

const char *recorder_temp_dir() {
    return nullptr;
}

const char *recorder_output_path() {
    return nullptr;
}

void recorder_attach_state(Game *game, Map *map, Fog *fog) {
    s_recording.game = game;
    s_recording.map = map;
    s_recording.fog = fog;
}

void recorder_attach_render_target(RenderTarget *target) {
    s_recording.target = target;
}

// No recording captures an event yet, so there is never a movie to keep.
bool recorder_shutdown() {
    s_recording = Recording{};
    return false;
}

void recorder_capture(const char *label) {
    if (!s_recording.active || !s_recording.game || !label) return;
}
