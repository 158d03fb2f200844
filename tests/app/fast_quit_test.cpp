// Quick quit through the real play loop on the default pack: the legacy
// question answered with its keys, the modern one as a yes/no prompt with the
// pack's text, and Ctrl+Q on the legacy quick-save note, which quits at once.
#include "app/fast_quit.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/loop_player.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"

namespace {

struct QuitCase {
    const char *name;
    bool modern;
    int key;
    bool quits;
};

class QuickQuit : public testing::TestWithParam<QuitCase> {};

TEST_P(QuickQuit, TheAnswerDecides) {
    const QuitCase &c = GetParam();
    AdventureFrame f(c.modern ? FrameSetup::modern_640x400() : FrameSetup());
    ASSERT_TRUE(f.ok());
    Player player(f);
    fast_quit_open();
    EXPECT_TRUE(fast_quit_is_active());
    // The chrome draws only the legacy question; the modern one is a prompt.
    EXPECT_EQ(main_fast_quit_active(), !c.modern);
    EXPECT_EQ(prompt_is_active(), c.modern);
    if (c.modern) {
        EXPECT_STREQ(prompt_body_text(), f.res()->ui.ui.quit_to_dos_prompt);
    }
    // While the question is open the map takes no key.
    const int x = f.game().x;
    platform_inject_key(KEY_RIGHT, true);
    player.frames(2);
    platform_inject_key(KEY_RIGHT, false);
    player.frame();
    EXPECT_EQ(f.game().x, x);
    EXPECT_TRUE(fast_quit_is_active());

    platform_inject_key(c.key, true);
    EXPECT_TRUE(player.step());
    EXPECT_EQ(player.step(), !c.quits) << "the loop ends on a yes";
    platform_inject_key(c.key, false);
    EXPECT_EQ(player.quit_, c.quits);
    EXPECT_FALSE(fast_quit_is_active());
    EXPECT_FALSE(main_fast_quit_active());
    EXPECT_FALSE(prompt_is_active());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuickQuit,
    testing::Values(QuitCase{"LegacyYes", false, KEY_Y, true}, QuitCase{"LegacyNo", false, KEY_N, false},
                    QuitCase{"LegacyEscape", false, KEY_ESCAPE, false},
                    QuitCase{"ModernYes", true, KEY_Y, true}, QuitCase{"ModernNo", true, KEY_N, false},
                    QuitCase{"ModernEscape", true, KEY_ESCAPE, false}),
    [](const testing::TestParamInfo<QuitCase> &info) { return std::string(info.param.name); });

// Ctrl+Q on the note of a legacy quick save quits without asking; on any
// other note it asks.
TEST(QuickQuitOnANote, TheQuickSaveNoteQuitsAtOnce) {
    AdventureFrame f;
    ASSERT_TRUE(f.ok());
    Player player(f);
    for (const bool save_note : {false, true}) {
        open_dialog("", "Game saved.");
        fast_quit_set_save_message(save_note);
        EXPECT_EQ(fast_quit_save_message_open(), save_note);
        platform_inject_key(KEY_LEFT_CONTROL, true);
        platform_inject_key(KEY_Q, true);
        EXPECT_TRUE(player.step());
        EXPECT_EQ(player.step(), !save_note);
        platform_inject_key(KEY_Q, false);
        platform_inject_key(KEY_LEFT_CONTROL, false);
        EXPECT_FALSE(dialog_is_active());
        EXPECT_FALSE(fast_quit_save_message_open());
        EXPECT_EQ(player.quit_, save_note);
        EXPECT_EQ(main_fast_quit_active(), !save_note) << "asked only after another note";
        if (!save_note) {
            platform_inject_key(KEY_N, true);
            player.frames(2);
            platform_inject_key(KEY_N, false);
            player.frame();
            EXPECT_FALSE(fast_quit_is_active());
        }
    }
}

}  // namespace
