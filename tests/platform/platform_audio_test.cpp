// The mixer run offline: sounds and streams, their volume, ends, loops and
// rewinds, decoding to mono samples, and opening the device.
#include "platform/platform_audio.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "input/frame_host.h"
#include "resources/resources.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace {

// Mixes frames and returns the loudest sample.
float mix_peak(int frames, std::vector<float> *keep = nullptr) {
    // The buffer starts at 7, far outside the mixer's range of -1 to 1, so a sample the mixer
    // leaves unwritten turns up as a peak of 7.
    std::vector<float> out(static_cast<size_t>(frames) * AUDIO_CHANNELS, 7.0f);
    platform_audio_mix(out.data(), frames);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    if (keep) *keep = out;
    return peak;
}

// Mixes in blocks until the sound or stream stops; the frames that took.
int frames_until_stopped(bool (*playing)(int), int handle, int limit) {
    int frames = 0;
    // The count moves in steps of 64, so a sound of 480 frames is reported as 512. The limit ends
    // the loop for something that never stops.
    while (playing(handle) && frames < limit) {
        mix_peak(64);
        frames += 64;
    }
    return frames;
}

int load_wav(const std::vector<unsigned char> &wav) {
    return platform_sound_load(".wav", wav.data(), wav.size());
}

TEST(PlatformAudio, SoundPlaysAtItsVolumeAndStopsAtItsEnd) {
    // 480 frames at the mix rate need no resampling, so positions can be counted exactly. The
    // amplitude 16384 is half of 32768, hence the peak of 0.5.
    int s = load_wav(wav_square(AUDIO_RATE, 1, 480, 48, 16384));
    ASSERT_GE(s, 0);
    EXPECT_EQ(mix_peak(128), 0.0f);  // loaded is not playing
    EXPECT_FALSE(platform_sound_playing(s));
    platform_sound_play(s);
    EXPECT_TRUE(platform_sound_playing(s));
    std::vector<float> out;
    EXPECT_NEAR(mix_peak(128, &out), 0.5f, 0.01f);
    EXPECT_EQ(out[0], out[1]);  // mono reaches both sides
    platform_sound_volume(s, 0.5f);
    EXPECT_NEAR(mix_peak(128), 0.25f, 0.01f);
    platform_sound_volume(s, 3.0f);  // clamped to 1
    EXPECT_NEAR(mix_peak(128), 0.5f, 0.01f);
    // Three blocks of 128 make 384 of the 480 frames, so it still plays; the next block reaches
    // 512 and passes the end.
    EXPECT_TRUE(platform_sound_playing(s));
    mix_peak(128);
    EXPECT_FALSE(platform_sound_playing(s));
    EXPECT_EQ(mix_peak(64), 0.0f);

    // Playing again starts from the beginning, also while it still plays.
    platform_sound_play(s);
    // After 400 frames only 80 are left. Had the second play call not started over, the next 400
    // would run past the end and the sound would have stopped.
    mix_peak(400);
    platform_sound_play(s);
    mix_peak(400);
    EXPECT_TRUE(platform_sound_playing(s));
    platform_sound_stop(s);
    EXPECT_FALSE(platform_sound_playing(s));
    platform_sound_free(s);
}

TEST(PlatformAudio, SoundsAreConvertedToTheMixRate) {
    int s = load_wav(wav_square(22050, 2, 2205, 50, 8000));  // 0.1 s
    ASSERT_GE(s, 0);
    platform_sound_play(s);
    int frames = frames_until_stopped(platform_sound_playing, s, AUDIO_RATE);
    // 2205 frames at 22050 per second last 0.1 s, a tenth of AUDIO_RATE in mixed frames. The
    // tolerance takes in the rounding up to blocks of 64.
    EXPECT_NEAR(frames, AUDIO_RATE / 10, 128);
    platform_sound_free(s);
}

// What SDL's own conversion in one step makes of a WAV file: floats, stereo,
// at the mix rate.
std::vector<float> sdl_stereo(const std::vector<unsigned char> &wav) {
    SDL_AudioSpec spec;
    Uint8 *data = nullptr;
    Uint32 length = 0;
    // The 1 tells SDL to close the memory reader itself, so there is nothing to close here on
    // either outcome.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &data,
                        &length))
        return {};
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, AUDIO_CHANNELS,
                                   AUDIO_RATE);
    // SDL converts in place, and the data can grow on the way. The buffer is therefore len_mult
    // times the input's length, although only len_cvt bytes of it are the result.
    std::vector<Uint8> buffer(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    int bytes = static_cast<int>(length);
    if (needed > 0) {
        if (SDL_ConvertAudio(&cvt) != 0) return {};
        bytes = cvt.len_cvt;
    }
    // The target format is AUDIO_F32SYS, so the converted bytes are floats in the machine's own
    // byte order, left and right in turn.
    const float *samples = reinterpret_cast<const float *>(buffer.data());
    return std::vector<float>(samples, samples + size_t(bytes) / sizeof(float));
}

