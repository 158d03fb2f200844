// The desktop's modal error message box.
#pragma once

// False when no window can appear: the dummy or offscreen video driver is
// chosen, or (outside macOS) no display server is named in the environment.
bool platform_display_available();

// Shows a modal error box with the title, the message and one OK button and
// waits until it is closed, or until the program is asked to quit (SIGTERM,
// SIGINT, SIGHUP), which closes the box. The texts are handed over as data,
// never through a command shell. False when there is no display, the box
// cannot be shown or a quit request closed it.
bool platform_show_error_dialog(const char *title, const char *message);
