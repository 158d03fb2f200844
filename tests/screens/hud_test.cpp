// The HUD column of the default pack: the puzzle's covered cells, the gold in
// both modes, numbers that do not fit, the contract, siege and magic rows,
// and the modern rows' key letters and taps.
#include "screens/hud.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "screens/adventure_frame_fixture.h"
#include "screens/map_render.h"
#include "screens/view_screen.h"
#include "support/scoped_target.h"
#include "support/touch_frames.h"
#include "uikit/ui_services.h"
#include "world/rule_tables.h"

namespace {

class HudTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(f_.ok());
        x_ = 16 + 240;  // right of the viewport
        y0_ = 8 + bfont_glyph_h() + 6;
    }
    void TearDown() override {
        views_set(VIEW_NONE);
        platform_input_reset();
    }

    std::unique_ptr<Pixels> draw(const Game *game) {
        present_begin(f_.target());
        gfx_clear(0xff000000u);
        hud_draw(game, &f_.sprites());
        present_end();
        return std::make_unique<Pixels>(f_.target());
    }

    // The hash of one row tile of the column.
    static uint64_t row_hash(const Pixels &p, int x, int y) {
        uint64_t h = 1469598103934665603ull;
        for (int j = 0; j < 34; ++j)
            for (int i = 0; i < 48; ++i)
                h = (h ^ p.at(x + i, y + j)) * 1099511628211ull;
        return h;
    }

    AdventureFrame f_;
    int x_ = 0, y0_ = 0;
};

TEST_F(HudTest, ACaughtVillainUncoversItsPuzzleCell) {
    Game &g = f_.game();
    const int puzzle_y = y0_ + 3 * 34;
    auto covered = draw(&g);
    // The cell of villain 0 in the legacy grid: pieces 9 x 6 from (2, 2).
    int row = -1, col = -1;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (puzzle_grid_entity(i, j) == 0) row = i, col = j;
    ASSERT_GE(row, 0);
    const int cx = x_ + 2 + col * 9 + 4, cy = puzzle_y + 2 + row * 6 + 3;
    ASSERT_GT(g.villain_count, 0);
    g.villains_caught[0] = true;
    auto uncovered = draw(&g);
    EXPECT_NE(uncovered->at(cx, cy), covered->at(cx, cy));
    // Every other cell stays as it was.
    const int ox = x_ + 2 + ((col + 1) % 5) * 9 + 4;
    EXPECT_EQ(uncovered->at(ox, cy), covered->at(ox, cy));

    // A found artifact uncovers its own cell.
    int arow = -1, acol = -1;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (puzzle_grid_entity(i, j) == -1) arow = i, acol = j;
    ASSERT_GE(arow, 0);
    const int ax = x_ + 2 + acol * 9 + 4, ay = puzzle_y + 2 + arow * 6 + 3;
    EXPECT_EQ(uncovered->at(ax, ay), covered->at(ax, ay));
    g.artifacts_found[0] = true;
    auto found = draw(&g);
    EXPECT_NE(found->at(ax, ay), covered->at(ax, ay));

    // Without a cover piece nothing is covered: like every cell caught.
    g.villains_caught[0] = g.artifacts_found[0] = false;
    const Texture cover = f_.sprites().puzzle_cover;
    f_.sprites().puzzle_cover = Texture{};
    auto bare = draw(&g);
    f_.sprites().puzzle_cover = cover;
    EXPECT_EQ(bare->at(cx, cy), uncovered->at(cx, cy));
    EXPECT_EQ(bare->at(ax, ay), found->at(ax, ay));
}

TEST_F(HudTest, ContractSiegeAndMagicRowsFollowTheGame) {
    Game &g = f_.game();
    g.active_contract[0] = '\0';
    g.siege_weapons = 0;
    auto before = draw(&g);
    const uint64_t contract = row_hash(*before, x_, y0_);
    const uint64_t siege = row_hash(*before, x_, y0_ + 34);

    ASSERT_GT(f_.res()->villain_count, 0);
    game_copy_id(g.active_contract, sizeof g.active_contract, f_.res()->villains[0].id);
    g.siege_weapons = 1;
    auto after = draw(&g);
    EXPECT_NE(row_hash(*after, x_, y0_), contract) << "the villain over the silhouette";
    EXPECT_NE(row_hash(*after, x_, y0_ + 34), siege) << "the siege animation";

    game_copy_id(g.active_contract, sizeof g.active_contract, "nobody");
    EXPECT_EQ(row_hash(*draw(&g), x_, y0_), contract) << "an unknown villain shows the silhouette";
}

