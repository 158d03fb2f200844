// The hero views (character, army, spells, gate destinations, contract,
// puzzle map, world map) drawn over a game of the default pack in both render
// modes: whole frames pinned by golden pictures, probes where a fault would
// show, and the rules of what each view shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/adventure_frame_fixture.h"
#include "screens/overlay.h"
#include "screens/legacy_view_renderer.h"
#include "screens/modern_view_renderer.h"
#include "screens/spells_gate_controls.h"
#include "screens/view_screen.h"
#include "screens/views.h"
#include "uikit/pages.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"
#include "platform/platform_keys.h"
#include "world/rule_tables.h"
#include "world/zone_travel.h"

namespace {

// Pixels of a colour inside a rectangle.
int count_colour(const Pixels &p, int x, int y, int w, int h, PackedRgba colour) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (p.at(xx, yy) == colour) ++n;
    return n;
}

// Both pictures are read at the same coordinates, so the rectangle must lie inside each of them.
bool same_rect(const Pixels &a, const Pixels &b, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (a.at(xx, yy) != b.at(xx, yy)) return false;
    return true;
}

// The smallest box holding the pixels of the rectangle where two pictures
// differ, all of them or (lowest) only the lowest band of rows that differ
// without a gap; x1 < 0 when none does.
struct DiffBox {
    // The start values make an empty box that the first differing pixel replaces on all four
    // sides. The corners are inclusive, so the width is x1 - x0 + 1.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
};
DiffBox diff_box(const Pixels &a, const Pixels &b, UiRect r, bool lowest = false) {
    DiffBox box;
    // Rows are walked from the bottom up, so in lowest mode the first band met is the one wanted.
    // With changes in rows 40 to 50 and 90 to 100 it returns 90 to 100.
    for (int y = r.y + r.h - 1; y >= r.y; --y) {
        bool row = false;
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            row = true;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
        // The check on x1 keeps unchanged rows below the band from ending the search before
        // anything is found.
        if (lowest && !row && box.x1 >= 0) break;
    }
    return box;
}

// Makes n destinations in the hero's zone with distinct letters in front for up to 26 rows. The
// offsets run 0,0 then 1,1 then 2,0 from the hero's cell, so neighbouring rows point at different
// cells and a preview has to move between them.
std::vector<GateDestination> gate_rows(const Game &g, int n) {
    std::vector<GateDestination> rows(n);
    for (int i = 0; i < n; ++i) {
        std::snprintf(rows[i].name, sizeof rows[i].name, "%c%s", 'a' + i % 26, "place of the test");
        std::snprintf(rows[i].zone, sizeof rows[i].zone, "%s", g.zone);
        rows[i].x = g.x + i % 3;
        rows[i].y = g.y + i % 2;
    }
    return rows;
}

class Views : public testing::TestWithParam<ViewMode> {
   protected:
    void SetUp() override {
        VIEW_SCREEN_OR_SKIP(s);
        s.showcase();
    }
    void TearDown() override { views_set(VIEW_NONE); }
    Game *g() { return s.game(); }
    ViewScreen s{GetParam()};
};

