// Intro slide show frames, headless at 1920 x 1080: a 60-second script of 20
// beats over four scenes, three actors a beat (one mirrored and cut), rain on
// every other beat, flashes, dissolves, a card and narration typed beside a
// talking face, drawn at 30 frames a second from start to end. Reports the
// mean and the 95th percentile of the CPU milliseconds per frame.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "pack/pack_tools.h"
#include "platform/platform_image.h"
#include "resources/resources.h"
#include "screens/intro_show.h"

namespace {

// Writes small generated pictures into a temporary pack, builds an intro script in memory that
// refers to them, and times intro_draw at successive moments of that script. BenchIntro owns
// everything the script points to, so it has to outlive the drawing, and its destructor takes the
// pack and the folder away again. Frames are drawn into an offscreen target and are not presented
// to the window. The global g_layout is replaced for the run and put back at the end.
const char *const kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
// 20 beats over 4 scenes give 5 beats a scene; at 3 seconds each, a scene lasts 15 seconds and the
// script 60. kBeats should stay a multiple of kScenes, or the integer division in build leaves
// beats with a scene index past the last scene.
constexpr int kBeats = 20;
constexpr int kScenes = 4;
constexpr double kBeatSeconds = 3.0;
constexpr double kFps = 30.0;

void full_hd_layout() {
    Layout &l = g_layout;
    // Clears every field first, so nothing of an earlier layout survives; the caller keeps a copy
    // to restore.
    l = Layout{};
    l.tile_w = l.tile_h = 64;
    l.modern = l.native = l.railed = 1;
    l.unit = 1;
    l.design_w = l.native_w = 1920;
    l.design_h = l.native_h = 1080;
}

// A picture file of gradients and stripes, so that nothing about it is flat.
bool write_picture(const std::string &path, int w, int h, unsigned seed) {
    Image image = platform_image_alloc(w, h);
    if (!image.data) return false;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // Rows follow each other without padding, four bytes a pixel.
            unsigned char *p = image.data + (size_t(y) * w + x) * 4;
            // The seed shifts the gradient so that the pictures differ, and the mask wraps it:
            // with w = 480, x = 240 and seed 2 the red value is 127 + 80 = 207.
            p[0] = static_cast<unsigned char>((x * 255 / w + seed * 40) & 0xff);
            p[1] = static_cast<unsigned char>((y * 255 / h + seed * 70) & 0xff);
            // Blue alternates between 200 and 60 in a checkerboard of 6-pixel squares.
            p[2] = static_cast<unsigned char>(((x / 6 + y / 6) % 2) ? 200 : 60);
            p[3] = 255;
        }
    }
    const bool ok = platform_png_write(path.c_str(), image);
    platform_image_free(&image);
    return ok;
}

// The pictures in a pack folder of their own, and a script over them whose
// storage this record keeps.
struct BenchIntro {
    // Empty until the folder exists, which tells the destructor whether there is anything to
    // remove.
    std::string dir;
    Resources res{};
    std::vector<IntroScene> scenes;
    std::vector<IntroBeat> beats;
    std::vector<IntroActor> actors;
    std::vector<double> flashes;
    char frames[4][128] = {};
    char faces[2][128] = {};
    std::string say =
        "Beyond the river the old roads wake, and the hill forts light their beacons one by one.";
    std::string card = "The Northmarch\nBefore the Winter";
    // Set only once the pack is on the stack, so a failed build does not pop a pack that belongs
    // to someone else.
    bool pushed = false;

