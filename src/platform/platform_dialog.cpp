// The desktop's modal error message box.
#include "platform/platform_dialog.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

bool env_set(const char *name) {
    const char *v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool platform_display_available() {
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
#if defined(__APPLE__)
    return true;
#else
    return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
#endif
}

bool platform_show_error_dialog(const char *title, const char *message) {
    if (!platform_display_available()) return false;
    // The message box needs no initialised video subsystem and opens its own
    // connection to the display.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", message ? message : "",
                                    nullptr) == 0;
}
