// Input sampling and injection: keys, characters, gamepad 0, touch point 0, the
// device used last, the guard time and the adventure map's polled input.
#include "input/input.h"

#include "gfx/layout.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"

namespace {

// Merges real input with keys and characters that the host injects, so that readers need not care
// where a press came from. The press and queue readers check the guard first, then look at both
// sources; real use also records which device was seen, which drives the choice of last device and
// text mode. Injected entries last until input_host_clear_injected, so that call marks the border
// between frames. input_poll sits on top and folds keys, d-pad, stick and buttons into one step
// and one action.
int s_keys[INPUT_INJECT_MAX];
int s_key_count = 0;
// Entries before this index have been handed out by input_get_key_pressed, yet still answer
// input_key_pressed until the clear.
int s_key_drain = 0;
int s_chars[INPUT_INJECT_MAX];
int s_char_count = 0;
int s_char_drain = 0;
int s_next_key = 0;
double s_guard_until = 0.0;
double s_guard_seconds = 0.0;  // how long the last guard was asked for

// The keyboard flag is set by real keys alone, so injected ones do not end text mode; the three
// last until input_reset.
bool s_key_seen = false;
bool s_pad_seen = false;
bool s_touch_seen = false;
bool s_touch_forced = false;
int s_last = -1;

bool s_touch_now = false;
bool s_touch_prev = false;
float s_touch_pos[2] = {0.0f, 0.0f};

// Each remembers that the left stick was past the threshold at its last call;
// the adventure map and the lists keep apart latches.
bool s_poll_stick_held = false;
bool s_dir_stick_was = false;

constexpr float STICK_THRESHOLD = 0.5f;

// A guard further ahead than it was asked for was set on a clock that has
// since gone back (a window opened anew, a clock put in or taken out): it
// holds nothing back any more.
bool guarded() {
    const double left = s_guard_until - platform_time();
    // With a guard of 0.2 set at time 100 and a clock restarted at 0, left is 100.2, more than
    // 0.2, so input passes.
    return left > 0.0 && left <= s_guard_seconds;
}

void note_keyboard() {
    s_key_seen = true;
    s_last = INPUT_DEVICE_KEYBOARD;
}

void note_gamepad() {
    s_pad_seen = true;
    s_last = INPUT_DEVICE_GAMEPAD;
}

bool injected(int key) {
    for (int i = 0; i < s_key_count; ++i) {
        if (s_keys[i] == key) return true;
    }
    return false;
}

struct ModifierKeys {
    int mod;
    int left, right;
};

const ModifierKeys MODIFIER_KEYS[] = {
    {KEY_MOD_SHIFT, KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT},
    {KEY_MOD_CONTROL, KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL},
    {KEY_MOD_ALT, KEY_LEFT_ALT, KEY_RIGHT_ALT},
    {KEY_MOD_SUPER, KEY_LEFT_SUPER, KEY_RIGHT_SUPER},
};

// The modifiers among this frame's injected keys.
int injected_modifiers() {
    int mods = KEY_MOD_NONE;
    for (const ModifierKeys &m : MODIFIER_KEYS)
        if (injected(m.left) || injected(m.right)) mods |= m.mod;
    return mods;
}

// The modifiers held now or injected for this frame.
int modifiers_now() {
    int mods = injected_modifiers();
    for (const ModifierKeys &m : MODIFIER_KEYS)
        if (platform_key_down(m.left) || platform_key_down(m.right)) mods |= m.mod;
    return mods;
}

bool stick_past(float x, float y) {
    return x < -STICK_THRESHOLD || x > STICK_THRESHOLD || y < -STICK_THRESHOLD || y > STICK_THRESHOLD;
}

// Exactly 0.5 counts as centred. The fallback lets a caller keep the d-pad's step on an axis the
// stick leaves alone.
int stick_step(float v, int otherwise) {
    return v < -STICK_THRESHOLD ? -1 : (v > STICK_THRESHOLD ? 1 : otherwise);
}

int dpad_dx() {
    return input_pad_pressed(PAD_DPAD_RIGHT) ? 1 : (input_pad_pressed(PAD_DPAD_LEFT) ? -1 : 0);
}

int dpad_dy() {
    return input_pad_pressed(PAD_DPAD_DOWN) ? 1 : (input_pad_pressed(PAD_DPAD_UP) ? -1 : 0);
}

struct KeyAction {
    int key;
    int action;
    bool modern_only;
};

// First match wins; Control+Q is tried before Q alone.
const KeyAction KEY_ACTIONS[] = {
    {KEY_A, ACTION_ARMY, false},      {KEY_C, ACTION_CONTROLS, false},      {KEY_F, ACTION_FLY, false},
    {KEY_L, ACTION_LAND, false},      {KEY_I, ACTION_CONTRACT, false},      {KEY_M, ACTION_WORLD_MAP, false},
    {KEY_P, ACTION_PUZZLE, false},    {KEY_S, ACTION_SEARCH, false},        {KEY_U, ACTION_MAGIC, false},
    {KEY_V, ACTION_CHARACTER, false}, {KEY_W, ACTION_REST_WEEK, false},     {KEY_D, ACTION_DISMISS, false},
    {KEY_O, ACTION_MENU, false},      {KEY_ESCAPE, ACTION_GAME_MENU, true}, {KEY_N, ACTION_SAIL, false},
    {KEY_G, ACTION_GOTO, true},
};

struct PadAction {
    int button;
    int action;
};

const PadAction PAD_ACTIONS[] = {
    {PAD_FACE_DOWN, ACTION_SEARCH},   {PAD_FACE_LEFT, ACTION_MAGIC},          {PAD_FACE_UP, ACTION_REST_WEEK},
    {PAD_LEFT_SHOULDER, ACTION_ARMY}, {PAD_RIGHT_SHOULDER, ACTION_CHARACTER}, {PAD_LEFT_TRIGGER, ACTION_FLY},
    {PAD_RIGHT_TRIGGER, ACTION_LAND}, {PAD_START, ACTION_WORLD_MAP},          {PAD_BACK, ACTION_MENU},
};

int key_action() {
    bool modern = g_layout.modern != 0;
    for (const KeyAction &k : KEY_ACTIONS) {
        if (k.modern_only && !modern) continue;
        if (input_key_pressed(k.key)) return k.action;
    }
    if (input_key_pressed(KEY_KP_5) || (modern && input_key_pressed(KEY_FIVE))) return ACTION_WAIT;
    // Q is tested once bare and then with Control: the first tells that it was pressed, the second
    // which of the two actions it means.
    if (input_key_pressed(KEY_Q))
        return input_key_pressed_with(KEY_Q, KEY_MOD_CONTROL) ? ACTION_QUICK_QUIT : ACTION_QUICK_SAVE;
    return ACTION_NONE;
}

}  // namespace

