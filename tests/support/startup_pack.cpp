// The start-up pages' test packs, their pictures, real saves and the scene.
#include "support/startup_pack.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "audio/audio.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "pack/pack_stack.h"
#include "platform/platform_image.h"
#include "platform/platform_input.h"
#include "platform/platform_keys.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "screens/startup_flow.h"
#include "support/complete_pack.h"
#include "support/intro_pack.h"
#include "support/kit_scene.h"
#include "support/temp_dir.h"
#include "support/ui_input.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"

// Builds packs and saves for the start-up pages and opens them as a scene whose pages can be drawn
// and read back. For a modern pack, edit_pack runs as the pack writer's callback and puts classes,
// texts and picture paths into the JSON, and write_pictures makes the PNG files those paths name,
// so the two must agree. StartupScene writes the saves, then loads its pack, then sets up window,
// palette, font, sprites, target, save folder and clock. Much of that is state of the whole
// process, which its destructor sets back.
const char *const SP_CLASS_IDS[SP_CLASSES] = {"ranger", "mystic", "brute", "tinker", "herald"};
const char *const SP_CLASS_NAMES[SP_CLASSES] = {"Ranger", "Mystic", "Brute", "Tinker", "Herald"};
const char *const SP_FIRST_DESCRIPTION =
    "Walks the wild roads with a small band of hunters. Starts with few troops but knows every ford "
    "and pass, and finds the villains' hiding places sooner than anyone.";

