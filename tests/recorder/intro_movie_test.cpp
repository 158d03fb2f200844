// The intro movie headless: packs without an introduction, the cue sheet, the
// pictures at 15 a second with their stamps, the sound mix (levels, the
// music's fade, a sound cut where its file starts again, clamping) and the
// movie read back with and without its sound track.
#include "recorder/intro_movie.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "recorder/movie_probe.h"
#include "resources/intro.h"
#include "resources/resources.h"
#include "screens/intro_show.h"
#include "support/intro_pack.h"
#include "support/screen_pack.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRate = INTRO_MIX_RATE;

// Ten seconds: cue_a at 2.0 s and again at 4.0 s, a sound file that is not in
// the pack, cue_b at 6.0 s, and the last scene fading out over its last second.
const char *const kMovieScript = R"({
  "frame": [160, 90],
  "scenes": [
    {"id": "dawn", "fade_in": 0, "fade_out": 0, "beats": [
      {"duration": 4, "backdrop": "intro/sky.png", "sounds": [{"file": "intro/cue_a.wav", "at": 2.0}]},
      {"duration": 1, "backdrop": "intro/hall.png",
       "sounds": [{"file": "intro/cue_a.wav", "at": 0.0, "gain": 0.75}, {"file": "intro/gone.wav", "at": 0.2}]}
    ]},
    {"id": "dusk", "fade_in": 0, "fade_out": 1, "beats": [
      {"duration": 5, "backdrop": "intro/small.png", "sounds": [{"file": "intro/cue_b.wav", "at": 1.0}]}
    ]}
  ]
})";

IntroPackOptions movie_pack(bool with_music) {
    IntroPackOptions o;
    o.script = kMovieScript;
    // A small screen keeps the 151 pictures quick to make.
    o.pack.native_w = 320;
    o.pack.native_h = 180;
    o.pack.tile_w = o.pack.tile_h = 16;
    if (with_music) {
        o.pack.edit = [](cJSON *game, cJSON *) {
            cJSON *audio = cJSON_AddObjectToObject(game, "audio");
            cJSON *tracks = cJSON_AddObjectToObject(audio, "tracks");
            cJSON_AddStringToObject(tracks, "intro", "music/intro.ogg");
        };
    }
    return o;
}

std::string bytes(const std::vector<unsigned char> &v) {
    return std::string(v.begin(), v.end());
}

// A level held for the whole clip: the first half of one long square wave.
std::string steady_wav(double seconds, double level) {
    const int frames = static_cast<int>(seconds * kRate);
    return bytes(wav_square(kRate, 1, frames, 2 * frames + 2, static_cast<int>(level * 32767)));
}

class IntroMovie : public ::testing::Test {
   protected:
    void load(bool sounds, bool music) {
        const std::string dir = intro_pack_write(dir_, movie_pack(music));
        if (sounds) {
            dir_.write("intro/cue_a.wav", steady_wav(3.0, 0.5));
            dir_.write("intro/cue_b.wav", steady_wav(1.0, 1.0));
        }
        if (music) {
            std::string why;
            const std::string ogg = bytes(ogg_sine(kRate, 1, 10.0, 440.0, &why));
            ASSERT_FALSE(ogg.empty()) << why;
            dir_.write("music/intro.ogg", ogg);
        }
        pack_ = std::make_unique<ScreenPack>(dir);
        ASSERT_TRUE(pack_->ok());
        ASSERT_TRUE(intro_available(pack_->res()));
    }
    int run(const std::string &out) {
        testing::internal::CaptureStdout();
        const int code = gallery_intro_movie(pack_->res(), pack_->target(), out.c_str());
        printed_ = testing::internal::GetCapturedStdout();
        return code;
    }
    void TearDown() override { intro_release(); }

    TempDir dir_, out_dir_;
    std::unique_ptr<ScreenPack> pack_;
    std::string printed_;
};

