// The audio device and the mixer: whole sounds, music streams decoded while they
// play, offline decoding to mono samples.
#include "platform/platform_audio.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <SDL.h>
#include <pthread.h>

#include "platform/platform_internal.h"
#include "platform/platform_thread.h"

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace {

struct Sound {
    bool used = false;
    std::vector<float> samples;  // at AUDIO_RATE, one value a frame for mono, pairs for stereo
    int channels = AUDIO_CHANNELS;
    size_t cursor = 0;  // next frame to play
    bool playing = false;
    float volume = 1.0f;
};

// An Ogg Vorbis decoder whose memory all lies in an arena of its own: the
// decoder leaves what it took behind when a damaged file stops it half way, and
// an arena is freed whole whatever happened.
struct VorbisFile {
    std::vector<char> arena;
    stb_vorbis *decoder = nullptr;
};

// The smallest arena tried, and the largest: a file whose set-up needs more is
// refused.
constexpr size_t VORBIS_ARENA_FIRST = size_t(256) << 10;
constexpr size_t VORBIS_ARENA_MAX = size_t(32) << 20;

uint32_t little_endian32(const unsigned char *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The decoder takes the lengths and the count of the comment header as they
// stand and sizes its memory by them, so a damaged header could make it write
// past what it took. The header is the first packet after the first page; it
// must be whole, and every length in it must fit within it.
bool vorbis_comments_fit(const unsigned char *bytes, size_t size) {
    std::vector<unsigned char> packet;
    bool whole = false;
    size_t at = 0;
    for (int page = 0; !whole; ++page) {
        if (at + 27 > size || std::memcmp(bytes + at, "OggS", 4) != 0) return false;
        const int segments = bytes[at + 26];
        const unsigned char *lacing = bytes + at + 27;
        size_t data = at + 27 + size_t(segments);
        if (data > size) return false;
        for (int k = 0; k < segments && !whole; ++k) {
            const size_t length = lacing[k];
            if (data + length > size) return false;
            if (page > 0) {
                packet.insert(packet.end(), bytes + data, bytes + data + length);
                whole = length < 255;
            }
            data += length;
        }
        at = data;
    }
    const size_t n = packet.size();
    size_t read = 7;  // the packet type and the codec's name
    auto take = [&](uint64_t *value) {
        if (read + 4 > n) return false;
        *value = little_endian32(packet.data() + read);
        read += 4;
        return true;
    };
    uint64_t vendor = 0, count = 0;
    if (!take(&vendor) || vendor > n - read) return false;
    read += vendor;
    if (!take(&count) || count > (n - read) / 4) return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        if (!take(&length) || length > n - read) return false;
        read += length;
    }
    return true;
}

bool vorbis_open(const unsigned char *bytes, size_t size, VorbisFile *file) {
    if (!vorbis_comments_fit(bytes, size)) return false;
    for (size_t room = VORBIS_ARENA_FIRST; room <= VORBIS_ARENA_MAX; room *= 2) {
        file->arena.assign(room, 0);
        stb_vorbis_alloc alloc{file->arena.data(), static_cast<int>(room)};
        int error = 0;
        file->decoder = stb_vorbis_open_memory(bytes, static_cast<int>(size), &error, &alloc);
        if (file->decoder) return true;
        if (error != VORBIS_outofmem) break;
    }
    std::vector<char>().swap(file->arena);
    return false;
}

void vorbis_close(VorbisFile *file) {
    if (file->decoder) stb_vorbis_close(file->decoder);
    file->decoder = nullptr;
    std::vector<char>().swap(file->arena);
}

struct Stream {
    bool used = false;
    VorbisFile vorbis;
    SDL_AudioStream *convert = nullptr;  // file rate and channels to the mixer's
    int channels = 0;
    bool looping = false;
    bool playing = false;
    bool drained = false;  // a stream that does not loop has given all it has
    float volume = 1.0f;
};

std::mutex s_lock;
SDL_AudioDeviceID s_device = 0;
Sound s_sounds[AUDIO_MAX_SOUNDS];
Stream s_streams[AUDIO_MAX_STREAMS];
std::vector<float> s_decoded;
std::vector<float> s_converted;

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

bool type_is(const char *file_type, const char *want) {
    return file_type && strcasecmp(file_type, want) == 0;
}

Sound *sound_at(int handle) {
    if (handle < 0 || handle >= AUDIO_MAX_SOUNDS || !s_sounds[handle].used) return nullptr;
    return &s_sounds[handle];
}

Stream *stream_at(int handle) {
    if (handle < 0 || handle >= AUDIO_MAX_STREAMS || !s_streams[handle].used) return nullptr;
    return &s_streams[handle];
}

// Converts whole sample data into 32-bit floats at another rate and channel
// count in one pass, so that nothing of its end is held back.
bool convert_all(SDL_AudioFormat format, int channels, int rate, const void *data, size_t bytes,
                 int out_channels, int out_rate, std::vector<float> *out) {
    out->clear();
    // The resampler filters each channel alike and stereo made of mono is the
    // one channel twice, so mono is resampled on its own and doubled after:
    // the very same samples for half the filtering.
    const bool doubled = channels == 1 && out_channels == 2;
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                                   static_cast<Uint8>(doubled ? 1 : out_channels), out_rate);
    if (needed < 0 || cvt.len_mult < 1 || bytes > size_t(INT_MAX) / size_t(cvt.len_mult)) return false;
    if (bytes == 0) return true;  // a file of no samples is silence
    // Room for the conversion to grow into; only the first bytes are ever read
    // before they are written.
    std::unique_ptr<Uint8[]> buffer(new (std::nothrow) Uint8[bytes * size_t(cvt.len_mult)]);
    if (!buffer) return false;
    std::memcpy(buffer.get(), data, bytes);
    cvt.buf = buffer.get();
    cvt.len = static_cast<int>(bytes);
    int length = static_cast<int>(bytes);
    if (needed > 0) {
        if (SDL_ConvertAudio(&cvt) != 0) return false;
        length = cvt.len_cvt;
    }
    const float *samples = reinterpret_cast<const float *>(buffer.get());
    const size_t count = size_t(length) / sizeof(float);
    if (!doubled) {
        out->assign(samples, samples + count);
        return true;
    }
    out->resize(count * 2);
    float *pair = out->data();
    for (size_t i = 0; i < count; ++i, pair += 2)
        pair[0] = pair[1] = samples[i];
    return true;
}

