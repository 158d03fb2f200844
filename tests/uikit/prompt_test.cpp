// The prompt: openers and their limits, and one frame of input per kind in
// both render modes, from keys, the gamepad and taps on its rows, with the
// scene prompt's refusal, the number entry's three forms and the chest
// question's pack choices.
#include "uikit/prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "gfx/layout.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "support/kit_scene.h"
#include "support/ui_input.h"
#include "uikit/pages.h"
#include "uikit/prompt_draw.h"

namespace {

// A step of input: keys or pad buttons pressed during one frame, or a tap on
// a row of the prompt's list as the prompt draws it.
struct Step {
    // Keys listed together are pressed in the same frame, which is how the cases with two opposing
    // keys are made.
    std::vector<int> keys;
    std::vector<int> pad;
    // Row to tap, counted from 0, or -1 for none. A step with a row ignores its keys and buttons.
    int tap_row = -1;
};

// An empty list makes a step without input, one idle frame.
Step keys(std::initializer_list<int> k) {
    Step s;
    s.keys = k;
    return s;
}
Step pad(std::initializer_list<int> b) {
    Step s;
    s.pad = b;
    return s;
}
Step tap(int row) {
    Step s;
    s.tap_row = row;
    return s;
}

// Runs the steps one frame each and returns the answers.
std::vector<int> run(const std::vector<Step> &steps) {
    std::vector<int> answers;
    for (const Step &s : steps) {
        // A tap needs the rows' rectangles, and those exist only once the prompt has been drawn,
        // so this branch draws it first. Key and button steps need no drawing.
        if (s.tap_row >= 0) {
            page_frame_begin();
            prompt_draw();
            int x = 0, y = 0, w = 0, h = 0;
            frame_quiet();  // the drawn rows become the last frame's
            // The prompt is drawn a second time so that its rows are there again for the frame in
            // which the tap arrives; the rectangle read below comes from the first drawing.
            page_frame_begin();
            prompt_draw();
            // ADD_FAILURE records the missing row without stopping, so the step still yields an
            // answer and the list keeps its length.
            if (!touch_last_row_rect(PROMPT_LIST_ID, s.tap_row, &x, &y, &w, &h))
                ADD_FAILURE() << "no row " << s.tap_row;
            // The middle of the row keeps the tap clear of its edges and neighbours.
            frame_with_tap(x + w / 2, y + h / 2);
        } else {
            // Press and release are both queued before the frame, so a key counts as pressed once
            // and is not held into the next step.
            for (int k : s.keys) {
                platform_inject_key(k, true);
                platform_inject_key(k, false);
            }
            // The pad is reported as connected only when a step uses it, so key steps do not
            // depend on one.
            if (!s.pad.empty()) platform_inject_pad_connected(true);
            for (int b : s.pad) {
                platform_inject_pad_button(b, true);
                platform_inject_pad_button(b, false);
            }
            // This frame takes in the events queued above.
            frame_quiet();
        }
        // One update a step, so the answers line up with the steps and a step that decides nothing
        // adds a 0.
        answers.push_back(prompt_update());
    }
    // A last frame without input clears the final press, which the next case would otherwise find
    // still there.
    frame_quiet();
    return answers;
}

// Chooses the pack the scene is built with, and so whether the prompt runs as the legacy box or as
// a modern page with rows.
enum class Mode { Legacy, Modern };

class PromptTest : public ::testing::Test {
   protected:
    // Replaces the scene with one for the given mode; tests that go through several modes call it
    // once for each case.
    void use(Mode mode) {
        // The old scene goes first. Assigning the new one directly would build it while the old
        // one still existed.
        scene_.reset();
        if (mode == Mode::Legacy) {
            scene_ = std::make_unique<KitScene>(KitPack::Legacy);
        } else {
            scene_ = std::make_unique<KitScene>(KitPack::Modern, kit_native_options(false));
        }
        ASSERT_TRUE(scene_->ok());
    }
    // The prompt and the pending state do not belong to the scene, so they are cleared here and do
    // not reach the next test.
    void TearDown() override {
        prompt_dismiss();
        pending_reset();
        scene_.reset();
    }
    // Empty until use() is called; the test of the openers works without a scene.
    std::unique_ptr<KitScene> scene_;
};

TEST_F(PromptTest, OpenersSetTheirKindsAndLimits) {
    // Both texts are longer than what is kept, 63 characters of a header and 255 of a body, so the
    // cut shows.
    const std::string long_header(100, 'h'), long_body(400, 'b');
    // A kind and a face are set before the opening to show that it throws away what an earlier
    // prompt left.
    prompt_set_req_kind(REQ_SCENE);
    prompt_set_req_face(2, 7);
    prompt_yes_no_open(long_header.c_str(), long_body.c_str());
    EXPECT_TRUE(prompt_is_active());
    EXPECT_STREQ(prompt_kind_str(), "yes_no");
    EXPECT_EQ(std::string(prompt_header_text()), long_header.substr(0, 63));
    EXPECT_EQ(std::string(prompt_body_text()), long_body.substr(0, 255));
    EXPECT_EQ(prompt_req_kind(), REQ_PLAIN) << "every opening starts plain";
    int index = -1;
    EXPECT_EQ(prompt_req_face(&index), 0);

    struct Numeric {
        // The number asked for, and the number expected after holding it to 1 to 5.
        int n, choices;
    };
    for (const Numeric &c : {Numeric{0, 1}, Numeric{3, 3}, Numeric{9, 5}, Numeric{-4, 1}}) {
        prompt_numeric_open("H", "Pick one", c.n);
        const PromptView v = prompt_view();
        EXPECT_EQ(v.kind, PROMPT_NUMERIC);
        EXPECT_EQ(v.max_choice, c.choices) << "n " << c.n;
        EXPECT_EQ(v.choice_count, c.choices);
        // The default labels are the numbers themselves: when 9 are asked for, 5 remain and the
        // last one reads 5.
        EXPECT_STREQ(v.choices[c.choices - 1], std::to_string(c.choices).c_str());
        // The body given to the opener also serves as the lead until prompt_set_lead changes it.
        EXPECT_STREQ(v.lead, "Pick one");
    }
    prompt_ab_open(nullptr, "Which?");
    PromptView v = prompt_view();
    // A null header is taken as an empty text.
    EXPECT_STREQ(v.header, "");
    EXPECT_EQ(v.choice_count, 2);
    EXPECT_STREQ(v.choices[0], "A");
    EXPECT_STREQ(v.choices[1], "B");

    const char *labels[] = {"One", "Two", "Three", "Four", "Five", "Six"};
    const int values[] = {10, 20, 30, 40, 50, 60};
    // The result is the number of choices taken: at most 5 of the six, and 0 for a negative count.
    EXPECT_EQ(prompt_set_choices(labels, values, 6), 5);
    EXPECT_EQ(prompt_set_choices(labels, values, -1), 0);
    prompt_set_lead(nullptr);
    EXPECT_STREQ(prompt_view().lead, "");
}

TEST_F(PromptTest, NumberEntryMaximumIsHeldToItsBuffer) {
    use(Mode::Modern);
    struct Case {
        // What is passed to the opener; the fields after it are what the view should show.
        int digits, max;
        int digits_after, max_after, step;
    };
    // The digits are held to 1 to 6 and the maximum to PROMPT_NUMBER_MAX. The stepper starts at
    // the maximum, but never below 0: a maximum of -3 is kept as it is while the stepper stands at
    // 0.
    for (const Case &c :
         {Case{0, 250, 1, 250, 250}, Case{9, 50000000, 6, PROMPT_NUMBER_MAX, PROMPT_NUMBER_MAX},
          Case{4, -3, 4, -3, 0}, Case{3, 2147483647, 3, PROMPT_NUMBER_MAX, PROMPT_NUMBER_MAX}}) {
        prompt_text_input_open("H", "How many?", c.digits, c.max);
        const PromptView v = prompt_view();
        EXPECT_EQ(v.max_value, c.max_after) << c.max;
        EXPECT_EQ(v.step_value, c.step) << c.max;
        // Nothing counts as typed at first, although the stepper already has a value.
        EXPECT_EQ(v.text_len, 0);
        EXPECT_FALSE(v.step_open);
    }
    // The largest number confirms whole.
    prompt_text_input_open("H", "How many?", 6, 50000000);
    // Enter without any other key takes the stepper's starting value, which is the maximum after
    // the cut.
    EXPECT_EQ(run({keys({KEY_ENTER})}), (std::vector<int>{ANSWER_YES}));
    EXPECT_EQ(prompt_text_input_value(), PROMPT_NUMBER_MAX);
    // All seven digits reach the text, even though the prompt was opened for six.
    EXPECT_STREQ(prompt_view().text, "9999999");
}

struct InputCase {
    const char *name;
    Mode mode;
    int kind;  // PromptKind to open
    int n;     // choices for a numbered prompt
    // Given to the prompt after it is opened; REQ_SCENE together with evade_blocked makes the
    // refusing prompt.
    int req_kind;
    // Matters only for a scene prompt in the modern mode; the legacy case with the same flag still
    // cancels.
    bool evade_blocked;
    std::vector<Step> steps;
    // One for each step: 0 is no answer yet, 1 yes, 2 no, 3 cancel, and 4 to 8 stand for choices 1
    // to 5. A tap on row 4 of five choices therefore gives 8.
    std::vector<int> answers;
    // Whether the prompt still waits after the last step, as it does after a refused or
    // meaningless key.
    bool open_after;
};

// Each row opens a fresh prompt, plays its steps and compares all the answers. The modern cancel
// row comes after the choices, so with five of them it is row 5, and Up from the first row wraps
// round to it. The legacy prompt has no rows, so there Enter answers a yes/no question but chooses
// nothing among numbers or A/B.
TEST_F(PromptTest, InputTables) {
    const std::vector<InputCase> cases = {
        // Yes/no, legacy.
        {"legacy Y", Mode::Legacy, PROMPT_YES_NO, 0, REQ_PLAIN, false, {keys({KEY_Y})}, {1}, false},
        {"legacy N", Mode::Legacy, PROMPT_YES_NO, 0, REQ_PLAIN, false, {keys({KEY_N})}, {2}, false},
        {"legacy enter", Mode::Legacy, PROMPT_YES_NO, 0, REQ_PLAIN, false, {keys({KEY_ENTER})}, {1}, false},
        {"legacy keypad enter",
         Mode::Legacy,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {keys({KEY_KP_ENTER})},
         {1},
         false},
        {"legacy pad A",
         Mode::Legacy,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {pad({PAD_FACE_DOWN})},
         {1},
         false},
        {"legacy escape cancels, not no",
         Mode::Legacy,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {keys({KEY_ESCAPE})},
         {3},
         false},
        {"legacy pad B cancels",
         Mode::Legacy,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {pad({PAD_FACE_RIGHT})},
         {3},
         false},
        {"legacy other keys wait",
         Mode::Legacy,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {keys({KEY_Q}), keys({})},
         {0, 0},
         true},
        // Yes/no, modern: the two rows.
        {"modern enter on yes",
         Mode::Modern,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {keys({KEY_ENTER})},
         {1},
         false},
        {"modern down then enter",
         Mode::Modern,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {keys({KEY_DOWN}), keys({KEY_ENTER})},
         {0, 2},
         false},
        {"modern N", Mode::Modern, PROMPT_YES_NO, 0, REQ_PLAIN, false, {keys({KEY_N})}, {2}, false},
        {"modern Y", Mode::Modern, PROMPT_YES_NO, 0, REQ_PLAIN, false, {keys({KEY_Y})}, {1}, false},
        {"modern tap on no", Mode::Modern, PROMPT_YES_NO, 0, REQ_PLAIN, false, {tap(1)}, {2}, false},
        {"modern tap on yes", Mode::Modern, PROMPT_YES_NO, 0, REQ_PLAIN, false, {tap(0)}, {1}, false},
        {"modern pad down and A",
         Mode::Modern,
         PROMPT_YES_NO,
         0,
         REQ_PLAIN,
         false,
         {pad({PAD_DPAD_DOWN}), pad({PAD_FACE_DOWN})},
         {0, 2},
         false},
        {"modern escape", Mode::Modern, PROMPT_YES_NO, 0, REQ_PLAIN, false, {keys({KEY_ESCAPE})}, {3}, false},
        // A scene prompt while evading is impossible refuses every no.
        {"refused escape", Mode::Modern, PROMPT_YES_NO, 0, REQ_SCENE, true, {keys({KEY_ESCAPE})}, {0}, true},
        {"refused pad B",
         Mode::Modern,
         PROMPT_YES_NO,
         0,
         REQ_SCENE,
         true,
         {pad({PAD_FACE_RIGHT})},
         {0},
         true},
        {"refused N", Mode::Modern, PROMPT_YES_NO, 0, REQ_SCENE, true, {keys({KEY_N})}, {0}, true},
        {"refused no row", Mode::Modern, PROMPT_YES_NO, 0, REQ_SCENE, true, {tap(1)}, {0}, true},
        {"refused: the cursor stays on yes",
         Mode::Modern,
         PROMPT_YES_NO,
         0,
         REQ_SCENE,
         true,
         {keys({KEY_DOWN}), keys({KEY_ENTER})},
         {0, 1},
         false},
        {"a scene prompt that may evade",
         Mode::Modern,
         PROMPT_YES_NO,
         0,
         REQ_SCENE,
         false,
         {keys({KEY_N})},
         {2},
         false},
        {"the refusal is for the modern mode",
         Mode::Legacy,
         PROMPT_YES_NO,
         0,
         REQ_SCENE,
         true,
         {keys({KEY_ESCAPE})},
         {3},
         false},
        // Numbered choices.
        {"number keys", Mode::Legacy, PROMPT_NUMERIC, 3, REQ_PLAIN, false, {keys({KEY_TWO})}, {5}, false},
        {"keypad numbers", Mode::Legacy, PROMPT_NUMERIC, 3, REQ_PLAIN, false, {keys({KEY_KP_3})}, {6}, false},
        {"a number past the choices",
         Mode::Legacy,
         PROMPT_NUMERIC,
         3,
         REQ_PLAIN,
         false,
         {keys({KEY_FOUR})},
         {0},
         true},
        {"legacy enter does not choose",
         Mode::Legacy,
         PROMPT_NUMERIC,
         3,
         REQ_PLAIN,
         false,
         {keys({KEY_ENTER})},
         {0},
         true},
        {"modern rows",
         Mode::Modern,
         PROMPT_NUMERIC,
         3,
         REQ_PLAIN,
         false,
         {keys({KEY_DOWN}), keys({KEY_ENTER})},
         {0, 5},
         false},
        {"modern cancel row",
         Mode::Modern,
         PROMPT_NUMERIC,
         3,
         REQ_PLAIN,
         false,
         {keys({KEY_UP}), keys({KEY_ENTER})},
         {0, 3},
         false},
        {"modern tap on a choice", Mode::Modern, PROMPT_NUMERIC, 5, REQ_PLAIN, false, {tap(4)}, {8}, false},
        {"modern tap on cancel", Mode::Modern, PROMPT_NUMERIC, 5, REQ_PLAIN, false, {tap(5)}, {3}, false},
        {"modern keys still answer",
         Mode::Modern,
         PROMPT_NUMERIC,
         5,
         REQ_PLAIN,
         false,
         {keys({KEY_ONE})},
         {4},
         false},
        // A/B.
        {"A", Mode::Legacy, PROMPT_AB, 0, REQ_PLAIN, false, {keys({KEY_A})}, {4}, false},
        {"B", Mode::Legacy, PROMPT_AB, 0, REQ_PLAIN, false, {keys({KEY_B})}, {5}, false},
        {"legacy A/B has no rows",
         Mode::Legacy,
         PROMPT_AB,
         0,
         REQ_PLAIN,
         false,
         {keys({KEY_ENTER})},
         {0},
         true},
        {"modern A/B rows",
         Mode::Modern,
         PROMPT_AB,
         0,
         REQ_PLAIN,
         false,
         {keys({KEY_DOWN}), keys({KEY_SPACE})},
         {0, 5},
         false},
        {"modern A/B tap", Mode::Modern, PROMPT_AB, 0, REQ_PLAIN, false, {tap(0)}, {4}, false},
        {"A/B escape", Mode::Modern, PROMPT_AB, 0, REQ_PLAIN, false, {keys({KEY_ESCAPE})}, {3}, false},
    };
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.name);
        use(c.mode);
        // The reset comes before the flag is set, so that it cannot wipe it.
        pending_reset();
        pending_foe_evade_blocked = c.evade_blocked;
        switch (c.kind) {
            case PROMPT_YES_NO:
                prompt_yes_no_open("Question", "Shall we?");
                break;
            case PROMPT_NUMERIC:
                prompt_numeric_open("Choose", "Pick one", c.n);
                break;
            case PROMPT_AB:
                prompt_ab_open("Choose", "A or B?");
                break;
        }
        // This has to follow the opening, because every opener puts the kind back to plain.
        prompt_set_req_kind(c.req_kind);
        EXPECT_EQ(run(c.steps), c.answers);
        EXPECT_EQ(prompt_is_active(), c.open_after);
        // A refused no must also leave the cursor on the yes row, whether it came from a key, the
        // pad or a tap; otherwise the next Enter would not accept.
        if (c.req_kind == REQ_SCENE && c.evade_blocked && c.open_after) {
            EXPECT_EQ(prompt_view().yn_cursor, 0);
        }
        // Cases that end without an answer leave the prompt open, so it is closed before the next
        // one.
        prompt_dismiss();
    }
}

