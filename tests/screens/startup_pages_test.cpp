// The start-up pages drawn headless at fixed states, on the legacy default pack
// and on the tests' modern pack, pinned by golden hashes, with probes where a
// fault would show: the pictures' placement and scale, the title's layers and
// clip, the cursor rows, the shaded and outlined class columns, the caret,
// the keypad and the texts' colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/class_select.h"
#include "screens/new_game_pages.h"
#include "screens/save_picker.h"
#include "screens/splash_credits.h"
#include "screens/startup_flow.h"
#include "screens/startup_frame.h"
#include "support/kit_scene.h"
#include "support/startup_pack.h"
#include "support/ui_input.h"
#include "uikit/pages.h"
#include "uikit/save_slots.h"
#include "uikit/selection.h"
#include "uikit/ui_kit.h"

namespace {

// Packed colours keep channel 0 in the low byte and alpha in the top byte, so 0xff at the top
// means opaque. The backdrop below therefore has channels 0x41, 0x09 and 0x68, in that order.
constexpr PackedRgba kBlack = 0xff000000u;
constexpr PackedRgba kTitleBackdrop = 0xff680941u;

// i runs from 0 to 2 for the colour channels; 3 would give the alpha, which the comparisons here
// leave out.
int channel(PackedRgba c, int i) {
    return int((c >> (8 * i)) & 0xff);
}

// Each colour channel is compared by itself and may differ by up to the tolerance, inclusive.
// Alpha is ignored, so two colours differing only in alpha count as close.
bool close_to(PackedRgba got, PackedRgba want, int tolerance) {
    for (int i = 0; i < 3; i++)
        if (std::abs(channel(got, i) - channel(want, i)) > tolerance) return false;
    return true;
}

::testing::AssertionResult near(PackedRgba got, PackedRgba want, int tolerance = 3) {
    if (close_to(got, want, tolerance)) return ::testing::AssertionSuccess();
    // The message takes 33 characters plus the terminator, well inside the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "pixel %08x, expected %08x", got, want);
    return ::testing::AssertionFailure() << text;
}

// src over dst with alpha 0..255.
PackedRgba blend(PackedRgba src, PackedRgba dst, int alpha) {
    // The result starts opaque; the loop only adds the three colour channels.
    PackedRgba out = 0xff000000u;
    for (int i = 0; i < 3; i++) {
        // Integer division drops the fraction: black over a channel of 65 at alpha 128 gives 65 *
        // 127 / 255 = 32. The drawing may round differently, which is why callers compare blended
        // colours with a tolerance of 4.
        const int v = (channel(src, i) * alpha + channel(dst, i) * (255 - alpha)) / 255;
        out |= PackedRgba(v) << (8 * i);
    }
    return out;
}

// Corners are inclusive, so a width is x1 - x0 + 1. The start values are inverted, so the first
// matching pixel sets all four through min and max.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    // Coordinates are never negative, so x1 stays at -1 exactly until a pixel has matched.
    bool empty() const { return x1 < 0; }
};

// Where the pixels of one colour lie inside a rectangle.
Box box_of(const Pixels &p, PackedRgba colour, int x, int y, int w, int h, int tolerance = 3) {
    Box b;
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            // The result is only the bounding box of the matches: one stray pixel of the colour
            // widens it, and holes inside do not show. Callers keep the rectangle narrow where the
            // colour also occurs elsewhere.
            if (!close_to(p.at(i, j), colour, tolerance)) continue;
            b.x0 = std::min(b.x0, i);
            b.y0 = std::min(b.y0, j);
            b.x1 = std::max(b.x1, i);
            b.y1 = std::max(b.y1, j);
        }
    }
    return b;
}

// Unlike box_of this compares the whole packed value, alpha included, with no tolerance. It suits
// palette colours drawn unblended.
int count_of(const Pixels &p, PackedRgba colour, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (p.at(i, j) == colour) n++;
    return n;
}

// A corner with a size, as the tap lists report it, unlike Box with its two inclusive corners.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Reads a tap rectangle left by the latest drawing, so it must be called before another frame is
// drawn. A missing row fails the test without stopping it. Some tests drop the result and call
// this only to check that the row exists.
Rect last_row(int list, int row) {
    Rect r;
    EXPECT_TRUE(touch_last_row_rect(list, row, &r.x, &r.y, &r.w, &r.h)) << "list " << list << " row " << row;
    return r;
}

// The page name completes the key, as in startup_modern_title; tests that draw a gallery page
// again reuse the same golden by spelling that name out.
std::string golden_name(bool modern, const char *page) {
    return std::string("startup_") + (modern ? "modern_" : "legacy_") + page;
}

// One frame of drawing outside the gallery: frame_begin, the drawing, the
// frame presented and ended; the picture read back.
std::unique_ptr<Pixels> frame_of(StartupScene &scene, const std::function<void()> &draw) {
    frame_begin(scene.target());
    draw();
    present_end();
    present_scaled(*scene.target());
    frame_host_end_frame();
    // The returned picture outlives later frames, so a test can hold two and compare them. The tap
    // lists do not: they always describe the last frame drawn.
    return std::make_unique<Pixels>(*scene.target());
}

