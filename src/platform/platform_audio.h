// The audio device and the program's own small mixer: short sounds decoded
// whole (WAV) and music streams decoded while they play (Ogg Vorbis, straight
// from the caller's bytes), mixed in 32-bit float stereo at AUDIO_RATE.
//
// Sounds and streams can be loaded and mixed with no device open: the mixer then
// runs only when platform_audio_mix is called (offline mixing and tests). With a
// device open, the device's thread calls the mixer; every function here takes
// the mixer's lock, so they may be called from the main thread meanwhile.
//
// Thread rule: platform_audio_open may run on a worker thread. SDL's subsystems
// are never started or stopped while it runs: closing the window meanwhile
// leaves them up (they go with the next window closed), opening one waits.
#pragma once

#include <cstddef>

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_CHANNELS = 2;
constexpr int AUDIO_MAX_SOUNDS = 64;
constexpr int AUDIO_MAX_STREAMS = 16;
// Longest sound decoded whole, in seconds: a pack's tune or clip is short.
constexpr int AUDIO_MAX_SOUND_SECONDS = 60;

// ------------------------------------------------------------------ device

// Starts SDL's audio and opens the default device for the mixer, paused. False
// when no device opens (the audio subsystem is then stopped again).
bool platform_audio_open();
// Lets the open device run the mixer; main thread, once the opening is done, so
// that a device whose opener nobody waited for never plays.
void platform_audio_start();
void platform_audio_close();
bool platform_audio_ready();

// Mixes the next frames (stereo pairs) of every playing sound and stream into
// out, replacing its contents; samples are clamped to -1..1. The device calls
// it; call it directly only while no device is open.
void platform_audio_mix(float *out, int frames);

// ------------------------------------------------------------------ sounds

// Decodes a sound file (".wav", any case) held in memory into the mixer's
// format; returns its handle or -1 (not decodable, too long, no free handle).
// The bytes are not kept.
int platform_sound_load(const char *file_type, const unsigned char *bytes, size_t size);

// Several sounds decoded side by side, each as platform_sound_load would, in
// two halves: begin starts the decoding on a thread of its own and returns at
// once (the files are read before it returns); finish waits for it, fills
// handles (one for each sound begun, -1 for one that did not load; freed at
// once when handles is null) and answers how many sounds were begun. One batch
// at a time: beginning another drops the one before.
void platform_sounds_begin(int count, const char *const *file_types, const unsigned char *const *bytes,
                           const size_t *sizes);
int platform_sounds_finish(int *handles);

void platform_sound_free(int sound);
// One voice per sound: playing a sound that plays restarts it.
void platform_sound_play(int sound);
void platform_sound_stop(int sound);
bool platform_sound_playing(int sound);
// Linear gain, taking effect at once; 0..1 (values outside are clamped).
void platform_sound_volume(int sound, float volume);

// ------------------------------------------------------------------ streams

// Opens a music stream (".ogg", any case) over bytes that must stay valid until
// the stream is freed; returns its handle or -1. A looping stream starts again
// at its end; another one stops there.
int platform_stream_load(const char *file_type, const unsigned char *bytes, size_t size, bool looping);
void platform_stream_free(int stream);
void platform_stream_play(int stream);
// Stops and rewinds: the next play starts at the beginning.
void platform_stream_stop(int stream);
// False once a stream that does not loop has played to its end.
bool platform_stream_playing(int stream);
void platform_stream_volume(int stream, float volume);

// ------------------------------------------------------------------ decoding

// Decodes a whole sound or music file (".wav" or ".ogg", any case) to mono
// 32-bit float samples at the given rate, at most max_seconds long (longer
// files are refused). The caller frees *samples with std::free. False when the
// file does not decode or memory runs out.
bool platform_audio_decode_mono(const char *file_type, const unsigned char *bytes, size_t size, int rate,
                                int max_seconds, float **samples, size_t *count);
