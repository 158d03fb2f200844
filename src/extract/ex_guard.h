// Turns a failed allocation inside one step of the extractor into that step's
// failure with a line: nothing the extractor does may throw out of it.
#pragma once

#include <cstdio>
#include <new>
#include <stdexcept>

template <typename R, typename F>
R ex_guarded(const char *step, R failed, F &&body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    std::fprintf(stderr, "extract: out of memory in %s\n", step);
    return failed;
}