// Slot numbers count from 0 here, so row 0 stays free and row 1 is the first used one. The modern
// picker test depends on that gap.
const std::vector<SlotSave> kSaves = {{1, "Corwin", 3}, {4, "Maud", 9}};

// ---------------------------------------------------------------- every page

TEST(StartupGallery, EveryPageMatchesItsGoldenInBothModes) {
    struct Page {
        int page;
        const char *name;
    };
    const Page pages[] = {
        {0, "logo"},         {1, "title"},      {2, "credits"}, {3, "load"},  {4, "class"},
        {5, "class_picked"}, {6, "difficulty"}, {7, "name"},    {8, "intro"},
    };
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "legacy");
        // Each mode gets a fresh scene with its own pack, so nothing drawn in legacy mode carries
        // over into the modern run.
        StartupScene scene(StartupPackOptions{modern}, kSaves);
        ASSERT_TRUE(scene.ok());
        for (const Page &p : pages) {
            SCOPED_TRACE(p.name);
            auto pixels = scene.page(p.page);
            // Page 5 exists only in modern mode and page 8 only in legacy mode; the rest must draw
            // in both.
            const bool applies = !(p.page == 5 && !modern) && !(p.page == 8 && modern);
            // Checked in both directions: a page that appears where it does not apply fails just
            // as a missing one does.
            ASSERT_EQ(pixels != nullptr, applies);
            if (!pixels) continue;
            EXPECT_EQ(kit_golden(*pixels, golden_name(modern, p.name)), "");
        }
        // Page 9 is one past the last, and a null target is refused even for a valid page.
        EXPECT_FALSE(startup_gallery_draw(scene.res(), scene.sprites(), scene.target(), 9));
        EXPECT_FALSE(startup_gallery_draw(scene.res(), scene.sprites(), nullptr, 0));
    }
}

TEST(StartupGallery, PagesThatThePackCannotShowAreSkipped) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    // The handle is kept aside and put back after the check, because overwriting the bank's entry
    // would otherwise lose the texture for the rest of the scene.
    const Texture logo = scene.sprites()->splash_logo;
    scene.sprites()->splash_logo = Texture{};
    EXPECT_EQ(scene.page(0), nullptr);
    scene.sprites()->splash_logo = logo;
    const int groups = res->credits.group_count, lines = res->credits.copyright_count;
    res->credits.group_count = res->credits.copyright_count = 0;
    EXPECT_EQ(scene.page(2), nullptr);
    res->credits.group_count = groups;
    EXPECT_NE(scene.page(2), nullptr);
    res->credits.copyright_count = lines;
}

// ---------------------------------------------------------------- splash

TEST(StartupSplash, TheModernPictureIsCentredAtTheLargestWholeScale) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    auto p = scene.page(0);
    ASSERT_NE(p, nullptr);
    // 160 x 100 fits 960 x 540 five times: 800 x 500 at (80, 20).
    EXPECT_TRUE(near(p->at(80, 20), SP_LOGO_FIELD));
    // The last pixel inside: 80 + 800 - 1 = 879 and 20 + 500 - 1 = 519. The probes after it stand
    // one pixel outside the left, right and top edges.
    EXPECT_TRUE(near(p->at(879, 519), SP_LOGO_FIELD));
    EXPECT_TRUE(near(p->at(79, 270), kBlack));
    EXPECT_TRUE(near(p->at(880, 270), kBlack));
    EXPECT_TRUE(near(p->at(480, 19), kBlack));
    // The mark (40 x 40 at 60, 30) lands at 380..579, 170..369.
    const Box mark = box_of(*p, SP_LOGO_MARK, 0, 0, 960, 540);
    // At scale 5 the left edge is 80 + 60 * 5 = 380, and 40 * 5 = 200 pixels of width end at 579.
    // Any blur or fractional scale would shift these edges.
    EXPECT_EQ(mark.x0, 380);
    EXPECT_EQ(mark.x1, 579);
    EXPECT_EQ(mark.y0, 170);
    EXPECT_EQ(mark.y1, 369);
}

TEST(StartupSplash, TheLegacyPictureIsCentredAtTheUnit) {
    StartupScene scene(StartupPackOptions{false});
    ASSERT_TRUE(scene.ok());
    const Texture logo = scene.sprites()->splash_logo;
    ASSERT_NE(logo.id, 0u);
    auto p = scene.page(0);
    ASSERT_NE(p, nullptr);
    // The picture's size comes from the pack, so its place is worked out from the texture on the
    // 320 x 200 design and not written down as numbers.
    const int x = (320 - logo.width) / 2, y = (200 - logo.height) / 2;
    // A picture as wide as the design leaves no border to probe; the same holds for the height
    // below.
    if (x > 0) {
        EXPECT_EQ(p->at(x - 1, 100), kBlack);
    }
    if (y > 0) {
        EXPECT_EQ(p->at(160, y - 1), kBlack);
    }
    // The picture is drawn 1:1, not stretched: its size shows in the shot.
    EXPECT_EQ(kit_golden(*p, "startup_legacy_logo"), "");
}

// ---------------------------------------------------------------- title

