// The fatal error the user must see: printed, then shown in a desktop dialog.
#include "app/fatal_error.h"

#include <cstdio>
#include <cstring>

#include "platform/platform_dialog.h"

namespace {

constexpr size_t TITLE_BYTES = 1024;
constexpr size_t MESSAGE_BYTES = 6144;

// Copies at most size - 1 bytes, stepping back so that a multi-byte UTF-8
// character is never split.
void copy_cut(char *dst, size_t size, const char *src) {
    size_t n = strnlen(src, size);
    if (n >= size) {
        n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

void fatal_user_error(const char *title, const char *message) {
    if (!title) title = "Tallowmark";
    if (!message) message = "Fatal error.";
    std::printf("%s\n\n%s\n", title, message);
    std::fflush(stdout);
    char cut_title[TITLE_BYTES];
    char cut_message[MESSAGE_BYTES];
    copy_cut(cut_title, sizeof cut_title, title);
    copy_cut(cut_message, sizeof cut_message, message);
    platform_show_error_dialog(cut_title, cut_message);
}
