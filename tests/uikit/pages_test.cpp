// Pages: placement in the interior, at its bottom and over the combat field,
// the kept page stack, dimming only what lies under, the unframed fallback,
// what taps inside and outside mean per kind, paging counts and the composite
// layouts' rectangles.
#include "uikit/pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "support/kit_scene.h"
#include "uikit/page_layouts.h"

// Draws pages through a KitScene on a fixed 960 x 540 layout and checks the rectangles, pixels and
// tap keys they leave behind against values worked out by hand from the margins, the ring and the
// 48-pixel tiles. Pages are opened inside a draw callback, which stands for one frame; the
// touch_last functions and the returned picture are read after it, because they describe the frame
// just drawn. The fixture builds a new scene for each test, so a test may change the dim level
// without putting it back. Within a frame the order matters: a combat field has to be laid out
// before the page or toast that should sit on it.
void PrintTo(const UiRect &r, std::ostream *os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

namespace {

constexpr PackedRgba kWhite = 0xffffffffu;

// Row callback for the question pages: row 0 is Yes and every other row No. It leaves the second
// text buffer and the context pointer alone, so tests may pass nullptr as context.
bool two_rows(void *, int row, char *label, char *, int size) {
    std::snprintf(label, size_t(size), "%s", row == 0 ? "Yes" : "No");
    return true;
}

// A native modern layout of 960 x 540 with 12-pixel margins (the ring width)
// and strip text: the interior is (12, 12) 936 x 516.
class PagesTest : public ::testing::Test {
   protected:
    // A fatal failure here keeps the test body from running. That matters because the literal
    // numbers below hold only for a width of 960 and a margin of 12.
    void SetUp() override {
        scene_ = std::make_unique<KitScene>(KitPack::Modern, kit_native_options(false));
        ASSERT_TRUE(scene_->ok());
        ASSERT_EQ(g_layout.design_w, 960);
        ASSERT_EQ(g_layout.margin_left, 12);
        // Dimming needs a level above 0 to show in the pixels; the dimming test later sets it to 0
        // to check the opposite.
        scene_->res()->render.dim = 50;
    }
    void TearDown() override { scene_.reset(); }
    std::unique_ptr<KitScene> scene_;
};

TEST_F(PagesTest, InteriorAndWidths) {
    scene_->draw([] {
        // The margins come off both sides: 960 - 2 * 12 = 936 and 540 - 2 * 12 = 516.
        EXPECT_EQ(page_interior(), (UiRect{12, 12, 936, 516}));
        // This comes to 784, and the menu width below to 888, which is also the interior less four
        // ring widths (936 - 48).
        EXPECT_EQ(page_msg_w(), 960 - 6 * 12 - 2 * 48 - 2 * 4);
        EXPECT_EQ(page_menu_w(), 960 - 12 - 5 * 12);
        EXPECT_EQ(page_full_w(), 936);
        EXPECT_EQ(page_full_h(), 516);
        // From this call on the interior is the whole screen, without the 12-pixel margins.
        page_bare();
        EXPECT_TRUE(page_is_bare());
        EXPECT_EQ(page_interior(), (UiRect{0, 0, 960, 540}));
    });
    scene_->draw([] { EXPECT_FALSE(page_is_bare()) << "bare lasts one frame"; });
}

TEST_F(PagesTest, PlacementTable) {
    struct Case {
        const char *name;
        bool combat;  // lay the combat field out first
        // The size asked for, before any cut to the interior or to the field.
        int w, h, placement;
        UiRect content;
        // False when the content plus a 12-pixel ring on each side no longer fits the interior.
        bool framed;
    };
    // The combat field of this layout: 6 x 5 cells of 48 centred left of the
    // side column: x 12 + (852 - 12 - 4 - 288) / 2 = 286, y 12 + (516 - 240) / 2 = 150.
    const Case cases[] = {
        {"centred", false, 400, 200, PAGE_CENTRED, {280, 170, 400, 200}, true},
        {"bottom", false, 400, 200, PAGE_BOTTOM, {280, 12 + 516 - 24 - 200, 400, 200}, true},
        {"bottom, cut to the interior less 4r", false, 2000, 200, PAGE_BOTTOM, {36, 304, 888, 200}, true},
        {"field bottom without a field is centred",
         false,
         400,
         200,
         PAGE_FIELD_BOTTOM,
         {280, 170, 400, 200},
         true},
        {"too big for a ring fills the interior", false, 936, 300, PAGE_CENTRED, {12, 120, 936, 300}, false},
        {"on the field's bottom",
         true,
         200,
         100,
         PAGE_FIELD_BOTTOM,
         {286 + 44, 150 + 240 - 24 - 100, 200, 100},
         true},
        {"field bottom, cut to the field less 4r",
         true,
         400,
         100,
         PAGE_FIELD_BOTTOM,
         {286 + 24, 266, 240, 100},
         true},
        {"centred over the field", true, 200, 100, PAGE_CENTRED, {330, 220, 200, 100}, true},
        {"centred over the field, pulled inside the interior",
         true,
         880,
         100,
         PAGE_CENTRED,
         {36, 220, 880, 100},
         true},
    };
    // Centring puts 400 x 200 at x 12 + (936 - 400) / 2 = 280 and y 12 + (516 - 200) / 2 = 170.
    // Bottom placement ends the content 24 above the interior's end, which leaves room for the
    // ring and another 12 pixels. Over the field the centre is x 430, so a width of 880 would
    // start at 430 - 440 = -10 and is moved to 36, the leftmost place that keeps those 24 pixels.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageRect page{};
        scene_->draw([&] {
            if (c.combat) {
                CombatPageLayout combat{};
                // The field has to exist before open_page, since PAGE_FIELD_BOTTOM without a field
                // falls back to the centre of the interior.
                page_combat(&combat, false);
                EXPECT_EQ(combat.grid, (UiRect{286, 150, 288, 240}));
            }
            page = open_page(c.w, c.h, c.placement, 0, KEY_ESCAPE, true, true);
        });
        EXPECT_EQ(page.content, c.content);
        EXPECT_EQ(page.framed, c.framed);
        if (c.framed) {
            // The ring lies outside the content, 12 on each side, so the frame is 24 wider and
            // higher.
            EXPECT_EQ(page.frame,
                      (UiRect{c.content.x - 12, c.content.y - 12, c.content.w + 24, c.content.h + 24}));
        } else {
            // A content of 936 leaves no room for a ring, so the frame becomes the whole interior
            // although the content is only 300 high.
            EXPECT_EQ(page.frame, (UiRect{12, 12, 936, 516}));
        }
    }
}

TEST_F(PagesTest, AFifthPageIsDrawnButNotKept) {
    PageRect kept[8];
    int n = 0;
    scene_->draw([&] {
        // Each page is 10 wider than the one before, so a kept entry can be told by its width.
        for (int i = 0; i < 5; ++i)
            open_page(100 + 10 * i, 50, PAGE_CENTRED, 0, KEY_ESCAPE, false, true);
        // The array has room for eight, so a count of 4 is the stack's own limit and not the
        // array's.
        n = page_stack(kept, 8);
    });
    EXPECT_EQ(n, 4);
    // Index 3 is the fourth page, 100 + 10 * 3 wide; the fifth, 140 wide, has not replaced it.
    EXPECT_EQ(kept[3].content.w, 130);
    EXPECT_EQ(touch_last_page_key(480, 270), 0) << "the fifth page is still the tap page";
    EXPECT_EQ(touch_last_page_key(390, 270), KEY_ESCAPE) << "outside the fifth page's frame (398 to 562)";
}

TEST_F(PagesTest, ASecondPageDimsOnlyTheFirstPagesFrame) {
    auto p = scene_->draw([] {
        // A white ground makes any dimming show as a changed pixel.
        gfx_rect(0, 0, 960, 540, kWhite);
        open_page(400, 200, PAGE_CENTRED, 0, 0, true, true);  // frame (268, 158) 424 x 224
        // Its frame starts at y 392 and the first one ends at 382, so the two do not overlap and
        // the first page's content stays visible for the probe at (300, 200).
        open_page(200, 100, PAGE_BOTTOM, 0, 0, true, true);   // its own place at the bottom
    });
    // This point and (950, 530) lie outside both frames, at opposite corners, so equal colours
    // mean that both were dimmed the same number of times.
    const PackedRgba once = p->at(5, 5);
    EXPECT_NE(once, kWhite) << "the first page dims the whole screen";
    EXPECT_EQ(p->at(950, 530), once) << "and the second does not dim it again";
    const PackedRgba inside_first = p->at(300, 200);
    EXPECT_NE(inside_first, uk_fill()) << "the first page's content is dimmed by the second";

    auto unframed = scene_->draw([] {
        gfx_rect(0, 0, 960, 540, kWhite);
        // The content fills the interior, which leaves only the 12-pixel margin around it, where
        // (5, 5) lies.
        open_page(936, 516, PAGE_CENTRED, 0, 0, true, true);
    });
    EXPECT_EQ(unframed->at(5, 5), kWhite) << "an unframed page does not dim";
    EXPECT_EQ(unframed->at(20, 20), uk_fill());

    scene_->res()->render.dim = 0;
    auto no_dim = scene_->draw([] {
        gfx_rect(0, 0, 960, 540, kWhite);
        open_page(400, 200, PAGE_CENTRED, 0, 0, true, true);
    });
    EXPECT_EQ(no_dim->at(5, 5), kWhite) << "a pack without a dim level";
}

// Pages with a single answer give it for a tap anywhere, inside or out. Pages with a choice give 0
// inside, so that a tap beside the rows picks nothing, and Escape outside.
TEST_F(PagesTest, TapsInsideAndOutsidePerKind) {
    ModernMenuPage one{};
    one.count = 1;
    one.items[0].enabled = true;
    ModernMenuPage two = one;
    two.count = 2;
    struct Case {
        const char *name;
        std::function<void()> draw;
        int inside, outside;  // touch_last_page_key at (480, 270) and at (1, 1)
        bool reaches_under;   // a tap outside reaches a key registered before the page
    };
    const std::vector<Case> cases = {
        {"message with a row label", [] { page_message("T", "B", 0, "OK", PAGE_BOTTOM, Texture{}); },
         KEY_ENTER, KEY_ENTER, false},
        {"message without one", [] { page_message("T", "B", 0, "", PAGE_BOTTOM, Texture{}); }, 0, 0, true},
        {"question", [] { page_question("T", "B", 0, two_rows, nullptr, 11, Texture{}, PAGE_CENTRED); }, 0,
         KEY_ESCAPE, false},
        {"menu of one item", [&] { page_menu(&one, "T", nullptr, 0, 11, nullptr, nullptr); }, KEY_ENTER,
         KEY_ENTER, false},
        {"menu of two", [&] { page_menu(&two, "T", nullptr, 0, 11, nullptr, nullptr); }, 0, KEY_ESCAPE,
         false},
        {"sheet closed by a tap", [] { page_sheet("T", nullptr, KEY_ESCAPE); }, KEY_ESCAPE, KEY_ESCAPE,
         false},
        {"sheet beside", [] { page_sheet_beside(100, "T", nullptr, nullptr); }, KEY_ESCAPE, KEY_ESCAPE,
         false},
        {"small sheet", [] { page_sheet_small("T", nullptr); }, KEY_ESCAPE, KEY_ESCAPE, false},
        {"status", [] { page_status("T", "B"); }, 0, 0, false},
        {"place, mode 1", [] { page_place(nullptr, "T", nullptr, 1, Texture{}); }, KEY_ENTER, KEY_ENTER,
         false},
        {"scene with one row", [] { page_scene(nullptr, "T", nullptr, "B", 0, 1, Texture{}); }, KEY_ENTER,
         KEY_ENTER, false},
        {"scene with two rows", [] { page_scene(nullptr, "T", nullptr, "B", 0, 2, Texture{}); }, 0,
         KEY_ESCAPE, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scene_->draw([&] {
            // The tile covers (1, 1) and is registered before the page, so it lies under it and
            // shows whether an outside tap gets through.
            ui_tile(0, 0, 4, 4, KEY_Q);
            c.draw();
        });
        EXPECT_EQ(touch_last_page_key(480, 270), c.inside);
        // Full pages in this layout fill the interior: the margin is outside.
        EXPECT_EQ(touch_last_page_key(1, 1), c.outside);
        // An outside key of 0 has two meanings that only this resolving tells apart: the message
        // without a row label lets the tap reach the tile, while the status page swallows it.
        int key = 0;
        touch_last_resolve(1, 1, nullptr, nullptr, &key);
        EXPECT_EQ(key == KEY_Q, c.reaches_under);
    }
}

TEST_F(PagesTest, QuestionWithoutABodyShowsItsTitleAsTheBody) {
    // Draws a question and reports whether colour 14, used for titles, and colour 15, used for
    // bodies, occur in its text.
    auto colours = [&](const char *title, const char *body) {
        bool title_colour = false, body_colour = false;
        auto p = scene_->draw(
            [&] { page_question(title, body, 0, two_rows, nullptr, 11, Texture{}, PAGE_BOTTOM); });
        int rx = 0, ry = 0, rw = 0, rh = 0;
        // The top of the first row bounds the scan, because the highlighted row would add colours
        // of its own.
        EXPECT_TRUE(touch_last_row_rect(11, 0, &rx, &ry, &rw, &rh));
        // Only the text lines: above the rows' band.
        for (int y = 0; y < ry - 4; ++y)
            for (int x = 0; x < 960; ++x) {
                title_colour |= p->at(x, y) == PAL[14];
                body_colour |= p->at(x, y) == PAL[15];
            }
        return std::make_pair(title_colour, body_colour);
    };
    EXPECT_EQ(colours("Title", "Body"), std::make_pair(true, true));
    // With no body the title is drawn in the body's colour, so colour 14 is missing above the
    // rows.
    EXPECT_EQ(colours("Title", ""), std::make_pair(false, true));
}

TEST_F(PagesTest, MessagesOnTheCombatFieldWrapToTheirNarrowerPage) {
    // The field is 288 wide, so the page 240 and its text 216 (27 cells): the
    // body of 34 characters takes two lines instead of losing its end.
    const int line = uk_line_h(), pitch = ml_row_h() + 2;
    PageRect kept[4];
    scene_->draw([&] {
        CombatPageLayout combat{};
        page_combat(&combat, false);
        // 27 cells take the first five words (24 characters); the sixth would need 29, so FFFF
        // GGGG goes to the second line.
        page_question("Give up?", "AAAA BBBB CCCC DDDD EEEE FFFF GGGG", 0, two_rows, nullptr, 11, Texture{},
                      PAGE_FIELD_BOTTOM);
        ASSERT_EQ(page_stack(kept, 4), 1);
    });
    EXPECT_EQ(kept[0].content.w, 240);
    // Three lines are the title and two body lines; the 24 is 12 above and 12 below.
    EXPECT_EQ(kept[0].content.h, 24 + 3 * line + 2 * pitch + 4);
    scene_->draw([&] {
        page_question("Give up?", "AAAA BBBB CCCC DDDD EEEE FFFF GGGG", 0, two_rows, nullptr, 11, Texture{},
                      PAGE_BOTTOM);
        ASSERT_EQ(page_stack(kept, 4), 1);
    });
    EXPECT_EQ(kept[0].content.h, 24 + 2 * line + 2 * pitch + 4) << "one line on a wide page";
}

TEST_F(PagesTest, MessagePagingAndScenePaging) {
    const int line = uk_line_h();
    // 40 lines a page at most; the title takes lines of its own.
    std::string body;
    // One line more than a page can hold, so the last one needs a second page.
    for (int i = 0; i < 41; ++i)
        body += "line\n";
    EXPECT_EQ(page_message_pages("T", body.c_str(), false, PAGE_BOTTOM), 2);
    // An empty body still counts as one page, never as none.
    EXPECT_EQ(page_message_pages("T", "", false, PAGE_BOTTOM), 1);
    // At the bottom of a combat field 5 tile heights are available.
    const int per_field_page = (5 * 48 - line - 48 - ml_row_h() - 2 - 28) / line;
    std::string field;
    for (int i = 0; i < per_field_page; ++i)
        field += "line\n";
    EXPECT_EQ(page_message_pages("T", field.c_str(), true, PAGE_FIELD_BOTTOM), 1);
    // The text before filled the page exactly; this one line tips it over to a second.
    field += "line\n";
    EXPECT_EQ(page_message_pages("T", field.c_str(), true, PAGE_FIELD_BOTTOM), 2);
    EXPECT_EQ(page_scene_pages(""), 1);
}

TEST_F(PagesTest, CompositeLayouts) {
    const int pitch = ml_row_h() + 2, th = uk_title_h(), gw = bfont_glyph_w();
    // Full pages fill the interior (12, 12) 936 x 516; titles end at 12 + th + 4.
    const int top = 12 + th + 4, bottom = 12 + 516;
    PageLayout l{};
    scene_->draw([&] { page_place_row(&l, "T", nullptr, Texture{}); });
    EXPECT_EQ(l.columns, 3);
    EXPECT_EQ(l.band_y, top);
    EXPECT_EQ(l.band_h, 306);
    // The gap of 2 after the last row is left out, so the row ends exactly at the interior's
    // bottom.
    EXPECT_EQ(l.rows, (UiRect{12, bottom - pitch + 2, 936, pitch - 2}));
    // The text keeps 12 from each side, starts 16 below the band and ends 16 above the row.
    EXPECT_EQ(l.text, (UiRect{24, top + 306 + 16, 912, l.rows.y - (top + 306) - 32}));

    scene_->draw([&] { page_place(&l, "T", nullptr, 0, Texture{}); });
    const int max_band = std::min(bottom - top - 4 * pitch - 6, 2 * 48);
    // The band gives up height in steps of 3, rounded up, so it never exceeds max_band. For a
    // max_band of 96 it loses (210 + 2) / 3 * 3 = 210 and is 96 high; for 95 it loses 213 and is
    // 93 high.
    EXPECT_EQ(l.band_h, 306 - (306 - max_band + 2) / 3 * 3);
    const int band_bottom = l.band_y + l.band_h;
    EXPECT_EQ(l.rows, (UiRect{12, band_bottom + 4, 16 * gw + 24, bottom - band_bottom - 4}));
    // The text stands to the right of the row column with a gap of 16 and keeps 12 free at the
    // right edge and at the bottom.
    EXPECT_EQ(l.text, (UiRect{12 + 16 * gw + 24 + 16, band_bottom + 16, 936 - 16 * gw - 52, l.rows.h - 24}));

    scene_->draw([&] { page_person(&l, "T", nullptr, 0); });
    EXPECT_EQ(l.band_h, 0);
    // Without a band the row column starts directly under the title.
    EXPECT_EQ(l.rows, (UiRect{12, top, 16 * gw + 24, bottom - top}));
    scene_->draw([&] { page_person_row(&l, "T", nullptr, 0); });
    EXPECT_EQ(l.text, (UiRect{24, top + 12, 912, l.rows.y - top - 28}));

    scene_->draw([&] { page_foe(&l, "T", nullptr, Texture{}); });
    EXPECT_GE(l.band_h, 48);
    EXPECT_LE(l.band_h, 48 + 24);
    EXPECT_EQ(l.foe_rows_y, bottom - 2 * pitch);
    EXPECT_EQ(l.foe_rows_count, 2);
    EXPECT_EQ(l.foe_text_y, l.band_y + l.band_h + 4);
    // The text takes what is left between the band and the two bottom rows, with a gap of 4 at
    // each end.
    EXPECT_EQ(l.foe_text_h, l.foe_rows_y - 4 - l.foe_text_y);

    scene_->draw([&] { page_scene(&l, "T", nullptr, "B", 0, 2, Texture{}); });
    EXPECT_EQ(l.rows, (UiRect{12, bottom - 2 * pitch + 2, 936, 2 * pitch - 2}));
    // The band keeps its 306 pixels even though the texture is empty.
    EXPECT_EQ(l.text.y, top + 306 + 16);
}

TEST_F(PagesTest, ArtMarginsCombatAndToast) {
    Image image = gfx_image_solid(100, 50, 0xff00ff00u);
    const Texture art = gfx_texture_from_image(image);
    gfx_image_free(image);
    int scale = 0;
    UiRect rect{};
    auto p = scene_->draw([&] { page_art_margins(rect = page_art(&scale, art)); });
    EXPECT_EQ(scale, 9);  // min(960 / 100, 540 / 50)
    // Nine times 100 x 50 is 900 x 450, centred on the whole screen and not on the interior: (960
    // - 900) / 2 = 30 and (540 - 450) / 2 = 45.
    EXPECT_EQ(rect, (UiRect{30, 45, 900, 450}));
    EXPECT_EQ(p->at(480, 270), 0xff00ff00u);
    EXPECT_NE(p->at(10, 270), 0xff000000u) << "lattice in the margin";
    // An empty texture gives an empty rectangle, and the scale pointer may be null.
    EXPECT_EQ(page_art(nullptr, Texture{}), (UiRect{0, 0, 0, 0}));
    gfx_texture_free(art);

    // Without a field the toast sits at the top of the map viewport, cut to its
    // width less 4r.
    const std::string wide(200, 'W');
    auto toast = scene_->draw([&] { page_toast(wide.c_str()); });
    const int viewport_x = 12 + 48 + 4, viewport_w = g_layout.map_w;
    // The probes take the first and the last column of the fill and then a point just past it, one
    // row below its top, which pins the cut width from both ends.
    EXPECT_EQ(toast->at(viewport_x + 24, 12 + 24 + 1), uk_fill());
    EXPECT_EQ(toast->at(viewport_x + viewport_w - 24 - 1, 12 + 24 + 1), uk_fill());
    EXPECT_NE(toast->at(viewport_x + viewport_w - 24 + 1, 12 + 24 + 1), uk_fill());
    // An empty text has to be accepted; nothing is compared here.
    scene_->draw([] { page_toast(""); });

    // With a field, over it.
    auto field = scene_->draw([] {
        CombatPageLayout combat{};
        page_combat(&combat, true);
        EXPECT_TRUE(combat.has_row);
        // The extra row is one tile high and sits directly on top of the grid.
        EXPECT_EQ(combat.row_above.h, 48);
        EXPECT_EQ(combat.grid.y, combat.row_above.y + 48);
        UiRect f{};
        // During the frame page_field reports the grid that page_combat laid out, without the row
        // above it.
        EXPECT_TRUE(page_field(&f));
        EXPECT_EQ(f, combat.grid);
        page_toast("Hit");
    });
    (void)field;
}

}  // namespace