// The WAV reader takes the lengths of the format and data chunks as they stand
// and allocates by them, so a damaged header could ask for gigabytes: each
// chunk up to the data must lie within the file.
bool wav_chunks_fit(const unsigned char *bytes, size_t size) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    bool format = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint64_t length = little_endian32(bytes + at + 4);
        if (length > size - at - 8) return false;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0) format = true;
        if (std::memcmp(bytes + at, "data", 4) == 0) return format;
        at += 8 + size_t(length) + (length & 1);  // chunks are padded to even lengths
    }
    return false;
}

// A WAV file's samples as they stand in the file.
struct WavData {
    SDL_AudioSpec spec;
    Uint8 *data = nullptr;  // SDL's, freed with SDL_FreeWAV
    Uint32 length = 0;
};

// Reads a WAV file held in memory, at most max_seconds long; nothing is held
// when it fails.
bool wav_read(const unsigned char *bytes, size_t size, int max_seconds, WavData *out) {
    *out = WavData{};
    if (!bytes || size == 0 || size > size_t(INT_MAX) || !wav_chunks_fit(bytes, size)) return false;
    SDL_RWops *rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return false;
    if (!SDL_LoadWAV_RW(rw, 1, &out->spec, &out->data, &out->length)) return false;
    size_t frame_bytes = size_t(SDL_AUDIO_BITSIZE(out->spec.format) / 8) * out->spec.channels;
    if (frame_bytes > 0 && out->spec.freq > 0 &&
        out->length / frame_bytes <= size_t(out->spec.freq) * size_t(max_seconds))
        return true;
    SDL_FreeWAV(out->data);
    *out = WavData{};
    return false;
}

// A WAV file held in memory, at most max_seconds long, as floats.
bool wav_decode(const unsigned char *bytes, size_t size, int out_channels, int out_rate, int max_seconds,
                std::vector<float> *out) {
    WavData wav;
    if (!wav_read(bytes, size, max_seconds, &wav)) return false;
    bool ok = convert_all(wav.spec.format, wav.spec.channels, wav.spec.freq, wav.data, wav.length,
                          out_channels, out_rate, out);
    SDL_FreeWAV(wav.data);
    return ok;
}

