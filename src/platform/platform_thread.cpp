// Per-thread clean-up for threads the program starts itself.
#include "platform/platform_thread.h"

#include <SDL.h>

void platform_thread_cleanup() {
    SDL_TLSCleanup();
}
