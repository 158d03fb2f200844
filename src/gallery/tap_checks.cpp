// The gallery's tap checks over the touch layer's copy of the last frame:
// every check counts, and a failure prints one line on standard error.
#include "gallery/tap_checks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gfx/layout.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"

namespace {

// Each check looks up a rectangle or key in the touch layer's last frame and compares it with what
// the shot should offer. The small checks for one row or key are combined into larger ones for
// prompts, number entry and pages. Results go into two shared counters that are read after the
// shots and cleared by tapcheck_reset. A check must run before another frame is drawn, or it would
// judge the wrong one.
constexpr int PROMPT_LIST = PROMPT_LIST_ID;

int s_tap_checks = 0;
int s_tap_fails = 0;

// The attribute lets the compiler match the arguments from the third on against the format in the
// second.
void fail(const char *shot, const char *format, ...) __attribute__((format(printf, 2, 3)));

void fail(const char *shot, const char *format, ...) {
    char reason[256];
    va_list args;
    va_start(args, format);
    // Longer reasons are cut at 255 characters.
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    ++s_tap_fails;
    std::fprintf(stderr, "[tapcheck] FAIL %s: %s\n", shot ? shot : "", reason);
}

void prompt_is(const char *shot, const char *kind) {
    ++s_tap_checks;
    const char *open = prompt_kind_str();
    if (std::strcmp(open, kind) != 0) fail(shot, "the open prompt is \"%s\", not \"%s\"", open, kind);
}

void key_absent(const char *shot, int key) {
    ++s_tap_checks;
    int x, y, w, h;
    // Here a rectangle that is found is the failure.
    if (touch_last_key_rect(key, &x, &y, &w, &h)) fail(shot, "the key %d button is still tappable", key);
}

}  // namespace

void tapcheck_reset() {
    s_tap_checks = 0;
    s_tap_fails = 0;
}

int tapcheck_count() {
    return s_tap_checks;
}

int tapcheck_failures() {
    return s_tap_fails;
}

void tap_row(const char *shot, int list, int row) {
    ++s_tap_checks;
    int x, y, w, h;
    // A missing row ends the check at once, so one call adds at most one failure.
    if (!touch_last_row_rect(list, row, &x, &y, &w, &h)) {
        fail(shot, "list %d row %d is not tappable", list, row);
        return;
    }
    int got_list = 0, got_row = -1, got_key = 0;
    // Having a rectangle is not enough: the row's centre is resolved like a real tap, so a row
    // covered by something else fails. With x 10 and w 20 the tap lands at 20.
    touch_last_resolve(x + w / 2, y + h / 2, &got_list, &got_row, &got_key);
    if (got_list != list || got_row != row)
        fail(shot, "a tap on list %d row %d reaches list %d row %d key %d", list, row, got_list, got_row,
             got_key);
}

void tap_no_row(const char *shot, int list, int row) {
    ++s_tap_checks;
    int x, y, w, h;
    if (touch_last_row_rect(list, row, &x, &y, &w, &h))
        fail(shot, "list %d row %d is still tappable", list, row);
}

void tap_key(const char *shot, int key) {
    ++s_tap_checks;
    int x, y, w, h;
    if (!touch_last_key_rect(key, &x, &y, &w, &h)) {
        fail(shot, "no button for key %d", key);
        return;
    }
    int got_list = 0, got_row = -1, got_key = 0;
    touch_last_resolve(x + w / 2, y + h / 2, &got_list, &got_row, &got_key);
    // Only the key is compared; the list and row are there for the message.
    if (got_key != key)
        fail(shot, "a tap on the key %d button reaches list %d row %d key %d", key, got_list, got_row,
             got_key);
}

void tap_yes_no(const char *shot, int list) {
    if (!g_layout.modern) {
        prompt_is(shot, "yes_no");
        return;
    }
    tap_row(shot, PROMPT_LIST, 0);
    tap_row(shot, PROMPT_LIST, 1);
    // List 0 means there is no list behind the prompt to check. Otherwise its row 0 stands for the
    // whole list, which must not take taps while the question is open.
    if (list != 0) tap_no_row(shot, list, 0);
}

void tap_continue(const char *shot, int list) {
    if (!g_layout.modern) {
        // Outside the modern layout nothing should be waiting for an answer: no prompt is open and
        // the buttons for keys A to E are gone.
        prompt_is(shot, "none");
        for (int key = KEY_A; key <= KEY_E; ++key)
            key_absent(shot, key);
        return;
    }
    tap_row(shot, PROMPT_LIST, 0);
    // The absent second row is what tells a continue prompt from a yes or no question.
    tap_no_row(shot, PROMPT_LIST, 1);
    if (list != 0) tap_no_row(shot, list, 0);
}

void tap_number(const char *shot, bool arrows) {
    if (!g_layout.modern) {
        prompt_is(shot, "text");
        return;
    }
    // Number entry has the same two prompt rows as a question; passing 0 leaves out the check of a
    // list behind it.
    tap_yes_no(shot, 0);
    if (arrows) {
        tap_key(shot, KEY_UP);
        tap_key(shot, KEY_DOWN);
    }
}

void tap_stepper(const char *shot) {
    constexpr int CASTLE_LIST = 9;
    tap_row(shot, CASTLE_LIST, 0);
    tap_row(shot, CASTLE_LIST, 1);
    // Rows 0 and 1 must take taps and row 2 must not, so a third row would be reported.
    tap_no_row(shot, CASTLE_LIST, 2);
    tap_key(shot, KEY_UP);
    tap_key(shot, KEY_DOWN);
}

void tap_page_checks(const char *shot) {
    PageRect pages[PAGE_STACK_KEPT];
    const int n = page_stack(pages, PAGE_STACK_KEPT);
    // With no page open nothing is counted, so a shot without pages adds no checks.
    if (n <= 0) return;
    const PageRect &page = pages[n - 1];
    // A key set for the inside of the page is expected outside it too. With inside 13 and outside
    // 27 both taps should press 13; with inside 0 the corner should press 27 and the edge 0.
    const int outside = page.key_inside != 0 ? page.key_inside : page.key_outside;
    ++s_tap_checks;
    const int corner = touch_last_page_key(2, 2);
    if (corner != outside) fail(shot, "a tap outside the page presses %d, not %d", corner, outside);
    ++s_tap_checks;
    // Two pixels in from the frame's top left corner, just within the page.
    const int edge = touch_last_page_key(page.frame.x + 2, page.frame.y + 2);
    if (edge != page.key_inside)
        fail(shot, "a tap on the page's edge presses %d, not %d", edge, page.key_inside);
}
