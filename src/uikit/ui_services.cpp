// The toast, the animation clock, blits, the any-key test, the legacy frames
// and the picture-fit scale.
#include "uikit/ui_services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_keys.h"

namespace {

// Keeps a few pieces of interface state in file-level variables and reads them back on demand: the
// toast with its end time, the freeze flag and the panel frame colour. Toast and animation both
// take their time from frame_host_time, so nothing here has to be advanced per frame. The frame
// functions also depend on g_layout, which decides whether they draw at all.
char s_toast[TOAST_TEXT_SIZE];
double s_toast_until;
bool s_anim_frozen;
int s_panel_frame = -1;

struct FrameColourName {
    const char *name;
    int index;
};

constexpr FrameColourName kFrameColours[] = {
    {"DGREEN", 2}, {"DCYAN", 3},  {"DRED", 4},  {"MAGENTA", 5}, {"BROWN", 6},   {"GREY", 7},    {"DGREY", 8},
    {"BLUE", 9},   {"GREEN", 10}, {"CYAN", 11}, {"RED", 12},    {"VIOLET", 13}, {"YELLOW", 14}, {"WHITE", 15},
};

void blit(int x, int y, int w, int h, Texture texture, bool mirrored) {
    if (w <= 0 || h <= 0 || texture.id == 0) return;
    float sw = float(texture.width);
    // A negative source width flips the picture while the target rectangle stays the same.
    RectF src{0, 0, mirrored ? -sw : sw, float(texture.height)};
    gfx_texture_draw(texture, src, RectF{float(x), float(y), float(w), float(h)}, 0xffffffffu);
}

// Both range tests rely on the key codes between their end points being lock or modifier keys.
bool lock_or_modifier(int key) {
    return (key >= KEY_CAPS_LOCK && key <= KEY_NUM_LOCK) || (key >= KEY_LEFT_SHIFT && key <= KEY_RIGHT_SUPER);
}

}  // namespace

void toast_show(const char *text) {
    // Passing the text through "%s" keeps percent signs in it literal, and anything past 127
    // characters is cut. Null gives an empty toast, which hides the current one.
    std::snprintf(s_toast, sizeof s_toast, "%s", text ? text : "");
    s_toast_until = frame_host_time() + TOAST_SECONDS;
}

const char *toast_text_current() {
    // An expired text stays in the buffer; only the time test hides it. The returned pointer
    // refers to that buffer, so the next toast overwrites what it points to.
    if (s_toast[0] == '\0' || frame_host_time() >= s_toast_until) return nullptr;
    return s_toast;
}

void ui_anim_freeze(bool frozen) {
    s_anim_frozen = frozen;
}

bool ui_anim_frozen() {
    return s_anim_frozen;
}

double ui_anim_time() {
    // The host clock runs on during a freeze, so releasing it jumps to the current time and does
    // not resume from 0.
    return s_anim_frozen ? 0.0 : frame_host_time();
}

void ui_blit(int x, int y, int w, int h, Texture texture) {
    blit(x, y, w, h, texture, false);
}

void ui_blit_mirrored(int x, int y, int w, int h, Texture texture) {
    blit(x, y, w, h, texture, true);
}

bool ui_any_key_pressed_ex(bool tap_gives_enter) {
    if (tap_gives_enter) ui_dismiss_on_tap(KEY_ENTER);
    // Lock and modifier keys ahead of the first other key are used up; keys behind it are left
    // unread.
    for (int key = input_get_key_pressed(); key != 0; key = input_get_key_pressed())
        if (!lock_or_modifier(key)) return true;
    return false;
}

bool ui_any_key_pressed() {
    return ui_any_key_pressed_ex(true);
}

void ui_set_panel_frame(const char *name) {
    // Reset first, so each failed parse below ends with no frame.
    s_panel_frame = -1;
    if (!name || !name[0]) return;
    for (const FrameColourName &c : kFrameColours) {
        if (std::strcmp(c.name, name) == 0) {
            s_panel_frame = c.index;
            return;
        }
    }
    // The whole text must be the number: "12abc" is no frame colour.
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    long v = std::strtol(name, &end, 10);
    if (errno == 0 && end != name && *end == '\0' && v >= 1 && v <= 255) s_panel_frame = int(v);
}

int ui_panel_frame_colour() {
    return s_panel_frame;
}

void legacy_panel_frame(int x, int y, int w, int h) {
    if (g_layout.modern || s_panel_frame < 0) return;
    int u = g_layout.unit;
    PackedRgba outer = PAL[s_panel_frame];
    gfx_rect(x, y, w, u, outer);
    gfx_rect(x, y + h - u, w, u, outer);
    gfx_rect(x, y, u, h, outer);
    gfx_rect(x + w - u, y, u, h, outer);
    PackedRgba inner = PAL[8];
    // The inner ring lies one unit further in: with u 2 and w 100 its top bar starts at x + 2 and
    // is 96 wide.
    gfx_rect(x + u, y + u, w - 2 * u, u, inner);
    gfx_rect(x + u, y + h - 2 * u, w - 2 * u, u, inner);
    gfx_rect(x + u, y + u, u, h - 2 * u, inner);
    gfx_rect(x + w - 2 * u, y + u, u, h - 2 * u, inner);
}

void legacy_window_frame(int x, int y, int w, int h, PackedRgba colour) {
    if (g_layout.modern) return;
    gfx_rect_lines(x, y, w, h, colour);
}

int ui_fit_scale(int w, int h, int avail_w, int avail_h) {
    if (!g_layout.modern) return g_layout.unit;
    if (w <= 0 || h <= 0) return 1;
    int sx = avail_w / w;
    int sy = avail_h / h;
    int s = sx < sy ? sx : sy;
    // A picture larger than the space still gets 1. A 100 x 50 picture in 320 x 240 gives 3 and 4,
    // so the scale is 3.
    return s < 2 ? 1 : s;
}
