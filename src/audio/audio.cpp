// The audio service: opening the device on a worker thread, the pack's tracks
// and tunes, options, ducking and the introduction's music and clips.
#include "audio/audio.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "audio/audio_backend.h"
#include "input/frame_host.h"
#include "pack/pack_stack.h"
#include "platform/platform_thread.h"
#include "resources/resources.h"

namespace {

constexpr int kTuneCount = 5;
constexpr int kClipMax = 8;
// The intro music starts only this soon after it was asked for; later it
// would no longer match the pictures.
constexpr double kIntroWindow = 1.5;
constexpr auto kShutdownWait = std::chrono::seconds(2);

struct IntroClip {
    char path[128];
    int slot;
};

struct AudioService {
    bool opened = false;
    AudioStatus status = AUDIO_PENDING;
    int world = -1, combat = -1, intro = -1;
    bool world_loaded = false, combat_loaded = false, intro_loaded = false;
    int tunes[kTuneCount] = {-1, -1, -1, -1, -1};
    bool tune_loaded[kTuneCount] = {};
    int active = TRACK_NONE;
    int wanted = TRACK_NONE;
    bool sounds_on = true;
    bool music_on = true;
    float master = 0.5f;
    float duck = 1.0f;
    float music_volume = 0.0f;
    const Resources *intro_res = nullptr;
    int intro_prev = TRACK_NONE;
    bool intro_wanted = false;
    double intro_asked = 0.0;
    float intro_gain = 1.0f;
    IntroClip clips[kClipMax] = {};
    int clip_count = 0;
};

AudioService s_audio;

// The hand-over with the worker. The main thread writes the first three; the
// worker writes ready, then done (release), which the main thread reads
// (acquire) before it looks at ready or touches the device.
bool s_worker_started;
bool s_worker_joined;
bool s_worker_abandoned;  // still opening when shut-down gave up waiting
pthread_t s_worker;
const Resources *s_pending_res;
std::atomic<bool> s_worker_ready;
std::atomic<bool> s_worker_done;

// The descriptor standard error had before the redirection; whoever takes it
// (the opener, or a shut-down that stopped waiting) puts it back.
std::atomic<int> s_saved_stderr{-1};

void restore_stderr() {
    int fd = s_saved_stderr.exchange(-1);
    if (fd < 0) return;
    std::fflush(stderr);
    dup2(fd, STDERR_FILENO);
    close(fd);
}

// The device layer prints its diagnostics on standard error, so it is pointed
// at /dev/null while the device opens (process-wide; kept short).
bool open_device() {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    if (saved >= 0) {
        int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd >= 0 && dup2(null_fd, STDERR_FILENO) >= 0)
            s_saved_stderr.store(saved);
        else
            close(saved);
        if (null_fd >= 0) close(null_fd);
    }
    bool ok = audio_backend_open() && audio_backend_ready();
    restore_stderr();
    return ok;
}

void *worker_main(void *) {
    bool ok = open_device();
    platform_thread_cleanup();
    s_worker_ready.store(ok, std::memory_order_relaxed);
    s_worker_done.store(true, std::memory_order_release);
    return nullptr;
}

bool worker_running() {
    return s_worker_started && !s_worker_joined;
}

const char *tune_path(const Resources *res, int tune) {
    const AudioPaths &a = res->audio;
    const char *paths[kTuneCount] = {a.tune_walk, a.tune_bump, a.tune_chest, a.tune_defeat, a.tune_victory};
    return paths[tune];
}

const unsigned char *read_pack_audio(const char *path, size_t *size) {
    *size = 0;
    const unsigned char *bytes = LoadAssetBytes(path, size);
    if (!bytes || *size == 0) {
        std::printf("[audio] not in pack: %s\n", path);
        return nullptr;
    }
    return bytes;
}

// Tunes and clips are WAV and tracks Ogg Vorbis, whatever their names say.
int load_sound(const char *path) {
    size_t size;
    const unsigned char *bytes = read_pack_audio(path, &size);
    if (!bytes) return -1;
    int slot = audio_backend_sound_load(".wav", bytes, size);
    if (slot < 0) std::printf("[audio] not a playable WAV sound: %s\n", path);
    return slot;
}

// The tunes being decoded, begun when the pack's resources were known so that
// the opening finds them ready; the lines about them wait for the opening and
// keep the tunes' order.
struct TuneBatch {
    bool begun = false;
    const Resources *res = nullptr;
    const char *paths[kTuneCount] = {};
    bool absent[kTuneCount] = {};
    int tune_of[kTuneCount] = {};
    int count = 0;
};

TuneBatch s_tune_batch;

