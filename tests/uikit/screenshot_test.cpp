// Screenshots: the file decodes back to the picture drawn, numbers go to the
// first free one, caller names stay inside the folder and no file is lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "input/input.h"
#include "platform/platform_image.h"
#include "platform/platform_input.h"
#include "support/headless.h"
#include "support/temp_dir.h"
#include "uikit/screenshot.h"

namespace {

// A target with a pattern that tells rows and columns apart, translucent
// pixels included.
RenderTarget pattern_target(int w, int h) {
    RenderTarget target = gfx_target_create(w, h);
    gfx_target_begin(target);
    // Colours hold alpha in the top byte, then blue, green and red, so 0xff0000ff is opaque red.
    // At 40 by 30 the rectangles cover rows 0 to 2, columns 0 to 19 of rows 28 and 29, and columns
    // 35 to 39 of rows 5 to 13. The bottom right corner keeps the background.
    gfx_clear(0xff202020u);
    gfx_rect(0, 0, w, 3, 0xff0000ffu);          // red top rows
    gfx_rect(0, h - 2, w / 2, 2, 0xff00ff00u);  // green bottom left
    gfx_rect(w - 5, 5, 5, 9, 0x80ff0000u);      // translucent blue at the right
    gfx_target_end();
    // The caller owns the target and releases it with gfx_target_free.
    return target;
}

Image decode(const std::string &path) {
    std::string bytes = read_file_text(path);
    Image image{};
    // EXPECT is used because the fatal ASSERT macros need a function returning void. After a
    // failed decode the image is still returned, so the caller has to check it before reading
    // pixels.
    EXPECT_TRUE(platform_image_decode(".png", reinterpret_cast<const unsigned char *>(bytes.data()),
                                      bytes.size(), &image, nullptr, 0))
        << path;
    return image;
}

// Member order matters here: cwd_ is built from dir_.path(), so dir_ has to come first, and in the
// reverse order of destruction cwd_ ends before the folder object does. Screenshots go to a
// "screenshots" folder under the working directory, which is why the tests look for them below
// dir_.
class ScreenshotTest : public ::testing::Test {
   protected:
    ScopedHeadless headless_{64, 48};
    TempDir dir_;
    ScopedCwd cwd_{dir_.path()};
};

TEST_F(ScreenshotTest, FileDecodesToThePictureDrawn) {
    ASSERT_TRUE(headless_.ok());
    RenderTarget target = pattern_target(40, 30);
    ASSERT_TRUE(screenshot_save("frame", target.texture));
    Pixels drawn(target);
    Pixels saved(decode(dir_ / "screenshots/frame_0000.png"));
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved.width(), 40);
    ASSERT_EQ(saved.height(), 30);
    // The hash covers the whole picture, translucent pixels included. The single pixels below name
    // the likely mistakes, such as a vertical flip, which would swap the red top row with the
    // green bottom one.
    EXPECT_EQ(saved.hash(), drawn.hash());
    EXPECT_EQ(saved.at(5, 0), 0xff0000ffu) << "the top row stays on top";
    EXPECT_EQ(saved.at(3, 29), 0xff00ff00u);
    EXPECT_EQ(saved.at(39, 29), 0xff202020u);
    gfx_target_free(target);
}

TEST_F(ScreenshotTest, NextFreeNumberAndNoFileLost) {
    RenderTarget target = pattern_target(8, 8);
    for (int i = 0; i < 4; i++)
        dir_.write("screenshots/shot_000" + std::to_string(i) + ".png", "keep");
    // A null name and an empty one both fall back to "shot", so the two calls share one number
    // series. With 0000 to 0003 taken, they get 0004 and 0005.
    ASSERT_TRUE(screenshot_save(nullptr, target.texture));
    EXPECT_TRUE(path_exists(dir_ / "screenshots/shot_0004.png"));
    ASSERT_TRUE(screenshot_save("", target.texture));
    EXPECT_TRUE(path_exists(dir_ / "screenshots/shot_0005.png"));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(read_file_text(dir_ / ("screenshots/shot_000" + std::to_string(i) + ".png")), "keep");

    // With every number taken nothing is written and nothing replaced.
    char name[64];
    // The number has four digits, so these 10000 empty files use up 0000 to 9999 for the name
    // "full".
    for (int i = 0; i <= 9999; i++) {
        std::snprintf(name, sizeof name, "screenshots/full_%04d.png", i);
        std::FILE *f = std::fopen((dir_ / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_FALSE(screenshot_save("full", target.texture));
    // The file is still empty, so the refused save did not fall back to overwriting the first
    // number.
    EXPECT_EQ(read_file_text(dir_ / "screenshots/full_0000.png"), "");
    // A default Texture holds no picture, and the save reports failure.
    EXPECT_FALSE(screenshot_save("empty", Texture{}));
    gfx_target_free(target);
}

TEST_F(ScreenshotTest, NamesKeepToTheFolder) {
    struct Case {
        const char *name;
        const char *file;
    };
    // Letters, digits, '-' and '_' pass, and each other byte here becomes one underscore. "../../"
    // gives six of them, and the accented letter gives two because it is two bytes in UTF-8.
    const Case cases[] = {
        {"gallery-01_ok", "gallery-01_ok"},
        {"../../etc/passwd", "______etc_passwd"},
        {"/abs", "_abs"},
        {"pack id:5", "pack_id_5"},
        {"caf\xc3\xa9", "caf__"},
        {"", "shot"},
        {nullptr, "shot"},
    };
    char out[128];
    for (const Case &c : cases) {
        screenshot_safe_name(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.file) << (c.name ? c.name : "(null)");
    }
    RenderTarget target = pattern_target(4, 4);
    // The same rule seen through a real save: "../escape" turns into "___escape". Left as it was,
    // the path would climb out of "screenshots" into dir_, which is where the second check looks.
    ASSERT_TRUE(screenshot_save("../escape", target.texture));
    EXPECT_TRUE(path_exists(dir_ / "screenshots/___escape_0000.png"));
    EXPECT_FALSE(path_exists(dir_ / "escape_0000.png"));
    gfx_target_free(target);
}

TEST_F(ScreenshotTest, GraveKeyOfTheKeyboardTakesAShot) {
    RenderTarget target = pattern_target(4, 4);
    // A key injected by the toolkit (a tap) is not the keyboard's.
    input_host_inject_key(KEY_GRAVE);
    screenshot_tick("tick", target.texture);
    // The injected key is cleared first, so the shot expected below can come from nothing but the
    // platform's key event.
    input_host_clear_injected();
    EXPECT_FALSE(path_exists(dir_ / "screenshots/tick_0000.png"));
    // Press and release are both queued before a single poll, so a tap shorter than a frame still
    // has to count as a press.
    platform_inject_key(KEY_GRAVE, true);
    platform_inject_key(KEY_GRAVE, false);
    platform_poll_events();
    screenshot_tick("tick", target.texture);
    EXPECT_TRUE(path_exists(dir_ / "screenshots/tick_0000.png"));
    // A poll with no new event ends the press, so one tap gives one picture and no tick_0001
    // appears.
    platform_poll_events();
    screenshot_tick("tick", target.texture);
    EXPECT_FALSE(path_exists(dir_ / "screenshots/tick_0001.png"));
    gfx_target_free(target);
}

}  // namespace
