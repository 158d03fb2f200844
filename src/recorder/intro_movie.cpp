// The pack's introduction rendered off-line to an MP4 movie: every frame at 15
// a second drawn and stored as a picture, and its music and sounds mixed into
// one mono track.
#include "recorder/intro_movie.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"
#include "pack/pack_stack.h"
#include "platform/platform_audio.h"
#include "platform/platform_image.h"
#include "recorder/mp4_assembly.h"
#include "recorder/qoi_image.h"
#include "resources/intro.h"
#include "resources/resources.h"
#include "screens/intro_show.h"

namespace {

// Music may run as long as the longest script; clips are cut by the script.
constexpr int CLIP_MAX_SECONDS = static_cast<int>(INTRO_TIME_MAX);

void print_cue_sheet(const IntroScript &script) {
    std::printf("[intro-movie] cue sheet (%d scenes, %.1f s):\n", script.scene_count, script.total_length);
    for (int i = 0; i < script.scene_count; ++i) {
        const IntroScene &s = script.scenes[i];
        std::printf("  %-10s %6.1f s  +%5.1f s  (%d beats)\n", s.id, s.start, s.length, s.beat_count);
    }
}

// Used both when the pictures are written and when they are deleted, so the two agree on every
// name; frame 7 becomes tick_000007.qoi.
std::string picture_name(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "tick_%06d.qoi", k);
    return name;
}

// Draws and stores frames 0 to last; false when the manifest cannot be made.
bool render_frames(Resources *res, RenderTarget *target, const std::string &folder, int last) {
    const std::string manifest_path = folder + "/manifest.ndjson";
    FILE *manifest = std::fopen(manifest_path.c_str(), "w");
    if (!manifest) {
        std::printf("[intro-movie] cannot write %s\n", manifest_path.c_str());
        return false;
    }
    for (int k = 0; k <= last; ++k) {
        // The time comes from the frame number and not from a running sum, so no rounding error
        // builds up: frame 30 is drawn at exactly 2.0 s.
        intro_gallery_draw(target, res, double(k) / INTRO_MOVIE_FPS);
        const std::string name = picture_name(k);
        Image image{};
        // A picture that is not stored shows up when the movie is assembled.
        if (platform_target_read(*target, &image)) qoi_write((folder + "/" + name).c_str(), image);
        platform_image_free(&image);
        // Whole-number division gives stamps of 0, 66, 133 and 200 ms, so gaps alternate between
        // 66 and 67 ms without drifting from the script. The "png" key holds a .qoi name here; the
        // assembly picks the decoder by extension, not by key.
        std::fprintf(manifest, "{\"seq\":%d,\"ms\":%lld,\"png\":\"%s\"}\n", k + 1,
                     static_cast<long long>(k) * 1000 / INTRO_MOVIE_FPS, name.c_str());
        if (k % 150 == 0) std::printf("[intro-movie] %d / %d frames\n", k, last);
    }
    // Closing flushes the buffered lines; the encoder reads this file by name afterwards and would
    // otherwise miss its end.
    std::fclose(manifest);
    return true;
}

// Deletes just the names this run could have written. rmdir refuses a folder that still holds
// something, so foreign files in it survive together with the folder.
void remove_frames(const std::string &folder, int last) {
    for (int k = 0; k <= last; ++k)
        unlink((folder + "/" + picture_name(k)).c_str());
    unlink((folder + "/manifest.ndjson").c_str());
    rmdir(folder.c_str());
}

// The result points into the vector: callers subtract clips.data() from it to get an index, and it
// stops being valid once the vector grows.
const IntroClip *find_clip(const std::vector<IntroClip> &clips, const char *path) {
    for (const IntroClip &c : clips)
        if (c.path == path) return &c;
    return nullptr;
}

// Rounds to the nearest sample, so 0.5 s at 44100 Hz is sample 22050. A negative time, or one that
// is not a number, becomes sample 0 and cannot wrap to a huge index.
size_t sample_at(double seconds, int rate) {
    const double s = std::round(seconds * rate);
    return s > 0 ? static_cast<size_t>(s) : 0;
}

}  // namespace

std::vector<float> load_clip(const char *path, int rate) {
    std::vector<float> out;
    if (!path || !path[0]) return out;
    size_t size = 0;
    const unsigned char *bytes = LoadAssetBytes(path, &size);
    if (!bytes || size == 0) return out;
    // The extension, dot included, tells the decoder which format to expect; a path without a dot
    // yields an empty clip.
    const char *dot = std::strrchr(path, '.');
    float *samples = nullptr;
    size_t count = 0;
    if (dot && platform_audio_decode_mono(dot, bytes, size, rate, CLIP_MAX_SECONDS, &samples, &count))
        out.assign(samples, samples + count);
    // The samples were copied into the vector above. Freeing null does nothing, so a failed decode
    // takes the same way out.
    std::free(samples);
    UnloadAssetBytes(bytes);
    return out;
}

