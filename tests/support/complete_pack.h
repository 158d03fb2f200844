// Small complete game packs for tests: a minimal game.json and a locale that
// holds every key the loader asks for, with neutral placeholder texts.
#pragma once

#include <string>

struct cJSON;
struct Resources;
class TempDir;

// A minimal game.json that the loader accepts: a legacy render mode and the
// two required world texts. The caller owns the document.
cJSON *complete_pack_game_json();

// A locale document with every banner, combat-log and UI key (each text is
// "<group>.<key>"). Optional keys are left out when `with_optional` is false.
// The caller owns the document.
cJSON *complete_pack_locale_json(bool with_optional = true);

// The object of a dotted group name such as "menu.items" inside a document,
// made (replacing a non-object) when it is not there.
cJSON *complete_pack_group(cJSON *doc, const char *dotted_group);

std::string complete_pack_json_text(const cJSON *doc);

// Writes game.json and strings/en.json into the folder from the documents
// given, or the complete defaults for null ones.
void complete_pack_write(const TempDir &dir, const cJSON *game = nullptr, const cJSON *locale = nullptr);

struct PackLoad {
    bool ok;
    std::string out;  // everything printed on standard output
};

// Opens the folder as a pack, pushes it and runs resources_load on it with
// standard output captured; pops the pack again unless `keep_pushed`.
PackLoad complete_pack_load(const std::string &dir, Resources *res, bool keep_pushed = false);

// A zeroed Resources record on the heap, freed (and unpublished) at the end.
class ScopedResources {
   public:
    ScopedResources();
    ~ScopedResources();
    ScopedResources(const ScopedResources &) = delete;
    ScopedResources &operator=(const ScopedResources &) = delete;
    Resources *get() const { return res_; }
    Resources *operator->() const { return res_; }

   private:
    Resources *res_;
};
