// The intro slide show drawn headless from the tests' intro pack: frames at
// fixed moments pinned by golden hashes, probes where a fault shows (pans,
// dissolves, flashes, fades, actor frames, the typed narration and the face),
// the layout's arithmetic, the music's fade, the picture cache, and the player
// loop ended by time, keys, taps and a closed window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "gfx/layout.h"
#include "gfx/text.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "resources/intro.h"
#include "resources/resources.h"
#include "screens/intro_show.h"
#include "support/headless.h"
#include "support/intro_pack.h"
#include "support/kit_scene.h"
#include "support/modern_pack.h"
#include "support/screen_pack.h"
#include "support/temp_dir.h"
#include "support/ui_input.h"

namespace {

constexpr PackedRgba kBlack = 0xff000000u;
constexpr PackedRgba kWhite = 0xffffffffu;

int channel(PackedRgba c, int i) {
    return int((c >> (8 * i)) & 0xff);
}

// src over dst with alpha 0..255, as the renderer blends.
PackedRgba blend(PackedRgba src, PackedRgba dst, int alpha) {
    PackedRgba out = 0xff000000u;
    for (int i = 0; i < 3; i++) {
        const int v = (channel(src, i) * alpha + channel(dst, i) * (255 - alpha)) / 255;
        out |= PackedRgba(v) << (8 * i);
    }
    return out;
}

::testing::AssertionResult near(PackedRgba got, PackedRgba want, int tolerance = 2) {
    for (int i = 0; i < 3; i++) {
        if (std::abs(channel(got, i) - channel(want, i)) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel %08x, expected %08x", got, want);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    int centre_x() const { return (x0 + x1) / 2; }
    int centre_y() const { return (y0 + y1) / 2; }
};

bool bright(PackedRgba c) {
    return channel(c, 0) > 200 && channel(c, 1) > 200 && channel(c, 2) > 200;
}

bool dark(PackedRgba c) {
    return channel(c, 0) < 40 && channel(c, 1) < 40 && channel(c, 2) < 40;
}

// The bounding box of the text's bright pixels inside a rectangle.
Box white_box(const Pixels &p, int x, int y, int w, int h) {
    Box b;
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            if (!bright(p.at(i, j))) continue;
            b.x0 = std::min(b.x0, i);
            b.y0 = std::min(b.y0, j);
            b.x1 = std::max(b.x1, i);
            b.y1 = std::max(b.y1, j);
        }
    }
    return b;
}

// The intro pack loaded the way the program starts it.
class IntroFixture {
   public:
    explicit IntroFixture(const IntroPackOptions &options = IntroPackOptions())
        : scene_(intro_pack_write(dir_, options)) {}
    ~IntroFixture() { intro_release(); }
    IntroFixture(const IntroFixture &) = delete;
    IntroFixture &operator=(const IntroFixture &) = delete;

    bool ok() const { return scene_.ok(); }
    Resources *res() const { return scene_.res(); }
    RenderTarget *target() { return scene_.target(); }

    std::unique_ptr<Pixels> frame(double t) {
        intro_gallery_draw(target(), res(), t);
        return std::make_unique<Pixels>(*target());
    }

    IntroLayout layout() const {
        IntroLayout l{};
        intro_layout(g_layout.design_w, g_layout.design_h, res()->intro.frame_w, res()->intro.frame_h,
                     bfont_glyph_h(), &l);
        return l;
    }

    // The design pixel showing picture pixel (x, y) of the frame.
    int px(int x) const { return layout().pic_x + x * layout().scale; }
    int py(int y) const { return layout().pic_y + y * layout().scale; }

   private:
    TempDir dir_;
    ScreenPack scene_;
};

// ------------------------------------------------------------------ layout

std::string fields(const IntroLayout &l) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "scale %d picture %d,%d %dx%d caption %d+%d face %d,%d x%d text %d,%d w%d", l.scale,
                  l.pic_x, l.pic_y, l.pic_w, l.pic_h, l.caption_top, l.caption_h, l.face_x, l.face_y,
                  l.face_scale, l.text_x, l.text_y, l.text_w);
    return text;
}

