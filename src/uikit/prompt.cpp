// The modal prompt: its state, openers and queries, and one frame of its keys,
// gamepad buttons and taps turned into an answer code.
#include "uikit/prompt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/pending_flows.h"
#include "gfx/layout.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "recorder/recorder.h"
#include "resources/resources.h"
#include "uikit/modern_list.h"

namespace {
// PROMPT_NONE means that no question is open. open_common sets the kind and close_with puts it
// back; the texts, rows and cursors are separate state that can outlive the prompt.
int s_kind = PROMPT_NONE;
char s_header[64];
char s_body[256];
char s_lead[320];
char s_choice[PROMPT_CHOICES][PROMPT_CHOICE_SIZE];
int s_choice_value[PROMPT_CHOICES];
int s_choice_n;
int s_choice_cursor;
int s_max_choice = 5;
int s_yn_cursor;
char s_text_buf[8];
int s_text_len;
int s_text_max_digits = 4;
int s_text_max_value = 9999;
// Modern number entry works on this integer and writes s_text_buf only on confirmation; classic
// entry edits s_text_buf directly.
int s_step_value;
bool s_step_open;
KeypadState s_ts{0, 1};
int s_req_kind = REQ_PLAIN;
int s_req_face;
int s_req_face_idx;

// Clears the whole buffer first, so a null source gives an empty string and a long one is cut at
// size - 1 bytes with its terminator kept. The source must not overlap dst, and size must be at
// least 1.
void copy_text(char *dst, size_t size, const char *src) {
    std::memset(dst, 0, size);
    if (src) std::memcpy(dst, src, strnlen(src, size - 1));
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Resets the request kind and face, so prompt_set_req_kind and prompt_set_req_face must be called
// after an opener, not before it. The kind is stored first because prompt_kind_str reads it for
// the capture label, e.g. "prompt:open:yes_no".
void open_common(int kind, const char *header, const char *body) {
    s_kind = kind;
    copy_text(s_header, sizeof s_header, header);
    copy_text(s_body, sizeof s_body, body);
    s_req_kind = REQ_PLAIN;
    s_req_face = 0;
    s_req_face_idx = 0;
    char label[48];
    std::snprintf(label, sizeof label, "prompt:open:%s", prompt_kind_str());
    recorder_capture(label);
}

// Hands the answer back so that callers can close and return in one statement. s_text_buf is left
// alone, which lets prompt_text_input_value be read after the prompt has closed. The capture is
// made only if a prompt was open.
int close_with(int answer) {
    const bool was_open = s_kind != PROMPT_NONE;
    s_kind = PROMPT_NONE;
    s_header[0] = '\0';
    s_body[0] = '\0';
    if (was_open) recorder_capture("prompt:close");
    return answer;
}

bool cancel_pressed() {
    return input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel();
}

// The chest question in the modern mode offers the pack's own two choices.
void chest_choices() {
    const Resources *res = resources_current();
    // Leaving here, or at the empty-text check below, keeps the plain "A" and "B" labels that
    // prompt_ab_open has already stored. Only labels, lead and header change further down; the
    // choice values stay 1 and 2, so the answers are still ANSWER_A and ANSWER_B.
    if (!g_layout.modern || !res || pending_flow != FLOW_CHEST_CHOICE) return;
    const BannerTable &b = res->banners;
    if (!b.chest_gold_take[0] || !b.chest_gold_share[0]) return;
    char gold[16], lead[16];
    std::snprintf(gold, sizeof gold, "%d", pending_chest_gold);
    std::snprintf(lead, sizeof lead, "%d", pending_chest_leadership);
    const TemplatePair pairs[2] = {{"GOLD", gold}, {"LEADERSHIP", lead}};
    resources_format_template(s_choice[0], sizeof s_choice[0], b.chest_gold_take, pairs, 2);
    resources_format_template(s_choice[1], sizeof s_choice[1], b.chest_gold_share, pairs, 2);
    copy_text(s_lead, sizeof s_lead, b.chest_gold_found);
    if (!s_header[0]) copy_text(s_header, sizeof s_header, b.chest_gold_title);
}

// Two rows (Yes/No, or the two rows of a number-in-place prompt) as a list.
int two_rows(int *row) {
    // The cursor is copied into a temporary selection and back, so it lasts from frame to frame.
    // Callers take a result of 2 as a row having been chosen, with its index in *row.
    ListSel sel{2, s_yn_cursor};
    const int r = sel_input(&sel, PROMPT_LIST_ID, 0, row);
    s_yn_cursor = sel.cursor;
    return r;
}

int confirm_number() {
    // Puts the stepper's number into the same text buffer that typing fills, so
    // prompt_text_input_value serves both ways of entry. The largest value, 9999999, takes seven
    // digits and the terminator, exactly the eight bytes.
    std::snprintf(s_text_buf, sizeof s_text_buf, "%d", clamp(s_step_value, 0, PROMPT_NUMBER_MAX));
    s_text_len = int(std::strlen(s_text_buf));
    return close_with(ANSWER_YES);
}

int choice_rows() {
    if (!g_layout.modern || s_choice_n <= 0) return ANSWER_NONE;
    // A numeric prompt gets one extra row for cancelling. With three choices there are four rows:
    // indices 0 to 2 answer and index 3 gives ANSWER_CANCEL.
    const int rows = s_choice_n + (s_kind == PROMPT_NUMERIC ? 1 : 0);
    ListNav nav{rows, s_choice_cursor, nullptr, nullptr};
    int chosen = -1;
    const int r = ml_list_input(&nav, PROMPT_LIST_ID, &chosen);
    s_choice_cursor = nav.cursor;
    if (r != ML_CHOSEN || chosen < 0) return ANSWER_NONE;
    if (chosen >= s_choice_n) return close_with(ANSWER_CANCEL);
    return close_with(answer_code_for_choice(s_choice_value[chosen]));
}

// Takes one digit per frame from the main row or the keypad; if several are pressed together, the
// lowest wins. -1 means none.
int typed_digit() {
    for (int d = 0; d <= 9; ++d)
        if (input_key_pressed(KEY_ZERO + d) || input_key_pressed(KEY_KP_0 + d)) return d;
    return -1;
}

int number_entry(bool in_place) {
    // First stage of a number-in-place prompt: row 0 opens the stepper if the maximum is above 0,
    // and row 1 cancels. Returning right after opening keeps the key press that chose the row from
    // also confirming the number in the same frame.
    if (in_place && !s_step_open) {
        int row = -1;
        if (two_rows(&row) != 2) return ANSWER_NONE;
        if (row == 1) return close_with(ANSWER_CANCEL);
        if (s_text_max_value > 0) s_step_open = true;
        return ANSWER_NONE;
    }
    if (g_layout.modern) {
        const int hi = s_text_max_value > 0 ? s_text_max_value : 0;
        // The range is 1 to the maximum, or just 0 when the maximum is not positive. The keys are
        // applied before the confirm test, so a step made in the same frame counts.
        ml_stepper_keys(&s_step_value, hi > 0 ? 1 : 0, hi);
        const int tapped = touch_tapped_row(PROMPT_LIST_ID);
        if (tapped == 0 || input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) ||
            input_key_pressed(KEY_SPACE))
            return confirm_number();
        if (tapped == 1) return close_with(ANSWER_CANCEL);
        return ANSWER_NONE;
    }
    const int d = typed_digit();
    if (d >= 0 && s_text_len < s_text_max_digits) {
        // The number is tried before the digit is stored. With "12" typed and a maximum of 100, a
        // 5 would make 125, so it is dropped and the text stays "12".
        const long long with = std::atoll(s_text_buf) * 10 + d;
        if (with <= s_text_max_value && s_text_len + 1 < int(sizeof s_text_buf)) {
            s_text_buf[s_text_len++] = char('0' + d);
            s_text_buf[s_text_len] = '\0';
        }
    }
    if (input_key_pressed(KEY_BACKSPACE) && s_text_len > 0) s_text_buf[--s_text_len] = '\0';
    // Enter on an empty entry still answers yes, and prompt_text_input_value then gives 0.
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER)) return close_with(ANSWER_YES);
    return ANSWER_NONE;
}

}  // namespace

