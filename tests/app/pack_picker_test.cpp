// The pack picker: its step rules, its rows and taps, its labels, and its own
// window driven by injected keys, taps and the close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pack_picker.h"
#include "input/frame_host.h"
#include "pack/pack_tools.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "support/temp_dir.h"

namespace {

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
    auto with = [](auto set) {
        PackSelectInput in = none();
        set(in);
        return in;
    };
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
    PackSelectState empty = {0, false, false, 0};
    PackSelectInput confirm = none();
    confirm.confirm = true;
    pack_select_step(&empty, &confirm, 0);
    EXPECT_FALSE(empty.done);
    pack_select_step(nullptr, &confirm, 3);
}

TEST(PackSelectRows, TapsLandOnTheRowBands) {
    // Three rows of 48 pixels centred in the 400-pixel window start at 128.
    EXPECT_EQ(pack_select_list_top(3), 128);
    PackSelectState state = {0, false, false, 0};
    struct Case {
        int x, y, row;
    } cases[] = {
        {99, 130, -1}, {100, 130, 0}, {539, 130, 0}, {540, 130, -1}, {300, 127, -1},
        {300, 175, 0}, {300, 176, 1}, {300, 271, 2}, {300, 272, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pack_select_row_at(&state, 3, c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(PackSelectRows, ALongListScrollsWithTheCursor) {
    // Twelve packs would not fit the window; eight rows are shown at once.
    const int count = 12;
    EXPECT_EQ(pack_select_list_top(count), (400 - PACK_PICKER_VISIBLE_ROWS * 48) / 2);
    PackSelectState state = {0, false, false, 0};
    PackSelectInput up = none();
    up.up = true;
    pack_select_step(&state, &up, count);
    pack_select_scroll(&state, count);
    EXPECT_EQ(state.cursor, 11);
    EXPECT_EQ(state.first, 4);
    // A tap on the top band is the first row shown, not the first row.
    int top = pack_select_list_top(count);
    EXPECT_EQ(pack_select_row_at(&state, count, 300, top + 1), 4);
    EXPECT_EQ(pack_select_row_at(&state, count, 300, top + 7 * 48 + 1), 11);
    PackSelectInput down = none();
    down.down = true;
    pack_select_step(&state, &down, count);
    pack_select_scroll(&state, count);
    EXPECT_EQ(state.cursor, 0);
    EXPECT_EQ(state.first, 0);
}

TEST(PackSelectLabel, ThePacksOwnNameElseTheFileName) {
    TempDir dir;
    dir.write("named/game.json", R"({"pack_id": "named", "pack_name": "The Named Pack"})");
    dir.write("broken.tallowmark", "not a zip file");
    PackListEntry named = {};
    snprintf(named.path, sizeof named.path, "%s", (dir / "named").c_str());
    snprintf(named.name, sizeof named.name, "named");
    PackListEntry broken = {};
    snprintf(broken.path, sizeof broken.path, "%s", (dir / "broken.tallowmark").c_str());
    snprintf(broken.name, sizeof broken.name, "broken");
    char label[96];
    testing::internal::CaptureStdout();
    pack_select_label(&named, label, sizeof label);
    EXPECT_STREQ(label, "The Named Pack");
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
    static void press(int key) {
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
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
    press(KEY_THREE);
    press(KEY_KP_ENTER);
    EXPECT_EQ(run(), 2);
    press(KEY_UP);
    press(KEY_ENTER);
    EXPECT_EQ(run(), 2);
    press(KEY_ESCAPE);
    EXPECT_EQ(run(), -1);
    platform_inject_close();
    EXPECT_EQ(run(), -1);
}

TEST_F(PackPickerWindow, ATapOnARowChoosesIt) {
    int top = pack_select_list_top(3);
    // The finger stays down: a touch sampled once per frame must see it.
    platform_inject_touch(true, 320.0f, static_cast<float>(top + 48 + 10));
    EXPECT_EQ(run(), 1);
}

TEST_F(PackPickerWindow, NothingToChooseOpensNoWindow) {
    int index = 7;
    EXPECT_FALSE(pack_select_flow(packs.data(), 0, &index));
    EXPECT_FALSE(pack_select_flow(nullptr, 3, &index));
    EXPECT_FALSE(pack_select_flow(packs.data(), 3, nullptr));
    EXPECT_EQ(index, 7);
    EXPECT_FALSE(platform_video_started() && platform_window_is_open());
}

}  // namespace
