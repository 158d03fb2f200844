// The modal prompt's state and openers; the keys and drawing join them later.
#include "uikit/prompt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int s_kind = PROMPT_NONE;
char s_header[64];
char s_body[256];
char s_lead[320];
char s_choice[5][96];
int s_choice_value[5];
int s_choice_n;
int s_choice_cursor;
int s_max_choice = 5;
int s_yn_cursor;
char s_text_buf[8];
int s_text_len;
int s_text_max_digits = 4;
int s_text_max_value = 9999;
int s_step_value;
bool s_step_open;
int s_req_kind = 6;
int s_req_face;
int s_req_face_idx;

void copy_text(char *dst, size_t size, const char *src) {
    std::memset(dst, 0, size);
    if (src) std::memcpy(dst, src, strnlen(src, size - 1));
}

void open_common(int kind, const char *header, const char *body) {
    s_kind = kind;
    copy_text(s_header, sizeof s_header, header);
    copy_text(s_body, sizeof s_body, body);
    s_req_kind = 6;
    s_req_face = 0;
    s_req_face_idx = 0;
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

void prompt_yes_no_open(const char *header, const char *body) {
    open_common(PROMPT_YES_NO, header, body);
    s_yn_cursor = 0;
}

void prompt_numeric_open(const char *header, const char *body, int n) {
    open_common(PROMPT_NUMERIC, header, body);
    s_max_choice = clamp(n, 1, 5);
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
}

void prompt_text_input_open(const char *header, const char *body, int max_digits, int max_value) {
    open_common(PROMPT_TEXT, header, body);
    s_text_max_digits = clamp(max_digits, 1, 6);
    s_text_max_value = max_value;
    std::memset(s_text_buf, 0, sizeof s_text_buf);
    s_text_len = 0;
    s_step_value = max_value < 0 ? 0 : max_value;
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

int prompt_set_choices(const char *const *labels, const int *values, int n) {
    if (n > 5) n = 5;
    if (n < 0 || !labels) n = 0;
    for (int i = 0; i < n; ++i) {
        copy_text(s_choice[i], sizeof s_choice[i], labels[i]);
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

int prompt_text_input_value() {
    return s_text_len > 0 ? std::atoi(s_text_buf) : 0;
}

void prompt_dismiss() {
    s_kind = PROMPT_NONE;
    copy_text(s_header, sizeof s_header, nullptr);
    copy_text(s_body, sizeof s_body, nullptr);
}