// An empty string from golden means that the picture matches. The spells and gate views are opened
// apart from the table because they need a mode, a cursor or rows, and the contract is cleared
// last because the table's own picture shows it held.
TEST_P(Views, EveryViewMatchesItsGolden) {
    struct Case {
        const char *name;
        int view;
    } cases[] = {
        {"character", VIEW_CHARACTER}, {"army", VIEW_ARMY},         {"contract", VIEW_CONTRACT},
        {"puzzle", VIEW_PUZZLE},       {"world_map", VIEW_WORLD_MAP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        views_set(c.view);
        EXPECT_EQ(s.golden(c.name), "");
    }
    views_set(VIEW_SPELLS);
    views_spells_set_mode(1);
    // The cursor is put on the first spell of a group, so the picture does not depend on where it
    // stood before.
    views_spells_set_cursor(views_spells_first(g(), 0));
    EXPECT_EQ(s.golden("spells"), "");
    const std::vector<GateDestination> rows = gate_rows(*g(), 5);
    views_set(VIEW_NONE);
    views_gate_open(rows.data(), 5, true);
    EXPECT_EQ(s.golden("gate"), "");
    views_set(VIEW_CONTRACT);
    g()->active_contract[0] = '\0';
    EXPECT_EQ(s.golden("contract_none"), "");
}

// The hint is decided while the view is drawn, so each change of the contract needs a frame before
// the answer is read.
TEST_P(Views, TheContractViewReportsWhetherAContractIsHeld) {
    ASSERT_TRUE(g()->active_contract[0]);
    views_set(VIEW_CONTRACT);
    s.frame();
    EXPECT_TRUE(views_wants_exit_hint());
    g()->active_contract[0] = '\0';
    s.frame();
    EXPECT_FALSE(views_wants_exit_hint());
}

// Only the leadership differs between the two pictures. A huge value keeps the stacks under
// control and 1 does not, so extra pixels of the warning colour can come only from the warning.
TEST_P(Views, AnArmyStackOutOfControlShowsTheWarning) {
    views_set(VIEW_ARMY);
    g()->leadership_current = 1000000;
    auto calm = s.picture();
    g()->leadership_current = 1;
    auto wild = s.picture();
    const Layout &l = g_layout;
    EXPECT_EQ(count_colour(*calm, 0, 0, l.design_w, l.design_h, PAL[12]) <
                  count_colour(*wild, 0, 0, l.design_w, l.design_h, PAL[12]),
              true)
        << "the warning colour appears";
}

// The window is five cells wide and high with the scepter in its middle, so it starts two cells
// before it and is then held inside the map. On 40 by 30 the start is at most 35,25: a scepter at
// 1,29 would give -1,27 and gets 0,25.
TEST_P(Views, ThePuzzleKeepsItsWindowInsideTheMap) {
    Map map{};
    ASSERT_TRUE(MapAlloc(&map, 40, 30));
    struct Case {
        int sx, sy, x, y;
    } cases[] = {{20, 15, 18, 13}, {0, 0, 0, 0}, {1, 29, 0, 25}, {39, 2, 35, 0}};
    for (const auto &c : cases) {
        g()->scepter_x = c.sx;
        g()->scepter_y = c.sy;
        int x = -1, y = -1;
        puzzle_window(g(), &map, &x, &y);
        EXPECT_EQ(x, c.x) << c.sx;
        EXPECT_EQ(y, c.y) << c.sy;
    }
    g()->scepter_x = 1;
    int x = 0, y = 0;
    // With no map there are no bounds to hold to, so 1 - 2 stays at -1.
    puzzle_window(g(), nullptr, &x, &y);
    EXPECT_EQ(x, -1) << "without the map the window is not kept inside";
    MapFree(&map);
}

// The uncovering is timed from the moment the view is shown, not from the clock itself: opened at
// 50 and again at 70 it gives the same first picture, while at 60 it has moved on. All artifacts
// are found so that there are pieces to uncover.
TEST_P(Views, OpeningThePuzzleAgainStartsItsUncoveringAgain) {
    for (int i = 0; i < g()->artifact_count; ++i)
        g()->artifacts_found[i] = true;
    ui_anim_freeze(false);
    platform_clock_inject(true);
    platform_clock_set(50.0);
    views_set(VIEW_PUZZLE);
    const uint64_t opened = s.picture()->hash();
    platform_clock_set(60.0);
    const uint64_t later = s.picture()->hash();
    EXPECT_NE(later, opened);
    views_set(VIEW_NONE);
    s.frame();
    platform_clock_set(70.0);
    views_set(VIEW_PUZZLE);
    EXPECT_EQ(s.picture()->hash(), opened);
    // Coming back from a view pushed on top counts as opening too, although the clock has not
    // moved since.
    views_push(VIEW_ARMY);
    s.frame();
    views_dismiss();
    EXPECT_EQ(s.picture()->hash(), opened) << "shown again over the army view, it starts again";
    // The injected clock and the animation freeze are shared by all tests, so both go back to what
    // the other tests expect.
    platform_clock_inject(false);
    ui_anim_freeze(true);
}

// Pictures are compared by hash. Without the orb, toggling the flag must change nothing; with it,
// the same toggle must change the picture. The flag outlives the view, so the toggles come in
// pairs.
TEST_P(Views, WithoutTheOrbTheWorldMapShowsOnlyWhatWasSeen) {
    const int zone = resources_zone_index(s.res(), g()->zone);
    ASSERT_GE(zone, 0);
    views_set(VIEW_WORLD_MAP);
    g()->orbs_found[zone] = false;
    const uint64_t seen = s.picture()->hash();
    views_render_worldmap_toggle_hero_only();
    EXPECT_EQ(s.picture()->hash(), seen) << "the whole-map flag means nothing without the orb";
    views_render_worldmap_toggle_hero_only();
    g()->orbs_found[zone] = true;
    const uint64_t own = s.picture()->hash();
    views_render_worldmap_toggle_hero_only();
    ASSERT_TRUE(views_render_worldmap_whole());
    EXPECT_NE(s.picture()->hash(), own) << "the whole continent";
    EXPECT_EQ(s.golden("world_map_whole"), "");
    views_render_worldmap_toggle_hero_only();
}

// There is nothing to expect here but that each call returns: a map without cells, no map, no
// game, and an active view that is not one of the hero views.
TEST_P(Views, AViewWithoutAMapOrAGameDrawsNoMap) {
    views_set(VIEW_WORLD_MAP);
    Map empty{};
    Fog none{};
    s.frame();
    views_render_draw(g(), &empty, &none, s.sprites());
    views_render_draw(g(), nullptr, nullptr, s.sprites());
    views_render_draw(nullptr, s.map(), s.fog(), s.sprites());
    views_set(VIEW_TOWN);
    views_render_draw(g(), s.map(), s.fog(), s.sprites());
}

// The mode's name becomes part of the test's name, so a failure tells which renderer it came from.
INSTANTIATE_TEST_SUITE_P(BothModes, Views, testing::Values(ViewMode::Legacy, ViewMode::Modern),
                         [](const auto &info) { return std::string(view_mode_name(info.param)); });

// ---------------------------------------------------------------- legacy

class LegacyViews : public Views {};

// The probes repeat the legacy sheet's layout in its own units: a panel centred between the
// margins, with the value in the last six glyphs before its right edge. If rows of the sheet are
// added or moved, these sums must follow.
TEST_P(LegacyViews, ACharacterWithoutLossesShowsTheLabelAlone) {
    views_set(VIEW_CHARACTER);
    const Layout &l = g_layout;
    const int u = l.unit, gh = bfont_glyph_h();
    const int w = 240 * u + l.hud_w;
    const int px = l.margin_left + (l.design_w - l.margin_left - l.margin_right - w) / 2;
    const int right = px + w - 2 * u;
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    // The followers' row: the title, nine rows and three half-line gaps down.
    const int row_y = y0 + u + 9 * gh + 3 * (gh / 2);
    const int value_x = right - 6 * bfont_glyph_w();
    g()->followers_killed = 0;
    auto none = s.picture();
    g()->followers_killed = 345;
    auto some = s.picture();
    // Zero losses must leave the value's place without the value colour, while the label to its
    // left is still drawn.
    EXPECT_EQ(count_colour(*none, value_x, row_y, right - value_x, gh, PAL[15]), 0);
    EXPECT_GT(count_colour(*some, value_x, row_y, right - value_x, gh, PAL[15]), 0);
    EXPECT_GT(count_colour(*none, px + 96 * u + u, row_y, 6 * bfont_glyph_w(), gh, PAL[14]), 0) << "the label";
}

// Compares a book without charges with one that has a charge of each spell: no white at all in the
// first, grey in its place, and white again in the second.
TEST_P(LegacyViews, SpellsWithoutChargesAreGreyed) {
    views_set(VIEW_SPELLS);
    for (int i = 0; i < g()->spell_count; ++i)
        g()->spell_charges[i] = 0;
    auto empty = s.picture();
    for (int i = 0; i < g()->spell_count; ++i)
        g()->spell_charges[i] = 1;
    auto full = s.picture();
    const Layout &l = g_layout;
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    // The band starts below the heading lines, whose own colours would otherwise be counted with
    // the spells.
    const int top = y0 + 4 * l.unit + 2 * (bfont_glyph_h() + l.unit);
    const int h = 7 * (bfont_glyph_h() + l.unit);
    EXPECT_EQ(count_colour(*empty, x0, top, l.map_w, h, PAL[15]), 0);
    EXPECT_GT(count_colour(*empty, x0, top, l.map_w, h, PAL[8]), 0);
    EXPECT_GT(count_colour(*full, x0, top, l.map_w, h, PAL[15]), 0);
}

// Rows 0 to 5 share the first column and 6 to 10 stand in another. The height follows i % 6, so
// row 7 stands level with row 1.
TEST_P(LegacyViews, ElevenDestinationsStandInColumnsOfSixAndFive) {
    const std::vector<GateDestination> rows = gate_rows(*g(), 11);
    views_gate_open(rows.data(), 11, false);
    s.quiet_frame();
    int lx = -1, ly = -1, x, y, w, h;
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(touch_last_row_rect(GATE_TOUCH_LIST, i, &x, &y, &w, &h)) << i;
        if (i == 0) lx = x, ly = y;
        EXPECT_EQ(x != lx, i >= 6) << i;
        EXPECT_EQ(y, ly + (i % 6) * (bfont_glyph_h() + 2)) << i;
    }
    EXPECT_EQ(s.golden("gate_eleven"), "");
}

