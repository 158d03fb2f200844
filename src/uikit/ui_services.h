// Small services many screens share: the toast line, the animation clock and
// its freeze, whole-texture blits, the any-key test, the legacy panel and
// window frames and the integer picture-fit scale.
#pragma once

#include "gfx/gfx.h"

constexpr int TOAST_TEXT_SIZE = 128;
constexpr double TOAST_SECONDS = 2.0;

// A new toast replaces the old one and shows for two seconds.
void toast_show(const char *text);
// The toast's text while it is due, else null.
const char *toast_text_current();

// Captured pictures stay stable while animation is frozen: the animation
// clock then stands at 0.
void ui_anim_freeze(bool frozen);
bool ui_anim_frozen();
double ui_anim_time();

void ui_blit(int x, int y, int w, int h, Texture texture);
// Mirrored left to right.
void ui_blit_mirrored(int x, int y, int w, int h, Texture texture);

// A key other than a lock or modifier key was pressed this frame; with the
// flag a tap that nothing else takes counts as Enter.
bool ui_any_key_pressed_ex(bool tap_gives_enter);
bool ui_any_key_pressed();

// A frame colour name ("GREY", ...) or a palette index 1..255; anything else
// means no panel frame.
void ui_set_panel_frame(const char *name);
// The palette index of the panel frame, -1 for none.
int ui_panel_frame_colour();
void legacy_panel_frame(int x, int y, int w, int h);
void legacy_window_frame(int x, int y, int w, int h, PackedRgba colour);

int ui_fit_scale(int w, int h, int avail_w, int avail_h);
