// Writes small complete game packs and loads them, for the tests of every subsystem.
#include "support/complete_pack.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/locale.h"
#include "resources/resources.h"
#include "support/temp_dir.h"

// The nested objects belong to the returned root, so one cJSON_Delete on it frees them all.
cJSON *complete_pack_game_json() {
    cJSON *game = cJSON_CreateObject();
    cJSON_AddStringToObject(game, "title", "Test Pack");
    cJSON_AddStringToObject(game, "pack_id", "testpack");
    cJSON_AddStringToObject(game, "pack_name", "Test Pack");
    cJSON *render = cJSON_AddObjectToObject(game, "render");
    cJSON_AddStringToObject(render, "mode", "legacy");
    cJSON *world = cJSON_AddObjectToObject(game, "world");
    cJSON_AddStringToObject(world, "starting_zone", "zone_a");
    cJSON_AddStringToObject(world, "default_name", "Hero");
    return game;
}

// Takes one name per round: "menu.items" enters "menu", then "items". An empty name returns the
// document itself.
cJSON *complete_pack_group(cJSON *doc, const char *dotted_group) {
    cJSON *node = doc;
    std::string rest = dotted_group;
    while (!rest.empty()) {
        size_t dot = rest.find('.');
        std::string part = rest.substr(0, dot);
        rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
        cJSON *next = cJSON_GetObjectItemCaseSensitive(node, part.c_str());
        if (!cJSON_IsObject(next)) {
            // The old value has to go first, because cJSON would add a second entry of the same
            // name and lookups would go on finding the first.
            if (next) cJSON_DeleteItemFromObjectCaseSensitive(node, part.c_str());
            next = cJSON_AddObjectToObject(node, part.c_str());
        }
        node = next;
    }
    return node;
}

cJSON *complete_pack_locale_json(bool with_optional) {
    cJSON *locale = cJSON_CreateObject();
    // The three slot tables share one signature, each returning its array and filling in the
    // count, so one loop can cover them all.
    const LocaleSlotInfo *(*const tables[])(int *) = {locale_banner_slots, locale_combat_log_slots,
                                                      locale_ui_slots};
    for (auto table : tables) {
        int count = 0;
        const LocaleSlotInfo *slots = table(&count);
        for (int i = 0; i < count; i++) {
            if (slots[i].optional && !with_optional) continue;
            cJSON *group = complete_pack_group(locale, slots[i].group);
            // A key that is already there keeps its first text, so slots sharing a group and key
            // do not produce duplicates.
            if (cJSON_GetObjectItemCaseSensitive(group, slots[i].key)) continue;
            std::string text = std::string(slots[i].group) + "." + slots[i].key;
            cJSON_AddStringToObject(group, slots[i].key, text.c_str());
        }
    }
    return locale;
}

std::string complete_pack_json_text(const cJSON *doc) {
    char *text = cJSON_Print(doc);
    // Printing gives null when it fails, which becomes an empty string here.
    std::string out = text ? text : "";
    cJSON_free(text);
    return out;
}

// Only the defaults made here are deleted, while documents passed in stay with the caller. The
// unused pointers are null, which cJSON_Delete ignores.
void complete_pack_write(const TempDir &dir, const cJSON *game, const cJSON *locale) {
    cJSON *own_game = game ? nullptr : complete_pack_game_json();
    cJSON *own_locale = locale ? nullptr : complete_pack_locale_json();
    dir.write("game.json", complete_pack_json_text(game ? game : own_game));
    dir.write("strings/en.json", complete_pack_json_text(locale ? locale : own_locale));
    cJSON_Delete(own_game);
    cJSON_Delete(own_locale);
}

// A pack that cannot be opened or pushed marks the test as failed but does not stop it; the caller
// gets `ok` false and no output.
PackLoad complete_pack_load(const std::string &dir, Resources *res, bool keep_pushed) {
    PackLoad result{false, ""};
    Pack *pack = pack_open(dir.c_str());
    if (!pack) {
        ADD_FAILURE() << "cannot open the pack folder " << dir;
        return result;
    }
    if (!pack_stack_push(pack)) {
        // A pack that was not pushed is still owned here and must be closed. Once pushed, it is
        // left to the stack.
        pack_close(pack);
        ADD_FAILURE() << "cannot push the pack " << dir;
        return result;
    }
    // Empties the buffer before the capture starts, so earlier output is not taken for the
    // loader's. The flush after loading pushes the loader's last text into the capture before it
    // is read.
    fflush(stdout);
    testing::internal::CaptureStdout();
    result.ok = resources_load(res, "game.json");
    fflush(stdout);
    result.out = testing::internal::GetCapturedStdout();
    // With `keep_pushed` the pack stays on the stack, and taking it off becomes the caller's task.
    if (!keep_pushed) pack_stack_pop();
    return result;
}

// The zeroed record lets the destructor run resources_free even when nothing was loaded.
ScopedResources::ScopedResources() : res_(static_cast<Resources *>(calloc(1, sizeof(Resources)))) {}

ScopedResources::~ScopedResources() {
    // The contents are released before the record that points to them.
    resources_free(res_);
    free(res_);
}
