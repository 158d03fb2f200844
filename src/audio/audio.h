// The audio service: the device opened off the main thread, three music
// tracks, five short tunes, ducking under tunes and the introduction's sound.
#pragma once

struct Resources;

enum TrackId : int {
    TRACK_NONE = 0,
    TRACK_OPENWORLD = 1,
    TRACK_COMBAT = 2,
    TRACK_INTRO = 3,
};

enum TuneId : int {
    TUNE_WALK = 0,
    TUNE_BUMP = 1,
    TUNE_CHEST = 2,
    TUNE_DEFEAT = 3,
    TUNE_VICTORY = 4,
};

enum AudioStatus : int {
    AUDIO_PENDING = 0,
    AUDIO_READY = 1,
    AUDIO_NO_DEVICE = 2,
};

// ------------------------------------------------------------------ life cycle

// Starts opening the device on a worker thread; the pack's sounds load when a
// later audio_tick sees the worker done.
void audio_init(const Resources *res);
// Opens the device and loads at once on the calling thread.
void audio_init_blocking(const Resources *res);
// Starts decoding the pack's tunes on a thread of their own, so that the
// opening (either form, with the same resources) finds them ready; the pack
// must stay stacked until then or until audio_shutdown.
void audio_prepare(const Resources *res);
// Once a frame (nested frame loops too).
void audio_tick();
AudioStatus audio_status();
void audio_set_sounds_enabled(bool on);
void audio_set_music_enabled(bool on);
// 0..9; values outside count as the nearest end.
void audio_set_master_volume(int volume);
// Frees everything and closes the device; waits (at most about two seconds)
// for a worker still opening it. One that takes longer is left to finish (SDL
// stays up for it when the window closes meanwhile); the device it opens is
// closed by the next audio_init or audio_shutdown after it is done. The
// service is closed again afterwards.
void audio_shutdown();

// ------------------------------------------------------------------ playing

void audio_set_track(int track);
void audio_play_tune(int tune);

// ------------------------------------------------------------------ introduction

void audio_intro_begin(const Resources *res);
void audio_intro_gain(float gain);
void audio_intro_sound(const char *path, float gain);
void audio_intro_end();
// The music and effects levels of the introduction's mix.
void audio_intro_levels(float *music, float *effects);

// ------------------------------------------------------------------ state

// The track that is active (playing, or silent while music is off).
int audio_active_track();
// The ducking level (1 with no tune playing, falling toward 0.2 under one).
float audio_duck_level();
// The volume last given to the active track's stream, 0..1.
float audio_music_volume();
// Whether the active track's stream is playing now.
bool audio_music_playing();
// Whether a tune was loaded from the pack, and whether it plays now.
bool audio_tune_loaded(int tune);
bool audio_tune_playing(int tune);
// How many introduction clips are held (at most 8).
int audio_intro_clips_cached();