TEST_P(LegacyViews, ThePuzzleUncoversOnePieceEveryFifteenHundredthsArtifactsFirst) {
    for (int i = 0; i < g()->artifact_count; ++i)
        g()->artifacts_found[i] = true;
    for (int i = 0; i < g()->villain_count; ++i)
        g()->villains_caught[i] = true;
    ui_anim_freeze(false);
    platform_clock_inject(true);
    // The first opening only serves to get the finished picture: 25 pieces at 0.15 seconds take
    // under 4 seconds, and ten have passed by the second one.
    platform_clock_set(50.0);
    views_set(VIEW_PUZZLE);
    s.frame();
    platform_clock_set(60.0);
    auto all = s.picture();
    // Closing and opening restarts the uncovering with the clock standing at 60, so the times
    // below count from there.
    views_set(VIEW_NONE);
    views_set(VIEW_PUZZLE);
    const Layout &l = g_layout;
    const int tw = l.tile_w, th = l.tile_h;
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    const int ox = x0 + (l.map_w - 5 * tw) / 2, oy = y0 + (l.map_h - 5 * th) / 2;
    // The pieces that show the map, by their place in the uncovering.
    auto shown = [&](const Pixels &p) {
        // A tile counts as uncovered when it equals the same tile of the finished picture. Its
        // number in the order is collected and sorted, so the result does not depend on where the
        // pieces lie in the grid.
        std::vector<int> numbers;
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 5; ++k)
                if (same_rect(p, *all, ox + k * tw, oy + j * th, tw, th))
                    numbers.push_back(views_puzzle_piece_number(j, k));
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    EXPECT_EQ(shown(*s.picture()), std::vector<int>({0}));
    // Three more pieces are due at 0.15, 0.30 and 0.45 seconds; the extra 0.01 keeps the last from
    // hanging on rounding.
    platform_clock_advance(0.15 * 3 + 0.01);
    EXPECT_EQ(shown(*s.picture()), std::vector<int>({0, 1, 2, 3}));
    platform_clock_advance(0.15 * 30);
    EXPECT_EQ(shown(*s.picture()).size(), 25u);
    platform_clock_inject(false);
    ui_anim_freeze(true);

    // The artifacts' pieces are numbered first, row by row.
    int n = 0, artifacts = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 5; ++k) {
                // The first pass keeps only cells with a negative entity, the artifacts, and the
                // second keeps the rest. With n running on through both, the artifacts hold 0 to 7
                // and the others 8 to 24.
                if ((puzzle_grid_entity(j, k) < 0) != (pass == 0)) continue;
                EXPECT_EQ(views_puzzle_piece_number(j, k), n++);
                artifacts += pass == 0;
            }
    EXPECT_EQ(artifacts, 8);
}