class TitleSequence : public ::testing::Test {
   protected:
    // The modern pack supplies the three title layers. A failed scene stops here, before a test
    // body could use it.
    void SetUp() override {
        scene_ = std::make_unique<StartupScene>(StartupPackOptions{true});
        ASSERT_TRUE(scene_->ok());
    }
    // Draws the sequence alone at t seconds, without the menu or the version text that the
    // gallery's title page puts over it.
    std::unique_ptr<Pixels> at(double t) {
        return frame_of(*scene_, [&] { draw_title_sequence(scene_->sprites(), t); });
    }
    std::unique_ptr<StartupScene> scene_;
};

TEST_F(TitleSequence, FadesTheBattleInAndGlidesTheEagleAcross) {
    // The battle (240 x 135) fills 960 x 540 four times over; its clear top
    // rows show the backdrop. The eagle (200 x 20) stands 18 picture pixels
    // down at 80 picture pixels in, gliding to 1 between 2.5 and 3.5 s.
    struct Moment {
        double t;
        int battle_alpha;
        int eagle_x;  // design pixels
    };
    // The battle fades in linearly from 1.0 to 2.5 s, so 1.75 s is half way, alpha 128. The eagle
    // starts at 80 * 4 = 320; half way through its glide, 40.5 picture pixels come out as 40,
    // giving 160, and it ends at 1 * 4 = 4. The last moment shows that both then hold still.
    const Moment moments[] = {
        {0.0, 0, 320},   {1.0, 0, 320}, {1.75, 128, 320}, {2.5, 255, 320},
        {3.0, 255, 160}, {3.5, 255, 4}, {9.0, 255, 4},
    };
    for (const Moment &m : moments) {
        SCOPED_TRACE(m.t);
        auto p = at(m.t);
        EXPECT_TRUE(near(p->at(480, 40), kTitleBackdrop)) << "the clear rows show the backdrop";
        EXPECT_TRUE(near(p->at(480, 400), blend(SP_BATTLE, kTitleBackdrop, m.battle_alpha), 4));
        // Together with the next check this pins the left edge to one pixel: the eagle's colour at
        // eagle_x, something else just before it.
        EXPECT_TRUE(near(p->at(m.eagle_x, 80), SP_EAGLE));
        EXPECT_FALSE(near(p->at(m.eagle_x - 1, 80), SP_EAGLE));
        EXPECT_TRUE(near(p->at(600, 250), SP_WORDS)) << "the words lie over everything";
    }
}

TEST(TitleSequenceClip, TheEagleIsCutAtThePicturesEdge) {
    // On the legacy design the layers are drawn at the unit: the battle
    // (240 x 135) centred at (40, 32) and the eagle (200 x 20) from x 120, cut
    // where the picture ends at x 280.
    StartupScene scene(StartupPackOptions{false});
    ASSERT_TRUE(scene.ok());
    // The top clear_rows rows are made fully transparent. Passing the full height, as for the
    // words, gives a layer that shows nothing and so cannot cover the probes.
    auto texture = [](int w, int h, PackedRgba field, int clear_rows) {
        Image image = gfx_image_solid(w, h, field);
        gfx_image_fill_rect(&image, 0, 0, w, clear_rows, 0x00000000u);
        Texture t = gfx_texture_from_image(image);
        // The image is only needed to make the texture and is freed at once; the texture itself
        // belongs to the test until its end.
        gfx_image_free(image);
        return t;
    };
    // A separate bank, so the scene's own sprites are not replaced and need no restoring.
    SpriteBank bank{};
    bank.title_battle = texture(240, 135, SP_BATTLE, 20);
    bank.title_eagle = texture(200, 20, SP_EAGLE, 0);
    bank.title_words = texture(240, 135, SP_WORDS, 135);
    auto p = frame_of(scene, [&] { draw_title_sequence(&bank, 0.0); });
    // At time 0 the battle has alpha 0, so inside the picture only the backdrop shows, and one
    // pixel to the left lies the screen's own ground.
    EXPECT_TRUE(near(p->at(40, 100), kTitleBackdrop));
    EXPECT_TRUE(near(p->at(39, 100), PAL[0]));
    EXPECT_TRUE(near(p->at(120, 55), SP_EAGLE));
    // Uncut, the eagle would run from 120 to 319. Column 279 is the picture's last, 40 + 240 - 1,
    // so the eagle must show there and not at 280.
    EXPECT_TRUE(near(p->at(279, 55), SP_EAGLE));
    EXPECT_TRUE(near(p->at(280, 55), PAL[0]));
    // The three textures were made by this test and are in no scene's bank, so it frees them
    // itself.
    for (Texture t : {bank.title_battle, bank.title_eagle, bank.title_words})
        gfx_texture_free(t);
}

