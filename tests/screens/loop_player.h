// A player at the keyboard and the touch screen of one adventure frame set-up:
// the real play loop over it with the platform's injected clock and input.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "app/play_loop.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"
#include "screens/adventure_frame_fixture.h"

class Player {
   public:
    // The menu callbacks are the shell's when given; the first frame runs.
    explicit Player(AdventureFrame &f, const MenuActions *actions = nullptr) : f_(f) {
        platform_clock_inject(true);
        platform_clock_set(100.0);
        platform_input_reset();
        menu_ = MenuContext{&f.game(), &f.map(), &f.fog(), f.res(), f.game().x, f.game().y, &quit_, true, 0};
        std::snprintf(menu_.start_zone, sizeof menu_.start_zone, "%s", f.game().zone);
        loop_.context =
            ShellContext{&f.game(), &f.map(), &f.fog(), f.res(), &f.sprites(), &f.target(), &quit_};
        loop_.menu = &menu_;
        loop_.actions = actions;
        loop_.new_game_requested = &new_game_;
        loop_.audio_settled = &audio_settled_;
        frame();
    }
    ~Player() {
        platform_input_reset();
        platform_clock_inject(false);
    }

    // One frame of the loop, a sixtieth of a second later; false when the
    // loop has ended.
    bool step() {
        platform_clock_advance(1.0 / 60.0);
        return play_loop_frame(&loop_);
    }
    void frame() { ASSERT_TRUE(step()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // A key pressed during one frame and released in the next, with a few
    // frames after it.
    void press(int key) {
        platform_inject_key(key, true);
        frame();
        platform_inject_key(key, false);
        frame();
        frame();
    }

    // A touch at a design point of the frame last drawn, and its release.
    void tap(int x, int y) {
        platform_inject_touch(true, float(x), float(y));
        frame();
        platform_inject_touch(false, float(x), float(y));
        frame();
        frame();
    }

    AdventureFrame &f_;
    PlayLoop loop_{};
    MenuContext menu_{};
    bool quit_ = false;
    bool new_game_ = false;
    bool audio_settled_ = false;
};
