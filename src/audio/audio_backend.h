// The audio service's own slots over the platform mixer: 16 sounds and 8 music
// streams. Every slot operation does nothing (or answers false) for a slot out
// of range or not in use.
#pragma once

#include <cstddef>

constexpr int AUDIO_SOUND_SLOTS = 16;
constexpr int AUDIO_STREAM_SLOTS = 8;

// Opens the device paused; start lets it play (main thread).
bool audio_backend_open();
void audio_backend_start();
void audio_backend_close();
bool audio_backend_ready();

// A sound decoded whole from bytes of the given file type (".wav"); -1 when it
// does not decode or no slot is free.
int audio_backend_sound_load(const char *file_type, const unsigned char *bytes, size_t size);
// Several sounds decoded side by side, in two halves: begin starts the
// decoding and returns at once; finish waits for it and fills slots[i] as
// audio_backend_sound_load would answer for the i-th, and count with how many
// were begun. One batch at a time.
void audio_backend_sounds_begin(int count, const char *const *file_types, const unsigned char *const *bytes,
                                const size_t *sizes);
void audio_backend_sounds_finish(int *slots, int *count);
void audio_backend_sound_free(int slot);
void audio_backend_sound_play(int slot);
bool audio_backend_sound_playing(int slot);
void audio_backend_sound_volume(int slot, float volume);

// A stream over bytes that stay valid until it is freed (".ogg"); -1 when it
// does not open or no slot is free.
int audio_backend_stream_load(const char *file_type, const unsigned char *bytes, size_t size, bool looping);
void audio_backend_stream_free(int slot);
void audio_backend_stream_play(int slot);
void audio_backend_stream_stop(int slot);
bool audio_backend_stream_playing(int slot);
void audio_backend_stream_volume(int slot, float volume);
