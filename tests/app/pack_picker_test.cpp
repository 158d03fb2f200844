// The pack picker: its step rules, its rows and taps, its labels, and its own
// window driven by injected keys, taps and the close button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pack_picker.h"
#include "input/frame_host.h"
#include "pack/pack_tools.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_image.h"
#include "platform/platform_render.h"
#include "platform/platform_window.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace {

// Tests the picker from its plain rules outward: the step, scroll and layout functions on bare
// structs, then a drawn frame read back pixel by pixel, then the whole flow in a window fed with
// injected events. One frame's input goes through pack_select_step, which moves the cursor or ends
// the choice. pack_select_scroll then has to bring the first shown row into line with the cursor
// before rows are drawn or taps are looked up. Inputs start with chosen at -1, because a zeroed
// struct would already pick row 0.
PackSelectInput none() {
    PackSelectInput in = {};
    in.chosen = -1;
    return in;
}

TEST(PackSelectStep, AppliesOneFrameOfInput) {
    struct Case {
        const char *what;
        int cursor;
        int count;
        PackSelectInput in;
        int cursor_after;
        bool done;
        bool cancelled;
    };
    // Each case sets only the fields it is about, on top of an input in which nothing happened.
    auto with = [](auto set) {
        PackSelectInput in = none();
        set(in);
        return in;
    };
    // Movement is applied before confirm: from row 0, down and confirm together end on row 1. Both
    // ways of cancelling set done as well as cancelled, so a caller has to look at cancelled
    // before it uses the cursor.
    const Case cases[] = {
        {"nothing", 1, 3, none(), 1, false, false},
        {"up on the first row wraps to the last", 0, 3, with([](auto &i) { i.up = true; }), 2, false, false},
        {"down on the last row wraps to the first", 2, 3, with([](auto &i) { i.down = true; }), 0, false, false},
        {"a digit only moves the highlight", 0, 3, with([](auto &i) { i.chosen = 2; }), 2, false, false},
        {"a row past the list is ignored", 0, 3, with([](auto &i) { i.chosen = 3; }), 0, false, false},
        {"confirm ends on the cursor", 1, 3, with([](auto &i) { i.confirm = true; }), 1, true, false},
        {"down then confirm in one frame", 0, 3, with([](auto &i) { i.down = i.confirm = true; }), 1, true, false},
        {"escape cancels", 1, 3, with([](auto &i) { i.escape = true; }), 1, true, true},
        {"closing the window cancels, even with a confirm",
         1, 3, with([](auto &i) { i.close = i.confirm = true; }), 1, true, true},
    };
    for (const Case &c : cases) {
        PackSelectState state = {c.cursor, false, false, 0};
        pack_select_step(&state, &c.in, c.count);
        EXPECT_EQ(state.cursor, c.cursor_after) << c.what;
        EXPECT_EQ(state.done, c.done) << c.what;
        EXPECT_EQ(state.cancelled, c.cancelled) << c.what;
    }
    // With no rows there is nothing to confirm, so the picker must not report that it is done.
    PackSelectState empty = {0, false, false, 0};
    PackSelectInput confirm = none();
    confirm.confirm = true;
    pack_select_step(&empty, &confirm, 0);
    EXPECT_FALSE(empty.done);
    // There is nothing to compare after a null state: the call only has to return.
    pack_select_step(nullptr, &confirm, 3);
}