TEST_F(IntroMovie, SilentIntroBecomesAMovieOfItsPicturesAtFifteenASecond) {
    load(false, false);
    const std::string out = out_dir_ / "intro.mp4";
    ASSERT_EQ(run(out), 0) << printed_;
    EXPECT_EQ(printed_,
              "[intro-movie] cue sheet (2 scenes, 10.0 s):\n"
              "  dawn          0.0 s  +  5.0 s  (2 beats)\n"
              "  dusk          5.0 s  +  5.0 s  (1 beats)\n"
              "[intro-movie] 0 / 150 frames\n"
              "[intro-movie] 150 / 150 frames\n"
              "[intro-movie] wrote " +
                  out + " (silent: the intro has no sound)\n");
    const MovieFacts facts = probe_movie(out);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.streams, 1);
    EXPECT_FALSE(facts.has_audio);
    EXPECT_EQ(facts.width, g_layout.design_w);
    EXPECT_EQ(facts.height, (g_layout.design_h + 15) / 16 * 16);
    // 151 pictures stamped k x 1000 / 15 ms: 0, 66, 133 ... 10,000.
    ASSERT_EQ(facts.video_packets, 151);
    EXPECT_EQ(facts.durations[0], 66 * 90);
    EXPECT_EQ(facts.durations[1], 67 * 90);
    EXPECT_EQ(facts.durations[2], 67 * 90);
    EXPECT_EQ(facts.durations[149], (10000 - 9933) * 90);
    EXPECT_EQ(facts.durations[150], 9000);
    EXPECT_EQ(facts.video_ticks, 10000 * 90 + 9000);
    // The frame folder is gone again.
    EXPECT_FALSE(path_exists(out + ".frames"));

    // The pictures are the show's own moments: the sky at 1 s, the hall at 4.5 s.
    const std::vector<DecodedPicture> pictures = decode_movie(out);
    ASSERT_EQ(pictures.size(), 151u);
    for (int k : {15, 68}) {
        SCOPED_TRACE(k);
        intro_gallery_draw(pack_->target(), pack_->res(), k / 15.0);
        Pixels drawn(*pack_->target());
        for (int x : {40, 160, 280}) {
            for (int y : {30, 90, 150}) {
                const PackedRgba c = drawn.at(x, y);
                const int r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
                const int luma = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
                EXPECT_NEAR(pictures[size_t(k)].luma(x, y), luma, 4) << x << "," << y;
            }
        }
    }
}

TEST_F(IntroMovie, SoundsAndMusicGiveTheMovieItsTrack) {
    load(true, true);
    const std::string out = out_dir_ / "intro.mp4";
    ASSERT_EQ(run(out), 0) << printed_;
    EXPECT_NE(printed_.find("[intro-movie] wrote " + out + " (with its sound)\n"), std::string::npos);
    const MovieFacts facts = probe_movie(out);
    EXPECT_EQ(facts.streams, 2);
    EXPECT_EQ(facts.video_packets, 151);
    ASSERT_TRUE(facts.has_audio);
    EXPECT_TRUE(facts.audio_is_aac);
    EXPECT_EQ(facts.sample_rate, kRate);
    EXPECT_EQ(facts.channels, 1);
    EXPECT_EQ(facts.audio_config, (std::vector<uint8_t>{0x12, 0x08}));
    EXPECT_NEAR(double(facts.audio_samples), 10.0 * kRate, 1024.0);
}

TEST_F(IntroMovie, SoundStartsWithThePictureItBelongsTo) {
    load(true, false);
    const std::string out = out_dir_ / "intro.mp4";
    ASSERT_EQ(run(out), 0) << printed_;
    int rate = 0;
    const std::vector<float> sound = decode_sound(out, &rate);
    ASSERT_EQ(rate, kRate);
    size_t onset = 0;
    while (onset < sound.size() && std::fabs(sound[onset]) < 0.1f)
        ++onset;
    // cue_a starts at 2 s and is heard then: the encoder's start-up delay is
    // neither left in nor taken off twice (either would move it 23 ms or more).
    EXPECT_NEAR(double(onset) / kRate, 2.0, 0.005) << "onset at " << double(onset) / kRate;
    EXPECT_NEAR(double(sound.size()) / kRate, 10.0, 1024.0 / kRate);
}