// ------------------------------------------------------------------ keys

bool input_key_pressed(int key) {
    if (guarded()) return false;
    if (platform_key_pressed(key)) {
        note_keyboard();
        return true;
    }
    return injected(key);
}

// Ignores the guard, and an injected key counts as held until it is cleared.
bool input_key_down(int key) {
    if (platform_key_down(key)) {
        note_keyboard();
        return true;
    }
    return injected(key);
}

bool input_key_pressed_with(int key, int modifiers) {
    if (!input_key_pressed(key)) return false;
    // A real press carries the modifiers of its moment; a modifier let go
    // before the frame reads it still counts, one pressed after it does not.
    if (platform_key_pressed(key))
        return ((platform_key_pressed_mods(key) | injected_modifiers()) & modifiers) != 0;
    // Reached for injected keys, which carry no modifiers of their own, so the present ones count.
    return (modifiers_now() & modifiers) != 0;
}

void input_key_consume(int key) {
    platform_key_consume(key);
    int kept = s_key_drain;
    // Closes up the entries not yet handed out, in order: with A drained from A, Enter, B,
    // consuming Enter leaves A, B.
    for (int i = s_key_drain; i < s_key_count; ++i)
        if (s_keys[i] != key) s_keys[kept++] = s_keys[i];
    s_key_count = kept;
}

int input_get_key_pressed() {
    if (guarded()) {
        // Emptied here so that presses made during the guard are lost and do not arrive in a burst
        // after it.
        while (platform_key_queue_pop() != 0) {
        }
        return 0;
    }
    // Injected keys come first and do not mark the keyboard as used.
    if (s_key_drain < s_key_count) return s_keys[s_key_drain++];
    int key = platform_key_queue_pop();
    if (key != 0) note_keyboard();
    return key;
}

