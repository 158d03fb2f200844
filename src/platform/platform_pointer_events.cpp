// Mouse events put into the system's own event queue.
#include "platform/platform_pointer_events.h"

#include <SDL.h>

#include "platform/platform_internal.h"

// Fills one SDL button event and queues it; a full click takes two calls, down then up.
bool platform_push_left_button(bool down, int x, int y) {
    if (!platform_sdl_events_running()) return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    // SDL copies the local event; 0 means filtered out and negative means failure, so both give
    // false.
    return SDL_PushEvent(&e) == 1;
}
