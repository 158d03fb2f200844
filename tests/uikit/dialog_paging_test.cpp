// Dialog paging in the legacy render mode: the body broken into lines 30 glyph
// widths wide, seven lines to a page.
#include <gtest/gtest.h>

#include <string>

#include "gfx/layout.h"
#include "gfx/text.h"
#include "screens/overlay.h"
#include "uikit/dialog.h"

namespace {

std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

std::string numbered_lines(int n) {
    std::string out;
    for (int i = 1; i <= n; i++)
        out += (i > 1 ? "\n" : "") + std::to_string(i);
    return out;
}

class DialogPagingTest : public ::testing::TestWithParam<int> {
   protected:
    void SetUp() override {
        saved_ = g_layout;
        g_layout.modern = 0;
        g_layout.unit = GetParam();
        bfont_preload_metrics(nullptr);  // the strip route: 8-unit cells
    }
    void TearDown() override {
        dialog_dismiss();
        g_layout = saved_;
    }
    Layout saved_{};
};

// Pages as the player sees them: advance until the dialog says no more.
int pages_shown() {
    int pages = 1;
    while (dialog_advance())
        pages++;
    EXPECT_EQ(dialog_page_current(), pages - 1);
    EXPECT_FALSE(dialog_advance()) << "the last page stays";
    return pages;
}

TEST_P(DialogPagingTest, PagesOfBodies) {
    struct Case {
        const char *name;
        std::string body;
        int pages;
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"one word", "Short.", 1},
        {"seven lines", numbered_lines(7), 1},
        {"eight lines", numbered_lines(8), 2},
        {"fourteen lines", numbered_lines(14), 2},
        {"fifteen lines", numbered_lines(15), 3},
        // Six words of five fill a line of 30 exactly, space included.
        {"seven full lines", repeat("WORD ", 42), 1},
        {"one word over", repeat("WORD ", 43), 2},
        {"a word longer than a line", std::string(31, 'A'), 1},
        {"eight cut lines", std::string(30 * 7 + 1, 'A'), 2},
        {"empty lines count", "a\n\n\n\n\n\n\nb", 2},
        {"trailing break", numbered_lines(7) + "\n", 1},
        {"a full body", std::string(511, 'x'), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open_dialog("Header", c.body.c_str());
        EXPECT_EQ(overlay_dialog_page_count(), c.pages);
        EXPECT_EQ(pages_shown(), c.pages);
    }
}

TEST_P(DialogPagingTest, LoweredBodyTakesThreeMoreLines) {
    open_dialog_flags("H", numbered_lines(4).c_str(), DIALOG_FLAG_LOWERED);
    EXPECT_EQ(pages_shown(), 1);
    open_dialog_flags("H", numbered_lines(5).c_str(), DIALOG_FLAG_LOWERED);
    EXPECT_EQ(pages_shown(), 2);
}

TEST_P(DialogPagingTest, DismissAndReopenStartAtTheFirstPage) {
    open_dialog("H", numbered_lines(20).c_str());
    EXPECT_TRUE(dialog_advance());
    EXPECT_TRUE(dialog_advance());
    EXPECT_FALSE(dialog_advance());
    dialog_dismiss();
    EXPECT_EQ(dialog_page_current(), 0);
    open_dialog("H", numbered_lines(20).c_str());
    EXPECT_EQ(dialog_page_current(), 0);
}

INSTANTIATE_TEST_SUITE_P(Units, DialogPagingTest, ::testing::Values(1, 2, 3));

TEST(DialogPagingModern, ModernDialogIsOnePageForNow) {
    Layout saved = g_layout;
    g_layout.modern = 1;
    open_dialog("H", numbered_lines(30).c_str());
    EXPECT_EQ(overlay_dialog_page_count(), 1);
    EXPECT_FALSE(dialog_advance());
    dialog_dismiss();
    g_layout = saved;
}

}  // namespace
