// Layout arithmetic: the record made from legacy, modern and native packs, the
// minimum window, odd cell counts, regrowing, and the scale for a window.
#include "gfx/layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/present.h"
#include "gfx/text.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"

namespace {

std::vector<int> fields(const Layout &l) {
    // The expected records below are matched by position, so a field added or moved here has to be
    // added or moved in each of them. Comparing the record as one vector makes a failure print all
    // of it.
    return {l.tile_w,   l.tile_h,   l.view_cols,   l.view_rows,    l.map_w,      l.map_h,
            l.hud_w,    l.design_w, l.design_h,    l.window_scale, l.modern,     l.min_cols,
            l.min_rows, l.unit,     l.margin_left, l.margin_right, l.margin_top, l.margin_bottom,
            l.rail_w,   l.rail_gap, l.native_w,    l.native_h,     l.native,     l.railed};
}

std::vector<int> min_window() {
    // Starting at -1 makes an output that was never written show up as a wrong size.
    int w = -1, h = -1;
    layout_min_window(&w, &h);
    return {w, h};
}

// The modern test pack: 64 x 48 cells, 7 x 5 of them, Liberation Sans at 16
// px, whose line is 30 px high, so the status band is 36.
ModernPackOptions modern_fixed() {
    return ModernPackOptions();
}

ModernPackOptions modern_native(int ui_scale = 1) {
    ModernPackOptions o;
    o.native_w = 1280;
    o.native_h = 720;
    o.ui_scale = ui_scale;
    return o;
}

}  // namespace

TEST(LayoutOddCells, CountsAreOddAndBetween5And63) {
    struct Case {
        int available, cell, cells;
    };
    // The count is rounded down to whole cells, then down to an odd number, then held to 5 to 63.
    // 335 / 48 is 6 and gives 5, 336 / 48 is 7 and stays, 384 / 48 is 8 and gives 7. A cell size
    // of 0 gives the minimum instead of dividing.
    const Case cases[] = {{0, 48, 5},        {-100, 48, 5},     {240, 48, 5},      {287, 48, 5},
                          {335, 48, 5},      {336, 48, 7},      {383, 48, 7},      {384, 48, 7},
                          {432, 48, 9},      {62 * 48, 48, 61}, {63 * 48, 48, 63}, {64 * 48, 48, 63},
                          {99 * 48, 48, 63}, {500, 0, 5}};
    for (const Case &c : cases)
        EXPECT_EQ(layout_odd_cells(c.available, c.cell), c.cells) << c.available;
}

TEST(Layout, TheDefaultPackIsTheClassicScreen) {
    ToolkitPack pack(default_pack_dir());
    ASSERT_TRUE(pack.ok());
    // The width is 5 x 48 of map, 48 of hud and two margins of 16, which is 320. The height is 5 x
    // 34 of map, two margins of 8 and the status band of 14, which is 200.
    EXPECT_EQ(fields(g_layout), (std::vector<int>{48, 34, 5,  5,  240, 170, 48, 320, 200, 2, 0, 5,
                                                  5,  1,  16, 16, 8,   8,   0,  0,   0,   0, 0, 0}));
    EXPECT_EQ(layout_status_h(), 14);
    EXPECT_EQ(min_window(), (std::vector<int>{320, 200}));
    // Legacy layouts never regrow.
    EXPECT_FALSE(layout_fit_window(1920, 1080, 5));
    EXPECT_FALSE(layout_grow_native(1920, 1080, 1));
    EXPECT_EQ(g_layout.design_w, 320);
}

TEST(Layout, AModernPackWithoutNativeSizeGrowsFromItsCells) {
    // Declared before the pack, so it is destroyed after it and the pack's files exist for as long
    // as the pack does.
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, modern_fixed()));
    ASSERT_TRUE(pack.truetype());
    ASSERT_EQ(bfont_line_height(), 30) << "the numbers below assume this font metric";
    // The width is 7 x 64 + 64 + 2 x 16 = 544 and the height 5 x 48 + 2 x 8 + 36 = 292. The status
    // band of 36 follows the font's line height, hence the check above.
    EXPECT_EQ(fields(g_layout), (std::vector<int>{64, 48, 7,  5,  448, 240, 64, 544, 292, 1, 1, 7,
                                                  5,  1,  16, 16, 8,   8,   0,  0,   0,   0, 0, 0}));
    // The smallest window is worked out from five columns, not the pack's own seven: 5 x 64 + 96 =
    // 416.
    EXPECT_EQ(min_window(), (std::vector<int>{416, 292}));
}

