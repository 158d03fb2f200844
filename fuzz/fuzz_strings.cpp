// The locale strings file: banners, the combat log, the UI groups, the end
// texts and the lists keyed by villain, town and spell.
#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "resources/resources.h"

namespace {

// A record with two classes, so that their descriptions are looked up too.
Resources *record_with_classes() {
    auto *res = new Resources();
    res->class_count = 2;
    res->classes = static_cast<ClassDef *>(std::calloc(2, sizeof(ClassDef)));
    res->class_hero_art = static_cast<ClassHeroArt *>(std::calloc(2, sizeof(ClassHeroArt)));
    if (!res->classes || !res->class_hero_art) std::abort();
    std::snprintf(res->classes[0].id, sizeof res->classes[0].id, "%s", "knight");
    std::snprintf(res->classes[1].id, sizeof res->classes[1].id, "%s", "sorceress");
    return res;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    cJSON *doc = cJSON_ParseWithLength(reinterpret_cast<const char *>(data), size);
    Resources *res = record_with_classes();
    res_parse_strings(res, doc);
    cJSON_Delete(doc);
    resources_free(res);
    delete res;
    return 0;
}
