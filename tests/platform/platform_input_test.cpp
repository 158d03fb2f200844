// Input events in the program's numbers: the key translation, a frame's
// presses and queues, text, the gamepad and touch point 0, from injected events
// and from SDL's own event queue.
#include "platform/platform_input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform_thread.h"
#include "platform/platform_window.h"
#include "support/temp_dir.h"

namespace {

TEST(PlatformKeys, TranslationGivesTheProgramsCodes) {
    // sym is what the key types in the current layout, scan is where it sits on the keyboard. The
    // cases pin down which of the two decides.
    struct Case {
        const char *name;
        SDL_Keycode sym;
        SDL_Scancode scan;
        int code;
    } cases[] = {
        {"a", SDLK_a, SDL_SCANCODE_A, KEY_A},
        {"z", SDLK_z, SDL_SCANCODE_Z, KEY_Z},
        {"a on a layout that has it where q is", SDLK_a, SDL_SCANCODE_Q, KEY_A},
        {"q where a is", SDLK_q, SDL_SCANCODE_A, KEY_Q},
        {"a letter of another script", 0x0444, SDL_SCANCODE_A, KEY_A},
        {"an accented letter on the digit row", 0x00e9, SDL_SCANCODE_2, KEY_TWO},
        {"a symbol on the digit row", '&', SDL_SCANCODE_1, KEY_ONE},
        {"0", SDLK_0, SDL_SCANCODE_0, KEY_ZERO},
        {"5", SDLK_5, SDL_SCANCODE_5, KEY_FIVE},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KEY_SPACE},
        {"apostrophe", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
        {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KEY_COMMA},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KEY_MINUS},
        {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KEY_PERIOD},
        {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, KEY_SLASH},
        {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
        {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KEY_EQUAL},
        {"brackets", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KEY_LEFT_BRACKET},
        {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
        {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHT_BRACKET},
        {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KEY_GRAVE},
        {"the key below Escape on a layout that types ^", SDLK_CARET, SDL_SCANCODE_GRAVE, KEY_GRAVE},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KEY_ENTER},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, KEY_TAB},
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
        {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KEY_INSERT},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KEY_DELETE},
        {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KEY_RIGHT},
        {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, KEY_LEFT},
        {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, KEY_DOWN},
        {"up", SDLK_UP, SDL_SCANCODE_UP, KEY_UP},
        {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KEY_PAGE_UP},
        {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
        {"home", SDLK_HOME, SDL_SCANCODE_HOME, KEY_HOME},
        {"end", SDLK_END, SDL_SCANCODE_END, KEY_END},
        {"caps lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
        {"scroll lock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KEY_SCROLL_LOCK},
        {"num lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUM_LOCK},
        {"print screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCREEN},
        {"pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KEY_PAUSE},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 290},
        {"F5", SDLK_F5, SDL_SCANCODE_F5, 294},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 301},
        {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, KEY_KP_0},
        {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, KEY_KP_5},
        {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, KEY_KP_9},
        {"keypad 1 with num lock off", SDLK_END, SDL_SCANCODE_KP_1, KEY_KP_1},
        {"keypad 8 typing a digit", SDLK_8, SDL_SCANCODE_KP_8, KEY_KP_8},
        {"keypad decimal", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KEY_KP_DECIMAL},
        {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KEY_KP_DIVIDE},
        {"keypad multiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KEY_KP_MULTIPLY},
        {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KEY_KP_SUBTRACT},
        {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KEY_KP_ADD},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KEY_KP_ENTER},
        {"keypad equals", SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, KEY_KP_EQUAL},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KEY_LEFT_SHIFT},
        {"left control", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, KEY_LEFT_ALT},
        {"left super", SDLK_LGUI, SDL_SCANCODE_LGUI, KEY_LEFT_SUPER},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
        {"right control", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KEY_RIGHT_CONTROL},
        {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, KEY_RIGHT_ALT},
        {"right super", SDLK_RGUI, SDL_SCANCODE_RGUI, KEY_RIGHT_SUPER},
        {"menu", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KEY_MENU},
        {"a key with no code", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KEY_NULL},
    };
    // Latin letters follow the layout: a typed 'a' is KEY_A even where q usually sits. A letter of
    // another script, or a symbol on the digit row, falls back to the position, so 0x00e9 at the
    // place of 2 is KEY_TWO. Keypad keys go by position, whatever num lock makes them type. A key
    // without a code gives KEY_NULL.
    for (const Case &c : cases)
        EXPECT_EQ(platform_translate_key(c.sym, c.scan), c.code) << c.name;
}

// The input state outlives a single test, so it is reset on both sides: held keys or queued events
// from one test would otherwise show up in the next.
class PlatformInputTest : public testing::Test {
   protected:
    void SetUp() override { platform_input_reset(); }
    void TearDown() override { platform_input_reset(); }
};

TEST_F(PlatformInputTest, APressCountsForTheFrameOfItsPollOnly) {
    // Injected events wait in a queue until the next poll, which turns them into the state of one
    // frame. The test walks one key through press, hold, repeat and release, a poll at a time.
    platform_inject_key(KEY_A, true);
    EXPECT_FALSE(platform_key_pressed(KEY_A));  // not before the poll
    platform_poll_events();
    EXPECT_TRUE(platform_key_pressed(KEY_A));
    EXPECT_TRUE(platform_key_down(KEY_A));
    // A poll opens a new frame: the press is forgotten, while the held state stays until a release
    // arrives.
    platform_poll_events();
    EXPECT_FALSE(platform_key_pressed(KEY_A));
    EXPECT_TRUE(platform_key_down(KEY_A));
    platform_inject_key_repeat(KEY_A);  // the system's repeat is no new press
    platform_poll_events();
    EXPECT_FALSE(platform_key_pressed(KEY_A));
    // The first press was left unread in the queue and the repeat came after it; neither may be
    // there now.
    EXPECT_EQ(platform_key_queue_pop(), 0);
    platform_inject_key(KEY_A, false);
    platform_poll_events();
    EXPECT_FALSE(platform_key_down(KEY_A));

    // Down and up between two polls still counts as a press.
    platform_inject_key(KEY_B, true);
    platform_inject_key(KEY_B, false);
    platform_poll_events();
    // Down and pressed are tracked apart. The key is already up at the end of the poll, yet a
    // quick tap must not be lost.
    EXPECT_TRUE(platform_key_pressed(KEY_B));
    EXPECT_FALSE(platform_key_down(KEY_B));
}

// A press carries the modifiers held at its own moment, whatever is held when
// the frame reads it: a chord pressed and let go between two polls keeps its
// modifier, a modifier let go before the key does not count.
TEST_F(PlatformInputTest, APressKeepsTheModifiersHeldAtItsMoment) {
    // One key event to inject; the steps of a list are sent in order.
    struct Step {
        int key;
        bool down;
    };
    struct Case {
        const char *name;
        // Holds modifiers that were pressed in an earlier frame, so that a case can tell held
        // state carried over from events of the same frame.
        std::vector<Step> before;  // polled in a frame of their own first
        std::vector<Step> frame;
        // The modifiers expected with the press. Left and right keys give the same bit, so right
        // Ctrl counts as KEY_MOD_CONTROL just as left Ctrl does.
        int mods;  // of Q in the frame
    } cases[] = {
        {"Ctrl and Q down and up inside one frame",
         {},
         {{KEY_LEFT_CONTROL, true}, {KEY_Q, true}, {KEY_Q, false}, {KEY_LEFT_CONTROL, false}},
         KEY_MOD_CONTROL},
        {"Ctrl held from the frame before, let go with Q",
         {{KEY_RIGHT_CONTROL, true}},
         {{KEY_Q, true}, {KEY_Q, false}, {KEY_RIGHT_CONTROL, false}},
         KEY_MOD_CONTROL},
        {"Ctrl tapped before Q", {}, {{KEY_LEFT_CONTROL, true}, {KEY_LEFT_CONTROL, false}, {KEY_Q, true}}, 0},
        {"Ctrl pressed after Q", {}, {{KEY_Q, true}, {KEY_LEFT_CONTROL, true}}, 0},
        {"Alt and Shift",
         {{KEY_LEFT_ALT, true}, {KEY_RIGHT_SHIFT, true}},
         {{KEY_Q, true}},
         KEY_MOD_ALT | KEY_MOD_SHIFT},
        {"Super", {{KEY_LEFT_SUPER, true}}, {{KEY_Q, true}}, KEY_MOD_SUPER},
    };
    for (const Case &c : cases) {
        // Several cases leave keys held at their end, which would add modifiers to the next case.
        platform_input_reset();
        for (const Step &s : c.before)
            platform_inject_key(s.key, s.down);
        // Ends the frame of the earlier steps. Without this poll both lists would fall into one
        // frame. With an empty list it is a frame without input.
        platform_poll_events();
        for (const Step &s : c.frame)
            platform_inject_key(s.key, s.down);
        platform_poll_events();
        EXPECT_TRUE(platform_key_pressed(KEY_Q)) << c.name;
        // In the first case Ctrl is already up when this is read, and the answer is still
        // KEY_MOD_CONTROL. With Ctrl tapped before Q it is 0, although Ctrl was pressed in the
        // same frame.
        EXPECT_EQ(platform_key_pressed_mods(KEY_Q), c.mods) << c.name;
        platform_poll_events();
        EXPECT_EQ(platform_key_pressed_mods(KEY_Q), 0) << c.name << ": only the frame of the press";
    }
}

// A key taken back is gone for the rest of the frame: neither pressed nor in
// the part of the queue not yet read; the other keys keep their order.
TEST_F(PlatformInputTest, AConsumedKeyLeavesTheFrame) {
    // Enter goes in twice, on both sides of B, so that taking it back has to remove both entries
    // and not just the next one.
    for (int key : {KEY_A, KEY_ENTER, KEY_B, KEY_ENTER, KEY_C}) {
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    }
    platform_poll_events();
    // Reading A first shows that consuming works on a queue that is already partly read. What
    // remains is Enter, B, Enter, C, and after the call B, C.
    EXPECT_EQ(platform_key_queue_pop(), KEY_A);
    platform_key_consume(KEY_ENTER);
    EXPECT_FALSE(platform_key_pressed(KEY_ENTER));
    EXPECT_TRUE(platform_key_pressed(KEY_B));
    EXPECT_EQ(platform_key_queue_pop(), KEY_B);
    EXPECT_EQ(platform_key_queue_pop(), KEY_C);
    EXPECT_EQ(platform_key_queue_pop(), 0);
    // Consuming a key applies to the current frame and does not block the key for later ones.
    platform_inject_key(KEY_ENTER, true);
    platform_poll_events();
    EXPECT_TRUE(platform_key_pressed(KEY_ENTER)) << "the next frame's press counts again";
}

TEST_F(PlatformInputTest, QueuesKeepAFramesPressesAndCharactersInOrder) {
    // Twenty presses are four more than the key queue keeps. The first 16 stay in order and the
    // late ones are dropped from the queue, while their pressed state is recorded all the same.
    for (int k = KEY_A; k < KEY_A + 20; ++k) {
        platform_inject_key(k, true);
        platform_inject_key(k, false);
    }
    // The characters take 1, 2, 3, 4 and 1 bytes in UTF-8, so each length of sequence is decoded
    // once. The bytes e2 82 ac, for example, come out as 0x20ac.
    platform_inject_text("h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80!");  // h, e acute, euro, a face, !
    platform_poll_events();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(platform_key_queue_pop(), KEY_A + i);
    EXPECT_EQ(platform_key_queue_pop(), 0);         // 16 kept per frame
    EXPECT_TRUE(platform_key_pressed(KEY_A + 19));  // while every press still counts
    int expected[] = {'h', 0xe9, 0x20ac, 0x1f600, '!'};
    for (int cp : expected)
        EXPECT_EQ(platform_char_queue_pop(), cp);
    // An empty queue answers 0, so readers can pop until they get 0.
    EXPECT_EQ(platform_char_queue_pop(), 0);
    platform_poll_events();
    EXPECT_EQ(platform_key_queue_pop(), 0);
    EXPECT_EQ(platform_char_queue_pop(), 0);
}

TEST_F(PlatformInputTest, BrokenTextGivesOnlyItsWholeCharacters) {
    // c3 opens a two-byte character, but '(' cannot continue it, so only the broken byte is
    // dropped and '(' survives. ff cannot occur in UTF-8 at all. The literal is split because
    // "\xffc" would be read as one longer hex escape.
    platform_inject_text(
        "a\xc3(b\xff"
        "c");
    platform_poll_events();
    EXPECT_EQ(platform_char_queue_pop(), 'a');
    EXPECT_EQ(platform_char_queue_pop(), '(');
    EXPECT_EQ(platform_char_queue_pop(), 'b');
    EXPECT_EQ(platform_char_queue_pop(), 'c');
    EXPECT_EQ(platform_char_queue_pop(), 0);
}

TEST_F(PlatformInputTest, GamepadComesAndGoes) {
    EXPECT_FALSE(platform_pad_available());
    // Button events without a connected pad are swallowed. The release is injected before the pad
    // connects, so that the pad starts with no button held.
    platform_inject_pad_button(PAD_FACE_DOWN, true);
    platform_poll_events();
    EXPECT_FALSE(platform_pad_pressed(PAD_FACE_DOWN));  // no pad, no buttons
    platform_inject_pad_button(PAD_FACE_DOWN, false);
    platform_inject_pad_connected(true);
    platform_poll_events();
    EXPECT_TRUE(platform_pad_available());

    platform_inject_pad_button(PAD_FACE_DOWN, true);
    platform_inject_pad_button(PAD_START, true);
    platform_inject_pad_axis(PAD_AXIS_LEFT_X, -3.0f);
    // The axis event comes last, so the trigger, counted as a button, is the last one pressed even
    // though two real buttons went down in the same frame.
    platform_inject_pad_axis(PAD_AXIS_LEFT_TRIGGER, 0.5f);
    platform_poll_events();
    EXPECT_TRUE(platform_pad_pressed(PAD_FACE_DOWN));
    EXPECT_TRUE(platform_pad_pressed(PAD_LEFT_TRIGGER));  // a trigger past 0.1 is a button
    EXPECT_EQ(platform_pad_last_pressed(), PAD_LEFT_TRIGGER);
    // Axis values are clamped to the range -1 to 1, so the injected -3 reads as -1.
    EXPECT_EQ(platform_pad_axis(PAD_AXIS_LEFT_X), -1.0f);
    EXPECT_EQ(platform_pad_axis(PAD_AXIS_LEFT_TRIGGER), 0.5f);
    platform_poll_events();
    EXPECT_FALSE(platform_pad_pressed(PAD_FACE_DOWN));
    EXPECT_TRUE(platform_pad_down(PAD_FACE_DOWN));
    // The last pressed button belongs to the frame, like a press: it falls back to 0 at the next
    // poll although the buttons are still held.
    EXPECT_EQ(platform_pad_last_pressed(), 0);
    // 0.05 is below the 0.1 at which the trigger counts as a button, so this works as its release.
    platform_inject_pad_axis(PAD_AXIS_LEFT_TRIGGER, 0.05f);
    platform_poll_events();
    EXPECT_FALSE(platform_pad_down(PAD_LEFT_TRIGGER));

    // The face button was still held. Unplugging has to clear buttons and axes, or the game would
    // see them stuck with no release to come.
    platform_inject_pad_connected(false);
    platform_poll_events();
    EXPECT_FALSE(platform_pad_available());
    EXPECT_FALSE(platform_pad_down(PAD_FACE_DOWN));
    EXPECT_EQ(platform_pad_axis(PAD_AXIS_LEFT_X), 0.0f);
}

TEST_F(PlatformInputTest, TouchPointZeroFollowsTheFinger) {
    float x = -1.0f;
    float y = -1.0f;
    EXPECT_EQ(platform_touch_count(), 0);
    // Without a finger on the screen the call reports false, so callers have to look at the result
    // before using the coordinates.
    EXPECT_FALSE(platform_touch_position(&x, &y));
    platform_inject_touch(true, 12.5f, 30.0f);
    platform_poll_events();
    EXPECT_EQ(platform_touch_count(), 1);
    ASSERT_TRUE(platform_touch_position(&x, &y));
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 30.0f);
    // A second touch event without a release moves the same point instead of adding one, hence the
    // count of 1.
    platform_inject_touch(true, 40.0f, 2.0f);  // moved while down
    platform_poll_events();
    EXPECT_EQ(platform_touch_count(), 1);
    platform_touch_position(&x, &y);
    EXPECT_EQ(x, 40.0f);
    // The coordinates of a release do not matter here; only the count is checked afterwards.
    platform_inject_touch(false, 0, 0);
    platform_poll_events();
    EXPECT_EQ(platform_touch_count(), 0);
}

// A window on the dummy video driver, whose event queue takes SDL's own events.
class WindowEventsTest : public PlatformInputTest {
   protected:
    void SetUp() override {
        // The base reset runs first, so the window opens on a clean input state. Teardown goes the
        // other way round and resets after the window is closed.
        PlatformInputTest::SetUp();
        ASSERT_TRUE(platform_window_open(200, 100, "events"));
        platform_poll_events();  // the window's own opening events
    }
    void TearDown() override {
        platform_window_close();
        PlatformInputTest::TearDown();
    }
    // Puts a key event into SDL's own queue, so the test covers the translation from SDL events as
    // well, which injected keys do not need. SDL copies the event, so the local variable may go
    // out of scope.
    static void push_key(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, bool repeat = false) {
        SDL_Event e;
        // Clears the modifiers and the other fields a case does not set, which would otherwise
        // hold whatever was on the stack.
        SDL_zero(e);
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // A member rather than a line in SetUp: members are built before SetUp runs, so the driver is
    // chosen before the window opens, and they are destroyed after TearDown has closed it.
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    // The dummy window never has the focus, and SDL drops controller input of
    // programs in the background unless told otherwise.
    ScopedEnv background{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
};

TEST_F(WindowEventsTest, SystemKeyAndTextEventsArriveTranslated) {
    push_key(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7);
    // The key at the place of A types q in this layout, so the expected code is KEY_Q, as in the
    // translation table.
    push_key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_A);
    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_TEXTINPUT;
    // Text arrives apart from the key events and fills the character queue, one entry per code
    // point: three bytes here, two characters.
    std::strcpy(text.text.text, "q\xc3\xa9");
    SDL_PushEvent(&text);
    platform_poll_events();
    EXPECT_TRUE(platform_key_pressed(KEY_KP_7));
    EXPECT_TRUE(platform_key_pressed(KEY_Q));
    EXPECT_EQ(platform_key_queue_pop(), KEY_KP_7);
    EXPECT_EQ(platform_key_queue_pop(), KEY_Q);
    EXPECT_EQ(platform_char_queue_pop(), 'q');
    EXPECT_EQ(platform_char_queue_pop(), 0xe9);

    // The last argument marks the event as the system's repeat of a held key. It keeps the key
    // down but is not a new press.
    push_key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_A, true);
    platform_poll_events();
    EXPECT_FALSE(platform_key_pressed(KEY_Q));
    EXPECT_TRUE(platform_key_down(KEY_Q));
    push_key(SDL_KEYUP, SDLK_q, SDL_SCANCODE_A);
    platform_poll_events();
    EXPECT_FALSE(platform_key_down(KEY_Q));
}

// The system reports the modifiers with each key event; they count even when
// the modifier's own events never reached the window (held before it had
// the focus, or pressed and let go before the frame reads them).
TEST_F(WindowEventsTest, SystemKeyEventsBringTheirModifiers) {
    struct Case {
        // The modifier state as SDL reports it inside the key event, with separate bits for left
        // and right and for the lock keys.
        Uint16 mod;
        int mods;
    } cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LCTRL, KEY_MOD_CONTROL},
        {KMOD_RCTRL | KMOD_NUM, KEY_MOD_CONTROL},
        {KMOD_RALT, KEY_MOD_ALT},
        {KMOD_LSHIFT | KMOD_LGUI, KEY_MOD_SHIFT | KEY_MOD_SUPER},
    };
    // The pairs show what is kept: left and right fall together, num lock is ignored, and two
    // modifiers add up.
    for (const Case &c : cases) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_q;
        e.key.keysym.scancode = SDL_SCANCODE_Q;
        e.key.keysym.mod = c.mod;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        // Turns the same event into the release, keeping the key and modifiers, so that each case
        // leaves Q up and the next one sees a fresh press.
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        platform_poll_events();
        EXPECT_TRUE(platform_key_pressed(KEY_Q)) << c.mod;
        EXPECT_EQ(platform_key_pressed_mods(KEY_Q), c.mods) << c.mod;
        // The reported modifiers belong to the press alone. They do not mark the Ctrl key as held,
        // since no release for it might ever arrive.
        EXPECT_FALSE(platform_key_down(KEY_LEFT_CONTROL));
    }
}

