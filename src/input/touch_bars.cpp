// The legacy touch key bars: combat actions, prompt answers, a digit pad, a
// letter keyboard and an Escape corner, in window pixels over the picture.
#include "input/touch_bars.h"

#include <algorithm>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"

namespace {

enum PromptBar { BAR_NONE, BAR_YES_NO, BAR_AB, BAR_NUMBERS };

constexpr int kKeyEscape = 256, kKeyEnter = 257, kKeyBackspace = 259;

// Bits of the bars asked for in this frame, combined across calls. There is only one prompt bar,
// so the last prompt request wins. All of it is cleared at the frame's end, so a screen must ask
// again every frame.
int s_chrome = 0;
int s_prompt_bar = BAR_NONE;
int s_prompt_max = 0;

struct BarKey {
    const char *label;
    int key;
};

const BarKey kCombatBar[] = {{"Wait", 32}, {"Pass", 325}, {"Shot", 83}, {"Fly", 70},
                             {"Cast", 85}, {"Give", 71},  {"Ctrl", 67}, {"Opts", 79}};
const BarKey kYesNoBar[] = {{"Yes", 89}, {"No", 78}};
const BarKey kAbBar[] = {{"A", 65}, {"B", 66}};
// In ascending order, because a numeric prompt shows just the first s_prompt_max entries.
const BarKey kNumberBar[] = {{"1", 49}, {"2", 50}, {"3", 51}, {"4", 52}, {"5", 53}};
// Row by row, three to a row; digit_pad relies on that layout and on there being twelve.
const BarKey kDigitPad[] = {{"7", 55}, {"8", 56},        {"9", 57}, {"4", 52}, {"5", 53},
                            {"6", 54}, {"1", 49},        {"2", 50}, {"3", 51}, {"<", kKeyBackspace},
                            {"0", 48}, {"OK", kKeyEnter}};

struct Metrics {
    int win_w, win_h;
    int e;  // button unit
    int g;  // gap
};

Metrics metrics() {
    Metrics m{frame_host_window_width(), frame_host_window_height(), 0, 0};
    // A 800 by 600 window gives e = 66 and g = 11; below a shorter side of 400 the minimum of 44
    // applies. The first steps match touch_unit_design's legacy size.
    m.e = std::max(44, std::min(m.win_w, m.win_h) * 11 / 100);
    m.g = m.e / 6;
    return m;
}

// Draws the button and registers the same rectangle as a tap region, so what is seen and what
// reacts can't drift apart.
void chrome_button(int x, int y, int w, int h, const char *label, int key, bool as_char) {
    gfx_rect(x, y, w, h, 0xe62c2424u);
    gfx_rect_lines(x, y, w, h, 0xff968282u);
    int size = h >= 20 ? h / 2 : 10;
    // Shrinks the label by 2 until it fits with 3 pixels to spare on each side. The break allows
    // one last step from 10 or 9, so the size ends at 8 or 7 at the least, even if the label is
    // still too wide.
    while (gfx_label_width(label, size) > w - 6 && size >= 9) {
        const int before = size;
        size -= 2;
        if (before <= 10) break;
    }
    const int lw = gfx_label_width(label, size);
    gfx_label(label, x + (w - lw) / 2, y + (h - size) / 2, size, 0xffe6e6e6u);
    touch_key_bar_region(x, y, w, h, key, as_char);
}

// A bar of buttons 3e/2 by e in centred rows, just below the picture when
// there is room for it there, else at the window's bottom.
void chrome_bar(const Metrics &m, const BarKey *keys, int n) {
    // Also keeps the clamp below valid, as its upper bound n must not be less than 1.
    if (n <= 0) return;
    const int bw = 3 * m.e / 2;
    const int pitch = bw + m.g;
    // With a width of 800, e = 66 and g = 11 the pitch is 110, so (800 - 11) / 110 = 7 fit and the
    // eight combat buttons take two rows. At least 1 avoids a division by zero in a very narrow
    // window.
    const int per_row = std::clamp((m.win_w - m.g) / pitch, 1, n);
    const int rows = (n + per_row - 1) / per_row;
    const int bar_h = rows * (m.e + m.g) + m.g;
    int dst_y = 0, dst_h = 0;
    present_last_dst(nullptr, &dst_y, nullptr, &dst_h);
    const int picture_bottom = dst_y + dst_h;
    const int top = m.win_h - picture_bottom >= bar_h ? picture_bottom : m.win_h - bar_h;
    for (int i = 0; i < n; i++) {
        const int row = i / per_row, col = i % per_row;
        // The last row holds what is left and is centred by its own count, here a single button.
        const int in_row = row == rows - 1 ? n - row * per_row : per_row;
        const int first_x = (m.win_w + m.g - in_row * pitch) / 2;
        chrome_button(first_x + col * pitch, top + m.g + row * (m.e + m.g), bw, m.e, keys[i].label,
                      keys[i].key, false);
    }
}

void digit_pad(const Metrics &m) {
    const int step = m.e + m.g;
    const int top = m.win_h - 4 * m.e - 5 * m.g;
    for (int i = 0; i < 12; i++) {
        // Counted from the right edge, so the pad sits in the bottom right corner whatever the
        // window's width.
        const int x = m.win_w - m.g - (3 - i % 3) * step;
        chrome_button(x, top + (i / 3) * step, m.e, m.e, kDigitPad[i].label, kDigitPad[i].key, false);
    }
}

void letter_row(const Metrics &m, const char *letters, int kw, int y) {
    const int q = kw + m.g;
    const int n = static_cast<int>(std::strlen(letters));
    const int x0 = (m.win_w + m.g - n * q) / 2;
    for (int i = 0; i < n; i++) {
        const char label[2] = {letters[i], 0};
        // Sent as a character, so it arrives through input_get_char_pressed and not as a key
        // press.
        chrome_button(x0 + i * q, y, kw, m.e, label, letters[i], true);
    }
}

void letter_keyboard(const Metrics &m) {
    // Ten keys and eleven gaps fill the width: 800 with g = 11 gives 67. Keys never get narrower
    // than e, so in a narrow window the top row runs past both sides.
    const int kw = std::max(m.e, (m.win_w - 11 * m.g) / 10);
    const int q = kw + m.g;
    const int step = m.e + m.g;
    const int top = m.win_h - (4 * m.e + 5 * m.g);
    letter_row(m, "QWERTYUIOP", kw, top);
    letter_row(m, "ASDFGHJKL", kw, top + step);
    letter_row(m, "ZXCVBNM", kw, top + 2 * step);
    const int y = top + 3 * step;
    const int x0 = (m.win_w - 8 * q + m.g) / 2;
    chrome_button(x0, y, 2 * kw, m.e, "<-", kKeyBackspace, false);
    const int space_x = x0 + 2 * kw + m.g;
    // Space is typed text and goes in as a character, while Backspace and Enter beside it are
    // injected as keys.
    chrome_button(space_x, y, 4 * q - m.g, m.e, "SPACE", ' ', true);
    chrome_button(space_x + 4 * q, y, 2 * kw, m.e, "OK", kKeyEnter, false);
}

}  // namespace