void begin_tunes(const Resources *res) {
    TuneBatch &b = s_tune_batch;
    b = TuneBatch{};
    b.res = res;
    const char *types[kTuneCount];
    const unsigned char *bytes[kTuneCount];
    size_t sizes[kTuneCount];
    for (int i = 0; i < kTuneCount; i++) {
        b.paths[i] = tune_path(res, i);
        if (!b.paths[i][0]) continue;
        size_t size = 0;
        const unsigned char *found = LoadAssetBytes(b.paths[i], &size);
        b.absent[i] = !found || size == 0;
        if (b.absent[i]) continue;
        types[b.count] = ".wav";
        bytes[b.count] = found;
        sizes[b.count] = size;
        b.tune_of[b.count++] = i;
    }
    audio_backend_sounds_begin(b.count, types, bytes, sizes);
    b.begun = true;
}

// Waits for the tunes begun; keeps them, or frees them when they are not
// wanted after all.
void finish_tunes(bool keep) {
    TuneBatch &b = s_tune_batch;
    if (!b.begun) return;
    int slots[kTuneCount];
    int count = 0;
    audio_backend_sounds_finish(slots, &count);
    b.begun = false;
    if (!keep) {
        for (int k = 0; k < count; k++)
            audio_backend_sound_free(slots[k]);
        return;
    }
    for (int k = 0; k < count && k < b.count; k++) {
        s_audio.tunes[b.tune_of[k]] = slots[k];
        s_audio.tune_loaded[b.tune_of[k]] = slots[k] >= 0;
    }
    for (int i = 0; i < kTuneCount; i++) {
        if (b.absent[i])
            std::printf("[audio] not in pack: %s\n", b.paths[i]);
        else if (b.paths[i][0] && !s_audio.tune_loaded[i])
            std::printf("[audio] not a playable WAV sound: %s\n", b.paths[i]);
    }
}

void load_tunes(const Resources *res) {
    if (!s_tune_batch.begun || s_tune_batch.res != res) {
        finish_tunes(false);
        begin_tunes(res);
    }
    finish_tunes(true);
}

// The stream reads the pack's bytes while it plays, so the pack must stay
// stacked until the service shuts down.
int load_stream(const char *path, bool looping) {
    size_t size;
    const unsigned char *bytes = read_pack_audio(path, &size);
    if (!bytes) return -1;
    int slot = audio_backend_stream_load(".ogg", bytes, size, looping);
    if (slot < 0) std::printf("[audio] not a playable Ogg Vorbis stream: %s\n", path);
    return slot;
}

// The stream handle of a track, -1 when the track has none loaded.
int track_stream(int track) {
    switch (track) {
        case TRACK_OPENWORLD:
            return s_audio.world_loaded ? s_audio.world : -1;
        case TRACK_COMBAT:
            return s_audio.combat_loaded ? s_audio.combat : -1;
        case TRACK_INTRO:
            return s_audio.intro_loaded ? s_audio.intro : -1;
        default:
            return -1;
    }
}

void load_intro_stream(const Resources *res) {
    s_audio.intro = load_stream(res->audio.track_intro, false);
    s_audio.intro_loaded = s_audio.intro >= 0;
}

void finish_open(const Resources *res, bool device_ok) {
    if (!device_ok) {
        finish_tunes(false);
        s_audio.status = AUDIO_NO_DEVICE;
        std::printf("[audio] no audio device available; controls disabled\n");
        return;
    }
    if (res) {
        load_tunes(res);
        if (res->audio.track_openworld[0]) {
            s_audio.world = load_stream(res->audio.track_openworld, true);
            s_audio.world_loaded = s_audio.world >= 0;
        }
        if (res->audio.track_combat[0]) {
            s_audio.combat = load_stream(res->audio.track_combat, true);
            s_audio.combat_loaded = s_audio.combat >= 0;
        }
    }
    audio_backend_start();
    s_audio.opened = true;
    s_audio.status = AUDIO_READY;
    if (s_audio.intro_wanted) {
        const Resources *ires = s_audio.intro_res;
        if (frame_host_time() - s_audio.intro_asked < kIntroWindow && ires && ires->audio.track_intro[0] &&
            !s_audio.intro_loaded) {
            load_intro_stream(ires);
            audio_set_track(TRACK_INTRO);
        }
    } else if (s_audio.wanted != TRACK_NONE) {
        audio_set_track(s_audio.wanted);
    }
}