TEST(IntroLayout, ScaleFaceAndCaptionFollowTheRoomLeft) {
    struct Case {
        const char *name;
        int dw, dh, fw, fh, line;
        IntroLayout want;
    };
    const Case cases[] = {
        // 5 lines of 19 and 24 leave 421 pixels: four frames high; one face step fits the 180 left.
        {"native 960 x 540",
         960,
         540,
         160,
         90,
         19,
         {4, 160, 30, 640, 360, 390, 120, 172, 402, 1, 280, 402, 508}},
        {"the classic screen, no room for a face",
         320,
         200,
         240,
         102,
         8,
         {1, 40, 17, 240, 102, 119, 64, 52, 131, 0, 52, 131, 216}},
        {"only the picture fits: scale 1, the caption cut to the room left",
         240,
         110,
         240,
         102,
         8,
         {1, 0, 0, 240, 102, 102, 8, 12, 114, 0, 12, 114, 216}},
        {"a screen smaller than the frame",
         200,
         90,
         240,
         102,
         8,
         {1, -20, 0, 240, 102, 102, 0, -8, 114, 0, -8, 114, 216}},
        {"full HD: two face steps",
         1920,
         1080,
         240,
         102,
         20,
         {8, 0, 24, 1920, 816, 840, 216, 12, 852, 2, 216, 852, 1692}},
        {"the face never outgrows the picture",
         400,
         1000,
         200,
         50,
         10,
         {2, 0, 342, 400, 100, 442, 216, 12, 454, 2, 216, 454, 172}},
        {"no width left beside a big face",
         300,
         1000,
         100,
         50,
         10,
         {3, 0, 269, 300, 150, 419, 312, 12, 431, 3, 312, 431, 0}},
        {"no frame", 960, 540, 0, 90, 19, {}},
        {"a negative frame", 960, 540, 160, -1, 19, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IntroLayout l{};
        l.scale = 99;
        intro_layout(c.dw, c.dh, c.fw, c.fh, c.line, &l);
        EXPECT_EQ(fields(l), fields(c.want));
    }
    intro_layout(960, 540, 160, 90, 19, nullptr);  // nowhere to write: nothing happens
}

// ------------------------------------------------------------------ music fade

TEST(IntroSoundGain, FallsOverTheLastScenesFadeOut) {
    IntroScene scenes[2] = {};
    scenes[0].fade_out = 3.0;  // only the last scene's fade counts
    scenes[1].fade_out = 2.0;
    IntroScript script{};
    script.scene_count = 2;
    script.scenes = scenes;
    script.total_length = 10.0;
    struct Case {
        double t, gain;
    };
    for (Case c : {Case{-5.0, 1.0}, Case{0.0, 1.0}, Case{7.0, 1.0}, Case{8.0, 1.0}, Case{8.5, 0.75},
                   Case{9.0, 0.5}, Case{9.9, 0.05}, Case{10.0, 0.0}, Case{12.0, 0.0}}) {
        EXPECT_NEAR(intro_sound_gain(&script, c.t), c.gain, 1e-9) << c.t;
    }
    scenes[1].fade_out = 0.0;
    for (double t : {0.0, 9.5, 10.0, 11.0})
        EXPECT_EQ(intro_sound_gain(&script, t), 1.0) << t;
    scenes[1].fade_out = -1.0;
    EXPECT_EQ(intro_sound_gain(&script, 9.9), 1.0);
    script.scene_count = 0;
    EXPECT_EQ(intro_sound_gain(&script, 9.9), 1.0);
    EXPECT_EQ(intro_sound_gain(nullptr, 9.9), 1.0);
}

// ------------------------------------------------------------------ frames

TEST(IntroShow, AvailableOnlyInTheModernModeWithAnIntro) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    Resources *res = f.res();
    ASSERT_EQ(res->intro.beat_count, 4);
    EXPECT_DOUBLE_EQ(res->intro.total_length, 9.0);
    EXPECT_TRUE(intro_available(res));
    res->render.mode = RENDER_LEGACY;
    EXPECT_FALSE(intro_available(res));
    res->render.mode = RENDER_MODERN;
    const double length = res->intro.total_length;
    res->intro.total_length = 0.0;
    EXPECT_FALSE(intro_available(res));
    res->intro.total_length = length;
    EXPECT_FALSE(intro_available(nullptr));

    TempDir plain;
    ToolkitPack without(modern_pack_write(plain));
    ASSERT_TRUE(without.ok());
    EXPECT_FALSE(intro_available(without.res()));
}