// Adds a stream's next frames to out; false once it has nothing more to give.
bool mix_stream(Stream &s, float *out, int frames) {
    size_t want = size_t(frames) * AUDIO_CHANNELS;
    s_converted.resize(want);
    size_t got = 0;
    int empty_loops = 0;
    while (got < want) {
        int available = SDL_AudioStreamAvailable(s.convert);
        if (available > 0) {
            int bytes = static_cast<int>(std::min((want - got) * sizeof(float), size_t(available)));
            int n = SDL_AudioStreamGet(s.convert, s_converted.data() + got, bytes);
            if (n <= 0) break;
            got += size_t(n) / sizeof(float);
            continue;
        }
        if (s.drained) break;
        constexpr int CHUNK = 1024;
        s_decoded.resize(size_t(CHUNK) * s.channels);
        int decoded = stb_vorbis_get_samples_float_interleaved(s.vorbis.decoder, s.channels, s_decoded.data(),
                                                               CHUNK * s.channels);
        if (decoded > 0) {
            empty_loops = 0;
            SDL_AudioStreamPut(s.convert, s_decoded.data(),
                               decoded * s.channels * static_cast<int>(sizeof(float)));
        } else if (s.looping && empty_loops++ == 0) {
            stb_vorbis_seek_start(s.vorbis.decoder);
        } else {
            // The end (or a stream with no sound at all, looping or not).
            SDL_AudioStreamFlush(s.convert);
            s.drained = true;
        }
    }
    for (size_t i = 0; i < got; ++i)
        out[i] += s_converted[i] * s.volume;
    return got == want || SDL_AudioStreamAvailable(s.convert) > 0 || !s.drained;
}

