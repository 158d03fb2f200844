// What the process settles for itself before anything else runs.
#pragma once

// Called first thing in main, while the process has one thread: settles what
// the C library would otherwise look up again on every call. Without a time
// zone in the environment the C library checks the system's zone file on
// every conversion of a local time, and the archive reader converts one for
// every entry of a zip pack; the zone is then named once, as the same file.
void platform_process_begin();