void intro_mix_render(const IntroScript *script, int rate, const std::vector<float> *music,
                      const std::vector<IntroClip> &clips, float master, float *out, size_t out_length) {
    if (!script || !out || rate <= 0) return;
    float music_level = 0.0f, effects_level = 0.0f;
    audio_intro_levels(&music_level, &effects_level);
    // The music's gain is worked out again for each sample, so it can change while the music
    // plays. Music longer than the output is cut; shorter music leaves the rest untouched.
    if (music) {
        const size_t n = std::min(out_length, music->size());
        for (size_t i = 0; i < n; ++i)
            out[i] += (*music)[i] * master * music_level * float(intro_sound_gain(script, double(i) / rate));
    }
    // Every start of each clip, in order: a sound stops where its file next starts.
    std::vector<std::vector<double>> starts(clips.size());
    for (int b = 0; b < script->beat_count; ++b) {
        const IntroBeat &beat = script->beats[b];
        for (int j = 0; j < beat.sound_count; ++j)
            if (const IntroClip *clip = find_clip(clips, beat.sounds[j].file))
                starts[size_t(clip - clips.data())].push_back(beat.start + beat.sounds[j].at);
    }
    // Beats need not follow each other in time once their sounds' offsets are added, and the
    // binary search below needs a sorted list.
    for (std::vector<double> &list : starts)
        std::sort(list.begin(), list.end());

    for (int b = 0; b < script->beat_count; ++b) {
        const IntroBeat &beat = script->beats[b];
        for (int j = 0; j < beat.sound_count; ++j) {
            const IntroSound &sound = beat.sounds[j];
            const IntroClip *clip = find_clip(clips, sound.file);
            if (!clip || clip->samples.empty()) continue;
            const double start = beat.start + sound.at;
            const std::vector<double> &list = starts[size_t(clip - clips.data())];
            // Finds the first strictly later start of the same file. With starts at 1.0, 1.0 and
            // 2.5 s, both sounds at 1.0 play together and stop at 2.5, where a search including
            // equal times would silence them.
            const auto next = std::upper_bound(list.begin(), list.end(), start);
            const size_t end = next != list.end() ? std::min(out_length, sample_at(*next, rate)) : out_length;
            const size_t first = sample_at(start, rate);
            // Unlike the music, a sound keeps the gain that holds at its start for its whole
            // length.
            const float gain =
                float(intro_sound_gain(script, start)) * effects_level * master * float(sound.gain);
            // A sound that starts at or after the end writes nothing, because the bound is tested
            // before the first sample. Sums may pass 1.0 here; the caller limits them.
            for (size_t k = 0; k < clip->samples.size() && first + k < end; ++k)
                out[first + k] += clip->samples[k] * gain;
        }
    }
}

bool intro_mix_pcm(const Resources *res, int rate, std::vector<int16_t> *out) {
    out->clear();
    if (!res || rate <= 0) return false;
    const IntroScript &script = res->intro;
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (script.scene_count <= 0 || !(script.total_length > 0)) return false;

    std::vector<IntroClip> clips;
    bool any = false;
    for (int b = 0; b < script.beat_count; ++b) {
        for (int j = 0; j < script.beats[b].sound_count; ++j) {
            const char *file = script.beats[b].sounds[j].file;
            // Each file is decoded once however often it is used. One that failed stays in the
            // list with no samples, so it is not tried again.
            if (find_clip(clips, file)) continue;
            clips.push_back(IntroClip{file, load_clip(file, rate)});
            any = any || !clips.back().samples.empty();
        }
    }
    const std::vector<float> music = load_clip(res->audio.track_intro, rate);
    if (!any && music.empty()) return false;

    const size_t length = static_cast<size_t>(std::ceil(double(rate) * script.total_length));
    std::vector<float> mix(length, 0.0f);
    intro_mix_render(&script, rate, music.empty() ? nullptr : &music, clips, 1.0f, mix.data(), mix.size());
    out->resize(length);
    // Limiting comes before the conversion because loud overlaps would not fit 16 bits: 1.7
    // becomes 32767, 0.5 becomes 16384 and -1.0 becomes -32767.
    for (size_t i = 0; i < length; ++i)
        (*out)[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    return true;
}

int gallery_intro_movie(Resources *res, RenderTarget *target, const char *out_path) {
    if (!intro_available(res)) {
        std::printf("[intro-movie] this pack has no Introduction\n");
        return 2;
    }
    if (!target || !out_path || !out_path[0]) {
        std::printf("[intro-movie] encode failed: %s\n", "no output path");
        return 1;
    }
    const IntroScript &script = res->intro;
    print_cue_sheet(script);

    const std::string folder = std::string(out_path) + ".frames";
    mkdir(folder.c_str(), 0755);
    // The script's times are bounded when it loads, so the count fits.
    const int last = static_cast<int>(script.total_length * INTRO_MOVIE_FPS);
    // `last` is itself drawn, so a 10 s script gives frames 0 to 150, which is 151 pictures.
    if (!render_frames(res, target, folder, last)) {
        // The manifest is opened before any picture is drawn, so on this path the folder has
        // nothing of ours in it.
        rmdir(folder.c_str());
        return 1;
    }
    intro_release();

    std::vector<int16_t> samples;
    const bool sound = intro_mix_pcm(res, INTRO_MIX_RATE, &samples);
    // The track only borrows the vector's memory, so `samples` must stay alive and unchanged until
    // the encoder returns. With one channel, frames and samples are the same count.
    const PcmTrack pcm{samples.data(), static_cast<int64_t>(samples.size()), INTRO_MIX_RATE, 1};
    char message[256];
    const bool ok = mp4_encode_dir_av(folder.c_str(), out_path, sound ? &pcm : nullptr, nullptr, nullptr,
                                      message, sizeof message);
    // Runs before the result is looked at, so a failed encode leaves no pictures behind either.
    remove_frames(folder, last);
    if (!ok) {
        std::printf("[intro-movie] encode failed: %s\n", message);
        return 1;
    }
    std::printf("[intro-movie] wrote %s (%s)\n", out_path,
                sound ? "with its sound" : "silent: the intro has no sound");
    return 0;
}
