// The lattice chrome drawn headless: the pattern anchored to absolute
// coordinates, the border rules of each shape, the rebuild on a unit change,
// and a scene held to a golden hash.
#include "gfx/lattice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gfx/layout.h"
#include "platform/platform_window.h"
#include "support/headless.h"

namespace {

// The pattern's colour at an absolute pixel, worked out from the cell rule.
PackedRgba pattern_at(int x, int y, int unit) {
    // C++ division rounds toward zero, which would put pixels -1 and 1 both in cell 0. This rounds
    // down instead: at d 3, v -1 gives -(3 / 3) = -1 and v -4 gives -(6 / 3) = -2.
    auto floor_div = [](int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); };
    // The remainder of a negative cell number is negative in C++, so 8 is added before the second
    // remainder: cell -1 becomes column 7.
    int col = ((floor_div(x, unit) % 8) + 8) % 8;
    int row = ((floor_div(y, unit) % 8) + 8) % 8;
    // The two diagonals through the cell: a stays constant where column and row grow together, b
    // where one grows as the other falls. Either being 0 puts the cell on a gold line.
    int a = ((col - row) % 8 + 8) % 8;
    int b = (row + col) % 8;
    // The order decides where lines meet. Cell (4, 4) has a 0 and b 0 and is bright; (2, 2) has a
    // 0, b 4 and is gold; (3, 2) has a 1, b 5 and is dim. Its mirror (2, 3) has a 7, b 5 and is
    // ground, so the dim line runs on one side of a gold line.
    if (a == 0 && b == 0) return LATTICE_BRIGHT;
    if (a == 0 || b == 0) return LATTICE_GOLD;
    if (a == 1 || b == 1) return LATTICE_DIM;
    return LATTICE_GROUND;
}

// The tests set the global g_layout.unit to whatever cell size they need, so the fixture saves it
// and puts it back. The surface is a member, so it outlives TearDown and the target is freed
// before it goes.
class LatticeTest : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(surface.ok());
        saved_unit = g_layout.unit;
        target = gfx_target_create(W, H);
        ASSERT_NE(target.id, 0u);
    }
    void TearDown() override {
        gfx_target_free(target);
        lattice_shutdown();
        g_layout.unit = saved_unit;
    }
    // Clears the target, runs the drawing and reads the target back.
    template <typename Draw>
    Pixels draw(Draw fn) {
        // The pixels are read after the target is ended, and a pixel the drawing did not touch
        // reads as opaque black. The tests rely on that to tell holes and outsides from chrome.
        gfx_target_begin(target);
        gfx_clear(0xff000000u);
        fn();
        gfx_target_end();
        return Pixels(target);
    }
    static constexpr int W = 300;
    static constexpr int H = 200;
    ScopedHeadless surface{64, 64};
    RenderTarget target{};
    // googletest runs TearDown even when SetUp stops at its first check, so this needs a value
    // before the real unit is saved.
    int saved_unit = 1;
};

TEST_F(LatticeTest, PatternIsAnchoredToAbsoluteCoordinatesAtAnyOrigin) {
    for (int unit : {1, 3}) {
        g_layout.unit = unit;
        // Boxes at negative, odd and large origins all show the same lattice as
        // the rule computed for absolute pixels, away from their borders.
        struct Box {
            int x, y, w, h;
        } boxes[] = {{-37, -13, 200, 120}, {5, 3, 290, 190}, {-600, -500, 900, 700}, {133, 91, 150, 100}};
        for (const Box &b : boxes) {
            // A vertical band has borders on its left and right only, which is why x is kept two
            // units from the edges below and y is not.
            Pixels read = draw([&] { lattice_band_v(b.x, b.y, b.w, b.h); });
            int checked = 0;
            // Steps of 7 and 5 share no factor with the repeat of 8 cells, 8 or 24 pixels here, so
            // the samples drift through all columns and rows of the pattern.
            for (int y = std::max(b.y, 0); y < std::min(b.y + b.h, H); y += 7) {
                for (int x = std::max(b.x + 2 * unit, 0); x < std::min(b.x + b.w - 2 * unit, W); x += 5) {
                    ASSERT_EQ(read.at(x, y), pattern_at(x, y, unit))
                        << "unit " << unit << " box " << b.x << "," << b.y << " at " << x << "," << y;
                    ++checked;
                }
            }
            // Guards against a box whose clipped loops compare nothing. The smallest sample, the
            // last box at unit 3, is 28 by 15 points.
            EXPECT_GT(checked, 100);
        }
    }
}

