// game.json loaded whole: every section and catalog, the checks across them,
// and on success the art manifest. The default pack below supplies the locale
// strings and the zone maps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "resources/art_manifest.h"
#include "resources/resources.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_default_resources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzTopPack top({{"game.json", std::string(reinterpret_cast<const char *>(data), size)}});
    if (!top.ok()) return 0;
    Resources *before = resources_current();
    auto *res = new Resources();
    if (resources_load(res, "game.json")) {
        ArtList list{};
        resources_art_manifest(res, &list);
        resources_art_list_free(&list);
    }
    resources_free(res);
    delete res;
    resources_republish(before);
    return 0;
}
