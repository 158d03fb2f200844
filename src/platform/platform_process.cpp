// What the process settles for itself before anything else runs.
#include "platform/platform_process.h"

#include <cstdlib>

void platform_process_begin() {
#ifdef __GLIBC__
    // The leading colon makes the value a file; this one is the zone the C
    // library uses when none is named, so the zone stays what it was.
    if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 0);
#endif
}
