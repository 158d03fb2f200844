// The UI kit's text and pictures: cutting with "..", wrapped, flowing and
// centred blocks, the title bar's fitting, the scene band's columns and cut,
// figures cut at a limit, picture boxes, row sets and the gold text.
#include "uikit/ui_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/overlay.h"
#include "support/kit_scene.h"
#include "support/ui_input.h"
#include "uikit/page_layouts.h"
#include "world/game.h"

namespace {

// The lowest byte is red and the highest is alpha, which is why blue has its 0xff in the third
// byte.
constexpr PackedRgba kRed = 0xff0000ffu, kBlue = 0xffff0000u, kBlack = 0xff000000u;

// Two bands of colour, with the top one `split` rows high; a split of 0 gives one plain colour.
// The image is freed here, so the caller has just the texture to free.
Texture solid(int w, int h, PackedRgba top, PackedRgba bottom, int split) {
    Image image = gfx_image_solid(w, h, bottom);
    gfx_image_fill_rect(&image, 0, 0, w, split, top);
    Texture t = gfx_texture_from_image(image);
    gfx_image_free(image);
    return t;
}

// Strip text of the default pack: every character one cell wide.
class UiKitTest : public ::testing::Test {
   protected:
    void SetUp() override {
        scene_ = std::make_unique<KitScene>(KitPack::Legacy);
        ASSERT_TRUE(scene_->ok());
        gw_ = bfont_glyph_w();
        gh_ = bfont_glyph_h();
    }
    void TearDown() override { scene_.reset(); }
    // uk_mark_cut edits its text in place, hence the copy. `size` is the capacity reported to it,
    // not the real one of 128, so that a case can make a short text fill its buffer; it must not
    // be above 128.
    std::string cut(const char *text, int width, int size = 64) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s", text);
        uk_mark_cut(buffer, size, width);
        return buffer;
    }
    std::unique_ptr<KitScene> scene_;
    int gw_ = 0, gh_ = 0;
};