void touch_request(int bits) {
    if (g_layout.modern) return;
    s_chrome |= bits;
}

void touch_request_prompt_yesno() {
    if (g_layout.modern) return;
    s_prompt_bar = BAR_YES_NO;
}

void touch_request_prompt_ab() {
    if (g_layout.modern) return;
    s_prompt_bar = BAR_AB;
}

void touch_request_prompt_numeric(int n) {
    if (g_layout.modern) return;
    s_prompt_bar = BAR_NUMBERS;
    // Matches the five entries of kNumberBar, so chrome_bar never reads past them.
    s_prompt_max = std::clamp(n, 1, 5);
}

// Call it after the frame's requests and before touch_frame, which resolves the regions registered
// here and then clears the requests. Until touch has been seen it draws nothing and registers
// nothing.
void touch_draw_chrome() {
    if (s_chrome == 0 && s_prompt_bar == BAR_NONE) return;
    if (!input_touch_active() || g_layout.modern) return;
    const Metrics m = metrics();
    // Earlier buttons win where bars overlap.
    if (s_chrome & TOUCH_BAR_COMBAT) chrome_bar(m, kCombatBar, 8);
    if (s_chrome & TOUCH_BAR_DIGITS) digit_pad(m);
    if (s_chrome & TOUCH_BAR_LETTERS) letter_keyboard(m);
    switch (s_prompt_bar) {
        case BAR_YES_NO:
            chrome_bar(m, kYesNoBar, 2);
            break;
        case BAR_AB:
            chrome_bar(m, kAbBar, 2);
            break;
        case BAR_NUMBERS:
            chrome_bar(m, kNumberBar, s_prompt_max);
            break;
        default:
            break;
    }
    if (s_chrome & TOUCH_BAR_ESCAPE) {
        const int w = 3 * m.e / 2;
        chrome_button(m.win_w - w - m.g, m.g, w, m.e, "ESC", kKeyEscape, false);
    }
}

// Called by touch_frame once the frame's taps are resolved, and by touch_reset.
void touch_bars_frame_end() {
    s_chrome = 0;
    s_prompt_bar = BAR_NONE;
    s_prompt_max = 0;
}