void mix_locked(float *out, int frames) {
    size_t total = size_t(frames) * AUDIO_CHANNELS;
    std::fill(out, out + total, 0.0f);
    for (Sound &s : s_sounds) {
        if (!s.used || !s.playing) continue;
        const size_t length = s.samples.size() / size_t(s.channels);
        const size_t n = std::min(length - s.cursor, size_t(frames));
        const float *from = s.samples.data() + s.cursor * size_t(s.channels);
        if (s.channels == 1) {
            // Mono plays as the same value on both sides.
            static_assert(AUDIO_CHANNELS == 2);
            for (size_t i = 0; i < n; ++i) {
                const float v = from[i] * s.volume;
                out[2 * i] += v;
                out[2 * i + 1] += v;
            }
        } else {
            for (size_t i = 0; i < n * AUDIO_CHANNELS; ++i)
                out[i] += from[i] * s.volume;
        }
        s.cursor += n;
        if (s.cursor >= length) s.playing = false;
    }
    for (Stream &s : s_streams) {
        if (s.used && s.playing && !mix_stream(s, out, frames)) s.playing = false;
    }
    for (size_t i = 0; i < total; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SDLCALL device_callback(void *, Uint8 *bytes, int length) {
    std::lock_guard<std::mutex> hold(s_lock);
    mix_locked(reinterpret_cast<float *>(bytes), length / static_cast<int>(sizeof(float) * AUDIO_CHANNELS));
}

void rewind(Stream &s) {
    stb_vorbis_seek_start(s.vorbis.decoder);
    SDL_AudioStreamClear(s.convert);
    s.drained = false;
}

}  // namespace

// ------------------------------------------------------------------ device

bool platform_audio_open() {
    if (s_device) return true;
    std::lock_guard<std::mutex> starting(platform_sdl_start_lock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AUDIO_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = AUDIO_CHANNELS;
    want.samples = 1024;
    want.callback = device_callback;
    SDL_AudioSpec have;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s_device = device;
    return true;
}

void platform_audio_start() {
    if (s_device) SDL_PauseAudioDevice(s_device, 0);
}

void platform_audio_close() {
    if (!s_device) return;
    std::lock_guard<std::mutex> stopping(platform_sdl_start_lock());
    SDL_CloseAudioDevice(s_device);
    s_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool platform_audio_ready() {
    return s_device != 0;
}

void platform_audio_mix(float *out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard<std::mutex> hold(s_lock);
    mix_locked(out, frames);
}

// ------------------------------------------------------------------ sounds

namespace {

// A sound read on the calling thread (the reading asks SDL's settings, which
// are no thread's to share) and converted later, perhaps on another.
struct DecodedSound {
    bool read = false;
    WavData wav;
    bool ok = false;
    std::vector<float> samples;
    int channels = AUDIO_CHANNELS;
};

void sound_read(DecodedSound *d, const char *file_type, const unsigned char *bytes, size_t size) {
    d->read = type_is(file_type, ".wav") && wav_read(bytes, size, AUDIO_MAX_SOUND_SECONDS, &d->wav);
}

// Touches nothing shared but SDL's converter tables, which are set up before
// a second thread converts.
void sound_decode(DecodedSound *d) {
    if (!d->read) return;
    // Mono sounds are kept mono: half the memory to fill at loading, and the
    // mixer doubles each value as it plays.
    const SDL_AudioSpec &spec = d->wav.spec;
    d->channels = spec.channels == 1 ? 1 : AUDIO_CHANNELS;
    d->ok = convert_all(spec.format, spec.channels, spec.freq, d->wav.data, d->wav.length, d->channels,
                        AUDIO_RATE, &d->samples);
    SDL_FreeWAV(d->wav.data);
    d->wav = WavData{};
    d->read = false;
}

void sound_decode_job(void *jobs, int index) {
    sound_decode(&static_cast<DecodedSound *>(jobs)[index]);
}

int sound_add(DecodedSound *d) {
    if (!d->ok) return -1;
    std::lock_guard<std::mutex> hold(s_lock);
    for (int i = 0; i < AUDIO_MAX_SOUNDS; ++i) {
        if (s_sounds[i].used) continue;
        s_sounds[i] = Sound{};
        s_sounds[i].used = true;
        s_sounds[i].samples = std::move(d->samples);
        s_sounds[i].channels = d->channels;
        return i;
    }
    return -1;
}

}  // namespace

int platform_sound_load(const char *file_type, const unsigned char *bytes, size_t size) {
    DecodedSound d;
    sound_read(&d, file_type, bytes, size);
    sound_decode(&d);
    return sound_add(&d);
}

namespace {

// The one batch of sounds being decoded while its caller goes on.
struct SoundBatch {
    bool begun = false;
    bool threaded = false;
    pthread_t thread;
    std::vector<DecodedSound> jobs;
};

SoundBatch s_batch;

void decode_batch() {
    platform_run_side_by_side(static_cast<int>(s_batch.jobs.size()), static_cast<int>(s_batch.jobs.size()),
                              sound_decode_job, s_batch.jobs.data());
}

void *batch_main(void *) {
    decode_batch();
    platform_thread_cleanup();
    return nullptr;
}

}  // namespace

void platform_sounds_begin(int count, const char *const *file_types, const unsigned char *const *bytes,
                           const size_t *sizes) {
    if (s_batch.begun) {
        std::vector<int> earlier(s_batch.jobs.size());
        platform_sounds_finish(earlier.data());
        for (int h : earlier)
            platform_sound_free(h);
    }
    if (count <= 0 || !file_types || !bytes || !sizes) return;
    s_batch.jobs.assign(static_cast<size_t>(count), DecodedSound{});
    for (int i = 0; i < count; ++i)
        sound_read(&s_batch.jobs[size_t(i)], file_types[i], bytes[i], sizes[i]);
    // SDL picks its converters and builds its resampling filter on the first
    // conversion it is asked to plan; planning one here, on this thread, does
    // that before any other thread plans its own.
    SDL_AudioCVT warm;
    SDL_BuildAudioCVT(&warm, AUDIO_S16SYS, 1, AUDIO_RATE / 2, AUDIO_F32SYS, 1, AUDIO_RATE);
    // The resampling is the slow part of loading; the sounds are independent,
    // so each is decoded on a thread of its own.
    s_batch.threaded = pthread_create(&s_batch.thread, nullptr, batch_main, nullptr) == 0;
    if (!s_batch.threaded) decode_batch();
    s_batch.begun = true;
}

bool platform_sounds_decoding() {
    return s_batch.begun;
}

int platform_sounds_finish(int *handles) {
    if (!s_batch.begun) return 0;
    if (s_batch.threaded) pthread_join(s_batch.thread, nullptr);
    const int count = static_cast<int>(s_batch.jobs.size());
    for (int i = 0; i < count; ++i) {
        int h = sound_add(&s_batch.jobs[size_t(i)]);
        if (handles)
            handles[i] = h;
        else
            platform_sound_free(h);
    }
    s_batch = SoundBatch{};
    return count;
}

void platform_sound_free(int sound) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Sound *s = sound_at(sound)) *s = Sound{};
}

void platform_sound_play(int sound) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Sound *s = sound_at(sound)) {
        s->cursor = 0;
        s->playing = !s->samples.empty();
    }
}

void platform_sound_stop(int sound) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Sound *s = sound_at(sound)) s->playing = false;
}

bool platform_sound_playing(int sound) {
    std::lock_guard<std::mutex> hold(s_lock);
    Sound *s = sound_at(sound);
    return s && s->playing;
}

void platform_sound_volume(int sound, float volume) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Sound *s = sound_at(sound)) s->volume = clamp01(volume);
}

