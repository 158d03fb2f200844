// Keyboard, text, gamepad 0 and touch point 0 from the window's events (and
// from injected ones), in the program's numbers.
#include "platform/platform_input.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "platform/platform_internal.h"
#include "platform/platform_window.h"

namespace {

// Gathers input from injected events and from SDL into one set of file-level state, which the
// query functions further down read. Each poll first clears what lasts a single poll (presses,
// both queues, the last pad button), then applies injected events up to a wait marker, then drains
// SDL's queue. Both sources end in the same helpers, such as key_event, pad_button and
// finger_down, and are stored in the program's own numbers. Held keys, held buttons, axes and
// fingers carry over between polls, so a press has to be read before the next poll. The state has
// no locking, so all calls belong on one thread.
constexpr int QUEUE_SIZE = 16;
// Fingers beyond this many are ignored; their later moves and releases find no entry and do
// nothing.
constexpr int MAX_FINGERS = 10;
// A trigger counts as a pressed button above this share of its travel: SDL's 3277 of 32767 is just
// over it, 3276 just under.
constexpr float TRIGGER_THRESHOLD = 0.1f;
// The finger id that stands for the mouse pointer taken as touch.
constexpr SDL_FingerID POINTER_FINGER = -2;

// The kinds of queued injected events. The three key kinds also serve SDL's key events, so
// key_event handles both sources alike.
enum EventKind {
    EV_KEY_DOWN,
    EV_KEY_UP,
    EV_KEY_REPEAT,
    EV_CHAR,
    EV_PAD_CONNECT,
    EV_PAD_DISCONNECT,
    EV_PAD_DOWN,
    EV_PAD_UP,
    EV_PAD_AXIS,
    EV_TOUCH_DOWN,
    EV_TOUCH_UP,
    EV_CLOSE,
    EV_WAIT,  // code: polls still to wait before the events after it arrive
};

// One queued event. The kind decides what code holds: a key, a code point, a pad button, an axis
// or a number of polls. For an axis event x is the value; for a touch press x and y are the
// position.
struct Injected {
    EventKind kind;
    int code;
    float x, y;
};

// A finger that is down now, at its latest position in window coordinates. SDL's 0 to 1 positions
// are scaled before they get here.
struct Finger {
    SDL_FingerID id;
    float x, y;
};

// Events in the order they were injected, taken from the front by platform_poll_events. Attaching
// and detaching leave them alone; platform_input_reset drops them.
std::vector<Injected> s_injected;

// True from press to release, across polls. The pressed array below covers one poll only, so a key
// tapped between two polls reads as pressed but not down.
bool s_key_down[KEY_CODE_LIMIT];
bool s_key_pressed[KEY_CODE_LIMIT];
// The modifiers of this poll's presses, one byte per key, so every modifier flag has to fit in 8
// bits.
unsigned char s_key_press_mods[KEY_CODE_LIMIT];
// Presses in order of arrival. The queue starts again at index 0 on every poll, so it needs no
// wrap-around, and entries nobody popped are lost then.
int s_key_queue[QUEUE_SIZE];
int s_key_queue_count = 0;
int s_key_queue_read = 0;
int s_char_queue[QUEUE_SIZE];
int s_char_queue_count = 0;
int s_char_queue_read = 0;

SDL_GameController *s_pad = nullptr;
// SDL's instance id of the open controller. Button, axis and removal events carry this id, so it
// tells this pad's events from those of other pads.
SDL_JoystickID s_pad_id = -1;
// Makes a pad count as connected with no real one open. It is independent of s_pad: either is
// enough for platform_pad_available.
bool s_pad_injected = false;
bool s_pad_down[PAD_BUTTON_LIMIT];
bool s_pad_pressed[PAD_BUTTON_LIMIT];
int s_pad_last = 0;
float s_pad_axis[PAD_AXIS_LIMIT];

// The first s_finger_count entries are in use, oldest first; whatever lies behind them is stale.
Finger s_fingers[MAX_FINGERS];
int s_finger_count = 0;
bool s_pointer_as_touch = false;

// A row that ties a physical key, given by SDL's scancode, to the program's key code.
struct KeyPlace {
    int scancode;
    int code;
};

// Looked up by scancode alone and before anything else in platform_translate_key. Two places may
// share one code, as the two return keys do.
const KeyPlace NAMED_KEYS[] = {
    {SDL_SCANCODE_KP_0, KEY_KP_0},
    {SDL_SCANCODE_KP_1, KEY_KP_1},
    {SDL_SCANCODE_KP_2, KEY_KP_2},
    {SDL_SCANCODE_KP_3, KEY_KP_3},
    {SDL_SCANCODE_KP_4, KEY_KP_4},
    {SDL_SCANCODE_KP_5, KEY_KP_5},
    {SDL_SCANCODE_KP_6, KEY_KP_6},
    {SDL_SCANCODE_KP_7, KEY_KP_7},
    {SDL_SCANCODE_KP_8, KEY_KP_8},
    {SDL_SCANCODE_KP_9, KEY_KP_9},
    {SDL_SCANCODE_KP_PERIOD, KEY_KP_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, KEY_KP_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_KP_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, KEY_KP_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, KEY_KP_ADD},
    {SDL_SCANCODE_KP_ENTER, KEY_KP_ENTER},
    {SDL_SCANCODE_KP_EQUALS, KEY_KP_EQUAL},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
    {SDL_SCANCODE_RETURN, KEY_ENTER},
    {SDL_SCANCODE_RETURN2, KEY_ENTER},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_PAGEUP, KEY_PAGE_UP},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
    {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLL_LOCK},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUM_LOCK},
    {SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCREEN},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
    {SDL_SCANCODE_LSHIFT, KEY_LEFT_SHIFT},
    {SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL},
    {SDL_SCANCODE_LALT, KEY_LEFT_ALT},
    {SDL_SCANCODE_LGUI, KEY_LEFT_SUPER},
    {SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
    {SDL_SCANCODE_RCTRL, KEY_RIGHT_CONTROL},
    {SDL_SCANCODE_RALT, KEY_RIGHT_ALT},
    {SDL_SCANCODE_RGUI, KEY_RIGHT_SUPER},
    {SDL_SCANCODE_APPLICATION, KEY_MENU},
    {SDL_SCANCODE_SPACE, KEY_SPACE},
};

