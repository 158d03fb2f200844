/*
 * Checks the queue of messages to the player, a ring held in Game, together with the two pieces of
 * global state it drives: the open prompt and the stack of views. Notes, screen requests and asks
 * are posted into the ring, leave it by acknowledgement, draining or the screen pump, and the
 * tests read what is left in order. An ask also opens a prompt, which outlives the Game that
 * queued it, so tests dismiss prompts and empty the view stack around their checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/player_io.h"
#include "screens/views.h"
#include "uikit/prompt.h"
#include "world/game.h"

namespace {

// The queue as letters in order: n note, s screen, a ask; then the bodies.
std::string shape(const Game &g) {
    // Reads from io_head and wraps at io_capacity: with head 6, capacity 8 and three messages it
    // visits places 6, 7 and 0. The bodies are short digits or letters, so "a3n4" reads as ask 3,
    // then note 4.
    std::string out;
    for (int i = 0; i < g.io_count; ++i) {
        const PlayerIoMessage &m = g.io_messages[(g.io_head + i) % g.io_capacity];
        out += m.channel == PIO_CHANNEL_ASK ? 'a' : m.channel == PIO_CHANNEL_NOTE ? 'n' : 's';
        out += m.body;
    }
    return out;
}

// The header, view number and question number are fixed because shape() shows only the channel and
// the body.
void post(Game &g, char what, const char *body) {
    switch (what) {
        case 'n':
            player_io_note(&g, "h", body);
            break;
        case 's':
            player_io_screen(&g, 12, false, "h", body);
            break;
        case 'a':
            player_io_ask(&g, 5, ASK_YES_NO, "h", body);
            break;
    }
}

// The first letter of op picks the operation and the rest is the message body, so "k" and "d"
// stand alone.
struct Step {
    const char *op;  // "n1" post note 1, "a2" ask 2, "s3" screen 3, "k" ack, "d" drain
    int result = 0;  // drained count for "d"
};

TEST(PlayerIo, QueueCases) {
    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::string queue;
    };
    // In the first case the first drain takes n1 and s2 and stops at a3; the second finds the ask
    // at the head and takes nothing, so n4 stays behind it. In the last case the drained count of
    // 3 includes the screen s3. Replacement moves a message to the end: a5 does not take the place
    // of a2, it follows n4.
    const Case cases[] = {
        {"drain stops at an ask", {{"n1"}, {"s2"}, {"a3"}, {"n4"}, {"d", 2}, {"d", 0}}, "a3n4"},
        {"a new ask replaces the old and keeps the order",
         {{"n1"}, {"a2"}, {"s3"}, {"n4"}, {"a5"}},
         "n1s3n4a5"},
        {"a new screen request replaces the old", {{"s1"}, {"n2"}, {"s3"}}, "n2s3"},
        {"ack leaves an ask at the head", {{"a1"}, {"n2"}, {"k"}, {"k"}}, "a1n2"},
        {"ack removes notes and screens", {{"n1"}, {"s2"}, {"n3"}, {"k"}, {"k"}}, "n3"},
        {"drain of an empty queue", {{"d", 0}}, ""},
        {"drain empties notes only", {{"n1"}, {"n2"}, {"s3"}, {"d", 3}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game g{};
        for (const Step &s : c.steps) {
            if (s.op[0] == 'k')
                player_io_ack(&g);
            else if (s.op[0] == 'd')
                EXPECT_EQ(player_io_drain_messages(&g), s.result);
            else
                post(g, s.op[0], s.op + 1);
        }
        EXPECT_EQ(shape(g), c.queue);
        // Idle means an empty queue: an ask or a note still waiting makes it false.
        EXPECT_EQ(player_io_idle(&g), c.queue.empty());
        GameFree(&g);
    }
}

// Brings the ring to a growth while its contents are wrapped, the case in which copying the places
// straight across would break the order.
TEST(PlayerIo, RingGrowsInPostingOrder) {
    Game g{};
    for (int i = 0; i < 6; ++i)
        player_io_note(&g, "h", std::to_string(i).c_str());
    EXPECT_EQ(g.io_capacity, 8);
    for (int i = 0; i < 6; ++i)
        player_io_ack(&g);
    EXPECT_EQ(g.io_head, 0);  // an emptied queue starts again at place 0
    // These six fill places 0 to 5; the four acknowledgements below leave "4" and "5" in places 4
    // and 5.
    for (int i = 0; i < 6; ++i)
        player_io_note(&g, "h", std::to_string(i).c_str());
    for (int i = 0; i < 4; ++i)
        player_io_ack(&g);
    ASSERT_EQ(g.io_head, 4);
    // "6" and "7" take places 6 and 7, "8" to "11" wrap into places 0 to 3, and "12" finds eight
    // messages in eight places. The ring doubles to 16 and is laid out anew from place 0, so place
    // i then holds the number i + 4.
    for (int i = 6; i < 13; ++i)
        player_io_note(&g, "h", std::to_string(i).c_str());
    EXPECT_EQ(g.io_capacity, 16);
    EXPECT_EQ(g.io_head, 0);
    EXPECT_EQ(g.io_count, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::string(g.io_messages[i].body), std::to_string(i + 4));

    // A wrapped ring keeps its order through a channel drop.
    Game w{};
    // Eight notes fill the ring without growing it; after six acknowledgements two remain in
    // places 6 and 7, and the next four posts go to places 0 to 3.
    for (int i = 0; i < 8; ++i)
        post(w, 'n', "x");
    for (int i = 0; i < 6; ++i)
        player_io_ack(&w);
    post(w, 's', "1");
    post(w, 'n', "2");
    post(w, 'a', "3");
    post(w, 'n', "4");
    // Guards the setup: only with the head still at 6 does the queue really wrap when the next
    // screen request arrives.
    ASSERT_EQ(w.io_head, 6);
    // The new request removes "1" from place 0, in the middle of the wrapped queue, so its
    // neighbours must close up before "5" goes to the end.
    post(w, 's', "5");
    EXPECT_EQ(shape(w), "nxnxn2a3n4s5");
    GameFree(&g);
    GameFree(&w);
}

// Long texts are cut, not refused: 119 characters of the header and 699 of the body are kept.
TEST(PlayerIo, TextsAreCut) {
    Game g{};
    std::string header(200, 'h'), body(1000, 'b');
    PlayerIoMessage *m = player_io_note(&g, header.c_str(), body.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::string(m->header), header.substr(0, 119));
    EXPECT_EQ(std::string(m->body), body.substr(0, 699));
    // Null texts are accepted and the header reads as an empty string.
    m = player_io_note(&g, nullptr, nullptr);
    EXPECT_STREQ(m->header, "");
    EXPECT_EQ(m->kind, PIO_NOTE);
    GameFree(&g);
}

TEST(PlayerIo, MessageKindsAndFields) {
    Game g{};
    struct Case {
        PlayerIoMessage *m;
        int channel, kind, face_kind, face_index;
    };
    // The pointers are read only after the four posts, so the test needs earlier messages to stay
    // where they are meanwhile. Adding rows brings the ring nearer to a growth, which could move
    // them. The two scene notes share one kind and differ in face_kind, which tells what the index
    // refers to.
    const Case cases[] = {
        {player_io_note_in_place(&g, "h", "b"), PIO_CHANNEL_NOTE, PIO_NOTE_IN_PLACE, 0, 0},
        {player_io_note_face(&g, "h", "b", FACE_TROOP, 4), PIO_CHANNEL_NOTE, PIO_NOTE_FACE, FACE_TROOP, 4},
        {player_io_note_scene(&g, "h", "b", 2), PIO_CHANNEL_NOTE, PIO_NOTE_SCENE, FACE_CLASS_SCENE, 2},
        {player_io_note_scene_event(&g, "h", "b", 7), PIO_CHANNEL_NOTE, PIO_NOTE_SCENE, FACE_EVENT_SCENE, 7},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.m, nullptr);
        EXPECT_EQ(c.m->channel, c.channel);
        EXPECT_EQ(c.m->kind, c.kind);
        EXPECT_EQ(c.m->face_kind, c.face_kind);
        EXPECT_EQ(c.m->face_index, c.face_index);
    }
    PlayerIoMessage *s = player_io_screen(&g, 13, true, "h", "b");
    EXPECT_EQ(s->kind, PIO_SCREEN);
    EXPECT_EQ(s->view_id, 13);
    EXPECT_TRUE(s->replace);
    GameFree(&g);
}

TEST(PlayerIo, AsksOpenThePrompt) {
    struct Case {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing; it lets calls
        // with different parameters share one table.
        PlayerIoMessage *(*ask)(Game *);
        int kind, answer_type, prompt_kind, req_kind, max_value, max_digits;
    };
    // The number asks take digits before maximum, while the expected columns run maximum first:
    // the call with 3, 250 must give max_value 250 and max_digits 3. For a choice the last
    // argument ends up in max_value.
    const Case cases[] = {
        {"yes/no", [](Game *g) { return player_io_ask(g, 3, ASK_YES_NO, "Head", "Body"); }, PIO_ASK,
         ASK_YES_NO, PROMPT_YES_NO, PIO_ASK, 0, 0},
        {"a/b in place", [](Game *g) { return player_io_ask_in_place(g, 3, ASK_AB, "Head", "Body"); },
         PIO_ASK_IN_PLACE, ASK_AB, PROMPT_AB, PIO_ASK_IN_PLACE, 0, 0},
        {"scene", [](Game *g) { return player_io_ask_scene(g, 3, ASK_YES_NO, "Head", "Body"); },
         PIO_ASK_SCENE, ASK_YES_NO, PROMPT_YES_NO, PIO_ASK_SCENE, 0, 0},
        {"number", [](Game *g) { return player_io_ask_number(g, 3, "Head", "Body", 3, 250); }, PIO_ASK_NUMBER,
         ASK_NUMBER, PROMPT_TEXT, PIO_ASK_NUMBER, 250, 3},
        {"number in place",
         [](Game *g) { return player_io_ask_number_in_place(g, 3, "Head", "Body", 2, 26); },
         PIO_ASK_NUMBER_IN_PLACE, ASK_NUMBER, PROMPT_TEXT, PIO_ASK_NUMBER_IN_PLACE, 26, 2},
        {"choice opens nothing", [](Game *g) { return player_io_ask_choice(g, 3, "Head", "Body", 4); },
         PIO_ASK_CHOICE, ASK_CHOICE, PROMPT_NONE, PIO_ASK_CHOICE, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt_dismiss();
        Game g{};
        player_io_note(&g, "n", "1");
        player_io_ask(&g, 1, ASK_YES_NO, "old", "ask");
        // Closes the prompt the older ask opened, so that a prompt seen below can only come from
        // the ask under test.
        prompt_dismiss();
        PlayerIoMessage *m = c.ask(&g);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->channel, PIO_CHANNEL_ASK);
        EXPECT_EQ(m->kind, c.kind);
        EXPECT_EQ(m->question_id, 3);
        EXPECT_EQ(m->answer_type, c.answer_type);
        EXPECT_EQ(m->max_value, c.max_value);
        EXPECT_EQ(m->max_digits, c.max_digits);
        EXPECT_EQ(g.io_count, 2);  // the older ask is gone, the note stays
        EXPECT_EQ(prompt_kind(), c.prompt_kind);
        EXPECT_EQ(prompt_req_kind(), c.req_kind);
        // A choice records its request kind but leaves the prompt at PROMPT_NONE, so there is no
        // prompt text to compare.
        if (c.prompt_kind != PROMPT_NONE) {
            EXPECT_STREQ(prompt_header_text(), "Head");
            EXPECT_STREQ(prompt_body_text(), "Body");
        }
        GameFree(&g);
    }
    prompt_dismiss();
}

TEST(PlayerIo, FaceAndSelfAsks) {
    Game g{};
    PlayerIoMessage *m = player_io_ask_face(&g, 2, ASK_YES_NO, "h", "b", FACE_VILLAIN, 6);
    EXPECT_EQ(m->kind, PIO_ASK_FACE);
    EXPECT_EQ(m->face_kind, FACE_VILLAIN);
    // Starts at -1 so that the 6 below must have been written by prompt_req_face.
    int index = -1;
    EXPECT_EQ(prompt_req_face(&index), FACE_VILLAIN);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(prompt_req_kind(), PIO_ASK_FACE);

    // A self ask leaves the open prompt and its request kind alone.
    m = player_io_ask_self(&g, 9, ASK_YES_NO);
    EXPECT_EQ(m->kind, PIO_ASK_SELF);
    EXPECT_STREQ(m->header, "");
    // The self ask has replaced the face ask in the queue, although the prompt on show is still
    // the one the face ask opened.
    EXPECT_EQ(g.io_count, 1);
    EXPECT_EQ(prompt_kind(), PROMPT_YES_NO);
    EXPECT_EQ(prompt_req_kind(), PIO_ASK_FACE);
    EXPECT_STREQ(prompt_header_text(), "h");

    // Without a game nothing is queued, but the prompt still opens.
    prompt_dismiss();
    EXPECT_EQ(player_io_ask(nullptr, 1, ASK_AB, "x", "y"), nullptr);
    EXPECT_EQ(prompt_kind(), PROMPT_AB);
    EXPECT_EQ(player_io_note(nullptr, "x", "y"), nullptr);
    EXPECT_TRUE(player_io_idle(nullptr));
    EXPECT_EQ(player_io_front(nullptr), nullptr);
    EXPECT_EQ(player_io_drain_messages(nullptr), 0);
    // Has no result to check; it only has to return.
    player_io_reset(nullptr);
    prompt_dismiss();
    GameFree(&g);
}

// The pump takes a screen request at the head of the queue, changes the view stack and returns
// true; with nothing to show it returns false. The view stack is global, hence views_set(0) at
// both ends.
TEST(PlayerIo, ScreenPumpShowsRequests) {
    views_set(0);
    Game g{};
    EXPECT_FALSE(shell_pump_player_io_view(&g));
    EXPECT_FALSE(shell_pump_player_io_view(nullptr));
    player_io_screen(&g, VIEW_TOWN, false, nullptr, nullptr);
    EXPECT_TRUE(shell_pump_player_io_view(&g));
    EXPECT_EQ(views_active(), VIEW_TOWN);
    EXPECT_TRUE(player_io_idle(&g));
    player_io_screen(&g, VIEW_TOWN, false, nullptr, nullptr);  // already on top: not pushed again
    EXPECT_TRUE(shell_pump_player_io_view(&g));
    EXPECT_EQ(views_depth(), 1);
    views_push(VIEW_ARMY);
    // The stack is two deep here, town below army. A replacing request clears it whole: swapping
    // just the top view would leave a depth of 2, not 1.
    player_io_screen(&g, VIEW_DWELLING, true, nullptr, nullptr);
    EXPECT_TRUE(shell_pump_player_io_view(&g));
    EXPECT_EQ(views_depth(), 1);
    EXPECT_EQ(views_active(), VIEW_DWELLING);
    // An ask is no screen request, so the pump leaves it to the prompt.
    player_io_ask(&g, 1, ASK_YES_NO, "h", "b");
    EXPECT_FALSE(shell_pump_player_io_view(&g));
    views_set(0);
    prompt_dismiss();
    GameFree(&g);
}

}  // namespace