// ------------------------------------------------------------------ streams

int platform_stream_load(const char *file_type, const unsigned char *bytes, size_t size, bool looping) {
    if (!type_is(file_type, ".ogg") || !bytes || size == 0 || size > size_t(INT_MAX)) return -1;
    VorbisFile vorbis;
    if (!vorbis_open(bytes, size, &vorbis)) return -1;
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.decoder);
    SDL_AudioStream *convert = nullptr;
    if ((info.channels == 1 || info.channels == 2) && info.sample_rate > 0 && info.sample_rate <= 384000)
        convert =
            SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.channels),
                               static_cast<int>(info.sample_rate), AUDIO_F32SYS, AUDIO_CHANNELS, AUDIO_RATE);
    if (!convert) {
        vorbis_close(&vorbis);
        return -1;
    }
    std::lock_guard<std::mutex> hold(s_lock);
    for (int i = 0; i < AUDIO_MAX_STREAMS; ++i) {
        Stream &s = s_streams[i];
        if (s.used) continue;
        s = Stream{};
        s.used = true;
        s.vorbis = std::move(vorbis);
        s.convert = convert;
        s.channels = info.channels;
        s.looping = looping;
        return i;
    }
    SDL_FreeAudioStream(convert);
    vorbis_close(&vorbis);
    return -1;
}

void platform_stream_free(int stream) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Stream *s = stream_at(stream)) {
        vorbis_close(&s->vorbis);
        SDL_FreeAudioStream(s->convert);
        *s = Stream{};
    }
}

void platform_stream_play(int stream) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Stream *s = stream_at(stream)) {
        if (s->drained && SDL_AudioStreamAvailable(s->convert) == 0) rewind(*s);
        s->playing = true;
    }
}

void platform_stream_stop(int stream) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Stream *s = stream_at(stream)) {
        s->playing = false;
        rewind(*s);
    }
}

bool platform_stream_playing(int stream) {
    std::lock_guard<std::mutex> hold(s_lock);
    Stream *s = stream_at(stream);
    return s && s->playing;
}

void platform_stream_volume(int stream, float volume) {
    std::lock_guard<std::mutex> hold(s_lock);
    if (Stream *s = stream_at(stream)) s->volume = clamp01(volume);
}

// ------------------------------------------------------------------ decoding

bool platform_audio_decode_mono(const char *file_type, const unsigned char *bytes, size_t size, int rate,
                                int max_seconds, float **samples, size_t *count) {
    if (!samples || !count) return false;
    *samples = nullptr;
    *count = 0;
    if (rate < 1 || rate > 384000 || max_seconds < 1 || !bytes || size == 0 || size > size_t(INT_MAX))
        return false;
    std::vector<float> mono;
    if (type_is(file_type, ".wav")) {
        if (!wav_decode(bytes, size, 1, rate, max_seconds, &mono)) return false;
    } else if (type_is(file_type, ".ogg")) {
        VorbisFile vorbis;
        if (!vorbis_open(bytes, size, &vorbis)) return false;
        stb_vorbis_info info = stb_vorbis_get_info(vorbis.decoder);
        unsigned int frames = stb_vorbis_stream_length_in_samples(vorbis.decoder);
        bool ok = (info.channels == 1 || info.channels == 2) && info.sample_rate > 0 &&
                  info.sample_rate <= 384000 && frames > 0 &&
                  uint64_t(frames) <= uint64_t(info.sample_rate) * uint64_t(max_seconds);
        std::vector<float> pcm;
        if (ok) {
            pcm.assign(size_t(frames) * size_t(info.channels), 0.0f);
            int got = stb_vorbis_get_samples_float_interleaved(vorbis.decoder, info.channels, pcm.data(),
                                                               static_cast<int>(pcm.size()));
            pcm.resize(size_t(got > 0 ? got : 0) * size_t(info.channels));
            ok = !pcm.empty() && convert_all(AUDIO_F32SYS, info.channels, static_cast<int>(info.sample_rate),
                                             pcm.data(), pcm.size() * sizeof(float), 1, rate, &mono);
        }
        vorbis_close(&vorbis);
        if (!ok) return false;
    } else {
        return false;
    }
    if (mono.empty()) return false;
    auto *out = static_cast<float *>(std::malloc(mono.size() * sizeof(float)));
    if (!out) return false;
    std::memcpy(out, mono.data(), mono.size() * sizeof(float));
    *samples = out;
    *count = mono.size();
    return true;
}
