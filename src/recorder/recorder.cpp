// The gameplay recorder's event hook: the rules, the toolkit and the screens
// report each visible change through one call.
#include "recorder/recorder.h"

namespace {

// Only a started recording with a game attached takes events; nothing starts
// one yet, so every call returns at once.
struct Recording {
    bool active;
    const void *game;
} s_recording;

}  // namespace

void recorder_capture(const char *label) {
    if (!s_recording.active || !s_recording.game || !label) return;
}