// The printable keys other than letters that have a code of their own: the
// character they type is the code.
const char PRINTABLE_CODES[] = "',-./0123456789;=[\\]`";

// Where the printable keys other than letters and the digits 1 to 9 sit.
const KeyPlace PRINTABLE_PLACES[] = {
    {SDL_SCANCODE_0, KEY_ZERO},
    {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_EQUALS, KEY_EQUAL},
    {SDL_SCANCODE_LEFTBRACKET, KEY_LEFT_BRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHT_BRACKET},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, KEY_GRAVE},
    {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_PERIOD, KEY_PERIOD},
    {SDL_SCANCODE_SLASH, KEY_SLASH},
};

// A row that ties SDL's button or axis number to the program's. The same type serves both tables
// below.
struct PadPlace {
    int sdl;
    int code;
};

// The triggers have no row here because SDL reports them as axes; pad_axis turns them into button
// presses.
const PadPlace PAD_BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_Y, PAD_FACE_UP},
    {SDL_CONTROLLER_BUTTON_B, PAD_FACE_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, PAD_FACE_DOWN},
    {SDL_CONTROLLER_BUTTON_X, PAD_FACE_LEFT},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_GUIDE, PAD_GUIDE},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_THUMB},
};

const PadPlace PAD_AXES[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PAD_AXIS_LEFT_X},
    {SDL_CONTROLLER_AXIS_LEFTY, PAD_AXIS_LEFT_Y},
    {SDL_CONTROLLER_AXIS_RIGHTX, PAD_AXIS_RIGHT_X},
    {SDL_CONTROLLER_AXIS_RIGHTY, PAD_AXIS_RIGHT_Y},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, PAD_AXIS_LEFT_TRIGGER},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PAD_AXIS_RIGHT_TRIGGER},
};

// ------------------------------------------------------------------ state changes

void begin_frame() {
    // Only the one-poll state is cleared here. Held keys, held buttons, axes and fingers stay
    // until an event changes them.
    std::memset(s_key_pressed, 0, sizeof s_key_pressed);
    std::memset(s_key_press_mods, 0, sizeof s_key_press_mods);
    s_key_queue_count = s_key_queue_read = 0;
    s_char_queue_count = s_char_queue_read = 0;
    std::memset(s_pad_pressed, 0, sizeof s_pad_pressed);
    s_pad_last = 0;
}

