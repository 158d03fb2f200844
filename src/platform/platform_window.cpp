// The one window or headless surface, the frame pace and the clock.
#include "platform/platform_window.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/platform_internal.h"
#include "platform/platform_render.h"
#include "platform/platform_thread.h"

namespace {

SDL_Window *s_window = nullptr;
bool s_headless = false;
bool s_video_started = false;
bool s_close_requested = false;
// The game controllers wait until the window has shown its first frame and the
// one after it (the poll that ends the first frame still belongs to it):
// starting them takes about as long as the rest of opening the window, and
// nothing drawn needs them.
bool s_pads_due = false;
int s_presented = 0;

// The headless surface's own window state.
int s_headless_w = 0;
int s_headless_h = 0;
bool s_headless_fullscreen = false;
bool s_headless_maximized = false;

// The windowed place and size, kept while the program itself made the window
// as large as the display for full screen.
struct WindowedPlace {
    bool kept = false;
    int x = 0, y = 0, w = 0, h = 0;
};
WindowedPlace s_windowed;

int s_fps = 0;
double s_last_pace = 0.0;
double s_delta = 0.0;

using Clock = std::chrono::steady_clock;
Clock::time_point s_clock_origin = Clock::now();
bool s_clock_injected = false;
double s_clock_value = 0.0;
double s_clock_frame_step = 0.0;

// Starts the video and event subsystems the first time a window is asked for;
// the game controllers (whose absence is no failure) follow after the first
// frame.
bool start_video() {
    std::lock_guard<std::mutex> starting(platform_sdl_start_lock());
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::printf("platform: cannot start the video system: %s\n", SDL_GetError());
        return false;
    }
    s_pads_due = !SDL_WasInit(SDL_INIT_GAMECONTROLLER);
    s_video_started = true;
    return true;
}

// An audio opening still inside SDL's start (on its worker) keeps the
// subsystems up; the next window reuses them and its close stops them.
void stop_video() {
    s_pads_due = false;
    std::unique_lock<std::mutex> stopping(platform_sdl_start_lock(), std::try_to_lock);
    if (!stopping.owns_lock()) return;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// On X11 full screen is the window manager's to carry out. Without one the
// window keeps its size while SDL reports the display's, and every frame would
// be drawn for a window it does not have. A window that nothing frames is
// taken for one without a manager: it is first made as large as the display
// itself, so that what SDL reports and what the window is agree.
bool unmanaged_x11_window() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(s_window, &top, &left, &bottom, &right) != 0) return true;
    return top == 0 && left == 0 && bottom == 0 && right == 0;
}

