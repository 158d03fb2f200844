// The fatal error the user must see: printed, then shown in a desktop dialog.
#pragma once

// Prints "<title>\n\n<message>\n" on standard output, then shows the modal
// error dialog with one OK button and returns once it is closed (or could
// not be shown); the caller then ends the program. A null title reads
// "Tallowmark", a null message "Fatal error.".
void fatal_user_error(const char *title, const char *message);
