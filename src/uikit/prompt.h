// The one modal question of the program: its state, openers, queries and one
// frame of its input with the answer codes.
#pragma once

#include "uikit/selection.h"

enum PromptKind : int {
    PROMPT_NONE = 0,
    PROMPT_YES_NO = 1,
    PROMPT_NUMERIC = 2,
    PROMPT_AB = 3,
    PROMPT_TEXT = 4,
};

// How the open prompt is presented (the player I/O kind of the ask).
enum RequestKind : int {
    REQ_PLAIN = 6,
    REQ_FACE = 7,
    REQ_IN_PLACE = 8,
    REQ_SCENE = 9,
    REQ_GIVE_UP = 10,
    REQ_NUMBER = 11,
    REQ_NUMBER_IN_PLACE = 12,
    REQ_CHOICE = 13,
};

// What an answered prompt gives: yes (or a confirmed number), no, cancel,
// or 3 + v for the choice of value v (A 4, B 5).
enum AnswerCode : int {
    ANSWER_NONE = 0,
    ANSWER_YES = 1,
    ANSWER_NO = 2,
    ANSWER_CANCEL = 3,
    ANSWER_A = 4,
    ANSWER_B = 5,
};
inline int answer_code_for_choice(int value) {
    return 3 + value;
}

// The list id the prompt's rows and taps use.
constexpr int PROMPT_LIST_ID = 11;
constexpr int PROMPT_CHOICES = 5;
constexpr int PROMPT_CHOICE_SIZE = 96;
// The largest number the entry's buffer holds.
constexpr int PROMPT_NUMBER_MAX = 9999999;

struct PromptView {
    int kind;
    char header[64];
    char body[256];
    int max_choice;
    int yn_cursor;
    char text[8];
    int text_len;
    KeypadState keypad;
    char lead[320];
    int choice_count;
    char choices[PROMPT_CHOICES][PROMPT_CHOICE_SIZE];
    int choice_cursor;
    int step_value;
    int max_value;
    bool step_open;
};

void prompt_yes_no_open(const char *header, const char *body);
void prompt_numeric_open(const char *header, const char *body, int n);
void prompt_ab_open(const char *header, const char *body);
// The maximum is held to what the number buffer holds (9,999,999).
void prompt_text_input_open(const char *header, const char *body, int max_digits, int max_value);

void prompt_set_req_kind(int kind);
int prompt_req_kind();
void prompt_set_req_face(int face_kind, int face_index);
int prompt_req_face(int *face_index);
int prompt_set_choices(const char *const *labels, const int *values, int n);
void prompt_set_lead(const char *text);

bool prompt_is_active();
int prompt_kind();
const char *prompt_kind_str();
const char *prompt_header_text();
const char *prompt_body_text();
int prompt_text_input_value();
PromptView prompt_view();
void prompt_dismiss();
// Opens or closes the stepper of a number-in-place prompt (gallery captures).
void prompt_gallery_step_open(bool open);

// One frame of input; an AnswerCode.
int prompt_update();
