// The side rail of a native modern layout of the default pack: its five
// buttons drawn (pictures, the goto text without a picture, the puzzle tile,
// key letters only over the bare map), pinned by a golden hash and probed, its
// taps turned into adventure actions alone and through the play loop, and no
// rail at all in the legacy mode.
#include "screens/side_rail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "gfx/asset_texture.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "input/input.h"
#include "input/touch.h"
#include "screens/hud.h"
#include "screens/loop_player.h"
#include "support/scoped_target.h"
#include "support/touch_frames.h"
#include "uikit/modern_list.h"
#include "uikit/ui_services.h"

namespace {

class RailTest : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(f_.ok());
        ASSERT_GT(g_layout.rail_w, 0) << "a native layout has a rail";
        SpriteBank &bank = f_.sprites();
        // The default pack draws no rail; three of its pictures stand in,
        // and the goto button keeps no picture of its own.
        bank.rail_menu = LoadAssetTexture("art/ui/backdrop_castle.png");
        bank.rail_map = LoadAssetTexture("art/ui/backdrop_forest.png");
        bank.rail_army = LoadAssetTexture("art/ui/backdrop_plains.png");
        ASSERT_NE(bank.rail_menu.id, 0u);
        ASSERT_NE(bank.rail_map.id, 0u);
        ASSERT_NE(bank.rail_army.id, 0u);
        ASSERT_EQ(bank.rail_goto.id, 0u);
        std::snprintf(f_.res()->banners.rail_goto, sizeof f_.res()->banners.rail_goto, "%s", "Go");
        present_store_dst(0, 0, g_layout.design_w, g_layout.design_h, 1);
        keyboard_last();
        ASSERT_TRUE(ml_keys_shown());
    }
    void TearDown() override {
        views_set(VIEW_NONE);
        platform_input_reset();
    }

    // The rail alone on black.
    std::unique_ptr<Pixels> rail_alone() {
        present_begin(f_.target());
        gfx_clear(0xff000000u);
        rail_draw(&f_.game(), &f_.sprites());
        present_end();
        return std::make_unique<Pixels>(f_.target());
    }

    static int x0() { return g_layout.margin_left; }
    static int y0(int row) { return g_layout.margin_top + row * g_layout.tile_h; }

    AdventureFrame f_{FrameSetup::native_640x400()};
};

TEST_F(RailTest, TheFrameShowsTheFiveButtons) {
    f_.draw();
    Pixels p(f_.target());
    AdventureFrame::keep(p, "rail_native");
    const std::string problem = golden_hash_check("rail_modern_native", p.hash());
    EXPECT_TRUE(problem.empty()) << problem;

    const int w = g_layout.rail_w, h = g_layout.tile_h, u = g_layout.unit;
    // A picture fills its square: the menu button's lower half is the
    // picture drawn alone (clear of the key letter and the bands).
    ScopedTarget alone(w, h);
    gfx_target_begin(alone.get());
    gfx_clear(0xff000000u);
    ui_blit(0, 0, w, h, f_.sprites().rail_menu);
    gfx_target_end();
    Pixels picture(alone.get());
    for (int j = h / 2; j < h - 2 * u; ++j)
        for (int i = 0; i < w; ++i)
            ASSERT_EQ(p.at(x0() + i, y0(0) + j), picture.at(i, j)) << i << "," << j;

    // Without a goto picture: palette colour 1 and the pack's text in 14.
    int ink = 0;
    for (int j = 2 * u; j < h - 2 * u; ++j)
        for (int i = 0; i < w; ++i) {
            const PackedRgba c = p.at(x0() + i, y0(2) + j);
            if (c == PAL[14]) ++ink;
        }
    EXPECT_EQ(p.at(x0() + w - 3, y0(2) + h - 3 * u), PAL[1]);
    EXPECT_GT(ink, 5) << "the goto text";

    // The puzzle button is the HUD's puzzle tile.
    present_begin(f_.target());
    gfx_clear(0xff000000u);
    hud_draw_puzzle_tile(&f_.game(), &f_.sprites(), 0, 0, false);
    present_end();
    Pixels tile(f_.target());
    for (int j = h / 2; j < h - 2 * u; ++j)
        for (int i = 0; i < w; ++i)
            ASSERT_EQ(p.at(x0() + i, y0(4) + j), tile.at(i, j)) << i << "," << j;

    // Each row's key letter sits on the hint box in its top-left corner:
    // the corner reads apart from the same frame under a view.
    views_set(VIEW_ARMY);
    f_.draw();
    Pixels covered(f_.target());
    views_set(VIEW_NONE);
    for (int row = 0; row < RAIL_ROWS; ++row)
        EXPECT_NE(p.at(x0() + 2 * u + 1, y0(row) + 2 * u + 1),
                  covered.at(x0() + 2 * u + 1, y0(row) + 2 * u + 1))
            << "row " << row;
}

