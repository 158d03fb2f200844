// Building the default pack from nothing: the synthetic classic-file generator
// followed by the extractor, both as the build runs them, with wall time and
// the peak memory of each process.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

int remove_one(const char *path, const struct stat *, int, struct FTW *) {
    return remove(path);
}

// Runs argv in `cwd` with its output discarded; returns the exit status and
// the child's peak resident size in kilobytes.
int run(const std::vector<std::string> &args, const std::string &cwd, long *peak_kb) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        if (chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    *peak_kb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_GenerateAndExtractDefaultPack(benchmark::State &state) {
    const std::string build = bench_build_dir();
    char tmpl[] = "/tmp/tallowmark-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string work = tmpl;
    const std::string classic = work + "/classic", pack = work + "/pack";
    long gen_peak = 0, extract_peak = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (run({build + "/make_classic_files", classic}, work, &gen_peak) != 0) {
            state.SkipWithError("generator failed");
            break;
        }
        auto t1 = std::chrono::steady_clock::now();
        if (run({build + "/tallowmark", "--extract", "--out-dir", pack}, classic, &extract_peak) != 0) {
            state.SkipWithError("extraction failed");
            break;
        }
        auto t2 = std::chrono::steady_clock::now();
        state.counters["generate_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.counters["extract_ms"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["generate_peak_MB"] = static_cast<double>(gen_peak) / 1024.0;
    state.counters["extract_peak_MB"] = static_cast<double>(extract_peak) / 1024.0;
    nftw(work.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
}

BENCHMARK(BM_GenerateAndExtractDefaultPack)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
