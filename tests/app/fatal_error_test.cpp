// The fatal error: its printed text, its defaults, and that the texts are data.
#include <gtest/gtest.h>

#include <string>

#include "app/fatal_error.h"
#include "platform/platform_dialog.h"
#include "support/temp_dir.h"

namespace {

TEST(FatalUserError, PrintsTheTextsExactlyAndNeverRunsThem) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // No display: the dialog is skipped and only the printed text remains.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    const std::string long_message(7000, 'm');
    struct Case {
        const char *title;
        const char *message;
        std::string printed;
    } cases[] = {
        {nullptr, nullptr, "Tallowmark\n\nFatal error.\n"},
        {"No pack", nullptr, "No pack\n\nFatal error.\n"},
        {nullptr, "Gone.", "Tallowmark\n\nGone.\n"},
        {"Say \"hi\"; touch t1", "$(touch m1) `touch m2` 'x' \\ ; touch m3 & touch m4",
         "Say \"hi\"; touch t1\n\n$(touch m1) `touch m2` 'x' \\ ; touch m3 & touch m4\n"},
        {"Lines", "one\ntwo\n\nthree", "Lines\n\none\ntwo\n\nthree\n"},
        // Only the dialog's copy is cut; the printed text stays whole.
        {"Long", long_message.c_str(), "Long\n\n" + long_message + "\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        fatal_user_error(c.title, c.message);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
    for (const char *f : {"t1", "m1", "m2", "m3", "m4"})
        EXPECT_FALSE(path_exists(dir / f)) << f;
}

TEST(PlatformDialog, NoDisplayMeansNoDialog) {
    struct Case {
        const char *driver;
        const char *display;
        const char *wayland;
        bool available;
    } cases[] = {
        {"dummy", ":0", nullptr, false},
        {"offscreen", nullptr, "wayland-0", false},
#if !defined(__APPLE__)
        {nullptr, nullptr, nullptr, false},
        {nullptr, "", "", false},
        {nullptr, ":0", nullptr, true},
        {"x11", nullptr, "wayland-0", true},
#endif
    };
    for (const Case &c : cases) {
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(platform_display_available(), c.available)
            << (c.driver ? c.driver : "-") << " " << (c.display ? c.display : "-");
        if (!c.available) {
            EXPECT_FALSE(platform_show_error_dialog("t", "m"));
        }
    }
}

}  // namespace
