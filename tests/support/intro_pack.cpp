// Writes the tests' modern pack with an introduction and its pictures.
#include "support/intro_pack.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/platform_image.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"

namespace {

// Builds the introduction fixture: formulas give the colour of each pixel, write_picture turns
// them into PNG files, and the JSON helpers name the script, the portrait and the captions in the
// pack. Because the same colour functions are open to the tests, a probe can compute the expected
// pixel instead of storing it. intro_pack_write joins the parts by hooking the JSON additions into
// the pack's edit callback and writing the files once the pack itself is written.
PackedRgba rgb(int r, int g, int b) {
    return PackedRgba(r) | (PackedRgba(g) << 8) | (PackedRgba(b) << 16) | 0xff000000u;
}

void write_picture(const TempDir &dir, const std::string &path, int w, int h,
                   const std::function<PackedRgba(int, int)> &colour) {
    Image image = platform_image_alloc(w, h);
    // A failed assertion here records the failure and returns from this function only; the caller
    // goes on with its next picture.
    ASSERT_NE(image.data, nullptr);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const PackedRgba c = colour(x, y);
            unsigned char *p = image.data + (size_t(y) * w + x) * 4;
            // The red channel sits in the lowest byte of the word, so shifting by 0, 8, 16 and 24
            // stores R, G, B, A whatever the byte order of the machine.
            for (int i = 0; i < 4; i++)
                p[i] = static_cast<unsigned char>(c >> (8 * i));
        }
    }
    std::vector<unsigned char> png;
    ASSERT_TRUE(platform_png_encode(image, &png));
    platform_image_free(&image);
    dir.write(path, std::string(png.begin(), png.end()));
}

}  // namespace

PackedRgba intro_sky(int x, int y) {
    // Over the 320 x 102 picture both ramps stay within a byte: x = 319 gives red 255 and y = 101
    // gives green 202.
    return rgb(x * 255 / 319, y * 2, 160);
}

PackedRgba intro_hall(int x, int y) {
    // (10, 0) gives 1 + 0, odd, so the dark colour; (10, 10) gives 1 + 1, even, so the light one.
    return ((x / 10 + y / 10) % 2) ? rgb(90, 50, 30) : rgb(150, 100, 60);
}

PackedRgba intro_walk_left(int frame) {
    static const PackedRgba colours[4] = {rgb(220, 30, 30), rgb(30, 200, 30), rgb(30, 60, 220),
                                          rgb(230, 210, 30)};
    // The mask wraps the index into the table, so frame 5 has the colour of frame 1.
    return colours[frame & 3];
}

PackedRgba intro_walk_right(int frame) {
    static const PackedRgba colours[4] = {rgb(30, 200, 200), rgb(200, 30, 200), rgb(240, 140, 20),
                                          rgb(180, 180, 180)};
    return colours[frame & 3];
}

PackedRgba intro_face(int frame) {
    return frame == 0 ? rgb(200, 160, 120) : rgb(120, 160, 200);
}

const char *const kIntroScript = R"({
  "frame": [160, 90],
  "scenes": [
    {"id": "dawn", "fade_in": 0.5, "fade_out": 0.5, "beats": [
      {"duration": 3, "backdrop": "intro/sky.png", "pan": [[0, 0], [160, 12]], "ease": "smooth",
       "dissolve": 1,
       "actors": [{"frames": ["intro/walk_0.png", "intro/walk_1.png", "intro/walk_2.png", "intro/walk_3.png"],
                   "fps": 8, "at": [40, 50], "to": [200, 50], "start": 0.5, "end": 2.5,
                   "fade_in": 0.25, "fade_out": 0.25}],
       "say": "river", "face": "sage",
       "sounds": [{"file": "intro/cue_a.wav", "at": 1.0, "gain": 0.5}]},
      {"duration": 2, "backdrop": "intro/hall.png", "dissolve": 0.5, "card": "title", "flashes": [1.0]}
    ]},
    {"id": "dusk", "fade_in": 0, "fade_out": 1, "beats": [
      {"duration": 3, "backdrop": "intro/small.png",
       "actors": [{"frames": ["intro/walk_0.png", "intro/walk_1.png", "intro/walk_2.png", "intro/walk_3.png"],
                   "fps": 8, "loop": false, "mirror": true, "at": [40, 30], "start": 0.5,
                   "crop": [4, 0, 8, 24]}],
       "say": "night",
       "sounds": [{"file": "intro/cue_b.wav", "at": 0.5}]},
      {"duration": 1, "backdrop": "intro/hall.png", "weather": "rain"}
    ]}
  ]
})";

