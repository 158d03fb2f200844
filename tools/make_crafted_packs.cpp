// Writes crafted packs that are small on disk but claim far more once read,
// for measuring the program's memory on them (scripts/crafted-packs).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classicgen/crafted_packs.h"
#include "extract/ex_io.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_crafted_packs <pack folder> <output folder>\n");
        return 2;
    }
    const std::string src = argv[1];
    const std::string out = argv[2];
    if (ex_mkdir_p(out.c_str()) != 0) return 1;
    struct Made {
        const char *name;
        bool ok;
    } made[] = {
        {"pictures", crafted_pictures_pack(src, out + "/pictures.tallowmark", 4096)},
        {"zeros", crafted_zeros_pack(src, out + "/zeros.tallowmark", 4, 250ull << 20)},
        {"entries", crafted_entries_pack(out + "/entries.tallowmark", 1000000)},
        {"towns", crafted_catalog_pack(src, out + "/towns.tallowmark", "towns", 1000000)},
        {"bare-towns", crafted_catalog_pack(src, out + "/bare-towns.tallowmark", "towns", 1000000, true)},
        {"bare-zones", crafted_catalog_pack(src, out + "/bare-zones.tallowmark", "zones", 1000000, true)},
        // As much as a pack may hold: pictures past their budget and entries
        // of zeros up to the pack's limit.
        {"fullest", crafted_zeros_pack(src, out + "/fullest.tallowmark", 3, 63ull << 20, 4096)},
    };
    int failed = 0;
    for (const Made &m : made) {
        if (m.ok) continue;
        std::fprintf(stderr, "make_crafted_packs: could not write %s/%s.tallowmark\n", out.c_str(), m.name);
        ++failed;
    }
    return failed ? 1 : 0;
}
