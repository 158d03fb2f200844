// The reason texts that the platform's readers of outside files hand back.
#include "platform/platform_reason.h"

#include <cstdarg>
#include <cstdio>

void platform_reason(char *why, size_t why_size, const char *format, ...) {
    if (!why || why_size == 0) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, why_size, format, args);
    va_end(args);
}
