// The pack's intro slide show script, loaded and validated.
#pragma once

// Bounds that no real introduction comes near. They keep a crafted script from
// costing unbounded time and memory while it loads, and keep infinities and
// absurd values away from the players.
constexpr int INTRO_BEATS_MAX = 10000;
constexpr double INTRO_TIME_MAX = 3600;  // seconds, for every time of the script
constexpr double INTRO_RATE_MAX = 1000;  // characters or frames a second

struct IntroSound {
    char file[128];
    double at;
    double gain;
};

struct IntroActor {
    int frame_count;
    char (*frames)[128];
    double fps;
    int at_x, at_y;
    int to_x, to_y;
    bool mirror;
    double start;
    double end;  // never negative after loading
    bool loop;
    double fade_in;
    double fade_out;
    int crop_x, crop_y, crop_w, crop_h;  // all 0 without a crop
};

struct IntroBeat {
    double start;
    double duration;
    int scene_index;
    char backdrop[128];
    int pan_from_x, pan_from_y;
    int pan_to_x, pan_to_y;
    bool smooth_ease;
    double dissolve;
    int actor_count;
    IntroActor *actors;
    char *say;   // owned, filled template, or null
    char *card;  // owned, filled template, or null
    int face_frame_count;
    char (*face_frames)[128];
    bool rain;
    int flash_count;
    double *flashes;
    int sound_count;
    IntroSound *sounds;
};

struct IntroScene {
    char id[32];
    double start;
    double length;
    double fade_in;
    double fade_out;
    int first_beat;
    int beat_count;
};

struct IntroScript {
    int frame_w;
    int frame_h;
    double type_cps;
    int scene_count;
    IntroScene *scenes;
    int beat_count;
    IntroBeat *beats;
    double total_length;
};

struct Resources;
struct TemplatePair;
struct cJSON;

// Reads the script named by `intro_member` (the `intro` member of game.json)
// into res->intro, counting faults in res->intro_error_count.
void res_parse_intro(Resources *res, const cJSON *intro_member, const cJSON *locale_doc);
// An owned copy of caption `key` of the locale's `intro` group with the pairs
// filled, or null after reporting it missing for beat `beat_number`.
char *intro_text(Resources *res, const cJSON *intro_group, const char *key, const TemplatePair *pairs, int npairs,
                 int beat_number);
void res_intro_free(IntroScript *intro);
bool resources_has_intro(const Resources *res);
const IntroBeat *resources_intro_beat_at(const IntroScript *intro, double t);
