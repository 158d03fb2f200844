// The reason texts that the platform's readers of outside files hand back.
#pragma once

#include <cstddef>

// Formats a reason into why (when given and not empty); printf-style, with
// outside texts passed only as %s arguments.
void platform_reason(char *why, size_t why_size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
