// The one dialog: openers, the cut texts, faces, paging and the note pump.
#include <gtest/gtest.h>

#include <string>

#include "adventure/player_io.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/game.h"

namespace {

// Checks the one dialog from its openers to its closing. The dialog calls take no handle, so all
// tests share its state, while each test has its own game with a note queue. Tests either open the
// dialog directly or queue notes on the game and call shell_pump_note, which opens the front note
// when no dialog is up. A dismissal is needed before the next note can be shown.
class DialogTest : public ::testing::Test {
   protected:
    void TearDown() override {
        // The dialog outlives the fixture, so one left open here would block the pump in the next
        // test.
        dialog_dismiss();
        GameFree(&game_);
    }
    Game game_{};
};

TEST_F(DialogTest, OpenersCutTheirTextsAndSetTheKind) {
    std::string header(300, 'h');
    std::string body(700, 'b');
    open_dialog(header.c_str(), body.c_str());
    EXPECT_TRUE(dialog_is_active());
    // The header keeps 255 of its 300 characters and the body 511 of its 700.
    EXPECT_EQ(std::string(dialog_header_text()), header.substr(0, 255));
    EXPECT_EQ(std::string(dialog_body_text()), body.substr(0, 511));
    EXPECT_EQ(dialog_kind(), DIALOG_NOTE);
    EXPECT_EQ(dialog_page_current(), 0);

    // Opening over an open dialog replaces its texts and kind without a dismissal in between.
    open_dialog_kind("Victory", "The field is yours.", DIALOG_VICTORY);
    EXPECT_EQ(dialog_kind(), DIALOG_VICTORY);
    EXPECT_STREQ(dialog_header_text(), "Victory");

    // Null texts read back as empty strings, and the kind returns from victory to note.
    open_dialog(nullptr, nullptr);
    EXPECT_STREQ(dialog_header_text(), "");
    EXPECT_STREQ(dialog_body_text(), "");
    EXPECT_EQ(dialog_kind(), DIALOG_NOTE);
}

TEST_F(DialogTest, LoweredFlagPutsThreeLinesBeforeTheBody) {
    open_dialog_flags("H", "Body", DIALOG_FLAG_LOWERED);
    EXPECT_STREQ(dialog_body_text(), "\n\n\nBody");
    // These bits are not the lowered flag, so the body gets no blank lines.
    open_dialog_flags("H", "Body", 1 | 2 | 8);
    EXPECT_STREQ(dialog_body_text(), "Body");
    std::string long_body(600, 'x');
    open_dialog_flags("H", long_body.c_str(), DIALOG_FLAG_LOWERED);
    // The three newlines count towards the body's limit: 3 + 508 = 511.
    EXPECT_EQ(std::string(dialog_body_text()), "\n\n\n" + long_body.substr(0, 508));
}

TEST_F(DialogTest, DismissClosesAndKeepsTheTexts) {
    open_dialog("Keep", "these");
    dialog_dismiss();
    EXPECT_FALSE(dialog_is_active());
    EXPECT_STREQ(dialog_header_text(), "Keep");
    EXPECT_STREQ(dialog_body_text(), "these");
    EXPECT_EQ(dialog_page_current(), 0);
    dialog_dismiss();  // nothing open: nothing happens
    EXPECT_FALSE(dialog_is_active());
}

TEST_F(DialogTest, OnePageBodyAndEmptyBodyDoNotAdvance) {
    open_dialog("H", "Short.");
    // False means there was no further page, and the page number stays put.
    EXPECT_FALSE(dialog_advance());
    EXPECT_EQ(dialog_page_current(), 0);
    open_dialog("H", "");
    EXPECT_FALSE(dialog_advance());
}

TEST_F(DialogTest, PumpShowsThreeNotesOneAtATime) {
    player_io_note(&game_, "First", "one");
    player_io_note_face(&game_, "Second", "two", FACE_VILLAIN, 3);
    player_io_note_in_place(&game_, "Third", "three");

    struct Expect {
        const char *header;
        int kind;
        int face;
        int face_index;
    };
    const Expect expected[] = {
        {"First", DIALOG_NOTE, FACE_NONE, 0},
        {"Second", DIALOG_FACE, FACE_VILLAIN, 3},
        {"Third", DIALOG_IN_PLACE, FACE_NONE, 0},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.header);
        ASSERT_TRUE(shell_pump_note(&game_));
        EXPECT_STREQ(dialog_header_text(), e.header);
        EXPECT_EQ(dialog_kind(), e.kind);
        int index = -1;
        EXPECT_EQ(dialog_face(&index), e.face);
        // The index is compared only when a face is set.
        if (e.face) {
            EXPECT_EQ(index, e.face_index);
        }
        // A further note waits while the dialog is open.
        EXPECT_FALSE(shell_pump_note(&game_));
        dialog_dismiss();
        EXPECT_EQ(dialog_face(nullptr), 0);
    }
    // The refused calls above dropped nothing: each round found the next note, and only now is the
    // queue empty.
    EXPECT_FALSE(shell_pump_note(&game_));
    EXPECT_TRUE(player_io_idle(&game_));
}

TEST_F(DialogTest, PumpLeavesAsksAndScreenRequestsQueued) {
    EXPECT_FALSE(shell_pump_note(nullptr));
    player_io_ask(&game_, 5, ASK_YES_NO, "Question", "yes?");
    EXPECT_FALSE(shell_pump_note(&game_));
    EXPECT_FALSE(dialog_is_active());
    EXPECT_FALSE(player_io_idle(&game_));
    // The ask has to be removed by hand, since the pump left it at the front.
    player_io_pop_front(&game_);
    prompt_dismiss();
    player_io_screen(&game_, 12, false, "", "");
    EXPECT_FALSE(shell_pump_note(&game_));
    EXPECT_NE(player_io_front(&game_), nullptr);
}

TEST_F(DialogTest, PumpedSceneNoteKeepsItsSceneIndex) {
    player_io_note_scene_event(&game_, "Event", "A scene.", 2);
    ASSERT_TRUE(shell_pump_note(&game_));
    // Starting at -1 shows that the 2 was written by the call.
    int index = -1;
    EXPECT_EQ(dialog_kind(), DIALOG_SCENE);
    EXPECT_EQ(dialog_face(&index), FACE_EVENT_SCENE);
    EXPECT_EQ(index, 2);
}

}  // namespace
