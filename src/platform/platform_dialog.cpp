// The desktop's modal error message box.
#include "platform/platform_dialog.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace {

bool env_set(const char *name) {
    const char *v = std::getenv(name);
    return v && *v;
}

#if !defined(__APPLE__)
// The X toolkit's own message tool, for desktops where SDL's box cannot be
// drawn (it needs core fonts that a bare X server may lack). The title is one
// argument of its own and the message arrives on standard input, so neither is
// ever read as an option or by a shell.
bool show_with_xmessage(const char *title, const char *message) {
    int in[2];
    if (pipe(in) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>("xmessage"), const_cast<char *>("-title"), const_cast<char *>(title),
                    const_cast<char *>("-buttons"), const_cast<char *>("OK:0"), const_cast<char *>("-default"),
                    const_cast<char *>("OK"), const_cast<char *>("-center"), const_cast<char *>("-file"),
                    const_cast<char *>("-"), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "xmessage", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (spawned != 0) {
        close(in[1]);
        return false;
    }
    // A tool that ends before reading everything must not end this program.
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    size_t left = std::strlen(message);
    const char *p = message;
    while (left > 0) {
        ssize_t n = write(in[1], p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    close(in[1]);
    sigaction(SIGPIPE, &old, nullptr);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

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
    if (!title) title = "";
    if (!message) message = "";
    // The message box needs no initialised video subsystem and opens its own
    // connection to the display.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr) == 0) return true;
#if defined(__APPLE__)
    return false;
#else
    return env_set("DISPLAY") && show_with_xmessage(title, message);
#endif
}
