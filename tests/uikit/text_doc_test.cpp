// Paged text documents: the line and pool limits, gaps and highlights, paging
// (an area shorter than a line still ends), single-page cutting and the page
// indicator with its buttons.
#include "uikit/text_doc.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "support/kit_scene.h"
#include "support/ui_input.h"

namespace {

// Each test gets its own scene with the legacy pack, and both measures are read once it is up. p_
// is the pitch from one text line to the next, the glyph height plus 2 pixels, so line i of a
// document drawn at y 10 starts at 10 + i * p_.
class TextDocTest : public ::testing::Test {
   protected:
    void SetUp() override {
        scene_ = std::make_unique<KitScene>(KitPack::Legacy);
        ASSERT_TRUE(scene_->ok());
        gh_ = bfont_glyph_h();
        p_ = gh_ + 2;
    }
    void TearDown() override { scene_.reset(); }
    std::unique_ptr<KitScene> scene_;
    int gh_ = 0, p_ = 0;
};

TEST_F(TextDocTest, KeepsThirtyTwoLinesAndStaysInsideItsPool) {
    TextDoc doc{};
    for (int i = 0; i < 33; ++i)
        uk_doc_add(&doc, ("line " + std::to_string(i)).c_str(), PAL[15]);
    EXPECT_EQ(doc.line_count, 32);
    EXPECT_STREQ(doc.pool + doc.line_offset[31], "line 31");

    TextDoc pool{};
    // 4000 and 200 characters together pass 4,095, so the second line is refused. 4000 and 50 with
    // a terminator each come to 4052, so the third goes in, and it takes index 1 because a refused
    // line uses up no slot.
    const std::string big(4000, 'a'), over(200, 'b'), small(50, 'c');
    uk_doc_add(&pool, big.c_str(), PAL[15]);
    uk_doc_add(&pool, over.c_str(), PAL[15]);
    EXPECT_EQ(pool.line_count, 1) << "a line passing 4,095 pool bytes is dropped";
    uk_doc_add(&pool, small.c_str(), PAL[15]);
    EXPECT_EQ(pool.line_count, 2) << "a later shorter line still fits";
    EXPECT_LE(pool.pool_used, 4095);
    EXPECT_EQ(std::string(pool.pool + pool.line_offset[1]), small);
}

TEST_F(TextDocTest, GapsAndHighlights) {
    TextDoc doc{};
    uk_doc_gap(&doc);
    uk_doc_add(&doc, "first", PAL[15]);
    EXPECT_FALSE(doc.gap[0]) << "never before the first line";
    // A gap is a request that the next added line takes up: "second" gets it, and "third" after it
    // does not.
    uk_doc_gap(&doc);
    uk_doc_add(&doc, "second", PAL[14]);
    uk_doc_add(&doc, "third", PAL[15]);
    EXPECT_TRUE(doc.gap[1]);
    EXPECT_FALSE(doc.gap[2]);
    // highlight holds the number of characters before the value: "Reward: " gives 8. A template
    // without %VALUE% and one that starts with it both give 0, so 0 means that no label part
    // stands in front.
    uk_doc_labeled(&doc, "Reward: %VALUE% gold", "500");
    EXPECT_STREQ(doc.pool + doc.line_offset[3], "Reward: 500 gold");
    EXPECT_EQ(doc.highlight[3], 8);
    EXPECT_EQ(doc.colour[3], PAL[15]);
    uk_doc_labeled(&doc, "No value here", "500");
    EXPECT_EQ(doc.highlight[4], 0);
    uk_doc_labeled(&doc, "%VALUE%", "x");
    EXPECT_EQ(doc.highlight[5], 0);
}

// Lines of one word each, so that every document line is one piece.
TextDoc words(int n) {
    TextDoc doc{};
    // Callers must stay within the 32 lines a document keeps; beyond that the page counts would no
    // longer follow n.
    for (int i = 0; i < n; ++i)
        uk_doc_add(&doc, ("word" + std::to_string(i)).c_str(), PAL[15]);
    return doc;
}

// With a height of 3 * p_ + gh_, taking off the indicator's pitch leaves 2 * p_ + gh_. That is
// exactly three lines, as the last needs its glyphs but not the 2 pixels after them: 3 lines give
// one page, 4 give two and 9 give three. A page takes one line even when none fits, which is what
// ends the count at height 0.
TEST_F(TextDocTest, PagesAndAreasShorterThanALine) {
    struct Case {
        const char *name;
        int lines, height;
        int pages;
    };
    // In paged mode the last line pitch is kept for the indicator.
    const Case cases[] = {
        {"empty document", 0, 100, 1},
        {"fits one page", 3, 3 * p_ + gh_, 1},
        {"one line over", 4, 3 * p_ + gh_, 2},
        {"three pages", 9, 3 * p_ + gh_, 3},
        {"area of one line: a line a page", 3, gh_, 3},
        {"area shorter than a line still ends", 3, gh_ / 2, 3},
        {"area of no height still ends", 5, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextDoc doc = words(c.lines);
        EXPECT_EQ(uk_doc_draw(&doc, UiRect{10, 10, 200, c.height}, 0, 0, 0, false), c.pages);
        EXPECT_EQ(uk_doc_draw(&doc, UiRect{10, 10, 200, c.height}, 0, 0, -1, false), 1) << "single-page mode";
    }
}

TEST_F(TextDocTest, GapLinesMoveDownAndBreakPages) {
    TextDoc doc = words(3);
    // Three lines fit a page of 3 pitches plus the indicator line; a gap
    // before the third pushes it to a second page.
    EXPECT_EQ(uk_doc_draw(&doc, UiRect{10, 10, 200, 4 * p_}, 0, 0, 0, false), 1);
    // Without the indicator's pitch 3 * p_ are left, and the third line ends at 2 * p_ + gh_, just
    // 2 pixels short of that. The flag is set directly, so both calls measure the same text.
    doc.gap[2] = true;
    EXPECT_EQ(uk_doc_draw(&doc, UiRect{10, 10, 200, 4 * p_}, 0, 0, 0, false), 2);
}

TEST_F(TextDocTest, SinglePageModeCutsTheLastLineThatFits) {
    const TextDoc doc = words(5);
    // Nothing is kept back for an indicator in this mode, so 3 * p_ holds lines at 0, p_ and 2 *
    // p_. The hashes compare whole pictures: a stray indicator or a fourth line would fail the
    // test too.
    auto cut = scene_->draw([&] {
        EXPECT_EQ(uk_doc_draw(&doc, UiRect{10, 10, 200, 3 * p_}, 0, 0, -1, true), 1);
    });
    auto want = scene_->draw([&] {
        bfont_draw("word0", 10, 10, PAL[15]);
        bfont_draw("word1", 10, 10 + p_, PAL[15]);
        bfont_draw("word2..", 10, 10 + 2 * p_, PAL[15]);
    });
    EXPECT_EQ(cut->hash(), want->hash());
    const TextDoc three = words(3);
    auto all = scene_->draw([&] { uk_doc_draw(&three, UiRect{10, 10, 200, 3 * p_}, 0, 0, -1, true); });
    auto plain = scene_->draw([&] {
        for (int i = 0; i < 3; ++i)
            bfont_draw(("word" + std::to_string(i)).c_str(), 10, 10 + i * p_, PAL[15]);
    });
    EXPECT_EQ(all->hash(), plain->hash()) << "nothing is cut when everything fits";
}

TEST_F(TextDocTest, HighlightedLabelsAndPagesDrawAsTheirLines) {
    TextDoc doc{};
    uk_doc_labeled(&doc, "Name: %VALUE%", "Grim");
    uk_doc_add(&doc, "second", PAL[15]);
    uk_doc_add(&doc, "third", PAL[15]);
    // Less the indicator's pitch this leaves p_ + gh_, room for lines at 0 and p_. Three lines
    // therefore make two pages, with "third" alone on the second.
    const UiRect box{10, 10, 200, 2 * p_ + gh_};  // one line a page... plus one
    auto page1 = scene_->draw([&] { EXPECT_EQ(uk_doc_draw(&doc, box, 0, 0, 1, true), 2); });
    auto drawn = scene_->draw([&] { uk_doc_draw(&doc, box, 0, 0, 0, true); });
    auto want = scene_->draw([&] {
        // The words before the value are drawn in PAL[14]; the value keeps the line's own colour
        // and starts where the label's width ends.
        bfont_draw("Name: ", 10, 10, PAL[14]);
        bfont_draw("Grim", 10 + bfont_text_width("Name: "), 10, PAL[15]);
        bfont_draw("second", 10, 10 + p_, PAL[15]);
    });
    // The indicator's corner differs; compare the text area only.
    for (int y = 10; y < 10 + 2 * p_; ++y)
        for (int x = 10; x < 150; ++x)
            ASSERT_EQ(drawn->at(x, y), want->at(x, y)) << x << ", " << y;
    bool page1_has_third = false;
    for (int x = 10; x < 60; ++x)
        page1_has_third |= page1->at(x, 10 + gh_ / 2) == PAL[15];
    EXPECT_TRUE(page1_has_third) << "page 2 starts at the top with the third line";
}

TEST_F(TextDocTest, IndicatorTrianglesLeadWhereThereArePages) {
    const TextDoc doc = words(6);
    const UiRect box{10, 10, 300, 3 * p_};  // two lines a page: three pages
    struct Case {
        int page;
        bool up, down;
    };
    for (const Case &c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        auto p = scene_->draw([&] { EXPECT_EQ(uk_doc_draw(&doc, box, 0, 0, c.page, true), 3); });
        // The indicator is laid out from the right edge: a triangle gh_ wide, 12 pixels, the page
        // text, 12 pixels, the other triangle. Its row is the last gh_ pixels of the box.
        const int iy = box.y + box.h - gh_;
        const char *text = c.page == 0 ? "1/3" : c.page == 1 ? "2/3" : "3/3";
        const int ix = box.x + box.w - 12 - gh_ - bfont_text_width(text);
        const int up_cx = ix - 12 - gh_ / 2, down_cx = box.x + box.w - gh_ / 2;
        // Each triangle is probed towards its wide side, three quarters down for the one pointing
        // up and a quarter down for the other. A direction without a page keeps its triangle in
        // PAL[8], but gets no touch button.
        const int probe_y = iy + gh_ * 3 / 4;
        EXPECT_EQ(p->at(up_cx, probe_y), c.up ? PAL[14] : PAL[8]);
        EXPECT_EQ(p->at(down_cx, iy + gh_ / 4), c.down ? PAL[14] : PAL[8]);
        EXPECT_EQ(touch_last_key_rect(KEY_UP, nullptr, nullptr, nullptr, nullptr), c.up);
        EXPECT_EQ(touch_last_key_rect(KEY_DOWN, nullptr, nullptr, nullptr, nullptr), c.down);
    }
    // Drawing page 0 would register KEY_DOWN, so its absence shows that a counting call leaves the
    // touch buttons alone.
    scene_->draw([&] { uk_doc_draw(&doc, box, 0, 0, 0, false); });
    EXPECT_FALSE(touch_last_key_rect(KEY_DOWN, nullptr, nullptr, nullptr, nullptr))
        << "counting draws nothing";
}

TEST_F(TextDocTest, LinesGoBelowAPictureThatLeavesTooLittleRoom) {
    const TextDoc doc = words(1);
    const int gw = bfont_glyph_w();
    // The text stays beside the 40 pixel picture while 16 glyph cells remain after the 12 pixel
    // space; one pixel less sends it 12 pixels below the picture's 30 rows. The wanted pictures
    // hold text alone, because uk_doc_draw leaves the picture's place empty.
    auto beside = scene_->draw([&] {
        uk_doc_draw(&doc, UiRect{10, 10, 40 + 12 + 16 * gw, 100}, 40, 30, -1, true);
    });
    auto below = scene_->draw([&] {
        uk_doc_draw(&doc, UiRect{10, 10, 40 + 12 + 16 * gw - 1, 100}, 40, 30, -1, true);
    });
    auto want_beside = scene_->draw([&] { bfont_draw("word0", 10 + 40 + 12, 10, PAL[15]); });
    auto want_below = scene_->draw([&] { bfont_draw("word0", 10, 10 + 30 + 12, PAL[15]); });
    EXPECT_EQ(beside->hash(), want_beside->hash());
    EXPECT_EQ(below->hash(), want_below->hash());
}

}  // namespace