void prompt_yes_no_open(const char *header, const char *body) {
    open_common(PROMPT_YES_NO, header, body);
    s_yn_cursor = 0;
}

void prompt_numeric_open(const char *header, const char *body, int n) {
    open_common(PROMPT_NUMERIC, header, body);
    // Sets how many digit keys answer in prompt_update. prompt_set_choices replaces the rows but
    // leaves this count as it is.
    s_max_choice = clamp(n, 1, PROMPT_CHOICES);
    copy_text(s_lead, sizeof s_lead, body);
    s_choice_n = s_max_choice;
    for (int i = 0; i < s_choice_n; ++i) {
        std::snprintf(s_choice[i], sizeof s_choice[i], "%d", i + 1);
        s_choice_value[i] = i + 1;
    }
    s_choice_cursor = 0;
}

void prompt_ab_open(const char *header, const char *body) {
    open_common(PROMPT_AB, header, body);
    copy_text(s_lead, sizeof s_lead, body);
    copy_text(s_choice[0], sizeof s_choice[0], "A");
    copy_text(s_choice[1], sizeof s_choice[1], "B");
    s_choice_value[0] = 1;
    s_choice_value[1] = 2;
    s_choice_n = 2;
    s_choice_cursor = 0;
    chest_choices();
}

void prompt_text_input_open(const char *header, const char *body, int max_digits, int max_value) {
    open_common(PROMPT_TEXT, header, body);
    s_ts.cursor = 0;
    s_ts.digits = 1;
    s_text_max_digits = clamp(max_digits, 1, 6);
    // The confirmed number is kept as decimal text in an 8-byte buffer.
    s_text_max_value = max_value > PROMPT_NUMBER_MAX ? PROMPT_NUMBER_MAX : max_value;
    std::memset(s_text_buf, 0, sizeof s_text_buf);
    s_text_len = 0;
    // The stepper starts at the maximum: a limit of 250 opens at 250, a negative one at 0.
    s_step_value = s_text_max_value < 0 ? 0 : s_text_max_value;
    s_step_open = false;
    s_yn_cursor = 0;
}

