// The overlay dispatcher and the legacy boxes over the map: the dialog's
// paging of seven lines a page, the centred victory box, the game menu box,
// the key list, the controls box, the toast and the location backdrop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/present.h"
#include "platform/platform_window.h"
#include "screens/battle_fixture.h"
#include "screens/legacy_overlay.h"
#include "screens/overlay.h"
#include "screens/town_view.h"
#include "support/headless.h"

namespace {

std::string numbered_lines(int first, int last) {
    std::string body;
    for (int i = first; i <= last; ++i) {
        if (!body.empty()) body += "\n";
        body += "line " + std::to_string(i);
    }
    return body;
}

// Draws into the battle screen's target and hashes it.
template <typename Draw>
uint64_t picture(BattleScreen &s, Draw draw) {
    // The target is cleared to opaque black before the draw, so the hash depends only on what the
    // callback paints and two hashes can be compared directly. The picture stays in the target
    // afterwards, and some tests read single pixels from it after this returns.
    present_begin(*s.target());
    gfx_clear(0xff000000u);
    draw();
    present_end();
    return Pixels(*s.target()).hash();
}

// The open dialog and the current view are global state that outlives a test, while the battle
// screen is built anew for each one. Resetting both in TearDown keeps a box left open by one test
// out of the pictures of the next.
class LegacyOverlay : public testing::Test {
   protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still runs, so it may use
        // only calls that work without the pack.
        if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    }
    void TearDown() override {
        dialog_dismiss();
        views_set(VIEW_NONE);
    }
    BattleScreen s;
};

TEST(Overlay, DimAlpha) {
    // The percentage is clamped to 0..100 and scaled to 0..255, dropping the fraction: 50 gives
    // 127.5 and so 127, 33 gives 84.15 and so 84, while -5 and 150 land on the two ends.
    const int cases[][2] = {{50, 127}, {100, 255}, {-5, 0}, {0, 0}, {150, 255}, {33, 84}};
    for (const auto &c : cases)
        EXPECT_EQ(overlay_dim_alpha(c[0]), c[1]) << c[0];
}

