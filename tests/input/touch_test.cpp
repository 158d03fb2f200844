// Tap regions: resolution of every region kind, pages, reach, taps turned into
// keys, rows and cells for the next frame, map repeats, drags, the last frame.
#include "input/touch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "platform/platform_pointer_events.h"
#include "platform/platform_window.h"
#include "support/headless.h"
#include "support/touch_frames.h"

namespace {

// Checks tap regions by registering them, ending a frame with or without a finger, and reading
// what came out: a key, a character, a row or a cell. Regions last for one frame, so a test that
// spans several registers its scene again before each frame end that needs it. Regions are given
// in design pixels and fingers in window pixels, which the fixture's picture makes twice as large;
// key-bar buttons are the exception and use window pixels. A table resolves single points without
// a finger, and the later tests play presses, holds and drags over several frames on an injected
// clock.
constexpr int kEsc = 256, kEnter = 257, kUp = 265, kDown = 264;

// A legacy window of 640 x 400 showing a 320 x 200 design at scale 2: one touch
// unit is 44 window pixels, 22 design pixels, so the reach is 12.
class TouchTest : public ::testing::Test {
   protected:
    // The whole layout is saved because tests change more than the mode. The picture is placed
    // before the two frame ends, which lift the finger and clear regions and taps left by an
    // earlier test.
    void SetUp() override {
        saved_ = g_layout;
        g_layout.modern = 0;
        platform_clock_inject(true);
        platform_clock_set(10.0);
        present_store_dst(0, 0, 640, 400, 2);
        end_frame_touch(false, 0, 0);
        end_frame();
    }
    // The finger is lifted and a frame ended while the clock is still injected, so no hold or
    // repeat carries over into the next test.
    void TearDown() override {
        end_frame_touch(false, 0, 0);
        end_frame();
        platform_input_reset();
        platform_clock_inject(false);
        g_layout = saved_;
    }
    // A tap at a design point, pressed and released over two frame ends with
    // the regions registered before each.
    void press(int dx, int dy) { end_frame_touch(true, 2 * dx, 2 * dy); }
    // Times are relative to the 10.0 set by SetUp.
    void at(double t) { platform_clock_set(10.0 + t); }