// Forgets everything about the pad, held buttons included. Without this, a button held while a pad
// is unplugged would stay down, since its release never arrives.
void clear_pad_state() {
    std::memset(s_pad_down, 0, sizeof s_pad_down);
    std::memset(s_pad_pressed, 0, sizeof s_pad_pressed);
    std::memset(s_pad_axis, 0, sizeof s_pad_axis);
    s_pad_last = 0;
}

// The modifiers an injected press is made with: the ones held at that point
// of the script, as the system would report them.
int held_mods() {
    // key_event has not run yet for the event in question, so a modifier key's own press does not
    // count itself.
    int mods = KEY_MOD_NONE;
    if (s_key_down[KEY_LEFT_SHIFT] || s_key_down[KEY_RIGHT_SHIFT]) mods |= KEY_MOD_SHIFT;
    if (s_key_down[KEY_LEFT_CONTROL] || s_key_down[KEY_RIGHT_CONTROL]) mods |= KEY_MOD_CONTROL;
    if (s_key_down[KEY_LEFT_ALT] || s_key_down[KEY_RIGHT_ALT]) mods |= KEY_MOD_ALT;
    if (s_key_down[KEY_LEFT_SUPER] || s_key_down[KEY_RIGHT_SUPER]) mods |= KEY_MOD_SUPER;
    return mods;
}

// SDL keeps left and right modifiers as separate bits. Each KMOD mask here covers both sides, so
// either one sets the single flag.
int sdl_mods(Uint16 mod) {
    int mods = KEY_MOD_NONE;
    if (mod & KMOD_SHIFT) mods |= KEY_MOD_SHIFT;
    if (mod & KMOD_CTRL) mods |= KEY_MOD_CONTROL;
    if (mod & KMOD_ALT) mods |= KEY_MOD_ALT;
    if (mod & KMOD_GUI) mods |= KEY_MOD_SUPER;
    return mods;
}

// Updates the held flag, the one-poll press and the press queue for one key. Codes outside 1 to
// KEY_CODE_LIMIT - 1 are dropped, which keeps the array indexes in range.
void key_event(int key, EventKind kind, int mods) {
    if (key <= 0 || key >= KEY_CODE_LIMIT) return;
    if (kind == EV_KEY_UP) {
        s_key_down[key] = false;
        return;
    }
    s_key_down[key] = true;
    // A repeat keeps the key held but is no new press. After a reset, a key still held down
    // therefore shows as down again without triggering its action.
    if (kind == EV_KEY_REPEAT) return;
    s_key_pressed[key] = true;
    // Combined rather than replaced: a key pressed twice within one poll, once plain and once with
    // Shift, reports Shift.
    s_key_press_mods[key] |= static_cast<unsigned char>(mods);
    // With the queue full, the press is missing from the queue only; the pressed flag above is
    // already set.
    if (s_key_queue_count < QUEUE_SIZE) s_key_queue[s_key_queue_count++] = key;
}

// Queues one typed character. The test above zero also drops the -1 that utf8_next gives for a
// broken sequence; characters beyond QUEUE_SIZE in one poll are lost.
void char_event(int codepoint) {
    if (codepoint > 0 && s_char_queue_count < QUEUE_SIZE) s_char_queue[s_char_queue_count++] = codepoint;
}

// Unlike key_event, this counts a press only on the change from up to down. pad_axis relies on
// that: a trigger sending many positions above the threshold gives one press. Button 0 is refused
// because 0 means no button in s_pad_last.
void pad_button(int button, bool down) {
    if (button <= 0 || button >= PAD_BUTTON_LIMIT) return;
    if (down && !s_pad_down[button]) {
        s_pad_pressed[button] = true;
        s_pad_last = button;
    }
    s_pad_down[button] = down;
}

// Stores an axis position limited to its range and, for a trigger, also feeds the matching button.
// Axis 0 is valid here, unlike button 0, while the -1 of an unknown axis is refused.
void pad_axis(int axis, float value) {
    if (axis < 0 || axis >= PAD_AXIS_LIMIT) return;
    bool trigger = axis == PAD_AXIS_LEFT_TRIGGER || axis == PAD_AXIS_RIGHT_TRIGGER;
    float low = trigger ? 0.0f : -1.0f;
    // The limit matters for real sticks too: SDL's lowest value, -32768, divided by 32767 is
    // slightly below -1 and becomes exactly -1. Triggers stop at 0.
    s_pad_axis[axis] = value < low ? low : (value > 1.0f ? 1.0f : value);
    if (trigger)
        pad_button(axis == PAD_AXIS_LEFT_TRIGGER ? PAD_LEFT_TRIGGER : PAD_RIGHT_TRIGGER,
                   s_pad_axis[axis] > TRIGGER_THRESHOLD);
}

