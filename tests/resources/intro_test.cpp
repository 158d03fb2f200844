// The intro script: checks, villain beats, captions and the time line, loaded
// through whole packs so that every message and refusal is seen.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "resources/intro.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"

namespace {

// Seventeen villains (v0 to v16) in zone "isle", which two zones share; two
// portraits, one of them without frames.
cJSON *intro_game_json(const char *intro_member) {
    // The caller owns the returned tree and frees it with cJSON_Delete; what is added here goes
    // with it.
    cJSON *game = complete_pack_game_json();
    cJSON *villains = cJSON_AddArrayToObject(game, "villains");
    for (int i = 0; i < 17; i++) {
        cJSON *v = cJSON_CreateObject();
        std::string id = "v" + std::to_string(i);
        cJSON_AddNumberToObject(v, "index", i);
        cJSON_AddStringToObject(v, "id", id.c_str());
        cJSON_AddStringToObject(v, "name", ("Villain " + std::to_string(i)).c_str());
        // The file name ends in _01, yet an actor showing this villain gets the four frames _00 to
        // _03, as the actor cases below check.
        cJSON_AddStringToObject(v, "portrait", ("art/villains/" + id + "_01.png").c_str());
        // The last villain's zone matches no entry in "zones", so its zone name and scene come out
        // empty in captions.
        cJSON_AddStringToObject(v, "zone", i == 16 ? "nowhere" : "isle");
        cJSON_AddNumberToObject(v, "reward", 1000 + i);
        cJSON_AddItemToArray(villains, v);
    }
    cJSON_AddItemToObject(game, "portraits", cJSON_Parse(R"([
        {"id": "sage", "anim": ["art/sage_0.png", "art/sage_1.png"]},
        {"id": "blank"}
    ])"));
    // When two zones share an id the later one wins: captions show "New Isle" and art/new.png.
    cJSON_AddItemToObject(game, "zones", cJSON_Parse(R"([
        {"id": "isle", "name": "Old Isle", "width": 8, "height": 8, "treasure_scene": "art/old.png"},
        {"id": "isle", "name": "New Isle", "width": 8, "height": 8, "treasure_scene": "art/new.png"}
    ])"));
    // intro_member is JSON text, so a path needs its own quotes inside the C string, while 7 is a
    // number. Null leaves the member out altogether.
    if (intro_member) cJSON_AddItemToObject(game, "intro", cJSON_Parse(intro_member));
    return game;
}

// The lengths matter: "long" has 56 characters and "short" has 14, from which the duration case
// works out its seconds. "wanted" goes through the placeholders, with one unknown name among them.
const char *const CAPTIONS = R"({
    "long": "12345678901234567890123456789012345678901234567890123456",
    "short": "12345678901234",
    "wanted": "%NAME%|%ALIAS%|%REWARD%|%ZONE%|%ZONE_SCENE%|%DAYS%|%OTHER%",
    "days": "%DAYS% days"
})";

// One pack to load and what must come of it. The cases fill the members by position, so their
// order here cannot change without changing the cases. lines holds the expected messages in order,
// without the closing refusal, which expected_output adds from the two counts. script is a bare
// pointer, so its text must outlive the vector of cases.
struct IntroCase {
    const char *name;
    const char *script;  // the script file's text; null writes no file
    std::vector<std::string> lines;
    int errors = 0;
    int missing = 0;
    std::function<void(const Resources &)> check = nullptr;
    const char *intro_member = "\"intro/script.json\"";
    bool drop_title_intro = false;
};

// Beats count from 1 in messages; number 0 marks a message about a scene or the whole script.
std::string intro_line(int beat, const char *text) {
    return "resources: intro beat " + std::to_string(beat) + ": " + text + "\n";
}

// Joins the expected messages and adds the one refusal that ends a failed load. Missing strings
// take precedence: with both counts above zero, the refusal names the missing keys and says
// nothing of the script errors. With both at zero nothing is added, so a good pack must print
// nothing beyond its lines.
std::string expected_output(const IntroCase &c) {
    std::string out;
    for (const std::string &line : c.lines)
        out += line;
    char tail[256] = "";
    if (c.missing > 0) {
        snprintf(
            tail, sizeof tail,
            "resources: pack is missing %d required string key(s); refusing to load. Every UI/message string "
            "must be supplied by the pack.\n",
            c.missing);
    } else if (c.errors > 0) {
        snprintf(tail, sizeof tail, "resources: the pack's intro script has %d error(s); refusing to load.\n",
                 c.errors);
    }
    return out + tail;
}