TEST(IntroShow, FramesPinnedByGoldens) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    struct Shot {
        const char *name;
        double t;
    };
    const Shot shots[] = {
        {"intro_fade_in", 0.25},      {"intro_walker_typing", 1.65}, {"intro_dissolve", 3.25},
        {"intro_flash", 4.0},         {"intro_card", 4.6},           {"intro_mirrored_crop", 5.6},
        {"intro_rain_fade_out", 8.5}, {"intro_after_the_end", 9.0},
    };
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.name);
        auto p = f.frame(s.t);
        ASSERT_TRUE(p->ok());
        EXPECT_EQ(p->width(), 960);
        EXPECT_EQ(p->height(), 540);
        EXPECT_EQ(kit_golden(*p, s.name), "");
    }
}

TEST(IntroShow, PanDissolvesAndCuts) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    const IntroLayout l = f.layout();
    ASSERT_EQ(l.scale, 4);
    ASSERT_EQ(l.pic_w, 640);

    // 0.75 s into the first beat: the pan has eased to 0.25 x 0.25 x 2.5 of
    // its way, (25, 2); the first beat's dissolve is never used.
    auto early = f.frame(0.75);
    EXPECT_TRUE(near(early->at(f.px(0), f.py(0)), intro_sky(25, 2)));
    EXPECT_TRUE(near(early->at(f.px(100), f.py(80)), intro_sky(125, 82)));
    // Outside the picture the screen stays black.
    EXPECT_EQ(early->at(l.pic_x - 1, l.pic_y + 10), kBlack);
    EXPECT_EQ(early->at(l.pic_x + 10, l.pic_y - 1), kBlack);

    // Halfway through the hall's dissolve: the sky at its last moment (the
    // pan's end, (160, 12)) under the hall at alpha 127.
    auto mid = f.frame(3.25);
    for (int x : {5, 47, 151}) {
        for (int y : {3, 44, 86}) {
            SCOPED_TRACE(x * 1000 + y);
            EXPECT_TRUE(
                near(mid->at(f.px(x), f.py(y)), blend(intro_hall(x, y), intro_sky(160 + x, 12 + y), 127)));
        }
    }
    // Once the dissolve is over only the hall is left.
    auto after = f.frame(3.6);
    EXPECT_TRUE(near(after->at(f.px(5), f.py(3)), intro_hall(5, 3)));

    // A beat without a dissolve cuts: the small picture sits in the middle of
    // the frame with nothing of the hall around it.
    auto cut = f.frame(5.05);
    EXPECT_EQ(cut->at(f.px(2), f.py(2)), kBlack);
    EXPECT_EQ(cut->at(f.px(19) + 3, f.py(14) + 3), kBlack);
    EXPECT_TRUE(near(cut->at(f.px(20), f.py(15)), INTRO_SMALL));
    EXPECT_TRUE(near(cut->at(f.px(139) + 3, f.py(74) + 3), INTRO_SMALL));
    EXPECT_EQ(cut->at(f.px(140), f.py(75)), kBlack);
}

TEST(IntroShow, FlashesAndSceneFades) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    struct Case {
        const char *name;
        double t;
        int x, y;
        PackedRgba want;
    };
    const PackedRgba hall = intro_hall(30, 40);
    const Case cases[] = {
        {"the flash at its start: white at 80 %", 4.0, 30, 40, blend(kWhite, hall, 204)},
        {"the flash halfway", 4.125, 30, 40, blend(kWhite, hall, 102)},
        {"the flash over", 4.25, 30, 40, hall},
        {"before the flash", 3.99, 30, 40, hall},
        // Scene fades ease smoothly: halfway in, black at (1 - 0.5) x 255.
        {"halfway into the first scene (pan at (3, 0))", 0.25, 0, 0, blend(kBlack, intro_sky(3, 0), 127)},
        {"halfway out of the first scene", 4.75, 30, 40, blend(kBlack, hall, 127)},
        {"a quarter out of the last scene", 8.75, 30, 40, blend(kBlack, hall, 215)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = f.frame(c.t);
        EXPECT_TRUE(near(p->at(f.px(c.x) + 1, f.py(c.y) + 1), c.want, 3));
    }
    // The fade covers the whole design screen, the caption too.
    auto p = f.frame(0.25);
    EXPECT_EQ(p->at(5, 535), kBlack);
}

