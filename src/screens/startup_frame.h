// The common frame of the start-up pages: how each of their frames starts and
// ends, how a page hands over to the next, the legacy title band and the
// modern title background with its animated title sequence.
#pragma once

#include "gfx/gfx.h"

struct Resources;
struct SpriteBank;

// Keys are held back this long whenever a start-up page opens.
constexpr double STARTUP_KEY_GUARD = 0.25;

// Tap lists of the start-up pages.
constexpr int STARTUP_LIST_ROWS = 5;
constexpr int STARTUP_LIST_COLUMNS = 12;
constexpr int STARTUP_LIST_KEYPAD = 13;
constexpr int STARTUP_LIST_CONFIRM = 15;

// Refits the presentation, begins drawing into the target, clears to palette
// colour 0 and lets pages fill the whole design area.
void frame_begin(RenderTarget *target);
// Ends the page's drawing, presents it, ends the frame and takes a screenshot
// when one was asked for.
void startup_frame_end(RenderTarget *target);
// The input of this frame stops counting, so the next page does not see the
// key that ended this one; with chars the typed characters go too.
void startup_hand_over(bool chars);
// Drops the typed characters of this frame.
void startup_drain_chars();

// The legacy band across the top with the pack's choose-your-hero hint; a tap
// on it is Escape.
void startup_legacy_band();

// All three layers of the animated title are loaded.
bool startup_title_layers(const SpriteBank *sprites);
// One frame of the animated title t seconds in.
void draw_title_sequence(const SpriteBank *sprites, double t);
// The background of the modern title pages: the title's last frame when its
// layers exist, else the splash title picture.
void startup_title_background(const SpriteBank *sprites);