TEST_F(IntroMovie, TheMixCutsASoundWhereItsFileStartsAgain) {
    load(true, false);
    std::vector<int16_t> pcm;
    ASSERT_TRUE(intro_mix_pcm(pack_->res(), kRate, &pcm));
    ASSERT_EQ(pcm.size(), size_t(10 * kRate));
    auto at = [&](double t) { return int(pcm[size_t(t * kRate)]); };
    // Nothing before the first cue; cue_a at the effects level 0.8.
    EXPECT_EQ(at(1.9), 0);
    EXPECT_NEAR(at(3.9), 0.5 * 0.8 * 32767, 3);
    // At 4 s the same file starts again at a gain of 0.75: the first copy,
    // 3 s long, stops there instead of adding to it.
    EXPECT_NEAR(at(4.5), 0.5 * 0.8 * 0.75 * 32767, 3);
    // cue_b on top at full level passes full scale: the sum is clamped.
    EXPECT_EQ(at(6.5), 32767);
    EXPECT_EQ(at(8.0), 0);
}

TEST_F(IntroMovie, MusicFollowsTheFadeOfTheLastScene) {
    load(false, true);
    std::vector<int16_t> pcm;
    ASSERT_TRUE(intro_mix_pcm(pack_->res(), kRate, &pcm));
    auto rms = [&](double from) {
        double sum = 0;
        const size_t a = size_t(from * kRate), n = size_t(0.1 * kRate);
        for (size_t i = a; i < a + n; ++i)
            sum += double(pcm[i]) * pcm[i];
        return std::sqrt(sum / double(n));
    };
    const double full = rms(7.0);
    EXPECT_GT(full, 1000.0);
    // Half way through the fade, half the level; at the end nothing.
    EXPECT_NEAR(rms(9.45) / full, 0.5, 0.06);
    EXPECT_LT(rms(9.9) / full, 0.1);
}

TEST_F(IntroMovie, NoSoundThatLoadsMeansASilentMovie) {
    load(false, false);
    std::vector<int16_t> pcm = {1, 2, 3};
    EXPECT_FALSE(intro_mix_pcm(pack_->res(), kRate, &pcm));
    EXPECT_TRUE(pcm.empty());
    EXPECT_TRUE(load_clip("intro/gone.wav", kRate).empty());
    EXPECT_TRUE(load_clip("intro/cue_a.wav", kRate).empty());  // "not a sound"
    EXPECT_TRUE(load_clip("intro/sky.png", kRate).empty());
    EXPECT_TRUE(load_clip("", kRate).empty());
}

TEST_F(IntroMovie, AFrameFolderThatCannotBeMadeFailsBeforeDrawing) {
    load(false, false);
    const std::string out = out_dir_ / "no/such/folder/intro.mp4";
    EXPECT_EQ(run(out), 1);
    EXPECT_NE(printed_.find("[intro-movie] cannot write " + out + ".frames/manifest.ndjson\n"),
              std::string::npos);
    EXPECT_FALSE(path_exists(out));
}