TEST(PackSelectRows, TapsLandOnTheRowBands) {
    // Three rows of 48 pixels centred in the 400-pixel window start at 128.
    const PackPickerLayout l = pack_select_layout(3, 640, 400);
    EXPECT_EQ(l.list_top, 128);
    EXPECT_EQ(l.shown, 3);
    PackSelectState state = {0, false, false, 0};
    // The bands include their first pixel and exclude the one past their end. Across, they run
    // from 100 to 539. Down, y 175 is (175 - 128) / 48 = row 0, 176 is row 1, 271 is still row 2,
    // and 272 is below the list.
    struct Case {
        int x, y, row;
    } cases[] = {
        {99, 130, -1}, {100, 130, 0}, {539, 130, 0}, {540, 130, -1}, {300, 127, -1},
        {300, 175, 0}, {300, 176, 1}, {300, 271, 2}, {300, 272, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pack_select_row_at(&state, l, 3, c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(PackSelectRows, ALongListScrollsWithTheCursor) {
    // Twelve packs do not fit the window: the rows shown scroll with the cursor.
    const int count = 12;
    const PackPickerLayout l = pack_select_layout(count, 640, 400);
    // If all twelve rows fitted, nothing would scroll and the checks below would prove nothing.
    ASSERT_LT(l.shown, count);
    const int last = l.shown - 1;
    PackSelectState state = {0, false, false, 0};
    PackSelectInput up = none();
    up.up = true;
    pack_select_step(&state, &up, count);
    // The step wrapped the cursor from row 0 to row 11. Scrolling moves the first shown row just
    // far enough to make row 11 the bottom one.
    pack_select_scroll(&state, count, l.shown);
    EXPECT_EQ(state.cursor, 11);
    EXPECT_EQ(state.first, count - l.shown);
    // A tap on the top band is the first row shown, not the first row.
    EXPECT_EQ(pack_select_row_at(&state, l, count, 300, l.list_top + 1), count - l.shown);
    // A tap gives the first shown row plus the band: (12 - shown) + (shown - 1) = 11.
    EXPECT_EQ(pack_select_row_at(&state, l, count, 300, l.list_top + last * 48 + 1), 11);
    EXPECT_EQ(pack_select_row_at(&state, l, count, 300, l.list_top + l.shown * 48 + 1), -1) << "below the rows";
    PackSelectInput down = none();
    down.down = true;
    // Down from row 11 wraps to row 0, and the scroll has to follow all the way back to the top.
    pack_select_step(&state, &down, count);
    pack_select_scroll(&state, count, l.shown);
    EXPECT_EQ(state.cursor, 0);
    EXPECT_EQ(state.first, 0);
}

// At any number of packs and in the smallest window and larger ones, the
// title, every row shown and the hint lie inside the window and apart.
TEST(PackSelectRows, TheTitleTheRowsAndTheHintStayApart) {
    const struct {
        int w, h;
    } windows[] = {{640, 400}, {320, 200}, {800, 600}, {1920, 1080}};
    for (const auto &win : windows) {
        for (int count = 1; count <= 30; ++count) {
            SCOPED_TRACE(std::to_string(count) + " packs in " + std::to_string(win.w) + "x" + std::to_string(win.h));
            const PackPickerLayout l = pack_select_layout(count, win.w, win.h);
            // A window smaller than 640 by 400 is laid out as if it had that size, so the 320 by
            // 200 case is measured against 640 by 400.
            const int w = std::max(win.w, 640), h = std::max(win.h, 400);
            EXPECT_GE(l.shown, 1);
            EXPECT_LE(l.shown, count);
            EXPECT_GT(l.title_bottom, l.title_y);
            EXPECT_LT(l.title_bottom, l.panel_y) << "the title stands above the panel";
            // The panel reaches 6 pixels below the last row shown.
            EXPECT_EQ(l.panel_y + l.panel_h, l.list_top + l.shown * l.row_h + 6);
            EXPECT_LT(l.panel_y + l.panel_h, l.hint_y) << "the hint stands below the panel";
            EXPECT_LE(l.hint_bottom, h) << "the hint is inside the window";
            EXPECT_GE(l.panel_x, 0);
            EXPECT_LE(l.panel_x + l.panel_w, w);
            EXPECT_GE(l.row_x, l.panel_x);
            EXPECT_LE(l.row_x + l.row_w, l.panel_x + l.panel_w);
            // Four rows take 192 pixels, so the list starts at (400 - 192) / 2 = 104; a single row
            // starts at 176.
            if (count <= 4 && w == 640 && h == 400) {
                EXPECT_EQ(l.shown, count) << "a short list is shown whole";
                EXPECT_EQ(l.list_top, (400 - count * 48) / 2) << "and centred in the window";
            }
        }
        EXPECT_GT(pack_select_layout(30, win.w, win.h).shown, 1);
    }
    EXPECT_GT(pack_select_layout(30, 1920, 1080).shown, pack_select_layout(30, 640, 400).shown)
        << "a taller window shows more rows";
}

TEST(PackSelectRows, ALongNameIsCutToItsRow) {
    const PackPickerLayout l = pack_select_layout(3, 640, 400);
    EXPECT_EQ(pack_select_fit_label("Garnovel", l), "Garnovel") << "a name that fits stays whole";
    EXPECT_EQ(pack_select_fit_label("", l), "");
    // One name is a single unbroken run of a wide letter and the other has spaces, so the cut
    // cannot depend on finding a word break.
    const std::string longest(63, 'W');
    const std::string words = "The Very Long Name Of A Pack That Somebody Made For Their Friends";
    for (const std::string &name : {longest, words}) {
        SCOPED_TRACE(name);
        const std::string shown = pack_select_fit_label(name.c_str(), l);
        // Three dots and at least one letter. This has to stop the test, because size() - 3 would
        // wrap round on a shorter string.
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        const std::string kept = shown.substr(0, shown.size() - 3);
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "the name's own beginning";
        EXPECT_LT(kept.size(), name.size());
        EXPECT_FALSE(kept.empty());
    }
}

// The picker's frame as the window shows it: twelve packs, some named at
// the greatest length a pack name has, in the picker's own window size.
TEST(PackPickerScreen, TwelveLongNamesLeaveTheTitleAndTheHintClear) {
    ScopedHeadless surface(640, 400);
    ASSERT_TRUE(surface.ok());
    std::vector<std::string> labels;
    for (int i = 0; i < 12; ++i)
        labels.push_back(i % 3 == 0 ? std::string(63, 'W') : "Pack number " + std::to_string(i + 1));
    const int count = static_cast<int>(labels.size());
    const PackPickerLayout l = pack_select_layout(count, 640, 400);
    // Rows 0, 3, 6 and 9 carry the 63-letter names, so the cursor stands on a long one.
    PackSelectState state = {3, false, false, 0};
    pack_select_scroll(&state, count, l.shown);
    PickerFont big(28), small(18);
    pack_select_draw(big, small, state, labels.data(), count);
    Image image{};
    ASSERT_TRUE(platform_screen_read(&image));
    Pixels p(image);
    // The frame is written to disk only when the variable names a folder; the checks do not depend
    // on it.
    if (const char *dir = std::getenv("TALLOWMARK_FRAME_DIR"))
        platform_png_write((std::string(dir) + "/pack_picker_twelve_long_names.png").c_str(), p.image());

    // Packs red in the lowest byte and opaque alpha in the highest: (16, 16, 32) becomes
    // 0xff201010.
    auto rgb = [](unsigned r, unsigned g, unsigned b) { return 0xff000000u | (b << 16) | (g << 8) | r; };
    // Pixels are compared for exact equality, so these values have to follow any change to the
    // colours pack_select_draw uses. With a stale panel colour, the checks that expect no panel
    // pixels would pass without testing anything.
    const PackedRgba background = rgb(16, 16, 32), panel = rgb(12, 14, 30), ring = rgb(200, 160, 60);
    // Counts matching pixels, with y1 and x1 left out, so neighbouring areas can share an edge
    // without counting it twice.
    auto count_in = [&](int y0, int y1, int x0, int x1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pred(p.at(x, y)) ? 1 : 0;
        return n;
    };
    auto panel_colour = [&](PackedRgba c) { return c == panel || c == ring; };
    auto ink = [&](PackedRgba c) { return c != background; };
    EXPECT_GT(count_in(l.title_y, l.title_bottom, 0, 640, ink), 0) << "the title is drawn";
    EXPECT_EQ(count_in(0, l.title_bottom, 0, 640, panel_colour), 0) << "nothing of the panel over the title";
    EXPECT_GT(count_in(l.hint_y, l.hint_bottom, 0, 640, ink), 0) << "the hint is drawn";
    // Goes down to the window's bottom edge and not just to hint_bottom, so a panel that showed
    // again below the hint would fail too.
    EXPECT_EQ(count_in(l.hint_y, 400, 0, 640, panel_colour), 0) << "nothing of the panel over the hint";
    // Each row's label stays between the row's edges: left and right of the
    // rows there is only the panel and its ring.
    for (int j = 0; j < l.shown; ++j) {
        const int y = l.list_top + j * l.row_h;
        EXPECT_EQ(count_in(y, y + l.row_h, l.panel_x, l.row_x, [&](PackedRgba c) { return !panel_colour(c); }), 0)
            << "row " << j << " runs out on the left";
        EXPECT_EQ(count_in(y, y + l.row_h, l.row_x + l.row_w, l.panel_x + l.panel_w,
                           [&](PackedRgba c) { return !panel_colour(c); }),
                  0)
            << "row " << j << " runs out on the right";
        EXPECT_GT(count_in(y, y + l.row_h, l.row_x, l.row_x + l.row_w, [&](PackedRgba c) { return !panel_colour(c); }), 0)
            << "row " << j << " shows its label";
    }
}

TEST(PackSelectLabel, ThePacksOwnNameElseTheFileName) {
    TempDir dir;
    dir.write("named/game.json", R"({"pack_id": "named", "pack_name": "The Named Pack"})");
    dir.write("broken.tallowmark", "not a zip file");
    PackListEntry named = {};
    snprintf(named.path, sizeof named.path, "%s", (dir / "named").c_str());
    // Differs from the pack_name in game.json, so the label shows which of the two was used.
    snprintf(named.name, sizeof named.name, "named");
    PackListEntry broken = {};
    snprintf(broken.path, sizeof broken.path, "%s", (dir / "broken.tallowmark").c_str());
    snprintf(broken.name, sizeof broken.name, "broken");
    char label[96];
    testing::internal::CaptureStdout();
    pack_select_label(&named, label, sizeof label);
    EXPECT_STREQ(label, "The Named Pack");
    // The buffer still holds the first label, so a call that failed without writing would not
    // pass.
    pack_select_label(&broken, label, sizeof label);
    EXPECT_STREQ(label, "broken");
    testing::internal::GetCapturedStdout();
}

// The picker's own window under the dummy video driver, with the clock driven
// by the test so that no frame waits.
class PackPickerWindow : public testing::Test {
   protected:
    void SetUp() override {
        platform_input_reset();
        platform_clock_inject(true);
        // No pack exists at these paths, so the flow has to work with entries it cannot read a
        // name from.
        for (int i = 0; i < 3; ++i) {
            PackListEntry e = {};
            snprintf(e.path, sizeof e.path, "/nonexistent/pack%d.tallowmark", i);
            snprintf(e.name, sizeof e.name, "pack%d", i);
            packs.push_back(e);
        }
    }
    void TearDown() override {
        platform_clock_inject(false);
        platform_input_reset();
    }
    // Both events are queued before the next frame, so the picker has to notice a key that is
    // already up again.
    static void press(int key) {
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
    // Gives the chosen index, or -1 when the flow reports no choice. It also checks that the
    // window is closed again, whichever way the flow ended.
    int run() {
        int index = -1;
        testing::internal::CaptureStdout();
        bool chosen = pack_select_flow(packs.data(), static_cast<int>(packs.size()), &index);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(platform_window_is_open());
        return chosen ? index : -1;
    }
    std::vector<PackListEntry> packs;
};

TEST_F(PackPickerWindow, KeysChooseAndEscapeOrClosingCancels) {
    press(KEY_ENTER);
    EXPECT_EQ(run(), 0);
    press(KEY_DOWN);
    press(KEY_SPACE);
    EXPECT_EQ(run(), 1);
    // The third row is index 2. A digit only moves the highlight, so the keypad's Enter is needed
    // to end the choice.
    press(KEY_THREE);
    press(KEY_KP_ENTER);
    EXPECT_EQ(run(), 2);
    // Each run starts on the first row again: up wraps from 0 to 2. Had the cursor stayed on row 2
    // from the run before, the result would be 1.
    press(KEY_UP);
    press(KEY_ENTER);
    EXPECT_EQ(run(), 2);
    press(KEY_ESCAPE);
    EXPECT_EQ(run(), -1);
    platform_inject_close();
    EXPECT_EQ(run(), -1);
}

TEST_F(PackPickerWindow, ATapOnARowChoosesIt) {
    int top = pack_select_layout(3, 640, 400).list_top;
    // The finger stays down: a touch sampled once per frame must see it.
    platform_inject_touch(true, 320.0f, static_cast<float>(top + 48 + 10));
    EXPECT_EQ(run(), 1);
}

TEST_F(PackPickerWindow, NothingToChooseOpensNoWindow) {
    // A value the flow would not produce for three packs, so the check below shows that refused
    // calls leave the index alone.
    int index = 7;
    EXPECT_FALSE(pack_select_flow(packs.data(), 0, &index));
    EXPECT_FALSE(pack_select_flow(nullptr, 3, &index));
    EXPECT_FALSE(pack_select_flow(packs.data(), 3, nullptr));
    EXPECT_EQ(index, 7);
    // The window is asked about only if video was started, which these refused calls need not have
    // done.
    EXPECT_FALSE(platform_video_started() && platform_window_is_open());
}

}  // namespace