TEST(IntroShow, ActorsFramesMovesMirrorAndCrop) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    const IntroLayout l = f.layout();
    struct Case {
        const char *name;
        double t;
        int dx, dy;  // design pixel from the picture's corner
        PackedRgba want;
    };
    // Both the walker and the pan are eased. At 1.65 s the walker is 1.15 s
    // on: frame 9 mod 4 = 1, 0.612 of its way (x 138) with the pan at (92, 7).
    const int w1x = (138 - 92) * 4, w1y = (50 - 7) * 4;
    // At 2 s: frame 12 mod 4 = 0, x 175, the pan at (119, 9).
    const int w2x = (175 - 119) * 4, w2y = (50 - 9) * 4;
    // From 5.5 s the non-looping walker stands at (40, 30) on its frames,
    // mirrored: the right half of the cut [4, 12) shows on the left.
    const int sx = 40 * 4, sy = 30 * 4;
    const Case cases[] = {
        {"looping walker, frame 1, left half", 1.65, w1x + 8, w1y + 48, intro_walk_left(1)},
        {"looping walker, frame 1, right half", 1.65, w1x + 56, w1y + 48, intro_walk_right(1)},
        {"looping walker wrapped to frame 0", 2.0, w2x + 8, w2y + 48, intro_walk_left(0)},
        {"the walker is 96 pixels high", 2.0, w2x + 8, w2y + 97, intro_sky(119 + 58, 9 + 65)},
        {"not yet started at 0.49 s: the sky, pan at (11, 1)", 0.49, 124, 198, intro_sky(42, 50)},
        {"gone after its end at 2.5 s: the sky, pan at (152, 11)", 2.6, 200, 204, intro_sky(202, 62)},
        {"mirrored crop, frame 1 at 0.2 s", 5.7, sx + 4, sy + 48, intro_walk_right(1)},
        {"mirrored crop, right side", 5.7, sx + 28, sy + 48, intro_walk_left(1)},
        {"not looping: frame 3 from 0.5 s", 6.0, sx + 4, sy + 48, intro_walk_right(3)},
        {"and kept to the end", 7.9, sx + 28, sy + 48, intro_walk_left(3)},
        {"the crop is 8 pixels wide", 7.9, sx + 33, sy + 48, INTRO_SMALL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = f.frame(c.t);
        EXPECT_TRUE(near(p->at(l.pic_x + c.dx, l.pic_y + c.dy), c.want));
    }
    // The walker fades in over 0.25 s from 0.5 s: at 0.625 s it is drawn at
    // half strength over the sky on frame 1, at x 42 with the pan at (18, 1).
    auto fading = f.frame(0.625);
    EXPECT_TRUE(near(fading->at(l.pic_x + (42 - 18) * 4 + 4, l.pic_y + (50 - 1) * 4 + 2),
                     blend(intro_walk_left(1), intro_sky(18 + 25, 1 + 49), 127), 3));
}

TEST(IntroShow, NarrationIsTypedBesideTheTalkingFace) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    const IntroLayout l = f.layout();
    ASSERT_EQ(l.face_scale, 1);
    const int line = bfont_glyph_h();

    // The text area of a frame against the same text drawn alone.
    RenderTarget ref = gfx_target_create(g_layout.design_w, g_layout.design_h);
    auto text_alone = [&](const char *text) {
        gfx_target_begin(ref);
        gfx_clear(kBlack);
        bfont_draw(text, l.text_x, l.text_y, kWhite);
        gfx_target_end();
        return std::make_unique<Pixels>(ref);
    };
    auto same_text = [&](const Pixels &a, const Pixels &b) {
        for (int y = l.text_y; y < l.text_y + line; y++)
            for (int x = l.text_x; x < l.text_x + l.text_w; x++)
                if (a.at(x, y) != b.at(x, y)) return false;
        return true;
    };
    // 28 characters a second: half a second shows the first fourteen.
    auto half = f.frame(0.5);
    EXPECT_TRUE(same_text(*half, *text_alone("The river woke")));
    EXPECT_FALSE(same_text(*half, *text_alone("The river wok")));
    auto whole = f.frame(2.0);
    EXPECT_TRUE(same_text(*whole, *text_alone("The river woke before the king did.")));
    gfx_target_free(ref);

    // The face talks (two frames a second) while the text is typed, then rests
    // on its first frame.
    struct Case {
        double t;
        int face;
    };
    // The 35 characters are typed by 1.25 s; at 1.6 and 1.75 s a face still
    // talking would show frame 1.
    for (Case c : {Case{0.5, 1}, Case{0.55, 1}, Case{0.99, 1}, Case{1.0, 0}, Case{1.24, 0}, Case{1.6, 0},
                   Case{1.75, 0}, Case{2.5, 0}}) {
        SCOPED_TRACE(c.t);
        auto p = f.frame(c.t);
        EXPECT_TRUE(near(p->at(l.face_x + 16, l.face_y + 16), intro_face(c.face), 3));
    }
    // The face stands at its scale: 32 pixels, and black beside it.
    auto resting = f.frame(1.6);
    EXPECT_TRUE(near(resting->at(l.face_x + 31, l.face_y + 31), intro_face(0), 3));
    EXPECT_EQ(resting->at(l.face_x + 33, l.face_y + 16), kBlack);
    EXPECT_EQ(resting->at(l.face_x + 16, l.face_y + 33), kBlack);
}