// The finger id of injected touches.
constexpr SDL_FingerID INJECTED_FINGER = -1;

// Adds a finger at the end of the list. An id that is already down only has its position updated,
// so one finger never takes two entries.
void finger_down(SDL_FingerID id, float x, float y) {
    for (int i = 0; i < s_finger_count; ++i) {
        if (s_fingers[i].id == id) {
            s_fingers[i].x = x;
            s_fingers[i].y = y;
            return;
        }
    }
    if (s_finger_count < MAX_FINGERS) s_fingers[s_finger_count++] = Finger{id, x, y};
}

// Moves a finger that is already down and ignores any other id. Mouse motion with no button held
// therefore creates no touch.
void finger_move(SDL_FingerID id, float x, float y) {
    for (int i = 0; i < s_finger_count; ++i) {
        if (s_fingers[i].id == id) {
            s_fingers[i].x = x;
            s_fingers[i].y = y;
        }
    }
}

// The remaining fingers keep their order, so point 0 is the oldest one down.
void finger_up(SDL_FingerID id) {
    for (int i = 0; i < s_finger_count; ++i) {
        if (s_fingers[i].id != id) continue;
        // Closes the gap by shifting rather than by moving the last entry into it, which would
        // change the order. With fingers 7, 8, 9 down, lifting 7 leaves 8, 9 and makes 8 point 0.
        for (int j = i + 1; j < s_finger_count; ++j)
            s_fingers[j - 1] = s_fingers[j];
        --s_finger_count;
        return;
    }
}

// Carries out one injected event through the helpers that SDL's events use. Wait markers are dealt
// with by platform_poll_events before it gets this far.
void apply_injected(const Injected &e) {
    switch (e.kind) {
        case EV_KEY_DOWN:
        case EV_KEY_UP:
        case EV_KEY_REPEAT:
            key_event(e.code, e.kind, held_mods());
            break;
        case EV_CHAR:
            char_event(e.code);
            break;
        case EV_PAD_CONNECT:
            s_pad_injected = true;
            break;
        case EV_PAD_DISCONNECT:
            s_pad_injected = false;
            // While a real pad is open, its buttons and axes share these arrays, so they are kept
            // when only the injected pad goes.
            if (!s_pad) clear_pad_state();
            break;
        case EV_PAD_DOWN:
            pad_button(e.code, true);
            break;
        case EV_PAD_UP:
            pad_button(e.code, false);
            break;
        case EV_PAD_AXIS:
            pad_axis(e.code, e.x);
            break;
        case EV_TOUCH_DOWN:
            finger_down(INJECTED_FINGER, e.x, e.y);
            break;
        case EV_TOUCH_UP:
            finger_up(INJECTED_FINGER);
            break;
        case EV_CLOSE:
            platform_window_note_close();
            break;
        case EV_WAIT:
            break;
    }
}

// ------------------------------------------------------------------ SDL events

// The program's button or axis for SDL's; -1 when it has none.
int pad_code(const PadPlace *table, size_t count, int sdl) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].sdl == sdl) return table[i].code;
    }
    return -1;
}

// Opens the first game controller plugged in, when none is open.
void open_first_pad() {
    // Does nothing when a pad is open or the controller subsystem is not running, so it can be
    // called at any moment a pad might have appeared.
    if (s_pad || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController *pad = SDL_GameControllerOpen(i);
        // A controller that cannot be opened is passed over and the next one is tried.
        if (!pad) continue;
        s_pad = pad;
        s_pad_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        clear_pad_state();
        return;
    }
}

// Also works with no pad open: the id and the state are then simply reset.
void close_pad() {
    if (s_pad) SDL_GameControllerClose(s_pad);
    s_pad = nullptr;
    s_pad_id = -1;
    clear_pad_state();
}