    // As a member it is built before SetUp and destroyed after TearDown, so the window is there
    // for both.
    ScopedHeadless window_{640, 400};
    Layout saved_;
};

// The return value and the three outputs of one resolution, kept together so that a single
// comparison checks all of them.
struct Resolved {
    bool hit;
    int id, row, key;
    bool operator==(const Resolved &o) const {
        return hit == o.hit && id == o.id && row == o.row && key == o.key;
    }
};

// Lets a failed comparison print the fields by name. It has to stay in the namespace of the type
// for the test framework to find it.
std::ostream &operator<<(std::ostream &os, const Resolved &r) {
    return os << "{hit " << r.hit << ", id " << r.id << ", row " << r.row << ", key " << r.key << "}";
}

// A miss also writes its outputs: id 0, row -1 and key 0. The same values fill the unused fields
// of a hit, so hit must be checked first.
constexpr Resolved kNothing{false, 0, -1, 0};
Resolved key_hit(int key) {
    return {true, 0, -1, key};
}
Resolved row_hit(int id, int row) {
    return {true, id, row, 0};
}

// The regions are a function because they must be registered anew for the frame of each case. The
// point is in design pixels.
struct ResolveCase {
    const char *name;
    std::function<void()> regions;
    int x, y;
    Resolved want;
};

// The order is the point of this scene: A is older than the page and is hidden by it, B is newer
// and stays reachable on top. The page covers x 100 to 199 and y 50 to 149.
void modal_page_scene() {
    ui_tile(0, 0, 50, 50, 'A');
    touch_page(100, 50, 100, 100, kEnter, kEsc, true);
    ui_tile(110, 60, 20, 20, 'B');
}

// Same page, but not modal: outside it the older button A still answers. The tap-anywhere key 300
// does not, although it was registered too.
void plain_page_scene() {
    ui_tile(0, 0, 50, 50, 'A');
    ui_dismiss_on_tap(300);
    touch_page(100, 50, 100, 100, kEnter, kEsc, false);
}

// The hero cell covers x 100 to 119 and y 80 to 99, and a tap is judged by its side of that cell.
// (90, 70) is left of 100 and above 80, so it means up-left. A centre key of 0 still counts as a
// hit, with no key to inject.
void map_scene(int centre_key) {
    ui_map(0, 0, 300, 200, 100, 80, 20, 20, centre_key);
}

// The reach of 12 is exclusive and counts from the nearest pixel of the region. A button at 100
// with width 20 ends at pixel 119, so x 130 is 11 away and hits while 131 is 12 away and misses;
// on the left, 89 hits and 88 misses. For a grid the row is -1 and the cell is asked for
// separately.
const std::vector<ResolveCase> kResolveCases = {
    {"key button", [] { ui_tile(10, 10, 20, 20, 'A'); }, 15, 15, key_hit('A')},
    {"first of two overlapping buttons",
     [] {
         // (20, 20) lies in both buttons, which start at 10 and 15 and are 20 wide. The one
         // registered first wins, not the one on top.
         ui_tile(10, 10, 20, 20, 'A');
         ui_tile(15, 15, 20, 20, 'B');
     },
     20, 20, key_hit('A')},
    {"priority button registered later",
     [] {
         // The bar button beats A, registered before it, as well as C, registered after it.
         ui_tile(10, 10, 20, 20, 'A');
         ui_bar(15, 15, 20, 20, 'B');
         ui_tile(15, 15, 20, 20, 'C');
     },
     20, 20, key_hit('B')},
    {"list row", [] { ui_tile_row(0, 50, 100, 10, 7, 3); }, 50, 55, row_hit(7, 3)},
    {"grid cell", [] { ui_grid(100, 100, 60, 40, 20, 10, 4); }, 145, 125, {true, 4, -1, 0}},
    {"grid of zero cells takes nothing",
     [] {
         // A cell size of zero or less gives no cell to divide by, so such a grid must not swallow
         // the tap: C, registered later on the same spot, gets it.
         ui_grid(100, 100, 60, 40, 0, 10, 4);
         ui_grid(100, 100, 60, 40, 20, -1, 5);
         ui_tile(100, 100, 60, 40, 'C');
     },
     110, 110, key_hit('C')},
    {"grid of zero cells alone", [] { ui_grid(100, 100, 60, 40, 20, 0, 4); }, 110, 110, kNothing},
    {"map up-left", [] { map_scene(0); }, 90, 70, key_hit(327)},
    {"map up", [] { map_scene(0); }, 110, 70, key_hit(328)},
    {"map up-right", [] { map_scene(0); }, 130, 79, key_hit(329)},
    {"map left", [] { map_scene(0); }, 99, 90, key_hit(324)},
    {"map hero cell without a key", [] { map_scene(0); }, 100, 80, key_hit(0)},
    {"map hero cell with a key", [] { map_scene(kEsc); }, 119, 99, key_hit(kEsc)},
    {"map right", [] { map_scene(0); }, 120, 90, key_hit(326)},
    {"map down-left", [] { map_scene(0); }, 10, 100, key_hit(321)},
    {"map down", [] { map_scene(0); }, 110, 199, key_hit(322)},
    {"map down-right", [] { map_scene(0); }, 299, 100, key_hit(323)},
    {"reach: 11 px left", [] { ui_tile(100, 100, 20, 20, 'A'); }, 89, 110, key_hit('A')},
    {"reach: 12 px left", [] { ui_tile(100, 100, 20, 20, 'A'); }, 88, 110, kNothing},
    {"reach: 11 px right", [] { ui_tile(100, 100, 20, 20, 'A'); }, 130, 110, key_hit('A')},
    {"reach: 12 px right", [] { ui_tile(100, 100, 20, 20, 'A'); }, 131, 110, kNothing},
    {"reach: 11 px above", [] { ui_tile(100, 100, 20, 20, 'A'); }, 110, 89, key_hit('A')},
    {"reach: a row nearby", [] { ui_tile_row(0, 50, 100, 10, 7, 3); }, 50, 65, row_hit(7, 3)},
    {"nearest of two",
     [] {
         // A ends at pixel 109 and B starts at 125. From x 118 that is 9 to A and 7 to B, so B is
         // taken.
         ui_tile(100, 100, 10, 10, 'A');
         ui_tile(125, 100, 10, 10, 'B');
     },
     118, 105, key_hit('B')},
    {"equal distances: the first",
     [] {
         // From x 117 both buttons are 8 away, and the order of registration settles it.
         ui_tile(100, 100, 10, 10, 'A');
         ui_tile(125, 100, 10, 10, 'B');
     },
     117, 105, key_hit('A')},
    {"modal page: outside over an older button", modal_page_scene, 10, 10, key_hit(kEsc)},
    {"modal page: outside near an older button", modal_page_scene, 60, 10, key_hit(kEsc)},
    {"modal page: a newer button inside", modal_page_scene, 120, 70, key_hit('B')},
    {"modal page: inside, nothing near", modal_page_scene, 180, 130, key_hit(kEnter)},
    {"modal page without an outside key",
     [] {
         // The outside key is 0, yet the tap does not fall through to A: a modal page blocks what
         // is older even when it has nothing to inject.
         ui_tile(0, 0, 50, 50, 'A');
         touch_page(100, 50, 100, 100, kEnter, 0, true);
     },
     10, 10, kNothing},
    {"plain page: outside over an older button", plain_page_scene, 10, 10, key_hit('A')},
    {"plain page: outside, nothing near", plain_page_scene, 250, 180, kNothing},
    {"plain page: inside hides older regions",
     [] {
         // This first A lies under the page, whose inside key wins at (120, 70). The scene
         // registers a second A elsewhere, which plays no part here.
         ui_tile(100, 50, 50, 50, 'A');
         plain_page_scene();
     },
     120, 70, key_hit(kEnter)},
    {"no page: the tap-anywhere key", [] { ui_dismiss_on_tap(300); }, 250, 180, key_hit(300)},
    {"a scroll area is no tap target", [] { ui_scroll(0, 0, 100, 100, 8); }, 50, 50, kNothing},
    {"a key-bar button is no design region", [] { touch_key_bar_region(0, 0, 50, 50, 'A', false); }, 10, 10,
     kNothing},
};

}  // namespace