// However a sound is converted on loading, alone or with others side by side,
// it holds exactly the samples of SDL's plain conversion of the whole file,
// also when it is mixed in blocks that do not divide it.
TEST(PlatformAudio, SoundsHoldTheSamplesOfOnePlainConversion) {
    struct Case {
        const char *name;
        int rate, channels, frames, period;
    };
    const Case cases[] = {
        {"mono resampled", 22050, 1, 2205, 50},
        {"mono at 11025", 11025, 1, 1103, 30},
        {"mono at the mix rate", AUDIO_RATE, 1, 480, 48},
        {"stereo resampled", 22050, 2, 2205, 50},
    };
    constexpr int kCases = sizeof cases / sizeof cases[0];
    std::vector<std::vector<unsigned char>> wavs;
    for (const Case &c : cases)
        wavs.push_back(wav_square(c.rate, c.channels, c.frames, c.period, 8000));
    const char *types[kCases];
    const unsigned char *bytes[kCases];
    size_t sizes[kCases];
    for (int i = 0; i < kCases; ++i) {
        types[i] = ".wav";
        // These are pointers into wavs, which stays alive and unchanged until both rounds are
        // over.
        bytes[i] = wavs[size_t(i)].data();
        sizes[i] = wavs[size_t(i)].size();
    }
    // Each round loads the same files, first one by one and then as one batch. The batch's handles
    // come back in the order the files were given, so cases[i] and handles[i] belong together in
    // both rounds.
    for (bool together : {false, true}) {
        int handles[kCases];
        if (together) {
            platform_sounds_begin(kCases, types, bytes, sizes);
            ASSERT_EQ(platform_sounds_finish(handles), kCases);
        } else {
            for (int i = 0; i < kCases; ++i)
                handles[i] = load_wav(wavs[size_t(i)]);
        }
        for (int i = 0; i < kCases; ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + (together ? ", loaded together" : ", loaded alone"));
            std::vector<float> want = sdl_stereo(wavs[size_t(i)]);
            ASSERT_FALSE(want.empty());
            int s = handles[i];
            ASSERT_GE(s, 0);
            platform_sound_play(s);
            std::vector<float> got;
            const int frames = static_cast<int>(want.size() / AUDIO_CHANNELS);
            // The last block is shortened so that exactly as many frames are mixed as the
            // conversion holds: 480 frames go as 333 and 147. A sound that is still playing
            // afterwards is therefore too long.
            for (int done = 0; done < frames; done += 333) {
                std::vector<float> block;
                mix_peak(std::min(333, frames - done), &block);
                got.insert(got.end(), block.begin(), block.end());
            }
            EXPECT_FALSE(platform_sound_playing(s)) << "the sound is as long as the conversion";
            ASSERT_EQ(got.size(), want.size());
            size_t first_off = 0;
            // The samples have to be equal bit for bit in value, with no tolerance. Searching for
            // the first difference lets a failure report one index instead of two whole buffers.
            while (first_off < got.size() && got[first_off] == want[first_off])
                ++first_off;
            EXPECT_EQ(first_off, got.size()) << "first sample that differs";
        }
        for (int s : handles)
            platform_sound_free(s);
    }
}