void prompt_set_req_kind(int kind) {
    s_req_kind = kind;
}
int prompt_req_kind() {
    return s_req_kind;
}

void prompt_set_req_face(int face_kind, int face_index) {
    s_req_face = face_kind;
    s_req_face_idx = face_index;
}

int prompt_req_face(int *face_index) {
    if (face_index) *face_index = s_req_face_idx;
    return s_req_face;
}

// Call this after prompt_numeric_open or prompt_ab_open, which write their own rows. Labels past
// PROMPT_CHOICES are dropped; null labels or a negative count leave no rows, and choice_rows then
// gives no answer. Returns the number kept.
int prompt_set_choices(const char *const *labels, const int *values, int n) {
    if (n > PROMPT_CHOICES) n = PROMPT_CHOICES;
    if (n < 0 || !labels) n = 0;
    for (int i = 0; i < n; ++i) {
        copy_text(s_choice[i], sizeof s_choice[i], labels[i]);
        // Without values the rows count from 1. Values should start at 1, because
        // answer_code_for_choice(0) is 3, the same as ANSWER_CANCEL.
        s_choice_value[i] = values ? values[i] : i + 1;
    }
    s_choice_n = n;
    s_choice_cursor = 0;
    return n;
}

void prompt_set_lead(const char *text) {
    copy_text(s_lead, sizeof s_lead, text);
}

bool prompt_is_active() {
    return s_kind != PROMPT_NONE;
}
int prompt_kind() {
    return s_kind;
}

const char *prompt_kind_str() {
    switch (s_kind) {
        case PROMPT_YES_NO:
            return "yes_no";
        case PROMPT_NUMERIC:
            return "numeric";
        case PROMPT_AB:
            return "ab";
        case PROMPT_TEXT:
            return "text";
        default:
            return "none";
    }
}

const char *prompt_header_text() {
    return s_header;
}
const char *prompt_body_text() {
    return s_body;
}

// Meaningful after ANSWER_YES; a cancelled classic entry leaves its typed digits in the buffer.
// The text lasts until the next prompt_text_input_open.
int prompt_text_input_value() {
    return s_text_len > 0 ? std::atoi(s_text_buf) : 0;
}

