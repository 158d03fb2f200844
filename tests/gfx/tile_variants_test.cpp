// Tile variants: the cell hash, the pick and the art name a cell shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "gfx/tile_variants.h"
#include "resources/resources.h"

namespace {

ResId kForestVariants[] = {"forest_b", "forest_c", "forest_d"};
ResId kOtherForest[] = {"never_used"};
ResId kGrassVariants[] = {"grass_b"};

// Three codes: forest with three variants, a second code of the same art that
// must add nothing, and grass with one.
std::unique_ptr<Resources> variant_pack() {
    auto res = std::make_unique<Resources>();
    auto set = [&](int code, const char *art, ResId *variants, int n) {
        TileCodeDef &t = res->tile_codes[code];
        t.present = 1;
        std::snprintf(t.art, sizeof t.art, "%s", art);
        t.variants = variants;
        t.variant_count = n;
    };
    set('F', "forest", kForestVariants, 3);
    set('f', "forest", kOtherForest, 1);
    set('.', "grass", kGrassVariants, 1);
    set('~', "water", nullptr, 0);
    return res;
}

TEST(TileVariants, HashMatchesTheFormula) {
    struct Case {
        int x, y;
        uint32_t seed, hash;
    };
    const Case cases[] = {
        {0, 0, 0, 0xc8559d57u},
        {1, 0, 0, 0xc63e025au},
        {5, 7, 1, 0xc96c330au},
        {-3, 2, 77, 0x8476cee5u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TileVariantHash(c.x, c.y, c.seed), c.hash) << c.x << "," << c.y;
}

TEST(TileVariants, PickIsTheHashModuloAndZeroBelowTwoChoices) {
    EXPECT_EQ(tilevar_pick(9, 4, 4, 1), 0);
    EXPECT_EQ(tilevar_pick(9, 4, 4, 0), 0);
    EXPECT_EQ(tilevar_pick(9, 4, 4, -5), 0);
    for (int n : {2, 3, 7})
        EXPECT_EQ(tilevar_pick(1, 5, 7, n), int(0xc96c330au % uint32_t(n)));
}

TEST(TileVariants, BaseAndEachVariantTakeAboutAQuarterOfTheCells) {
    auto res = variant_pack();
    tilevar_init(res.get(), 1234);
    std::map<std::string, int> counts;
    char buf[64];
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++)
            counts[tilevar_art("forest", x, y, buf, sizeof buf)]++;
    ASSERT_EQ(counts.size(), 4u) << "the second forest code must not add its variant";
    for (const auto &[name, n] : counts) {
        EXPECT_GT(n, 2200) << name;
        EXPECT_LT(n, 2800) << name;
    }
    // The same cell and seed always show the same picture; a new seed moves it.
    std::string first = tilevar_art("forest", 3, 9, buf, sizeof buf);
    EXPECT_EQ(first, tilevar_art("forest", 3, 9, buf, sizeof buf));
    int moved = 0;
    for (int x = 0; x < 50; x++) {
        tilevar_seed(1234);
        std::string a = tilevar_art("forest", x, 0, buf, sizeof buf);
        tilevar_seed(99);
        moved += a != tilevar_art("forest", x, 0, buf, sizeof buf);
    }
    EXPECT_GT(moved, 10);
}

TEST(TileVariants, ArtNamesTheCellShows) {
    auto res = variant_pack();
    const uint32_t seed = 42;
    tilevar_init(res.get(), seed);
    char buf[64];
    for (int x = 0; x < 40; x++) {
        uint32_t k = TileVariantHash(x, 3, seed) % 4;
        // A tile-set prefix before the last '/' stays in front of the variant.
        std::string want = k == 0 ? "isle/forest" : std::string("isle/") + kForestVariants[k - 1];
        EXPECT_EQ(tilevar_art("isle/forest", x, 3, buf, sizeof buf), want) << x;
        uint32_t g = TileVariantHash(x, 3, seed) % 2;
        EXPECT_EQ(std::string(tilevar_art("grass", x, 3, buf, sizeof buf)), g ? "grass_b" : "grass");
    }
    // Names without variants, and calls that cannot write, give the name.
    const char *water = "water";
    EXPECT_EQ(tilevar_art(water, 1, 1, buf, sizeof buf), water);
    const char *unknown = "a/b/lava";
    EXPECT_EQ(tilevar_art(unknown, 1, 1, buf, sizeof buf), unknown);
    const char *forest = "forest";
    EXPECT_EQ(tilevar_art(forest, 1, 1, buf, 0), forest);
    EXPECT_EQ(tilevar_art(forest, 1, 1, nullptr, 8), forest);
    EXPECT_EQ(tilevar_art(nullptr, 1, 1, buf, sizeof buf), nullptr);
    // A cut buffer keeps a terminated prefix.
    char small[6];
    for (int x = 0; x < 40; x++) {
        const char *got = tilevar_art("isle/forest", x, 0, small, sizeof small);
        if (got == small) {
            EXPECT_EQ(std::strlen(small), 5u);
        }
    }
}

TEST(TileVariants, EmptyTableLeavesEveryName) {
    tilevar_init(nullptr, 7);
    char buf[32];
    const char *forest = "forest";
    EXPECT_EQ(tilevar_art(forest, 0, 0, buf, sizeof buf), forest);
}

}  // namespace
