// The intro script over the default pack's catalogs: generators, actors,
// captions, sounds and the time line. The captions come from the default
// pack's strings with an intro group of the names the seeds use.
#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "pack/pack_stack.h"
#include "resources/intro.h"
#include "resources/resources.h"

namespace {

const char *const CAPTIONS = R"({
    "title": "The %ZONE% years",
    "wanted": "%NAME%, called %ALIAS%, is wanted in %ZONE% for %REWARD% gold.",
    "days": "You have %DAYS% days.",
    "long": "A caption long enough to be typed out over several seconds of the beat."
})";

cJSON *s_locale = nullptr;

// The default pack has no portraits; actors and faces need some to find.
void add_portraits(Resources *res) {
    if (res->portrait_count > 0) return;
    res->portraits = static_cast<PortraitDef *>(std::calloc(2, sizeof(PortraitDef)));
    if (!res->portraits) std::abort();
    std::snprintf(res->portraits[0].id, sizeof res->portraits[0].id, "%s", "sage");
    res->portraits[0].anim = static_cast<ResPath *>(std::calloc(2, sizeof(ResPath)));
    if (!res->portraits[0].anim) std::abort();
    std::snprintf(res->portraits[0].anim[0], sizeof(ResPath), "%s", "art/sage_0.png");
    std::snprintf(res->portraits[0].anim[1], sizeof(ResPath), "%s", "art/sage_1.png");
    res->portraits[0].anim_count = 2;
    std::snprintf(res->portraits[1].id, sizeof res->portraits[1].id, "%s", "blank");
    res->portrait_count = 2;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    add_portraits(fuzz_default_resources());
    size_t size = 0;
    const unsigned char *bytes = LoadAssetBytes("strings/en.json", &size);
    s_locale = bytes ? cJSON_ParseWithLength(reinterpret_cast<const char *>(bytes), size) : nullptr;
    if (!s_locale) s_locale = cJSON_CreateObject();
    cJSON_AddItemToObject(s_locale, "intro", cJSON_Parse(CAPTIONS));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzTopPack top({{"intro/script.json", std::string(reinterpret_cast<const char *>(data), size)}});
    if (!top.ok()) return 0;
    Resources *res = fuzz_default_resources();
    cJSON *member = cJSON_CreateString("intro/script.json");
    res_parse_intro(res, member, s_locale);
    cJSON_Delete(member);
    // Read the time line back the way the players do.
    if (resources_has_intro(res)) {
        for (double t = 0; t < res->intro.total_length && t < 100; t += 0.5)
            resources_intro_beat_at(&res->intro, t);
    }
    res_intro_free(&res->intro);
    res->intro_error_count = 0;
    res->missing_string_count = 0;
    return 0;
}