// The game controllers start at the first poll after the window's second frame
// is on screen (the poll that ends the first frame still belongs to it), and
// not while another thread is starting a part of SDL (an audio device
// opening): then they wait for a later poll.
TEST_F(WindowEventsTest, GameControllersStartAfterTheFirstFrames) {
    // SDL_WasInit returns the bits of the asked parts that are running, so 0 means that the
    // controllers have not started.
    platform_poll_events();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "before the first frame";
    platform_frame_present();
    platform_poll_events();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "at the end of the first frame";
    platform_frame_present();
    {
        // The lock a thread holds while it starts a part of SDL. The test takes the part of the
        // audio thread by holding it across a poll.
        std::mutex &starting = platform_sdl_start_lock();
        std::mutex held;
        // Locked before the thread exists, so the thread is sure to stop at it while it holds the
        // start lock.
        held.lock();
        std::thread opener([&] {
            std::lock_guard<std::mutex> hold(starting);
            held.lock();  // until the poll below has passed
            held.unlock();
        });
        // Getting the lock here means the thread has not taken it yet, so it is given back and
        // tried again. The loop ends once the thread owns it, which makes the poll below certain
        // to meet a taken lock.
        while (starting.try_lock()) {
            starting.unlock();
            std::this_thread::yield();
        }
        // The poll has to return without waiting for the lock. If it blocked, the test would hang,
        // since the thread lets go only after the line that releases held.
        platform_poll_events();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "while an audio device opens";
        held.unlock();
        // Both the thread and the poll are finished with the lock before the next poll, and held
        // must outlive the thread that uses it.
        opener.join();
    }
    // No further frame is needed: the skipped start is tried again at the next poll. Closing the
    // window then stops the controllers.
    platform_poll_events();
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    platform_window_close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

TEST_F(WindowEventsTest, FirstGameControllerIsPadZeroAndTheNextTakesItsPlace) {
    // Two presented frames and a poll bring the controllers up, since without them SDL would not
    // report the virtual pads attached below.
    platform_frame_present();
    platform_frame_present();
    platform_poll_events();  // the controllers start after the first frames
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Giving the virtual joystick the full controller set of axes and buttons lets the test
    // address them by the SDL_CONTROLLER constants.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    EXPECT_FALSE(platform_pad_available());
    int first = SDL_JoystickAttachVirtualEx(&desc);
    // A negative index means that SDL cannot create virtual devices here, so the test is skipped
    // rather than failed.
    if (first < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
    platform_poll_events();
    ASSERT_TRUE(platform_pad_available());

    // The test opens a handle of its own to set the device's state. The button and axes then reach
    // the program through SDL's events at the next poll.
    SDL_Joystick *joystick = SDL_JoystickOpen(first);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    platform_poll_events();
    EXPECT_TRUE(platform_pad_pressed(PAD_FACE_DOWN));
    EXPECT_TRUE(platform_pad_down(PAD_RIGHT_TRIGGER));
    // The largest axis value, 32767, maps to exactly 1.0. On the trigger the same value is well
    // past the threshold that makes it a button.
    EXPECT_FLOAT_EQ(platform_pad_axis(PAD_AXIS_LEFT_Y), 1.0f);
    SDL_JoystickClose(joystick);

    // A second controller waits; when the first is unplugged it becomes pad 0.
    ASSERT_GE(SDL_JoystickAttachVirtualEx(&desc), 0);
    platform_poll_events();
    // The button and stick of the first pad are still held when it goes, so the checks below would
    // fail if its state were carried over to the second.
    ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0);
    platform_poll_events();
    EXPECT_TRUE(platform_pad_available());
    EXPECT_FALSE(platform_pad_down(PAD_FACE_DOWN));  // the new pad's own state
    EXPECT_EQ(platform_pad_axis(PAD_AXIS_LEFT_Y), 0.0f);
    // Device indices close up after a removal, so the remaining controller is now at index 0.
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    platform_poll_events();
    EXPECT_FALSE(platform_pad_available());
}

TEST_F(WindowEventsTest, OnlyTheCloseButtonOrQuitClosesTheWindow) {
    // Escape is an ordinary key to the platform layer; a program that wants it to quit has to do
    // so itself.
    push_key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    platform_poll_events();
    EXPECT_TRUE(platform_key_pressed(KEY_ESCAPE));
    EXPECT_FALSE(platform_close_requested());

    SDL_Event close;
    SDL_zero(close);
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    platform_poll_events();
    EXPECT_TRUE(platform_close_requested());
    // Unlike a press, the request is not tied to a frame, so a loop that looks at it late still
    // sees it.
    platform_poll_events();
    EXPECT_TRUE(platform_close_requested());  // stays until the window closes

    // Closing clears the request, so a window opened afterwards does not start out as already
    // closing. The second window is there to try SDL_QUIT from a clean state, and TearDown closes
    // it.
    platform_window_close();
    EXPECT_FALSE(platform_close_requested());
    ASSERT_TRUE(platform_window_open(200, 100, "again"));
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    platform_poll_events();
    EXPECT_TRUE(platform_close_requested());
}

// A script of input over frames: what follows a wait arrives that many polls
// later, and waits in a row add up.
TEST(PlatformInjection, WaitsSpreadEventsOverPolls) {
    // This test does not use the fixture, so it resets the state itself, here and at its end.
    platform_input_reset();
    platform_inject_key(KEY_A, true);
    platform_inject_key(KEY_A, false);
    // A ends up in poll 0. Waiting 2 puts B in poll 2, and the two waits of 1 put C in poll 4, the
    // same as one wait of 2 would.
    platform_inject_wait(2);
    platform_inject_key(KEY_B, true);
    platform_inject_key(KEY_B, false);
    platform_inject_wait(1);
    platform_inject_wait(1);
    platform_inject_key(KEY_C, true);
    platform_inject_key(KEY_C, false);
    platform_inject_wait(0);  // no wait at all
    platform_inject_key(KEY_D, true);
    // The key expected in each poll, with 0 for a poll in which none of the three is pressed.
    const int expect[] = {KEY_A, 0, KEY_B, 0, KEY_C};
    for (int poll = 0; poll < 5; ++poll) {
        platform_poll_events();
        for (int key : {KEY_A, KEY_B, KEY_C})
            EXPECT_EQ(platform_key_pressed(key), key == expect[poll]) << "poll " << poll << " key " << key;
    }
    EXPECT_TRUE(platform_key_pressed(KEY_D)) << "D came with C";
    // By now the whole script has been delivered, waits included.
    EXPECT_EQ(platform_injected_pending(), 0);
    platform_inject_wait(3);
    platform_inject_key(KEY_E, true);
    // The count is of entries in the script, not of polls: the wait of 3 is one entry and the key
    // press another.
    EXPECT_EQ(platform_injected_pending(), 2);
    platform_input_reset();
    EXPECT_EQ(platform_injected_pending(), 0) << "a reset drops the script";
}

}  // namespace