// Three seconds are enough for a scene's default fades; a scene of 1.5 seconds is refused further
// down.
const char *const BEAT3 = R"({"scenes": [{"beats": [{"duration": 3}]}]})";

// A scene of `generators` villain generators (17 beats each over the fixture's
// catalog) followed by `plain` one-second beats.
std::string villain_flood(int generators, int plain) {
    // The script asks for generators * 17 + plain beats once it is expanded, each one second long,
    // so the total length in seconds equals the number of beats.
    std::string beats;
    for (int i = 0; i < generators + plain; i++) {
        if (!beats.empty()) beats += ",";
        beats += i < generators ? R"({"for_each": "villain", "duration": 1})" : R"({"duration": 1})";
    }
    return R"({"scenes": [{"beats": [)" + beats + "]}]}";
}

// Builds the table that the Cases test walks through. A case tends to hold one kind of mistake,
// with durations and fades chosen so that no unrelated message joins in, since the whole output is
// compared. Adding a message to the loader can therefore change the expected lines of several
// cases at once.
std::vector<IntroCase> intro_cases() {
    const std::string actor_bounds = "an actor's start and end must lie within the beat, start before end";
    std::vector<IntroCase> cases;
    cases.push_back({"no intro member",
                     nullptr,
                     {},
                     0,
                     0,
                     [](const Resources &r) {
                         EXPECT_FALSE(resources_has_intro(&r));
                         EXPECT_EQ(r.intro.beat_count, 0);
                     },
                     nullptr});
    // An empty path counts as having no intro and is no error; the number in the next case is
    // treated the same way.
    cases.push_back({"empty intro member",
                     nullptr,
                     {},
                     0,
                     0,
                     [](const Resources &r) { EXPECT_FALSE(resources_has_intro(&r)); },
                     "\"\""});
    cases.push_back({"intro member not a string",
                     nullptr,
                     {},
                     0,
                     0,
                     [](const Resources &r) { EXPECT_FALSE(resources_has_intro(&r)); },
                     "7"});
    // Typing runs at 28 characters a second and a hold follows. "long" takes 56 / 28 = 2 s and
    // holds for 4, which makes 6.0; "short" takes 14 / 28 = 0.5 s and holds for 2, which makes
    // 2.5. The second beat starts where the first ends, and both together last 8.5 s.
    cases.push_back({"durations from the captions",
                     R"({"scenes": [{"beats": [{"say": "long"}, {"say": "short"}]}]})",
                     {},
                     0,
                     0,
                     [](const Resources &r) {
                         const IntroScript &in = r.intro;
                         ASSERT_EQ(in.beat_count, 2);
                         EXPECT_DOUBLE_EQ(in.beats[0].duration, 6.0);
                         EXPECT_DOUBLE_EQ(in.beats[1].duration, 2.5);
                         EXPECT_DOUBLE_EQ(in.beats[1].start, 6.0);
                         EXPECT_DOUBLE_EQ(in.total_length, 8.5);
                         EXPECT_EQ(in.frame_w, 240);
                         EXPECT_EQ(in.frame_h, 102);
                         EXPECT_DOUBLE_EQ(in.type_cps, 28.0);
                         EXPECT_STREQ(in.beats[1].say, "12345678901234");
                         EXPECT_EQ(in.beats[0].card, nullptr);
                         EXPECT_TRUE(resources_has_intro(&r));
                     }});
    // The refused width stays in the struct, so frame_w must not be relied on after a failed load.
    cases.push_back({"frame too wide",
                     R"({"frame": [320, 100], "scenes": [{"beats": [{"duration": 3}]}]})",
                     {intro_line(0, "frame must be 1..256 a side")},
                     1,
                     0,
                     [](const Resources &r) { EXPECT_EQ(r.intro.frame_w, 320); }});
    // A "frame" that is not a pair of numbers is passed over without a message and the default of
    // 240 by 102 stays. This differs from a pair out of range, which is an error.
    cases.push_back({"frame not two numbers",
                     R"({"frame": [100], "scenes": [{"beats": [{"duration": 3}]}]})",
                     {},
                     0,
                     0,
                     [](const Resources &r) { EXPECT_EQ(r.intro.frame_w, 240); }});
    // A refused speed leaves the default of 28 in place, unlike the refused frame width above.
    cases.push_back({"speeds must be positive",
                     R"({"type_cps": 0, "scenes": [{"beats": [{"duration": 3}]}]})",
                     {intro_line(0, "type_cps and read_cps must be positive")},
                     1,
                     0,
                     [](const Resources &r) { EXPECT_DOUBLE_EQ(r.intro.type_cps, 28.0); }});
    // Villains 2 to 16 give 17 - 2 = 15 beats of one second. Villain 2 is the one with an alias in
    // the locale file; villain 16 has neither an alias nor a known zone, so those places are
    // empty. An unknown placeholder such as %OTHER% stays as written.
    cases.push_back(
        {"generator from 2 over 17 villains",
         R"({"scenes": [{"beats": [{"for_each": "villain", "from": 2, "duration": 1, "say": "wanted"}]}]})",
         {},
         0,
         0,
         [](const Resources &r) {
             ASSERT_EQ(r.intro.beat_count, 15);
             EXPECT_STREQ(r.intro.beats[0].say, "Villain 2|The Second|1002|New Isle|art/new.png|600|%OTHER%");
             EXPECT_STREQ(r.intro.beats[14].say, "Villain 16||1016|||600|%OTHER%");
             EXPECT_DOUBLE_EQ(r.intro.total_length, 15.0);
         }});
    // 5 + 2147483647 does not fit in an int, so the end of the range cannot simply be from +
    // count. The count is cut to the 17 - 5 = 12 villains that are left.
    cases.push_back(
        {"generator with a huge count",
         R"({"scenes": [{"beats": [{"for_each": "villain", "from": 5, "count": 2147483647, "duration": 1}]}]})",
         {},
         0,
         0,
         [](const Resources &r) { EXPECT_EQ(r.intro.beat_count, 12); }});
    // A negative count generates nothing, and a negative "from" does not eat into the count: 1
    // plain beat + 0 + 2 = 3.
    cases.push_back({"generator with a negative count and from",
                     R"({"scenes": [{"beats": [{"duration": 3},
                         {"for_each": "villain", "from": -4, "count": -1, "duration": 1},
                         {"for_each": "villain", "from": -4, "count": 2, "duration": 1}]}]})",
                     {},
                     0,
                     0,
                     [](const Resources &r) {
                         ASSERT_EQ(r.intro.beat_count, 3);
                         EXPECT_STREQ(r.intro.beats[2].say ? r.intro.beats[2].say : "", "");
                     }});
    // Villain 20 is past the 17 in the catalog, so the second scene gets no beats. Its length is
    // then 0, shorter than its fades, which is why one cause gives two messages.
    cases.push_back(
        {"generator past the catalog leaves its scene empty",
         R"({"scenes": [{"beats": [{"duration": 3}]},
                                    {"beats": [{"for_each": "villain", "from": 20, "duration": 1}]}]})",
         {intro_line(0, "a scene has no beats"), intro_line(0, "a scene's fades are longer than the scene")},
         2,
         0});
    // The unknown generator is reported under the number its beat would have had, 3, and is then
    // left out, so the other three beats remain.
    cases.push_back(
        {"generator of another kind",
         R"({"scenes": [{"beats": [{"duration": 2}, {"duration": 2}, {"for_each": "town"}, {"duration": 1}]}]})",
         {intro_line(3, "for_each must be \"villain\"")},
         1,
         0,
         [](const Resources &r) { EXPECT_EQ(r.intro.beat_count, 3); }});
    cases.push_back({"no scenes", R"({})", {intro_line(0, "the intro has no scenes or no beats")}, 1, 0});
    // When no scene has a beat, a single message covers the script and the scenes are not reported
    // one by one. The next case has one good scene, and there the empty one is named.
    cases.push_back({"scenes without beats",
                     R"({"scenes": [{"beats": []}, {}]})",
                     {intro_line(0, "the intro has no scenes or no beats")},
                     1,
                     0});
    // The 5 still takes up a place as an empty scene, so the good scene has index 1, and its first
    // beat is 0 because nothing came before it.
    cases.push_back(
        {"a scene that is not an object",
         R"({"scenes": [5, {"beats": [{"duration": 3}]}]})",
         {intro_line(0, "a scene has no beats"), intro_line(0, "a scene's fades are longer than the scene")},
         2,
         0,
         [](const Resources &r) {
             ASSERT_EQ(r.intro.scene_count, 2);
             EXPECT_EQ(r.intro.scenes[1].first_beat, 0);
         }});
    // The refused actor keeps its place in the beat but has no frames, so actor indexes still
    // match the script.
    cases.push_back(
        {"actor with two sources",
         R"({"scenes": [{"beats": [{"duration": 3, "actors": [{"frames": ["a.png"], "portrait": "sage"}]}]}]})",
         {intro_line(1, "an actor needs exactly one of frames, portrait, villain")},
         1,
         0,
         [](const Resources &r) {
             ASSERT_EQ(r.intro.beats[0].actor_count, 1);
             EXPECT_EQ(r.intro.beats[0].actors[0].frame_count, 0);
         }});
    cases.push_back({"actor without a source",
                     R"({"scenes": [{"beats": [{"duration": 3, "actors": [{"fps": 4}]}]}]})",
                     {intro_line(1, "an actor needs exactly one of frames, portrait, villain")},
                     1,
                     0});
    // "*" stands for the villain of the surrounding generator, and a plain beat has none to offer.
    cases.push_back({"actor of the generated villain in a plain beat",
                     R"({"scenes": [{"beats": [{"duration": 3, "actors": [{"villain": "*"}]}]}]})",
                     {intro_line(1, "an actor names an unknown villain")},
                     1,
                     0});
    // The three sources side by side: a portrait brings its own two frames, a villain the four
    // numbered ones, and a plain list keeps its strings and drops the 4. In the generated beat "*"
    // becomes v0, the first of the catalog.
    cases.push_back({"actor sources that resolve",
                     R"({"scenes": [{"beats": [
                         {"duration": 3, "actors": [{"portrait": "sage"}, {"villain": "v3"}, {"frames": ["x.png", 4]}]},
                         {"for_each": "villain", "count": 1, "duration": 3, "actors": [{"villain": "*"}]}]}]})",
                     {},
                     0,
                     0,
                     [](const Resources &r) {
                         const IntroBeat &b = r.intro.beats[0];
                         ASSERT_EQ(b.actor_count, 3);
                         ASSERT_EQ(b.actors[0].frame_count, 2);
                         EXPECT_STREQ(b.actors[0].frames[1], "art/sage_1.png");
                         ASSERT_EQ(b.actors[1].frame_count, 4);
                         EXPECT_STREQ(b.actors[1].frames[3], "art/villains/v3_03.png");
                         ASSERT_EQ(b.actors[2].frame_count, 1);
                         EXPECT_STREQ(b.actors[2].frames[0], "x.png");
                         const IntroBeat &g = r.intro.beats[1];
                         ASSERT_EQ(g.actors[0].frame_count, 4);
                         EXPECT_STREQ(g.actors[0].frames[0], "art/villains/v0_00.png");
                     }});
    // "blank" does exist, but a portrait without frames gets the same message as an unknown one. A
    // list holding just numbers loses them both and counts as empty.
    cases.push_back({"actor sources that do not resolve",
                     R"({"scenes": [{"beats": [{"duration": 3, "actors": [
                         {"portrait": "blank"}, {"portrait": "nobody"}, {"villain": "v99"}, {"frames": [1, 2]}]}]}]})",
                     {intro_line(1, "an actor names an unknown portrait"),
                      intro_line(1, "an actor names an unknown portrait"),
                      intro_line(1, "an actor names an unknown villain"),
                      intro_line(1, "an actor's frames list is empty")},
                     4,
                     0});
    // Actor times count from the start of the beat, so the default end is the beat's duration of
    // 3. A crop width of 0 means that no crop was given.
    cases.push_back(
        {"actor end defaults to the end of the beat",
         R"({"scenes": [{"beats": [{"duration": 3, "actors": [{"frames": ["a.png"], "start": 1}]}]}]})",
         {},
         0,
         0,
         [](const Resources &r) {
             const IntroActor &a = r.intro.beats[0].actors[0];
             EXPECT_DOUBLE_EQ(a.end, 3.0);
             EXPECT_DOUBLE_EQ(a.fps, 6.67);
             EXPECT_TRUE(a.loop);
             EXPECT_FALSE(a.mirror);
             EXPECT_EQ(a.crop_w, 0);
         }});
    // The start has to be strictly before the end: the first actor's end defaults to 3, equal to
    // its start, and the third has 2 for both.
    cases.push_back({"actor times outside the beat",
                     R"({"scenes": [{"beats": [{"duration": 3, "actors": [
                         {"frames": ["a.png"], "start": 3}, {"frames": ["a.png"], "start": -1},
                         {"frames": ["a.png"], "start": 2, "end": 2}, {"frames": ["a.png"], "start": 0, "end": 9}]}]}]})",
                     {intro_line(1, actor_bounds.c_str()), intro_line(1, actor_bounds.c_str()),
                      intro_line(1, actor_bounds.c_str())},
                     3,
                     0});
    cases.push_back(
        {"actor speed must be positive",
         R"({"scenes": [{"beats": [{"duration": 3, "actors": [
                         {"frames": ["a.png"], "fps": 0}, {"frames": ["a.png"], "fps": -2}, {"frames": ["a.png"], "fps": 12}]}]}]})",
         {intro_line(1, "an actor's fps must be positive"), intro_line(1, "an actor's fps must be positive")},
         2,
         0});
    // Without "to" an actor ends where it begins, so it stands still at 4, 5. An "at" with a
    // member that is not a number is dropped as a whole: the third actor is at 0, 0 and not at 4,
    // 0.
    cases.push_back({"actor members",
                     R"({"scenes": [{"beats": [{"duration": 3, "actors": [
                         {"frames": ["a.png"], "at": [4, 5], "mirror": true, "loop": false, "crop": [1, 2, 3, 4],
                          "fade_in": 0.5, "fade_out": 0.25},
                         {"frames": ["a.png"], "at": [4, 5], "to": [7, 8]},
                         {"frames": ["a.png"], "at": [4, "x"]}]}]}]})",
                     {},
                     0,
                     0,
                     [](const Resources &r) {
                         const IntroActor *a = r.intro.beats[0].actors;
                         EXPECT_EQ(a[0].to_x, 4);
                         EXPECT_EQ(a[0].to_y, 5);
                         EXPECT_TRUE(a[0].mirror);
                         EXPECT_FALSE(a[0].loop);
                         EXPECT_EQ(a[0].crop_x, 1);
                         EXPECT_EQ(a[0].crop_h, 4);
                         EXPECT_DOUBLE_EQ(a[0].fade_out, 0.25);
                         EXPECT_EQ(a[1].to_x, 7);
                         EXPECT_EQ(a[1].to_y, 8);
                         EXPECT_EQ(a[2].at_x, 0);
                         EXPECT_EQ(a[2].at_y, 0);
                     }});
    // A width of 0, a negative x and a list of three numbers. A crop of the wrong shape is an
    // error, unlike an "at" of the wrong shape, which is ignored.
    cases.push_back({"bad crops",
                     R"({"scenes": [{"beats": [{"duration": 3, "actors": [
                         {"frames": ["a.png"], "crop": [0, 0, 0, 5]}, {"frames": ["a.png"], "crop": [-1, 0, 5, 5]},
                         {"frames": ["a.png"], "crop": [0, 0, 5]}]}]}]})",
                     {intro_line(1, "an actor's crop must be [x, y, w, h], w and h positive"),
                      intro_line(1, "an actor's crop must be [x, y, w, h], w and h positive"),
                      intro_line(1, "an actor's crop must be [x, y, w, h], w and h positive")},
                     3,
                     0});
    // 1.5 seconds cannot hold both default fades, while the 2-second beat of a missing caption
    // further down passes the same check.
    cases.push_back({"fades longer than the scene",
                     R"({"scenes": [{"beats": [{"duration": 1.5}]}]})",
                     {intro_line(0, "a scene's fades are longer than the scene")},
                     1,
                     0});
    // Beats of all scenes lie in one array, so the second scene begins at beat index 2. Its start
    // is the length of the first, 2 + 3 = 5 s, and its own 4 s bring the total to 9.
    cases.push_back(
        {"the time line",
         R"({"scenes": [{"id": "one", "beats": [{"duration": 2}, {"duration": 3}]},
                                    {"id": "two", "fade_in": 0.5, "beats": [{"duration": 4}]}]})",
         {},
         0,
         0,
         [](const Resources &r) {
             const IntroScript &in = r.intro;
             ASSERT_EQ(in.scene_count, 2);
             EXPECT_STREQ(in.scenes[1].id, "two");
             EXPECT_DOUBLE_EQ(in.scenes[0].start, 0.0);
             EXPECT_DOUBLE_EQ(in.scenes[0].length, 5.0);
             EXPECT_DOUBLE_EQ(in.scenes[1].start, 5.0);
             EXPECT_DOUBLE_EQ(in.scenes[1].fade_in, 0.5);
             EXPECT_DOUBLE_EQ(in.scenes[1].fade_out, 1.0);
             EXPECT_EQ(in.scenes[1].first_beat, 2);
             EXPECT_EQ(in.beats[2].scene_index, 1);
             EXPECT_DOUBLE_EQ(in.total_length, 9.0);
             const struct {
                 double t;
                 int beat;  // -1 for none
             } probes[] = {{-0.1, -1}, {0, 0}, {1.999, 0}, {2, 1}, {4.999, 1}, {5, 2}, {8.999, 2}, {9, -1}};
             for (const auto &p : probes) {
                 const IntroBeat *b = resources_intro_beat_at(&in, p.t);
                 // The returned pointer lies inside in.beats, so subtracting the array's start
                 // gives the beat's index.
                 EXPECT_EQ(b ? static_cast<int>(b - in.beats) : -1, p.beat) << "t = " << p.t;
             }
             EXPECT_EQ(resources_intro_beat_at(nullptr, 1), nullptr);
         }});
    // "say" and "card" look in the same table of captions. A key that is not there leaves null and
    // counts as a missing string, not as a script error. The beat stays in place with 2 seconds,
    // the hold without any typing.
    cases.push_back({"missing say caption",
                     R"({"scenes": [{"beats": [{"say": "nope"}, {"duration": 3, "card": "gone"}]}]})",
                     {"resources: pack missing string key 'intro.nope' (intro beat 1)\n",
                      "resources: pack missing string key 'intro.gone' (intro beat 2)\n"},
                     0,
                     2,
                     [](const Resources &r) {
                         ASSERT_EQ(r.intro.beat_count, 2);
                         EXPECT_EQ(r.intro.beats[0].say, nullptr);
                         EXPECT_DOUBLE_EQ(r.intro.beats[0].duration, 2.0);
                     }});
    // Messages come in the order of the checks, so the frame error is printed first. Both counts
    // are 1, and the closing refusal speaks of the missing key.
    cases.push_back({"missing caption is reported before the script errors",
                     R"({"frame": [0, 0], "scenes": [{"beats": [{"say": "nope"}]}]})",
                     {intro_line(0, "frame must be 1..256 a side"),
                      "resources: pack missing string key 'intro.nope' (intro beat 1)\n"},
                     1,
                     1});
    // With no script text nothing is written, and intro_member names a file that does not exist.
    cases.push_back({"unreadable script",
                     nullptr,
                     {"resources: intro 'intro/none.json': cannot read or parse\n"},
                     1,
                     0,
                     nullptr,
                     "\"intro/none.json\""});
    // JSON does not allow a bare control byte inside a string, so the whole script is refused and
    // no lookup of the odd key takes place. The text is an ordinary literal because a raw one
    // would keep \x01 as four characters.
    cases.push_back({"a raw control byte in a caption key",
                     "{\"scenes\": [{\"beats\": [{\"say\": \"a\x01\"}]}]}",
                     {"resources: intro 'intro/script.json': cannot read or parse\n"},
                     1,
                     0});
    cases.push_back({"unparsable script",
                     "{ scenes",
                     {"resources: intro 'intro/script.json': cannot read or parse\n"},
                     1,
                     0});
    // The title entry is asked for because the pack has an intro, and its absence counts as a
    // missing string although the script itself is good.
    cases.push_back({"intro without a title entry",
                     BEAT3,
                     {"resources: pack missing string key 'ui.title_intro' (it has an intro)\n"},
                     0,
                     1,
                     nullptr,
                     "\"intro/script.json\"",
                     true});
    // Fades of 0 keep the short scene from adding a message of its own. The three refused beats
    // count as 0 seconds, so the fourth starts at 0.0 and the total is its 2 seconds.
    cases.push_back(
        {"beat lengths",
         R"({"scenes": [{"fade_in": 0, "fade_out": 0, "beats": [{}, {"duration": -1}, {"duration": 0}, {"duration": 2}]}]})",
         {intro_line(1, "a beat needs a duration or a caption"),
          intro_line(2, "a beat's duration must be positive"),
          intro_line(3, "a beat's duration must be positive")},
         3,
         0,
         [](const Resources &r) {
             EXPECT_DOUBLE_EQ(r.intro.beats[3].start, 0.0);
             EXPECT_DOUBLE_EQ(r.intro.total_length, 2.0);
         }});
    // A refused sound keeps its place, so c.wav is at index 3. A sound at 3 in a 3-second beat is
    // too late, as it must start before the end. Without "at" it starts at 0, and without "gain"
    // it plays at 1.
    cases.push_back(
        {"sounds",
         R"({"scenes": [{"beats": [
                         {"duration": 3, "sounds": 5},
                         {"duration": 3, "sounds": [{"at": 1}, {"file": "a.wav", "gain": 2}, {"file": "b.wav", "at": 3},
                                                    {"file": "c.wav", "at": 1, "gain": 0.5}]}]}]})",
         {intro_line(1, "sounds must be a list"), intro_line(2, "a sound needs a file"),
          intro_line(2, "a sound's gain must be 0..1"), intro_line(2, "a sound must start within the beat")},
         4,
         0,
         [](const Resources &r) {
             const IntroBeat &b = r.intro.beats[1];
             ASSERT_EQ(b.sound_count, 4);
             EXPECT_STREQ(b.sounds[3].file, "c.wav");
             EXPECT_DOUBLE_EQ(b.sounds[3].gain, 0.5);
             EXPECT_DOUBLE_EQ(b.sounds[1].at, 0.0);
             EXPECT_DOUBLE_EQ(b.sounds[0].gain, 1.0);
         }});
    // Placeholders are replaced in the backdrop's path as well as in captions, with 600 days from
    // the fixture's pack. The "x" among the flashes is dropped without a message, so 2.5 moves up
    // to index 1. A pan with one point ends where it begins, and "snow" is refused and leaves rain
    // off.
    cases.push_back(
        {"faces, weather and the other beat members",
         R"({"scenes": [{"beats": [
                         {"duration": 3, "face": "sage", "weather": "rain", "flashes": [1, "x", 2.5],
                          "backdrop": "art/%DAYS%/bg.png", "pan": [[1, 2], [3, 4]], "ease": "smooth", "dissolve": 0.5,
                          "card": "days"},
                         {"duration": 3, "face": "blank", "weather": "snow", "pan": [[1, 2]], "ease": "linear"}]}]})",
         {intro_line(2, "the face names an unknown portrait"), intro_line(2, "weather must be \"rain\"")},
         2,
         0,
         [](const Resources &r) {
             const IntroBeat &a = r.intro.beats[0];
             ASSERT_EQ(a.face_frame_count, 2);
             EXPECT_STREQ(a.face_frames[0], "art/sage_0.png");
             EXPECT_TRUE(a.rain);
             ASSERT_EQ(a.flash_count, 2);
             EXPECT_DOUBLE_EQ(a.flashes[1], 2.5);
             EXPECT_STREQ(a.backdrop, "art/600/bg.png");
             EXPECT_EQ(a.pan_to_y, 4);
             EXPECT_TRUE(a.smooth_ease);
             EXPECT_DOUBLE_EQ(a.dissolve, 0.5);
             EXPECT_STREQ(a.card, "600 days");
             const IntroBeat &b = r.intro.beats[1];
             EXPECT_EQ(b.pan_to_x, 1);
             EXPECT_EQ(b.pan_to_y, 2);
             EXPECT_FALSE(b.smooth_ease);
             EXPECT_FALSE(b.rain);
         }});
    // Static, because the case keeps a bare pointer to the text and is returned from this
    // function. 600 generators over 17 villains ask for 10200 beats; the script is then dropped as
    // a whole, with one message and no beats array.
    static const std::string over_the_bound = villain_flood(600, 0);
    cases.push_back({"villain beats past the bound",
                     over_the_bound.c_str(),
                     {intro_line(0, "the intro has more than 10000 beats")},
                     1,
                     0,
                     [](const Resources &r) {
                         EXPECT_EQ(r.intro.beat_count, 0);
                         EXPECT_EQ(r.intro.beats, nullptr);
                     }});
    // 588 * 17 = 9996 generated beats and 4 plain ones make 10000, the largest number accepted.
    static const std::string at_the_bound = villain_flood(588, 4);
    cases.push_back({"villain beats up to the bound",
                     at_the_bound.c_str(),
                     {},
                     0,
                     0,
                     [](const Resources &r) {
                         EXPECT_EQ(r.intro.beat_count, 10000);
                         EXPECT_DOUBLE_EQ(r.intro.total_length, 10000.0);
                     }});
    // cJSON reads 1e999 as an infinity, which passes every "positive" check.
    const std::string times = "an actor's times must be finite and at most 3600 seconds";
    // The four beats numbered 3 to 6 keep their 3 seconds whatever is wrong inside them, and the
    // three with a refused duration count as 0, which gives 12. Minus infinity is caught by the
    // "positive" check and plus infinity by the upper bound, so each gets a message of its own.
    cases.push_back(
        {"beat times that are not finite or too long",
         R"({"scenes": [{"fade_in": 0, "fade_out": 0, "beats": [
                {"duration": 1e999},
                {"duration": -1e999},
                {"duration": 3, "dissolve": 1e999},
                {"duration": 3, "flashes": [1, 1e999]},
                {"duration": 3, "actors": [{"frames": ["a.png"], "end": 1e999},
                                           {"frames": ["a.png"], "fade_in": -1e999},
                                           {"frames": ["a.png"], "fps": 1e999}]},
                {"duration": 3, "sounds": [{"file": "a.wav", "at": 1e999}]},
                {"duration": 4000}]}]})",
         {intro_line(1, "a beat's duration must be at most 3600 seconds"),
          intro_line(2, "a beat's duration must be positive"),
          intro_line(3, "a beat's dissolve must be finite and at most 3600 seconds"),
          intro_line(4, "a flash time must be finite and at most 3600 seconds"), intro_line(5, times.c_str()),
          intro_line(5, times.c_str()), intro_line(5, "an actor's fps must be at most 1000"),
          intro_line(6, "a sound must start within the beat"),
          intro_line(7, "a beat's duration must be at most 3600 seconds")},
         9,
         0,
         [](const Resources &r) { EXPECT_DOUBLE_EQ(r.intro.total_length, 12.0); }});
    // The endless fade brings two messages: it is not finite, and it is also longer than the
    // 3-second scene. The refused type_cps falls back to 28.
    cases.push_back(
        {"script speeds, hold and fades that are not finite",
         R"({"type_cps": 1e999, "min_hold": 1e999, "scenes": [{"fade_in": 1e999, "beats": [{"duration": 3}]}]})",
         {intro_line(0, "type_cps and read_cps must be at most 1000"),
          intro_line(0, "min_hold must be finite and at most 3600 seconds"),
          intro_line(0, "a scene's fades must be finite and at most 3600 seconds"),
          intro_line(0, "a scene's fades are longer than the scene")},
         4,
         0,
         [](const Resources &r) { EXPECT_DOUBLE_EQ(r.intro.type_cps, 28.0); }});
    // 56 characters at 1e-300 a second give a number that is finite but far above 3600. The beat
    // then counts as 0 seconds, which leaves the scene shorter than its fades and explains the
    // second message.
    cases.push_back({"a caption read so slowly that its beat never ends",
                     R"({"read_cps": 1e-300, "scenes": [{"beats": [{"say": "long"}]}]})",
                     {intro_line(1, "a beat's duration must be at most 3600 seconds"),
                      intro_line(0, "a scene's fades are longer than the scene")},
                     2,
                     0,
                     [](const Resources &r) { EXPECT_DOUBLE_EQ(r.intro.total_length, 0.0); }});
    return cases;
}

}  // namespace