void enter_fullscreen() {
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(s_window);
    if (unmanaged_x11_window() && display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
        s_windowed.kept = true;
        SDL_GetWindowPosition(s_window, &s_windowed.x, &s_windowed.y);
        SDL_GetWindowSize(s_window, &s_windowed.w, &s_windowed.h);
        SDL_SetWindowPosition(s_window, bounds.x, bounds.y);
        SDL_SetWindowSize(s_window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(s_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void leave_fullscreen() {
    SDL_SetWindowFullscreen(s_window, 0);
    if (!s_windowed.kept) return;
    s_windowed.kept = false;
    SDL_SetWindowSize(s_window, s_windowed.w, s_windowed.h);
    SDL_SetWindowPosition(s_window, s_windowed.x, s_windowed.y);
}

void frame_clock_start() {
    platform_clock_restart();
    s_last_pace = platform_time();
    s_delta = 0.0;
}

}  // namespace

// ------------------------------------------------------------------ internal

bool platform_sdl_events_running() {
    return s_window != nullptr;
}

SDL_Window *platform_sdl_window() {
    return s_window;
}

void platform_window_note_close() {
    if (s_window || s_headless) s_close_requested = true;
}

std::mutex &platform_sdl_start_lock() {
    static std::mutex lock;
    return lock;
}

void platform_window_start_pads_when_due() {
    if (!s_pads_due || !s_window || s_presented < 2 || platform_sounds_decoding()) return;
    std::unique_lock<std::mutex> starting(platform_sdl_start_lock(), std::try_to_lock);
    if (!starting.owns_lock()) return;
    s_pads_due = false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::printf("platform: no game controller support: %s\n", SDL_GetError());
        return;
    }
    platform_input_pads_started();
}

// ------------------------------------------------------------------ window

bool platform_window_open(int w, int h, const char *title) {
    platform_window_close();
    if (w < 1 || h < 1) {
        std::printf("platform: a window of %d x %d pixels cannot be opened\n", w, h);
        return false;
    }
    if (!start_video()) return false;
    s_presented = 0;
    SDL_Window *window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          w, h, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::printf("platform: cannot open a window: %s\n", SDL_GetError());
        stop_video();
        return false;
    }
    SDL_Renderer *renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        std::printf("platform: cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        stop_video();
        return false;
    }
    SDL_RendererInfo info;
    bool software = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
    s_window = window;
    s_close_requested = false;
    platform_render_attach(renderer, software, nullptr);
    SDL_StartTextInput();
    platform_input_attach();
    frame_clock_start();
    return true;
}

bool platform_headless_open(int w, int h) {
    platform_window_close();
    if (w < 1 || h < 1 || w > TEXTURE_MAX_SIDE || h > TEXTURE_MAX_SIDE) {
        std::printf("platform: a headless surface of %d x %d pixels cannot be made\n", w, h);
        return false;
    }
    // The renderer's own surface is never drawn on: the screen is a render target
    // of the surface's size, so that resizing keeps every texture alive.
    SDL_Surface *base = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *renderer = base ? SDL_CreateSoftwareRenderer(base) : nullptr;
    if (!renderer) {
        std::printf("platform: cannot make a headless surface: %s\n", SDL_GetError());
        SDL_FreeSurface(base);
        return false;
    }
    // The drawing module owns the surface from here and frees it after the
    // renderer that draws on it.
    platform_render_attach(renderer, true, base);
    if (!platform_render_headless_screen(w, h)) {
        std::printf("platform: cannot make a headless surface of %d x %d pixels\n", w, h);
        platform_render_detach();
        return false;
    }
    s_headless = true;
    s_headless_fullscreen = false;
    s_headless_maximized = false;
    s_close_requested = false;
    s_headless_w = w;
    s_headless_h = h;
    platform_input_attach();
    frame_clock_start();
    return true;
}

void platform_window_close() {
    if (s_window) {
        platform_input_detach();
        platform_render_detach();
        SDL_DestroyWindow(s_window);
        s_window = nullptr;
        s_windowed = WindowedPlace{};
        stop_video();
    } else if (s_headless) {
        platform_input_detach();
        platform_render_detach();
        s_headless = false;
        s_headless_w = s_headless_h = 0;
    }
    s_close_requested = false;
}

bool platform_window_is_open() {
    return s_window || s_headless;
}

bool platform_headless() {
    return s_headless;
}

bool platform_video_started() {
    return s_video_started;
}

void platform_window_min_size(int w, int h) {
    if (s_window && w > 0 && h > 0) SDL_SetWindowMinimumSize(s_window, w, h);
}

int platform_window_width() {
    if (s_headless) return s_headless_w;
    int w = 0;
    if (s_window) SDL_GetWindowSize(s_window, &w, nullptr);
    return w;
}

int platform_window_height() {
    if (s_headless) return s_headless_h;
    int h = 0;
    if (s_window) SDL_GetWindowSize(s_window, nullptr, &h);
    return h;
}

void platform_window_set_size(int w, int h) {
    if (w < 1 || h < 1) return;
    if (s_window) {
        SDL_SetWindowSize(s_window, w, h);
    } else if (s_headless && (w != s_headless_w || h != s_headless_h)) {
        if (platform_render_headless_screen(w, h)) {
            s_headless_w = w;
            s_headless_h = h;
        }
    }
}

bool platform_window_fullscreen() {
    if (s_headless) return s_headless_fullscreen;
    return s_window &&
           (SDL_GetWindowFlags(s_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

bool platform_window_maximized() {
    if (s_headless) return s_headless_maximized;
    return s_window && (SDL_GetWindowFlags(s_window) & SDL_WINDOW_MAXIMIZED);
}

void platform_window_maximize(bool maximized) {
    if (s_headless) {
        s_headless_maximized = maximized;
    } else if (s_window) {
        if (maximized)
            SDL_MaximizeWindow(s_window);
        else
            SDL_RestoreWindow(s_window);
    }
}

void platform_window_toggle_fullscreen() {
    if (s_headless) {
        s_headless_fullscreen = !s_headless_fullscreen;
    } else if (s_window) {
        if (platform_window_fullscreen())
            leave_fullscreen();
        else
            enter_fullscreen();
    }
}

bool platform_display_size(int *w, int *h) {
    int dw = 0;
    int dh = 0;
    if (s_headless) {
        dw = s_headless_w;
        dh = s_headless_h;
    } else if (s_window) {
        int index = SDL_GetWindowDisplayIndex(s_window);
        SDL_Rect bounds;
        if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) return false;
        dw = bounds.w;
        dh = bounds.h;
    } else {
        return false;
    }
    if (w) *w = dw;
    if (h) *h = dh;
    return true;
}

void platform_cursor_show(bool shown) {
    if (s_window) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool platform_close_requested() {
    return s_close_requested;
}

void platform_log_quiet() {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
}

// ------------------------------------------------------------------ frame

void platform_frame_set_fps(int fps) {
    s_fps = fps > 0 ? fps : 0;
}

void platform_frame_present() {
    SDL_Renderer *renderer = platform_sdl_renderer();
    if (!renderer) return;
    if (s_window) {
        SDL_RenderPresent(renderer);
        if (s_presented < 2) ++s_presented;
    } else {
        SDL_RenderFlush(renderer);
    }
}

void platform_frame_pace() {
    if (s_clock_injected) s_clock_value += s_clock_frame_step;
    double now = platform_time();
    if (s_window && !s_clock_injected && s_fps > 0) {
        double due = s_last_pace + 1.0 / s_fps;
        // Sleep in whole milliseconds, then spin out the last fraction: sleeps
        // overshoot by up to a millisecond on a loaded system.
        while (now < due) {
            double left = due - now;
            if (left > 0.0015)
                std::this_thread::sleep_for(
                    std::chrono::microseconds(static_cast<long>((left - 0.001) * 1e6)));
            now = platform_time();
        }
    }
    s_delta = now - s_last_pace;
    if (s_delta < 0.0) s_delta = 0.0;
    s_last_pace = now;
}

double platform_frame_delta() {
    return s_delta;
}

// ------------------------------------------------------------------ clock

double platform_time() {
    if (s_clock_injected) return s_clock_value;
    return std::chrono::duration<double>(Clock::now() - s_clock_origin).count();
}

void platform_clock_restart() {
    s_clock_origin = Clock::now();
    if (s_clock_injected) s_clock_value = 0.0;
}

void platform_clock_inject(bool on) {
    s_clock_injected = on;
    s_clock_value = 0.0;
    s_clock_frame_step = 0.0;
}

void platform_clock_frame_step(double seconds) {
    s_clock_frame_step = seconds > 0.0 ? seconds : 0.0;
}

bool platform_clock_injected() {
    return s_clock_injected;
}

void platform_clock_set(double seconds) {
    s_clock_value = seconds;
}

void platform_clock_advance(double seconds) {
    s_clock_value += seconds;
}
