// The tests' modern pack with an introduction: a script of two scenes and four
// beats over pictures the test draws, with a talking face and two sound cues.
#pragma once

#include <string>

#include "gfx/gfx.h"
#include "support/modern_pack.h"

class TempDir;
struct cJSON;

// The pictures' colours, so that probes know what each pixel should be.
// The panned backdrop "intro/sky.png" (320 x 102): a ramp in both directions.
PackedRgba intro_sky(int x, int y);
// "intro/hall.png" (160 x 90): squares of ten pixels, dark ones where
// (x / 10 + y / 10) is odd.
PackedRgba intro_hall(int x, int y);
// "intro/small.png" (120 x 60), smaller than the frame, in one colour.
constexpr PackedRgba INTRO_SMALL = 0xff3c7828u;
// The walker's four frames "intro/walk_<f>.png" (16 x 24): each half of a
// frame in its own colour.
PackedRgba intro_walk_left(int frame);
PackedRgba intro_walk_right(int frame);
// The two faces of the portrait "sage" ("intro/face_<f>.png", 32 x 32).
PackedRgba intro_face(int frame);

// The standard script (frame 160 x 90, typing at 28 characters a second):
//  scene "dawn", fades 0.5 in and out:
//   beat 1, 0 to 3 s: the sky panned from (0, 0) to (160, 12), smoothly eased;
//     the walker (looping, 8 fps) from (40, 50) to (200, 50) between 0.5 and
//     2.5 s with fades of 0.25 s; "The river woke before the king did." told
//     by the sage; a dissolve of 1 s that a first beat never uses; cue_a at 1 s;
//   beat 2, 3 to 5 s: the hall dissolving in over 0.5 s, the card "The Old
//     Realm\nAwakens" and a flash at 1 s;
//  scene "dusk", no fade in, 1 s fade out:
//   beat 3, 5 to 8 s: the small picture cut in; the walker standing at
//     (40, 30) from 0.5 s, not looping, mirrored, cut to [4, 0, 8, 24]; the
//     line "Night fell." without a face; cue_b at 0.5 s;
//   beat 4, 8 to 9 s: the hall in the rain.
// The cues' files are not sounds: each time one is cued the audio service says
// so on standard output, which shows when the show played it.
extern const char *const kIntroScript;

struct IntroPackOptions {
    ModernPackOptions pack = intro_pack_layout();
    std::string script = kIntroScript;

    // A native 960 x 540 modern layout of 48-pixel cells with Liberation Sans.
    static ModernPackOptions intro_pack_layout();
};

// The introduction added to a pack being written: the intro member and the
// portrait in game.json, the captions in the locale; then the script and
// every file it names written into the folder.
void intro_pack_add_json(cJSON *game, cJSON *locale);
void intro_pack_add_files(const TempDir &dir, const std::string &script = kIntroScript);

// Writes the pack with the script, its captions, the portrait and every file
// it names; returns the folder.
std::string intro_pack_write(const TempDir &dir, const IntroPackOptions &options = IntroPackOptions());
