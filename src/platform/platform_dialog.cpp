// The desktop's modal error message box.
#include "platform/platform_dialog.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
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

// Either box, on this process: SDL's own, else (outside macOS) the message tool.
bool show_here(const char *title, const char *message) {
#if !defined(__APPLE__)
    // With a window open, this process's display connection is shared with the
    // parent that is waiting, so only the tool, which makes its own, may draw.
    if (!SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr) == 0)
        return true;
    return env_set("DISPLAY") && show_with_xmessage(title, message);
#else
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr) == 0;
#endif
}

#if !defined(__APPLE__)
// Written to by the quit signals while a box is open: the wait wakes up.
int s_quit_pipe[2] = {-1, -1};
constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

void on_quit_signal(int) {
    const char byte = 1;
    const ssize_t written = write(s_quit_pipe[1], &byte, 1);
    (void)written;
}

bool open_quit_pipe() {
    if (pipe(s_quit_pipe) != 0) return false;
    for (int fd : s_quit_pipe) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void close_quit_pipe() {
    for (int &fd : s_quit_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// The box is shown by a child process that leads a process group of its own,
// so that a request to quit this program (SIGTERM, SIGINT, SIGHUP) can close
// it: SDL's box waits in a loop that no signal ends (and with the events
// running SDL turns the signal into a quit event nobody reads), and a tool
// left behind would stay on the screen after the program ended. False when
// the box could not be shown or a quit request closed it.
bool show_in_child(const char *title, const char *message) {
    if (!open_quit_pipe()) return show_here(title, message);
    struct sigaction quit = {}, old[3] = {};
    quit.sa_handler = on_quit_signal;
    sigemptyset(&quit.sa_mask);
    for (int i = 0; i < 3; ++i)
        sigaction(QUIT_SIGNALS[i], &quit, &old[i]);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        for (int sig : QUIT_SIGNALS)
            signal(sig, SIG_DFL);
        close_quit_pipe();
        _exit(show_here(title, message) ? 0 : 1);
    }
    bool shown = false;
    if (pid > 0) {
        setpgid(pid, pid);
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                shown = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                break;
            }
            if (done < 0 && errno != EINTR) break;
            struct pollfd wake = {s_quit_pipe[0], POLLIN, 0};
            if (poll(&wake, 1, 100) > 0) {
                kill(-pid, SIGTERM);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        sigaction(QUIT_SIGNALS[i], &old[i], nullptr);
    close_quit_pipe();
    // No child to show it: the box is shown here, as well as it can be.
    if (pid < 0) return show_here(title, message);
    return shown;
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
#if defined(__APPLE__)
    return show_here(title, message);
#else
    return show_in_child(title, message);
#endif
}
