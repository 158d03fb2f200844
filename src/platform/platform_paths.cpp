// User data and executable paths: XDG on Linux, Application Support on macOS.
#include "platform/platform_paths.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace {

// snprintf returns the length the whole text needs, without its terminator, so a size of 10 takes
// 9 characters and n = 10 means the text was cut.
bool fits(int n, size_t size) { return n >= 0 && static_cast<size_t>(n) < size; }

}  // namespace

bool platform_user_data_path(char *buf, size_t size) {
    if (!buf || size == 0) return false;
    const char *home = getenv("HOME");
    const bool have_home = home && *home;
#if defined(__APPLE__)
    if (!have_home) return false;
    return fits(snprintf(buf, size, "%s/Library/Application Support/Tallowmark", home), size);
#else
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    const char *xdg = getenv("XDG_DATA_HOME");
    // An absolute path that is too long fails here without trying HOME.
    if (xdg && xdg[0] == '/') return fits(snprintf(buf, size, "%s/Tallowmark", xdg), size);
    if (!have_home) return false;
    return fits(snprintf(buf, size, "%s/.local/share/Tallowmark", home), size);
#endif
}

bool platform_exe_path(char *buf, size_t size) {
    if (!buf || size == 0) return false;
#if defined(__APPLE__)
    // The call takes a 32-bit size; a bare cast would turn 4 GiB into 0.
    uint32_t n = static_cast<uint32_t>(size > UINT32_MAX ? UINT32_MAX : size);
    return _NSGetExecutablePath(buf, &n) == 0;
#else
    ssize_t n = readlink("/proc/self/exe", buf, size);
    // readlink cuts silently and adds no terminator, so n == size may be a cut path and leaves no
    // room for the '\0'.
    if (n <= 0 || static_cast<size_t>(n) >= size) return false;
    buf[n] = '\0';
    return true;
#endif
}