TEST(Layout, ANativePackHasRailsAndNoStatusBand) {
    struct Case {
        int ui_scale;
        std::vector<int> layout;
    };
    // A side is margin, rail and gap, and comes off twice: 1280 - 2 x 80 = 1120. That is 17.5
    // cells across and 696 / 48 = 14.5 down, so 17 and the odd 13. The map keeps the full pixel
    // size left over, not 17 x 64 = 1088.
    const Case cases[] = {
        // side = 12 + 64 + 4 = 80: 1120 x 696 of viewport, 17 x 13 cells
        {1,
         {64, 48, 17, 13, 1120, 696, 64, 1280, 720, 1, 1, 7, 5, 1, 12, 12, 12, 12, 64, 4, 1280, 720, 1, 1}},
        // side = 24 + 64 + 8 = 96: 1088 x 672
        {2,
         {64, 48, 17, 13, 1088, 672, 64, 1280, 720, 1, 1, 7, 5, 2, 24, 24, 24, 24, 64, 8, 1280, 720, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ui_scale);
        TempDir dir;
        ToolkitPack pack(modern_pack_write(dir, modern_native(c.ui_scale)));
        ASSERT_TRUE(pack.ok()) << pack.load_output();
        EXPECT_EQ(fields(g_layout), c.layout);
        EXPECT_EQ(layout_status_h(), 0);
        // A native pack's smallest window is its own size, whatever the interface scale does to
        // the margins.
        EXPECT_EQ(min_window(), (std::vector<int>{1280, 720}));
        EXPECT_FALSE(layout_fit_window(1920, 1080, 1)) << "native layouts grow only by zoom";
    }
}

TEST(Layout, NativeGrowingCapsAt63CellsWithAViewportOfUpTo64) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, modern_native()));
    struct Case {
        int win_w, win_h, zoom;
        bool changed;
        int cols, rows, map_w, map_h, design_w, design_h;
    };
    // The cases run in order on one layout, and the changed flag is relative to the row before.
    // The window is divided by the zoom first, so 2560 x 1440 at zoom 2 asks for the same 1280 x
    // 720 as the start. In a window 70 cells wide the count stops at 63 while the viewport goes on
    // to 64 x 64 = 4096 pixels.
    const Case cases[] = {
        {1280, 720, 1, false, 17, 13, 1120, 696, 1280, 720},
        {1000, 600, 1, false, 17, 13, 1120, 696, 1280, 720},  // never below the native size
        {2560, 1440, 2, false, 17, 13, 1120, 696, 1280, 720},
        {1600, 900, 1, true, 21, 17, 1440, 876, 1600, 900},
        {1600, 900, 0, false, 21, 17, 1440, 876, 1600, 900},  // zoom below 2 is 1
        {1601, 901, 1, true, 21, 17, 1441, 877, 1601, 901},   // a viewport need not be whole cells
        {63 * 64 + 160, 720, 1, true, 63, 13, 63 * 64, 696, 63 * 64 + 160, 720},
        {70 * 64 + 160, 720, 1, true, 63, 13, 64 * 64, 696, 64 * 64 + 160, 720},
        {2 * (70 * 64 + 160), 1440, 2, false, 63, 13, 64 * 64, 696, 64 * 64 + 160, 720},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.win_w) + "x" + std::to_string(c.win_h) + " zoom " +
                     std::to_string(c.zoom));
        EXPECT_EQ(layout_grow_native(c.win_w, c.win_h, c.zoom), c.changed);
        EXPECT_EQ((std::vector<int>{g_layout.view_cols, g_layout.view_rows, g_layout.map_w, g_layout.map_h,
                                    g_layout.design_w, g_layout.design_h}),
                  (std::vector<int>{c.cols, c.rows, c.map_w, c.map_h, c.design_w, c.design_h}));
    }
    // A pack whose own count is above what fits keeps its count.
    g_layout.min_cols = 21;
    layout_grow_native(1280, 720, 1);
    EXPECT_EQ(g_layout.view_cols, 21);
    EXPECT_EQ(g_layout.map_w, 1120);
}

TEST(Layout, ModernFittingAddsColumnsTwoAtATime) {
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, modern_fixed()));
    ASSERT_EQ(bfont_line_height(), 30);
    // At scale 3 the window holds (1248 / 3 - 96) = 320 px of viewport: five
    // cells; seven need 448, nine 576.
    struct Case {
        int win_w, cols, map_w, design_w;
    };
    // 1440 / 3 - 96 = 384 is six cells, and the count stays at the odd 5 while the map takes all
    // 384 pixels. 1631 / 3 is 543 and leaves 447, one pixel short of seven cells; 1632 leaves 448
    // and gets them.
    const Case cases[] = {{1248, 5, 320, 416}, {1440, 5, 384, 480}, {1631, 5, 447, 543},
                          {1632, 7, 448, 544}, {2015, 7, 575, 671}, {2016, 9, 576, 672}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.win_w);
        // The height of 876 is 3 x 292, the smallest design height, so it holds the scale at 3 for
        // all these widths and the rows stay at 5.
        ASSERT_EQ(present_scale(c.win_w, 876), 3);
        layout_fit_window(c.win_w, 876, 3);
        EXPECT_EQ((std::vector<int>{g_layout.view_cols, g_layout.view_rows, g_layout.map_w, g_layout.map_h,
                                    g_layout.design_w, g_layout.design_h}),
                  (std::vector<int>{c.cols, 5, c.map_w, 240, c.design_w, 292}));
    }
    EXPECT_FALSE(layout_fit_window(2016, 876, 3)) << "nothing changed";
    // At the cap the viewport is exactly 63 cells however wide the window:
    // from 63 cells' width to 70 nothing changes.
    for (int cells : {63, 70}) {
        SCOPED_TRACE(cells);
        // The first window grows the layout to the cap, the second finds it there already and
        // reports no change. Unlike a native viewport, this one does not run on to a 64th cell.
        EXPECT_EQ(layout_fit_window(cells * 64 + 96, 300, 1), cells == 63);
        EXPECT_EQ(g_layout.view_cols, 63);
        EXPECT_EQ(g_layout.map_w, 63 * 64);
        EXPECT_EQ(g_layout.design_w, 63 * 64 + 96);
    }
}