TEST(TitleMenu, TheMenuAndTheVersionStandOverTheTitle) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    auto p = scene.page(1);
    ASSERT_NE(p, nullptr);
    // The version text sits in the bottom-right corner, white over a dark
    // shadow one pixel down and right.
    const int w = bfont_text_width("v1.0.48"), h = bfont_glyph_h();
    const Box white = box_of(*p, PAL[15], 900 - w, 540 - 2 * h, w + 60, 2 * h, 60);
    ASSERT_FALSE(white.empty());
    // The white text keeps 5 pixels clear of the right edge, so its last column is at most 954;
    // its start is then bounded by its own width.
    EXPECT_LE(white.x1, 960 - 5 - 1);
    EXPECT_GE(white.x0, 960 - w - 6);
    // Four entries without an introduction: rows 0 to 3 of the tap list.
    for (int row = 0; row < 4; ++row)
        last_row(STARTUP_LIST_ROWS, row);
    // No row 4 proves there are exactly four entries; the null pointers ask only whether the row
    // exists.
    EXPECT_FALSE(touch_last_row_rect(STARTUP_LIST_ROWS, 4, nullptr, nullptr, nullptr, nullptr));
}

TEST(TitleMenu, WithoutTheLayersTheSplashTitleIsTheBackground) {
    // The second option leaves the title layers out of the pack, which forces the fallback
    // picture.
    StartupScene scene(StartupPackOptions{true, false});
    ASSERT_TRUE(scene.ok());
    auto p = scene.page(1);
    ASSERT_NE(p, nullptr);
    // 320 x 180 at 3 times: 960 x 540 over the whole design, dimmed by the
    // menu page.
    const int dim = scene.res()->render.dim * 255 / 100;
    EXPECT_TRUE(near(p->at(5, 5), blend(kBlack, SP_TITLE_FIELD, dim), 4));
    EXPECT_EQ(kit_golden(*p, "startup_modern_title_plain"), "");
}

// ---------------------------------------------------------------- credits

TEST(StartupCredits, TheModernPictureStandsRightInsideTheMargin) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    auto p = scene.page(2);
    ASSERT_NE(p, nullptr);
    PageRect page{};
    // Exactly one page must be on the stack, since its content rectangle is the reference for the
    // picture's place.
    ASSERT_EQ(page_stack(&page, 1), 1);
    const Box pic = box_of(*p, SP_HIGHLIGHT, 0, 0, 960, 540);
    ASSERT_FALSE(pic.empty());
    // The content's right edge is exclusive; taking off the 12 pixel margin and then 1 gives the
    // last column of the picture.
    EXPECT_EQ(pic.x1, page.content.x + page.content.w - 12 - 1);
    EXPECT_EQ(pic.x1 - pic.x0 + 1, 30);
    EXPECT_EQ(pic.y1 - pic.y0 + 1, 30);
    // Outlined one unit outside in colour 2.
    EXPECT_EQ(p->at(pic.x0 - 1, pic.y0 + 10), PAL[2]);
    EXPECT_EQ(p->at(pic.x1 + 1, pic.y0 + 10), PAL[2]);
}

TEST(StartupCredits, TheLegacyBoxHoldsTheLinesInItsFill) {
    StartupScene scene(StartupPackOptions{false});
    ASSERT_TRUE(scene.ok());
    auto p = scene.page(2);
    ASSERT_NE(p, nullptr);
    // The band across the top, then a box filled with colour 1 whose frame is
    // colour 14; every text in colour 15.
    EXPECT_EQ(p->at(1, 1), PAL[4]);
    // Walks left from the middle of row 100 until it meets the frame. Without a frame it stops at
    // 0, which the assertion below turns into a failure and not an endless loop.
    int left = 160;
    while (left > 0 && p->at(left, 100) != PAL[14])
        --left;
    int top = 100;
    // The upward walk runs two columns inside the left frame line, so it meets the top line and
    // not the side it started from.
    while (top > 0 && p->at(left + 2, top) != PAL[14])
        --top;
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 10);
    EXPECT_EQ(p->at(left + 1, top + 1), PAL[1]);
    // The right frame line is found by the same walk in the other direction. Equal margins mean
    // left = 319 - right: a right line at 299 needs a left one at 20.
    EXPECT_EQ(
        left, 320 - 1 -
                  [&] {
                      int right = 160;
                      while (right < 319 && p->at(right, 100) != PAL[14])
                          ++right;
                      return right;
                  }())
        << "the box is centred";
    // The box's height is taken as symmetric about the middle as well. The count only has to show
    // that a good amount of text is there, not which letters.
    EXPECT_GT(count_of(*p, PAL[15], left, top, 320 - 2 * left, 200 - 2 * top), 200);
}

TEST(StartupCredits, ClosingLinesShowTheVersionAndAreCut) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    struct Case {
        int version;
        const char *line;
        const char *shown;
    };
    const Case cases[] = {
        {7, "Version %VERSION% of the pack", "Version 7 of the pack"},
        {7, "%VERSION%-%VERSION%", "7-7"},
        {7, "No number here", "No number here"},
        {7, "100%% sure, %NAME% is left", "100%% sure, %NAME% is left"},
        {-3, "v%VERSION%", "v-3"},
        // Longer after the numbers went in: cut at 63 characters.
        {1234567890, "%VERSION%%VERSION%%VERSION%%VERSION%%VERSION%%VERSION%%VERSION%",
         "123456789012345678901234567890123456789012345678901234567890123"},
    };
    for (const Case &c : cases) {
        res->version = c.version;
        // 64 bytes hold 63 characters and the terminator. Seven ten-digit numbers would need 70,
        // so the last case fills the buffer exactly.
        char out[64];
        // Only the version mark is replaced, wherever it occurs. The line is not used as a printf
        // format, so a doubled percent sign and unknown marks come through unchanged.
        credits_closing_line(res, c.line, out, sizeof out);
        EXPECT_STREQ(out, c.shown) << c.line;
    }
}