// Starts the worker, or opens on this thread when no thread can be made.
void start_opening(const Resources *res) {
    s_pending_res = res;
    s_worker_ready.store(false);
    s_worker_done.store(false);
    s_worker_joined = false;
    if (pthread_create(&s_worker, nullptr, worker_main, nullptr) == 0) {
        s_worker_started = true;
        return;
    }
    finish_open(res, open_device());
}

// A worker that shut-down stopped waiting for closes nothing itself: once it
// is done, the main thread closes the device it may have opened (never
// started), and the service may open again.
void reap_abandoned() {
    if (!s_worker_abandoned || !s_worker_done.load(std::memory_order_acquire)) return;
    if (s_worker_ready.load(std::memory_order_relaxed)) audio_backend_close();
    s_worker_abandoned = false;
}

// Finishes a worker's opening once it is done.
void poll_worker() {
    if (!worker_running() || s_audio.status != AUDIO_PENDING) return;
    if (!s_worker_done.load(std::memory_order_acquire)) return;
    pthread_join(s_worker, nullptr);
    s_worker_joined = true;
    finish_open(s_pending_res, s_worker_ready.load(std::memory_order_relaxed));
}

void free_clips() {
    for (int i = 0; i < s_audio.clip_count; i++)
        audio_backend_sound_free(s_audio.clips[i].slot);
    s_audio.clip_count = 0;
}

}  // namespace

// ------------------------------------------------------------------ life cycle

void audio_init(const Resources *res) {
    reap_abandoned();
    if (s_audio.opened || s_worker_started || s_worker_abandoned || s_audio.status != AUDIO_PENDING) return;
    start_opening(res);
}

void audio_init_blocking(const Resources *res) {
    reap_abandoned();
    if (s_audio.opened || worker_running() || s_worker_abandoned || s_audio.status != AUDIO_PENDING) return;
    finish_open(res, open_device());
}

void audio_tick() {
    poll_worker();
    if (!s_audio.opened) return;
    bool tune_playing = false;
    for (int i = 0; i < kTuneCount; i++)
        if (s_audio.tune_loaded[i] && audio_backend_sound_playing(s_audio.tunes[i])) tune_playing = true;
    float target = tune_playing ? 0.2f : 1.0f;
    float rate = s_audio.duck > target ? 0.4f : 0.1f;
    s_audio.duck += (target - s_audio.duck) * rate;

    int stream = track_stream(s_audio.active);
    if (stream < 0) return;
    float volume = s_audio.duck * s_audio.master * 0.5f;
    if (s_audio.active == TRACK_INTRO)
        volume *= s_audio.intro_gain;
    else if (!s_audio.music_on)
        volume = 0.0f;
    s_audio.music_volume = volume;
    audio_backend_stream_volume(stream, volume);
}

AudioStatus audio_status() {
    return s_audio.status;
}

void audio_set_sounds_enabled(bool on) {
    s_audio.sounds_on = on;
}

void audio_set_music_enabled(bool on) {
    if (on == s_audio.music_on) return;
    s_audio.music_on = on;
    if (s_audio.active == TRACK_INTRO) return;
    int stream = track_stream(s_audio.active);
    if (stream < 0) return;
    if (!on)
        audio_backend_stream_stop(stream);
    else if (!audio_backend_stream_playing(stream))
        audio_backend_stream_play(stream);
}

void audio_set_master_volume(int volume) {
    if (volume < 1) volume = 0;
    if (volume > 9) volume = 9;
    s_audio.master = float(volume) / 9.0f;
}

void audio_prepare(const Resources *res) {
    if (!res || s_audio.opened || s_tune_batch.begun || s_audio.status != AUDIO_PENDING) return;
    begin_tunes(res);
}