TEST_F(RailTest, TheGotoButtonSaysGWithoutAText) {
    auto with_text = rail_alone();
    f_.res()->banners.rail_goto[0] = '\0';
    auto with_g = rail_alone();
    const int w = g_layout.rail_w, h = g_layout.tile_h;
    uint64_t a = 0, b = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            a = a * 31 + with_text->at(x0() + i, y0(2) + j);
            b = b * 31 + with_g->at(x0() + i, y0(2) + j);
        }
    EXPECT_NE(a, b);
    // "G" is narrower than "Go": its ink ends sooner.
    auto last_ink = [&](const Pixels &p) {
        int last = -1;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (p.at(x0() + i, y0(2) + j) == PAL[14] && j > h / 4) last = std::max(last, i);
        return last;
    };
    EXPECT_LT(last_ink(*with_g), last_ink(*with_text));
}

TEST_F(RailTest, TapsGiveTheButtonsActionsOnlyOverTheBareMap) {
    const int expected[RAIL_ROWS] = {15, 5, 19, 1, 4};
    for (int row = 0; row < RAIL_ROWS; ++row) {
        rail_alone();
        end_frame_touch(true, x0() + 10, y0(row) + 10);
        EXPECT_EQ(rail_tapped(), expected[row]) << "row " << row;
        end_frame_touch(false, x0() + 10, y0(row) + 10);
        end_frame();
    }

    // A view open: no letters and no taps (letters show after the keyboard).
    keyboard_last();
    ASSERT_TRUE(ml_keys_shown());
    auto bare = rail_alone();
    end_frame();
    views_set(VIEW_ARMY);
    auto covered = rail_alone();
    end_frame_touch(true, x0() + 10, y0(3) + 10);
    EXPECT_EQ(rail_tapped(), 0);
    end_frame_touch(false, x0() + 10, y0(3) + 10);
    end_frame();
    views_set(VIEW_NONE);
    const int u = g_layout.unit;
    for (int row = 0; row < RAIL_ROWS; ++row)
        EXPECT_NE(bare->at(x0() + 2 * u + 1, y0(row) + 2 * u + 1),
                  covered->at(x0() + 2 * u + 1, y0(row) + 2 * u + 1))
            << "row " << row;

    // Nothing without a sprite bank.
    present_begin(f_.target());
    gfx_clear(0xff000000u);
    rail_draw(&f_.game(), nullptr);
    present_end();
    end_frame_touch(true, x0() + 10, y0(0) + 10);
    EXPECT_EQ(rail_tapped(), 0);
    end_frame_touch(false, x0() + 10, y0(0) + 10);
    end_frame();
}

// Through the play loop a tap runs the button's action like its key.
TEST_F(RailTest, ATapOnTheMapRunsTheAction) {
    Player player(f_);
    player.frame();
    player.tap(x0() + 10, y0(3) + 10);
    EXPECT_EQ(views_active(), VIEW_ARMY);
    player.press(KEY_SPACE);
    EXPECT_EQ(views_active(), VIEW_NONE);
    player.tap(x0() + 10, y0(0) + 10);
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
}

TEST(RailLegacy, NoRailNoTaps) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    ASSERT_EQ(g_layout.rail_w, 0);
    present_store_dst(0, 0, g_layout.design_w, g_layout.design_h, 1);
    present_begin(f.target());
    gfx_clear(0xff000000u);
    rail_draw(&f.game(), &f.sprites());
    present_end();
    Pixels p(f.target());
    for (int y = 0; y < g_layout.design_h; y += 7)
        for (int x = 0; x < g_layout.design_w; x += 7)
            ASSERT_EQ(p.at(x, y), 0xff000000u) << "nothing drawn at " << x << "," << y;
    for (int y = 8; y < 200; y += 30) {
        end_frame_touch(true, 20, y);
        EXPECT_EQ(rail_tapped(), 0);
        end_frame_touch(false, 20, y);
        end_frame();
    }
    platform_input_reset();
}

}  // namespace