TEST_F(TouchTest, EveryRegionKindResolvesAsATapWould) {
    // The reach cases in the table are worked out for a unit of 22, so their numbers mean nothing
    // if this fails.
    ASSERT_EQ(touch_unit_design(), 22);
    for (const ResolveCase &c : kResolveCases) {
        c.regions();
        // Closes the frame: the resolve call below looks at the regions of the last finished
        // frame, not at those being registered.
        end_frame();
        // -5 is no valid result, so an output that was left unwritten shows up as a mismatch.
        Resolved got{false, -5, -5, -5};
        got.hit = touch_last_resolve(c.x, c.y, &got.id, &got.row, &got.key);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST_F(TouchTest, ATapInjectsItsKeyForTheNextFrameOnly) {
    // The region has to exist before the press, because the tap is resolved at the frame end
    // against what was registered up to then.
    ui_tile(10, 10, 20, 20, 'A');
    press(15, 15);
    EXPECT_TRUE(input_key_pressed('A'));
    EXPECT_EQ(frame_keys(), std::vector<int>{'A'});
    ui_tile(10, 10, 20, 20, 'A');
    end_frame_touch(true, 30, 30);  // still down: no new tap
    EXPECT_FALSE(input_key_pressed('A'));
    end_frame_touch(false, 30, 30);
    EXPECT_FALSE(input_key_pressed('A'));
}

TEST_F(TouchTest, TappedRowsAndCellsLastOneFrameAndCanBeForgotten) {
    ui_tile_row(0, 50, 100, 10, 7, 3);
    press(50, 55);
    EXPECT_EQ(touch_tapped_row(7), 3);
    EXPECT_EQ(touch_tapped_row(8), -1);
    // Id 0 is what a resolution without a row or cell carries, so asking for it finds no row.
    EXPECT_EQ(touch_tapped_row(0), -1);
    touch_forget_tap();
    EXPECT_EQ(touch_tapped_row(7), -1);
    // The finger is lifted here so that the next press counts as a new tap and not as a hold.
    end_frame_touch(false, 0, 0);

    ui_grid(100, 100, 60, 40, 20, 10, 4);
    // The cell is counted from the grid's corner: (145 - 100) / 20 and (125 - 100) / 10 both give
    // 2. The tap injects no key.
    press(145, 125);
    int cx = -1, cy = -1;
    EXPECT_FALSE(touch_tapped_cell(5, &cx, &cy));
    ASSERT_TRUE(touch_tapped_cell(4, &cx, &cy));
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 2);
    EXPECT_TRUE(frame_keys().empty());
    end_frame_touch(false, 0, 0);
    EXPECT_FALSE(touch_tapped_cell(4, nullptr, nullptr));
}

TEST_F(TouchTest, AHeldMapPressRepeatsUntilItHitsSomethingElse) {
    // The map is 240 wide here so that the button at 250 lies clear of it; on a wider map,
    // registered first, the map would take the tap.
    auto map = [] { ui_map(0, 0, 240, 200, 100, 80, 20, 20, 0); };
    struct Step {
        double t;
        bool on_button;  // the finger slid onto a button registered this frame
        std::vector<int> keys;
    };
    // The first repeat is due 0.35 s after the press: 0.34 is too early. Later ones follow about
    // 0.15 s apart, so 0.49 gives nothing and 0.501 does. The repeat due by 0.66 lands on B and
    // injects it once. That ends the repeating, so going back to the map at 1.2 stays silent
    // although the finger never left.
    const Step steps[] = {
        {0.0, false, {327}}, {0.2, false, {}},      {0.34, false, {}}, {0.35, false, {327}},
        {0.49, false, {}},   {0.501, false, {327}}, {0.64, false, {}}, {0.66, true, {'B'}},
        {0.82, true, {}},    {1.2, false, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.t);
        at(s.t);
        map();
        ui_tile(250, 150, 40, 40, 'B');
        end_frame_touch(true, s.on_button ? 2 * 260 : 2 * 90, s.on_button ? 2 * 160 : 2 * 70);
        EXPECT_EQ(frame_keys(), s.keys);
    }
}

TEST_F(TouchTest, TheHeroCellWithoutAKeyStartsNoRepeats) {
    at(0.0);
    ui_map(0, 0, 300, 200, 100, 80, 20, 20, 0);
    // The press hits the hero cell but yields no key, so there is nothing to repeat. At 0.5 s a
    // repeat would be due, and a new press at the later point would mean up-left; neither happens.
    press(105, 85);
    EXPECT_TRUE(frame_keys().empty());
    at(0.5);
    ui_map(0, 0, 300, 200, 100, 80, 20, 20, 0);
    end_frame_touch(true, 2 * 90, 2 * 70);  // slid up-left while held
    EXPECT_TRUE(frame_keys().empty());
}

TEST_F(TouchTest, AShortDragIsATapAtThePressPoint) {
    auto scene = [] {
        // The scroll area covers the button, so a press there may be the start of a drag, and the
        // key has to wait until the release decides.
        ui_scroll(0, 0, 320, 200, 8);
        ui_tile(90, 90, 20, 20, 'A');
    };
    scene();
    press(100, 100);
    EXPECT_TRUE(frame_keys().empty()) << "a press in a scroll area waits for the release";
    scene();
    end_frame_touch(true, 200, 220);  // 10 px down
    EXPECT_TRUE(frame_keys().empty());
    scene();
    // The key comes from the press point (100, 100), inside the button's 90 to 109, not from the
    // release point at y 110. The scene is registered once more because the release is resolved
    // against this frame's regions.
    end_frame_touch(false, 200, 220);
    EXPECT_EQ(frame_keys(), std::vector<int>{'A'});
}

TEST_F(TouchTest, ALongDragStepsOneKeyAFrame) {
    struct Case {
        int from_y, to_y;
        int key;
    };
    // A drag downwards gives the up key and one upwards the down key, so the list follows the
    // finger.
    for (const Case &c : {Case{50, 80, kUp}, Case{150, 120, kDown}}) {
        SCOPED_TRACE(c.key);
        ui_scroll(0, 0, 320, 200, 8);
        press(100, c.from_y);
        std::vector<int> keys;
        // 30 px over rows of 8 make three whole steps with 6 px left over. They come out one a
        // frame, so two of the five frames stay empty.
        for (int frame = 0; frame < 5; frame++) {
            ui_scroll(0, 0, 320, 200, 8);
            // The button sits around the press point, so a release wrongly taken for a tap would
            // show up as an A.
            ui_tile(90, c.from_y - 10, 20, 20, 'A');
            end_frame_touch(true, 200, 2 * c.to_y);
            std::vector<int> got = frame_keys();
            EXPECT_LE(got.size(), 1u);
            keys.insert(keys.end(), got.begin(), got.end());
        }
        EXPECT_EQ(keys, std::vector<int>(3, c.key));
        ui_tile(90, c.from_y - 10, 20, 20, 'A');
        end_frame_touch(false, 200, 2 * c.to_y);
        EXPECT_TRUE(frame_keys().empty()) << "a drag that moved is no tap";
    }
}

TEST_F(TouchTest, KeyBarButtonsAreTriedFirstInWindowPixels) {
    // Outside the picture only key-bar buttons answer.
    present_store_dst(100, 0, 440, 400, 2);
    // The last argument chooses the queue: false injects a key, true a character. Both buttons lie
    // left of the picture, which now starts at window x 100.
    touch_key_bar_region(0, 0, 60, 40, 'K', false);
    touch_key_bar_region(0, 300, 60, 40, 'q', true);
    ui_dismiss_on_tap('Z');
    end_frame_touch(true, 10, 10);
    EXPECT_EQ(frame_keys(), std::vector<int>{'K'});
    end_frame_touch(false, 10, 10);
    touch_key_bar_region(0, 300, 60, 40, 'q', true);
    end_frame_touch(true, 10, 310);
    EXPECT_TRUE(frame_keys().empty());
    EXPECT_EQ(frame_chars(), std::vector<int>{'q'});
    end_frame_touch(false, 10, 10);
    ui_dismiss_on_tap('Z');
    end_frame_touch(true, 10, 200);  // left of the picture, no bar there
    EXPECT_TRUE(frame_keys().empty());
    end_frame_touch(false, 10, 10);
    ui_dismiss_on_tap('Z');
    // x 110 is inside the picture, at design x (110 - 100) / 2 = 5, so the tap-anywhere key
    // answers here. At x 10 it did not.
    end_frame_touch(true, 110, 200);
    EXPECT_EQ(frame_keys(), std::vector<int>{'Z'});
}

TEST_F(TouchTest, The97thRegionOfAFrameIsDropped) {
    // The filler regions fill the table from the screen corner, far out of reach of (210, 110), so
    // a hit there could come only from the extra button.
    for (int i = 0; i < TOUCH_MAX_REGIONS; i++)
        ui_tile(0, 0, 1, 1, 'A');
    ui_tile(200, 100, 20, 20, 'B');
    end_frame();
    EXPECT_FALSE(touch_last_resolve(210, 110, nullptr, nullptr, nullptr));
    EXPECT_FALSE(touch_last_key_rect('B', nullptr, nullptr, nullptr, nullptr));
}

TEST_F(TouchTest, LastFrameQueriesOutliveTheNextFramesRegistrations) {
    ui_tile(10, 10, 20, 20, 'A');
    ui_tile_row(0, 50, 100, 10, 7, 3);
    touch_page(5, 5, 200, 100, 'I', 'O', true);
    end_frame();
    // The same key at another place: a query that read the unfinished frame would return 50, 60 in
    // place of 10, 10.
    ui_tile(50, 60, 30, 30, 'A');  // the next frame has begun registering
    int x, y, w, h;
    ASSERT_TRUE(touch_last_key_rect('A', &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 10, 20, 20}));
    ASSERT_TRUE(touch_last_row_rect(7, 3, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 50, 100, 10}));
    EXPECT_FALSE(touch_last_row_rect(7, 4, nullptr, nullptr, nullptr, nullptr));
    // The page covers x 5 to 204 and y 5 to 104, so this point gets the inside key and (300, 150)
    // the outside one.
    EXPECT_EQ(touch_last_page_key(50, 50), 'I');
    EXPECT_EQ(touch_last_page_key(300, 150), 'O');
    end_frame();
    // -1 means that the last frame had no page. It differs from the 0 below, where a plain page
    // exists but has no key for a tap outside it.
    EXPECT_EQ(touch_last_page_key(50, 50), -1);
    touch_page(5, 5, 200, 100, 'I', 'O', false);
    end_frame();
    EXPECT_EQ(touch_last_page_key(300, 150), 0);
}

