// Text: wrapping 64 KB of prose at three widths on both routes, and drawing
// 3,000 TrueType glyphs into a full-HD render target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "gfx/gfx.h"
#include "gfx/text.h"
#include "input/frame_host.h"

namespace {

// Times bfont_take_line and bfont_draw. Both routes wrap through the same bfont_take_line, and
// what choose_route loaded beforehand settles which one is measured, so it must run before the
// first line is taken. The drawing benchmark needs a headless surface first, then the font, then a
// render target, and gives them back in reverse order. When the font cannot be loaded, the
// TrueType runs are skipped with an error.
const char *const kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// 64 KB of words of varied length, with a hyphenated word and a paragraph
// break now and then, the way dialog bodies read.
const std::string &prose() {
    static std::string text;
    if (text.empty()) {
        const char *words[] = {"the",      "garrison", "of",     "northmarch", "held",      "well-known",
                               "roads",    "until",    "winter", "a",          "scout",     "returned",
                               "with",     "news",     "gold",   "and",        "ten",       "pikemen",
                               "crossing", "river",    "at",     "dawn",       "forgotten", "castle",
                               "seven",    "dragons",  "slept",  "beneath"};
        unsigned n = 0;
        while (text.size() < 65536) {
            // Steps of 7 through 28 words would meet only four of them, so n / 5 shifts the index
            // by one after every five words. For n from 0 to 5 the index is 0, 7, 14, 21, 0 and 8:
            // the, until, gold, dawn, the, winter.
            text += words[(n * 7 + n / 5) % (sizeof words / sizeof words[0])];
            n++;
            text += n % 41 == 0 ? "\n" : " ";
        }
        // The last word may run past 64 KB; the cut makes the length exact.
        text.resize(65536);
    }
    return text;
}

bool choose_route(bool truetype) {
    if (!truetype) {
        bfont_preload_metrics(nullptr);
        return true;
    }
    return text_preload_file(kFont, 16, false);
}

void BM_WrapText(benchmark::State &state) {
    const bool truetype = state.range(0) != 0;
    const int width = int(state.range(1));
    if (!choose_route(truetype)) {
        state.SkipWithError("Liberation Sans is not installed");
        return;
    }
    const std::string &text = prose();
    char line[256];
    int64_t lines = 0;
    for (auto _ : state) {
        // bfont_take_line moves the cursor on, so each pass starts again from the top.
        const char *cursor = text.c_str();
        while (bfont_take_line(&cursor, width, line, sizeof line) != 0)
            lines++;
        benchmark::DoNotOptimize(line);
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.SetLabel(truetype ? "truetype" : "strip");
}
BENCHMARK(BM_WrapText)->ArgsProduct({{0, 1}, {200, 600, 1200}})->Unit(benchmark::kMicrosecond);

void BM_DrawTrueTypeGlyphs(benchmark::State &state) {
    if (!frame_host_headless_open(1920, 1080)) {
        state.SkipWithError("no headless surface");
        return;
    }
    if (!text_preload_file(kFont, 16, false) || !bfont_init(nullptr)) {
        state.SkipWithError("the TrueType route is not available");
        frame_host_window_close();
        return;
    }
    // White, or a palette yellow that the renderer must modulate by.
    const PackedRgba colour = state.range(0) ? 0xff55ffffu : 0xffffffffu;
    RenderTarget target = gfx_target_create(1920, 1080);
    // 30 lines of 100 glyphs: 3,000 glyphs over the whole target.
    std::string page;
    // The codes run from 'A' to 'z' with no space among them, so each of the 3,000 is a visible
    // glyph; row 0 starts A, D, G.
    for (int row = 0; row < 30; row++) {
        for (int i = 0; i < 100; i++)
            page += char('A' + (row * 7 + i * 3) % 58);
        page += '\n';
    }
    for (auto _ : state) {
        gfx_target_begin(target);
        bfont_draw(page.c_str(), 8, 8, colour);
        gfx_target_end();
    }
    state.counters["glyphs/s"] =
        benchmark::Counter(3000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    gfx_target_free(target);
    bfont_shutdown();
    frame_host_window_close();
}
BENCHMARK(BM_DrawTrueTypeGlyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
