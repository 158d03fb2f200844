// The audio service: music tracks and the short tunes of the adventure.
#include "audio/audio.h"

namespace {

// Nothing opens the device yet, so no tune is ever loaded and every request
// is dropped, as it is on a machine without sound.
struct AudioState {
    bool opened;
} s_audio;

}  // namespace

void audio_play_tune(int tune) {
    if (!s_audio.opened || tune < TUNE_WALK || tune > TUNE_VICTORY) return;
}