// Sounds loaded together answer each for itself: one that does not decode
// leaves -1 in its place and the others load.
TEST(PlatformAudio, SoundsLoadedTogetherAnswerEachForItself) {
    std::vector<unsigned char> mono = wav_square(22050, 1, 2205, 50, 8000);
    std::vector<unsigned char> stereo = wav_square(22050, 2, 2205, 50, 8000);
    // Twenty bytes end right after the format chunk's length field, before the format itself.
    std::vector<unsigned char> cut(mono.begin(), mono.begin() + 20);
    const char *types[] = {".wav", ".wav", ".ogg", ".WAV"};
    // The third entry holds good WAV data but is labelled .ogg, so it is refused for its type
    // alone. The fourth shows that the case of the suffix does not matter.
    const unsigned char *bytes[] = {mono.data(), cut.data(), mono.data(), stereo.data()};
    const size_t sizes[] = {mono.size(), cut.size(), mono.size(), stereo.size()};
    EXPECT_EQ(platform_sounds_finish(nullptr), 0) << "nothing begun";
    // Loading and freeing one sound tells which handle the next load will get. If the dropped
    // batch below kept its sound, that handle would be taken and handles[0] would differ.
    const int lowest_free = load_wav(mono);
    platform_sound_free(lowest_free);
    // A batch begun again drops the one before: its sounds are freed, not kept.
    platform_sounds_begin(2, types, bytes, sizes);
    // Filled with 7 so that the -1 expected for a refused sound can only come from the finish
    // call.
    int handles[4] = {7, 7, 7, 7};
    platform_sounds_begin(4, types, bytes, sizes);
    // The result counts the sounds begun, not those that loaded: it is 4 although two of them are
    // refused.
    ASSERT_EQ(platform_sounds_finish(handles), 4);
    EXPECT_EQ(platform_sounds_finish(handles), 0) << "finished already";
    EXPECT_EQ(handles[0], lowest_free) << "the dropped batch's sound was freed";
    EXPECT_EQ(handles[1], -1) << "a cut file";
    EXPECT_EQ(handles[2], -1) << "not a WAV type";
    EXPECT_GE(handles[3], 0);
    EXPECT_NE(handles[0], handles[3]);
    for (int s : {handles[0], handles[3]}) {
        platform_sound_play(s);
        EXPECT_NEAR(frames_until_stopped(platform_sound_playing, s, AUDIO_RATE), AUDIO_RATE / 10, 128);
        platform_sound_free(s);
    }
}

TEST(PlatformAudio, TheMixIsClampedToFullScale) {
    // The first sound is silent and adds nothing. The other two reach 26000 / 32768, about 0.79
    // each, and run in step, so their sum of about 1.59 must be cut to 1.
    int a = load_wav(wav_square(AUDIO_RATE, 1, 4800, 0, 0));
    std::vector<unsigned char> loud = wav_square(AUDIO_RATE, 1, 4800, 96, 26000);
    int b = load_wav(loud);
    int c = load_wav(loud);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    platform_sound_play(a);
    platform_sound_play(b);
    platform_sound_play(c);
    EXPECT_EQ(mix_peak(256), 1.0f);
    for (int h : {a, b, c})
        platform_sound_free(h);
}

TEST(PlatformAudio, UnusableSoundsAreRefused) {
    std::vector<unsigned char> good = wav_square(8000, 1, 800, 20, 1000);
    // One second longer than the longest sound accepted; the format is otherwise the same as that
    // of the good file.
    std::vector<unsigned char> too_long = wav_square(8000, 1, 8000 * (AUDIO_MAX_SOUND_SECONDS + 1), 20, 1000);
    // Thirty bytes end in the middle of the format chunk's contents.
    std::vector<unsigned char> cut(good.begin(), good.begin() + 30);
    std::vector<unsigned char> garbage(200, 0x5a);
    EXPECT_EQ(platform_sound_load(".ogg", good.data(), good.size()), -1);
    EXPECT_EQ(platform_sound_load(nullptr, good.data(), good.size()), -1);
    EXPECT_EQ(load_wav(too_long), -1);
    EXPECT_EQ(load_wav(cut), -1);
    EXPECT_EQ(load_wav(garbage), -1);
    EXPECT_EQ(platform_sound_load(".wav", nullptr, 0), -1);
    // Chunks that claim more than the file holds (the data chunk's length
    // stands at 40, the format chunk's at 16).
    for (size_t at : {size_t(40), size_t(16)}) {
        std::vector<unsigned char> claims = good;
        // Lengths in a WAV file are little-endian, so the byte at + 3 is the highest one. 0xC0
        // there claims at least 0xC0000000 bytes, 3 GiB, and would be negative as a signed 32-bit
        // number.
        claims[at + 3] = 0xC0;
        EXPECT_EQ(load_wav(claims), -1) << at;
        float *samples = nullptr;
        size_t count = 0;
        EXPECT_FALSE(platform_audio_decode_mono(".wav", claims.data(), claims.size(), 8000, 5, &samples, &count));
    }
    int s = platform_sound_load(".WAV", good.data(), good.size());
    EXPECT_GE(s, 0);
    platform_sound_free(s);
}

