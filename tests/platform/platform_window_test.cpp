// The window on the dummy video driver, the headless surface, the clock and the
// frame pace, and the one-shot modes that must never start SDL.
#include "platform/platform_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>

#include "app/pack_modes.h"
#include "platform/platform_render.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace {

// The one window SDL has open, found by its id as SDL hands them out.
SDL_Window *sdl_window() {
    for (Uint32 id = 1; id < 256; ++id) {
        if (SDL_Window *w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
}

bool draws_in_software(SDL_Window *window) {
    SDL_RendererInfo info{};
    SDL_Renderer *r = window ? SDL_GetRenderer(window) : nullptr;
    return r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

class WindowTest : public testing::Test {
   protected:
    void TearDown() override { platform_window_close(); }
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(WindowTest, WindowIsResizableWithoutHighDpiAndDrawsInSoftwareOnTheDummyDriver) {
    ASSERT_TRUE(platform_window_open(320, 200, "Tallowmark"));
    EXPECT_TRUE(platform_window_is_open());
    EXPECT_FALSE(platform_headless());
    EXPECT_TRUE(platform_video_started());
    EXPECT_EQ(platform_window_width(), 320);
    EXPECT_EQ(platform_window_height(), 200);
    SDL_Window *window = sdl_window();
    ASSERT_NE(window, nullptr);
    Uint32 flags = SDL_GetWindowFlags(window);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_TRUE(draws_in_software(window));
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Tallowmark");

    platform_window_min_size(100, 80);
    int mw = 0;
    int mh = 0;
    SDL_GetWindowMinimumSize(window, &mw, &mh);
    EXPECT_EQ(mw, 100);
    EXPECT_EQ(mh, 80);
    platform_window_set_size(400, 300);
    EXPECT_EQ(platform_window_width(), 400);
    int dw = 0;
    int dh = 0;
    EXPECT_TRUE(platform_display_size(&dw, &dh));
    EXPECT_GT(dw, 0);
    EXPECT_GT(dh, 0);

    // The renderer draws into the window's surface.
    platform_clear(0xff0000ffu);
    platform_fill_rect(0, 0, 10, 10, 0xff00ff00u);
    Image screen;
    ASSERT_TRUE(platform_screen_read(&screen));
    Pixels shown(screen);
    EXPECT_EQ(shown.at(5, 5), 0xff00ff00u);
    EXPECT_EQ(shown.at(50, 50), 0xff0000ffu);
    platform_frame_present();

    platform_window_close();
    EXPECT_FALSE(platform_window_is_open());
    EXPECT_EQ(platform_window_width(), 0);
    EXPECT_FALSE(platform_display_size(&dw, &dh));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(WindowTest, FullScreenTogglesOnTheDesktopMode) {
    ASSERT_TRUE(platform_window_open(320, 200, "t"));
    EXPECT_FALSE(platform_window_fullscreen());
    platform_window_toggle_fullscreen();
    EXPECT_TRUE(platform_window_fullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    platform_window_toggle_fullscreen();
    EXPECT_FALSE(platform_window_fullscreen());
}

TEST_F(WindowTest, UnusableSizesOpenNothing) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(platform_window_open(0, 200, "t"));
    EXPECT_FALSE(platform_headless_open(200, -1));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("platform: a window of 0 x 200 pixels cannot be opened\n"), std::string::npos) << out;
    EXPECT_NE(out.find("platform: a headless surface of 200 x -1 pixels cannot be made\n"),
              std::string::npos);
    EXPECT_FALSE(platform_window_is_open());
}

TEST_F(WindowTest, HeadlessSurfaceNeedsNoVideoDevice) {
    ScopedEnv broken("SDL_VIDEODRIVER", "no-such-driver");
    Uint32 before = SDL_WasInit(SDL_INIT_EVERYTHING);
    ASSERT_TRUE(platform_headless_open(64, 32));
    EXPECT_TRUE(platform_headless());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), before);
    EXPECT_EQ(platform_window_width(), 64);
    int dw = 0;
    platform_display_size(&dw, nullptr);
    EXPECT_EQ(dw, 64);
    platform_window_toggle_fullscreen();
    EXPECT_TRUE(platform_window_fullscreen());
    EXPECT_FALSE(platform_window_maximized());
    platform_window_maximize(true);
    EXPECT_TRUE(platform_window_maximized());
    platform_window_maximize(false);
    EXPECT_FALSE(platform_window_maximized());
    RenderTarget t = platform_target_create(8, 8);
    EXPECT_NE(t.id, 0u);
    // Nothing waits for the frame pace headless: at one frame per second a
    // paced frame would last a whole second.
    platform_frame_set_fps(1);
    platform_frame_pace();
    platform_frame_present();
    platform_frame_pace();
    EXPECT_LT(platform_frame_delta(), 0.5);
    platform_frame_set_fps(60);
}

TEST_F(WindowTest, InjectedClockDrivesTimeAndFrameDeltas) {
    platform_clock_inject(true);
    ASSERT_TRUE(platform_headless_open(16, 16));
    EXPECT_EQ(platform_time(), 0.0);
    platform_clock_advance(0.25);
    EXPECT_EQ(platform_time(), 0.25);
    platform_frame_pace();
    EXPECT_DOUBLE_EQ(platform_frame_delta(), 0.25);
    platform_clock_set(1.0);
    platform_frame_pace();
    EXPECT_DOUBLE_EQ(platform_frame_delta(), 0.75);
    platform_clock_inject(false);
    EXPECT_FALSE(platform_clock_injected());
    platform_clock_restart();
    EXPECT_LT(platform_time(), 1.0);
}

TEST_F(WindowTest, InjectedClockCanStepWithEachFrame) {
    platform_clock_inject(true);
    ASSERT_TRUE(platform_headless_open(16, 16));
    platform_clock_frame_step(0.5);
    platform_frame_pace();
    platform_frame_pace();
    EXPECT_DOUBLE_EQ(platform_time(), 1.0);
    EXPECT_DOUBLE_EQ(platform_frame_delta(), 0.5);
    platform_clock_frame_step(-1.0);  // no step backwards: it stands still
    platform_frame_pace();
    EXPECT_DOUBLE_EQ(platform_time(), 1.0);
    platform_clock_frame_step(0.25);
    platform_clock_inject(true);  // a new injection starts without a step
    platform_frame_pace();
    EXPECT_EQ(platform_time(), 0.0);
    platform_clock_inject(false);
}

TEST_F(WindowTest, RealClockIsPacedInAWindow) {
    ASSERT_TRUE(platform_window_open(32, 32, "pace"));
    platform_frame_set_fps(50);
    platform_frame_pace();
    double before = platform_time();
    platform_frame_pace();
    EXPECT_GE(platform_time() - before, 0.019);
    EXPECT_GE(platform_frame_delta(), 0.019);
    platform_frame_set_fps(0);
}

TEST(OneShotModes, NeverStartSdl) {
    Uint32 before = SDL_WasInit(SDL_INIT_EVERYTHING);
    TempDir dir;
    dir.write("src/game.json", R"({"pack_id": "tiny"})");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell_run_pack_dir_mode((dir / "src").c_str(), (dir / "tiny.tallowmark").c_str()), 0);
    std::string classic = std::string(TALLOWMARK_BINARY_DIR) + "/classic";
    bool have_classic = path_exists(classic + "/GV.EXE");
    if (have_classic) {
        ScopedCwd cwd(classic);
        ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(shell_run_extract_mode((dir / "pack").c_str()), 0);
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), before);
    if (!have_classic) GTEST_SKIP() << "no synthetic classic files in " << classic;
}

}  // namespace
