// The window on the dummy video driver, the headless surface, the clock and the
// frame pace, and the one-shot modes that must never start SDL.
#include "platform/platform_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/pack_modes.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "platform/platform_input.h"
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

// A virtual X display of its own, without a window manager; the display's
// name is empty when it could not be started.
class VirtualDisplay {
   public:
    VirtualDisplay() {
        int ready[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            // No reset when the last client goes: a reset writes the display's
            // number again, into a pipe nobody reads any more, and dies of it.
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0",
                  "1024x768x24", "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && number.size() < 16) {
            const ssize_t n = read(ready[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(ready[0]);
        if (c == '\n' && !number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    const std::string &name() const { return name_; }

   private:
    pid_t pid_ = -1;
    std::string name_;
};

// The size the X server itself gives the window of that title, 0 x 0 when
// it cannot be asked.
void x_window_size(const std::string &title, int *w, int *h) {
    *w = *h = 0;
    const std::string command = "xdotool search --name '^" + title + "$' getwindowgeometry 2>/dev/null";
    FILE *p = popen(command.c_str(), "r");
    if (!p) return;
    char line[256];
    while (std::fgets(line, sizeof line, p))
        std::sscanf(line, " Geometry: %dx%d", w, h);
    pclose(p);
}

// Without a window manager nobody carries out SDL's full-screen request: the
// window kept its size while SDL reported the display's, and the game drew
// for a window it did not have. Alt+Enter, as the play loop takes it, makes
// the window what the program believes, both ways.
TEST(WindowFullScreen, WithoutAWindowManagerTheWindowIsWhatTheProgramDrawsFor) {
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "Xvfb is not installed";
    ScopedEnv x("DISPLAY", display.name().c_str());
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    // Software drawing and no message buses: what the GL and D-Bus libraries
    // keep for the life of the process would read as leaks.
    ScopedEnv renderer("SDL_RENDER_DRIVER", "software");
    ScopedEnv framebuffer("SDL_FRAMEBUFFER_ACCELERATION", "0");
    ScopedEnv system_bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    ScopedEnv session_bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    platform_input_reset();
    // The window goes before the display it is on, whatever the test's end.
    struct Closer {
        ~Closer() {
            frame_host_window_close();
            platform_input_reset();
        }
    } closer;
    const std::string title = "fullscreen-" + std::to_string(getpid());
    ASSERT_TRUE(frame_host_window_open(640, 400, title.c_str()));
    // The window restarted the clock: a key guard of an earlier screen ends now.
    input_host_flush(0.0);
    // Waits for the X server and SDL to agree on the size asked for.
    auto settle = [&](int want_w, int want_h, int *real_w, int *real_h) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            platform_poll_events();
            x_window_size(title, real_w, real_h);
            if (*real_w == want_w && *real_h == want_h && platform_window_width() == want_w &&
                platform_window_height() == want_h)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
    };
    int w = 0, h = 0;
    settle(640, 400, &w, &h);
    ASSERT_EQ(w, 640) << "the X server does not report the window";
    for (bool on : {true, false}) {
        platform_inject_key(KEY_LEFT_ALT, true);
        platform_inject_key(KEY_ENTER, true);
        platform_inject_key(KEY_ENTER, false);
        platform_inject_key(KEY_LEFT_ALT, false);
        platform_poll_events();
        ASSERT_TRUE(frame_host_fullscreen_shortcut());
        EXPECT_EQ(frame_host_window_fullscreen(), on);
        const int want_w = on ? 1024 : 640, want_h = on ? 768 : 400;
        settle(want_w, want_h, &w, &h);
        EXPECT_EQ(w, want_w) << (on ? "full screen" : "windowed");
        EXPECT_EQ(h, want_h) << (on ? "full screen" : "windowed");
        EXPECT_EQ(frame_host_window_width(), w) << (on ? "full screen" : "windowed");
        EXPECT_EQ(frame_host_window_height(), h) << (on ? "full screen" : "windowed");
    }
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