TEST(IntroShow, NarrationWithoutAFaceIsCentredAndStaysInPlace) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    const IntroLayout l = f.layout();
    const int line = bfont_glyph_h();
    auto full = f.frame(6.5);
    Box all = white_box(*full, l.pic_x, l.text_y, l.pic_w, line);
    ASSERT_FALSE(all.empty());
    // The line's cells are centred on the picture; its ink starts in the first.
    const int left = l.pic_x + l.pic_w / 2 - bfont_text_width("Night fell.") / 2;
    EXPECT_GE(all.x0, left);
    EXPECT_LT(all.x0, left + bfont_glyph_w());
    // No face is drawn for this beat.
    EXPECT_EQ(full->at(l.face_x + 16, l.face_y + 16), kBlack);
    // Five characters in ("Night"): the line already stands where it ends.
    auto part = f.frame(5.0 + 5.5 / 28.0);
    Box some = white_box(*part, l.pic_x, l.text_y, l.pic_w, line);
    ASSERT_FALSE(some.empty());
    EXPECT_NEAR(some.x0, all.x0, 1);
    EXPECT_LT(some.x1, all.x1 - 20);
}

TEST(IntroShow, CardIsCentredWithAShadow) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    const IntroLayout l = f.layout();
    auto p = f.frame(4.6);
    Box card = white_box(*p, l.pic_x, l.pic_y, l.pic_w, l.pic_h);
    ASSERT_FALSE(card.empty());
    // The widest line's cells are centred on the picture, the two lines' box
    // on its height.
    const int left = l.pic_x + l.pic_w / 2 - bfont_text_width("The Old Realm") / 2;
    EXPECT_GE(card.x0, left);
    EXPECT_LT(card.x0, left + bfont_glyph_w());
    EXPECT_GE(card.y0, l.pic_y + l.pic_h / 2 - bfont_glyph_h());
    EXPECT_LE(card.y1, l.pic_y + l.pic_h / 2 + bfont_glyph_h());
    // Two lines: the ink reaches past one line's height.
    EXPECT_GT(card.y1 - card.y0, bfont_glyph_h());
    // A white pixel at the bottom right of a stroke has its black shadow.
    int shadows = 0;
    for (int y = card.y0; y <= card.y1; y++)
        for (int x = card.x0; x <= card.x1; x++)
            if (bright(p->at(x, y)) && dark(p->at(x + 1, y + 1))) shadows++;
    EXPECT_GT(shadows, 20);
    // No card in the beat before.
    auto before = f.frame(2.0);
    EXPECT_TRUE(white_box(*before, l.pic_x, l.pic_y, l.pic_w, l.pic_h).empty());
}

TEST(IntroShow, RainFallsInStreaks) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    const IntroLayout l = f.layout();
    // Streak 0 falls at 90 picture pixels a second from 4 above the top: 0.05 s
    // into the rain it is 0.5 down, in column 0, 3 pixels wide and 12 high.
    auto p = f.frame(8.05);
    const PackedRgba rain = 0xffe1c8beu;
    const int fade = int((1.0 - 0.95 * 0.95 * (3 - 2 * 0.95)) * 255.0);
    const PackedRgba want = blend(kBlack, blend(rain, intro_hall(0, 1), 140), fade);
    EXPECT_TRUE(near(p->at(l.pic_x + 1, l.pic_y + 6), want, 3));
    EXPECT_TRUE(near(p->at(l.pic_x + 3, l.pic_y + 6), blend(kBlack, intro_hall(0, 1), fade), 3));
    // Only the rainy beat has streaks: pixels off the hall's pattern (under
    // the scene's fade) above the card's rows.
    auto off_pattern = [&](double t, int fade_alpha) {
        auto frame = f.frame(t);
        int n = 0;
        for (int y = 0; y < 25; y++)
            for (int x = 0; x < 160; x++)
                n +=
                    near(frame->at(f.px(x), f.py(y)), blend(kBlack, intro_hall(x, y), fade_alpha), 6) ? 0 : 1;
        return n;
    };
    EXPECT_GT(off_pattern(8.3, int((1.0 - 0.7 * 0.7 * (3 - 2 * 0.7)) * 255.0)), 20);
    EXPECT_EQ(off_pattern(3.6, 0), 0);
}

