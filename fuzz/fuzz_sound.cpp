// A pack's sound or music file (the first byte chooses WAV or Ogg): decoded
// whole to mono, loaded as a sound or opened as a stream and mixed for a
// moment, or refused; never much more than the length limit allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/platform_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const bool ogg = data[0] & 1;
    const char *type = ogg ? ".ogg" : ".wav";
    ++data;
    --size;
    constexpr int rate = 11025, max_seconds = 4;
    float *samples = nullptr;
    size_t count = 0;
    if (platform_audio_decode_mono(type, data, size, rate, max_seconds, &samples, &count)) {
        // The resampler may add a few frames at the end, never a whole second.
        if (!samples || count == 0 || count > size_t(rate) * (max_seconds + 1)) std::abort();
        // Read every sample the count claims, so a short block shows.
        volatile float sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum = sum + samples[i];
    } else if (samples || count) {
        std::abort();
    }
    std::free(samples);

    static float mix[2 * 512];
    if (ogg) {
        const int stream = platform_stream_load(type, data, size, true);
        if (stream >= 0) {
            platform_stream_play(stream);
            for (int i = 0; i < 4; ++i)
                platform_audio_mix(mix, 512);
            platform_stream_free(stream);
        }
    } else {
        const int sound = platform_sound_load(type, data, size);
        if (sound >= 0) {
            platform_sound_play(sound);
            platform_audio_mix(mix, 512);
            platform_sound_free(sound);
        }
    }
    return 0;
}
