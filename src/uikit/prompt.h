// The one modal question of the program: its state, openers and queries.
#pragma once

enum PromptKind : int {
    PROMPT_NONE = 0,
    PROMPT_YES_NO = 1,
    PROMPT_NUMERIC = 2,
    PROMPT_AB = 3,
    PROMPT_TEXT = 4,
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

void prompt_yes_no_open(const char *header, const char *body);
void prompt_numeric_open(const char *header, const char *body, int n);
void prompt_ab_open(const char *header, const char *body);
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
void prompt_dismiss();
