// Opening a large pack as a folder and as a zip (against plain zlib inflate of
// the same bytes), and look-ups through a two-pack stack.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "pack/pack_tools.h"
#include "platform/platform_process.h"

namespace {

// Builds one throwaway pack on disk, as a folder and as a zip, then times opening each form,
// inflating the same bytes with zlib alone, and finding assets by name with both forms stacked.
// The benchmarks share a single SyntheticPack, made by whichever runs first and deleted at program
// exit, so none of them may alter its files or vectors. The opening and inflating runs count bytes
// against the same uncompressed total, which makes their rates directly comparable.
constexpr int kFiles = 4000;
constexpr size_t kFileSize = 10 * 1024;

struct SyntheticPack {
    std::string root, dir, zip;
    // Parallel to deflated and raw_sizes: entry i of each describes file i.
    std::vector<std::string> names;
    std::vector<std::vector<unsigned char>> deflated;  // each file, compressed by zlib
    std::vector<size_t> raw_sizes;
    // 4000 files of 10240 bytes give 40,960,000; game.json is not counted.
    size_t raw_total = 0;

    SyntheticPack() {
        // The process settled as the program's main settles it.
        platform_process_begin();
        // mkdtemp overwrites the X's in place, so this must be a writable array, not a string
        // literal.
        char tmpl[] = "/tmp/tallowmark-bench-XXXXXX";
        root = mkdtemp(tmpl);
        dir = root + "/pack";
        zip = root + "/pack.tallowmark";
        // The fixed seed gives the same file contents on every run, so timings stay comparable.
        std::mt19937 rng(12345);
        const char *words[] = {"castle ", "dragon ", "gold ", "troop ", "{\"x\":1} ", "sprite "};
        for (int i = 0; i < kFiles; ++i) {
            // Even files are repeated words, which deflate well; odd ones are random bytes, which
            // barely shrink. The last word may overshoot the size, so the resize below trims every
            // file to exactly kFileSize.
            std::string data;
            data.reserve(kFileSize);
            if (i % 2 == 0) {
                while (data.size() < kFileSize) data += words[rng() % 6];
            } else {
                while (data.size() < kFileSize) data.push_back(static_cast<char>(rng()));
            }
            data.resize(kFileSize);
            std::string rel = "art/set" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".bin";
            std::filesystem::create_directories(std::filesystem::path(dir + "/" + rel).parent_path());
            std::ofstream(dir + "/" + rel, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
            names.push_back(rel);
            // In: the room in out. After compress2: the bytes really used, to which out is then
            // cut.
            uLongf bound = compressBound(data.size());
            std::vector<unsigned char> out(bound);
            compress2(out.data(), &bound, reinterpret_cast<const Bytef *>(data.data()), data.size(), Z_DEFAULT_COMPRESSION);
            out.resize(bound);
            deflated.push_back(std::move(out));
            raw_sizes.push_back(data.size());
            raw_total += data.size();
        }
        std::ofstream(dir + "/game.json") << R"({"pack_id":"bench"})";
        // Zipping comes last, when the art and game.json are all written and closed, so both forms
        // hold the same files.
        pack_zip_dir(dir.c_str(), zip.c_str());
    }
    ~SyntheticPack() { pack_rmtree(root.c_str()); }
};

SyntheticPack &synthetic() {
    // Built on the first call. The benchmarks call this ahead of their timing loops, which keeps
    // the costly setup out of the results.
    static SyntheticPack p;
    return p;
}

void BM_OpenPackFolder(benchmark::State &state) {
    SyntheticPack &p = synthetic();
    for (auto _ : state) {
        Pack *pack = pack_open(p.dir.c_str());
        benchmark::DoNotOptimize(pack);
        pack_close(pack);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.raw_total));
}

void BM_OpenPackZip(benchmark::State &state) {
    SyntheticPack &p = synthetic();
    for (auto _ : state) {
        Pack *pack = pack_open(p.zip.c_str());
        benchmark::DoNotOptimize(pack);
        pack_close(pack);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.raw_total));
}

// The floor for opening the zip: inflating the same files with plain zlib.
void BM_ZlibInflateSameBytes(benchmark::State &state) {
    SyntheticPack &p = synthetic();
    std::vector<unsigned char> out(kFileSize);
    for (auto _ : state) {
        for (size_t i = 0; i < p.deflated.size(); ++i) {
            // Reset for every file, because uncompress reads n as the buffer's capacity and
            // overwrites it with the size produced.
            uLongf n = p.raw_sizes[i];
            uncompress(out.data(), &n, p.deflated[i].data(), p.deflated[i].size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.raw_total));
}

void BM_LoadAssetBytesTwoPacks(benchmark::State &state) {
    SyntheticPack &p = synthetic();
    pack_stack_push(pack_open(p.zip.c_str()));
    pack_stack_push(pack_open(p.dir.c_str()));
    std::vector<std::string> queries;
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i) {
        const std::string &name = p.names[rng() % p.names.size()];
        // Odd queries name a file present in both packs; even ones name a file in neither.
        queries.push_back(i % 2 ? name : name + ".missing");
    }
    size_t i = 0;
    for (auto _ : state) {
        size_t size = 0;
        // The mask wraps the index only because there are 4096 queries, a power of two; change
        // both together.
        benchmark::DoNotOptimize(LoadAssetBytes(queries[i++ & 4095].c_str(), &size));
    }
    pack_stack_clear();
}

}  // namespace

BENCHMARK(BM_OpenPackFolder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenPackZip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZlibInflateSameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadAssetBytesTwoPacks)->Iterations(1000000);
