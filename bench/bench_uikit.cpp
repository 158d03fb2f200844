// A full modern frame of the UI kit, headless at 1920 x 1080: three stacked
// pages with lattice rings (a sheet with a paged document, a menu of sixteen
// rows, a message), about 3,000 TrueType glyphs and 96 tap regions, then the
// frame end's tap processing. Reports the mean and the 95th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/touch.h"
#include "uikit/pages.h"
#include "uikit/text_doc.h"
#include "uikit/ui_kit.h"

namespace {

// Draws the same frame again and again into an off-screen target and times each pass by hand,
// because a percentile needs the single times and not just their sum. The texts are built once
// beforehand, which keeps that work out of the timing. native_layout fills the shared g_layout
// before anything is drawn. In each pass draw_frame puts up the three pages, fill_regions tops up
// the tap regions, and touch_frame comes last, when the frame has registered them all.
const char *const kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

void native_layout() {
    Layout &l = g_layout;
    l.tile_w = l.tile_h = 64;
    l.modern = l.native = l.railed = 1;
    l.unit = 1;
    l.margin_left = l.margin_right = l.margin_top = l.margin_bottom = 12;
    l.rail_w = 64;
    l.rail_gap = 4;
    l.design_w = l.native_w = 1920;
    l.design_h = l.native_h = 1080;
    // The margin, the rail and its gap come off both sides: 1920 - 2 * 80 = 1760. The height less
    // two margins of 12 is 1056.
    l.map_w = 1920 - 2 * (12 + 64 + 4);
    l.map_h = 1080 - 24;
    // Whole tiles only: 1760 / 64 gives 27 columns and 1056 / 64 gives 16 rows.
    l.view_cols = l.map_w / 64;
    l.view_rows = l.map_h / 64;
}

std::string words(size_t length, unsigned seed) {
    static const char *const pool[] = {"the",   "garrison", "of",    "northmarch", "held",   "roads",
                                       "until", "winter",   "scout", "returned",   "with",   "news",
                                       "gold",  "pikemen",  "river", "dawn",       "castle", "beneath"};
    std::string text;
    // The seed is the starting n, so it settles the first word: seed 0 begins with "the", seed 11
    // at index (77 + 2) % 18 = 7 with "winter".
    for (unsigned n = seed; text.size() < length; n++) {
        text += pool[(n * 7 + n / 5) % (sizeof pool / sizeof pool[0])];
        text += ' ';
    }
    text.resize(length);
    return text;
}

struct FrameTexts {
    std::vector<std::string> paragraphs;
    std::string message;
    ModernMenuPage menu{};
    int glyphs = 0;
};

FrameTexts frame_texts() {
    FrameTexts t;
    for (unsigned i = 0; i < 4; ++i) {
        t.paragraphs.push_back(words(500, i * 11));
        t.glyphs += 500;
    }
    t.message = words(560, 99);
    t.glyphs += 560;
    std::snprintf(t.menu.title, sizeof t.menu.title, "Game");
    t.menu.count = 16;
    t.menu.pinned = 1;
    for (int i = 0; i < 16; ++i) {
        ModernMenuItem &item = t.menu.items[i];
        std::snprintf(item.label, sizeof item.label, "Menu entry number %d", i + 1);
        std::snprintf(item.description, sizeof item.description, "%s", words(120, unsigned(i)).c_str());
        std::snprintf(item.key_hint, sizeof item.key_hint, "%c", 'A' + i);
        item.enabled = true;
        // The label and its one-letter key hint. With no label cut short, 2,560 characters of
        // prose, 327 of labels and hints and the 120 added below make 3,007, spaces included.
        t.glyphs += int(std::strlen(item.label)) + 1;
    }
    t.glyphs += 2 * 60;  // the cursor item's two description lines, about
    return t;
}

void draw_frame(const FrameTexts &t, Texture picture) {
    page_frame_begin();
    const UiRect sheet = page_sheet("Chronicle", "Sir Aldo", 0);
    TextDoc doc{};
    uk_doc_labeled(&doc, "Hero: %VALUE%", "Sir Aldo of the Northmarch");
    for (const std::string &p : t.paragraphs) {
        uk_doc_gap(&doc);
        uk_doc_add(&doc, p.c_str(), PAL[15]);
    }
    uk_picture(sheet.x + 12, sheet.y + 12, 128, 128, picture);
    // The text area starts at the picture's corner and is given the picture's 128 by 128, so these
    // numbers must change together.
    uk_doc_draw(&doc, UiRect{sheet.x + 12, sheet.y + 12, sheet.w - 24, sheet.h - 24}, 128, 128, 0, true);
    page_menu(&t.menu, "Game", "Sir Aldo", 3, 11, nullptr, nullptr);
    page_message("A message", t.message.c_str(), 0, "Continue", PAGE_BOTTOM, picture);
}

void BM_ModernFrame(benchmark::State &state) {
    const Layout saved = g_layout;
    native_layout();
    if (!frame_host_headless_open(1920, 1080)) {
        state.SkipWithError("no headless surface");
        return;
    }
    if (!text_preload_file(kFont, 16, false) || !bfont_init(nullptr)) {
        state.SkipWithError("the TrueType route is not available");
        frame_host_window_close();
        return;
    }
    palette_init(nullptr);
    RenderTarget target = gfx_target_create(1920, 1080);
    Image image = gfx_image_solid(128, 128, 0xff3080c0u);
    const Texture picture = gfx_texture_from_image(image);
    gfx_image_free(image);
    const FrameTexts texts = frame_texts();

    // After the pages' own regions, key buttons fill the table to its 96
    // (the ones past it are dropped).
    auto fill_regions = [] {
        // Asking for a whole table's worth fills it however many regions the pages took. The
        // positions repeat after 40 keys, so key 40 lands on key 0 again at x = 20.
        for (int i = 0; i < TOUCH_MAX_REGIONS; ++i)
            ui_tile(20 + (i % 40) * 40, 1040, 36, 30, 'A' + i % 26);
    };

    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gfx_target_begin(target);
        gfx_clear(0xff000000u);
        draw_frame(texts, picture);
        fill_regions();
        gfx_target_end();  // switching targets runs the queued drawing
        touch_frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    state.counters["mean_ms"] = ms.empty() ? 0.0 : sum / double(ms.size());
    // With 50 frames the index is 47, the 48th shortest time; this relies on ms being sorted.
    state.counters["p95_ms"] =
        ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    state.counters["glyphs"] = texts.glyphs;

    // The texture and the target go before the window they were made under is closed.
    gfx_texture_free(picture);
    gfx_target_free(target);
    bfont_shutdown();
    lattice_shutdown();
    frame_host_window_close();
    g_layout = saved;
}
BENCHMARK(BM_ModernFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