int input_get_char_pressed() {
    if (guarded()) {
        while (platform_char_queue_pop() != 0) {
        }
        return 0;
    }
    if (s_char_drain < s_char_count) return s_chars[s_char_drain++];
    int ch = platform_char_queue_pop();
    if (ch != 0) note_keyboard();
    return ch;
}

void input_host_inject_key(int key) {
    // 0 is refused because readers return it for an empty queue; keys past INPUT_INJECT_MAX are
    // dropped.
    if (key != 0 && s_key_count < INPUT_INJECT_MAX) s_keys[s_key_count++] = key;
}

void input_host_inject_char(int ch) {
    if (ch != 0 && s_char_count < INPUT_INJECT_MAX) s_chars[s_char_count++] = ch;
}

// There is one slot, so a second call before the clear replaces the first, and 0 cancels it.
void input_host_inject_key_next_frame(int key) {
    s_next_key = key;
}

// Ends the life of the injected entries and then moves the waiting key in as the new frame's
// first, so it is seen for the whole of that frame.
void input_host_clear_injected() {
    s_key_count = s_key_drain = 0;
    s_char_count = s_char_drain = 0;
    if (s_next_key != 0) {
        s_keys[0] = s_next_key;
        s_key_count = 1;
        s_next_key = 0;
    }
}

// Throws away the queued and injected input, the key for the next frame included, then starts the
// guard. With 0 seconds it just empties the queues.
void input_host_flush(double seconds) {
    while (platform_key_queue_pop() != 0) {
    }
    while (platform_char_queue_pop() != 0) {
    }
    s_key_count = s_key_drain = 0;
    s_char_count = s_char_drain = 0;
    s_next_key = 0;
    s_guard_until = platform_time() + seconds;
    s_guard_seconds = seconds;
}

// ------------------------------------------------------------------ gamepad 0

bool input_pad_available() {
    return platform_pad_available();
}

bool input_pad_pressed(int button) {
    return platform_pad_pressed(button);
}

int input_pad_any_pressed() {
    return platform_pad_last_pressed();
}

float input_pad_axis(int axis) {
    return platform_pad_axis(axis);
}

// Reports a d-pad press or the moment the stick leaves its centre; a stick held over gives one
// step until it comes back. Without a pad the outputs are left unwritten.
bool input_gamepad_dir(int *dx, int *dy) {
    if (!input_pad_available()) return false;
    int x = dpad_dx();
    int y = dpad_dy();
    float sx = input_pad_axis(PAD_AXIS_LEFT_X);
    float sy = input_pad_axis(PAD_AXIS_LEFT_Y);
    bool past = stick_past(sx, sy);
    if (past && !s_dir_stick_was) {
        // With sx 0.8 and sy 0.2, x becomes 1 and y keeps the d-pad's value.
        x = stick_step(sx, x);
        y = stick_step(sy, y);
    }
    s_dir_stick_was = past;
    if (x != 0 || y != 0) note_gamepad();
    if (dx) *dx = x;
    if (dy) *dy = y;
    return x != 0 || y != 0;
}

bool input_gamepad_confirm() {
    return input_pad_pressed(PAD_FACE_DOWN);
}

bool gamepad_pressed_cancel() {
    return input_pad_pressed(PAD_FACE_RIGHT);
}

void input_host_note_gamepad() {
    note_gamepad();
}

// ------------------------------------------------------------------ touch point 0

void input_touch_sample() {
    // Meant for one call per frame: a second would copy the present state into the previous one
    // and hide the press from input_touch_pressed. The position keeps its last value once the
    // finger lifts.
    s_touch_prev = s_touch_now;
    s_touch_now = platform_touch_count() > 0;
    if (s_touch_now) {
        platform_touch_position(&s_touch_pos[0], &s_touch_pos[1]);
        s_touch_seen = true;
        s_last = INPUT_DEVICE_TOUCH;
    }
}

bool input_touch_pressed(int *x, int *y) {
    if (!s_touch_now || s_touch_prev) return false;
    if (x) *x = static_cast<int>(s_touch_pos[0]);
    if (y) *y = static_cast<int>(s_touch_pos[1]);
    return true;
}