// The next code point of UTF-8 text, advancing p; -1 for a broken sequence
// (its bytes give nothing).
int utf8_next(const unsigned char *&p) {
    int cp;
    int extra;
    if (*p < 0x80) {
        cp = *p;
        extra = 0;
    } else if ((*p & 0xe0) == 0xc0) {
        cp = *p & 0x1f;
        extra = 1;
    } else if ((*p & 0xf0) == 0xe0) {
        cp = *p & 0x0f;
        extra = 2;
    } else if ((*p & 0xf8) == 0xf0) {
        cp = *p & 0x07;
        extra = 3;
    } else {
        ++p;
        return -1;
    }
    ++p;
    for (int i = 0; i < extra; ++i) {
        // A byte that does not continue the sequence is left unread and starts the next character.
        // The terminating zero fails this test too, so a sequence cut short at the end of the text
        // never reads past it.
        if ((*p & 0xc0) != 0x80) return -1;
        // Each continuation byte adds 6 bits: for the bytes C3 A9, 3 shifted left by 6 is 192,
        // plus 41 gives 233, the letter é.
        cp = (cp << 6) | (*p & 0x3f);
        ++p;
    }
    return cp;
}

// Splits zero-ended UTF-8 text into code points. utf8_next moves on by at least one byte each
// time, so the loop ends even on broken text.
void text_event(const char *text) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p)
        char_event(utf8_next(p));
}

// Sorts one SDL event into the state helpers. Event types without a case are ignored.
void sdl_event(const SDL_Event &e) {
    switch (e.type) {
        case SDL_QUIT:
            platform_window_note_close();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) platform_window_note_close();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int key = platform_translate_key(e.key.keysym.sym, e.key.keysym.scancode);
            // SDL reports auto-repeat as further key-down events with the repeat field set, so
            // they are told apart here before key_event sees them.
            EventKind kind = e.type == SDL_KEYUP ? EV_KEY_UP : (e.key.repeat ? EV_KEY_REPEAT : EV_KEY_DOWN);
            key_event(key, kind, sdl_mods(e.key.keysym.mod));
            break;
        }
        case SDL_TEXTINPUT:
            text_event(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            open_first_pad();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Only the loss of the open pad matters. It is closed first, because open_first_pad
            // does nothing while one is open, and then another connected controller can take over.
            if (s_pad && e.cdevice.which == s_pad_id) {
                close_pad();
                open_first_pad();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (s_pad && e.cbutton.which == s_pad_id)
                pad_button(pad_code(PAD_BUTTONS, std::size(PAD_BUTTONS), e.cbutton.button),
                           e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Dividing by 32767 maps SDL's 16-bit range to about -1 to 1; pad_axis trims the rest.
            if (s_pad && e.caxis.which == s_pad_id)
                pad_axis(pad_code(PAD_AXES, std::size(PAD_AXES), e.caxis.axis), e.caxis.value / 32767.0f);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as a share of the window, so 0.5 in a window 800 wide
            // becomes 400. Mouse positions already come in window coordinates and are not scaled.
            float x = e.tfinger.x * static_cast<float>(platform_window_width());
            float y = e.tfinger.y * static_cast<float>(platform_window_height());
            if (e.type == SDL_FINGERDOWN)
                finger_down(e.tfinger.fingerId, x, y);
            else if (e.type == SDL_FINGERMOTION)
                finger_move(e.tfinger.fingerId, x, y);
            else
                finger_up(e.tfinger.fingerId);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of real touches, marked with SDL_TOUCH_MOUSEID.
            // Taking those as well would count one finger twice.
            if (s_pointer_as_touch && e.button.which != SDL_TOUCH_MOUSEID &&
                e.button.button == SDL_BUTTON_LEFT) {
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    finger_down(POINTER_FINGER, float(e.button.x), float(e.button.y));
                else
                    finger_up(POINTER_FINGER);
            }
            break;
        case SDL_MOUSEMOTION:
            if (s_pointer_as_touch && e.motion.which != SDL_TOUCH_MOUSEID)
                finger_move(POINTER_FINGER, float(e.motion.x), float(e.motion.y));
            break;
        default:
            break;
    }
}

// Clears held and one-poll state together. The open pad, the injected connection, the event queue
// and the pointer-as-touch setting are not touched.
void reset_state() {
    std::memset(s_key_down, 0, sizeof s_key_down);
    begin_frame();
    clear_pad_state();
    s_finger_count = 0;
}

void inject(EventKind kind, int code, float x = 0.0f, float y = 0.0f) {
    s_injected.push_back(Injected{kind, code, x, y});
}

}  // namespace

