// The class choice page: the pack's class picture with one column per class,
// chosen by letter in the legacy mode and highlighted then confirmed, with the
// class's description, in the modern mode.
#pragma once

#include "gfx/gfx.h"

struct Resources;
struct SpriteBank;
struct StartRequest;

// The legacy page offers at most the letters A to D.
constexpr int CLASS_SELECT_LEGACY_MAX = 4;
// How long the modern page waits before it highlights the first class itself.
constexpr double CLASS_SELECT_AUTO_SECONDS = 2.0;

// False when the page quits the program (legacy Escape) or the window closed
// (request kind quit). True with kind new game and the class id, kind load
// (legacy: the load key) or kind back (modern).
bool run_class_select(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                      StartRequest *request);

// The classes the page shows: the pack's count, at least 1, at most 4 in the
// legacy mode.
int class_select_count(const Resources *res);
// The id a choice of that catalog position gives (up to 23 characters):
// "knight" when the pack has no class there.
void class_select_id(const Resources *res, int position, char *out, int size);

// One frame; cursor -1 highlights nothing.
void draw_class_select(const Resources *res, const SpriteBank *sprites, int count, int cursor);

// The one row of the modern caption: "Continue", without a key hint.
bool class_confirm_row(void *user, int row, char *label, char *hint, int size);
