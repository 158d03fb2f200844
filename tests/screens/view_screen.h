// The views over a game of the default pack on a headless surface: the
// legacy default pack, or the tests' modern pack (native 960 x 540, TrueType
// text) stacked over it; its sprites, tiles, a design-size target, a game of
// one world with its map and fog, whole frames drawn as the play loop draws
// them, and the input of the frame that follows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/play_loop.h"
#include "gfx/gfx.h"
#include "gfx/sprite_bank.h"
#include "support/headless.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "screens/views.h"

enum class ViewMode { Legacy, Modern };

inline const char *view_mode_name(ViewMode m) {
    return m == ViewMode::Legacy ? "legacy" : "modern";
}

class ViewScreen {
   public:
    explicit ViewScreen(ViewMode mode, int world = 1);
    ~ViewScreen();
    ViewScreen(const ViewScreen &) = delete;
    ViewScreen &operator=(const ViewScreen &) = delete;

    bool ok() const { return ok_; }
    bool modern() const { return mode_ == ViewMode::Modern; }
    Resources *res() const { return pack_ ? pack_->res() : nullptr; }
    Game *game() { return &game_; }
    Map *map() { return &map_; }
    Fog *fog() { return &fog_; }
    SpriteBank *sprites() { return &sprites_; }
    RenderTarget *target() { return &target_; }

    // A hero well into his quest: gold, leadership, magic with charges,
    // artifacts, caught villains, a contract, discovered continents, an
    // army of three stacks, the towns and castles of his continent visited.
    void showcase();

    // One whole adventure frame (chrome, map, HUD, rail, overlays) into the
    // target; its tap regions are this frame's until the next frame ends.
    void frame();
    // The same, read back.
    std::unique_ptr<Pixels> picture();
    // The frame's picture checked against its golden (named by the mode) and
    // written to $TALLOWMARK_FRAME_DIR when set.
    std::string golden(const std::string &name);

    // Ends the frame with these keys pressed, so that the next reader sees
    // them; the same with gamepad buttons, and with a tap at a design point
    // (taps resolve against the regions of the last drawn frame).
    void keys(std::initializer_list<int> keys);
    void pad(std::initializer_list<int> buttons);
    void tap(int x, int y);
    // The centre of a tap row registered by the last frame; false when none.
    bool row_centre(int list, int row, int *x, int *y);
    // Draws a frame, finds the row there, draws the frame again and ends it
    // with a tap on the row: the next reader sees it tapped.
    bool tap_row(int list, int row);
    // Draws a frame and ends it with no input.
    void quiet_frame();

   private:
    ViewMode mode_;
    bool ok_ = false;
    std::unique_ptr<ScopedHeadless> headless_;
    std::unique_ptr<TempDir> modern_dir_;
    bool lower_pushed_ = false;
    std::unique_ptr<ToolkitPack> pack_;
    SpriteBank sprites_{};
    RenderTarget target_{};
    Game game_{};
    Map map_{};
    Fog fog_{};
};

// The real play loop over a view screen's game, on an injected clock that
// moves on a sixtieth of a second before each frame.
class ViewLoop {
   public:
    explicit ViewLoop(ViewScreen &screen);
    ~ViewLoop();
    ViewLoop(const ViewLoop &) = delete;
    ViewLoop &operator=(const ViewLoop &) = delete;

    // One frame; false when the loop has ended.
    bool frame();
    bool frames(int n);
    // The key goes down and up before the next poll: the frame after the
    // next one sees it (the next frame's end polls it).
    static void press(int key);

    PlayLoop loop{};
    MenuContext menu{};
    bool quit = false;
    bool new_game = false;
    bool settled = true;
};

// Skips a test that needs the default pack when it is not built.
#define VIEW_SCREEN_OR_SKIP(screen)                                          \
    do {                                                                     \
        if (!(screen).ok()) GTEST_SKIP() << "the default pack is not built"; \
    } while (0)
