// The fatal error: its printed text, its defaults, and that the texts are data.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

#if !defined(__APPLE__)
// Where the display cannot draw SDL's own box, the X toolkit's message tool
// shows the text: the title as one argument, the message on its standard
// input, and nothing ever read by a shell. A stand-in tool records both.
TEST(PlatformDialog, TheMessageToolGetsTheTextsAsData) {
    TempDir dir;
    std::string tool = dir.write("tools/xmessage",
                                 "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$DIALOG_ARGS\"\n"
                                 "/bin/cat > \"$DIALOG_TEXT\"\n");
    chmod(tool.c_str(), 0755);
    ScopedCwd cwd(dir.path());
    ScopedEnv path("PATH", (dir / "tools").c_str());
    ScopedEnv args("DIALOG_ARGS", (dir / "args").c_str());
    ScopedEnv text("DIALOG_TEXT", (dir / "text").c_str());
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    // A display that cannot be reached: SDL's box fails at once.
    ScopedEnv display("DISPLAY", ":9999");
    const char *title = "-title $(touch t1); `touch t2` \"x\"";
    const char *message = "-file /etc/passwd\nline 'two' & touch m1;\n\\ $HOME\n";
    testing::internal::CaptureStdout();
    fatal_user_error(title, message);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_file_text(dir / "args"),
              std::string("[-title]\n[") + title + "]\n[-buttons]\n[OK:0]\n[-default]\n[OK]\n[-center]\n[-file]\n[-]\n");
    EXPECT_EQ(read_file_text(dir / "text"), message);
    for (const char *f : {"t1", "t2", "m1"}) EXPECT_FALSE(path_exists(dir / f)) << f;
}
#endif

}  // namespace