// A WAV file whose data holds no samples is a silent sound, and nothing to decode.
TEST(PlatformAudio, WavWithoutSamplesIsSilence) {
    std::vector<unsigned char> empty = wav_square(22050, 1, 0, 0, 0);
    int s = load_wav(empty);
    ASSERT_GE(s, 0);
    platform_sound_play(s);
    // Playing a sound of no frames must not leave it marked as playing, since a caller waiting for
    // its end would otherwise depend on another mix.
    EXPECT_FALSE(platform_sound_playing(s));
    EXPECT_EQ(mix_peak(64), 0.0f);
    platform_sound_free(s);
    float *samples = nullptr;
    // Starts at 7 to show that a failed decode sets the count to zero.
    size_t count = 7;
    EXPECT_FALSE(platform_audio_decode_mono(".wav", empty.data(), empty.size(), 22050, 5, &samples, &count));
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST(PlatformAudio, HandlesRunOutAndStaleHandlesDoNothing) {
    std::vector<unsigned char> wav = wav_square(8000, 1, 80, 20, 1000);
    std::vector<int> handles;
    // Filling the table takes every slot, so this test relies on the ones before it having freed
    // their sounds.
    for (int i = 0; i < AUDIO_MAX_SOUNDS; ++i) {
        int h = load_wav(wav);
        ASSERT_GE(h, 0) << i;
        handles.push_back(h);
    }
    EXPECT_EQ(load_wav(wav), -1);
    platform_sound_free(handles[5]);
    int again = load_wav(wav);
    // A freed slot is handed out again. As the new handle equals handles[5], the loop below frees
    // it along with the rest.
    EXPECT_EQ(again, handles[5]);
    for (int h : handles)
        platform_sound_free(h);
    // A negative handle, AUDIO_MAX_SOUNDS itself and a handle already freed: each call has to
    // ignore them, and playing reports false.
    for (int h : {-1, AUDIO_MAX_SOUNDS, handles[0]}) {
        platform_sound_play(h);
        platform_sound_volume(h, 1.0f);
        EXPECT_FALSE(platform_sound_playing(h));
    }
    EXPECT_EQ(mix_peak(64), 0.0f);
}

class StreamTest : public testing::Test {
   protected:
    // Makes a quarter of a second of a 440 Hz tone, mono, for each test. If that fails, the
    // assertion keeps the test body from running, so no test works on an empty file.
    void SetUp() override {
        std::string why;
        ogg = ogg_sine(44100, 1, 0.25, 440.0, &why);
        ASSERT_FALSE(ogg.empty()) << why;
    }
    std::vector<unsigned char> ogg;
};

TEST_F(StreamTest, StreamThatDoesNotLoopEndsAndCanPlayAgain) {
    int s = platform_stream_load(".ogg", ogg.data(), ogg.size(), false);
    ASSERT_GE(s, 0);
    EXPECT_FALSE(platform_stream_playing(s));
    EXPECT_EQ(mix_peak(256), 0.0f);
    platform_stream_play(s);
    EXPECT_NEAR(mix_peak(1024), 0.5f, 0.05f);
    // The 1024 frames mixed for the peak check belong to the playing time and are added back; the
    // total should be near a quarter of AUDIO_RATE.
    int frames = 1024 + frames_until_stopped(platform_stream_playing, s, AUDIO_RATE);
    EXPECT_NEAR(frames, AUDIO_RATE / 4, 2048);
    EXPECT_FALSE(platform_stream_playing(s));
    platform_stream_play(s);  // from the start again
    EXPECT_TRUE(platform_stream_playing(s));
    EXPECT_GT(mix_peak(1024), 0.3f);
    platform_stream_free(s);
}

TEST_F(StreamTest, LoopingStreamGoesOnAndStopRewinds) {
    int s = platform_stream_load(".ogg", ogg.data(), ogg.size(), true);
    ASSERT_GE(s, 0);
    platform_stream_play(s);
    std::vector<float> first;
    // Keeps the opening of the stream, to be compared with what plays after stop and play.
    mix_peak(512, &first);
    mix_peak(AUDIO_RATE);  // four times its length
    EXPECT_TRUE(platform_stream_playing(s));
    EXPECT_GT(mix_peak(512), 0.3f);
    platform_stream_stop(s);
    EXPECT_FALSE(platform_stream_playing(s));
    EXPECT_EQ(mix_peak(256), 0.0f);
    platform_stream_play(s);
    std::vector<float> again;
    mix_peak(512, &again);
    ASSERT_EQ(first.size(), again.size());
    // Stop has to take the decoder back to the start as well as silence it. Resuming where the
    // stream stood would give the tone at another phase, and the samples would not match.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_NEAR(first[i], again[i], 1e-5f) << i;
    // The stream loops and is still playing, so the silence here comes from the volume alone.
    platform_stream_volume(s, 0.0f);
    EXPECT_EQ(mix_peak(256), 0.0f);
    platform_stream_free(s);
    EXPECT_FALSE(platform_stream_playing(s));
}

TEST_F(StreamTest, UnusableStreamsAreRefused) {
    std::vector<unsigned char> garbage(500, 0x33);
    // The first page has a 27-byte header, a table of one byte and a 30-byte packet; 40 bytes end
    // inside that packet.
    std::vector<unsigned char> cut(ogg.begin(), ogg.begin() + 40);
    EXPECT_EQ(platform_stream_load(".wav", ogg.data(), ogg.size(), false), -1);
    EXPECT_EQ(platform_stream_load(".ogg", garbage.data(), garbage.size(), false), -1);
    EXPECT_EQ(platform_stream_load(".ogg", cut.data(), cut.size(), false), -1);
    EXPECT_EQ(platform_stream_load(".ogg", nullptr, 0, true), -1);
}

// A comment header whose count or lengths run past the header itself is
// refused before the decoder sizes anything by them.
TEST_F(StreamTest, CommentHeaderThatDoesNotFitIsRefused) {
    // An Ogg page is a 27-byte header, a table whose length stands in byte 26, and the body. The
    // first body is the 30-byte identification packet, so with one table entry the second page
    // starts at 27 + 1 + 30 = 58.
    const size_t second_page = 27 + ogg[26] + 30;
    ASSERT_EQ(std::memcmp(ogg.data() + second_page, "OggS", 4), 0);
    const size_t packet = second_page + 27 + ogg[second_page + 26];
    ASSERT_EQ(ogg[packet], 3);  // the comment header
    // In the packet, a type byte and the six letters "vorbis" come before the vendor's length at
    // offset 7. Its text starts at 11 and the comment count follows it. Two bytes of the length
    // are enough for a vendor text under 65536 bytes.
    const size_t vendor = ogg[packet + 7] | (ogg[packet + 8] << 8);
    const size_t count_at = packet + 11 + vendor;
    struct Case {
        const char *name;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"vendor longer than the header", packet + 7, 0xFFFFFFF0u},
        {"count that wraps the list's size", count_at, 0x20000001u},
        {"count past the header", count_at, 0x7FFFFFFFu},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> bad = ogg;
        // Writes the value lowest byte first, as Vorbis stores it: 0x20000001 becomes 01 00 00 20.
        for (int i = 0; i < 4; ++i)
            bad[c.at + i] = static_cast<unsigned char>(c.value >> (8 * i));
        EXPECT_EQ(platform_stream_load(".ogg", bad.data(), bad.size(), false), -1) << c.name;
        float *samples = nullptr;
        size_t count = 0;
        EXPECT_FALSE(platform_audio_decode_mono(".ogg", bad.data(), bad.size(), 22050, 5, &samples, &count))
            << c.name;
        EXPECT_EQ(samples, nullptr) << c.name;
    }
}