// ------------------------------------------------------------------ cache

TEST(IntroCache, LoadsEveryPictureOnceAndFreesThem) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    const int textures_before = platform_texture_count();
    testing::internal::CaptureStdout();
    intro_load_all(f.res());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The sky, the hall (twice in the script), the small picture, the four
    // walker frames (twice) and the two faces.
    EXPECT_EQ(intro_cache_count(), 9);
    EXPECT_EQ(platform_texture_count(), textures_before + 9);
    intro_load_all(f.res());
    EXPECT_EQ(intro_cache_count(), 9);

    Texture sky{};
    intro_tex(&sky, "intro/sky.png");
    EXPECT_NE(sky.id, 0u);
    EXPECT_EQ(sky.width, 320);
    EXPECT_EQ(sky.height, 102);
    Texture none{};
    none.id = 77;
    intro_tex(&none, "");
    EXPECT_EQ(none.id, 0u);
    intro_tex(&none, nullptr);
    EXPECT_EQ(none.id, 0u);
    intro_tex(nullptr, "intro/sky.png");
    EXPECT_EQ(intro_cache_count(), 9);

    // A missing picture is asked for once and kept as nothing.
    testing::internal::CaptureStdout();
    intro_tex(&none, "intro/missing.png");
    intro_tex(&none, "intro/missing.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LoadAssetTexture: not in pack: intro/missing.png\n");
    EXPECT_EQ(none.id, 0u);
    EXPECT_EQ(intro_cache_count(), 10);

    // The cache grows past its first 128 entries and keeps what it held.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 300; i++)
        intro_tex(&none, ("intro/absent_" + std::to_string(i) + ".png").c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(intro_cache_count(), 310);
    Texture again{};
    intro_tex(&again, "intro/sky.png");
    EXPECT_EQ(again.id, sky.id);

    // A path too long for the script never enters the cache.
    std::string long_path = "intro/" + std::string(140, 'x') + ".png";
    intro_tex(&none, long_path.c_str());
    EXPECT_EQ(none.id, 0u);
    EXPECT_EQ(intro_cache_count(), 310);

    intro_release();
    EXPECT_EQ(intro_cache_count(), 0);
    EXPECT_EQ(platform_texture_count(), textures_before);
    intro_release();
    // A gallery draw fills the cache again.
    f.frame(1.0);
    EXPECT_EQ(intro_cache_count(), 9);
}

TEST(IntroCache, MissingPicturesDrawNothingInTheirPlace) {
    IntroPackOptions o;
    o.script = R"({"frame": [160, 90], "scenes": [{"fade_in": 0, "fade_out": 0, "beats": [
        {"duration": 2, "backdrop": "intro/gone.png",
         "actors": [{"frames": ["intro/walk_0.png", "intro/gone_too.png"], "fps": 1, "at": [0, 0]}]}]}]})";
    IntroFixture f(o);
    ASSERT_TRUE(f.ok());
    testing::internal::CaptureStdout();
    auto p = f.frame(0.5);
    auto q = f.frame(1.5);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "LoadAssetTexture: not in pack: intro/gone.png\nLoadAssetTexture: not in pack: intro/gone_too.png\n");
    EXPECT_TRUE(near(p->at(f.px(2), f.py(2)), intro_walk_left(0)));
    EXPECT_EQ(p->at(f.px(40), f.py(40)), kBlack);
    EXPECT_EQ(q->at(f.px(2), f.py(2)), kBlack);
}

// ------------------------------------------------------------------ player loop

