// Battle frames drawn at fixed states: golden pictures with probes on a
// stack's count and the picker cursor, the attack animation's stand-in
// counts, the castle walls of a siege, the legacy status line and the modern
// side column.
#include <gtest/gtest.h>

#include <string>

#include "combat/combat_engine.h"
#include "screens/battle_fixture.h"
#include "support/headless.h"

namespace {

// A battle set up as the battle loop sets it up.
void start_battle(BattleScreen &s, CombatState *state, const CombatTarget &target, int is_foe = 1) {
    // The flag must agree with the kind of target, because it also picks the preparation below:
    // nonzero readies a foe's band, 0 a castle's garrison.
    combat_init(state, s.game(), is_foe, &target);
    combat_seed_rng(state, s.game(), is_foe, &target);
    combat_prepare_player(state, s.game());
    if (is_foe)
        combat_prepare_foe(state, &target);
    else
        combat_prepare_castle(state, &target);
    combat_reset_match(state);
    combat_reset_turn(state, 1);
    // The first stack to act is asked for last, once both sides are prepared and the turn is
    // reset. The status line takes its name from this choice.
    state->unit_id = combat_next_unit(state);
}

// A pixel area whose right and bottom edges are exclusive: x 100 with w 48 covers columns 100 to
// 147. The helpers below all read it this way.
struct Rect {
    int x, y, w, h;
};

// The count badge of a stack standing in a cell of the field.
Rect badge_text_rect(int cell_x, int cell_y, const char *text) {
    // The text is centred from its measured width, so a longer count starts further left. A
    // 16-pixel text in a 48-pixel tile would start 16 pixels in.
    const int tw = bfont_text_width(text);
    const int tx = cell_x + (g_layout.tile_w - tw) / 2;
    // Puts the bottom of the digits one layout unit above the bottom of the cell.
    const int ty = cell_y + g_layout.tile_h - (bfont_glyph_h() + g_layout.unit);
    return Rect{tx, ty, tw, bfont_glyph_h()};
}

// Only exact matches count, so the probe needs pure palette colours. The rectangle is not clipped
// to the picture; callers keep it inside.
int count_colour(const Pixels &p, const Rect &r, PackedRgba colour) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (p.at(x, y) == colour) ++n;
    return n;
}

// Pixels that differ between two pictures, inside and outside a rectangle.
void differences(const Pixels &a, const Pixels &b, const Rect &r, int *inside, int *outside) {
    *inside = *outside = 0;
    // The loops run over the size of the first picture, so both must have the same dimensions.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            // The conditional yields the counter itself, not a copy, so the increment lands in the
            // caller's variable.
            ++(in ? *inside : *outside);
        }
}

// Gives each test a freshly set up battle, so a test may change the state at will. Side 0 is the
// hero's and side 1 the band's, with slots in the order listed: units[0][0] is the knights and
// units[1][1] the wolves.
class LegacyField : public testing::Test {
   protected:
    void SetUp() override {
        // A skip during set-up also keeps the test body from running, so no test reads a battle
        // that was never prepared.
        if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
        s.army({{"knights", 12}, {"archers", 25}, {"peasants", 90}});
        band = s.band({{"orcs", 30}, {"wolves", 14}, {"ogres", 4}});
        start_battle(s, &state, band);
        combat_field_origin(&ox, &oy);
    }
    // Turns a column and row into pixels: cell(3, 2) starts three tile widths right of the field's
    // origin and two tile heights below it.
    Rect cell(int c, int r) const { return Rect{ox + c * g_layout.tile_w, oy + r * g_layout.tile_h, g_layout.tile_w, g_layout.tile_h}; }

    BattleScreen s;
    CombatTarget band{};
    CombatState state;
    int ox = 0, oy = 0;
};

TEST_F(LegacyField, GoldenFrameWithTheCountsOfTheStacks) {
    // The legacy grid fills the map viewport and the HUD column under the
    // status line.
    EXPECT_EQ(ox, g_layout.margin_left);
    // Spelled out from the layout rather than taken from the renderer: with an 8-pixel glyph and a
    // unit of 1, the field would start 14 pixels under the top margin.
    EXPECT_EQ(oy, g_layout.margin_top + bfont_glyph_h() + 6 * g_layout.unit);
    s.draw_frame(&state);
    s.dump("legacy_field");
    Pixels p(*s.target());
    // The hash covers the whole frame but only tells that something changed; the probes after it
    // check the badge's place and colours separately.
    EXPECT_EQ(golden_hash_check("combat_legacy_field", p.hash()), "");

    const CombatUnit &knights = state.units[0][0];
    const Rect c = cell(knights.x, knights.y);
    const Rect text = badge_text_rect(c.x, c.y, "12");
    const int u = g_layout.unit;
    // One unit up and left of the text misses the digits and lands on the box's padding.
    EXPECT_EQ(p.at(text.x - u, text.y - u), PAL[0]) << "the badge's box";
    EXPECT_GT(count_colour(p, text, PAL[15]), 4) << "the count's digits";
}

