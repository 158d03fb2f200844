// What the files of the platform layer share among themselves; nothing outside
// src/platform/ includes this.
#pragma once

#ifndef TALLOWMARK_PLATFORM_LAYER
#error "platform_internal.h is for the files of src/platform/ alone"
#endif

#include <SDL.h>

// The renderer of the open window or headless surface (null when none), and
// whether it draws in software.
SDL_Renderer *platform_sdl_renderer();
bool platform_sdl_renderer_is_software();

// Hands a new renderer (and the surface it draws on, when it has its own) to
// the drawing module, which owns both from then on; detaching frees every
// texture and target, then the renderer and the surface.
void platform_render_attach(SDL_Renderer *renderer, bool software, SDL_Surface *surface);
void platform_render_detach();
// Headless, the screen is a render target of the surface's size; (re)makes it.
// False (the old screen kept) when it cannot be made.
bool platform_render_headless_screen(int w, int h);

// Whether SDL's event queue is running (a window is open).
bool platform_sdl_events_running();
SDL_Window *platform_sdl_window();

// Set by the event poll when the system asks the window to close.
void platform_window_note_close();
// Called by the window module around its life: opens the first game controller
// and resets the input state, or closes the controller.
void platform_input_attach();
void platform_input_detach();

// Whether sounds are being decoded on other threads, from platform_sounds_begin
// to platform_sounds_finish; asked on the thread that began them.
bool platform_sounds_decoding();
// Starts the game controllers once the window has shown its first two frames,
// when nothing else of SDL is starting; called by the event poll.
void platform_window_start_pads_when_due();
// Called by the window module once the game controllers have started: opens
// the first one plugged in.
void platform_input_pads_started();
