// Dialog paging: in the legacy render mode the body broken into lines 30 glyph
// widths wide, seven lines to a page; in the modern one as the note or scene
// page lays it out.
#include <gtest/gtest.h>

#include <string>

#include "adventure/player_io.h"
#include "gfx/layout.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "screens/overlay.h"
#include "support/kit_scene.h"
#include "uikit/dialog.h"
#include "world/game.h"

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

// The modern dialog is paged as the kit lays out its note page (40 lines a
// page at most, fewer at the bottom of a combat field) or, for a scene with
// its picture, its scene page.
TEST(DialogPagingModern, ModernDialogPagesAsTheNotePageLaysItOut) {
    KitScene scene(KitPack::Modern, kit_native_options(false));
    ASSERT_TRUE(scene.ok());
    struct Case {
        const char *name;
        int kind;
        int lines;
        bool scene_picture;
        int pages;
    };
    const Case cases[] = {
        {"a full note page", DIALOG_NOTE, 40, false, 1},
        {"one line over", DIALOG_NOTE, 41, false, 2},
        {"a victory note sits on the combat field", DIALOG_VICTORY, 14, false, 2},
        {"a victory note of one page", DIALOG_VICTORY, 13, false, 1},
        {"a scene without its picture is a note", DIALOG_SCENE, 14, false, 1},
        {"a scene with its picture", DIALOG_SCENE, 14, true, 2},
        {"an empty body", DIALOG_NOTE, 0, false, 1},
    };
    Image image = gfx_image_solid(240, 102, 0xff808080u);
    Texture picture = gfx_texture_from_image(image);
    gfx_image_free(image);
    SpriteBank bank{};
    bank.scene_count = 1;
    bank.scenes = &picture;
    Game game{};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modern_overlay_set_sprites(c.scene_picture ? &bank : nullptr);
        if (c.kind == DIALOG_SCENE) {
            player_io_note_scene_event(&game, "Header", numbered_lines(c.lines).c_str(), 0);
            ASSERT_TRUE(shell_pump_note(&game));
        } else {
            open_dialog_kind("Header", numbered_lines(c.lines).c_str(), c.kind);
        }
        EXPECT_EQ(overlay_dialog_page_count(), c.pages);
        EXPECT_EQ(pages_shown(), c.pages);
        dialog_dismiss();
    }
    GameFree(&game);
    modern_overlay_set_sprites(nullptr);
    gfx_texture_free(picture);
}

}  // namespace