TEST_F(LegacyField, ABadgeFollowsTheCount) {
    s.draw_frame(&state);
    Pixels before(*s.target());
    // Only the count changes, from 12 to 7, while the stack keeps its cell. A differing pixel
    // outside that cell would therefore mean the count is drawn somewhere else too.
    state.units[0][0].count = 7;
    s.draw_frame(&state);
    Pixels after(*s.target());
    const Rect c = cell(state.units[0][0].x, state.units[0][0].y);
    int inside = 0, outside = 0;
    differences(before, after, c, &inside, &outside);
    EXPECT_GT(inside, 0);
    // The status line names the active stack, not its count.
    EXPECT_EQ(outside, 0);
    state.units[0][0].count = 0;
    s.draw_frame(&state);
    Pixels gone(*s.target());
    // Searches the whole cell rather than the text area, since the width of the text depends on
    // the count.
    EXPECT_EQ(count_colour(gone, c, PAL[15]), 0) << "a stack of none is not drawn";
}

TEST_F(LegacyField, TheCursorShowsOnlyInItsCell) {
    s.draw_frame(&state);
    Pixels off(*s.target());
    // The picker is set directly instead of through keys, so the cursor is the only difference
    // between the two frames.
    state.picker.active = true;
    state.picker.cursor_x = 3;
    state.picker.cursor_y = 2;
    s.draw_frame(&state);
    Pixels on(*s.target());
    s.dump("legacy_cursor");
    EXPECT_EQ(golden_hash_check("combat_legacy_cursor", on.hash()), "");
    int inside = 0, outside = 0;
    differences(off, on, cell(3, 2), &inside, &outside);
    // Both checks are needed: this one proves that a cursor is drawn, the next that it stays
    // within its cell.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(LegacyField, HitFlashCoversTheStruckStack) {
    s.draw_frame(&state);
    Pixels plain(*s.target());
    CombatUnit &wolves = state.units[1][1];
    // Count and position stay as they were, so the flash alone accounts for the changed pixels.
    wolves.hit_flash = 2;
    s.draw_frame(&state);
    Pixels flash(*s.target());
    int inside = 0, outside = 0;
    differences(plain, flash, cell(wolves.x, wolves.y), &inside, &outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(LegacyField, SpellWindowListsTheCombatSpells) {
    Game *g = s.game();
    g->knows_magic = true;
    g->spell_charges[2] = 3;
    // Setting the step by hand makes the next frame draw the window without any key press.
    state.picker.cast_step = CAST_CHOOSING;
    s.draw_frame(&state);
    s.dump("legacy_spell_window");
    Pixels p(*s.target());
    EXPECT_EQ(golden_hash_check("combat_legacy_spell_window", p.hash()), "");
    // A fixed pixel, not derived from the layout: if the window moves or text reaches this point,
    // the probe needs a new place.
    EXPECT_EQ(p.at(41, 31), PAL[1]) << "the window's fill";
}

TEST(CombatRender, SiegeShowsTheCastleWalls) {
    BattleScreen s;
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({{"knights", 12}, {"archers", 25}});
    CombatTarget garrison = s.band({{"pikemen", 20}, {"archers", 10}}, "Castle Test");
    CombatState state;
    start_battle(s, &state, garrison, 0);
    // Fatal, because the wall count and the golden picture mean nothing on an open field.
    ASSERT_TRUE(state.siege);
    int walls = 0;
    // Obstacle values 5 to 10, both ends included, count as wall pieces; other values are passed
    // over. Checking this before drawing separates a field without walls from a drawing that
    // changed.
    for (int r = 0; r < COMBAT_ROWS; ++r)
        for (int c = 0; c < COMBAT_COLS; ++c)
            if (state.obstacles[r][c] >= 5 && state.obstacles[r][c] <= 10) ++walls;
    EXPECT_GT(walls, 0) << "a siege field has castle walls";
    s.draw_frame(&state);
    s.dump("legacy_siege");
    EXPECT_EQ(golden_hash_check("combat_legacy_siege", Pixels(*s.target()).hash()), "");
}

TEST(CombatRender, StatusLineText) {
    BattleScreen s;
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({{"archers", 25}, {"knights", 12}, {"peasants", 90}});
    CombatTarget band = s.band({{"orcs", 30}, {"wolves", 44}});
    CombatState state;
    start_battle(s, &state, band);
    char title[80];
    struct Case {
        const char *what;
        void (*change)(CombatState *);
        const char *expect;
    } cases[] = {
        {"the active stack with its shots", [](CombatState *) {}, " Options / Archers M2,S12"},
        {"a stack without shots",
         [](CombatState *st) { st->unit_id = 1; },
         " Options / Knights M1"},
        {"no active stack",
         [](CombatState *st) { st->unit_id = -1; },
         " Options / - M0"},
        {"the newest line",
         [](CombatState *st) { combat_log(st, "%s", "Orcs shoot."); },
         "Orcs shoot."},
        {"after the first kill, the largest stacks",
         [](CombatState *st) {
             // Empties the line logged by the case before, so that the title can fall through to
             // the summary of kills.
             st->banner[0] = '\0';
             st->first_kill_seen = true;
             // The names come from the largest counts, not the first slots: 90 peasants over 25
             // archers and 12 knights, and 44 wolves over 30 orcs.
             st->stacks_destroyed = 2;
         },
         " Peasants vs Wolves killing 2"},
        {"a side with nothing left",
         [](CombatState *st) {
             // With every count at 0 no largest stack is left, and the title says "Foe". The 2
             // kills carry over from the case before.
             for (CombatUnit &u : st->units[1])
                 u.count = 0;
         },
         " Peasants vs Foe killing 2"},
    };
    // The cases share one state and build on each other, so their order matters. A case added or
    // moved inherits every change made above it.
    for (const Case &c : cases) {
        c.change(&state);
        combat_format_title(&state, s.game(), title, sizeof title);
        EXPECT_STREQ(title, c.expect) << c.what;
    }
    // A null buffer must be tolerated even with a nonzero size; getting past this call is the
    // whole check.
    combat_format_title(&state, s.game(), nullptr, 10);
    // A marker that shows whether a size of 0 leaves the buffer untouched, terminator included.
    title[0] = 'x';
    combat_format_title(&state, s.game(), title, 0);
    EXPECT_EQ(title[0], 'x');
}

TEST(CombatRender, ModernFrameWithTheSideColumn) {
    BattleScreen s(true, 1280, 720);
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({{"knights", 12}, {"archers", 25}, {"peasants", 90}});
    CombatTarget band = s.band({{"orcs", 30}, {"wolves", 14}, {"ogres", 4}});
    CombatState state;
    start_battle(s, &state, band);
    // A short and a longer line are logged before drawing, so the golden picture pins how both are
    // laid out.
    combat_log(&state, "%s", "Knights hit the orcs, 4 fall.");
    combat_log(&state, "%s", "Orcs shoot back; the arrows fly wide of the knights.");
    s.draw_frame(&state);
    s.dump("modern_field");
    Pixels p(*s.target());
    EXPECT_EQ(golden_hash_check("combat_modern_field", p.hash()), "");

    // The grid stands where the page layout put it this frame.
    int ox, oy;
    combat_field_origin(&ox, &oy);
    const CombatUnit &knights = state.units[0][0];
    const Rect text = badge_text_rect(ox + knights.x * g_layout.tile_w, oy + knights.y * g_layout.tile_h, "12");
    EXPECT_GT(count_colour(p, text, PAL[15]), 4) << "the knights' count";
    // The side column names the active stack in the hero's colour.
    const int col_x = g_layout.design_w - 2 * g_layout.tile_w - g_layout.margin_right;
    // The name is looked for 12 pixels below the height where the legacy field starts, across a
    // column two tiles wide.
    const Rect name{col_x, g_layout.margin_top + bfont_glyph_h() + 6 * g_layout.unit + 12, 2 * g_layout.tile_w,
                    bfont_glyph_h()};
    EXPECT_GT(count_colour(p, name, PAL[14]), 4);

    combat_gallery_menu(1);
    s.draw_frame(&state);
    s.dump("modern_menu");
    EXPECT_EQ(golden_hash_check("combat_modern_menu", Pixels(*s.target()).hash()), "");
    // The menu was opened by a call that takes no battle state, so it would outlast this battle;
    // closing it keeps it out of later frames.
    combat_menu_close();
}

// Before the blow lands a struck stack keeps its old count; once it lands a
// destroyed stack stays in view, without a count, while its flash lasts.
TEST(CombatRender, ModernImpactDecidesWhatAStruckStackShows) {
    BattleScreen s(true, 1280, 720);
    if (!s.ok()) GTEST_SKIP() << "the default pack is not built";
    s.army({{"knights", 12}});
    CombatTarget band = s.band({{"wolves", 14}});
    CombatState state;
    start_battle(s, &state, band);
    CombatUnit &wolves = state.units[1][0];
    // Sets every varying input on each call, so no frame inherits a value from the one before.
    // Only hashes come back, which can show that frames are equal or different but not where.
    auto frame = [&](int impact, int count, int flash) {
        wolves.count = count;
        // The snapshot stays at the 14 wolves from before the blow, while count holds what the
        // blow leaves.
        wolves.count_snapshot = 14;
        wolves.hit_flash = flash;
        combat_render_set_impact(impact);
        s.draw_frame(&state);
        return Pixels(*s.target()).hash();
    };
    const uint64_t whole = frame(1, 14, 0);
    // With 9 wolves left and a flash of 3 pending, impact 0 must still draw the snapshot's 14,
    // pixel for pixel like the untouched stack.
    EXPECT_EQ(frame(0, 9, 3), whole) << "before the impact the old count and no flash";
    // The same count and flash with the impact on must change the picture.
    EXPECT_NE(frame(1, 9, 3), whole);
    const uint64_t destroyed_flash = frame(1, 0, 2);
    const uint64_t gone = frame(1, 0, 0);
    EXPECT_NE(destroyed_flash, gone) << "a stack just destroyed stays while it flashes";
    // The impact setting lives outside the battle state, so the test leaves it at 1, the value
    // under which hits show at once.
    combat_render_set_impact(1);
}

}  // namespace