// ---------------------------------------------------------------- save picker

TEST(StartupSavePicker, TheLegacyCursorRowIsHighlighted) {
    StartupScene scene(StartupPackOptions{false}, kSaves);
    ASSERT_TRUE(scene.ok());
    SaveSlotList slots;
    saveslots_scan(&slots);
    // One cursor stands on a used slot, the other on the row for a new game, so both kinds of row
    // are seen highlighted and plain.
    for (int cursor : {1, SAVE_PICKER_NEW_GAME_ROW}) {
        SCOPED_TRACE(cursor);
        auto p = frame_of(scene, [&] { draw_save_picker_legacy(scene.sprites(), &slots, cursor); });
        for (int row = 0; row < SAVE_PICKER_ROWS; ++row) {
            const Rect r = last_row(STARTUP_LIST_ROWS, row);
            EXPECT_EQ(r.w, 280);
            // The outermost column on each side is not counted, so a frame line there could not
            // pass for text.
            const int highlighted = count_of(*p, PAL[14], r.x + 1, r.y, r.w - 2, r.h);
            const int plain = count_of(*p, PAL[15], r.x + 1, r.y, r.w - 2, r.h);
            // The cursor row has its text in colour 14 and none in 15; the other rows are the
            // reverse. Checking both counts catches a row drawn twice in different colours.
            if (row == cursor) {
                EXPECT_GT(highlighted, 20) << row;
                EXPECT_EQ(plain, 0) << row;
            } else {
                EXPECT_EQ(highlighted, 0) << row;
                EXPECT_GT(plain, 20) << row;
            }
        }
    }
}

TEST(StartupSavePicker, TheModernPageOpensOnTheFirstUsedSlot) {
    StartupScene scene(StartupPackOptions{true}, kSaves);
    ASSERT_TRUE(scene.ok());
    auto p = scene.page(3);
    ASSERT_NE(p, nullptr);
    // Five slot rows and Back; the cursor row (slot 2, row 1) is filled.
    const Rect used = last_row(STARTUP_LIST_ROWS, 1), free_row = last_row(STARTUP_LIST_ROWS, 0);
    // Called only to show that Back exists as row 5; the next check shows that nothing follows it.
    last_row(STARTUP_LIST_ROWS, 5);
    EXPECT_FALSE(touch_last_row_rect(STARTUP_LIST_ROWS, 6, nullptr, nullptr, nullptr, nullptr));
    // The same offset from the corner in both rows, so the difference comes from the cursor's fill
    // and not from a different place in the row.
    EXPECT_NE(p->at(used.x + 4, used.y + 4), p->at(free_row.x + 4, free_row.y + 4));
    EXPECT_EQ(kit_golden(*p, "startup_modern_load"), "");
}

// ---------------------------------------------------------------- class choice

TEST(StartupClassChoice, AHighlightedClassShadesTheOthersAndIsOutlined) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    // Class 3 has no picture of its own: the shared one is shown. 300 x 100
    // at 3 times: 900 x 300 at (30, 120), columns of 180.
    auto p = frame_of(scene, [&] { draw_class_select(scene.res(), scene.sprites(), SP_CLASSES, 3); });
    // Black at alpha 150 of 255 keeps about 41 percent of a column's colour: a channel of 200
    // comes down to 82.
    const int shade = 150;
    for (int i = 0; i < SP_CLASSES; ++i) {
        SCOPED_TRACE(i);
        const PackedRgba want = i == 3 ? sp_column(i) : blend(kBlack, sp_column(i), shade);
        EXPECT_TRUE(near(p->at(30 + 180 * i + 90, 200), want, 4));
        const Rect r = last_row(STARTUP_LIST_COLUMNS, i);
        EXPECT_EQ(r.x, 30 + 180 * i);
        EXPECT_EQ(r.w, 180);
        EXPECT_EQ(r.y, 120);
    }
    // The outline is 3 pixels wide and lies inside the column: 570 to 572 on the left, 749 down to
    // 747 on the right, 120 to 122 at the top.
    for (int inset = 0; inset < 3; ++inset) {
        EXPECT_EQ(p->at(30 + 540 + inset, 250), PAL[14]) << inset;
        EXPECT_EQ(p->at(30 + 540 + 179 - inset, 250), PAL[14]) << inset;
        EXPECT_EQ(p->at(30 + 600, 120 + inset), PAL[14]) << inset;
    }
    // The fourth pixel, 573, must already be the class's own colour, so the outline is neither
    // wider nor shading what it surrounds.
    EXPECT_TRUE(near(p->at(30 + 540 + 3, 250), sp_column(3)));
    // The caption names the class and offers Continue on list 15.
    last_row(STARTUP_LIST_CONFIRM, 0);
    EXPECT_EQ(kit_golden(*p, "startup_modern_class_shaded"), "");
}

