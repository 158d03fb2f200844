// The encode progress screen headless: the legacy panel's geometry and bar,
// the capped percentage and cut status, the modern status page, and the
// session's outcome, message, printed line and the keys that end it.
#include "recorder/encode_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "recorder/movie_probe.h"
#include "support/kit_scene.h"
#include "support/scoped_target.h"
#include "support/screen_pack.h"
#include "support/temp_dir.h"
#include "uikit/ui_kit.h"

namespace {

// The legacy panel's places, from the layout and the text metrics.
struct LegacyGeometry {
    int px, py, pw, ph, y1, bx, by, bw, bh;
    LegacyGeometry() {
        const int u = g_layout.unit, gw = bfont_glyph_w(), gh = bfont_glyph_h();
        pw = 16 * u + 36 * gw;
        ph = 16 * u + 11 * gh;
        px = (g_layout.design_w - pw) / 2;
        py = (g_layout.design_h - ph) / 2;
        y1 = py + 8 * u + 2 * gh;
        bx = px + 8 * u;
        by = y1 + gh + 2;
        bw = 36 * gw;
        bh = gh + 2;
    }
};

std::unique_ptr<Pixels> panel(KitScene &scene, int done, int count, const char *status, const char *message) {
    return scene.draw([&] {
        const EncodeProgress p{done, count, 4.25, status};
        draw_panel(&p, message);
    });
}

bool same_region(const Pixels &a, const Pixels &b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

TEST(EncodePanel, LegacyPanelBarAndFrameSitWhereTheLayoutPutsThem) {
    KitScene scene(KitPack::Legacy);
    ASSERT_TRUE(scene.ok());
    const LegacyGeometry g;
    auto p = panel(scene, 3, 12, "Encoding", nullptr);
    EXPECT_EQ(kit_golden(*p, "encode_panel_legacy"), "");
    EXPECT_EQ(p->at(g.px, g.py), PAL[14]);
    EXPECT_EQ(p->at(g.px + g.pw - 1, g.py + g.ph - 1), PAL[14]);
    EXPECT_EQ(p->at(g.px + 2, g.py + 2), PAL[1]);
    EXPECT_EQ(p->at(g.px - 1, g.py - 1), 0xff000000u);
    // A quarter done: the fill is a quarter of the bar less two pixels, one in.
    const int fill = 3 * g.bw / 12 - 2;
    const int mid = g.by + g.bh / 2;
    EXPECT_EQ(p->at(g.bx, mid), PAL[14]);
    EXPECT_EQ(p->at(g.bx + 1, g.by + 1), PAL[14]);
    EXPECT_EQ(p->at(g.bx + fill, mid), PAL[14]);
    EXPECT_EQ(p->at(g.bx + 1 + fill, mid), PAL[0]);
    EXPECT_EQ(p->at(g.bx + g.bw - 2, mid), PAL[0]);
    EXPECT_EQ(p->at(g.bx + g.bw - 1, mid), PAL[14]);

    // Nothing done: no fill; more done than counted: the bar is full, never past it.
    auto none = panel(scene, 0, 0, "Reading manifest", nullptr);
    EXPECT_EQ(none->at(g.bx + 1, mid), PAL[0]);
    auto over = panel(scene, 30, 12, "Encoding", nullptr);
    EXPECT_EQ(over->at(g.bx + g.bw - 2, mid), PAL[14]);
    EXPECT_EQ(over->at(g.bx + g.bw, mid), PAL[1]);
    // ... and its percentage reads as a whole one's.
    auto full = panel(scene, 12, 12, "Encoding", nullptr);
    EXPECT_TRUE(same_region(*over, *full, g.px + g.pw / 2, g.y1, g.px + g.pw, g.y1 + bfont_glyph_h()));
    EXPECT_FALSE(same_region(*over, *full, g.px, g.y1, g.px + g.pw / 2, g.y1 + bfont_glyph_h()));
}

TEST(EncodePanel, LegacyMessageGoesUnderTheStatus) {
    KitScene scene(KitPack::Legacy);
    ASSERT_TRUE(scene.ok());
    // A status past the panel's width is cut (beyond what the screen shows).
    const std::string status = "cannot open /tmp/tallowmark-movie-1234-abcdef/manifest.ndjson";
    auto without = panel(scene, 0, 1, status.c_str(), nullptr);
    auto with_message = panel(scene, 0, 1, status.c_str(), "Press any key to exit");
    EXPECT_NE(with_message->hash(), without->hash());
    const LegacyGeometry g;
    const int status_y = g.y1 + 4 * bfont_glyph_h() + 6;
    EXPECT_TRUE(same_region(*with_message, *without, 0, 0, g_layout.design_w, status_y + bfont_glyph_h()));
    EXPECT_EQ(kit_golden(*with_message, "encode_panel_legacy_message"), "");
}

TEST(EncodePanel, ModernStatusPageFillsItsBarInTheButtonColour) {
    KitScene scene(KitPack::Modern, kit_native_options(true));
    ASSERT_TRUE(scene.ok());
    auto p = panel(scene, 3, 12, "Encoding", nullptr);
    EXPECT_EQ(kit_golden(*p, "encode_panel_modern"), "");
    // The bar's row: a run of the button colour, then the dark rest of the bar.
    int best_fill = 0, best_rest = 0;
    for (int y = p->height() - 1; y >= 0 && best_fill == 0; --y) {
        int x = 0;
        while (x < p->width() && p->at(x, y) != uk_button())
            ++x;
        int fill = 0;
        while (x + fill < p->width() && p->at(x + fill, y) == uk_button())
            ++fill;
        int rest = 0;
        while (x + fill + rest < p->width() && p->at(x + fill + rest, y) == PAL[0])
            ++rest;
        if (fill > 0 && rest > 0) {
            best_fill = fill;
            best_rest = rest;
        }
    }
    ASSERT_GT(best_fill, 0);
    EXPECT_NEAR(double(best_fill) / (best_fill + best_rest), 0.25, 0.02);
    auto with_message = panel(scene, 12, 12, "Done. movie.mp4 written.", "Press any key to exit");
    EXPECT_EQ(kit_golden(*with_message, "encode_panel_modern_done"), "");
}

// ------------------------------------------------------------------ session

class EncodeSession : public ::testing::Test {
   protected:
    void SetUp() override { ASSERT_TRUE(pack_.ok()); }
    bool run(const std::string &dir, const std::string &out) {
        testing::internal::CaptureStdout();
        const bool ok = encode_dialog_session(pack_.target(), dir.c_str(), out.c_str());
        printed_ = testing::internal::GetCapturedStdout();
        return ok;
    }
    void press(int key, int polls_later) {
        platform_inject_wait(polls_later);
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
    // The last frame shown, against the panel drawn by hand into a target of
    // its own. The legacy panel lies over what the target held (here: the new
    // target's nothing).
    bool shows(const Pixels &shown, const EncodeProgress &p, const char *message) {
        ScopedTarget scratch(shown.width(), shown.height());
        gfx_target_begin(scratch.get());
        gfx_clear(0x00000000u);
        draw_panel(&p, message);
        gfx_target_end();
        Pixels expected(scratch.get());
        return shown.ok() && shown.hash() == expected.hash();
    }
    bool shows(const EncodeProgress &p, const char *message) { return shows(Pixels(*pack_.target()), p, message); }

    ScreenPack pack_{default_pack_dir()};
    SteppedClock clock_{0.1};
    TempDir dir_;
    std::string printed_;
};

TEST_F(EncodeSession, AnEmptyRecordingFailsWithTheManifestPathOnThePanelAndOutput) {
    EXPECT_FALSE(run(dir_.path(), dir_ / "movie.mp4"));
    const std::string reason = "cannot open " + dir_.path() + "/manifest.ndjson";
    EXPECT_EQ(printed_, "[encode-movie] " + reason + "\n");
    EXPECT_TRUE(shows(EncodeProgress{0, 1, 0.0, reason.c_str()}, "Press any key to exit"));
    // Nobody pressed a key: the outcome stayed up for its 2.5 s.
    EXPECT_GE(platform_time(), 2.5);
    EXPECT_FALSE(path_exists(dir_ / "movie.mp4"));
}

TEST_F(EncodeSession, ARecordingBecomesAMovieAndTheOutcomeNamesItsFile) {
    for (int i = 1; i <= 3; ++i) {
        Image image = solid_image(g_layout.design_w, g_layout.design_h, 0xff3366ccu);
        const std::string name = "tick_00000" + std::to_string(i) + ".png";
        ASSERT_TRUE(platform_png_write((dir_ / name).c_str(), image));
        platform_image_free(&image);
        dir_.write("manifest.ndjson",
                   read_file_text(dir_ / "manifest.ndjson") + manifest_line(i, i * 100, name));
    }
    const std::string out = dir_ / "movie-20260101-120000.mp4";
    press(KEY_SPACE, 8);
    EXPECT_TRUE(run(dir_.path(), out));
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(probe_movie(out).video_packets, 3);
    // The real file name, not a fixed one; the time taken stays as reported.
    Pixels shown(*pack_.target());
    const std::string status = "Done. movie-20260101-120000.mp4 written.";
    bool matched = false;
    // The elapsed time is the encoder's own: look for it among the tenths.
    for (int tenth = 0; tenth < 100 && !matched; ++tenth)
        matched = shows(shown, EncodeProgress{3, 3, tenth / 10.0, status.c_str()}, "Press any key to exit");
    EXPECT_TRUE(matched);
}

TEST_F(EncodeSession, OnlyAKeyOtherThanModifiersAndLocksAfterTheHoldEndsTheOutcome) {
    struct Case {
        int key;
        int polls_later;
        bool ends;
    };
    const Case cases[] = {
        {KEY_SPACE, 8, true},        {KEY_A, 8, true},
        {KEY_ENTER, 8, true},        {KEY_LEFT_SHIFT, 8, false},
        {KEY_RIGHT_SHIFT, 8, false}, {KEY_LEFT_CONTROL, 8, false},
        {KEY_RIGHT_ALT, 8, false},   {KEY_LEFT_SUPER, 8, false},
        {KEY_CAPS_LOCK, 8, false},   {KEY_NUM_LOCK, 8, false},
        {KEY_SCROLL_LOCK, 8, false}, {KEY_SPACE, 1, false},  // pressed while keys are still held back
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " after " + std::to_string(c.polls_later));
        platform_input_reset();
        platform_clock_set(0.0);
        press(c.key, c.polls_later);
        EXPECT_FALSE(run(dir_.path(), dir_ / "movie.mp4"));
        if (c.ends)
            EXPECT_LT(platform_time(), 1.5);
        else
            EXPECT_GE(platform_time(), 2.5);
    }
}

TEST_F(EncodeSession, AClosedWindowSkipsTheOutcomeButNotTheEncoding) {
    for (int i = 1; i <= 2; ++i) {
        Image image = solid_image(32, 32, 0xff00ff00u);
        const std::string name = "p" + std::to_string(i) + ".png";
        ASSERT_TRUE(platform_png_write((dir_ / name).c_str(), image));
        platform_image_free(&image);
        dir_.write("manifest.ndjson",
                   read_file_text(dir_ / "manifest.ndjson") + manifest_line(i, i * 10, name));
    }
    platform_inject_close();
    platform_inject_wait(0);
    frame_host_poll_events();
    ASSERT_TRUE(frame_host_should_close());
    EXPECT_TRUE(run(dir_.path(), dir_ / "movie.mp4"));
    EXPECT_EQ(probe_movie(dir_ / "movie.mp4").video_packets, 2);
    EXPECT_LT(platform_time(), 0.5);
}

TEST(EncodeSessionArguments, AMissingArgumentFailsAtOnce) {
    RenderTarget target{};
    EXPECT_FALSE(encode_dialog_session(nullptr, "/tmp", "/tmp/x.mp4"));
    EXPECT_FALSE(encode_dialog_session(&target, nullptr, "/tmp/x.mp4"));
    EXPECT_FALSE(encode_dialog_session(&target, "/tmp", nullptr));
}

}  // namespace