TEST_F(LatticeTest, FillBordersFollowTheBoxSize) {
    g_layout.unit = 2;
    const int U = 2;
    struct Case {
        const char *name;
        int w;
        bool gold_edge, dark_ring, pattern_inside;
    } cases[] = {
        {"below 2U: solid gold", 3, true, false, false},
        {"2U: gold ring only", 2 * U, true, false, false},
        {"3U: gold ring, lattice inside", 3 * U, true, false, true},
        {"4U: dark ring inside the gold", 4 * U, true, true, false},
        {"10U: both rings, lattice inside", 10 * U, true, true, true},
    };
    // Each ring is U = 2 pixels thick on every side. A box of 4 is used up by the gold, 6 leaves 2
    // pixels of lattice, 8 is filled by gold and dark together, and 20 has room for both and the
    // lattice.
    for (const Case &c : cases) {
        const int x = 40;
        const int y = 40;
        Pixels read = draw([&] { lattice_fill(x, y, c.w, c.w); });
        EXPECT_EQ(read.at(x, y), LATTICE_BORDER_OUTER) << c.name;
        EXPECT_EQ(read.at(x + c.w - 1, y + c.w - 1), LATTICE_BORDER_OUTER) << c.name;
        EXPECT_EQ(read.at(x + c.w, y), 0xff000000u) << c.name;
        if (c.w < 2 * U) {
            EXPECT_EQ(read.at(x + 1, y + 1), LATTICE_BORDER_OUTER) << c.name;
            continue;
        }
        EXPECT_EQ(read.at(x + U, y + U) == LATTICE_BORDER_INNER, c.dark_ring) << c.name;
        if (c.pattern_inside) {
            // The lattice begins after the rings: at offset 4 when the dark one is drawn, at 2
            // when the gold stands alone.
            int inside = c.dark_ring ? 2 * U : U;
            EXPECT_EQ(read.at(x + inside, y + inside), pattern_at(x + inside, y + inside, U)) << c.name;
        }
    }
    Pixels nothing = draw([] {
        lattice_fill(10, 10, 0, 20);
        lattice_band_h(10, 10, 20, -1);
        lattice_ring(10, 10, -5, 5, 1, 1, 1, 1);
        lattice_ground(10, 10, 0, 0);
    });
    // Whole targets are compared, so a stray pixel anywhere from a zero or negative size would
    // show.
    EXPECT_EQ(nothing.hash(), draw([] {}).hash());
}

TEST_F(LatticeTest, BandsBorderOnlyTheirLongEdges) {
    g_layout.unit = 1;
    // Six units is the least width with dark columns: gold at 10 and 15, dark at 11 and 14,
    // lattice at 12 and 13.
    Pixels v = draw([] { lattice_band_v(10, 10, 6, 50); });
    EXPECT_EQ(v.at(10, 30), LATTICE_BORDER_OUTER);
    EXPECT_EQ(v.at(15, 30), LATTICE_BORDER_OUTER);
    EXPECT_EQ(v.at(11, 30), LATTICE_BORDER_INNER);
    EXPECT_EQ(v.at(14, 30), LATTICE_BORDER_INNER);
    EXPECT_EQ(v.at(12, 10), pattern_at(12, 10, 1));  // no top border
    Pixels narrow = draw([] { lattice_band_v(10, 10, 5, 50); });
    EXPECT_EQ(narrow.at(11, 30), pattern_at(11, 30, 1));  // under 6U: no dark columns
    Pixels h = draw([] { lattice_band_h(10, 10, 50, 8); });
    EXPECT_EQ(h.at(30, 10), LATTICE_BORDER_OUTER);
    EXPECT_EQ(h.at(30, 17), LATTICE_BORDER_OUTER);
    EXPECT_EQ(h.at(30, 11), LATTICE_BORDER_INNER);
    EXPECT_EQ(h.at(10, 13), pattern_at(10, 13, 1));  // no left border
}

