// Screenshots of the design screen as numbered PNG files in the folder
// "screenshots" of the working folder.
#pragma once

#include "platform/platform_render.h"

// Saves a screenshot when the grave-accent key was pressed this frame on the
// keyboard itself (injected keys do not count); a null name is "shot".
void screenshot_tick(const char *name, Texture texture);
// Writes the texture as screenshots/<name>_<NNNN>.png with the first number
// not taken; the name keeps only letters, digits, '_' and '-' (others become
// '_'). False when nothing was written (every number taken, or a failure).
bool screenshot_save(const char *name, Texture texture);
// The file name part a caller's name becomes.
void screenshot_safe_name(const char *name, char *out, int size);