namespace {

// In class order; the empty last entry makes edit_pack add no description for that class.
const char *const kDescriptions[SP_CLASSES] = {SP_FIRST_DESCRIPTION, "Reads the stars and bends the weather.",
                                               "Strong arms, short temper.", "Builds siege engines.", ""};

// A picture of blocks: a field and rectangles over it.
struct Block {
    int x, y, w, h;
    PackedRgba colour;
};

// Blocks are painted in list order, so a later one covers an earlier one. The image is only needed
// until it is encoded and is freed before the file is written.
void write_png(const TempDir &dir, const std::string &path, int w, int h, PackedRgba field,
               const std::vector<Block> &blocks) {
    Image image = gfx_image_solid(w, h, field);
    for (const Block &b : blocks)
        gfx_image_fill_rect(&image, b.x, b.y, b.w, b.h, b.colour);
    std::vector<unsigned char> png;
    EXPECT_TRUE(platform_png_encode(image, &png));
    gfx_image_free(image);
    dir.write(path, std::string(png.begin(), png.end()));
}

// Sizes and places here are what the probes count on, so they change together with the notes on
// the colours in the header. Colour 0 has no alpha: the top rows of the battle picture and the
// words picture outside its bar are transparent.
void write_pictures(const TempDir &dir) {
    write_png(dir, "art/start/logo.png", 160, 100, SP_LOGO_FIELD, {{60, 30, 40, 40, SP_LOGO_MARK}});
    write_png(dir, "art/start/title.png", 320, 180, SP_TITLE_FIELD, {{0, 80, 320, 20, 0xff80e0e0u}});
    write_png(dir, "art/start/battle.png", 240, 135, SP_BATTLE, {{0, 0, 240, 20, 0x00000000u}});
    write_png(dir, "art/start/eagle.png", 200, 20, SP_EAGLE, {});
    write_png(dir, "art/start/words.png", 240, 135, 0x00000000u, {{20, 60, 200, 16, SP_WORDS}});
    std::vector<Block> columns;
    // Class 2 gets x 120 to 179. Five columns of 60 fill the width of 300 exactly, so another
    // number of classes needs another picture size.
    for (int i = 0; i < SP_CLASSES; ++i)
        columns.push_back({i * 60, 0, 60, 100, sp_column(i)});
    write_png(dir, "art/start/classes.png", 300, 100, 0xff000000u, columns);
    write_png(dir, "art/start/class0.png", 300, 100, SP_SELECTED_0, {{0, 0, 60, 100, 0xffffffffu}});
    write_png(dir, "art/start/class1.png", 300, 100, SP_SELECTED_1, {{60, 0, 60, 100, 0xffffffffu}});
    write_png(dir, "art/start/highlight.png", 30, 30, SP_HIGHLIGHT, {});
    // edit_pack builds the same file names from the class ids for each hero's tile.
    for (int i = 0; i < SP_CLASSES; ++i)
        write_png(dir, std::string("art/start/hero_") + SP_CLASS_IDS[i] + ".png", 16, 16, sp_column(i), {});
}

// Returns the object under the key, putting an empty one in place of a missing member or one of
// another type, so calls can be nested to reach a deeper level. The parent owns the result.
cJSON *object_of(cJSON *parent, const char *key) {
    cJSON *node = cJSON_GetObjectItemCaseSensitive(parent, key);
    if (!cJSON_IsObject(node)) {
        cJSON_DeleteItemFromObjectCaseSensitive(parent, key);
        node = cJSON_AddObjectToObject(parent, key);
    }
    return node;
}

// A member set anew, replacing one of that name.
void put_item(cJSON *parent, const char *key, cJSON *item) {
    // cJSON appends without looking for an equal name, and a lookup returns the first match, so an
    // old member left in place would hide the new one. The parent owns the item afterwards.
    cJSON_DeleteItemFromObjectCaseSensitive(parent, key);
    cJSON_AddItemToObject(parent, key, item);
}

void put(cJSON *parent, const char *key, const char *text) {
    put_item(parent, key, cJSON_CreateString(text));
}

// Only names the pictures in the JSON. Without title_layers the three layers are not named, though
// write_pictures still writes their files.
void add_start_pictures(cJSON *game, bool title_layers) {
    cJSON *ui = object_of(object_of(game, "sprites"), "ui");
    put(ui, "splash_logo", "art/start/logo.png");
    put(ui, "splash_title", "art/start/title.png");
    if (title_layers) {
        put(ui, "title_battle", "art/start/battle.png");
        put(ui, "title_eagle", "art/start/eagle.png");
        put(ui, "title_words", "art/start/words.png");
    }
    put(ui, "class_picker", "art/start/classes.png");
    // The position in the list is the class index, so only classes 0 and 1 have a selected
    // picture.
    put_item(ui, "class_picker_selected",
             cJSON_Parse(R"(["art/start/class0.png", "art/start/class1.png"])"));
    put(ui, "class_highlight", "art/start/highlight.png");
    put_item(game, "credits", cJSON_Parse(R"({
        "image": "credits",
        "groups": [
            {"label": "Made by", "names": ["The Lantern Guild", "Friends of the Guild"]},
            {"label": "Thanks", "names": ["Everyone who played"]}
        ],
        "copyright": ["Version %VERSION% of the test pack",
                      "%VERSION% %VERSION% a closing line that runs on far past its width"]
    })"));
}

// Changes both documents in place while the pack writer still holds them. Pictures and credits
// replace members of the same name; the version and the classes are simply appended.
void edit_pack(cJSON *game, cJSON *locale, bool title_layers) {
    cJSON_AddNumberToObject(game, "version", 7);
    add_start_pictures(game, title_layers);
    cJSON *classes = cJSON_AddArrayToObject(game, "classes");
    for (int i = 0; i < SP_CLASSES; ++i) {
        cJSON *c = cJSON_CreateObject();
        cJSON_AddNumberToObject(c, "index", i);
        cJSON_AddStringToObject(c, "id", SP_CLASS_IDS[i]);
        cJSON_AddStringToObject(c, "name", SP_CLASS_NAMES[i]);
        cJSON *ranks = cJSON_AddArrayToObject(c, "ranks");
        cJSON *rank = cJSON_CreateObject();
        cJSON_AddStringToObject(rank, "id", "first");
        cJSON_AddStringToObject(rank, "name", "Novice");
        cJSON_AddItemToArray(ranks, rank);
        cJSON *hero = cJSON_AddObjectToObject(c, "hero");
        cJSON_AddStringToObject(hero, "tile",
                                (std::string("art/start/hero_") + SP_CLASS_IDS[i] + ".png").c_str());
        cJSON_AddItemToArray(classes, c);
    }
    // The default pack's real texts read better in the pictures than the
    // complete pack's key names; groups it lacks (the intro's) stay.
    cJSON *texts = cJSON_Parse(read_file_text(default_pack_dir() + "/strings/en.json").c_str());
    EXPECT_NE(texts, nullptr) << "the default pack's strings are missing; build the default pack";
    // Whole groups are replaced, not merged key by key. If the file could not be parsed, the check
    // above has failed the test and the loop does nothing.
    for (cJSON *group = texts ? texts->child : nullptr; group; group = group->next) {
        cJSON_DeleteItemFromObjectCaseSensitive(locale, group->string);
        // A deep copy, because the group still belongs to texts, which is deleted below; moving
        // the group itself would also break the walk along group->next.
        cJSON_AddItemToObject(locale, group->string, cJSON_Duplicate(group, true));
    }
    cJSON_Delete(texts);
    // The default pack has no introduction and so no title entry for it.
    cJSON *ui_texts = object_of(locale, "ui");
    // Added only when absent, so a pack with an introduction keeps its own text.
    if (!cJSON_GetObjectItemCaseSensitive(ui_texts, "title_intro"))
        cJSON_AddStringToObject(ui_texts, "title_intro", "The tale so far");
    cJSON *banners = object_of(locale, "banners");
    for (int i = 0; i < SP_CLASSES; ++i)
        if (kDescriptions[i][0])
            cJSON_AddStringToObject(banners, (std::string("class_desc_") + SP_CLASS_IDS[i]).c_str(),
                                    kDescriptions[i]);
}

// Picks the pack writer: the intro tests' one, or the plain modern one with the native kit
// options. Both get the same edit callback, and the pictures go into the same folder afterwards.
std::string write_modern_pack(const TempDir &dir, const StartupPackOptions &o) {
    const bool layers = o.title_layers;
    std::string path;
    if (o.intro) {
        IntroPackOptions intro;
        // The intro options have no truetype switch of their own here; an empty font file name
        // takes its place.
        if (!o.truetype) intro.pack.font_file.clear();
        intro.pack.edit = [layers](cJSON *game, cJSON *locale) { edit_pack(game, locale, layers); };
        path = intro_pack_write(dir, intro);
    } else {
        ModernPackOptions pack = kit_native_options(o.truetype);
        pack.edit = [layers](cJSON *game, cJSON *locale) { edit_pack(game, locale, layers); };
        path = modern_pack_write(dir, pack);
    }
    write_pictures(dir);
    return path;
}

}  // namespace