// ------------------------------------------------------------------ internal

void platform_input_attach() {
    // The state is cleared before the pad is opened. If the controller subsystem is not running
    // yet, no pad opens here and platform_input_pads_started gets its chance later.
    reset_state();
    open_first_pad();
}

void platform_input_detach() {
    // The controller is closed here, so this has to run while SDL's controller subsystem is still
    // up.
    close_pad();
    reset_state();
}

void platform_input_pads_started() {
    open_first_pad();
}

// ------------------------------------------------------------------ polling

void platform_poll_events() {
    // Comes first, so that everything applied below counts as this poll's input.
    begin_frame();
    size_t taken = 0;
    while (taken < s_injected.size()) {
        Injected &e = s_injected[taken];
        if (e.kind == EV_WAIT) {
            // The events behind the marker wait; the marker goes when its
            // last poll has passed.
            if (--e.code <= 0) ++taken;
            // The poll that removes the marker still stops at it. With A, a wait of 1 and B
            // queued, the first poll applies A and uses up the marker, and the second applies B.
            break;
        }
        apply_injected(e);
        ++taken;
    }
    // Handled events leave in one go after the loop, so the index stays valid while events are
    // applied.
    s_injected.erase(s_injected.begin(), s_injected.begin() + static_cast<std::ptrdiff_t>(taken));
    // Injected events have been applied by now, so they work even when SDL's events are not
    // running.
    if (!platform_sdl_events_running()) return;
    platform_window_start_pads_when_due();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        sdl_event(e);
}

