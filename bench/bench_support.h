// Small helpers the benchmarks share.
#pragma once

#include <unistd.h>

#include <string>

// The build tree the running benchmark belongs to (its executable sits in
// <build>/bench).
inline std::string bench_build_dir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/'));
}