// Room for the two dots is taken out of the width first, then trailing spaces go. "HELLO WORLD" in
// 5 cells keeps 3 letters. "A  B" in 4 cells has 2 left for "A ", which loses its space. With a
// size of 8 there are 7 usable characters, so 5 letters and the dots remain.
TEST_F(UiKitTest, MarkCutEndsInDotsWithoutASpaceBeforeThem) {
    struct Case {
        const char *text;
        int cells;  // width in glyph cells
        int size;
        const char *want;
    };
    const Case cases[] = {
        {"HELLO WORLD", 5, 64, "HEL.."},
        {"AB CD", 4, 64, "AB.."},     // "AB .." would end in a space
        {"AB CD", 7, 64, "AB CD.."},  // fits with its dots: they are added anyway
        {"ABCDEF", 1, 64, ".."},      // narrower than the dots alone
        {"", 10, 64, ".."},
        {"ABCDEFG", 100, 8, "ABCDE.."},  // a full buffer keeps its dots
        {"A  B", 4, 64, "A.."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cut(c.text, c.cells * gw_, c.size), c.want)
            << "'" << c.text << "' in " << c.cells << " cells";
}

TEST_F(UiKitTest, WrappedBlocksStopAtTheirLineLimitWithDots) {
    // Three lines of 9 cells: "ONE TWO ", "THREE ", "FOUR FIVE".
    const char *text = "ONE TWO THREE FOUR FIVE";
    // "THREE FOUR" would need 10 cells, so THREE stands alone, while "FOUR FIVE" fills its 9
    // exactly. An empty text has no lines at all.
    EXPECT_EQ(uk_lines(text, 9 * gw_), 3);
    EXPECT_EQ(uk_lines("", 9 * gw_), 0);
    int bottom = 0;
    auto drawn = scene_->draw([&] { bottom = uk_lines_draw(text, 10, 10, 9 * gw_, 2, PAL[15]); });
    EXPECT_EQ(bottom, 10 + 2 * (gh_ + 2));
    // The second line keeps its space before the dots: "THREE " and two dots take 8 of the 9
    // cells, so nothing has to be taken away.
    auto want = scene_->draw([&] {
        bfont_draw("ONE TWO ", 10, 10, PAL[15]);
        bfont_draw("THREE ..", 10, 10 + gh_ + 2, PAL[15]);
    });
    EXPECT_EQ(drawn->hash(), want->hash());

    // The first line is "AB ", which would need 5 cells with its dots. Cut to 4 cells it is
    // "AB..", and centring on x 100 starts it 2 cells to the left.
    auto centred = scene_->draw([&] { uk_words_centred("AB CDEF", 100, 10, 4 * gw_, 1, PAL[15]); });
    auto centred_want = scene_->draw([&] { bfont_draw("AB..", 100 - 2 * gw_, 10, PAL[15]); });
    EXPECT_EQ(centred->hash(), centred_want->hash());
}

TEST_F(UiKitTest, FlowWrapsBesideAPictureThenUsesTheFullWidth) {
    const int pitch = gh_ + 2;
    // Beside the picture 5 cells are left, enough for "AAAA " but not for a second word. The next
    // line starts at the picture's bottom, 10 + pitch, and so has all 10 cells, which "BBBB CCCC "
    // fills with its space.
    const char *text = "AAAA BBBB CCCC DDDD";
    int bottom = 0;
    // Width 10 cells; the first line starts 5 cells in (a picture) and holds
    // one word, later lines two.
    auto drawn = scene_->draw(
        [&] { bottom = uk_flow(10, 10, 10 * gw_, 10 + 5 * gw_, 10 + pitch, 200, text, PAL[15]); });
    auto want = scene_->draw([&] {
        bfont_draw("AAAA ", 10 + 5 * gw_, 10, PAL[15]);
        bfont_draw("BBBB CCCC ", 10, 10 + pitch, PAL[15]);
        bfont_draw("DDDD", 10, 10 + 2 * pitch, PAL[15]);
    });
    EXPECT_EQ(drawn->hash(), want->hash());
    EXPECT_EQ(bottom, 10 + 3 * pitch);
    // A bottom with room for two lines cuts the second when text follows.
    auto cut_flow = scene_->draw(
        [&] { uk_flow(10, 10, 10 * gw_, 10, 10, 10 + pitch + gh_, "AAAA BBBB CCCC DDDD EEEE", PAL[15]); });
    // The limit is exactly where the second line's glyphs end, so a third has no room. "CCCC DDDD"
    // would need 11 cells with its dots; one letter goes to make 10.
    auto cut_want = scene_->draw([&] {
        bfont_draw("AAAA BBBB ", 10, 10, PAL[15]);
        bfont_draw("CCCC DDD..", 10, 10 + pitch, PAL[15]);
    });
    EXPECT_EQ(cut_flow->hash(), cut_want->hash());
}

// The three texts need their cells plus 72 pixels. One pixel less and the button shrinks from
// "Close [Esc]" to "Close", which frees 6 cells and lets the right text stay. One pixel less than
// that shorter row needs, and the right text is left out.
TEST_F(UiKitTest, TitleBarGivesUpTheHintThenTheRightText) {
    // "Close [Esc]" is 11 cells, "Close" 5; the bar keeps 24 pixels aside.
    struct Case {
        const char *name;
        int w;
        int button_w;  // the Escape button: the hint plus 12 on each side
        bool right;
    };
    const int title = 5, right = 8;  // "TITLE", "SIR ALDO"
    const Case cases[] = {
        {"everything fits", (title + right + 11) * gw_ + 72, 11 * gw_ + 24, true},
        {"the hint becomes the label", (title + right + 11) * gw_ + 71, 5 * gw_ + 24, true},
        {"then the right text goes", (title + right + 5) * gw_ + 71, 5 * gw_ + 24, false},
    };
    frame_with_keys({KEY_Z});
    input_key_pressed(KEY_Z);  // key hints follow the keyboard
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int below = 0;
        auto p = scene_->draw([&] { below = uk_title(0, 10, c.w, "TITLE", "SIR ALDO", "Close"); });
        // The bar is gh_ + 14 high, with 4 pixels below it before the content starts.
        EXPECT_EQ(below, 10 + gh_ + 14 + 4);
        int x, y, w, h;
        ASSERT_TRUE(touch_last_key_rect(KEY_ESCAPE, &x, &y, &w, &h));
        EXPECT_EQ(w, c.button_w);
        // The button reaches the bar's right edge, so its left side follows from its width and the
        // hint starts 12 pixels inside it.
        EXPECT_EQ(x + w, c.w);
        EXPECT_EQ(h, gh_ + 14);
        // The right text ends 24 pixels left of the hint.
        const int hint_x = x + 12;
        bool lit = false;
        // The whole place where the right text would stand is searched for one pixel in its
        // colour. This way the check does not depend on the shapes of the letters.
        for (int px = hint_x - 24 - right * gw_; px < hint_x - 24; ++px)
            for (int py = 10; py < 10 + gh_ + 14; ++py)
                lit |= p->at(px, py) == PAL[14];
        EXPECT_EQ(lit, c.right);
    }
}