TEST(PresentScale, IntegerScalesForEachLayoutKind) {
    struct Case {
        int win_w, win_h;
        int scale, max_scale;
    };
    {
        ToolkitPack pack(default_pack_dir());
        // The scale is the smaller of width / 320 and height / 200, rounded down and held to 2 to
        // 5. 959 x 599 gives 2, one pixel more each way gives 3, and 500 x 300 is held at 2 though
        // the picture does not fit. The maximum is 5 for any of these windows.
        const Case legacy[] = {{640, 400, 2, 5},   {1920, 1080, 5, 5}, {500, 300, 2, 5},
                               {959, 599, 2, 5},   {960, 600, 3, 5},   {1280, 800, 4, 5},
                               {1600, 1000, 5, 5}, {9999, 9999, 5, 5}, {0, 0, 2, 5}};
        for (const Case &c : legacy) {
            EXPECT_EQ(present_scale(c.win_w, c.win_h), c.scale) << c.win_w << "x" << c.win_h;
            EXPECT_EQ(present_max_scale(c.win_w, c.win_h), c.max_scale);
        }
    }
    {
        TempDir dir;
        ToolkitPack pack(modern_pack_write(dir, modern_fixed()));
        // The smallest box: 5 x 64 + 96 by 5 x 48 + 52.
        const Case fixed[] = {{416, 292, 1, 1},   {831, 583, 1, 1},   {832, 584, 2, 2}, {1920, 1080, 3, 3},
                              {2560, 1440, 4, 4}, {4000, 4000, 5, 5}, {300, 200, 1, 1}};
        for (const Case &c : fixed) {
            EXPECT_EQ(present_scale(c.win_w, c.win_h), c.scale) << c.win_w << "x" << c.win_h;
            EXPECT_EQ(present_max_scale(c.win_w, c.win_h), c.max_scale);
        }
    }
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, modern_native()));
    // Native scales count whole multiples of 1280 x 720 and stop at 3: 7680 x 4320 would hold six.
    // One pixel short, 2559, is still 1.
    const Case native[] = {{1280, 720, 1, 1},  {2559, 1440, 1, 1}, {2560, 1440, 2, 2},
                           {3840, 2160, 3, 3}, {7680, 4320, 3, 3}, {100, 100, 1, 1}};
    for (const Case &c : native) {
        EXPECT_EQ(present_scale(c.win_w, c.win_h), c.scale) << c.win_w << "x" << c.win_h;
        EXPECT_EQ(present_max_scale(c.win_w, c.win_h), c.max_scale);
    }
}

TEST(PresentSizing, FitMultipleFitDownAndTargetSize) {
    // The smaller of 1920 / 320 = 6 and 1080 / 200 = 5. The result never drops below 1, neither
    // for a box that is too small nor for an empty picture.
    EXPECT_EQ(present_fit_multiple(320, 200, 1920, 1080), 5);
    EXPECT_EQ(present_fit_multiple(320, 200, 100, 100), 1);
    EXPECT_EQ(present_fit_multiple(0, 200, 1920, 1080), 1);
    struct Case {
        int w, h, max_w, max_h;
        bool shrunk;
        int out_w, out_h;
    };
    // The tighter side sets the ratio and the other is rounded down: 720 x 1000 / 1280 = 562.5
    // gives 562, and 1280 x 300 / 720 gives 533. A zero limit or a negative size is handed back as
    // it came, reported as not shrunk, with the outputs still written.
    const Case cases[] = {{1280, 720, 1000, 600, true, 1000, 562}, {1280, 720, 1280, 720, false, 1280, 720},
                          {1280, 720, 2000, 300, true, 533, 300},  {1280, 720, 640, 720, true, 640, 360},
                          {1280, 720, 0, 600, false, 1280, 720},   {-5, 720, 100, 100, false, -5, 720}};
    for (const Case &c : cases) {
        int w = -1, h = -1;
        EXPECT_EQ(present_fit_down(c.w, c.h, c.max_w, c.max_h, &w, &h), c.shrunk);
        EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{c.out_w, c.out_h}));
    }
    TempDir dir;
    ToolkitPack pack(modern_pack_write(dir, modern_native()));
    int tw = 0, th = 0;
    present_target_size(2560, 1440, &tw, &th);
    EXPECT_EQ((std::vector<int>{tw, th}), (std::vector<int>{2560, 1440}));
    // A window smaller than the native size still gets a full-size target; the shrinking happens
    // when it is shown.
    present_target_size(1000, 600, &tw, &th);
    EXPECT_EQ((std::vector<int>{tw, th}), (std::vector<int>{1280, 720}));
}