TEST_F(TouchTest, ModernButtonsGrowOnlyWhereSmallerThanATouchUnit) {
    g_layout.modern = 1;
    // max(8 + 8, 24 / 2 - 2) is max(16, 10), which gives the unit of 16 that the table below is
    // built on.
    g_layout.tile_h = 24;  // modern rows: max(text 8 + 8, 24 / 2 - 2), touch or not
    const int unit = touch_unit_design();
    ASSERT_EQ(unit, 16);
    struct Case {
        int x, y, w, h;
        int want_x, want_y, want_w, want_h;
    };
    // A side of 10 grows by 6, that is 3 each way, so 100 becomes 97. In the last row 4 grows by
    // 12, which would put the corner at (-1, -3); it is moved to (0, 0) and the size stays 16.
    const Case cases[] = {
        {100, 100, 10, 10, 97, 97, 16, 16},    // both axes grow around the centre
        {100, 100, 40, 10, 100, 97, 40, 16},   // a wide button keeps its width
        {100, 100, 10, 60, 97, 100, 16, 60},   // a tall one its height
        {100, 100, 80, 30, 100, 100, 80, 30},  // a big one stays as it is
        {5, 3, 4, 4, 0, 0, 16, 16},            // growth never leaves the screen's top-left
    };
    for (const Case &c : cases) {
        ui_button(c.x, c.y, c.w, c.h, 'A');
        end_frame();
        int x, y, w, h;
        ASSERT_TRUE(touch_last_key_rect('A', &x, &y, &w, &h));
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.want_x, c.want_y, c.want_w, c.want_h}))
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    g_layout.modern = 0;
    ui_button(100, 100, 10, 10, 'A');
    end_frame();
    int w = 0;
    ASSERT_TRUE(touch_last_key_rect('A', nullptr, nullptr, &w, nullptr));
    EXPECT_EQ(w, 10) << "legacy buttons are drawn as they are";
}