// Each case writes a whole pack into a folder of its own and loads it, so nothing carries over
// from one to the next. The printed output is compared in full, and an unexpected extra message
// fails the case as much as a missing one.
TEST(IntroScript, Cases) {
    for (const IntroCase &c : intro_cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        cJSON *game = intro_game_json(c.intro_member);
        cJSON *locale = complete_pack_locale_json();
        cJSON_AddItemToObject(locale, "intro", cJSON_Parse(CAPTIONS));
        cJSON_AddItemToObject(locale, "villain_descriptions",
                              cJSON_Parse(R"({"v2": {"alias": "The Second"}})"));
        // The title entry is taken out before the locale is written; later it would have no effect
        // on the file.
        if (c.drop_title_intro)
            cJSON_DeleteItemFromObjectCaseSensitive(complete_pack_group(locale, "ui"), "title_intro");
        complete_pack_write(dir, game, locale);
        // The trees have been written to disk by now, and the load below reads the files. The
        // captions hang in the locale tree and go with it.
        cJSON_Delete(game);
        cJSON_Delete(locale);
        if (c.script) dir.write("intro/script.json", c.script);

        ScopedResources res;
        PackLoad load = complete_pack_load(dir.path(), res.get());
        EXPECT_EQ(load.out, expected_output(c));
        EXPECT_EQ(load.ok, c.errors == 0 && c.missing == 0);
        EXPECT_EQ(res->intro_error_count, c.errors);
        EXPECT_EQ(res->missing_string_count, c.missing);
        // This also runs after a refused load, since several cases look at what the script left
        // behind. An ASSERT that fails in a check leaves that check, and the loop goes on.
        if (c.check) c.check(*res.get());
    }
}

// A zeroed script has no beats, so even time 0 finds none, and freeing it or a null pointer must
// do nothing.
TEST(IntroScript, AccessorsTolerateNothingLoaded) {
    EXPECT_FALSE(resources_has_intro(nullptr));
    IntroScript empty{};
    EXPECT_EQ(resources_intro_beat_at(&empty, 0), nullptr);
    res_intro_free(nullptr);
    res_intro_free(&empty);
}
