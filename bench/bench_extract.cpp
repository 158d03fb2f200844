// Speed of the extractor's hot paths: LZW decoding of a 1 MB archive entry and of the
// executable's stream, rendering a full-screen frame and writing it as PNG.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_png.h"
#include "extract/ex_vga.h"

namespace {

// Picture-like bytes: runs of a few colours with some noise, as drawn art compresses.
std::vector<uint8_t> picture_like(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t s = 12345;
    uint8_t colour = 0;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        // The top five bits are zero about once in 32 steps, which sets the typical length of a
        // colour run.
        if ((s >> 27) == 0) colour = static_cast<uint8_t>(s >> 8);
        // About 40 bytes in 256, or 16%, are noise. A step that picks a new colour has a top byte
        // below 8 and so emits noise itself; the new colour shows from the next byte that is not
        // noise.
        v[i] = (s >> 24) < 40 ? static_cast<uint8_t>(s >> 16) : colour;
    }
    return v;
}

constexpr size_t kEntryBytes = size_t{1} << 20;

void BM_LzwDecodeArchiveEntry(benchmark::State &state) {
    const auto data = picture_like(kEntryBytes);
    // The flag has to match the decoder: false for lzw_decode here, true for the streams given to
    // comp_unpack_stream.
    const CgBytes stream = cg_lzw_encode(data, false);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        // This decoder takes the stream length in bits, hence the factor of 8, while
        // comp_unpack_stream takes bytes.
        if (lzw_decode(stream.data(), stream.size() * 8, out.data(), out.size()) != 0)
            state.SkipWithError("decode");
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput is counted in decoded bytes, not in bytes of the compressed stream.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_LzwDecodeArchiveEntry)->Unit(benchmark::kMillisecond);

void BM_LzwDecodeExecutable(benchmark::State &state) {
    const auto data = picture_like(kEntryBytes);
    const CgBytes stream = cg_lzw_encode(data, true);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(comp_unpack_stream(stream.data(), stream.size(), out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_LzwDecodeExecutable)->Unit(benchmark::kMillisecond);

// A long stream for a short image: decoding stops once the image is full.
void BM_LzwDecodeExecutableLongStream(benchmark::State &state) {
    const auto data = picture_like(size_t{8} << 20);
    const CgBytes stream = cg_lzw_encode(data, true);
    // 64 KB of room for a stream that encodes 8 MB, so only 1/128 of the data fits.
    std::vector<uint8_t> out(size_t{64} << 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(comp_unpack_stream(stream.data(), stream.size(), out.data(), out.size()));
    }
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_LzwDecodeExecutableLongStream)->Unit(benchmark::kMillisecond);

void BM_LzwEncode(benchmark::State &state) {
    const auto data = picture_like(kEntryBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(cg_lzw_encode(data, false));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_LzwEncode)->Unit(benchmark::kMillisecond);

// The encoded picture and palette shared by the render and PNG benchmarks, built outside their
// timed loops.
struct Screen {
    CgBytes entry;
    std::vector<uint8_t> palette;
    Screen() : palette(768) {
        CgFrame f;
        f.width = 320;
        f.height = 200;
        f.pixels = picture_like(320 * 200);
        f.hint = 0;
        cg_vga_picture({f}, &entry, nullptr);
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = static_cast<uint8_t>((i * 7) % 64);
    }
};

void BM_RenderFrame320x200(benchmark::State &state) {
    const Screen s;
    for (auto _ : state) {
        unsigned char *rgba = nullptr;
        int w = 0, h = 0;
        ex_vga_render_frame(s.entry.data(), s.entry.size(), 0, s.palette.data(), true, &rgba, &w, &h);
        benchmark::DoNotOptimize(rgba);
        // The renderer hands over a new buffer on each call, so it is freed inside the loop and
        // its allocation is part of the measured time.
        std::free(rgba);
    }
}
BENCHMARK(BM_RenderFrame320x200)->Unit(benchmark::kMillisecond);

void BM_WritePng320x200(benchmark::State &state) {
    const Screen s;
    unsigned char *rgba = nullptr;
    int w = 0, h = 0;
    // Rendered once up front, so the loop times only the encoding and the file write. Each
    // iteration writes the same path again.
    ex_vga_render_frame(s.entry.data(), s.entry.size(), 0, s.palette.data(), true, &rgba, &w, &h);
    char dir[] = "/tmp/tallowmark_bench_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        std::free(rgba);
        return;
    }
    const std::string path = std::string(dir) + "/screen.png";
    for (auto _ : state) {
        if (ex_write_png_rgba(path.c_str(), w, h, rgba) != 0) state.SkipWithError("write");
    }
    // Counts the raw RGBA input, 320 x 200 x 4 = 256,000 bytes per iteration, whatever the size of
    // the PNG.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
    std::free(rgba);
    // The file goes first, since rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_WritePng320x200)->Unit(benchmark::kMillisecond);

}  // namespace