    // Returns false at the first failure and cleans nothing up itself; the destructor undoes
    // whatever was done so far.
    bool build() {
        char pattern[] = "/tmp/bench_intro_XXXXXX";
        if (!mkdtemp(pattern)) return false;
        dir = pattern;
        if (mkdir((dir + "/intro").c_str(), 0755) != 0) return false;
        FILE *game = std::fopen((dir + "/game.json").c_str(), "w");
        if (!game) return false;
        std::fputs("{}\n", game);
        std::fclose(game);
        for (int b = 0; b < 4; b++)
            if (!write_picture(dir + "/intro/back_" + std::to_string(b) + ".png", 480, 102, unsigned(b)))
                return false;
        for (int f = 0; f < 4; f++) {
            std::snprintf(frames[f], sizeof frames[f], "intro/walk_%d.png", f);
            if (!write_picture(dir + "/" + frames[f], 24, 32, unsigned(f + 5))) return false;
        }
        for (int f = 0; f < 2; f++) {
            std::snprintf(faces[f], sizeof faces[f], "intro/face_%d.png", f);
            if (!write_picture(dir + "/" + faces[f], 32, 32, unsigned(f + 9))) return false;
        }
        Pack *pack = pack_open(dir.c_str());
        if (!pack || !pack_stack_push(pack)) return false;
        pushed = true;

        res.render.mode = RENDER_MODERN;
        IntroScript &s = res.intro;
        s.frame_w = 240;
        s.frame_h = 102;
        s.type_cps = 28;
        // All vectors get their final size before pointers into them are stored below. Resizing
        // one afterwards would leave the script with dangling pointers.
        scenes.resize(kScenes);
        beats.resize(kBeats);
        actors.resize(size_t(kBeats) * 3);
        flashes = {1.0, 2.0};
        const int per_scene = kBeats / kScenes;
        for (int i = 0; i < kBeats; i++) {
            IntroBeat &b = beats[size_t(i)];
            b.start = kBeatSeconds * i;
            b.duration = kBeatSeconds;
            b.scene_index = i / per_scene;
            std::snprintf(b.backdrop, sizeof b.backdrop, "intro/back_%d.png", i % 4);
            // The backdrops are 480 wide and the frame 240, so the pan ends with the right half in
            // view.
            b.pan_to_x = 240;
            b.pan_to_y = 0;
            b.smooth_ease = i % 2 == 0;
            // The first beat of a scene (0, 5, 10 and 15) has no dissolve, as the scene has its
            // own fade in.
            b.dissolve = i % per_scene == 0 ? 0.0 : 0.5;
            b.actor_count = 3;
            // Each beat owns three consecutive actors: beat 7 has 21 to 23.
            b.actors = &actors[size_t(i) * 3];
            for (int a = 0; a < 3; a++) {
                IntroActor &actor = b.actors[a];
                actor.frame_count = 4;
                actor.frames = frames;
                actor.fps = 8;
                actor.at_x = 20 + 60 * a;
                actor.at_y = 50;
                // Starting at 20, 80 and 140, the actors end at 220, 280 and 340, so the last two
                // move beyond the frame width of 240.
                actor.to_x = actor.at_x + 200;
                actor.to_y = 40 + 10 * a;
                actor.start = 0.2 * a;
                actor.end = kBeatSeconds;
                actor.loop = true;
                actor.fade_in = 0.25;
                actor.fade_out = 0.25;
                // The third actor is mirrored and cut to the middle 16 of its 24 columns, leaving
                // out four on each side.
                if (a == 2) {
                    actor.mirror = true;
                    actor.crop_x = 4;
                    actor.crop_w = 16;
                    actor.crop_h = 32;
                }
            }
            b.say = say.data();
            b.card = i % per_scene == 0 ? card.data() : nullptr;
            b.face_frame_count = 2;
            b.face_frames = faces;
            b.rain = i % 2 == 1;
            // Beats 0, 3, 6 and so on to 18 flash twice, at 1.0 and 2.0, both within the 3 seconds
            // of a beat.
            b.flash_count = i % 3 == 0 ? 2 : 0;
            b.flashes = b.flash_count > 0 ? flashes.data() : nullptr;
        }
        for (int k = 0; k < kScenes; k++) {
            IntroScene &sc = scenes[size_t(k)];
            std::snprintf(sc.id, sizeof sc.id, "scene_%d", k);
            // Scene 2, for example, starts at 30 seconds and covers beats 10 to 14, in step with
            // the scene_index set above.
            sc.start = kBeatSeconds * per_scene * k;
            sc.length = kBeatSeconds * per_scene;
            sc.fade_in = 1.0;
            sc.fade_out = 1.0;
            sc.first_beat = per_scene * k;
            sc.beat_count = per_scene;
        }
        s.scene_count = kScenes;
        s.scenes = scenes.data();
        s.beat_count = kBeats;
        s.beats = beats.data();
        s.total_length = kBeatSeconds * kBeats;
        return true;
    }

    // The pack leaves the stack before its folder is deleted.
    ~BenchIntro() {
        if (pushed) pack_stack_pop();
        if (!dir.empty()) pack_rmtree(dir.c_str());
    }
};

void BM_IntroFrame(benchmark::State &state) {
    const Layout saved = g_layout;
    full_hd_layout();
    auto intro = std::make_unique<BenchIntro>();
    if (!intro->build()) {
        state.SkipWithError("cannot write the pictures");
        return;
    }
    if (!frame_host_headless_open(1920, 1080)) {
        state.SkipWithError("no headless surface");
        return;
    }
    if (!text_preload_file(kFont, 20, false) || !bfont_init(nullptr)) {
        state.SkipWithError("the TrueType route is not available");
        frame_host_window_close();
        return;
    }
    RenderTarget target = gfx_target_create(1920, 1080);
    // Called ahead of the loop, so its cost is not part of any frame's time.
    intro_load_all(&intro->res);

    std::vector<double> ms;
    long frame = 0;
    const long frames = long(intro->res.intro.total_length * kFps);
    for (auto _ : state) {
        // Time follows the frame number and not the clock, so each run draws the same moments. The
        // last of the 1,800 frames is at 59.97 seconds, and a further one would start again at 0.
        const double t = double(frame % frames) / kFps;
        frame++;
        const double start = bench_cpu_seconds();
        gfx_target_begin(target);
        intro_draw(&intro->res, t);
        gfx_target_end();  // switching targets runs the queued drawing
        ms.push_back((bench_cpu_seconds() - start) * 1000.0);
    }
    const BenchSpread spread = bench_spread(ms);
    state.counters["cpu_mean_ms"] = spread.mean;
    state.counters["cpu_p95_ms"] = spread.p95;

    // The script's storage and its pack are still alive here; intro is destroyed only when the
    // function returns.
    intro_release();
    gfx_target_free(target);
    bfont_shutdown();
    frame_host_window_close();
    g_layout = saved;
}
// One pass over the whole script: 1,800 frames.
BENCHMARK(BM_IntroFrame)->Unit(benchmark::kMillisecond)->Iterations(1800);

}  // namespace