// Key presses and a window close spread over the frames of a nested loop.
struct InputScript {
    void press(int key, int polls_later) {
        platform_inject_wait(polls_later);
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
    void tap(int polls_later) {
        platform_inject_wait(polls_later);
        platform_inject_touch(true, 480.0f, 270.0f);
        platform_inject_wait(1);
        platform_inject_touch(false, 480.0f, 270.0f);
    }
    void close(int polls_later) {
        platform_inject_wait(polls_later);
        platform_inject_close();
    }
};

// An injected clock moving on a tenth of a second with every frame, and the
// audio service open on the dummy device, for the life of the object.
class LoopClock {
   public:
    LoopClock() = default;
    ~LoopClock() { audio_shutdown(); }
    LoopClock(const LoopClock &) = delete;
    LoopClock &operator=(const LoopClock &) = delete;

   private:
    SteppedClock clock_{0.1};
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

std::string cue_line(const char *name) {
    return std::string("[audio] not a playable WAV sound: intro/") + name + ".wav\n";
}

TEST(IntroLoop, PlaysToTheEndCueingEachSoundOnce) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    LoopClock clock;
    audio_init_blocking(f.res());
    ASSERT_EQ(audio_status(), AUDIO_READY);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(run_intro(f.target(), f.res()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, cue_line("cue_a") + cue_line("cue_b"));
    // One black frame, then 9 s of frames a tenth apart (the last one may
    // land a hair short of 9 s).
    EXPECT_GE(platform_time(), 9.1 - 1e-9);
    EXPECT_LE(platform_time(), 9.2 + 1e-9);
    EXPECT_EQ(intro_cache_count(), 0);
    EXPECT_NE(audio_active_track(), TRACK_INTRO);
    // The last frame drawn is the last moment of the rain, almost black.
    Pixels last(*f.target());
    EXPECT_TRUE(near(last.at(f.px(30), f.py(40)), kBlack, 30));
}

TEST(IntroLoop, KeysTapsAndTheWindowEndIt) {
    struct Case {
        const char *name;
        std::function<void(InputScript &)> script;
        bool result;
        double ends_at;   // clock time when run_intro returns
        bool second_cue;  // cue_b (5.5 s in) was played
    };
    // Poll 1 ends the black frame at 0.1 s; frame n of the show starts at
    // 0.1 x n and its end polls at 0.1 x (n + 1).
    const Case cases[] = {
        {"a letter after 2 s", [](InputScript &s) { s.press(KEY_A, 20); }, true, 2.1, false},
        {"Escape after 6 s", [](InputScript &s) { s.press(KEY_ESCAPE, 60); }, true, 6.1, true},
        {"a key in the first quarter second does not count",
         [](InputScript &s) {
             s.press(KEY_SPACE, 1);
             s.press(KEY_ENTER, 29);
         },
         true, 3.1, false},
        {"a modifier alone does not count",
         [](InputScript &s) {
             s.press(KEY_LEFT_SHIFT, 20);
             s.press(KEY_B, 10);
         },
         true, 3.1, false},
        {"a tap (the frame end turns it into Enter)", [](InputScript &s) { s.tap(20); }, true, 2.1, false},
        {"the window closes", [](InputScript &s) { s.close(30); }, false, 3.1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IntroFixture f;
        ASSERT_TRUE(f.ok());
        LoopClock clock;
        audio_init_blocking(f.res());
        InputScript script;
        c.script(script);
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_intro(f.target(), f.res()), c.result);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NEAR(platform_time(), c.ends_at, 1e-6);
        EXPECT_EQ(out, cue_line("cue_a") + (c.second_cue ? cue_line("cue_b") : ""));
        EXPECT_EQ(intro_cache_count(), 0);
        // The key that ended the show is gone for the next screen.
        EXPECT_EQ(input_get_key_pressed(), 0);
        EXPECT_FALSE(input_key_pressed(KEY_A));
        EXPECT_FALSE(input_key_pressed(KEY_ESCAPE));
        EXPECT_FALSE(input_key_pressed(KEY_ENTER));
    }
}

TEST(IntroLoop, WithoutAnIntroNothingIsShown) {
    IntroFixture f;
    ASSERT_TRUE(f.ok());
    LoopClock clock;
    f.res()->render.mode = RENDER_LEGACY;
    EXPECT_TRUE(run_intro(f.target(), f.res()));
    EXPECT_EQ(platform_time(), 0.0);
    f.res()->render.mode = RENDER_MODERN;
    EXPECT_TRUE(run_intro(nullptr, f.res()));
    EXPECT_TRUE(run_intro(f.target(), nullptr));
    EXPECT_EQ(platform_time(), 0.0);
    EXPECT_EQ(f.target()->id, 0u);
}

}  // namespace