INSTANTIATE_TEST_SUITE_P(Legacy, LegacyViews, testing::Values(ViewMode::Legacy));

// ---------------------------------------------------------------- modern

class ModernViews : public Views {
   protected:
    // Draws the spell page by itself, without the view around it, so list and cursor can be set
    // freely. The target is cleared first, since anything left from an earlier drawing would
    // change the hash.
    uint64_t spell_page(int list, int cursor) {
        present_begin(*s.target());
        gfx_clear(0xff000000u);
        modern_spells_draw(g(), list, cursor, "Spells", g()->name, "Back");
        present_end();
        return Pixels(*s.target()).hash();
    }
    // Whether a view shows a text: its picture changes with the text.
    template <typename Draw>
    bool shows(char *text, size_t size, Draw draw) {
        // The text is edited in place in the pack's tables and put back before returning. Two
        // quite different texts are tried, so equal hashes mean that the text is not on the page.
        const std::string kept = text;
        std::snprintf(text, size, "%s", "First version of the text");
        const uint64_t a = draw();
        std::snprintf(text, size, "%s", "Another text altogether");
        const uint64_t b = draw();
        std::snprintf(text, size, "%s", kept.c_str());
        return a != b;
    }
};

TEST_P(ModernViews, TheSpellPageSaysWhyASpellCannotBeCast) {
    BannerTable &b = s.res()->banners;
    // Only spells 2 and 9 hold a charge, so the other spells in the cases have none.
    for (int i = 0; i < g()->spell_count; ++i)
        g()->spell_charges[i] = i == 2 || i == 9 ? 1 : 0;
    // List 1 is the battle's and list 0 the spells view's. A spell for the wrong place gives that
    // reason even when it also lacks charges: spell 8 in battle and spell 3 in the view have none,
    // yet the missing charge is not mentioned.
    struct Case {
        const char *what;
        int list, cursor;
        bool on_map, no_charge, in_fight;
    } cases[] = {
        {"an adventure spell in battle", 1, 8, true, false, false},
        {"a combat spell without charges in battle", 1, 0, false, true, false},
        {"a charged combat spell in battle", 1, 2, false, false, false},
        {"a combat spell in the spells view", 0, 3, false, false, true},
        {"an adventure spell without charges in the spells view", 0, 8, false, true, false},
        {"the exit row", 0, 14, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto draw = [&] { return spell_page(c.list, c.cursor); };
        EXPECT_EQ(shows(b.gmr_spell_on_map, sizeof b.gmr_spell_on_map, draw), c.on_map);
        EXPECT_EQ(shows(b.gmr_no_spell_held, sizeof b.gmr_no_spell_held, draw), c.no_charge);
        EXPECT_EQ(shows(b.gmr_spell_in_fight, sizeof b.gmr_spell_in_fight, draw), c.in_fight);
    }
}

// The hint is the bare count, "2", until the pack limits charges per spell; then it becomes count
// and capacity, "2/5". The return value tells whether the row can be chosen, which needs both a
// charge and the right list.
TEST_P(ModernViews, SpellRowsCountChargesAgainstTheCapacityWhenThePackLimitsThem) {
    g()->spell_charges[3] = 2;
    g()->max_spells = 5;
    SpellRows rows{g(), 1};
    char label[96], hint[96];
    s.res()->max_per_spell = 0;
    EXPECT_TRUE(spell_row(&rows, 3, label, hint, sizeof label));
    EXPECT_STREQ(label, spell_by_index(3)->name);
    EXPECT_STREQ(hint, "2");
    s.res()->max_per_spell = 1;
    spell_row(&rows, 3, label, hint, sizeof label);
    EXPECT_STREQ(hint, "2/5");
    s.res()->max_per_spell = 0;
    g()->spell_charges[3] = 0;
    EXPECT_FALSE(spell_row(&rows, 3, label, hint, sizeof label)) << "no charge, no row to choose";
    SpellRows adventure{g(), 0};
    g()->spell_charges[3] = 2;
    EXPECT_FALSE(spell_row(&adventure, 3, label, hint, sizeof label)) << "a combat spell on the map";
}

// Below the last rank the note uses the next-rank text, and on the last rank the top-rank text;
// each is checked to be absent where the other is used.
TEST_P(ModernViews, TheRankNoteNamesTheNextRankOrTheTop) {
    UiTextsFirst &t = s.res()->ui.ui;
    views_set(VIEW_CHARACTER);
    auto draw = [&] { return s.picture()->hash(); };
    const ClassDef *cls = class_by_id(g()->class_id);
    ASSERT_NE(cls, nullptr);
    ASSERT_GT(cls->rank_count, 1);
    g()->rank_index = 0;
    EXPECT_TRUE(shows(t.cv_next, sizeof t.cv_next, draw));
    EXPECT_FALSE(shows(t.cv_top_rank, sizeof t.cv_top_rank, draw));
    g()->rank_index = cls->rank_count - 1;
    EXPECT_FALSE(shows(t.cv_next, sizeof t.cv_next, draw));
    EXPECT_TRUE(shows(t.cv_top_rank, sizeof t.cv_top_rank, draw));

    // More villains caught than the next rank needs: the count stays at 0.
    g()->rank_index = 0;
    for (int i = 0; i < g()->villain_count; ++i)
        g()->villains_caught[i] = true;
    ASSERT_GT(g()->villain_count, cls->ranks[1].villains_needed);
    const std::string kept = t.cv_next;
    // The note is cut down to its number, and a fixed "[0]" must then give the same picture. That
    // proves that a surplus of caught villains is shown as 0 and not as a negative count.
    std::snprintf(t.cv_next, sizeof t.cv_next, "%s", "[%COUNT%]");
    const uint64_t counted = draw();
    std::snprintf(t.cv_next, sizeof t.cv_next, "%s", "[0]");
    EXPECT_EQ(draw(), counted);
    std::snprintf(t.cv_next, sizeof t.cv_next, "%s", kept.c_str());
}

TEST_P(ModernViews, TheGatePreviewFollowsTheCursorAndReloadsOnlyForAnotherZone) {
    std::vector<GateDestination> rows = gate_rows(*g(), 3);
    const ZoneDef *other = nullptr;
    // Any zone but the hero's will do. Its spawn cell is used for the third destination, as that
    // is a cell known to belong to it.
    for (int i = 0; i < s.res()->zone_count && !other; ++i)
        if (std::strcmp(s.res()->zones[i].id, g()->zone) != 0) other = &s.res()->zones[i];
    ASSERT_NE(other, nullptr);
    std::snprintf(rows[2].zone, sizeof rows[2].zone, "%s", other->id);
    rows[2].x = other->hero_spawn_x;
    rows[2].y = other->hero_spawn_y;
    views_gate_open(rows.data(), 3, true);
    const uint64_t first = s.picture()->hash();
    // The counter may already have grown in earlier draws, so only its increase is checked: none
    // from row 0 to 1 in the same zone, one from row 1 to 2.
    const int loads = modern_gate_preview_loads();
    s.keys({KEY_DOWN});
    ASSERT_TRUE(views_gate_update());
    const uint64_t second = s.picture()->hash();
    EXPECT_NE(second, first) << "the preview moves to the second destination";
    EXPECT_EQ(modern_gate_preview_loads(), loads) << "the same zone is not loaded again";
    s.keys({KEY_DOWN});
    ASSERT_TRUE(views_gate_update());
    s.frame();
    EXPECT_EQ(modern_gate_preview_loads(), loads + 1);
    EXPECT_EQ(s.golden("gate_other_zone"), "");
}

// The animations are frozen here, so the first picture is already the finished one and ten more
// seconds change nothing.
TEST_P(ModernViews, FrozenAnimationsUncoverEveryPieceAtOnce) {
    for (int i = 0; i < g()->artifact_count; ++i)
        g()->artifacts_found[i] = true;
    views_set(VIEW_PUZZLE);
    const uint64_t at_once = s.picture()->hash();
    platform_clock_inject(true);
    platform_clock_advance(10.0);
    EXPECT_EQ(s.picture()->hash(), at_once);
    platform_clock_inject(false);
}

INSTANTIATE_TEST_SUITE_P(Modern, ModernViews, testing::Values(ViewMode::Modern));

// The character sheet in modern windows from the smallest up: the row of
// sacred artifacts stands inside the sheet, and the columns of figures never
// reach down over it.
TEST(ModernCharacterSheet, TheArtifactRowAndTheColumnsStayInsideTheSheet) {
    struct Size {
        int w, h;
        bool native;
    } const sizes[] = {{320, 200, false}, {400, 260, false}, {640, 400, false}, {640, 400, true}};
    for (const Size &size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + (size.native ? " native" : ""));
        FrameSetup setup = FrameSetup::modern_640x400();
        setup.window_w = size.w;
        setup.window_h = size.h;
        setup.native = size.native;
        AdventureFrame f(setup);
        ASSERT_TRUE(f.ok());
        Game &g = f.game();
        ASSERT_GE(g.artifact_count, 8);
        views_set(VIEW_CHARACTER);
        // Each picture is copied out of the target, because the next draw goes into the same
        // target and the two are compared afterwards.
        auto picture = [&] {
            f.draw();
            return std::make_unique<Pixels>(f.target());
        };
        auto none = picture();
        PageRect pages[PAGE_STACK_KEPT];
        // The page's rectangle is asked for once the sheet has been drawn in this window size, and
        // it serves as the frame for all the checks below.
        ASSERT_GE(page_stack(pages, PAGE_STACK_KEPT), 1);
        const UiRect sheet = pages[0].content;
        for (int i = 0; i < 8; ++i)
            g.artifacts_found[i] = true;
        auto found = picture();
        // The row is the lowest change; the counts in the columns change too.
        const DiffBox cells = diff_box(*none, *found, UiRect{0, 0, g_layout.design_w, g_layout.design_h}, true);
        ASSERT_GE(cells.x1, 0) << "finding the artifacts shows in their row";
        EXPECT_GE(cells.x0, sheet.x);
        EXPECT_LT(cells.x1, sheet.x + sheet.w);
        // The two margins of 8 are taken off the sheet's width: a row that filled the sheet from
        // edge to edge would fail although it lies inside.
        EXPECT_LT(cells.x1 - cells.x0, sheet.w - 2 * 8) << "eight cells and their gaps, inside the margins";
        if (size.w == 320) AdventureFrame::keep(*found, "views_modern_character_smallest");

        // Long numbers make the columns as full as they are likely to get in play.
        g.gold = 108650;
        g.leadership_current = 123456;
        g.commission_weekly = 98765;
        g.spell_power = 77;
        g.max_spells = 88;
        g.followers_killed = 999;
        g.days_left = 321;
        auto figures_changed = picture();
        // The artifacts are found in both pictures, so their row drops out of the comparison and
        // only the figures remain.
        const DiffBox figures = diff_box(*found, *figures_changed, sheet);
        // If none of the figures shows a change the box is empty, and there is no lower edge to
        // check.
        if (figures.x1 >= 0) {
            EXPECT_LT(figures.y1, cells.y0 - uk_line_h()) << "the figures end above the artifacts' label";
        }
        // The view is closed before the next size builds its own frame.
        views_set(VIEW_NONE);
    }
}

}  // namespace
