// Loads the pack's intro slide show: reads and checks the script, expands the
// villain beats, formats the captions and lays every beat out on one time line.
#include "resources/intro.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "resources/resources_json.h"

namespace {

// Size of the stack buffer in which intro_text fills a caption template before it copies the
// result to the heap.
constexpr int INTRO_TEXT_MAX = 2048;

using PathSlot = ResPath;

// What stays the same for a whole load, handed down from res_parse_intro to the helpers. Both
// rates are brought above 0 and up to INTRO_RATE_MAX before lay_out runs, because build_beat
// divides by them. `captions` is null when the locale has no intro group; each caption asked for
// then counts as missing.
struct IntroLoad {
    Resources *res;
    const cJSON *captions;
    double type_cps;
    double read_cps;
    double min_hold;
};

// Reports and counts a fault but does not stop the load, so one run can show several faults of a
// script. Beats are numbered from 1; 0 marks a fault of a scene or of the script as a whole.
void intro_error(Resources *res, int beat, const char *text) {
    printf("resources: intro beat %d: %s\n", beat, text);
    res->intro_error_count++;
}

// A list of the script that could not be allocated: reported on standard
// error and counted as an error, so that a damaged intro is never published.
void intro_out_of_memory(Resources *res, int n, const char *what) {
    res_out_of_memory(n, what);
    res->intro_error_count++;
}

// Gives null for a null or non-object `obj` as well, so lookups can be chained into read_point,
// num_or and the cJSON type tests without a check between them.
const cJSON *member(const cJSON *obj, const char *key) {
    if (!cJSON_IsObject(obj)) return nullptr;
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

// A member of the wrong type, such as the string "5", silently gives the fallback. The number
// itself is not range checked here; that is left to the caller.
double num_or(const cJSON *obj, const char *key, double fallback) {
    const cJSON *item = member(obj, key);
    return cJSON_IsNumber(item) ? item->valuedouble : fallback;
}

// The text still belongs to the parsed document and is gone after cJSON_Delete, so whatever the
// intro keeps has to be copied.
const char *str_or_null(const cJSON *obj, const char *key) {
    const cJSON *item = member(obj, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// An [x, y] pair of numbers; anything else leaves the outputs alone.
bool read_point(const cJSON *item, int *x, int *y) {
    if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 2) return false;
    const cJSON *a = cJSON_GetArrayItem(item, 0);
    const cJSON *b = cJSON_GetArrayItem(item, 1);
    // Both items are checked before either output is written, so a half valid pair cannot mix one
    // new coordinate with one default.
    if (!cJSON_IsNumber(a) || !cJSON_IsNumber(b)) return false;
    *x = a->valueint;
    *y = b->valueint;
    return true;
}

// A time of the script: a finite number of seconds within the bound.
bool time_ok(double t) {
    // Negative times pass because the size is compared without its sign; an actor's `end` needs
    // this, where -1 means the end of the beat.
    return std::isfinite(t) && std::fabs(t) <= INTRO_TIME_MAX;
}

// The mere presence of `for_each` makes a beat a generator, whatever its value. One of an unknown
// kind yields no beats at all.
bool is_generator(const cJSON *beat) {
    return member(beat, "for_each") != nullptr;
}

bool generator_is_villain(const cJSON *beat) {
    const char *kind = str_or_null(beat, "for_each");
    return kind && strcmp(kind, "villain") == 0;
}

// Catalog positions [first, end) that a villain generator stands for. The
// arithmetic is 64-bit so that a huge `count` cannot wrap around.
void generator_range(const Resources *res, const cJSON *beat, int *first, int *end) {
    const long long villains = res->villain_count > 0 ? res->villain_count : 0;
    const cJSON *from_item = member(beat, "from");
    const cJSON *count_item = member(beat, "count");
    long long from = cJSON_IsNumber(from_item) ? from_item->valueint : 0;
    long long count = cJSON_IsNumber(count_item) ? count_item->valueint : villains;
    // With 17 villains, from 15 and count 5 give f = 15 and e = 20, cut to 17: two beats. From 20
    // gives f = e = 17, an empty range. A negative `from` starts at 0 without shortening the
    // count: from -3 and count 5 give positions 0 to 4.
    long long f = from < 0 ? 0 : from;
    if (f > villains) f = villains;
    long long e = f + (count < 0 ? 0 : count);
    if (e > villains) e = villains;
    *first = static_cast<int>(f);
    *end = static_cast<int>(e);
}

// The beats the script stands for; counting stops just past the bound, so
// that villain generators cannot make the count (or the load) unbounded.
int count_beats(IntroLoad *load, const cJSON *scenes) {
    // The tests below must match those in lay_out, because this count becomes the size of the
    // beats array that lay_out fills.
    int counted = 0;
    const cJSON *scene = nullptr;
    cJSON_ArrayForEach(scene, scenes) {
        const cJSON *beats = member(scene, "beats");
        if (!cJSON_IsArray(beats)) continue;
        const cJSON *beat = nullptr;
        cJSON_ArrayForEach(beat, beats) {
            if (!is_generator(beat)) {
                counted++;
            } else if (generator_is_villain(beat)) {
                int first = 0;
                int end = 0;
                generator_range(load->res, beat, &first, &end);
                // Each addition is capped at the bound, and the count is at most the bound before
                // it, so the sum stays at or below 20000 and cannot overflow an int.
                counted += end - first < INTRO_BEATS_MAX ? end - first : INTRO_BEATS_MAX;
            } else {
                // Reported only here; lay_out passes over such a generator in silence, so the
                // fault is not counted twice. The number is the one the next beat would get.
                intro_error(load->res, counted + 1, "for_each must be \"villain\"");
            }
            if (counted > INTRO_BEATS_MAX) return counted;
        }
    }
    return counted;
}

// The zone a villain is to be found in: the last zone with that id.
const ZoneDef *villain_zone(const Resources *res, const VillainDef *villain) {
    const ZoneDef *found = nullptr;
    for (int i = 0; i < res->zone_count; i++) {
        if (strcmp(res->zones[i].id, villain->zone) == 0) found = &res->zones[i];
    }
    return found;
}

// Here the first match wins, unlike the zone lookup above. Null means that no villain has the id.
const VillainDef *villain_in(const Resources *res, const char *id) {
    for (int i = 0; i < res->villain_count; i++) {
        if (strcmp(res->villains[i].id, id) == 0) return &res->villains[i];
    }
    return nullptr;
}

// Copies a list of frame paths into a new owned array; false when there is
// nothing to copy or no memory.
bool copy_paths(Resources *res, const PathSlot *src, int n, PathSlot **out, int *out_count) {
    *out = nullptr;
    *out_count = 0;
    // The outputs are cleared before this test, so each failure leaves a null list with a count of
    // 0, which res_intro_free can handle.
    if (!src || n <= 0) return false;
    auto *copy = static_cast<PathSlot *>(malloc(sizeof(PathSlot) * static_cast<size_t>(n)));
    if (!copy) {
        intro_out_of_memory(res, n, "intro frame paths");
        return false;
    }
    // The intro gets its own copy so that res_intro_free can release it without touching the
    // portrait's list.
    memcpy(copy, src, sizeof(PathSlot) * static_cast<size_t>(n));
    *out = copy;
    *out_count = n;
    return true;
}

// Turns both a negative index and one past the end of the table into null, so callers have one
// case to test.
const PortraitDef *portrait_in(const Resources *res, const char *id) {
    int index = resources_portrait_index(res, id);
    if (index < 0 || index >= res->portrait_count) return nullptr;
    return &res->portraits[index];
}

// The values offered to the templates of one beat. The two buffers hold numbers turned into text
// and sit beside the pairs so that they live just as long. Sixteen bytes are enough for a 32-bit
// int, which needs at most 11 characters and a terminator.
struct BeatPairs {
    char days[16];
    char reward[16];
    TemplatePair pairs[6];
    int count;
};

void beat_pairs(const Resources *res, const VillainDef *villain, BeatPairs *out) {
    // The day count is taken from entry 1 of the table for every beat, so the text does not depend
    // on a chosen difficulty.
    snprintf(out->days, sizeof out->days, "%d", res->days_per_difficulty[1]);
    out->pairs[0] = {"DAYS", out->days};
    out->count = 1;
    // An ordinary beat stops here with DAYS as its only pair; the other five exist only for a beat
    // made by a villain generator.
    if (!villain) return;
    const VillainDesc *desc = resources_villain_desc(res, villain->id);
    const ZoneDef *zone = villain_zone(res, villain);
    snprintf(out->reward, sizeof out->reward, "%d", villain->reward);
    out->pairs[1] = {"NAME", villain->name};
    // A villain without a description gives an empty text, not an error; the two zone pairs below
    // treat an unknown zone the same way.
    out->pairs[2] = {"ALIAS", desc ? desc->alias : ""};
    out->pairs[3] = {"REWARD", out->reward};
    out->pairs[4] = {"ZONE", zone ? zone->name : ""};
    out->pairs[5] = {"ZONE_SCENE", zone ? zone->treasure_scene : ""};
    out->count = 6;
}

// Reads one actor. Returns true when its times were read and are to be checked
// against the beat.
bool read_actor(IntroLoad *load, int n, const cJSON *obj, const VillainDef *villain, IntroActor *actor) {
    Resources *res = load->res;
    const cJSON *frames = member(obj, "frames");
    const cJSON *portrait = member(obj, "portrait");
    const cJSON *villain_item = member(obj, "villain");
    // Counts members that are present, whatever their type. With none or several of them the actor
    // stays zeroed, and the false result keeps build_beat from checking times that were never
    // read.
    int sources = (frames != nullptr) + (portrait != nullptr) + (villain_item != nullptr);
    if (sources != 1) {
        intro_error(res, n, "an actor needs exactly one of frames, portrait, villain");
        return false;
    }
    if (frames) {
        if (!res_parse_path_list(frames, &actor->frames, &actor->frame_count)) res->intro_error_count++;
        // Tested apart from the parse result, since a list can be read without trouble and still
        // hold no frames.
        if (actor->frame_count <= 0) intro_error(res, n, "an actor's frames list is empty");
    } else if (portrait) {
        const PortraitDef *p = cJSON_IsString(portrait) ? portrait_in(res, portrait->valuestring) : nullptr;
        if (!p || p->anim_count <= 0) {
            intro_error(res, n, "an actor names an unknown portrait");
        } else {
            // The result is not needed here: copy_paths reports lack of memory itself and leaves
            // the actor without frames.
            copy_paths(res, p->anim, p->anim_count, &actor->frames, &actor->frame_count);
        }
    } else {
        const VillainDef *v = nullptr;
        if (cJSON_IsString(villain_item)) {
            // "*" stands for the villain of the current generator step. In an ordinary beat
            // `villain` is null, so "*" is reported as unknown.
            v = strcmp(villain_item->valuestring, "*") == 0 ? villain
                                                            : villain_in(res, villain_item->valuestring);
        }
        if (!v) {
            intro_error(res, n, "an actor names an unknown villain");
        } else {
            actor->frame_count = res_villain_frame_paths(v, &actor->frames);
            if (!actor->frames) intro_out_of_memory(res, 4, "intro frame paths");
        }
    }

    actor->fps = num_or(obj, "fps", 6.67);
    // The tests are written in the negated form so that a value that is not a number fails them
    // too.
    if (!(actor->fps > 0))
        intro_error(res, n, "an actor's fps must be positive");
    else if (!(actor->fps <= INTRO_RATE_MAX))
        intro_error(res, n, "an actor's fps must be at most 1000");
    read_point(member(obj, "at"), &actor->at_x, &actor->at_y);
    // The target starts out equal to the position, so an actor without a valid `to` stands still.
    // This has to come after `at` is read and before `to` is.
    actor->to_x = actor->at_x;
    actor->to_y = actor->at_y;
    read_point(member(obj, "to"), &actor->to_x, &actor->to_y);
    actor->mirror = cJSON_IsTrue(member(obj, "mirror"));
    // Looping is on unless the script says a literal false, while mirroring above is off unless it
    // says a literal true. A number such as 0 changes neither.
    actor->loop = !cJSON_IsFalse(member(obj, "loop"));
    actor->start = num_or(obj, "start", 0);
    // The beat's length is not known yet, so -1 is kept as a mark that build_beat later replaces
    // with the duration.
    actor->end = num_or(obj, "end", -1);
    actor->fade_in = num_or(obj, "fade_in", 0);
    actor->fade_out = num_or(obj, "fade_out", 0);
    if (!time_ok(actor->start) || !time_ok(actor->end) || !time_ok(actor->fade_in) || !time_ok(actor->fade_out))
        intro_error(res, n, "an actor's times must be finite and at most 3600 seconds");

    const cJSON *crop = member(obj, "crop");
    if (crop) {
        bool ok = cJSON_IsArray(crop) && cJSON_GetArraySize(crop) == 4;
        // The four values are gathered here first, so a faulty crop leaves the actor's crop fields
        // at 0, which means no crop.
        int v[4] = {0, 0, 0, 0};
        for (int i = 0; ok && i < 4; i++) {
            const cJSON *item = cJSON_GetArrayItem(crop, i);
            if (!cJSON_IsNumber(item))
                ok = false;
            else
                v[i] = item->valueint;
        }
        if (ok && (v[0] < 0 || v[1] < 0 || v[2] < 1 || v[3] < 1)) ok = false;
        if (ok) {
            actor->crop_x = v[0];
            actor->crop_y = v[1];
            actor->crop_w = v[2];
            actor->crop_h = v[3];
        } else {
            intro_error(res, n, "an actor's crop must be [x, y, w, h], w and h positive");
        }
    }
    // True even after faults were reported above: the times are filled in, and a negative `end`
    // still has to be resolved by the caller.
    return true;
}

// Null has two meanings: the beat asks for no such caption, which is no fault, or intro_text
// failed and has already counted it. A text returned here is owned by the beat.
char *caption(IntroLoad *load, const cJSON *beat, const char *key, const BeatPairs *pairs, int n) {
    const char *name = str_or_null(beat, key);
    if (!name) return nullptr;
    return intro_text(load->res, load->captions, name, pairs->pairs, pairs->count, n);
}

// Fills a beat that calloc has zeroed, so members absent from the script stay 0, false or null.
// Faults are counted and the work goes on. The order matters: the caption has to be ready before
// the duration, which may be derived from it, and the duration before the checks of actors and
// sounds.
void build_beat(IntroLoad *load, const cJSON *obj, const VillainDef *villain, int scene_index, int n,
                double start, IntroBeat *beat) {
    Resources *res = load->res;
    BeatPairs pairs{};
    beat_pairs(res, villain, &pairs);
    beat->scene_index = scene_index;

    const char *backdrop = str_or_null(obj, "backdrop");
    if (backdrop) {
        // The path is a template too, so a single generator beat can show a different backdrop for
        // each villain, for example through ZONE_SCENE.
        resources_format_template(beat->backdrop, sizeof beat->backdrop, backdrop, pairs.pairs, pairs.count);
    }
    const cJSON *pan = member(obj, "pan");
    if (cJSON_IsArray(pan)) {
        read_point(cJSON_GetArrayItem(pan, 0), &beat->pan_from_x, &beat->pan_from_y);
        // The end of the pan defaults to its start, so a pan with only one point holds the picture
        // still.
        beat->pan_to_x = beat->pan_from_x;
        beat->pan_to_y = beat->pan_from_y;
        read_point(cJSON_GetArrayItem(pan, 1), &beat->pan_to_x, &beat->pan_to_y);
    }
    const char *ease = str_or_null(obj, "ease");
    // Any other word is taken as no smoothing, without a report.
    beat->smooth_ease = ease && strcmp(ease, "smooth") == 0;
    beat->dissolve = num_or(obj, "dissolve", 0);
    if (!time_ok(beat->dissolve)) intro_error(res, n, "a beat's dissolve must be finite and at most 3600 seconds");

    // Marks the actors whose times were read. It stays empty when there is no actor array, but
    // then actor_count is 0 and the loop that indexes it does not run.
    std::vector<bool> actor_timed;
    const cJSON *actors = member(obj, "actors");
    if (cJSON_IsArray(actors)) {
        int count = cJSON_GetArraySize(actors);
        if (count > 0) {
            beat->actors = static_cast<IntroActor *>(calloc(static_cast<size_t>(count), sizeof(IntroActor)));
            if (!beat->actors) intro_out_of_memory(res, count, "intro actors");
        }
        if (beat->actors) {
            // Set only once the array exists, so the count never promises actors that are not
            // there. The zeroed entries have null frame lists, which can be freed as they are.
            beat->actor_count = count;
            actor_timed.assign(static_cast<size_t>(count), false);
            int i = 0;
            const cJSON *item = nullptr;
            cJSON_ArrayForEach(item, actors) {
                if (i >= count) break;
                actor_timed[static_cast<size_t>(i)] = read_actor(load, n, item, villain, &beat->actors[i]);
                i++;
            }
        }
    }

    beat->say = caption(load, obj, "say", &pairs, n);
    beat->card = caption(load, obj, "card", &pairs, n);

    const char *face = str_or_null(obj, "face");
    if (face) {
        const PortraitDef *p = portrait_in(res, face);
        if (!p || p->anim_count <= 0) {
            intro_error(res, n, "the face names an unknown portrait");
        } else {
            copy_paths(res, p->anim, p->anim_count, &beat->face_frames, &beat->face_frame_count);
        }
    }

    const char *weather = str_or_null(obj, "weather");
    if (weather) {
        if (strcmp(weather, "rain") == 0)
            beat->rain = true;
        else
            intro_error(res, n, "weather must be \"rain\"");
    }

    const cJSON *flashes = member(obj, "flashes");
    if (cJSON_IsArray(flashes)) {
        int numbers = 0;
        const cJSON *item = nullptr;
        // Only numbers are counted, to size the array: [0.5, "x", 2] needs two entries, and the
        // second loop skips the same item.
        cJSON_ArrayForEach(item, flashes) numbers += cJSON_IsNumber(item) ? 1 : 0;
        if (numbers > 0)
            beat->flashes = static_cast<double *>(calloc(static_cast<size_t>(numbers), sizeof(double)));
        if (beat->flashes) {
            // Gathers the result for the whole list, so a beat with several bad flash times is
            // reported once.
            bool bad = false;
            cJSON_ArrayForEach(item, flashes) {
                if (cJSON_IsNumber(item) && beat->flash_count < numbers) {
                    beat->flashes[beat->flash_count++] = item->valuedouble;
                    bad = bad || !time_ok(item->valuedouble);
                }
            }
            if (bad) intro_error(res, n, "a flash time must be finite and at most 3600 seconds");
        }
    }

    const cJSON *sounds = member(obj, "sounds");
    if (sounds && !cJSON_IsArray(sounds)) {
        intro_error(res, n, "sounds must be a list");
    } else if (sounds) {
        int count = cJSON_GetArraySize(sounds);
        if (count > 0)
            beat->sounds = static_cast<IntroSound *>(calloc(static_cast<size_t>(count), sizeof(IntroSound)));
        if (beat->sounds) {
            beat->sound_count = count;
            int i = 0;
            const cJSON *item = nullptr;
            cJSON_ArrayForEach(item, sounds) {
                if (i >= count) break;
                // Each item of the list takes a slot, even one that is not an object.
                IntroSound *sound = &beat->sounds[i++];
                res_copy_str(sound->file, sizeof sound->file, str_or_null(item, "file"));
                sound->at = num_or(item, "at", 0);
                sound->gain = num_or(item, "gain", 1);
                if (sound->file[0] == '\0') intro_error(res, n, "a sound needs a file");
                if (sound->gain < 0 || sound->gain > 1) intro_error(res, n, "a sound's gain must be 0..1");
            }
        }
    }

    const cJSON *duration = member(obj, "duration");
    // A given duration takes precedence over the length of the caption. A beat with only a `card`
    // needs one, since just `say` can supply a length.
    if (cJSON_IsNumber(duration)) {
        beat->duration = duration->valuedouble;
        if (!(beat->duration > 0)) intro_error(res, n, "a beat's duration must be positive");
    } else if (str_or_null(obj, "say")) {
        // Typing time plus a hold, the hold being the reading time but at least min_hold. With 28,
        // 14 and 2, a caption of 56 bytes takes 56/28 + 56/14 = 6 seconds, and one of 14 bytes
        // takes 0.5 + 2 = 2.5. The length is in bytes, so a multibyte character counts more than
        // once. If the caption was missing, the length is 0 and only the hold remains.
        double length = beat->say ? static_cast<double>(strlen(beat->say)) : 0.0;
        double reading = length / load->read_cps;
        beat->duration = length / load->type_cps + (reading > load->min_hold ? reading : load->min_hold);
    } else {
        intro_error(res, n, "a beat needs a duration or a caption");
    }
    // Also a length taken from a caption, which a tiny reading speed can make huge.
    if (beat->duration > 0 && !(beat->duration <= INTRO_TIME_MAX))
        intro_error(res, n, "a beat's duration must be at most 3600 seconds");

    for (int i = 0; i < beat->actor_count; i++) {
        if (!actor_timed[static_cast<size_t>(i)]) continue;
        IntroActor *actor = &beat->actors[i];
        // Actor times count from the start of the beat. Every negative `end`, not just the default
        // -1, becomes the beat's duration.
        if (actor->end < 0) actor->end = beat->duration;
        if (actor->start < 0 || actor->end <= actor->start || actor->start >= beat->duration) {
            intro_error(res, n, "an actor's start and end must lie within the beat, start before end");
        }
    }
    for (int i = 0; i < beat->sound_count; i++) {
        if (beat->sounds[i].at < 0 || !(beat->sounds[i].at < beat->duration)) {
            intro_error(res, n, "a sound must start within the beat");
        }
    }
    // `start` lies on the time line of the whole intro, unlike the times of actors and sounds,
    // which count from the beat.
    beat->start = start;
}

// Appends the beats of all scenes to one array, in script order, while `t` runs on from scene to
// scene. A scene refers to its stretch of that array by first_beat and beat_count. The caller must
// have allocated both arrays, zeroed, with room for `beats_counted` beats, and set scene_count.
void lay_out(IntroLoad *load, const cJSON *scenes, int beats_counted) {
    IntroScript *intro = &load->res->intro;
    double t = 0;
    int scene_index = 0;
    const cJSON *scene_obj = nullptr;
    cJSON_ArrayForEach(scene_obj, scenes) {
        if (scene_index >= intro->scene_count) break;
        IntroScene *scene = &intro->scenes[scene_index];
        res_copy_str(scene->id, sizeof scene->id, str_or_null(scene_obj, "id"));
        scene->fade_in = num_or(scene_obj, "fade_in", 1);
        scene->fade_out = num_or(scene_obj, "fade_out", 1);
        if (!time_ok(scene->fade_in) || !time_ok(scene->fade_out))
            intro_error(load->res, 0, "a scene's fades must be finite and at most 3600 seconds");
        scene->start = t;
        // The index of the next free beat, noted before the scene adds its own.
        scene->first_beat = intro->beat_count;

        auto add_beat = [&](const cJSON *obj, const VillainDef *villain) {
            // Keeps the writes inside the array even if the expansion here should yield more beats
            // than were counted.
            if (intro->beat_count >= beats_counted) return;
            int n = intro->beat_count + 1;
            // The beat counts as part of the script from this moment, so res_intro_free releases
            // what it owns even if building it runs into faults.
            IntroBeat *beat = &intro->beats[intro->beat_count++];
            build_beat(load, obj, villain, scene_index, n, t, beat);
            // A duration past the bound was reported; it does not lengthen the time line.
            if (beat->duration > 0 && beat->duration <= INTRO_TIME_MAX) t += beat->duration;
        };

        const cJSON *beats = member(scene_obj, "beats");
        const cJSON *beat_obj = nullptr;
        if (cJSON_IsArray(beats)) {
            cJSON_ArrayForEach(beat_obj, beats) {
                if (!is_generator(beat_obj)) {
                    add_beat(beat_obj, nullptr);
                } else if (generator_is_villain(beat_obj)) {
                    int first = 0;
                    int end = 0;
                    generator_range(load->res, beat_obj, &first, &end);
                    // The same script object is built once per villain: from 2 and count 3 give
                    // three beats, for positions 2, 3 and 4.
                    for (int v = first; v < end; v++)
                        add_beat(beat_obj, &load->res->villains[v]);
                }
            }
        }
        scene->beat_count = intro->beat_count - scene->first_beat;
        // A scene that starts at 10 and has beats of 4 and 6 seconds ends with t = 20 and so gets
        // a length of 10.
        scene->length = t - scene->start;
        if (scene->beat_count == 0) intro_error(load->res, 0, "a scene has no beats");
        // The two fades may meet but not overlap. With the default second each, a scene must last
        // at least 2 seconds.
        if (scene->length < scene->fade_in + scene->fade_out) {
            intro_error(load->res, 0, "a scene's fades are longer than the scene");
        }
        scene_index++;
    }
    intro->total_length = t;
}

}  // namespace

char *intro_text(Resources *res, const cJSON *intro_group, const char *key, const TemplatePair *pairs,
                 int npairs, int beat_number) {
    const cJSON *text = member(intro_group, key);
    // A null group, an absent key and a value that is not a string all count as a missing text, in
    // a separate count from the faults of the script.
    if (!cJSON_IsString(text)) {
        printf("resources: pack missing string key 'intro.%s' (intro beat %d)\n", key, beat_number);
        res->missing_string_count++;
        return nullptr;
    }
    char buffer[INTRO_TEXT_MAX];
    resources_format_template(buffer, sizeof buffer, text->valuestring, pairs, npairs);
    // The buffer ends with this call, so the caller gets a heap copy that it must free.
    char *copy = strdup(buffer);
    if (!copy) intro_out_of_memory(res, 1, "intro captions");
    return copy;
}

void res_parse_intro(Resources *res, const cJSON *intro_member, const cJSON *locale_doc) {
    // A pack without an intro is no fault: an absent or empty name returns without a report.
    if (!res || !cJSON_IsString(intro_member) || intro_member->valuestring[0] == '\0') return;
    const char *name = intro_member->valuestring;
    // Starts as syntax so that a failure for which no reason is filled in still prints the message
    // below.
    PackJsonError why = PackJsonError::syntax;
    cJSON *doc = res_parse_asset(name, nullptr, &why);
    if (!doc) {
        if (why == PackJsonError::syntax) printf("resources: intro '%s': cannot read or parse\n", name);
        res->intro_error_count++;
        return;
    }

    // The interface texts have to be loaded before this call, or the title would be counted as
    // missing.
    if (res->ui.ui2.title_intro[0] == '\0') {
        printf("resources: pack missing string key 'ui.title_intro' (it has an intro)\n");
        res->missing_string_count++;
    }

    IntroLoad load{};
    load.res = res;
    // Points into locale_doc, which must therefore stay alive during this call; nothing keeps the
    // pointer afterwards.
    load.captions = member(locale_doc, "intro");

    IntroScript *intro = &res->intro;
    int w = 240;
    int h = 102;
    // An absent or malformed `frame` silently keeps the default of 240 by 102.
    read_point(member(doc, "frame"), &w, &h);
    intro->frame_w = w;
    intro->frame_h = h;
    if (w < 1 || w > 256 || h < 1 || h > 256) intro_error(res, 0, "frame must be 1..256 a side");

    load.type_cps = num_or(doc, "type_cps", 28);
    load.read_cps = num_or(doc, "read_cps", 14);
    load.min_hold = num_or(doc, "min_hold", 2);
    if (!(load.type_cps > 0) || !(load.read_cps > 0))
        intro_error(res, 0, "type_cps and read_cps must be positive");
    else if (!(load.type_cps <= INTRO_RATE_MAX) || !(load.read_cps <= INTRO_RATE_MAX))
        intro_error(res, 0, "type_cps and read_cps must be at most 1000");
    // After the report, only the rate that was out of range goes back to its default. The load
    // carries on, and the division in build_beat needs a positive rate.
    if (!(load.type_cps > 0) || !(load.type_cps <= INTRO_RATE_MAX)) load.type_cps = 28;
    if (!(load.read_cps > 0) || !(load.read_cps <= INTRO_RATE_MAX)) load.read_cps = 14;
    if (!time_ok(load.min_hold)) {
        intro_error(res, 0, "min_hold must be finite and at most 3600 seconds");
        load.min_hold = 2;
    }
    // Only the typing rate is kept in the script; the reading rate and the hold have done their
    // work once the durations are set.
    intro->type_cps = load.type_cps;

    const cJSON *scenes = member(doc, "scenes");
    // Counting comes first so that the beats fit in one allocation and never have to move.
    int counted = cJSON_IsArray(scenes) ? count_beats(&load, scenes) : 0;
    int scene_count = cJSON_IsArray(scenes) ? cJSON_GetArraySize(scenes) : 0;
    if (counted > INTRO_BEATS_MAX) {
        intro_error(res, 0, "the intro has more than 10000 beats");
        cJSON_Delete(doc);
        return;
    }
    if (scene_count <= 0 || counted <= 0) {
        intro_error(res, 0, "the intro has no scenes or no beats");
        cJSON_Delete(doc);
        return;
    }
    intro->scenes = static_cast<IntroScene *>(calloc(static_cast<size_t>(scene_count), sizeof(IntroScene)));
    intro->beats = static_cast<IntroBeat *>(calloc(static_cast<size_t>(counted), sizeof(IntroBeat)));
    if (!intro->scenes || !intro->beats) {
        // If the scenes were allocated, it was the beats that failed; this picks the matching
        // count and name.
        intro_out_of_memory(res, intro->scenes ? counted : scene_count,
                            intro->scenes ? "intro beats" : "intro scenes");
        free(intro->scenes);
        free(intro->beats);
        intro->scenes = nullptr;
        intro->beats = nullptr;
        cJSON_Delete(doc);
        return;
    }
    intro->scene_count = scene_count;
    lay_out(&load, scenes, counted);
    // Everything the script keeps has been copied by now, so the document can go.
    cJSON_Delete(doc);
}

// Also handles a script that was only partly built, since the loops stop at null arrays and free
// accepts null. Frames go before the actor array that points to them. The final reset makes a
// second call harmless and lets resources_has_intro answer false.
void res_intro_free(IntroScript *intro) {
    if (!intro) return;
    for (int b = 0; intro->beats && b < intro->beat_count; b++) {
        IntroBeat *beat = &intro->beats[b];
        for (int a = 0; beat->actors && a < beat->actor_count; a++)
            free(beat->actors[a].frames);
        free(beat->actors);
        free(beat->face_frames);
        free(beat->say);
        free(beat->card);
        free(beat->flashes);
        free(beat->sounds);
    }
    free(intro->beats);
    free(intro->scenes);
    *intro = IntroScript{};
}

bool resources_has_intro(const Resources *res) {
    // The length is tested too, because beats whose durations were all refused leave a script with
    // beats but no time.
    return res && res->intro.beat_count > 0 && res->intro.total_length > 0;
}

const IntroBeat *resources_intro_beat_at(const IntroScript *intro, double t) {
    // The valid range includes 0 and excludes total_length; the negated comparison also turns away
    // a time that is not a number.
    if (!intro || !intro->beats || intro->beat_count <= 0 || t < 0 || !(t < intro->total_length))
        return nullptr;
    for (int i = 0; i < intro->beat_count; i++) {
        // Beats follow each other without gaps, so the first one that ends after `t` is the right
        // one. With beats of 4 and 6 seconds, t = 4 is not below 4 but is below 10, which gives
        // the second beat.
        if (t < intro->beats[i].start + intro->beats[i].duration) return &intro->beats[i];
    }
    return nullptr;
}
