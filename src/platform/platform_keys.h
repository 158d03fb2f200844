// The program's own numbers for keyboard keys and gamepad buttons, used by every
// input reader; the platform layer translates the system's events into them.
#pragma once

// Keyboard keys. Printable keys carry their ASCII code (letters in upper case);
// the named keys, the keypad and the modifiers have fixed numbers from 256 up.
enum KeyCode : int {
    KEY_NULL = 0,
    KEY_SPACE = 32,
    KEY_APOSTROPHE = 39,
    KEY_COMMA = 44,
    KEY_MINUS = 45,
    KEY_PERIOD = 46,
    KEY_SLASH = 47,
    KEY_ZERO = 48,
    KEY_ONE = 49,
    KEY_TWO = 50,
    KEY_THREE = 51,
    KEY_FOUR = 52,
    KEY_FIVE = 53,
    KEY_SIX = 54,
    KEY_SEVEN = 55,
    KEY_EIGHT = 56,
    KEY_NINE = 57,
    KEY_SEMICOLON = 59,
    KEY_EQUAL = 61,
    KEY_A = 65,
    KEY_B = 66,
    KEY_C = 67,
    KEY_D = 68,
    KEY_E = 69,
    KEY_F = 70,
    KEY_G = 71,
    KEY_H = 72,
    KEY_I = 73,
    KEY_J = 74,
    KEY_K = 75,
    KEY_L = 76,
    KEY_M = 77,
    KEY_N = 78,
    KEY_O = 79,
    KEY_P = 80,
    KEY_Q = 81,
    KEY_R = 82,
    KEY_S = 83,
    KEY_T = 84,
    KEY_U = 85,
    KEY_V = 86,
    KEY_W = 87,
    KEY_X = 88,
    KEY_Y = 89,
    KEY_Z = 90,
    KEY_LEFT_BRACKET = 91,
    KEY_BACKSLASH = 92,
    KEY_RIGHT_BRACKET = 93,
    KEY_GRAVE = 96,

    KEY_ESCAPE = 256,
    KEY_ENTER = 257,
    KEY_TAB = 258,
    KEY_BACKSPACE = 259,
    KEY_INSERT = 260,
    KEY_DELETE = 261,
    KEY_RIGHT = 262,
    KEY_LEFT = 263,
    KEY_DOWN = 264,
    KEY_UP = 265,
    KEY_PAGE_UP = 266,
    KEY_PAGE_DOWN = 267,
    KEY_HOME = 268,
    KEY_END = 269,
    KEY_CAPS_LOCK = 280,
    KEY_SCROLL_LOCK = 281,
    KEY_NUM_LOCK = 282,
    KEY_PRINT_SCREEN = 283,
    KEY_PAUSE = 284,
    KEY_F1 = 290,  // F1 to F12 are 290 to 301
    KEY_F12 = 301,

    KEY_KP_0 = 320,  // keypad digits 0 to 9 are 320 to 329
    KEY_KP_1 = 321,
    KEY_KP_2 = 322,
    KEY_KP_3 = 323,
    KEY_KP_4 = 324,
    KEY_KP_5 = 325,
    KEY_KP_6 = 326,
    KEY_KP_7 = 327,
    KEY_KP_8 = 328,
    KEY_KP_9 = 329,
    KEY_KP_DECIMAL = 330,
    KEY_KP_DIVIDE = 331,
    KEY_KP_MULTIPLY = 332,
    KEY_KP_SUBTRACT = 333,
    KEY_KP_ADD = 334,
    KEY_KP_ENTER = 335,
    KEY_KP_EQUAL = 336,

    KEY_LEFT_SHIFT = 340,
    KEY_LEFT_CONTROL = 341,
    KEY_LEFT_ALT = 342,
    KEY_LEFT_SUPER = 343,
    KEY_RIGHT_SHIFT = 344,
    KEY_RIGHT_CONTROL = 345,
    KEY_RIGHT_ALT = 346,
    KEY_RIGHT_SUPER = 347,
    KEY_MENU = 348,
};

// One past the largest key code; the size of per-key tables.
constexpr int KEY_CODE_LIMIT = 349;

// The modifier keys held with a key press, as bits (either side counts).
enum KeyModifier : int {
    KEY_MOD_NONE = 0,
    KEY_MOD_SHIFT = 1,
    KEY_MOD_CONTROL = 2,
    KEY_MOD_ALT = 4,
    KEY_MOD_SUPER = 8,
};

// Gamepad buttons. "Left face" is the D-pad; the right face buttons are named
// by their place (up, right, down, left), which on the usual pad is Y, B, A, X.
enum PadButton : int {
    PAD_NONE = 0,
    PAD_DPAD_UP = 1,
    PAD_DPAD_RIGHT = 2,
    PAD_DPAD_DOWN = 3,
    PAD_DPAD_LEFT = 4,
    PAD_FACE_UP = 5,     // Y
    PAD_FACE_RIGHT = 6,  // B
    PAD_FACE_DOWN = 7,   // A
    PAD_FACE_LEFT = 8,   // X
    PAD_LEFT_SHOULDER = 9,
    PAD_LEFT_TRIGGER = 10,
    PAD_RIGHT_SHOULDER = 11,
    PAD_RIGHT_TRIGGER = 12,
    PAD_BACK = 13,
    PAD_GUIDE = 14,
    PAD_START = 15,
    PAD_LEFT_THUMB = 16,
    PAD_RIGHT_THUMB = 17,
};

constexpr int PAD_BUTTON_LIMIT = 18;

// Gamepad axes: sticks -1..1 (y positive down), triggers 0..1.
enum PadAxis : int {
    PAD_AXIS_LEFT_X = 0,
    PAD_AXIS_LEFT_Y = 1,
    PAD_AXIS_RIGHT_X = 2,
    PAD_AXIS_RIGHT_Y = 3,
    PAD_AXIS_LEFT_TRIGGER = 4,
    PAD_AXIS_RIGHT_TRIGGER = 5,
};

constexpr int PAD_AXIS_LIMIT = 6;
