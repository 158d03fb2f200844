// Small helpers the benchmarks share.
#pragma once

#include <unistd.h>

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
