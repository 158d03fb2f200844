// The audio service on SDL's dummy audio driver: opening, tracks and tunes from
// a pack, ducking, options, the introduction and shutting down.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "platform/platform_audio.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Length and period are cut down to whole samples, so the pitch is approximate: at 22050 Hz a 440
// Hz tone gets a period of 50 samples, which is really 441 Hz.
std::vector<unsigned char> tone_wav(int rate, int channels, double seconds, double hz = 440.0) {
    return wav_square(rate, channels, int(rate * seconds), int(rate / hz), 8000);
}

// An encoder failure is recorded with its reason, but the empty result is still returned. EXPECT
// is needed here, since ASSERT can't be used in a function that returns a value.
std::vector<unsigned char> tone_ogg(int rate, int channels, double seconds) {
    std::string why;
    std::vector<unsigned char> ogg = ogg_sine(rate, channels, seconds, 440.0, &why);
    EXPECT_FALSE(ogg.empty()) << why;
    return ogg;
}

// Built from the iterator range, so zero bytes inside the sound data are kept.
std::string bytes_text(const std::vector<unsigned char> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A pack folder with the files given, pushed on the pack stack for the test,
// and a record whose audio paths name them.
class AudioTest : public ::testing::Test {
   protected:
    // The platform clock is injected and held at 0, so time in the service moves only when a test
    // sets it. Waits for the worker therefore use the real steady clock.
    void SetUp() override {
        dir_.write("game.json", "{}");
        res_ = std::make_unique<Resources>();
        platform_clock_inject(true);
        platform_clock_set(0.0);
    }

    // The service shuts down before the pack is popped, because its worker may still be loading
    // from that pack. The pop depends on pushed_, so tests that never pushed a pack leave the
    // stack alone.
    void TearDown() override {
        audio_shutdown();
        if (pushed_) pack_stack_pop();
        platform_clock_inject(false);
    }

    // Writes just the file. The matching path in res_ must be set separately, or the service won't
    // look for it.
    void add(const std::string &path, const std::vector<unsigned char> &bytes) {
        dir_.write(path, bytes_text(bytes));
    }

    // pushed_ is set last, so a failed open or push isn't followed by a pop in TearDown.
    void push_pack() {
        Pack *pack = pack_open(dir_.path().c_str());
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(pack_stack_push(pack));
        pushed_ = true;
    }

    // Every tune a short tone, the two looping tracks and the intro music.
    void full_pack(double tune_seconds = 0.3) {
        // The names and the fields are parallel arrays and must keep the same order. The tunes get
        // pitches from 300 to 700 Hz.
        const char *tunes[] = {"walk", "bump", "chest", "defeat", "victory"};
        char *fields[] = {res_->audio.tune_walk, res_->audio.tune_bump, res_->audio.tune_chest,
                          res_->audio.tune_defeat, res_->audio.tune_victory};
        for (int i = 0; i < 5; i++) {
            std::string path = std::string("audio/tune_") + tunes[i] + ".wav";
            add(path, tone_wav(22050, 1, tune_seconds, 300.0 + 100 * i));
            // The size is written out because fields holds plain pointers, for which sizeof would
            // give the size of a pointer and not of the array.
            std::snprintf(fields[i], 128, "%s", path.c_str());
        }
        add("audio/world.ogg", tone_ogg(22050, 1, 2.0));
        // The combat track is stereo and the other two are mono, so both layouts pass through the
        // decoder.
        add("audio/combat.ogg", tone_ogg(22050, 2, 2.0));
        add("audio/intro.ogg", tone_ogg(22050, 1, 1.0));
        std::snprintf(res_->audio.track_openworld, 128, "audio/world.ogg");
        std::snprintf(res_->audio.track_combat, 128, "audio/combat.ogg");
        std::snprintf(res_->audio.track_intro, 128, "audio/intro.ogg");
        push_pack();
    }

    // Ticks until the worker's opening is finished (real time, bounded).
    AudioStatus wait_open() {
        // Uses real time, as the injected clock stands still. If the limit passes, the result is
        // still AUDIO_PENDING, which fails the caller's check instead of hanging the test.
        auto until = std::chrono::steady_clock::now() + 10s;
        while (audio_status() == AUDIO_PENDING && std::chrono::steady_clock::now() < until) {
            audio_tick();
            std::this_thread::sleep_for(2ms);
        }
        return audio_status();
    }

    TempDir dir_;
    std::unique_ptr<Resources> res_;
    bool pushed_ = false;
    // Set when the fixture is constructed, before SetUp runs, and undone after TearDown. A test
    // can override it with a ScopedEnv of its own.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(AudioTest, OpensOnTheWorkerAndPlaysTunes) {
    full_pack();
    audio_init(res_.get());
    // Opening is asynchronous: audio_init returns with the status still pending, and the ticks in
    // wait_open bring it to ready.
    EXPECT_EQ(audio_status(), AUDIO_PENDING);
    ASSERT_EQ(wait_open(), AUDIO_READY);
    for (int t = TUNE_WALK; t <= TUNE_VICTORY; t++)
        EXPECT_TRUE(audio_tune_loaded(t)) << t;

    audio_play_tune(TUNE_CHEST);
    EXPECT_TRUE(audio_tune_playing(TUNE_CHEST));
    // A tune plays to its end and stops by itself.
    auto until = std::chrono::steady_clock::now() + 5s;
    // The tune lasts 0.3 s. The five-second limit matters only if it never stops, and then the
    // check below fails.
    while (audio_tune_playing(TUNE_CHEST) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(audio_tune_playing(TUNE_CHEST));

    audio_set_sounds_enabled(false);
    audio_play_tune(TUNE_BUMP);
    EXPECT_FALSE(audio_tune_playing(TUNE_BUMP));
    audio_set_sounds_enabled(true);
    // Numbers outside the range of tunes must be ignored; the valid tune played next shows that
    // the service still works.
    for (int bad : {-1, 5, 99})
        audio_play_tune(bad);
    audio_play_tune(TUNE_BUMP);
    EXPECT_TRUE(audio_tune_playing(TUNE_BUMP));
}

// A track asked for while the device is opening is remembered but not reported as active. It
// starts once the opening finishes, with no second request.
TEST_F(AudioTest, TrackAskedBeforeTheDeviceIsReadyStartsOnOpening) {
    full_pack();
    audio_init(res_.get());
    audio_set_track(TRACK_OPENWORLD);
    audio_set_track(TRACK_COMBAT);  // the last request wins
    EXPECT_EQ(audio_active_track(), TRACK_NONE);
    ASSERT_EQ(wait_open(), AUDIO_READY);
    EXPECT_EQ(audio_active_track(), TRACK_COMBAT);
    EXPECT_TRUE(audio_music_playing());
    // The device's own thread decodes the stream: a main thread that does not
    // tick for a while leaves the music playing.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(audio_music_playing());
    // With the device ready, a change of track takes effect within the call, before the next tick.
    audio_set_track(TRACK_OPENWORLD);
    EXPECT_EQ(audio_active_track(), TRACK_OPENWORLD);
    EXPECT_TRUE(audio_music_playing());
}

// Switching music off mutes it without forgetting the track, so switching it on again resumes
// without another audio_set_track. Full master volume gives a music volume of 0.5.
TEST_F(AudioTest, MusicOffKeepsTheTrackActiveAndSilent) {
    full_pack();
    audio_init_blocking(res_.get());
    ASSERT_EQ(audio_status(), AUDIO_READY);
    audio_set_master_volume(9);
    audio_set_music_enabled(false);
    audio_set_track(TRACK_OPENWORLD);
    audio_tick();
    EXPECT_EQ(audio_active_track(), TRACK_OPENWORLD);
    EXPECT_FALSE(audio_music_playing());
    EXPECT_FLOAT_EQ(audio_music_volume(), 0.0f);
    audio_set_music_enabled(true);
    audio_tick();
    EXPECT_TRUE(audio_music_playing());
    EXPECT_FLOAT_EQ(audio_music_volume(), 0.5f);
}

TEST_F(AudioTest, MasterVolumeScalesTheMusic) {
    full_pack();
    audio_init_blocking(res_.get());
    audio_set_track(TRACK_OPENWORLD);
    struct Case {
        int option;
        float music;
    };
    // The option is clamped to 0 to 9 and scales a music level of 0.5. So 3 gives 0.5 * 3 / 9,
    // about 0.167, while 12 counts as 9 and -4 as 0.
    for (Case c : {Case{9, 0.5f}, Case{0, 0.0f}, Case{12, 0.5f}, Case{-4, 0.0f}, Case{3, 0.5f / 3}}) {
        audio_set_master_volume(c.option);
        // The tick brings the new option into the music volume before it is read.
        audio_tick();
        EXPECT_NEAR(audio_music_volume(), c.music, 1e-6) << c.option;
    }
}

TEST_F(AudioTest, MusicDucksUnderATuneAndComesBack) {
    // One-second tunes, so that the tune is still sounding through the six ticks below.
    full_pack(1.0);
    audio_init_blocking(res_.get());
    audio_set_master_volume(9);
    audio_set_track(TRACK_OPENWORLD);
    audio_tick();
    ASSERT_FLOAT_EQ(audio_duck_level(), 1.0f);
    audio_play_tune(TUNE_DEFEAT);
    float level = 1.0f;
    for (int i = 0; i < 6; i++) {
        audio_tick();
        // Each tick covers 40% of the remaining way down to 0.2: from 1.0 to 0.68, then 0.488,
        // then 0.3728. The music volume is half of that, so 0.34 after the first tick.
        level += (0.2f - level) * 0.4f;
        EXPECT_NEAR(audio_duck_level(), level, 1e-5) << i;
        EXPECT_NEAR(audio_music_volume(), level * 0.5f, 1e-5) << i;
    }
    auto until = std::chrono::steady_clock::now() + 5s;
    // Waits without ticking. The level moves per tick and not with time, so it stays where the six
    // ticks left it, near 0.237.
    while (audio_tune_playing(TUNE_DEFEAT) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    for (int i = 0; i < 6; i++) {
        audio_tick();
        // The way back is slower, 10% of the remaining distance to 1.0 per tick: about 0.237
        // becomes 0.314 after the first.
        level += (1.0f - level) * 0.1f;
        EXPECT_NEAR(audio_duck_level(), level, 1e-5) << i;
    }
}

// Whether the tunes were prepared ahead (for these resources or others) or
// load at the opening, the same tunes load and the same lines come, at the
// opening and in the tunes' order.
TEST_F(AudioTest, MissingTrackOrTuneIsSilentWithOneLine) {
    full_pack();
    std::snprintf(res_->audio.track_openworld, 128, "audio/not_written.ogg");
    // Copied before the two tune fields are changed, so its walk tune still exists in the pack. If
    // tunes prepared for these other resources were used by mistake, TUNE_WALK would count as
    // loaded and the check below would fail.
    Resources other = *res_;
    std::snprintf(res_->audio.tune_walk, 128, "audio/tune_gone.wav");
    res_->audio.tune_bump[0] = '\0';  // absent by design: no line
    enum Ahead { NONE, THESE, OTHERS };
    for (Ahead ahead : {NONE, THESE, OTHERS}) {
        SCOPED_TRACE(ahead == NONE    ? "loaded at the opening"
                     : ahead == THESE ? "prepared"
                                      : "prepared for others");
        testing::internal::CaptureStdout();
        // Preparing has to keep quiet about the missing tune; its line is due at the opening.
        if (ahead != NONE) audio_prepare(ahead == THESE ? res_.get() : &other);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing said before the opening";
        testing::internal::CaptureStdout();
        audio_init_blocking(res_.get());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(audio_status(), AUDIO_READY);
        // An exact match, so it also fixes the order, tune before track, and rules out a line for
        // the empty bump path.
        EXPECT_EQ(out,
                  "[audio] not in pack: audio/tune_gone.wav\n"
                  "[audio] not in pack: audio/not_written.ogg\n");
        EXPECT_FALSE(audio_tune_loaded(TUNE_WALK));
        EXPECT_FALSE(audio_tune_loaded(TUNE_BUMP));
        EXPECT_TRUE(audio_tune_loaded(TUNE_CHEST));
        EXPECT_TRUE(audio_tune_loaded(TUNE_VICTORY));
        audio_play_tune(TUNE_WALK);
        EXPECT_FALSE(audio_tune_playing(TUNE_WALK));
        audio_play_tune(TUNE_CHEST);
        EXPECT_TRUE(audio_tune_playing(TUNE_CHEST));
        audio_set_track(TRACK_OPENWORLD);
        audio_tick();
        // A track whose file is missing still becomes the active one; it just makes no sound.
        EXPECT_EQ(audio_active_track(), TRACK_OPENWORLD);
        EXPECT_FALSE(audio_music_playing());
        // The service must be closed before the next pass, since a second start of a running
        // service does nothing.
        audio_shutdown();
    }
}

// Tunes prepared ahead are let go when no device opens, or when the service
// shuts down before it opens; a later opening loads its own.
TEST_F(AudioTest, TunesPreparedAheadAreLetGoWhenNotOpened) {
    full_pack();
    {
        // Overrides the fixture's dummy driver within this block only, so the opening further down
        // finds a device again.
        ScopedEnv none("SDL_AUDIODRIVER", "no_such_driver");
        audio_prepare(res_.get());
        testing::internal::CaptureStdout();
        audio_init_blocking(res_.get());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "[audio] no audio device available; controls disabled\n");
        EXPECT_EQ(audio_status(), AUDIO_NO_DEVICE);
        EXPECT_FALSE(audio_tune_loaded(TUNE_CHEST));
        audio_shutdown();
    }
    audio_prepare(res_.get());
    // Shut down with tunes prepared but no opening in between. The next opening must load its own
    // tunes and print nothing.
    audio_shutdown();
    testing::internal::CaptureStdout();
    audio_init_blocking(res_.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int tune : {TUNE_WALK, TUNE_BUMP, TUNE_CHEST, TUNE_DEFEAT, TUNE_VICTORY})
        EXPECT_TRUE(audio_tune_loaded(tune)) << tune;
    audio_prepare(res_.get());  // opened already: nothing to do
    audio_play_tune(TUNE_DEFEAT);
    EXPECT_TRUE(audio_tune_playing(TUNE_DEFEAT));
}

// A bad file must cost no more than its own sound: the device still opens, the log names the path
// and nothing plays. Each case gets its own folder and pack instead of the fixture's.
TEST_F(AudioTest, DamagedFilesAreRefusedCleanly) {
    std::vector<unsigned char> wav = tone_wav(22050, 1, 0.5);
    std::vector<unsigned char> ogg = tone_ogg(22050, 1, 1.0);
    // Stops here if encoding failed, and makes sure that keeping 60 bytes below really cuts the
    // stream short.
    ASSERT_GT(ogg.size(), 200u);
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
        bool is_tune;
    };
    // A plain WAV header is 44 bytes, so 30 bytes end inside it, and dropping the first 4 removes
    // the RIFF mark. The two swapped cases give sound data to the wrong slot: Ogg as a tune and
    // WAV as a track.
    std::vector<Case> cases = {
        {"wav_cut_in_header", {wav.begin(), wav.begin() + 30}, true},
        {"wav_no_riff", {wav.begin() + 4, wav.end()}, true},
        {"ogg_named_wav", ogg, true},
        {"ogg_cut_in_headers", {ogg.begin(), ogg.begin() + 60}, false},
        {"ogg_garbage", std::vector<unsigned char>(4000, 0x5a), false},
        {"wav_named_ogg", wav, false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        Resources res{};
        std::string path = std::string("audio/") + c.name;
        TempDir dir;
        dir.write(path, bytes_text(c.bytes));
        Pack *pack = pack_open(dir.path().c_str());
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(pack_stack_push(pack));
        std::snprintf(c.is_tune ? res.audio.tune_chest : res.audio.track_openworld, 128, "%s", path.c_str());
        testing::internal::CaptureStdout();
        audio_init_blocking(&res);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(audio_status(), AUDIO_READY);
        EXPECT_NE(out.find(path), std::string::npos) << out;
        EXPECT_FALSE(audio_tune_loaded(TUNE_CHEST));
        audio_set_track(TRACK_OPENWORLD);
        audio_tick();
        EXPECT_FALSE(audio_music_playing());
        // The same order as in TearDown: service first, then the pack it reads from.
        audio_shutdown();
        pack_stack_pop();
    }
}

TEST_F(AudioTest, TruncatedOggStreamPlaysWhatItHas) {
    std::vector<unsigned char> ogg = tone_ogg(22050, 1, 2.0);
    // Keeps the first two thirds. The headers at the start survive, so the track opens and the
    // damage is met only during playback.
    ogg.resize(ogg.size() * 2 / 3);
    add("audio/world.ogg", ogg);
    std::snprintf(res_->audio.track_openworld, 128, "audio/world.ogg");
    push_pack();
    audio_init_blocking(res_.get());
    audio_set_track(TRACK_OPENWORLD);
    EXPECT_TRUE(audio_music_playing());
    // The device thread runs over the cut end (and loops) without harm.
    std::this_thread::sleep_for(400ms);
    audio_tick();
    EXPECT_EQ(audio_status(), AUDIO_READY);
}

// The intro plays only if the opening finishes soon enough after audio_intro_begin by the platform
// clock: 1.0 s is in time, 2.0 s is too late and leaves no track active.
TEST_F(AudioTest, IntroStartsWhenTheOpeningFinishesInTime) {
    struct Case {
        double finished_at;
        int track;
    };
    for (Case c : {Case{1.0, TRACK_INTRO}, Case{2.0, TRACK_NONE}}) {
        SCOPED_TRACE(c.finished_at);
        // The pack stays pushed between the passes, so it is built only once.
        if (!pushed_) full_pack();
        platform_clock_set(0.0);
        // No audio_init comes before this, so beginning the intro starts the opening by itself.
        audio_intro_begin(res_.get());
        EXPECT_EQ(audio_status(), AUDIO_PENDING);
        // Let the worker finish before the clock moves on.
        std::this_thread::sleep_for(200ms);
        platform_clock_set(c.finished_at);
        ASSERT_EQ(wait_open(), AUDIO_READY);
        EXPECT_EQ(audio_active_track(), c.track);
        EXPECT_EQ(audio_music_playing(), c.track == TRACK_INTRO);
        audio_shutdown();
    }
}

TEST_F(AudioTest, IntroIgnoresTheMusicOptionAndRestoresTheTrack) {
    // The clip files are written first because full_pack ends by pushing the folder.
    add("audio/clip.wav", tone_wav(22050, 1, 0.2));
    for (int i = 0; i < 8; i++)
        add("audio/c" + std::to_string(i) + ".wav", tone_wav(22050, 1, 0.1));
    full_pack();
    audio_init_blocking(res_.get());
    audio_set_master_volume(9);
    audio_set_track(TRACK_COMBAT);
    audio_set_music_enabled(false);
    audio_intro_begin(res_.get());
    // The intro gain multiplies the usual 0.5, giving 0.25. The later gain of 7.0 is limited to 1,
    // which gives 0.5 again.
    audio_intro_gain(0.5f);
    audio_tick();
    EXPECT_EQ(audio_active_track(), TRACK_INTRO);
    EXPECT_TRUE(audio_music_playing());
    EXPECT_NEAR(audio_music_volume(), 0.25f, 1e-6);
    audio_intro_gain(7.0f);
    audio_tick();
    EXPECT_NEAR(audio_music_volume(), 0.5f, 1e-6);

    // Clips are cached up to eight paths; a ninth distinct one does not play.
    audio_intro_sound("audio/clip.wav", 1.0f);
    audio_intro_sound("audio/clip.wav", 0.5f);
    // The cache goes by path, so the same clip at another gain takes no second place.
    EXPECT_EQ(audio_intro_clips_cached(), 1);
    for (int i = 0; i < 7; i++)
        audio_intro_sound(("audio/c" + std::to_string(i) + ".wav").c_str(), 1.0f);
    // clip.wav and c0 to c6 fill the eight places, which makes c7 the ninth path, the one refused.
    EXPECT_EQ(audio_intro_clips_cached(), 8);
    audio_intro_sound("audio/c7.wav", 1.0f);
    EXPECT_EQ(audio_intro_clips_cached(), 8);

    audio_intro_end();
    // Ending the intro empties the clip cache and brings back the track that was active before it,
    // again under the player's music option.
    EXPECT_EQ(audio_intro_clips_cached(), 0);
    EXPECT_EQ(audio_active_track(), TRACK_COMBAT);
    EXPECT_FALSE(audio_music_playing());  // music is still off
    float music = 0, effects = 0;
    audio_intro_levels(&music, &effects);
    EXPECT_FLOAT_EQ(music, 0.5f);
    EXPECT_FLOAT_EQ(effects, 0.8f);
}

TEST_F(AudioTest, NoDeviceSwitchesTheServiceOff) {
    ScopedEnv none("SDL_AUDIODRIVER", "no_such_driver");
    full_pack();
    testing::internal::CaptureStdout();
    audio_init(res_.get());
    AudioStatus status = wait_open();
    std::string out = testing::internal::GetCapturedStdout();
    // No device is a final state and not a pending one, so wait_open returns without running into
    // its limit.
    EXPECT_EQ(status, AUDIO_NO_DEVICE);
    EXPECT_EQ(out, "[audio] no audio device available; controls disabled\n");
    audio_play_tune(TUNE_WALK);
    audio_set_track(TRACK_OPENWORLD);
    audio_tick();
    // A track request made without a device isn't kept, unlike one made while the device is still
    // opening.
    EXPECT_EQ(audio_active_track(), TRACK_NONE);
    // Once per run: a second start does nothing.
    testing::internal::CaptureStdout();
    audio_init(res_.get());
    audio_tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(audio_status(), AUDIO_NO_DEVICE);
}

// Compares the device and inode numbers behind standard error before and after, which would catch
// an opening that left the descriptor pointing elsewhere, even when shutdown follows at once.
TEST_F(AudioTest, ShutdownWhileOpeningWaitsAndClosesTheDevice) {
    struct stat before {
    }, after{};
    ASSERT_EQ(fstat(STDERR_FILENO, &before), 0);
    full_pack();
    audio_init(res_.get());
    audio_shutdown();
    EXPECT_FALSE(platform_audio_ready());
    // Shutdown returns the status to its starting value, which is what lets audio_init run again
    // below.
    EXPECT_EQ(audio_status(), AUDIO_PENDING);
    ASSERT_EQ(fstat(STDERR_FILENO, &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_dev, after.st_dev);
    // The service can start again afterwards.
    audio_init(res_.get());
    EXPECT_EQ(wait_open(), AUDIO_READY);
    ASSERT_EQ(fstat(STDERR_FILENO, &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// Runs without a pack and without audio_init. The calls must neither crash nor start anything, and
// audio_shutdown has to accept a service that was never opened.
TEST_F(AudioTest, CallsBeforeOpeningDoNothing) {
    audio_play_tune(TUNE_WALK);
    audio_intro_sound("audio/x.wav", 1.0f);
    audio_set_music_enabled(false);
    audio_set_music_enabled(true);
    audio_tick();
    audio_intro_end();
    audio_shutdown();
    EXPECT_EQ(audio_status(), AUDIO_PENDING);
    EXPECT_EQ(audio_active_track(), TRACK_NONE);
}

}  // namespace