// Scene bands need a page wider than the classic screen.
class UiKitWideTest : public ::testing::Test {
   protected:
    void SetUp() override {
        scene_ = std::make_unique<KitScene>(KitPack::Modern, kit_native_options(false));
        ASSERT_TRUE(scene_->ok());
    }
    void TearDown() override { scene_.reset(); }
    std::unique_ptr<KitScene> scene_;
};

// A column is 240 pixels wide and the band's height keeps the picture's shape: 720 * 204 / 480 =
// 306. A page of 100 still gets one column. When the height is limited, whole multiples of the
// column count are cut: a limit of 151 asks for 53 rows, which become 54 with two columns and
// leave 150.
TEST_F(UiKitWideTest, SceneBandColumnsCutAndSides) {
    const Texture picture = solid(480, 204, kRed, kBlue, 60);
    struct Case {
        int page_w, max_h, max_cols;
        int columns, band_w, band_h, cut;
    };
    const Case cases[] = {
        {700, 1000, 9, 2, 480, 204, 0},  {700, 150, 9, 2, 480, 150, 54},
        {700, 151, 9, 2, 480, 150, 54},  // the cut is rounded up to whole columns
        {1000, 1000, 9, 3, 720, 306, 0}, {1000, 1000, 1, 1, 240, 102, 0},
        {100, 1000, 9, 1, 240, 102, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.page_w) + " wide, at most " + std::to_string(c.max_h));
        PageLayout layout{};
        auto p = scene_->draw([&] {
            uk_scene_band_at(&layout, UiRect{0, 0, c.page_w, 400}, 20, c.max_h, c.max_cols, picture);
        });
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.band_w, c.band_w);
        EXPECT_EQ(layout.band_h, c.band_h);
        EXPECT_EQ(layout.cut, c.cut);
        // The band is centred even when it is wider than the page: a page of 100 with a band of
        // 240 puts it at -70.
        EXPECT_EQ(layout.band_x, (c.page_w - c.band_w) / 2);
        EXPECT_EQ(layout.page_w, c.page_w);
    }
    // The band shows the picture's lower part: 54 of its 204 rows are skipped,
    // so only 6 red rows are left at the band's top.
    PageLayout layout{};
    auto p = scene_->draw([&] { uk_scene_band_at(&layout, UiRect{0, 0, 700, 400}, 20, 150, 9, picture); });
    // The band's top is at 20, so the 6 red rows are 20 to 25 and row 30 is already blue.
    EXPECT_EQ(p->at(350, 22), kRed);
    EXPECT_EQ(p->at(350, 30), kBlue);
    // Without the column pictures the sides are lattice, not the page fill.
    EXPECT_NE(p->at(40, 80), kBlack);
    EXPECT_NE(p->at(40, 80), uk_fill());
    gfx_texture_free(picture);
}

