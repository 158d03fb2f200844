// Battles of the default pack on a headless surface: the pack (or a modern
// copy of it) loaded as the shell loads it, its sprites, a render target, a
// game with a chosen army and a wandering band of the world to fight, key
// scripts spread over frames, and the frame pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "combat/combat_engine.h"
#include "combat/combat_targets.h"
#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "platform/platform_image.h"
#include "platform/platform_input.h"
#include "platform/platform_render.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/combat_input.h"
#include "screens/combat_render.h"
#include "screens/views.h"
#include "support/headless.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"
#include "world/game.h"
#include "world/new_game.h"

// Writes the default pack's game.json with the render mode switched to modern
// into the folder, to be stacked over the default pack itself.
std::string battle_modern_pack_write(const TempDir &dir);

class BattleScreen {
   public:
    // window_w x window_h is the headless surface the frames are presented in.
    explicit BattleScreen(bool modern = false, int window_w = 640, int window_h = 400);
    ~BattleScreen();
    BattleScreen(const BattleScreen &) = delete;
    BattleScreen &operator=(const BattleScreen &) = delete;

    bool ok() const { return ok_; }
    Resources *res() const { return pack_ ? pack_->res() : nullptr; }
    Game *game() { return &game_; }
    SpriteBank *sprites() { return &sprites_; }
    RenderTarget *target() { return &target_; }

    // Replaces the hero's army (the other slots become empty).
    void army(std::initializer_list<std::pair<const char *, int>> stacks);
    // The first living band of the hero's zone; false when there is none.
    bool first_foe(CombatTarget *out);
    // A band of our own choosing.
    CombatTarget band(std::initializer_list<std::pair<const char *, int>> stacks, const char *name = "Test band");

    // The field of `state` drawn alone into the target.
    void draw_field(const CombatState *state);
    // One whole frame (field and overlays) into the target.
    void draw_frame(CombatState *state);
    uint64_t target_hash();
    PackedRgba pixel(int x, int y);
    // Writes the target as <name>.png into $TALLOWMARK_FRAME_DIR when it is set.
    void dump(const std::string &name);

   private:
    bool ok_ = false;
    std::unique_ptr<ScopedHeadless> headless_;
    std::unique_ptr<TempDir> modern_dir_;
    bool lower_pushed_ = false;
    std::unique_ptr<ToolkitPack> pack_;
    SpriteBank sprites_{};
    RenderTarget target_{};
    Game game_{};
    std::vector<GarrisonSlot> bands_;
};

// Key presses spread over frames: each press arrives `after` polls behind the
// one before it.
struct KeyScript {
    void press(int key, int after = 1) {
        wait(after);
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
    // The key pressed and let go while the modifier key is held.
    void chord(int modifier, int key, int after = 1) {
        wait(after);
        platform_inject_key(modifier, true);
        platform_inject_key(key, true);
        platform_inject_key(key, false);
        platform_inject_key(modifier, false);
    }
    void wait(int polls) {
        if (polls > 0) platform_inject_wait(polls);
    }
    // A window close that arrives only if the script outlives the battle.
    void close_after(int polls) {
        platform_inject_wait(polls);
        platform_inject_close();
    }
};

// An injected clock that moves on one sixtieth of a second a frame, for the
// life of the object.
class FrameClock {
   public:
    explicit FrameClock(double step = 1.0 / 60.0) {
        platform_clock_inject(true);
        platform_clock_frame_step(step);
    }
    ~FrameClock() { platform_clock_inject(false); }
    FrameClock(const FrameClock &) = delete;
    FrameClock &operator=(const FrameClock &) = delete;
};