// For a pack that another helper is writing, with all three title layers. The paths put into game
// are relative to dir.
void startup_pack_add_pictures(const TempDir &dir, cJSON *game) {
    add_start_pictures(game, true);
    write_pictures(dir);
}

// Takes any index and wraps it round: 6 gives colour 1, and -1 becomes 4, since the inner
// remainder of -1 is raised by 5 before the outer one.
PackedRgba sp_column(int i) {
    static const PackedRgba colours[SP_CLASSES] = {0xff3050d0u, 0xff30c050u, 0xffd04040u, 0xff40d0d0u,
                                                   0xffd0d040u};
    return colours[((i % SP_CLASSES) + SP_CLASSES) % SP_CLASSES];
}

// Makes each save from a real new game: start the game, load its zone map, reveal the fog round
// the hero, write the file, then edit its JSON. Game, map and fog are new in each round and freed
// at its end.
void write_default_pack_saves(const std::string &folder, const std::vector<SlotSave> &saves) {
    ScopedResources res;
    PackLoad load = complete_pack_load(default_pack_dir(), res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;
    for (const SlotSave &s : saves) {
        Game game{};
        Map map{};
        Fog fog{};
        // The game keeps a pointer to the resources, so res must outlive every round.
        game.resources = res.get();
        GameInitSeeded(&game, s.hero.c_str(), 0, DIFFICULTY_NORMAL, 0, s.world);
        EXPECT_TRUE(GameReloadZoneMap(&game, &map, game.zone));
        FogRevealFor(res.get(), &fog, &map, game.x, game.y);
        char path[600];
        std::snprintf(path, sizeof path, "%s/save_%d.dat", folder.c_str(), s.slot);
        EXPECT_EQ(SaveGameWrite(path, &game, &map, &fog), 0) << path;
        // Without its pack id the save is listed by the pages of any pack.
        cJSON *doc = cJSON_Parse(read_file_text(path).c_str());
        cJSON_DeleteItemFromObjectCaseSensitive(doc, "pack_id");
        char *text = cJSON_Print(doc);
        if (FILE *f = std::fopen(path, "w")) {
            std::fputs(text, f);
            std::fclose(f);
        }
        cJSON_free(text);
        cJSON_Delete(doc);
        MapFree(&map);
        FogFree(&fog);
        GameFree(&game);
    }
    // Takes the default pack off the stack only after the loop, as every round uses its resources.
    pack_stack_pop();
}

// Queues the whole run before the flow starts; each wait holds back the events after it. Seven
// keys and one text at ten frames each end about 80 frames in, long before the close, which waits
// 5000 more.
void startup_script_legacy_new_game(const char *hero) {
    auto press = [](int key) {
        platform_inject_wait(10);
        platform_inject_key(key, true);
        platform_inject_key(key, false);
    };
    // The two splashes and the credits, the first class, the name, normal
    // difficulty (the cursor's row) and the introduction text.
    for (int key : {KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_A})
        press(key);
    platform_inject_wait(10);
    platform_inject_text(hero);
    for (int key : {KEY_ENTER, KEY_ENTER, KEY_SPACE})
        press(key);
    platform_inject_wait(5000);
    platform_inject_close();
}

// The order matters: writing the saves loads and pops the default pack, so it comes before the
// scene's own pack, and g_layout is read for the window size only once that pack is loaded.
StartupScene::StartupScene(const StartupPackOptions &options, const std::vector<SlotSave> &saves) {
    if (!saves.empty()) write_default_pack_saves(saves_.path(), saves);
    const std::string dir = options.modern ? write_modern_pack(dir_, options) : default_pack_dir();
    pack_ = std::make_unique<ToolkitPack>(dir);
    // The legacy design is shown twice its size, as the presentation's
    // smallest legacy scale; the native modern design one to one.
    window_scale_ = g_layout.modern ? 1 : 2;
    window_ = std::make_unique<ScopedHeadless>(g_layout.design_w * window_scale_,
                                               g_layout.design_h * window_scale_);
    Resources *r = pack_->res();
    palette_init(options.modern ? nullptr : r->sprites.palette);
    // The chain stops at the first failure, so the font is not set up without a pack and a window.
    ok_ = pack_->ok() && window_->ok() && bfont_init(r);
    // The complete pack names combat pictures it does not hold; the bank
    // says so, which matters nothing here.
    fflush(stdout);
    // The flush before this sends out text already buffered, which would otherwise be captured and
    // thrown away with the bank's messages.
    testing::internal::CaptureStdout();
    sprites_load(&sprites_, r);
    testing::internal::GetCapturedStdout();
    target_ = gfx_target_create(g_layout.design_w, g_layout.design_h);
    ok_ = ok_ && target_.id != 0;
    SavePathSetDirOverride(saves_.path().c_str());
    input_quiet_reset();
    platform_clock_inject(true);
    // Twenty frames make one second on the injected clock.
    platform_clock_frame_step(0.05);
}

// Sprites and target are freed in the body, while window_ and pack_ still live: members go only
// after it, in reverse order, which leaves the two folders for last.
StartupScene::~StartupScene() {
    // The introduction opens the audio device for its music.
    audio_shutdown();
    // Drops what is left of a script first, because input_quiet_reset may end a frame before its
    // own reset and would meet a late close there.
    platform_input_reset();
    input_quiet_reset();
    platform_clock_inject(false);
    SavePathSetDirOverride(nullptr);
    if (target_.id != 0) gfx_target_free(target_);
    sprites_unload(&sprites_);
    palette_init(nullptr);
}

Resources *StartupScene::res() const {
    return pack_->res();
}

// With the legacy pack's scale of 2, design x 50 is window x 100; with the modern one it stays 50.
int StartupScene::wx(int design_x) const {
    return design_x * window_scale_;
}

int StartupScene::wy(int design_y) const {
    return design_y * window_scale_;
}

// Every page is drawn into the same target, so the target shows only the latest one.
std::unique_ptr<Pixels> StartupScene::page(int n) {
    if (!startup_gallery_draw(res(), &sprites_, &target_, n)) return nullptr;
    return std::make_unique<Pixels>(target_);
}
