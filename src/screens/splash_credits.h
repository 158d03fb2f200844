// The first start-up pages: a splash picture shown for a moment, and the
// credits page with the pack's credit groups and closing lines.
#pragma once

#include "gfx/gfx.h"

struct Resources;
struct SpriteBank;

// How long a splash, and a legacy credits page, stay without a key.
constexpr double SPLASH_SECONDS = 2.5;

// Shows the picture until a key or 2.5 s; true at once without a picture.
// False when the window closed.
bool run_splash(RenderTarget *target, Texture picture);
void draw_splash(Texture picture);

// Shows the credits until a key (the legacy page also closes after 2.5 s);
// true at once when the pack has neither groups nor closing lines. False when
// the window closed.
bool run_credits(RenderTarget *target, const Resources *res, const SpriteBank *sprites);
void draw_credits(const Resources *res, const SpriteBank *sprites);

// A closing line as shown: every "%VERSION%" replaced by the pack's version
// number, cut at 63 characters (out holds 64 bytes).
void credits_closing_line(const Resources *res, const char *line, char *out, int size);