TEST_F(LatticeTest, RingBordersItsHoleAndClosesIntoAFill) {
    g_layout.unit = 1;
    // The last four numbers are the left, right, top and bottom sides. The hole therefore spans x
    // 32 to 205 and y 30 to 153, and the gold around it lies at 31, 206, 29 and 154.
    Pixels ring = draw([] { lattice_ring(20, 20, 200, 150, 12, 14, 10, 16); });
    // The hole is left as it was; the gold ring hugs it one unit outside.
    EXPECT_EQ(ring.at(100, 100), 0xff000000u);
    EXPECT_EQ(ring.at(100, 29), LATTICE_BORDER_OUTER);  // row above the hole at y + t - U
    EXPECT_EQ(ring.at(100, 20 + 150 - 16), LATTICE_BORDER_OUTER);
    EXPECT_EQ(ring.at(31, 100), LATTICE_BORDER_OUTER);
    EXPECT_EQ(ring.at(20 + 200 - 14, 100), LATTICE_BORDER_OUTER);
    EXPECT_EQ(ring.at(100, 28), LATTICE_BORDER_INNER);  // the dark ring two units out
    EXPECT_EQ(ring.at(30, 100), LATTICE_BORDER_INNER);
    EXPECT_EQ(ring.at(20 + 200 - 14 + 1, 100), LATTICE_BORDER_INNER);
    EXPECT_EQ(ring.at(21, 60), LATTICE_BORDER_INNER);  // and inside the outer ring
    EXPECT_EQ(ring.at(20, 60), LATTICE_BORDER_OUTER);

    // Only the left side is thin here, yet the dark ring also goes from the top side, which is
    // still 10 thick. The gold ring at the hole stays.
    Pixels thin = draw([] { lattice_ring(20, 20, 200, 150, 5, 14, 10, 16); });
    EXPECT_EQ(thin.at(100, 28), pattern_at(100, 28, 1));  // a side under 6U: no dark rings
    EXPECT_EQ(thin.at(100, 29), LATTICE_BORDER_OUTER);

    // Left 60 and right 40 use up the whole width of 100, so no hole is left even though top and
    // bottom would leave 60 rows.
    Pixels closed = draw([] { lattice_ring(20, 20, 100, 80, 60, 40, 10, 10); });
    Pixels fill = draw([] { lattice_fill(20, 20, 100, 80); });
    EXPECT_EQ(closed.hash(), fill.hash());
}

TEST_F(LatticeTest, UnitChangeRebuildsThePatternAtTheNewCellSize) {
    g_layout.unit = 1;
    Pixels one = draw([] { lattice_band_h(0, 0, W, H); });
    EXPECT_EQ(one.at(8, 50), pattern_at(8, 50, 1));
    g_layout.unit = 4;
    Pixels four = draw([] { lattice_band_h(0, 0, W, H); });
    // A horizontal band has no left border, so x can start at 0. At unit 4 the pattern repeats
    // every 32 pixels, and 64 covers two repeats.
    for (int x = 0; x < 64; x += 3)
        EXPECT_EQ(four.at(x, 60), pattern_at(x, 60, 4)) << x;
    g_layout.unit = 0;  // below 2: one pixel per cell again
    Pixels zero = draw([] { lattice_band_h(0, 0, W, H); });
    EXPECT_EQ(zero.at(8, 50), pattern_at(8, 50, 1));
}

TEST_F(LatticeTest, PatternSurvivesTheSurfaceBeingReopened) {
    g_layout.unit = 1;
    Pixels before = draw([] {
        lattice_ground(0, 0, 10, 10);
        lattice_band_h(0, 20, W, 100);
    });
    // The target belongs to the surface about to close, so it is freed first and made again after
    // the reopening. TearDown then frees the new one.
    gfx_target_free(target);
    platform_window_close();
    ASSERT_TRUE(platform_headless_open(64, 64));
    target = gfx_target_create(W, H);
    Pixels after = draw([] {
        lattice_ground(0, 0, 10, 10);
        lattice_band_h(0, 20, W, 100);
    });
    EXPECT_EQ(before.hash(), after.hash());
    EXPECT_EQ(after.at(5, 5), LATTICE_GROUND);
}

TEST_F(LatticeTest, ChromeSceneMatchesItsGolden) {
    g_layout.unit = 2;
    Pixels read = draw([] {
        lattice_ground(0, 0, W, H);
        lattice_fill(6, 6, 90, 60);
        lattice_band_v(100, 0, 24, H);
        lattice_band_h(130, 6, 160, 20);
        lattice_ring(130, 40, 160, 150, 24, 24, 24, 30);
        // At unit 2 a box of 3 is below 2U and comes out solid gold. The ring after it has sides
        // of 50 and 40 in a width of 80, so it closes into a fill.
        lattice_fill(10, 80, 3, 3);
        lattice_ring(10, 100, 80, 90, 50, 40, 8, 8);
    });
    std::string problem = golden_hash_check("lattice_chrome_scene", read.hash());
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
