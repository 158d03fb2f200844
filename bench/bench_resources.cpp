// Template filling and catalog look-ups on the published Resources record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/resources.h"

namespace {

// A record the size of a classic pack: 25 troops, 14 spells.
Resources *make_record() {
    // Zeroed memory leaves every field not set below at zero or null.
    Resources *r = static_cast<Resources *>(calloc(1, sizeof(Resources)));
    r->troop_count = 25;
    r->troops = static_cast<TroopDef *>(calloc(25, sizeof(TroopDef)));
    for (int i = 0; i < 25; ++i)
        snprintf(r->troops[i].id, sizeof r->troops[i].id, "troop_%02d", i);
    r->spell_count = 14;
    r->spells = static_cast<SpellDef *>(calloc(14, sizeof(SpellDef)));
    for (int i = 0; i < 14; ++i)
        snprintf(r->spells[i].id, sizeof r->spells[i].id, "spell_%02d", i);
    return r;
}

void BM_FormatTemplate(benchmark::State &state) {
    std::string banner;
    const char *keys[] = {"NAME", "GOLD", "COUNT", "TROOP", "ZONE", "DAYS"};
    while (banner.size() < 300)
        for (const char *k : keys)
            banner += std::string("Some words before %") + k + "% and after. ";
    // One pass over the keys adds 218 characters, so a second runs and reaches 436. Cutting at 300
    // falls after the second GOLD sentence, in the plain words before COUNT, so no placeholder is
    // split: eight remain, and the filled text of 306 characters fits in out.
    banner.resize(300);
    const TemplatePair pairs[] = {{"NAME", "Sir Bramwell"}, {"GOLD", "12500"},      {"COUNT", "37"},
                                  {"TROOP", "Pikemen"},     {"ZONE", "Northmarch"}, {"DAYS", "412"}};
    char out[640];
    for (auto _ : state) {
        resources_format_template(out, sizeof out, banner.c_str(), pairs, 6);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatTemplate)->Iterations(1000000);

void BM_CatalogLookups(benchmark::State &state) {
    Resources *r = make_record();
    resources_republish(r);
    char ids[64][32];
    // Even slots ask for troops, odd ones for spells. The misses are i = 46 (322 % 27 = 25) and i
    // = 50 (350 % 27 = 26), past the last id, troop_24. The spell numbers come out as 0, 5 or 10,
    // which all exist.
    for (int i = 0; i < 64; ++i) {
        if (i % 2 == 0)
            snprintf(ids[i], sizeof ids[i], "troop_%02d", (i * 7) % 27);  // a few misses
        else
            snprintf(ids[i], sizeof ids[i], "spell_%02d", (i * 5) % 15);
    }
    unsigned n = 0;
    for (auto _ : state) {
        // Masking with 63 cycles through the 64 ids, alternating the two catalogs.
        const char *id = ids[n++ & 63];
        if (id[0] == 't')
            benchmark::DoNotOptimize(troop_by_id(id));
        else
            benchmark::DoNotOptimize(spell_by_id(id));
    }
    // The contents go first, then the record itself, which make_record took from calloc.
    resources_free(r);
    free(r);
}
BENCHMARK(BM_CatalogLookups)->Iterations(10000000);

}  // namespace