bool input_touch_down(int *x, int *y) {
    if (!s_touch_now) return false;
    if (x) *x = static_cast<int>(s_touch_pos[0]);
    if (y) *y = static_cast<int>(s_touch_pos[1]);
    return true;
}

// ------------------------------------------------------------------ devices

InputDevice input_last_device() {
    // Forcing touch does not set s_last, so a forced touch interface is the answer until a device
    // is really used.
    if (s_last >= 0) return static_cast<InputDevice>(s_last);
    return s_touch_forced ? INPUT_DEVICE_TOUCH : INPUT_DEVICE_KEYBOARD;
}

bool input_touch_device() {
    return s_touch_forced;
}

bool input_touch_active() {
    return s_touch_seen;
}

bool input_text_mode() {
    // A single real key ends text mode until input_reset.
    return (s_touch_seen || s_pad_seen) && !s_key_seen;
}

bool input_pad_or_touch_seen() {
    return s_touch_seen || s_pad_seen;
}

void input_host_force_touch() {
    s_touch_seen = true;
    s_touch_forced = true;
    // A desktop has no touch screen: its mouse stands in for the finger, so
    // that the touch interface can be tapped, and its pointer shows where.
    platform_pointer_as_touch(true);
    platform_cursor_show(true);
}

void input_reset() {
    s_key_count = s_key_drain = 0;
    s_char_count = s_char_drain = 0;
    s_next_key = 0;
    s_guard_until = s_guard_seconds = 0.0;
    s_key_seen = s_pad_seen = s_touch_seen = false;
    // Tested before the flag is cleared below, as it records that the pointer was switched to
    // touch.
    if (s_touch_forced) platform_pointer_as_touch(false);
    s_touch_forced = false;
    s_last = -1;
    s_touch_now = s_touch_prev = false;
    s_touch_pos[0] = s_touch_pos[1] = 0.0f;
    s_poll_stick_held = s_dir_stick_was = false;
}

// ------------------------------------------------------------------ adventure

PolledInput input_poll() {
    PolledInput in = {0, 0, ACTION_NONE};
    if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8))
        in.dy = -1;
    else if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2))
        in.dy = 1;
    if (input_key_pressed(KEY_LEFT) || input_key_pressed(KEY_KP_4))
        in.dx = -1;
    else if (input_key_pressed(KEY_RIGHT) || input_key_pressed(KEY_KP_6))
        in.dx = 1;
    struct Diagonal {
        int keypad, named, dx, dy;
    };
    static const Diagonal DIAGONALS[] = {
        {KEY_KP_7, KEY_HOME, -1, -1},
        {KEY_KP_9, KEY_PAGE_UP, 1, -1},
        {KEY_KP_1, KEY_END, -1, 1},
        {KEY_KP_3, KEY_PAGE_DOWN, 1, 1},
    };
    // A diagonal key replaces both axes set by the arrows; the first in the table wins.
    for (const Diagonal &d : DIAGONALS) {
        if (input_key_pressed(d.keypad) || input_key_pressed(d.named)) {
            in.dx = d.dx;
            in.dy = d.dy;
            break;
        }
    }
    in.action = key_action();
    if (!input_pad_available()) return in;

    if (input_pad_any_pressed() != 0) note_gamepad();
    int gx = dpad_dx();
    int gy = dpad_dy();
    if (gx == 0 && gy == 0) {
        float sx = input_pad_axis(PAD_AXIS_LEFT_X);
        float sy = input_pad_axis(PAD_AXIS_LEFT_Y);
        if (!stick_past(sx, sy)) {
            s_poll_stick_held = false;
        } else if (!s_poll_stick_held) {
            s_poll_stick_held = true;
            // A push to 0.9, 0.6 gives 1, 1; the latch then holds back further steps until the
            // stick is inside the threshold.
            gx = stick_step(sx, 0);
            gy = stick_step(sy, 0);
        }
    }
    // The pad replaces the key step as a pair: Up on the keys with right on the d-pad gives 1, 0
    // and not a diagonal.
    if (gx != 0 || gy != 0) {
        in.dx = gx;
        in.dy = gy;
    }
    // A key's action wins; buttons are asked when the keyboard gave none.
    if (in.action == ACTION_NONE) {
        for (const PadAction &p : PAD_ACTIONS) {
            if (input_pad_pressed(p.button)) {
                in.action = p.action;
                break;
            }
        }
    }
    return in;
}