// Returns a copy, so later input does not alter a view already taken. All the choice slots are
// copied, and choice_count tells how many belong to the current rows.
PromptView prompt_view() {
    PromptView v{};
    v.kind = s_kind;
    copy_text(v.header, sizeof v.header, s_header);
    copy_text(v.body, sizeof v.body, s_body);
    v.max_choice = s_max_choice;
    v.yn_cursor = s_yn_cursor;
    copy_text(v.text, sizeof v.text, s_text_buf);
    v.text_len = s_text_len;
    v.keypad = s_ts;
    copy_text(v.lead, sizeof v.lead, s_lead);
    v.choice_count = s_choice_n;
    for (int i = 0; i < PROMPT_CHOICES; ++i)
        copy_text(v.choices[i], sizeof v.choices[i], s_choice[i]);
    v.choice_cursor = s_choice_cursor;
    v.step_value = s_step_value;
    v.max_value = s_text_max_value;
    v.step_open = s_step_open;
    return v;
}

void prompt_dismiss() {
    close_with(ANSWER_NONE);
}

void prompt_gallery_step_open(bool open) {
    s_step_open = open;
}

// Call once per frame. An answer other than ANSWER_NONE is returned only in the frame that closes
// the prompt; afterwards the kind is PROMPT_NONE and the first line returns at once.
int prompt_update() {
    if (s_kind == PROMPT_NONE) return ANSWER_NONE;

    touch_request(TOUCH_BAR_ESCAPE);
    if (s_kind == PROMPT_YES_NO) touch_request_prompt_yesno();
    if (s_kind == PROMPT_NUMERIC) touch_request_prompt_numeric(s_max_choice);
    if (s_kind == PROMPT_AB) touch_request_prompt_ab();
    if (s_kind == PROMPT_TEXT) touch_request(TOUCH_BAR_DIGITS);

    const bool modern = g_layout.modern != 0;
    // While this holds, cancel, N and the second row are ignored, so only a yes can answer the
    // prompt.
    const bool refuse = modern && s_req_kind == REQ_SCENE && pending_foe_evade_blocked;
    const bool in_place = modern && s_req_kind == REQ_NUMBER_IN_PLACE;

    // Must run before the general cancel test below: with the stepper open, cancel or a tap on row
    // 1 goes back to the two rows instead of closing the whole prompt.
    if (s_kind == PROMPT_TEXT && in_place && s_step_open) {
        const int tapped = touch_tapped_row(PROMPT_LIST_ID);
        if (cancel_pressed() || tapped == 1) {
            s_step_open = false;
            return ANSWER_NONE;
        }
        if (tapped == 0) return confirm_number();
    }

    if (cancel_pressed()) return refuse ? ANSWER_NONE : close_with(ANSWER_CANCEL);

    switch (s_kind) {
        case PROMPT_YES_NO: {
            if (!modern) {
                if (input_key_pressed(KEY_Y)) return close_with(ANSWER_YES);
                if (input_key_pressed(KEY_N)) return close_with(ANSWER_NO);
                if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) ||
                    input_gamepad_confirm())
                    return close_with(ANSWER_YES);
                return ANSWER_NONE;
            }
            int row = -1;
            const int r = two_rows(&row);
            // two_rows may have moved the cursor to No, so it is put back on Yes. The chosen row
            // is in its own variable and is still tested below.
            if (refuse) s_yn_cursor = 0;
            if (r == 2) {
                if (refuse && row == 1) return ANSWER_NONE;
                return close_with(row == 0 ? ANSWER_YES : ANSWER_NO);
            }
            if (input_key_pressed(KEY_Y)) return close_with(ANSWER_YES);
            if (input_key_pressed(KEY_N) && !refuse) return close_with(ANSWER_NO);
            return ANSWER_NONE;
        }
        case PROMPT_AB:
            if (input_key_pressed(KEY_A)) return close_with(ANSWER_A);
            if (input_key_pressed(KEY_B)) return close_with(ANSWER_B);
            return choice_rows();
        case PROMPT_NUMERIC:
            for (int i = 0; i < s_max_choice; ++i)
                if (input_key_pressed(KEY_ONE + i) || input_key_pressed(KEY_KP_1 + i))
                    return close_with(answer_code_for_choice(i + 1));
            return choice_rows();
        case PROMPT_TEXT:
            return number_entry(in_place);
        default:
            return ANSWER_NONE;
    }
}