// Returns to a state with no input: injected events, the injected pad connection, everything held
// and what SDL has queued are dropped. A real pad stays open.
void platform_input_reset() {
    s_injected.clear();
    s_pad_injected = false;
    reset_state();
    if (platform_sdl_events_running()) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// ------------------------------------------------------------------ keyboard

bool platform_key_pressed(int key) {
    return key > 0 && key < KEY_CODE_LIMIT && s_key_pressed[key];
}

bool platform_key_down(int key) {
    return key > 0 && key < KEY_CODE_LIMIT && s_key_down[key];
}

// Gives no modifiers for a key that was not pressed in this poll, even if the key is still held.
int platform_key_pressed_mods(int key) {
    return platform_key_pressed(key) ? int{s_key_press_mods[key]} : int{KEY_MOD_NONE};
}

// Takes a press away so that later readers in the same poll do not act on it too. The key still
// counts as held.
void platform_key_consume(int key) {
    if (key <= 0 || key >= KEY_CODE_LIMIT) return;
    s_key_pressed[key] = false;
    s_key_press_mods[key] = 0;
    int kept = s_key_queue_read;
    // Closes up the unread part in place. With A already read and B, C, B waiting, consuming B
    // leaves only C to be popped.
    for (int i = s_key_queue_read; i < s_key_queue_count; ++i)
        if (s_key_queue[i] != key) s_key_queue[kept++] = s_key_queue[i];
    s_key_queue_count = kept;
}

// Gives the presses of this poll one at a time, oldest first, then 0. Zero is free for this
// because key_event never queues it.
int platform_key_queue_pop() {
    return s_key_queue_read < s_key_queue_count ? s_key_queue[s_key_queue_read++] : 0;
}

int platform_char_queue_pop() {
    return s_char_queue_read < s_char_queue_count ? s_char_queue[s_char_queue_read++] : 0;
}

// Turns SDL's key into the program's code by going from place, to typed character, and back to
// place. The order matters: keys with a fixed meaning must match before the character is looked
// at.
int platform_translate_key(int32_t sdl_keycode, int sdl_scancode) {
    // Keys whose place is their meaning: the keypad (whatever the lock state
    // makes it type), the named keys, the function keys and the modifiers.
    for (const KeyPlace &k : NAMED_KEYS) {
        if (k.scancode == sdl_scancode) return k.code;
    }
    if (sdl_scancode >= SDL_SCANCODE_F1 && sdl_scancode <= SDL_SCANCODE_F12)
        return KEY_F1 + (sdl_scancode - SDL_SCANCODE_F1);

    // Printable keys by what they type, so that the letters of the user's layout
    // match the key hints.
    if (sdl_keycode >= 'a' && sdl_keycode <= 'z') return static_cast<int>(sdl_keycode - 'a' + 'A');
    // The test above zero is needed because strchr also finds the string's terminating zero. The
    // limit of 128 keeps out SDL's large codes for keys that type nothing.
    if (sdl_keycode > 0 && sdl_keycode < 128 && std::strchr(PRINTABLE_CODES, static_cast<int>(sdl_keycode)))
        return static_cast<int>(sdl_keycode);

    // A printable key whose character has no code (an accented letter, another
    // script, a symbol on the digit row) counts as the key at its place.
    if (sdl_scancode >= SDL_SCANCODE_A && sdl_scancode <= SDL_SCANCODE_Z)
        return KEY_A + (sdl_scancode - SDL_SCANCODE_A);
    // SDL numbers the digit row 1 to 9 and then 0, so 0 does not fit this sum and has its row in
    // PRINTABLE_PLACES. On a French layout the first digit key types &, which has no code, and
    // becomes KEY_ONE here.
    if (sdl_scancode >= SDL_SCANCODE_1 && sdl_scancode <= SDL_SCANCODE_9)
        return KEY_ONE + (sdl_scancode - SDL_SCANCODE_1);
    for (const KeyPlace &k : PRINTABLE_PLACES) {
        if (k.scancode == sdl_scancode) return k.code;
    }
    return KEY_NULL;
}

// ------------------------------------------------------------------ gamepad

bool platform_pad_available() {
    // The other pad queries ask this first, so injected buttons and axes stay hidden until a pad
    // is connected, really or by injection.
    return s_pad != nullptr || s_pad_injected;
}

bool platform_pad_pressed(int button) {
    return platform_pad_available() && button > 0 && button < PAD_BUTTON_LIMIT && s_pad_pressed[button];
}

bool platform_pad_down(int button) {
    return platform_pad_available() && button > 0 && button < PAD_BUTTON_LIMIT && s_pad_down[button];
}

int platform_pad_last_pressed() {
    return platform_pad_available() ? s_pad_last : 0;
}

float platform_pad_axis(int axis) {
    if (!platform_pad_available() || axis < 0 || axis >= PAD_AXIS_LIMIT) return 0.0f;
    return s_pad_axis[axis];
}

// ------------------------------------------------------------------ touch

int platform_touch_count() {
    return s_finger_count;
}

// Reports the finger that has been down longest. With no finger down the outputs keep their old
// values; either pointer may be null.
bool platform_touch_position(float *x, float *y) {
    if (s_finger_count == 0) return false;
    if (x) *x = s_fingers[0].x;
    if (y) *y = s_fingers[0].y;
    return true;
}

void platform_pointer_as_touch(bool on) {
    s_pointer_as_touch = on;
    // The pointer's finger is lifted here because its mouse release would be ignored from now on,
    // leaving the touch down for good.
    if (!on) finger_up(POINTER_FINGER);
}

// ------------------------------------------------------------------ injection

void platform_inject_key(int key, bool down) {
    inject(down ? EV_KEY_DOWN : EV_KEY_UP, key);
}

void platform_inject_key_repeat(int key) {
    inject(EV_KEY_REPEAT, key);
}

// Queues the text as characters only; no key presses go with it. A null text queues nothing.
void platform_inject_text(const char *utf8) {
    if (!utf8) return;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p)
        inject(EV_CHAR, utf8_next(p));
}

void platform_inject_pad_connected(bool connected) {
    inject(connected ? EV_PAD_CONNECT : EV_PAD_DISCONNECT, 0);
}

void platform_inject_pad_button(int button, bool down) {
    inject(down ? EV_PAD_DOWN : EV_PAD_UP, button);
}

void platform_inject_pad_axis(int axis, float value) {
    inject(EV_PAD_AXIS, axis, value);
}

void platform_inject_touch(bool down, float x, float y) {
    // A second press while the finger is down moves it.
    inject(down ? EV_TOUCH_DOWN : EV_TOUCH_UP, 0, x, y);
}

void platform_inject_close() {
    inject(EV_CLOSE, 0);
}

// Holds back the events injected after it by this many polls; zero or less adds no marker.
void platform_inject_wait(int polls) {
    if (polls > 0) inject(EV_WAIT, polls);
}

// Counts queue entries, a wait marker being one entry however many polls it still has to run. Zero
// means the whole script has been applied.
int platform_injected_pending() {
    return static_cast<int>(s_injected.size());
}