TEST(IntroMovieWithoutIntro, LegacyPacksAndPacksWithoutAnIntroExitWithTwo) {
    TempDir out;
    struct Case {
        const char *name;
        std::function<std::string(const TempDir &)> pack;
    };
    const Case cases[] = {
        {"the legacy default pack", [](const TempDir &) { return default_pack_dir(); }},
        {"a modern pack without an intro", [](const TempDir &d) { return modern_pack_write(d); }},
        {"an intro pack switched to legacy",
         [](const TempDir &d) {
             IntroPackOptions o;
             o.pack.edit = [](cJSON *game, cJSON *) {
                 cJSON *render = cJSON_GetObjectItemCaseSensitive(game, "render");
                 cJSON_ReplaceItemInObjectCaseSensitive(render, "mode", cJSON_CreateString("legacy"));
             };
             return intro_pack_write(d, o);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScreenPack pack(c.pack(dir));
        ASSERT_TRUE(pack.ok());
        const std::string path = out / "intro.mp4";
        testing::internal::CaptureStdout();
        EXPECT_EQ(gallery_intro_movie(pack.res(), pack.target(), path.c_str()), 2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[intro-movie] this pack has no Introduction\n");
        EXPECT_FALSE(path_exists(path));
        EXPECT_FALSE(path_exists(path + ".frames"));
    }
}

// ------------------------------------------------------------------ the mix alone

// A script made by hand: beats at the given starts with one sound each.
struct HandScript {
    IntroScene scene{};
    std::vector<IntroBeat> beats;
    std::vector<IntroSound> sounds;
    IntroScript script{};

    HandScript(std::initializer_list<std::pair<double, const char *>> cues, double length, double fade_out) {
        sounds.reserve(cues.size());
        for (const auto &[at, file] : cues) {
            IntroSound s{};
            std::snprintf(s.file, sizeof s.file, "%s", file);
            s.at = 0.0;
            s.gain = 1.0;
            sounds.push_back(s);
            IntroBeat b{};
            b.start = at;
            b.sound_count = 1;
            beats.push_back(b);
        }
        for (size_t i = 0; i < beats.size(); ++i)
            beats[i].sounds = &sounds[i];
        std::snprintf(scene.id, sizeof scene.id, "only");
        scene.length = length;
        scene.fade_out = fade_out;
        scene.beat_count = int(beats.size());
        script.scene_count = 1;
        script.scenes = &scene;
        script.beat_count = int(beats.size());
        script.beats = beats.data();
        script.total_length = length;
    }
};

TEST(IntroMix, EachSoundAtItsTimeCutAtTheNextStartOfItsFileAndAtTheTrackEnd) {
    const int rate = 100;
    HandScript hand({{2.0, "a.wav"}, {3.0, "a.wav"}, {2.5, "b.wav"}, {9.5, "b.wav"}}, 10.0, 0.0);
    std::vector<IntroClip> clips = {{"a.wav", std::vector<float>(200, 1.0f)},  // 2 s
                                    {"b.wav", std::vector<float>(300, 0.25f)}};
    std::vector<float> out(1000, 0.0f);
    intro_mix_render(&hand.script, rate, nullptr, clips, 1.0f, out.data(), out.size());
    const float a = 0.8f, b = 0.25f * 0.8f;
    EXPECT_FLOAT_EQ(out[199], 0.0f);
    EXPECT_FLOAT_EQ(out[200], a);
    EXPECT_FLOAT_EQ(out[249], a);
    EXPECT_FLOAT_EQ(out[250], a + b);
    // The first a stops at 3.0 s, though its clip runs to 4.0 s.
    EXPECT_FLOAT_EQ(out[299], a + b);
    EXPECT_FLOAT_EQ(out[300], a + b);
    EXPECT_FLOAT_EQ(out[499], a + b);
    EXPECT_FLOAT_EQ(out[500], b);  // the second a's 2 s are over
    EXPECT_FLOAT_EQ(out[549], b);  // b runs its whole 3 s: to 5.5 s
    EXPECT_FLOAT_EQ(out[550], 0.0f);
    // The last b is cut by the end of the track.
    EXPECT_FLOAT_EQ(out[999], b);

    // A shorter buffer is never written past.
    std::vector<float> shorter(260, 0.0f);
    intro_mix_render(&hand.script, rate, nullptr, clips, 0.5f, shorter.data(), shorter.size());
    EXPECT_FLOAT_EQ(shorter[259], 0.5f * (a + b));
}

TEST(IntroMix, MusicAtHalfUnderTheFadeAndSoundsAtTheFadeOfTheirStart) {
    const int rate = 10;
    HandScript hand({{8.0, "a.wav"}}, 10.0, 4.0);  // the fade begins at 6 s
    std::vector<IntroClip> clips = {{"a.wav", std::vector<float>(20, 1.0f)}};
    const std::vector<float> music(200, 1.0f);  // longer than the track
    std::vector<float> out(100, 0.0f);
    intro_mix_render(&hand.script, rate, &music, clips, 1.0f, out.data(), out.size());
    EXPECT_FLOAT_EQ(out[10], 0.5f);
    EXPECT_FLOAT_EQ(out[70], 0.5f * 0.75f);
    // The sound keeps the gain of its start (0.5) all through, over the music.
    EXPECT_FLOAT_EQ(out[80], 0.5f * 0.5f + 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(out[95], 0.5f * 0.125f + 0.8f * 0.5f);
}

}  // namespace