TEST(StartupClassChoice, ColumnsStopWhereTheCaptionBegins) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    // The first class's long description makes a tall caption over the
    // picture's foot.
    frame_of(scene, [&] { draw_class_select(scene.res(), scene.sprites(), SP_CLASSES, 0); });
    PageRect pages[2];
    ASSERT_EQ(page_stack(pages, 2), 1);
    const Rect column = last_row(STARTUP_LIST_COLUMNS, 2);
    // A guard for the test itself: the picture ends at 420, and if the caption began lower there
    // would be nothing to cut and the last check would mean nothing.
    EXPECT_LT(pages[0].frame.y, 120 + 300) << "the caption must reach over the picture for this check";
    // The tap column ends exactly where the caption's frame starts, so a tap on the caption cannot
    // also fall in a class column.
    EXPECT_EQ(column.y + column.h, pages[0].frame.y);
}

TEST(StartupClassChoice, WithoutThePictureTheMissingTextShows) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "legacy");
        StartupScene scene(StartupPackOptions{modern});
        ASSERT_TRUE(scene.ok());
        scene.sprites()->class_picker = Texture{};
        // -1 highlights no class. The 4 classes would give columns if the picture were there.
        auto p = frame_of(scene, [&] { draw_class_select(scene.res(), scene.sprites(), 4, -1); });
        const int u = g_layout.unit;
        // Legacy text is matched exactly, while the modern text needs a wide tolerance to be
        // found.
        const Box text = box_of(*p, PAL[14], 0, 0, g_layout.design_w, g_layout.design_h, modern ? 60 : 0);
        ASSERT_FALSE(text.empty());
        EXPECT_GE(text.x0, 40 * u);
        // Without a picture there must be no tap areas either: neither the modern column list nor
        // the legacy letter keys.
        EXPECT_FALSE(touch_last_row_rect(STARTUP_LIST_COLUMNS, 0, nullptr, nullptr, nullptr, nullptr));
        EXPECT_FALSE(touch_last_key_rect(KEY_A, nullptr, nullptr, nullptr, nullptr));
    }
}

TEST(StartupClassChoice, LegacyColumnsAreTheLetterKeys) {
    StartupScene scene(StartupPackOptions{false});
    ASSERT_TRUE(scene.ok());
    const Texture picture = scene.sprites()->class_picker;
    frame_of(scene, [&] { draw_class_select(scene.res(), scene.sprites(), 4, 0); });
    const int column_w = picture.width / 4;
    for (int i = 0; i < 4; ++i) {
        Rect r;
        // Relies on the letter keys having consecutive codes, so class i answers to KEY_A + i.
        ASSERT_TRUE(touch_last_key_rect(KEY_A + i, &r.x, &r.y, &r.w, &r.h)) << i;
        EXPECT_EQ(r.x, (320 - picture.width) / 2 + i * column_w);
        EXPECT_EQ(r.w, column_w);
    }
    // Four classes use A to D; a fifth column would show up here as E.
    EXPECT_FALSE(touch_last_key_rect(KEY_E, nullptr, nullptr, nullptr, nullptr));
    // The band is Escape and wins over the columns under it.
    Rect band;
    ASSERT_TRUE(touch_last_key_rect(KEY_ESCAPE, &band.x, &band.y, &band.w, &band.h));
    EXPECT_EQ(band.w, 320);
}

// ---------------------------------------------------------------- new-game pages

TEST(StartupNamePage, TheCaretAndTheDefaultName) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    const ClassDef *cls = &res->classes[0];
    const KeypadState pad{0, 0};
    struct Case {
        const char *name;
        bool caret;
        bool caret_drawn;
    };
    // The third field is what must be seen, not what is asked for: a ten-letter name is full, so
    // no caret is drawn although the caller wants one.
    const Case cases[] = {
        {"", true, true},
        {"Ada", true, true},
        {"Ada", false, false},
        {"Abcdefghij", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.caret ? " caret" : ""));
        const int length = int(std::strlen(c.name));
        auto p = frame_of(scene, [&] {
            // The keypad is switched off here, and -1 puts the focus on no foot row.
            draw_name_modern(res, scene.sprites(), cls, c.name, length, c.caret, false, &pad, -1);
        });
        PageRect page{};
        ASSERT_EQ(page_stack(&page, 1), 1);
        const int line_h = bfont_glyph_h(), gw = bfont_glyph_w();
        const int label_w = bfont_text_width(res->ui.ui2.hero_name_label);
        // The caret follows the 12 pixel margin, the label, a gap of one glyph and the name typed
        // so far. With an empty name it stands at the first letter's place, over the greyed
        // default name.
        const int caret_x = page.content.x + 12 + label_w + gw + (length ? bfont_text_width(c.name) : 0);
        // Below the title, in the caret's columns, only the caret is colour 14.
        const int top = page.content.y + uk_title_h();
        // The search reaches 2 pixels past the caret's cell on both sides, so a caret that is too
        // wide or shifted is seen and not clipped away. The match is exact.
        const Box caret = box_of(*p, PAL[14], caret_x - 2, top, gw + 4, 3 * line_h, 0);
        if (c.caret_drawn) {
            ASSERT_FALSE(caret.empty());
            EXPECT_EQ(caret.x0, caret_x);
            EXPECT_EQ(caret.x1, caret_x + gw - 1);
            // The caret is a bar one glyph wide and 2 pixels high.
            EXPECT_EQ(caret.y1 - caret.y0 + 1, 2);
        } else {
            EXPECT_TRUE(caret.empty());
        }
        // An empty name shows the default name greyed (colour 8).
        const int name_x = page.content.x + 12 + label_w + gw;
        const int grey = count_of(*p, PAL[8], name_x, top, 10 * gw, 3 * line_h);
        if (length > 0) {
            // A few stray grey pixels are let through, but not enough to be a letter of the
            // default name.
            EXPECT_LT(grey, 5);
        } else {
            EXPECT_GT(grey, 10);
        }
    }
}

