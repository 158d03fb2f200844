// The pack's introduction as a slide show: the player loop of its own, one
// moment of it drawn on the design screen, the frame's layout, the music's
// fade and the cache of its pictures.
#pragma once

#include "platform/platform_render.h"

struct Resources;
struct IntroScript;

// Where the parts of one intro frame go on the design screen (design pixels).
struct IntroLayout {
    int scale;  // picture pixels to design pixels
    int pic_x, pic_y, pic_w, pic_h;
    int caption_top, caption_h;
    int face_x, face_y;
    int face_scale;  // 0: no room for a face
    int text_x, text_y, text_w;
};

// The modern render mode and an intro of at least one beat and a positive length.
bool intro_available(const Resources *res);

// Plays the slide show in a frame loop of its own until its end or a key;
// false only when the window was closed. True at once without an intro.
bool run_intro(RenderTarget *target, const Resources *res);

// Draws the moment t seconds into the intro on the design screen (inside a
// begun presentation).
void intro_draw(const Resources *res, double t);

// One moment into the target, for captures and the intro movie: the pictures
// are loaded when needed; the window is not swapped.
void intro_gallery_draw(RenderTarget *target, const Resources *res, double t);

// The music's gain at t: 1, or falling to 0 over the last scene's fade-out.
double intro_sound_gain(const IntroScript *script, double t);

void intro_layout(int design_w, int design_h, int frame_w, int frame_h, int line_h, IntroLayout *out);

// Loads every picture of the script into the cache, unless the cache already
// holds some.
void intro_load_all(const Resources *res);
// The cached texture of a pack path, loaded on first use; the empty texture
// for an empty path, a missing picture or a cache that cannot grow.
void intro_tex(Texture *out, const char *path);
// Frees every cached texture and the cache.
void intro_release();
// Paths the cache holds (missing pictures included).
int intro_cache_count();
