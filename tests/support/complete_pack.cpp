// Writes small complete game packs for the tests of every subsystem.
#include "support/complete_pack.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "resources/locale.h"

namespace {

std::string placeholder(const char *group, const char *key) { return std::string(group) + "." + key; }

}  // namespace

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

cJSON *complete_pack_group(cJSON *locale, const char *dotted_group) {
    cJSON *node = locale;
    std::string rest = dotted_group;
    while (!rest.empty()) {
        size_t dot = rest.find('.');
        std::string part = rest.substr(0, dot);
        rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
        cJSON *next = cJSON_GetObjectItemCaseSensitive(node, part.c_str());
        if (!cJSON_IsObject(next)) {
            if (next) cJSON_DeleteItemFromObjectCaseSensitive(node, part.c_str());
            next = cJSON_AddObjectToObject(node, part.c_str());
        }
        node = next;
    }
    return node;
}

cJSON *complete_pack_locale_json(bool with_optional) {
    cJSON *locale = cJSON_CreateObject();
    const LocaleSlotInfo *(*const tables[])(int *) = {locale_banner_slots, locale_combat_log_slots, locale_ui_slots};
    for (auto table : tables) {
        int count = 0;
        const LocaleSlotInfo *slots = table(&count);
        for (int i = 0; i < count; i++) {
            if (slots[i].optional && !with_optional) continue;
            cJSON *group = complete_pack_group(locale, slots[i].group);
            if (cJSON_GetObjectItemCaseSensitive(group, slots[i].key)) continue;
            cJSON_AddStringToObject(group, slots[i].key, placeholder(slots[i].group, slots[i].key).c_str());
        }
    }
    return locale;
}

std::string complete_pack_temp_dir(const char *label) {
    static std::atomic<int> serial{0};
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(label ? label : "pack") + "_" + std::to_string(::getpid()) + "_" +
                       std::to_string(serial++);
    if (info) name = std::string(info->test_suite_name()) + "_" + name;
    for (char &c : name) {
        if (c == '/') c = '_';
    }
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "tallowmark" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool complete_pack_write_text(const std::string &path, const std::string &text) {
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool complete_pack_write_json(const std::string &path, const cJSON *doc) {
    char *text = cJSON_Print(doc);
    if (!text) return false;
    bool ok = complete_pack_write_text(path, text);
    cJSON_free(text);
    return ok;
}

std::string complete_pack_write(const std::string &dir, const cJSON *game, const cJSON *locale) {
    cJSON *own_game = game ? nullptr : complete_pack_game_json();
    cJSON *own_locale = locale ? nullptr : complete_pack_locale_json();
    complete_pack_write_json(dir + "/game.json", game ? game : own_game);
    complete_pack_write_json(dir + "/strings/en.json", locale ? locale : own_locale);
    cJSON_Delete(own_game);
    cJSON_Delete(own_locale);
    return dir;
}