TEST_F(HudTest, LegacyGoldIsNeverShortened) {
    Game &g = f_.game();
    ScopedTarget expected(320, 200);
    const int gold_y = y0_ + 4 * 34;
    for (int gold : {0, 7500, 1234567}) {
        g.gold = gold;
        auto p = draw(&g);
        // The same row drawn by hand: purse, frame, then the figure at the
        // bottom right, two units in.
        const std::string text = std::to_string(gold);
        present_begin(expected.get());
        gfx_clear(0xff000000u);
        ui_blit(x_, gold_y, 48, 34, f_.sprites().gold_purse);
        legacy_panel_frame(x_, gold_y, 48, 34);
        bfont_draw(text.c_str(), x_ + 48 - (bfont_text_width(text.c_str()) + 2),
                   gold_y + 34 - (bfont_glyph_h() + 2), PAL[14]);
        present_end();
        Pixels want(expected.get());
        EXPECT_EQ(row_hash(*p, x_, gold_y), row_hash(want, x_, gold_y)) << gold;
    }
}

TEST_F(HudTest, NumbersThatDoNotFitAreShortened) {
    struct Case {
        long value;
        const char *shown;
    };
    // A 32-pixel tile leaves 28 pixels: three 8-pixel glyphs.
    const Case cases[] = {{999, "999"}, {52000, "52k"}, {52999, "52k"}, {1500000, "1m"}, {-5, "-5"}};
    const Layout saved = g_layout;
    g_layout.hud_w = 32;
    ScopedTarget got(64, 64), want(64, 64);
    for (const Case &c : cases) {
        present_begin(got.get());
        gfx_clear(0xff000000u);
        tile_number(c.value, 0, 0, PAL[14]);
        present_end();
        present_begin(want.get());
        gfx_clear(0xff000000u);
        bfont_draw(c.shown, 32 - 2 - bfont_text_width(c.shown), 34 - 2 - bfont_glyph_h(), PAL[14]);
        present_end();
        EXPECT_EQ(Pixels(got.get()).hash(), Pixels(want.get()).hash()) << c.value << " as " << c.shown;
    }
    g_layout = saved;
}

// The modern gold row of a whole frame, for amounts up to eight digits: the
// amount stays inside its tile, whatever the pack's font, and stands below
// the purse rather than over it. `frame` draws the adventure frame.
void expect_gold_in_its_tile(Game &g, SpriteBank &bank, const std::function<std::unique_ptr<Pixels>()> &frame,
                             const std::string &shot) {
    // No key letters: the only text of the row's colour is the amount.
    end_frame_touch(true, 0, 0);
    end_frame_touch(false, 0, 0);
    end_frame();
    const int x = map_view_x0() + g_layout.map_w + g_layout.rail_gap;
    const int y = map_view_y0() + 3 * g_layout.tile_h;
    const int tw = g_layout.hud_w, th = g_layout.tile_h;
    const int kept = g.gold;
    g.gold = 1;
    const Texture purse = bank.gold_purse;
    bank.gold_purse = Texture{};
    auto least = frame();
    bank.gold_purse = purse;
    for (int gold : {7500, 108650, 999999, 12345678}) {
        SCOPED_TRACE(gold);
        g.gold = gold;
        auto shown = frame();
        if (gold == 108650) AdventureFrame::keep(*shown, shot);
        bank.gold_purse = Texture{};
        auto bare = frame();
        bank.gold_purse = purse;
        // Beside the tile, in the row's band, the amount changes nothing.
        for (int yy = y; yy < y + th; ++yy)
            for (int xx = std::max(0, x - 3 * tw); xx < x; ++xx)
                ASSERT_EQ(bare->at(xx, yy), least->at(xx, yy)) << "the amount runs out of its tile at " << xx;
        int text_top = INT_MAX, purse_bottom = -1, text_pixels = 0;
        for (int yy = y; yy < y + th; ++yy)
            for (int xx = x; xx < x + tw; ++xx) {
                if (bare->at(xx, yy) == PAL[14]) {
                    text_top = std::min(text_top, yy);
                    ++text_pixels;
                }
                if (shown->at(xx, yy) != bare->at(xx, yy)) purse_bottom = std::max(purse_bottom, yy);
            }
        EXPECT_GT(text_pixels, 0) << "the amount is shown";
        ASSERT_GE(purse_bottom, 0) << "the purse is shown";
        EXPECT_LT(purse_bottom, text_top) << "the purse stands above the amount";
    }
    g.gold = kept;
    // The keyboard is the last device again, as a fresh process has it.
    keyboard_last();
}