// The bodies sit on both sides of each page boundary: 7 lines fill one page and an eighth opens a
// second, 14 fill two and a fifteenth opens a third.
TEST_F(LegacyOverlay, DialogPagesOfSevenLines) {
    struct Case {
        std::string body;
        int kind;
        int pages;
    } cases[] = {
        {"", DIALOG_NOTE, 1},
        {numbered_lines(1, 7), DIALOG_NOTE, 1},
        {numbered_lines(1, 8), DIALOG_NOTE, 2},
        {numbered_lines(1, 14), DIALOG_NOTE, 2},
        {numbered_lines(1, 15), DIALOG_NOTE, 3},
        // A blank line is a line of its own, not the end of the text.
        {"one\n\nthree\nfour\nfive\nsix\nseven\neight", DIALOG_NOTE, 2},
        // Thirty glyphs a line: a long sentence wraps onto several lines.
        {std::string(6, ' ') + "This sentence runs on for far longer than thirty glyphs can hold, so that it "
                               "breaks over lines of its own, and more lines yet, and then some more lines "
                               "to pass the seven of one page. And as if that were not enough, here are a few "
                               "words more, so that the text is sure to need a second page of its own.",
         DIALOG_NOTE, 2},
        // The victory box holds fourteen wider lines a page.
        {numbered_lines(1, 8), DIALOG_VICTORY, 1},
        {numbered_lines(1, 14), DIALOG_VICTORY, 1},
        {numbered_lines(1, 15), DIALOG_VICTORY, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        open_dialog_kind("Header", c.body.c_str(), c.kind);
        EXPECT_EQ(overlay_dialog_page_count(), c.pages);
        // Each successful advance moves on one page and the call returns false on the last, so
        // three pages give two advances. The refused call must leave the zero-based page index on
        // the last page.
        int advanced = 0;
        while (dialog_advance())
            ++advanced;
        EXPECT_EQ(advanced, c.pages - 1);
        EXPECT_EQ(dialog_page_current(), c.pages - 1);
        dialog_dismiss();
    }
}

TEST_F(LegacyOverlay, TheSecondPageShowsLinesEightToFourteen) {
    const std::string all = numbered_lines(1, 14);
    const std::string tail = numbered_lines(8, 14);
    open_dialog("Header", all.c_str());
    ASSERT_TRUE(dialog_advance());
    const uint64_t second = picture(s, [] { overlay_draw_note(); });
    open_dialog("Header", tail.c_str());
    const uint64_t alone = picture(s, [] { overlay_draw_note(); });
    EXPECT_EQ(second, alone);
    // Opening the long text again has to start at its first page. If the page index survived the
    // reopening, this picture would equal the tail and the last check would fail.
    const uint64_t first_of_all = [&] {
        open_dialog("Header", all.c_str());
        return picture(s, [] { overlay_draw_note(); });
    }();
    EXPECT_NE(first_of_all, alone);
}

TEST_F(LegacyOverlay, DialogBoxesStandWhereTheyShould) {
    int x, y, w, h;
    screens_text_rect(&x, &y, &w, &h);
    // Right under the 102-unit backdrop of the location screens.
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    EXPECT_EQ(y, y0 + (g_layout.map_h - 170) / 2 + 102);
    EXPECT_EQ(w, 245);
    EXPECT_EQ(h, 8 * bfont_glyph_h() + 4);
    // The box starts 5 units left of the 240-wide centred block and is 245 wide, so the two share
    // their right edge: -5 + 245 = 240.
    EXPECT_EQ(x, x0 + (g_layout.map_w - 240) / 2 - 5);
    EXPECT_EQ(screens_text_pad(), 4);

    open_dialog("Header", "Body");
    present_begin(*s.target());
    gfx_clear(0xff000000u);
    overlay_draw(s.game(), nullptr, nullptr, s.sprites());
    present_end();
    s.dump("legacy_dialog");
    Pixels note(*s.target());
    // The sample is taken halfway along the edge, well away from the corners.
    EXPECT_EQ(note.at(x + w / 2, y), PAL[14]) << "the box's top edge";
    EXPECT_EQ(note.at(x + w / 2, y + h / 2), PAL[1]) << "its fill";

    // This opens over the note, which was not dismissed, so the new dialog must replace the old
    // one.
    open_dialog_kind("Victory", "You won.", DIALOG_VICTORY);
    present_begin(*s.target());
    gfx_clear(0xff000000u);
    overlay_draw(s.game(), nullptr, nullptr, s.sprites());
    present_end();
    s.dump("legacy_victory");
    Pixels victory(*s.target());
    // This box is sized in glyphs, 36 by 16, and centred on the whole design area instead of the
    // map. Glyphs of 8 by 8 would make it 288 by 128.
    const int vw = 36 * bfont_glyph_w(), vh = 16 * bfont_glyph_h();
    const int vx = (g_layout.design_w - vw) / 2, vy = (g_layout.design_h - vh) / 2;
    EXPECT_EQ(victory.at(vx + vw / 2, vy), PAL[14]);
    EXPECT_EQ(victory.at(vx + vw / 2, vy + vh - 1), PAL[14]);
    EXPECT_EQ(golden_hash_check("overlay_legacy_victory", victory.hash()), "");
}

TEST_F(LegacyOverlay, GameMenuBox) {
    views_set(VIEW_GAME_MENU);
    // The expected height is worked out from the entry count, so the test stops here if the menu
    // is empty.
    ASSERT_GT(views_menu_entry_count(), 0);
    present_begin(*s.target());
    gfx_clear(0xff000000u);
    overlay_draw(s.game(), nullptr, nullptr, s.sprites());
    present_end();
    s.dump("legacy_menu");
    Pixels p(*s.target());
    EXPECT_EQ(golden_hash_check("overlay_legacy_menu", p.hash()), "");
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    // A row is a glyph plus 2 units, and the box is the entries plus two more rows and 8 units.
    // With 8-unit glyphs and five entries that is 10 * 7 + 8 = 78.
    const int rh = bfont_glyph_h() + 2;
    const int h = rh * (views_menu_entry_count() + 2) + 8;
    const int x = x0 + (g_layout.map_w - 160) / 2, y = y0 + (g_layout.map_h - h) / 2;
    EXPECT_EQ(p.at(x + 80, y), PAL[14]);
    EXPECT_EQ(p.at(x + 80, y + h - 1), PAL[14]);
    // The selected first entry carries the marker in the highlight colour.
    const int row_y = y + 4 + rh + 2;
    // Counting over a whole glyph cell keeps the check independent of the marker's shape; one
    // pixel in the colour is enough.
    int marker = 0;
    for (int yy = row_y; yy < row_y + bfont_glyph_h(); ++yy)
        for (int xx = x + 6; xx < x + 6 + bfont_glyph_w(); ++xx)
            if (p.at(xx, yy) == PAL[14]) ++marker;
    EXPECT_GT(marker, 0);
}

// The key list shows fly while walking, land while flying, and the sail key
// only aboard a boat.
TEST_F(LegacyOverlay, KeyListShowsTheKeysThatApply) {
    Resources *r = s.res();
    KeyBind all[] = {{"F", "Fly"}, {"L", "Land"}, {"N", "Sail"}, {"A", "Army"}};
    KeyBind *kept = r->ui.keybinds;
    const int kept_count = r->ui.keybind_count;
    Game *g = s.game();
    // The resources only borrow the vector's storage, which dies when this lambda returns, so the
    // pack's own list is put back before then. Otherwise the later draw would read freed memory.
    auto draw_with = [&](std::vector<KeyBind> binds) {
        r->ui.keybinds = binds.data();
        r->ui.keybind_count = static_cast<int>(binds.size());
        const uint64_t h = picture(s, [&] { legacy_overlay_draw_options(g); });
        r->ui.keybinds = kept;
        r->ui.keybind_count = kept_count;
        return h;
    };
    struct Case {
        const char *what;
        int mount, travel;
        std::vector<KeyBind> shown;
    } cases[] = {
        {"walking", MOUNT_RIDE, TRAVEL_FOOT, {all[0], all[3]}},
        {"flying", MOUNT_FLY, TRAVEL_FOOT, {all[1], all[3]}},
        {"sailing", MOUNT_RIDE, TRAVEL_BOAT, {all[0], all[2], all[3]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g->mount = c.mount;
        g->travel_mode = c.travel;
        // The full list must draw exactly like a list already cut down to the keys that apply,
        // which also shows that a hidden key leaves no empty row behind.
        EXPECT_EQ(draw_with({all[0], all[1], all[2], all[3]}), draw_with(c.shown));
    }
    g->mount = MOUNT_RIDE;
    g->travel_mode = TRAVEL_FOOT;
    present_begin(*s.target());
    legacy_overlay_draw_options(g);
    present_end();
    s.dump("legacy_options");
}

TEST_F(LegacyOverlay, ControlsBoxShowsAtMostTenDigits) {
    Resources *r = s.res();
    ASSERT_GT(r->controls.count, 0);
    // The loop runs on without a break, so the last numeric row wins; -1 means that none was
    // found.
    int numeric = -1;
    for (int i = 0; i < r->controls.count; ++i)
        if (std::strcmp(r->controls.rows[i].type, "bool") != 0 && r->controls.rows[i].range > 0) numeric = i;
    ASSERT_GE(numeric, 0) << "the pack has a numeric control";
    const int kept = r->controls.rows[numeric].range;
    // The changed range stays in the resources after each call, so it has to be restored before
    // the golden picture is drawn.
    auto with_range = [&](int range) {
        r->controls.rows[numeric].range = range;
        return picture(s, [&] { legacy_overlay_draw_controls(s.game()); });
    };
    EXPECT_EQ(with_range(12), with_range(10));
    // Nine and ten must differ, or the equality above would also hold for a box that ignored the
    // range.
    EXPECT_NE(with_range(9), with_range(10));
    r->controls.rows[numeric].range = kept;
    views_set(VIEW_CONTROLS);
    present_begin(*s.target());
    overlay_draw(s.game(), nullptr, nullptr, s.sprites());
    present_end();
    s.dump("legacy_controls");
    EXPECT_EQ(golden_hash_check("overlay_legacy_controls", Pixels(*s.target()).hash()), "");
}

TEST_F(LegacyOverlay, ToastShowsForItsTime) {
    // With the clock injected, time moves only when the test sets it, so the toast's age is exact
    // however slowly the test runs.
    platform_clock_inject(true);
    platform_clock_set(10.0);
    const uint64_t empty = picture(s, [&] { overlay_draw(s.game(), nullptr, nullptr, s.sprites()); });
    toast_show("Saved");
    const uint64_t shown = picture(s, [&] { overlay_draw(s.game(), nullptr, nullptr, s.sprites()); });
    EXPECT_NE(shown, empty);
    // These pixels come from the latest picture, the one with the toast, so they must be read
    // before the next draw.
    Pixels p(*s.target());
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    EXPECT_EQ(p.at(x0 + g_layout.map_w / 2, y0 + 2), PAL[14]) << "the box's top edge, centred over the map";
    // The toast was shown at 10.0, so at 12.5 it is 2.5 seconds old and must have gone without a
    // trace.
    platform_clock_set(12.5);
    EXPECT_EQ(picture(s, [&] { overlay_draw(s.game(), nullptr, nullptr, s.sprites()); }), empty);
    // TearDown resets only the dialog and the view, so the clock has to be handed back here.
    platform_clock_inject(false);
    toast_show("");
}

TEST_F(LegacyOverlay, LocationBackdrops) {
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int ax = x0 + (g_layout.map_w - 240) / 2, ay = y0 + (g_layout.map_h - 170) / 2;
    auto backdrop = [&](int kind, int troop) {
        return picture(s, [&] { screens_draw_location_backdrop(s.game(), s.sprites(), kind, troop, 0); });
    };
    // Kind 99 serves as the baseline without a picture, and a troop of -1 asks for no troop.
    const uint64_t none = backdrop(99, -1);
    EXPECT_EQ(Pixels(*s.target()).at(ax + 120, ay + 50), PAL[0]) << "no picture for an unknown kind";
    EXPECT_EQ(backdrop(BACKDROP_NONE, -1), none);
    EXPECT_NE(backdrop(BACKDROP_TOWN, -1), none);
    // The fallback applies only when the alcove picture was not loaded, so a pack that has one
    // skips this check.
    if (s.sprites()->alcove_backdrop.id == 0) {
        EXPECT_EQ(backdrop(BACKDROP_ALCOVE, -1), backdrop(BACKDROP_HILLCAVE, -1)) << "the hill cave stands in";
    }
    const uint64_t plain = backdrop(BACKDROP_PLAINS, -1);
    EXPECT_NE(backdrop(BACKDROP_PLAINS, 0), plain) << "a troop stands on it";
    EXPECT_EQ(backdrop(BACKDROP_PLAINS, 10000), plain) << "a troop row beyond the bank shows none";
}

TEST_F(LegacyOverlay, TownScreen) {
    views_open_town("Riverton", "riverton", -1, -1);
    views_set(VIEW_TOWN);
    const int troop = legacy_town_backdrop_troop(s.game(), "Riverton");
    const TroopDef *t = troop_by_index(troop);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->dwelling, "castle") << "a troop of the king's castle";
    // A second call must give the same troop, since a changing choice would make the golden
    // picture below unstable.
    EXPECT_EQ(legacy_town_backdrop_troop(s.game(), "Riverton"), troop);
    present_begin(*s.target());
    gfx_clear(0xff000000u);
    overlay_draw(s.game(), nullptr, nullptr, s.sprites());
    present_end();
    s.dump("legacy_town");
    EXPECT_EQ(golden_hash_check("overlay_legacy_town", Pixels(*s.target()).hash()), "");
}

// With no dialog, view or toast active, the dispatcher must leave the target untouched, without
// even dimming it.
TEST_F(LegacyOverlay, NothingOpenDrawsNothing) {
    const uint64_t empty = picture(s, [] {});
    EXPECT_EQ(picture(s, [&] { overlay_draw(s.game(), nullptr, nullptr, s.sprites()); }), empty);
}

}  // namespace
