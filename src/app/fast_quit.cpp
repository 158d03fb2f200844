// Quick quit: the question Ctrl+Q asks before the program ends.
#include "app/fast_quit.h"

#include "input/input.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "uikit/prompt.h"

namespace {

// Set by opening in either render mode; cleared by an answer or a reset.
bool s_active;
bool s_save_message;

bool modern() {
    const Resources *res = resources_current();
    return res && res->render.mode == RENDER_MODERN;
}

}  // namespace

void fast_quit_open() {
    s_active = true;
    // Only the modern mode opens a prompt here. In the legacy mode the flag alone marks the
    // question as open, and the tick reads the keys itself.
    if (modern()) {
        const Resources *res = resources_current();
        prompt_yes_no_open(nullptr, res ? res->ui.ui.quit_to_dos_prompt : "");
    }
}

bool fast_quit_is_active() {
    return s_active;
}

bool fast_quit_tick() {
    if (!s_active) return false;
    if (modern()) {
        int answer = prompt_update();
        // Zero means no answer yet. Every other value closes the question, but only 1 means quit.
        if (answer == 0) return false;
        s_active = false;
        return answer == 1;
    }
    touch_request_prompt_yesno();
    if (input_key_pressed(KEY_Y)) {
        s_active = false;
        return true;
    }
    // Keys other than these leave the question open for the next frame.
    if (input_key_pressed(KEY_N) || input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel()) s_active = false;
    return false;
}

void fast_quit_set_save_message(bool open) {
    s_save_message = open;
}

bool fast_quit_save_message_open() {
    return s_save_message;
}

void fast_quit_reset() {
    s_active = false;
    s_save_message = false;
}

bool main_fast_quit_active() {
    return s_active && !modern();
}
