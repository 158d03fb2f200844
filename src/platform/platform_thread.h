// What a thread that the program starts itself must do before it ends, when it
// has called into the platform layer.
#pragma once

// Frees what the platform library keeps for the calling thread (its error
// text and other per-thread data); call it last on such a thread.
void platform_thread_cleanup();
