// Whole adventure frames of the default pack drawn headless at fixed states,
// pinned by golden hashes and probed where a fault would show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "adventure/adventure_step.h"
#include "screens/adventure_frame_fixture.h"

namespace {

TEST(AdventureFrameTest, Start) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    f.draw();
    Pixels p(f.target());
    AdventureFrame::keep(p, "start");
}

}  // namespace

namespace {
TEST(AdventureFrameTest, Walk) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    std::printf("hero %d,%d zone %s map %dx%d\n", f.game().x, f.game().y, f.game().zone, f.map().width, f.map().height);
    for (int y = 44; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) {
            const MapTile *t = MapGetTile(&f.map(), x, y);
            char c = ".FM~D="[t->terrain];
            if (t->interaction) c = 'a' + t->interaction - 1;
            if (t->blocked && !t->interaction && t->terrain == 0) c = '#';
            std::printf("%c", c);
        }
        std::printf("  %d\n", y);
    }
    const int moves[][2] = {{0, 1}, {0, 1}, {1, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    int i = 0;
    for (auto &m : moves) {
        bool moved = GameStep(&f.game(), &f.map(), &f.fog(), f.res(), m[0], m[1]);
        std::printf("step %d,%d moved %d -> %d,%d flow %d dialog %d prompt %d\n", m[0], m[1], moved, f.game().x, f.game().y, pending_flow, dialog_is_active(), prompt_is_active());
        f.draw();
        Pixels p(f.target());
        AdventureFrame::keep(p, "walk" + std::to_string(i++));
    }
}
}  // namespace