TEST_F(UiKitWideTest, SceneBandStandsColumnsBesideItWhenTheBankHasThem) {
    // The pieces differ in colour so that one probe tells which of them was drawn: red for capital
    // and base, blue for the shaft.
    SpriteBank bank{};
    bank.column_capital = solid(30, 10, kRed, kRed, 0);
    bank.column_shaft = solid(30, 20, kBlue, kBlue, 0);
    bank.column_base = solid(30, 10, kRed, kRed, 0);
    modern_overlay_set_sprites(&bank);
    PageLayout layout{};
    auto p = scene_->draw([&] { uk_scene_band_at(&layout, UiRect{0, 0, 700, 400}, 20, 1000, 9, Texture{}); });
    // The overlay was given the address of a local bank, so it must let go of it before the
    // textures are freed and the bank goes out of scope.
    modern_overlay_set_sprites(nullptr);
    const int left = layout.band_x;  // 110 pixels beside the band
    EXPECT_EQ(p->at(5, 100), uk_fill());
    // The columns stand against the band, 30 pixels wide, so 15 pixels from its edge is their
    // middle. The capital takes the first 10 rows and the base the last 10 of 204. The 20 row
    // shaft picture has to cover all that lies between, which the probe at y 100 checks.
    EXPECT_EQ(p->at(left - 15, 25), kRed) << "capital";
    EXPECT_EQ(p->at(left - 15, 100), kBlue) << "shaft";
    EXPECT_EQ(p->at(left - 15, 20 + 204 - 5), kRed) << "base";
    EXPECT_EQ(p->at(layout.band_x + layout.band_w + 15, 100), kBlue) << "the right column";
    for (Texture t : {bank.column_capital, bank.column_shaft, bank.column_base})
        gfx_texture_free(t);
}

// At scale 2 the 10 row figure covers rows 30 to 49 and stands on the line at 50. A limit of 41
// cuts 11 pixels, which is rounded up to 6 source rows, or 12 pixels, so the first lit row is 42.
// A limit below the line leaves nothing.
TEST_F(UiKitTest, FiguresStandOnTheirLineAndLoseTheRowsAboveTheLimit) {
    Image image = gfx_image_solid(10, 10, kRed);
    gfx_image_fill_rect(&image, 5, 0, 5, 10, kBlue);
    const Texture figure = gfx_texture_from_image(image);
    gfx_image_free(image);
    struct Case {
        const char *name;
        int scale, top_limit;
        bool mirror;
        int first_row;  // the first lit row, -1 for nothing drawn
        PackedRgba left;
    };
    const Case cases[] = {
        {"whole", 2, 0, false, 30, kRed},
        {"cut at the limit", 2, 40, false, 40, kRed},
        {"cut rounds up to whole source rows", 2, 41, false, 42, kRed},
        {"mirrored", 2, 0, true, 30, kBlue},
        {"nothing above the line", 2, 60, false, -1, kBlack},
        {"scale 0 draws nothing", 0, 0, false, -1, kBlack},
        {"negative scale draws nothing", -1, 0, false, -1, kBlack},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = scene_->draw([&] { uk_figure(100, 50, c.scale, c.top_limit, c.mirror, figure); });
        // Column 101 lies in the figure's first source column. It stays at -1 if the whole column
        // is black, which is how the cases that draw nothing are told apart.
        int first = -1;
        for (int y = 0; y < 60 && first < 0; ++y)
            if (p->at(101, y) != kBlack) first = y;
        EXPECT_EQ(first, c.first_row);
        // Row 49 is the figure's lowest, so cutting at the top leaves it. The image is red on its
        // left half and blue on its right, which makes a mirrored figure blue here.
        EXPECT_EQ(p->at(101, 49), c.left);
    }
    gfx_texture_free(figure);
}