// A file cut anywhere is refused or plays what it holds, and leaves nothing
// of the decoder behind (the sanitizer's leak check sees the rest).
TEST_F(StreamTest, FilesCutAnywhereAreHandled) {
    // Lengths of 1, 38, 75 and so on put the cut at many different places, in the headers as well
    // as in the audio data.
    for (size_t length = 1; length < ogg.size(); length += 37) {
        std::vector<unsigned char> cut(ogg.begin(), ogg.begin() + static_cast<long>(length));
        int s = platform_stream_load(".ogg", cut.data(), cut.size(), false);
        // Either answer is allowed. A stream that is accepted must also survive being mixed up to
        // and past the place of the cut.
        if (s >= 0) {
            platform_stream_play(s);
            mix_peak(2048);
            platform_stream_free(s);
        }
        float *samples = nullptr;
        size_t count = 0;
        if (platform_audio_decode_mono(".ogg", cut.data(), cut.size(), 22050, 5, &samples, &count)) {
            EXPECT_GT(count, 0u);
        }
        // Runs after a failed decode as well: the pointer is then still null, and free does
        // nothing with null.
        std::free(samples);
    }
}

TEST_F(StreamTest, FilesDecodeToMonoAtTheAskedRate) {
    std::vector<unsigned char> wav = wav_square(22050, 2, 11025, 50, 8000);  // 0.5 s
    struct Case {
        const char *type;
        const std::vector<unsigned char> *bytes;
        // The count at 44100 per second: half a second of WAV gives 22050 and a quarter of a
        // second of Ogg gives 11025. The two WAV channels become one, so they do not double it.
        size_t expect;
        size_t slack;
    } cases[] = {{".wav", &wav, 22050, 64}, {".ogg", &ogg, 11025, 1024}};
    for (const Case &c : cases) {
        float *samples = nullptr;
        size_t count = 0;
        ASSERT_TRUE(
            platform_audio_decode_mono(c.type, c.bytes->data(), c.bytes->size(), 44100, 10, &samples, &count))
            << c.type;
        EXPECT_NEAR(double(count), double(c.expect), double(c.slack)) << c.type;
        float peak = 0.0f;
        for (size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        EXPECT_GT(peak, 0.2f) << c.type;
        std::free(samples);
    }
    // Both start with values that are not empty, so the checks show that a refusal resets them.
    // The pointer is never followed.
    float *samples = reinterpret_cast<float *>(1);
    size_t count = 9;
    std::vector<unsigned char> long_wav = wav_square(8000, 1, 8000 * 3, 20, 1000);
    // Three seconds against a limit of two: a file that is too long is refused as a whole, not
    // shortened.
    EXPECT_FALSE(
        platform_audio_decode_mono(".wav", long_wav.data(), long_wav.size(), 44100, 2, &samples, &count));
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(platform_audio_decode_mono(".mp3", ogg.data(), ogg.size(), 44100, 10, &samples, &count));
}

TEST(PlatformAudioDevice, OpensWithTheDummyDriverAndReportsWhenNoneOpens) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(platform_audio_open());
        EXPECT_FALSE(platform_audio_ready());
        // A failed opening must also take SDL's audio subsystem down again.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(platform_audio_open());
    EXPECT_TRUE(platform_audio_ready());
    // Opening twice succeeds but does not count up: the single close below is enough to stop the
    // audio subsystem.
    EXPECT_TRUE(platform_audio_open());  // already open
    platform_audio_close();
    EXPECT_FALSE(platform_audio_ready());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The audio service gives up waiting for an opening after two seconds at
// shut-down; the window's close that follows must not stop SDL's subsystems
// while the worker is still inside SDL's audio start. SDL's file driver
// writing into a pipe that nobody reads yet makes an opening that hangs until
// the test lets it go.
TEST(PlatformAudioDevice, AnOpeningLeftBehindAtShutDownKeepsSdlUpUntilItEnds) {
    // The file driver is not built into each SDL, so it is looked up by name and the test is
    // skipped without it.
    bool disk = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        disk = disk || std::strcmp(SDL_GetAudioDriver(i), "disk") == 0;
    if (!disk) GTEST_SKIP() << "SDL has no file audio driver";
    TempDir dir;
    const std::string fifo = dir / "device";
    // Opening a pipe for writing blocks until someone opens it for reading, which is what holds
    // SDL's opening until the reader thread starts.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    // Held by pointer so that it can be undone in the middle of the test.
    auto driver = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", fifo.c_str());
    Resources res{};
    ASSERT_TRUE(frame_host_window_open(64, 48, "audio"));
    testing::internal::CaptureStdout();
    audio_init(&res);
    audio_shutdown();
    testing::internal::GetCapturedStdout();
    // The shut-down returned without the opening having ended, so the status is still pending.
    EXPECT_EQ(audio_status(), AUDIO_PENDING);
    frame_host_window_close();
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL's video stopped while the audio start ran";

    // The device comes free; whatever it plays is drained until it closes.
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
        }
        if (fd >= 0) close(fd);
    });
    // The old setting is undone before the new one is made; the other way round, undoing it would
    // overwrite "dummy".
    driver.reset();
    ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
    // The next start closes what the left-behind opening opened and opens anew.
    testing::internal::CaptureStdout();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The old opening may still be running on the first tries, so init and tick are repeated every
    // 5 ms. The deadline turns an opening that never ends into a failed check on the status.
    while (audio_status() != AUDIO_READY && std::chrono::steady_clock::now() < until) {
        audio_init(&res);
        audio_tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(audio_status(), AUDIO_READY);
    // Returns only once the pipe's writing end is closed, so getting past this line shows that the
    // left-behind device was closed.
    reader.join();  // the file driver's device was closed
    audio_shutdown();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // The subsystems kept up go down with the next window's close.
    ASSERT_TRUE(frame_host_window_open(64, 48, "again"));
    frame_host_window_close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
