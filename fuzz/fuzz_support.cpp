// Packs from memory and the default pack for the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/zip_writer.h"

Pack *fuzz_pack_of(const FuzzFiles &files) {
    std::vector<ZipFixtureEntry> entries;
    for (const auto &[path, bytes] : files)
        entries.push_back({path, bytes});
    const std::string image = zip_fixture_bytes(entries);
    return pack_open_mem(image.data(), image.size(), "fuzz.tallowmark");
}

FuzzTopPack::FuzzTopPack(const FuzzFiles &files) {
    Pack *pack = fuzz_pack_of(files);
    // The destructor pops only when this flag is set, so a failed open or push leaves the rest of
    // the stack alone. A pack that opened but was not pushed has no other owner and is closed on
    // the next line.
    pushed_ = pack && pack_stack_push(pack);
    if (pack && !pushed_) pack_close(pack);
}

FuzzTopPack::~FuzzTopPack() {
    if (pushed_) pack_stack_pop();
}

const char *fuzz_default_pack_dir() {
    const char *dir = std::getenv("TALLOWMARK_FUZZ_PACK");
    return dir && *dir ? dir : TALLOWMARK_FUZZ_DEFAULT_PACK;
}

Resources *fuzz_default_resources() {
    // The initialiser runs on the first call only; later calls return the same record. The pack is
    // pushed before resources_load, which gets just the name game.json, and it stays on the stack,
    // so each FuzzTopPack lies above it.
    static Resources *s_res = [] {
        const char *dir = fuzz_default_pack_dir();
        Pack *pack = pack_open(dir);
        if (!pack || !pack_stack_push(pack)) {
            std::fprintf(stderr, "fuzz: cannot open the default pack %s\n", dir);
            std::exit(1);
        }
        auto *res = new Resources();
        if (!resources_load(res, "game.json")) {
            std::fprintf(stderr, "fuzz: the default pack %s does not load\n", dir);
            std::exit(1);
        }
        return res;
    }();
    return s_res;
}