TEST_F(UiKitTest, PictureBoxesFillFitCutAndFrame) {
    const Texture picture = solid(8, 8, kRed, kBlue, 4);
    // The 8 x 8 picture is enlarged five times to fill the box: red in rows 20 to 39, blue in 40
    // to 59. The frame lies just outside, at 19 and 60.
    auto fitted = scene_->draw([&] { uk_picture(20, 20, 40, 40, picture); });
    EXPECT_EQ(fitted->at(40, 25), kRed);
    EXPECT_EQ(fitted->at(40, 55), kBlue);
    EXPECT_EQ(fitted->at(19, 40), uk_edge());
    EXPECT_EQ(fitted->at(60, 40), uk_edge());
    // Here the picture keeps its own size, so row 26 is its seventh row and already blue, and
    // everything past 8 pixels is box.
    auto cut = scene_->draw([&] { uk_picture_cut(20, 20, 40, 40, picture); });
    EXPECT_EQ(cut->at(21, 21), kRed);
    EXPECT_EQ(cut->at(21, 26), kBlue);
    EXPECT_EQ(cut->at(40, 40), PAL[0]) << "the rest of the box is colour 0";
    auto empty = scene_->draw([&] { uk_picture(20, 20, 40, 40, Texture{}); });
    EXPECT_EQ(empty->at(40, 40), PAL[0]);
    EXPECT_EQ(empty->at(19, 19), uk_edge());
    gfx_texture_free(picture);
}

TEST_F(UiKitTest, RowSetsCountAndStepper) {
    RowLabels rows{};
    rows.labels[0] = "Buy";
    rows.labels[1] = "Leave";
    rows.enabled[0] = false;
    rows.enabled[1] = true;
    rows.count = 2;
    char label[ML_LABEL_SIZE], hint[ML_LABEL_SIZE];
    frame_with_keys({KEY_Z});
    input_key_pressed(KEY_Z);
    // Both buffers are emptied before a call, so the checks see what that call wrote. A disabled
    // row still gives its label; the result is what tells that it cannot be chosen.
    label[0] = hint[0] = 0;
    EXPECT_FALSE(uk_rows_fn(&rows, 0, label, hint, ML_LABEL_SIZE));
    EXPECT_STREQ(label, "Buy");
    EXPECT_STREQ(hint, "");
    label[0] = hint[0] = 0;
    EXPECT_TRUE(uk_rows_fn(&rows, 1, label, hint, ML_LABEL_SIZE));
    EXPECT_STREQ(hint, scene_->res()->ui.ui.key_esc) << "the last row carries the exit hint";
    // Rows 8 and 5 are both past the count of 2 and are refused.
    EXPECT_FALSE(uk_rows_fn(&rows, 8, label, hint, ML_LABEL_SIZE));
    EXPECT_FALSE(uk_rows_fn(&rows, 5, label, hint, ML_LABEL_SIZE));

    int band = 0;
    // The value returned is where the space above the rows ends: the list's height and 4 pixels up
    // from the bottom of the box.
    scene_->draw([&] { band = uk_foot_rows(UiRect{0, 0, 200, 100}, 2, 0, uk_rows_fn, &rows, 3); });
    EXPECT_EQ(band, 100 - ml_list_height(2) - 4);
    int below = 0;
    scene_->draw([&] { below = uk_count(10, 10, 200, "Troops", nullptr, "", 3, 9); });
    EXPECT_EQ(below, 10 + (gh_ + 2) + 12 + ml_count_buttons(10, 10, 200, 3, 9));
    frame_quiet();
}

TEST_F(UiKitTest, GoldTextNamesThePacksGoldWord) {
    Game game{};
    game.resources = scene_->res();
    game.gold = 1234;
    char out[64] = "x";
    uk_gold_text(&game, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(scene_->res()->ui.ui.cv_gold) + " 1234");
    // The buffer still holds the text with 1234 at this point, so an empty result shows that it is
    // cleared without a game, not left as it was.
    uk_gold_text(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "");
    game.resources = nullptr;
    uk_gold_text(&game, out, sizeof out);
    EXPECT_STREQ(out, "");
}

}  // namespace
