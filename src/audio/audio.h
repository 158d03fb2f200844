// The audio service: music tracks and the short tunes of the adventure.
#pragma once

enum TuneId : int {
    TUNE_WALK = 0,
    TUNE_BUMP = 1,
    TUNE_CHEST = 2,
    TUNE_DEFEAT = 3,
    TUNE_VICTORY = 4,
};

// Plays a short tune when the audio device is open, sounds are on and the
// tune is loaded; otherwise does nothing.
void audio_play_tune(int tune);