// Stands outside the fixture because it needs a real window and mouse events, so it saves and
// restores the layout itself.
TEST(TouchDesktop, UnderForcedTouchTheLeftMouseButtonIsTouchPointZero) {
    const Layout saved = g_layout;
    g_layout.modern = 0;
    ASSERT_TRUE(frame_host_window_open(640, 400, "touch")) << "needs SDL_VIDEODRIVER=dummy or a display";
    present_store_dst(0, 0, 640, 400, 2);
    // One full click, returning whether a finger was seen and whether the button's key was
    // pressed. Window point (100, 50) is design point (50, 25), inside the button. The release is
    // polled too, so that the next click starts as a new press.
    auto click = [](bool force) {
        if (force) input_host_force_touch();
        ui_tile(40, 20, 20, 20, 'A');
        EXPECT_TRUE(platform_push_left_button(true, 100, 50));
        end_frame();
        int x = -1, y = -1;
        const bool down = input_touch_down(&x, &y);
        const bool pressed = input_key_pressed('A');
        EXPECT_TRUE(platform_push_left_button(false, 100, 50));
        end_frame();
        EXPECT_FALSE(input_touch_down(nullptr, nullptr));
        if (down) {
            EXPECT_EQ((std::vector<int>{x, y}), (std::vector<int>{100, 50}));
        }
        return std::make_pair(down, pressed);
    };
    // Forced touch cannot be taken back. If an earlier test in this process has turned it on, the
    // plain mouse can no longer be checked and is skipped.
    if (!input_touch_device()) {
        EXPECT_EQ(click(false), std::make_pair(false, false)) << "a plain desktop mouse is no finger";
    }
    EXPECT_EQ(click(true), std::make_pair(true, true));
    platform_input_reset();
    frame_host_window_close();
    g_layout = saved;
}