ModernPackOptions IntroPackOptions::intro_pack_layout() {
    ModernPackOptions o;
    o.tile_w = o.tile_h = 48;
    o.native_w = 960;
    o.native_h = 540;
    return o;
}

void intro_pack_add_json(cJSON *game, cJSON *locale) {
    cJSON_AddStringToObject(game, "intro", "intro/script.json");
    cJSON *portraits = cJSON_GetObjectItemCaseSensitive(game, "portraits");
    // The new entry needs an array to go into: an existing one keeps its entries, while a missing
    // member or one of another type is replaced by an empty array.
    if (!cJSON_IsArray(portraits)) {
        cJSON_DeleteItemFromObjectCaseSensitive(game, "portraits");
        portraits = cJSON_AddArrayToObject(game, "portraits");
    }
    // The array takes ownership of the parsed object, which is freed together with the game tree.
    cJSON_AddItemToArray(portraits, cJSON_Parse(R"({"id": "sage", "anim": ["intro/face_0.png", "intro/face_1.png"]})"));
    // The keys below must match the script's "say" and "card" values: river, title and night.
    cJSON *captions = complete_pack_group(locale, "intro");
    cJSON_AddStringToObject(captions, "river", "The river woke before the king did.");
    cJSON_AddStringToObject(captions, "title", "The Old Realm\nAwakens");
    cJSON_AddStringToObject(captions, "night", "Night fell.");
}

void intro_pack_add_files(const TempDir &dir, const std::string &script) {
    dir.write("intro/script.json", script);
    // The size fits the script's pan exactly: a 160 x 90 frame at the last offset (160, 12) ends
    // at 320 and 102, the picture's edges.
    write_picture(dir, "intro/sky.png", 320, 102, intro_sky);
    write_picture(dir, "intro/hall.png", 160, 90, intro_hall);
    write_picture(dir, "intro/small.png", 120, 60, [](int, int) { return INTRO_SMALL; });
    for (int f = 0; f < 4; f++) {
        // Two colours split at column 8 make a mirrored walker distinguishable from an unmirrored
        // one.
        write_picture(dir, "intro/walk_" + std::to_string(f) + ".png", 16, 24,
                      [f](int x, int) { return x < 8 ? intro_walk_left(f) : intro_walk_right(f); });
    }
    for (int f = 0; f < 2; f++)
        write_picture(dir, "intro/face_" + std::to_string(f) + ".png", 32, 32,
                      [f](int, int) { return intro_face(f); });
    dir.write("intro/cue_a.wav", "not a sound");
    dir.write("intro/cue_b.wav", "not a sound either");
}

std::string intro_pack_write(const TempDir &dir, const IntroPackOptions &options) {
    ModernPackOptions pack = options.pack;
    // The caller's edit is copied out before the member is replaced, and runs after the
    // introduction is added, so it can still change or remove what was put in.
    auto edit = pack.edit;
    pack.edit = [edit](cJSON *game, cJSON *locale) {
        intro_pack_add_json(game, locale);
        if (edit) edit(game, locale);
    };
    std::string path = modern_pack_write(dir, pack);
    // The script goes out as plain text without being parsed here, so a test may pass any text it
    // wants the loader to meet.
    intro_pack_add_files(dir, options.script);
    return path;
}