TEST(StartupNamePage, OtherDevicesGetTheKeypad) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    // The keypad's cells grow to the touch unit once touch has been seen;
    // a tap first makes the picture the same in any order of the tests.
    frame_with_tap(2, 2);
    frame_quiet();
    // The pad has to come after the tap: the page picks the keypad by the device used last, and
    // the assertion below makes sure that this is the gamepad.
    frame_with_pad({PAD_DPAD_LEFT});
    input_host_note_gamepad();
    ASSERT_EQ(input_last_device(), INPUT_DEVICE_GAMEPAD);
    auto p = scene.page(7);
    ASSERT_NE(p, nullptr);
    // 29 keys on list 13, centred in the page; the foot rows on list 5.
    const Rect first = last_row(STARTUP_LIST_KEYPAD, 0), last = last_row(STARTUP_LIST_KEYPAD, 28);
    EXPECT_FALSE(touch_last_row_rect(STARTUP_LIST_KEYPAD, 29, nullptr, nullptr, nullptr, nullptr));
    PageRect page{};
    ASSERT_EQ(page_stack(&page, 1), 1);
    const int cols = textsel_cols(false);
    const int pad_right = first.x + cols * first.w;
    // Both gaps beside the keypad must be equal; one pixel is allowed because an odd remainder
    // cannot be halved.
    EXPECT_NEAR(first.x - page.content.x, page.content.x + page.content.w - pad_right, 1);
    EXPECT_GT(last.y, first.y);
    last_row(STARTUP_LIST_ROWS, 0);
    last_row(STARTUP_LIST_ROWS, 1);
    EXPECT_EQ(kit_golden(*p, "startup_modern_name_keypad"), "");

    // With the focus on a foot row the keypad shows no cursor.
    const KeypadState pad{0, 0};
    auto focus = frame_of(scene, [&] {
        draw_name_modern(scene.res(), scene.sprites(), &scene.res()->classes[0], "Ada", 3, false, true, &pad,
                         0);
    });
    // The differing hash shows that the picture changed; the pixel check then places the change in
    // the first key, where pad {0, 0} had its cursor. Tolerance 0 makes any difference in colour
    // count.
    EXPECT_NE(focus->hash(), p->hash());
    EXPECT_FALSE(near(focus->at(first.x + 2, first.y + 2), p->at(first.x + 2, first.y + 2), 0));
}

TEST(StartupDifficultyPage, RowsShowDaysAndTheScoreHint) {
    StartupScene scene(StartupPackOptions{true});
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    // This hint has leading spaces and is too long: the row must drop the spaces and keep seven
    // characters, "x2 long".
    std::snprintf(res->ui.difficulty[2].score_mult, sizeof res->ui.difficulty[2].score_mult,
                  "   x2 long hint");
    // Longer than the label column of 12 characters, so it is cut to "Unthinkably " and the days
    // still start in the same place.
    std::snprintf(res->ui.difficulty[3].label, sizeof res->ui.difficulty[3].label, "Unthinkably hard");
    struct Case {
        int row;
        std::string label, hint;
    };
    char days[4][8];
    for (int i = 0; i < 4; ++i)
        std::snprintf(days[i], sizeof days[i], "%4d", res->days_per_difficulty[i]);
    // A row is the label filled up to 12 characters, a space, then the days right-aligned in 4.
    // The fill is 12 minus the label's length, so labels in rows 0 and 2 must not exceed 12
    // characters or the unsigned count would wrap.
    const Case cases[] = {
        {0,
         std::string(res->ui.difficulty[0].label) +
             std::string(12 - std::strlen(res->ui.difficulty[0].label), ' ') + " " + days[0],
         res->ui.difficulty[0].score_mult},
        {2,
         std::string(res->ui.difficulty[2].label) +
             std::string(12 - std::strlen(res->ui.difficulty[2].label), ' ') + " " + days[2],
         "x2 long"},
        {3, std::string("Unthinkably ") + " " + days[3], res->ui.difficulty[3].score_mult},
    };
    for (const Case &c : cases) {
        char label[ML_LABEL_SIZE], hint[ML_HINT_SIZE];
        EXPECT_TRUE(difficulty_or_cancel_row(res, c.row, label, hint, ML_LABEL_SIZE));
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(hint, c.hint);
    }
    char label[ML_LABEL_SIZE], hint[ML_HINT_SIZE];
    EXPECT_TRUE(difficulty_or_cancel_row(res, DIFFICULTY_BACK_ROW, label, hint, ML_LABEL_SIZE));
    EXPECT_STREQ(label, res->ui.menu_items.gm_back);
    // Row 5 is past Back, the last row, and must be refused; that is how the list's end is known.
    EXPECT_FALSE(difficulty_or_cancel_row(res, 5, label, hint, ML_LABEL_SIZE));
    // Back pinned at the page's foot, the cursor row filled.
    auto p = frame_of(scene, [&] { draw_difficulty_modern(res, scene.sprites(), &res->classes[1], 2); });
    PageRect page{};
    ASSERT_EQ(page_stack(&page, 1), 1);
    const Rect back = last_row(STARTUP_LIST_ROWS, 4), hard = last_row(STARTUP_LIST_ROWS, 2);
    EXPECT_NEAR(back.y + back.h, page.content.y + page.content.h, 4);
    // Directly under the last difficulty, Back would start only two row heights below row 2. More
    // than three proves the gap that comes from pinning it to the foot.
    EXPECT_GT(back.y, hard.y + 3 * hard.h);
    EXPECT_NE(p->at(hard.x + 3, hard.y + 3), p->at(back.x + 3, back.y + 3));
}

