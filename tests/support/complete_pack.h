// Small complete game packs for tests: a minimal game.json and a locale that
// holds every key the loader asks for, with neutral placeholder texts.
#pragma once

#include <string>

struct cJSON;

// A minimal game.json that the loader accepts: a legacy render mode and the
// two required world texts. The caller owns the document.
cJSON *complete_pack_game_json();

// A locale document with every banner, combat-log and UI key. Optional keys
// are included unless `with_optional` is false. The caller owns the document.
cJSON *complete_pack_locale_json(bool with_optional = true);

// Looks up (creating objects on the way) the group of a dotted name such as
// "menu.items" inside a locale document.
cJSON *complete_pack_group(cJSON *locale, const char *dotted_group);

// A fresh, unique, empty folder under the test's temporary directory.
std::string complete_pack_temp_dir(const char *label);

// Writes text to a file, creating its parent folders.
bool complete_pack_write_text(const std::string &path, const std::string &text);

// Writes a document as JSON to a file, creating its parent folders.
bool complete_pack_write_json(const std::string &path, const cJSON *doc);

// Writes dir/game.json and dir/strings/en.json from the two documents (or the
// complete defaults when null) and returns dir.
std::string complete_pack_write(const std::string &dir, const cJSON *game = nullptr, const cJSON *locale = nullptr);
