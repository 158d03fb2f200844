// A player at the keyboard on the default pack, through the real play loop
// with injected keys and clock: he walks the first continent with the arrow
// keys, the fog lifts where he goes, a sign shows its dialog and a key closes
// it, and in the modern mode Esc opens the game menu and closes it again.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screens/loop_player.h"

namespace {

int arrow(int dx, int dy) {
    if (dx > 0) return KEY_RIGHT;
    if (dx < 0) return KEY_LEFT;
    return dy > 0 ? KEY_DOWN : KEY_UP;
}

// The status band of the frame last presented.
uint64_t status_band(AdventureFrame &f) {
    Pixels p(f.target());
    uint64_t h = 1469598103934665603ull;
    for (int y = g_layout.margin_top; y < g_layout.margin_top + bfont_glyph_h(); ++y)
        for (int x = 0; x < g_layout.design_w; ++x)
            h = (h ^ p.at(x, y)) * 1099511628211ull;
    return h;
}

int seen_cells(const Fog &fog) {
    int n = 0;
    for (int y = 0; y < fog.height; ++y)
        for (int x = 0; x < fog.width; ++x)
            n += FogSeen(&fog, x, y) ? 1 : 0;
    return n;
}

TEST(AdventurePlay, WalkToASignReadItAndGoOn) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    Player player(f);
    Game &g = f.game();
    const int start_x = g.x, start_y = g.y;
    const int seen_at_start = seen_cells(f.fog());

    const std::vector<std::pair<int, int>> path = path_to_first_sign();
    int x = g.x, y = g.y;
    for (size_t i = 0; i < path.size(); ++i) {
        ASSERT_FALSE(dialog_is_active()) << "step " << i;
        ASSERT_FALSE(prompt_is_active()) << "step " << i;
        player.press(arrow(path[i].first, path[i].second));
        x += path[i].first;
        y += path[i].second;
        if (i + 1 < path.size()) {
            ASSERT_EQ(g.x, x) << "step " << i;
            ASSERT_EQ(g.y, y) << "step " << i;
        }
        EXPECT_TRUE(FogSeen(&f.fog(), g.x, g.y - 2)) << "the fog lifted two cells ahead";
    }
    EXPECT_GT(seen_cells(f.fog()), seen_at_start + 30);
    EXPECT_NE(g.x, start_x);
    EXPECT_NE(g.y, start_y);

    // The sign's text is the dialog on the map, and the frame shows it.
    ASSERT_TRUE(dialog_is_active());
    EXPECT_NE(std::string(dialog_body_text()), "");
    const uint64_t band_with_dialog = status_band(f);

    // A key closes it, and the arrows walk on.
    for (int page = 0; page < 8 && dialog_is_active(); ++page)
        player.press(KEY_SPACE);
    EXPECT_FALSE(dialog_is_active());
    EXPECT_NE(status_band(f), band_with_dialog) << "the exit hint gave way to the days";
    const int before_x = g.x;
    player.press(KEY_RIGHT);
    EXPECT_EQ(g.x, before_x + 1);
}

TEST(AdventurePlay, ModernEscOpensAndClosesTheGameMenu) {
    AdventureFrame f(FrameSetup::modern_640x400());
    ASSERT_TRUE(f.ok());
    Player player(f);
    Game &g = f.game();

    player.press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_GAME_MENU);
    EXPECT_FALSE(g.hud_visible) << "the menu covers the map";
    const int y = g.y;
    player.press(KEY_DOWN);
    EXPECT_EQ(g.y, y) << "the map takes no keys under the menu";

    player.press(KEY_ESCAPE);
    EXPECT_EQ(views_active(), VIEW_NONE);
    EXPECT_TRUE(g.hud_visible);
    player.press(KEY_DOWN);
    EXPECT_EQ(g.y, y + 1);
}

}  // namespace