TEST(StartupCreateGame, TheLegacyPageMarksTheDifficultyRow) {
    StartupScene scene(StartupPackOptions{false});
    ASSERT_TRUE(scene.ok());
    Resources *res = scene.res();
    const int gw = bfont_glyph_w(), line_h = bfont_glyph_h();
    // The box is 30 glyphs wide and 12 lines high, centred on the 320 x 200 design; every position
    // below is counted from this corner.
    const int bx = (320 - 30 * gw) / 2, by = (200 - 12 * line_h) / 2;
    for (int cursor = 0; cursor < 4; ++cursor) {
        auto p = frame_of(scene, [&] {
            draw_create_game_legacy(res, scene.sprites(), "Knight", "Ada", true, false, cursor);
        });
        for (int row = 0; row < 4; ++row) {
            const int marks = count_of(*p, PAL[15], bx + gw, by + (5 + row) * line_h, gw, line_h);
            // Exactly the cursor's row has a mark, so a mark left on another row fails as well as
            // a missing one.
            EXPECT_EQ(marks > 0, row == cursor) << "cursor " << cursor << " row " << row;
            const Rect r = last_row(STARTUP_LIST_ROWS, row);
            EXPECT_EQ(r.x, bx);
            EXPECT_EQ(r.w, 30 * gw);
        }
    }
    // While the name is entered the rows take no taps and the caret blinks.
    auto naming =
        frame_of(scene, [&] { draw_create_game_legacy(res, scene.sprites(), "", "Ada", false, true, 1); });
    EXPECT_FALSE(touch_last_row_rect(STARTUP_LIST_ROWS, 0, nullptr, nullptr, nullptr, nullptr));
    // The name starts 18 glyphs into the box, and the three letters of the name push the caret 3
    // more to the right.
    const int caret_x = bx + 18 * gw + 3 * gw;
    EXPECT_EQ(naming->at(caret_x, by + line_h + 2), PAL[14]);
    // The neighbouring pixel must differ: the caret here is a single upright line, not a filled
    // cell.
    EXPECT_NE(naming->at(caret_x + 1, by + line_h + 2), PAL[14]);
}

TEST(StartupIntroText, TheBoxFitsTheLongestLine) {
    StartupScene scene(StartupPackOptions{false});
    ASSERT_TRUE(scene.ok());
    const std::string long_line(140, 'w');
    const std::string text = "First\n" + long_line + "\nlast";
    auto p = frame_of(scene, [&] { draw_new_game_intro(scene.res(), scene.sprites(), "Two\nlines here"); });
    const int gw = bfont_glyph_w(), line_h = bfont_glyph_h();
    // The longest line, "lines here", has 10 characters, and there are 2 lines; the 16 is 8 pixels
    // of padding on each side. With 8 pixel glyphs the box would be 96 x 32.
    const int bw = 10 * gw + 16, bh = 2 * line_h + 16;
    const int bx = (320 - bw) / 2, by = (200 - bh) / 2;
    EXPECT_EQ(p->at(bx + 2, by + 2), PAL[1]);
    EXPECT_EQ(p->at(bx, by + 5), PAL[14]);
    EXPECT_EQ(p->at(bx + bw - 1, by + 5), PAL[14]);
    EXPECT_EQ(p->at(bx + bw - 1, by + bh - 1), PAL[14]);
    // One column past the right frame line nothing of the frame may remain, which fixes the width
    // exactly.
    EXPECT_NE(p->at(bx + bw, by + 5), PAL[14]);
    EXPECT_GT(count_of(*p, PAL[15], bx + 8, by + 8, 10 * gw, 2 * line_h), 20);
    // A line past 127 characters is cut: the box is 127 glyphs wide, which is
    // wider than the design, and nothing breaks.
    frame_of(scene, [&] { draw_new_game_intro(scene.res(), scene.sprites(), text.c_str()); });
}

}  // namespace
