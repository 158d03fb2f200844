// Small helpers the benchmarks share.
#pragma once

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <memory>
#include <string>

#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"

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

// The default pack of this build tree, loaded and published once; null when
// it is not built.
inline Resources *bench_default_pack() {
    static std::unique_ptr<Resources> res;
    static bool tried = false;
    if (tried) return res.get();
    tried = true;
    std::string dir = bench_build_dir() + "/assets/garnovel";
    Pack *pack = pack_open(dir.c_str());
    if (!pack || !pack_stack_push(pack)) return nullptr;
    res.reset(new Resources());
    if (!resources_load(res.get(), nullptr)) res.reset();
    return res.get();
}

// CPU seconds of the whole process, for timing one frame of a loop.
inline double bench_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The mean and the 95th percentile of a series of milliseconds; both 0 for
// an empty series.
struct BenchSpread {
    double mean = 0;
    double p95 = 0;
};
inline BenchSpread bench_spread(std::vector<double> ms) {
    BenchSpread s;
    if (ms.empty()) return s;
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::sort(ms.begin(), ms.end());
    s.mean = sum / double(ms.size());
    s.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    return s;
}