TEST(HudGold, AModernAmountStaysInItsTileAndOffThePurse) {
    {
        SCOPED_TRACE("bitmap text, 640 x 400");
        AdventureFrame f(FrameSetup::modern_640x400());
        ASSERT_TRUE(f.ok());
        expect_gold_in_its_tile(f.game(), f.sprites(), [&] {
            f.draw();
            return std::make_unique<Pixels>(f.target());
        }, "hud_modern_gold_bitmap");
    }
    {
        SCOPED_TRACE("TrueType text, 960 x 540");
        ViewScreen s(ViewMode::Modern);
        VIEW_SCREEN_OR_SKIP(s);
        expect_gold_in_its_tile(*s.game(), *s.sprites(), [&] { return s.picture(); }, "hud_modern_gold_truetype");
    }
}

TEST_F(HudTest, ModernRowsShowKeyLettersAndTakeTapsOnlyOverTheBareMap) {
    const Layout saved = g_layout;
    g_layout.modern = 1;
    present_store_dst(0, 0, 320, 200, 1);
    Game &g = f_.game();

    // Key letters show while the keyboard was used last.
    platform_inject_key(KEY_LEFT_SHIFT, true);
    end_frame();
    input_key_down(KEY_LEFT_SHIFT);
    ASSERT_EQ(input_last_device(), INPUT_DEVICE_KEYBOARD);
    auto hinted = draw(&g);
    views_set(VIEW_ARMY);
    auto covered = draw(&g);
    views_set(VIEW_NONE);
    EXPECT_NE(row_hash(*hinted, x_, y0_), row_hash(*covered, x_, y0_)) << "no letter under a view";

    // Rows registered by this frame's drawing answer taps in the next.
    for (int row = 0; row < HUD_ROWS; ++row) {
        draw(&g);
        end_frame_touch(true, x_ + 10, y0_ + row * 34 + 10);
        EXPECT_EQ(hud_tapped(), HUD_ACTIONS[row]) << "row " << row;
        end_frame_touch(false, x_ + 10, y0_ + row * 34 + 10);
        end_frame();
    }
    EXPECT_EQ(HUD_ACTIONS[0], 3);
    EXPECT_EQ(HUD_ACTIONS[1], 7);
    EXPECT_EQ(HUD_ACTIONS[2], 2);

    views_set(VIEW_ARMY);
    draw(&g);
    end_frame_touch(true, x_ + 10, y0_ + 10);
    EXPECT_EQ(hud_tapped(), 0) << "no taps while a view is open";
    end_frame_touch(false, x_ + 10, y0_ + 10);
    end_frame();
    views_set(VIEW_NONE);

    g_layout.modern = 0;
    draw(&g);
    end_frame_touch(true, x_ + 10, y0_ + 10);
    EXPECT_EQ(hud_tapped(), 0) << "the legacy column takes no taps";
    end_frame_touch(false, x_ + 10, y0_ + 10);
    end_frame();
    platform_inject_key(KEY_LEFT_SHIFT, false);
    end_frame();
    g_layout = saved;
}

TEST_F(HudTest, NothingWithoutABank) {
    present_begin(f_.target());
    gfx_clear(0xff000000u);
    hud_draw(&f_.game(), nullptr);
    present_end();
    Pixels p(f_.target());
    EXPECT_EQ(row_hash(p, x_, y0_ + 4 * 34), row_hash(p, 0, 100)) << "the gold row is as empty as the rest";
}

}  // namespace