void audio_shutdown() {
    finish_tunes(false);
    if (worker_running()) {
        auto until = std::chrono::steady_clock::now() + kShutdownWait;
        while (!s_worker_done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (s_worker_done.load(std::memory_order_acquire)) {
            pthread_join(s_worker, nullptr);
            s_worker_joined = true;
            // Opened but never finished: nothing was loaded, only the device
            // needs closing.
            if (s_worker_ready.load(std::memory_order_relaxed) && !s_audio.opened) audio_backend_close();
        } else {
            // A device that is still opening cannot be closed; let the worker
            // be, but give standard error back now. While it is inside SDL's
            // start, closing the window leaves SDL's subsystems up.
            pthread_detach(s_worker);
            s_worker_abandoned = true;
            restore_stderr();
        }
    } else {
        reap_abandoned();
    }
    if (s_audio.opened) {
        audio_backend_stream_free(s_audio.world);
        audio_backend_stream_free(s_audio.combat);
        audio_backend_stream_free(s_audio.intro);
        free_clips();
        for (int i = 0; i < kTuneCount; i++)
            audio_backend_sound_free(s_audio.tunes[i]);
        audio_backend_close();
    }
    s_audio = AudioService{};
    s_worker_started = false;
    s_worker_joined = false;
    s_pending_res = nullptr;
}

// ------------------------------------------------------------------ playing

void audio_set_track(int track) {
    if (track < TRACK_NONE || track > TRACK_INTRO) return;
    if (!s_audio.opened) {
        s_audio.wanted = track;
        return;
    }
    if (track == s_audio.active) return;
    int old = track_stream(s_audio.active);
    if (old >= 0 && audio_backend_stream_playing(old)) audio_backend_stream_stop(old);
    s_audio.active = track;
    if (track != TRACK_INTRO && !s_audio.music_on) return;
    int stream = track_stream(track);
    if (stream >= 0) audio_backend_stream_play(stream);
}

void audio_play_tune(int tune) {
    if (tune < 0 || tune >= kTuneCount || !s_audio.opened || !s_audio.sounds_on || !s_audio.tune_loaded[tune])
        return;
    audio_backend_sound_volume(s_audio.tunes[tune], s_audio.master * 0.8f);
    audio_backend_sound_play(s_audio.tunes[tune]);
}

// ------------------------------------------------------------------ introduction

void audio_intro_begin(const Resources *res) {
    s_audio.intro_res = res;
    s_audio.intro_prev = s_audio.opened ? s_audio.active : s_audio.wanted;
    s_audio.intro_wanted = true;
    s_audio.intro_asked = frame_host_time();
    s_audio.intro_gain = 1.0f;
    if (!s_audio.opened) {
        // A worker that runs starts the intro when it finishes.
        if (s_worker_started || s_worker_abandoned || s_audio.status != AUDIO_PENDING) return;
        start_opening(res);
        if (!s_audio.opened) return;
    }
    if (!res || !res->audio.track_intro[0] || s_audio.intro_loaded) return;
    load_intro_stream(res);
    audio_set_track(TRACK_INTRO);
}

void audio_intro_gain(float gain) {
    s_audio.intro_gain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
}

void audio_intro_sound(const char *path, float gain) {
    if (!s_audio.opened || !s_audio.intro_wanted || !path || !path[0]) return;
    char key[128];
    std::snprintf(key, sizeof key, "%s", path);
    int slot = -1;
    for (int i = 0; i < s_audio.clip_count && slot < 0; i++)
        if (std::strcmp(s_audio.clips[i].path, key) == 0) slot = s_audio.clips[i].slot;
    if (slot < 0) {
        if (s_audio.clip_count >= kClipMax) return;
        slot = load_sound(key);
        if (slot < 0) return;
        IntroClip &clip = s_audio.clips[s_audio.clip_count++];
        std::memcpy(clip.path, key, sizeof clip.path);
        clip.slot = slot;
    }
    audio_backend_sound_volume(slot, s_audio.master * 0.8f * gain * s_audio.intro_gain);
    audio_backend_sound_play(slot);
}

void audio_intro_end() {
    free_clips();
    s_audio.intro_wanted = false;
    s_audio.intro_gain = 1.0f;
    if (s_audio.opened && s_audio.active == TRACK_INTRO) {
        int stream = track_stream(TRACK_INTRO);
        if (stream >= 0 && audio_backend_stream_playing(stream)) audio_backend_stream_stop(stream);
        s_audio.active = TRACK_NONE;
    }
    if (s_audio.intro_loaded) audio_backend_stream_free(s_audio.intro);
    s_audio.intro = -1;
    s_audio.intro_loaded = false;
    if (s_audio.opened)
        audio_set_track(s_audio.intro_prev);
    else
        s_audio.wanted = s_audio.intro_prev;
}

void audio_intro_levels(float *music, float *effects) {
    if (music) *music = 0.5f;
    if (effects) *effects = 0.8f;
}

// ------------------------------------------------------------------ state

int audio_active_track() {
    return s_audio.active;
}

float audio_duck_level() {
    return s_audio.duck;
}

float audio_music_volume() {
    return s_audio.music_volume;
}

bool audio_music_playing() {
    int stream = track_stream(s_audio.active);
    return stream >= 0 && audio_backend_stream_playing(stream);
}

bool audio_tune_loaded(int tune) {
    return tune >= 0 && tune < kTuneCount && s_audio.tune_loaded[tune];
}

bool audio_tune_playing(int tune) {
    return audio_tune_loaded(tune) && audio_backend_sound_playing(s_audio.tunes[tune]);
}

int audio_intro_clips_cached() {
    return s_audio.clip_count;
}