// In the legacy mode the number is typed digit by digit, and a digit that would break a limit is
// dropped while the text before it stays. With a maximum of 250, typing 2, 6, 0 stops at 26,
// because 260 is too much, while 2, 5, 0 is accepted.
TEST_F(PromptTest, LegacyNumberEntry) {
    use(Mode::Legacy);
    struct Case {
        const char *name;
        std::vector<int> keys;  // one a frame
        const char *typed;
        // True when the prompt has closed, which a cancel does as well as a confirmation.
        bool answered;
        // Compared only when the prompt has closed.
        int value;
    };
    const std::vector<Case> cases = {
        {"a digit over the maximum is refused", {KEY_TWO, KEY_SIX, KEY_ZERO}, "26", false, 0},
        {"up to the maximum", {KEY_TWO, KEY_FIVE, KEY_ZERO}, "250", false, 0},
        {"a fourth digit is refused", {KEY_ONE, KEY_ONE, KEY_ONE, KEY_ONE}, "111", false, 0},
        {"keypad digits", {KEY_KP_1, KEY_KP_9}, "19", false, 0},
        {"backspace", {KEY_ONE, KEY_TWO, KEY_BACKSPACE}, "1", false, 0},
        {"enter confirms", {KEY_ONE, KEY_TWO, KEY_ENTER}, "12", true, 12},
        {"keypad enter confirms nothing typed as 0", {KEY_KP_ENTER}, "", true, 0},
        {"escape cancels", {KEY_ONE, KEY_ESCAPE}, "1", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Room for three digits and a maximum of 250, the two limits the cases run into.
        prompt_text_input_open("Recruit", "How many?", 3, 250);
        std::vector<Step> steps;
        for (int k : c.keys)
            steps.push_back(keys({k}));
        const std::vector<int> answers = run(steps);
        // The typed text is still there after the prompt has closed, so this check holds for open
        // and answered cases alike.
        EXPECT_EQ(prompt_view().text, std::string(c.typed));
        EXPECT_EQ(!prompt_is_active(), c.answered);
        if (c.answered) {
            // A cancel also leaves the typed number readable: 1 and then Escape gives the value 1.
            // A caller therefore has to look at the answer and not at the number alone.
            EXPECT_EQ(prompt_text_input_value(), c.value);
            EXPECT_STREQ(prompt_header_text(), "") << "an answer closes the prompt";
            EXPECT_STREQ(prompt_body_text(), "");
            // The last key of a case decides which of the two closing answers is expected.
            EXPECT_EQ(answers.back(), c.keys.back() == KEY_ESCAPE ? ANSWER_CANCEL : ANSWER_YES);
        }
        prompt_dismiss();
    }
}

// Here the number comes from a stepper that starts at the maximum. Left takes one off, Down takes
// ten off and Up adds ten, held between 1 and the maximum: Down from 8 gives 1 and not -2, and
// Home followed by Up gives 11. If the maximum is 0 the value stays 0.
TEST_F(PromptTest, ModernNumberEntryAndTheInPlaceStepper) {
    use(Mode::Modern);
    struct Case {
        const char *name;
        int max;
        // REQ_NUMBER shows the stepper at once; REQ_NUMBER_IN_PLACE first shows two rows, and the
        // stepper opens from the first of them.
        int req_kind;
        std::vector<Step> steps;
        std::vector<int> answers;
        int value;       // the number read after a confirmation
        bool step_open;  // when the prompt is still open
    };
    // With the in-place kind the first Enter only opens the stepper and answers 0; it takes a
    // second Enter to confirm. Escape goes back one level in the same way, closing the stepper and
    // leaving the prompt open.
    const std::vector<Case> cases = {
        {"enter confirms the maximum", 40, REQ_NUMBER, {keys({KEY_ENTER})}, {1}, 40, false},
        {"left, then enter", 40, REQ_NUMBER, {keys({KEY_LEFT}), keys({KEY_ENTER})}, {0, 1}, 39, false},
        {"home is the minimum", 40, REQ_NUMBER, {keys({KEY_HOME}), keys({KEY_SPACE})}, {0, 1}, 1, false},
        {"down by ten, never below 1",
         8,
         REQ_NUMBER,
         {keys({KEY_DOWN}), keys({KEY_KP_ENTER})},
         {0, 1},
         1,
         false},
        {"left and right together keep it",
         40,
         REQ_NUMBER,
         {keys({KEY_LEFT, KEY_RIGHT}), keys({KEY_ENTER})},
         {0, 1},
         40,
         false},
        {"end wins over home",
         40,
         REQ_NUMBER,
         {keys({KEY_LEFT}), keys({KEY_HOME, KEY_END}), keys({KEY_ENTER})},
         {0, 0, 1},
         40,
         false},
        {"a maximum of 0 stays 0", 0, REQ_NUMBER, {keys({KEY_UP}), keys({KEY_ENTER})}, {0, 1}, 0, false},
        {"tap on continue", 40, REQ_NUMBER, {keys({KEY_LEFT}), tap(0)}, {0, 1}, 39, false},
        {"tap on cancel", 40, REQ_NUMBER, {tap(1)}, {3}, 0, false},
        {"home, then up by ten",
         40,
         REQ_NUMBER,
         {keys({KEY_HOME}), keys({KEY_UP}), keys({KEY_ENTER})},
         {0, 0, 1},
         11,
         false},
        // In place: two rows first, then the stepper.
        {"in place: the first row opens the stepper",
         40,
         REQ_NUMBER_IN_PLACE,
         {keys({KEY_ENTER})},
         {0},
         0,
         true},
        {"in place: the second row cancels",
         40,
         REQ_NUMBER_IN_PLACE,
         {keys({KEY_DOWN}), keys({KEY_ENTER})},
         {0, 3},
         0,
         false},
        {"in place: escape closes the open stepper only",
         40,
         REQ_NUMBER_IN_PLACE,
         {keys({KEY_ENTER}), keys({KEY_ESCAPE})},
         {0, 0},
         0,
         false},
        {"in place: then enter confirms",
         40,
         REQ_NUMBER_IN_PLACE,
         {keys({KEY_ENTER}), keys({KEY_LEFT}), keys({KEY_ENTER})},
         {0, 0, 1},
         39,
         false},
        {"in place: a maximum of 0 opens nothing",
         0,
         REQ_NUMBER_IN_PLACE,
         {keys({KEY_ENTER})},
         {0},
         0,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt_text_input_open("Recruit", "How many?", 4, c.max);
        // Set after the opening, which would otherwise put it back to plain.
        prompt_set_req_kind(c.req_kind);
        EXPECT_EQ(run(c.steps), c.answers);
        // An open prompt is judged by its stepper and a confirmed one by its number. After a
        // cancel neither is looked at, so the value in those cases is only a filler.
        if (prompt_is_active()) {
            EXPECT_EQ(prompt_view().step_open, c.step_open);
        } else if (c.answers.back() == ANSWER_YES) {
            EXPECT_EQ(prompt_text_input_value(), c.value);
        }
        prompt_dismiss();
    }
}

TEST_F(PromptTest, ChestQuestionTakesThePacksChoicesAsPlainText) {
    use(Mode::Modern);
    BannerTable &b = scene_->res()->banners;
    // The doubled signs are for snprintf: the pack's text becomes Keep %GOLD% gold %s%n. The
    // prompt should replace %GOLD% and show %s and %n as they are, which would fail if the text
    // were ever used as a format.
    std::snprintf(b.chest_gold_take, sizeof b.chest_gold_take, "Keep %%GOLD%% gold %%s%%n");
    std::snprintf(b.chest_gold_share, sizeof b.chest_gold_share, "Share for +%%LEADERSHIP%%");
    std::snprintf(b.chest_gold_found, sizeof b.chest_gold_found, "A chest %%d!");
    std::snprintf(b.chest_gold_title, sizeof b.chest_gold_title, "Treasure");
    // The pending flow is what makes an A/B prompt the chest question; it and the two amounts are
    // set before the opening.
    pending_flow = FLOW_CHEST_CHOICE;
    pending_chest_gold = 500;
    pending_chest_leadership = 40;
    // The empty header lets the pack's title in, and the body gives way to the pack's own line
    // about the chest.
    prompt_ab_open("", "the rules' body");
    PromptView v = prompt_view();
    EXPECT_STREQ(v.choices[0], "Keep 500 gold %s%n");
    EXPECT_STREQ(v.choices[1], "Share for +40");
    EXPECT_STREQ(v.lead, "A chest %d!");
    EXPECT_STREQ(v.header, "Treasure");
    // Only the labels differ: the second row still gives the answer of B, 5.
    EXPECT_EQ(run({keys({KEY_DOWN}), keys({KEY_ENTER})}), (std::vector<int>{0, 5}));

    // A header passed by the caller wins over the pack's title.
    prompt_ab_open("Own title", "body");
    EXPECT_STREQ(prompt_view().header, "Own title");
    // With one of the two texts missing, both labels go back to A and B and the lead to the
    // caller's body, so the pack's words never mix with the plain letters.
    b.chest_gold_share[0] = '\0';
    prompt_ab_open("", "body");
    EXPECT_STREQ(prompt_view().choices[0], "A") << "both texts are needed";
    EXPECT_STREQ(prompt_view().lead, "body");
    // Both texts are present again from the next line on, so the missing flow is the only reason
    // left for the plain labels.
    pending_flow = FLOW_NONE;
    std::snprintf(b.chest_gold_share, sizeof b.chest_gold_share, "Share");
    prompt_ab_open("", "body");
    EXPECT_STREQ(prompt_view().choices[0], "A") << "only for the chest question";
}

TEST_F(PromptTest, AnswersCloseButKeepTheNumberChoicesAndLead) {
    use(Mode::Legacy);
    prompt_text_input_open("H", "B", 3, 250);
    // The typed digit gives 0 and Enter gives 1; the number is then read from the closed prompt,
    // as a caller would do after the answer.
    EXPECT_EQ(run({keys({KEY_SEVEN}), keys({KEY_ENTER})}), (std::vector<int>{0, 1}));
    EXPECT_FALSE(prompt_is_active());
    EXPECT_STREQ(prompt_kind_str(), "none");
    EXPECT_EQ(prompt_text_input_value(), 7);
    prompt_numeric_open("H", "Lead text", 2);
    EXPECT_EQ(run({keys({KEY_ONE})}), (std::vector<int>{4}));
    // The lead and the choices outlive the answer, while the header and body are emptied when the
    // prompt closes.
    EXPECT_STREQ(prompt_view().lead, "Lead text");
    EXPECT_EQ(prompt_view().choice_count, 2);
    prompt_dismiss();  // nothing open: nothing happens
    // An update with no prompt open is harmless and gives no answer.
    EXPECT_EQ(prompt_update(), ANSWER_NONE);
    prompt_yes_no_open("H", "B");
    // Closing an open prompt without an answer empties its header as an answer does.
    prompt_dismiss();
    EXPECT_FALSE(prompt_is_active());
    EXPECT_STREQ(prompt_header_text(), "");
}

}  // namespace
