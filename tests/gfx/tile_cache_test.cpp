// The tile cache against the default pack: the textures match a plain linear
// search by exact name for every art name the pack can ask for, long names
// included, and nothing is loaded twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gfx/asset_texture.h"
#include "gfx/gfx.h"
#include "gfx/tile_cache.h"
#include "pack/pack_stack.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "support/complete_pack.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

// Every map art name of a pack: the tile codes' arts and variants, the map-art
// table and the map objects, plain and within each zone's tile set.
std::vector<std::string> pack_art_names(const Resources *res) {
    std::vector<std::string> plain;
    for (const TileCodeDef &code : res->tile_codes) {
        if (!code.present || !code.art[0]) continue;
        plain.push_back(code.art);
        for (int i = 0; i < code.variant_count; i++)
            plain.push_back(code.variants[i]);
    }
    const MapArtTable &m = res->map_art;
    plain.push_back(m.default_ground);
    plain.push_back(m.cleared_water);
    for (const auto &a : m.terrain_ground)
        plain.push_back(a);
    for (const auto &a : m.bridges)
        plain.push_back(a);
    for (const auto &a : m.objects)
        plain.push_back(a);
    for (const auto &a : m.castle_3x2)
        plain.push_back(a);
    plain.push_back(m.castle_1x1);
    for (int i = 0; i < m.detail_count; i++)
        plain.push_back(m.details[i]);
    for (int w = 0; w < 2; w++)
        for (int s = 0; s < 4; s++)
            for (int k = 0; k < m.apron_counts[w][s] && k < 4; k++)
                plain.push_back(m.aprons[w][s][k]);
    for (const auto &wood : m.fills)
        for (const auto &a : wood)
            plain.push_back(a);
    for (int i = 0; i < res->map_object_count; i++)
        plain.push_back(res->map_objects[i]);
    plain.erase(std::remove(plain.begin(), plain.end(), std::string()), plain.end());

    std::vector<std::string> names = plain;
    for (int z = 0; z < res->zone_count; z++) {
        if (!res->zones[z].tile_set[0]) continue;
        for (const std::string &p : plain)
            names.push_back(std::string(res->zones[z].tile_set) + "/" + p);
    }
    // Long names that share their first 47 characters must stay apart.
    std::string stem(47, 'q');
    names.push_back(stem + "_first_ending");
    names.push_back(stem + "_other_ending");
    names.push_back(std::string(res->map_art.default_ground) + "/" + std::string(60, 'z'));
    return names;
}

bool same(Texture a, Texture b) {
    return a.id == b.id && a.width == b.width && a.height == b.height;
}

class TileCacheTest : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPack + "/game.json")) GTEST_SKIP() << "no default pack in " << kPack;
        ASSERT_TRUE(platform_headless_open(64, 64));
        PackLoad load = complete_pack_load(kPack, res_.get(), true);
        ASSERT_TRUE(load.ok) << load.out;
        pushed_ = true;
    }
    void TearDown() override {
        tile_cache_shutdown();
        if (pushed_) pack_stack_pop();
        platform_window_close();
    }
    ScopedResources res_;
    bool pushed_ = false;
};

TEST_F(TileCacheTest, SameTexturesAsALinearSearchForEveryArtName) {
    std::vector<std::string> names = pack_art_names(res_.get());
    ASSERT_GT(names.size(), 100u);
    tile_cache_attach(res_.get());

    // The reference: entries in first-use order, found by the first exact match.
    std::vector<std::pair<std::string, Texture>> linear;
    auto linear_find = [&](const std::string &name) -> const Texture * {
        for (const auto &e : linear)
            if (e.first == name) return &e.second;
        return nullptr;
    };

    testing::internal::CaptureStdout();
    for (const std::string &name : names) {
        Texture t = tile_cache_get(name.c_str());
        if (const Texture *seen = linear_find(name))
            EXPECT_TRUE(same(t, *seen)) << name;
        else
            linear.emplace_back(name, t);
    }
    int textures = platform_texture_count();
    std::mt19937 rng(7);
    for (int pass = 0; pass < 3; pass++) {
        std::shuffle(names.begin(), names.end(), rng);
        for (const std::string &name : names)
            EXPECT_TRUE(same(tile_cache_get(name.c_str()), *linear_find(name))) << name;
    }
    std::string out = testing::internal::GetCapturedStdout();

    // Nothing was appended or loaded after the first pass, long names included.
    EXPECT_EQ(tile_cache_count(), int(linear.size()));
    EXPECT_EQ(platform_texture_count(), textures);
    // Distinct names hold distinct textures, and the pack's art is there.
    std::set<unsigned> ids;
    int loaded = 0;
    for (const auto &e : linear) {
        if (e.second.id == 0) continue;
        loaded++;
        EXPECT_TRUE(ids.insert(e.second.id).second) << e.first;
    }
    EXPECT_GT(loaded, 50);
    // Every missing picture was reported once, however often it was asked for.
    std::set<std::string> lines;
    size_t at = 0, count = 0;
    while ((at = out.find('\n', at)) != std::string::npos)
        ++at, ++count;
    for (size_t p = 0, q; (q = out.find('\n', p)) != std::string::npos; p = q + 1)
        lines.insert(out.substr(p, q - p));
    EXPECT_EQ(lines.size(), count) << out;
}

TEST_F(TileCacheTest, ResolvesFoldersTileSetsAndTheDefaultGround) {
    tile_cache_attach(res_.get());
    const MapArtTable &m = res_->map_art;
    struct Case {
        std::string name;
        std::string path;
    };
    std::vector<Case> cases = {
        {m.default_ground, std::string("art/tiles/") + m.default_ground + ".png"},
        {m.objects[MAO_CHEST], std::string("art/objects/") + m.objects[MAO_CHEST] + ".png"},
        {m.castle_3x2[MAC_GATE], std::string("art/objects/") + m.castle_3x2[MAC_GATE] + ".png"},
    };
    // A tile set that does not provide an art falls back to the plain art.
    cases.push_back({std::string("no_such_set/") + m.default_ground, cases[0].path});
    ASSERT_TRUE(resources_art_is_object(res_.get(), m.objects[MAO_CHEST]));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Texture want = LoadAssetTexture(c.path.c_str());
        Texture got = tile_cache_get(c.name.c_str());
        EXPECT_NE(got.id, 0u);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        gfx_texture_free(want);
    }
    // An empty name is the default ground, the same entry each time.
    Texture ground = tile_cache_get(m.default_ground);
    EXPECT_TRUE(same(tile_cache_get(""), ground));
    EXPECT_TRUE(same(tile_cache_get(nullptr), ground));
}

TEST_F(TileCacheTest, MissingArtIsReportedOnceAndCachedEmpty) {
    tile_cache_attach(res_.get());
    std::string long_missing = "isle/" + std::string(60, 'm');
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(tile_cache_get("no_such_art").id, 0u);
        EXPECT_EQ(tile_cache_get(long_missing.c_str()).id, 0u);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "LoadAssetTexture: not in pack: art/tiles/no_such_art.png\n"
              "LoadAssetTexture: not in pack: art/tiles/" +
                  std::string(60, 'm') + ".png\n");
    EXPECT_EQ(tile_cache_count(), 2);
}

TEST_F(TileCacheTest, GrowsPastItsFirstSizeAndShutsDownClean) {
    int before = platform_texture_count();
    tile_cache_attach(res_.get());
    int capacity = tile_cache_capacity();
    EXPECT_GE(capacity, 64);
    testing::internal::CaptureStdout();
    std::vector<Texture> first;
    for (int i = 0; i < capacity * 3; i++)
        first.push_back(tile_cache_get(("gen_" + std::to_string(i)).c_str()));
    first.push_back(tile_cache_get(res_->map_art.default_ground));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tile_cache_count(), capacity * 3 + 1);
    EXPECT_GE(tile_cache_capacity(), capacity * 3 + 1);
    EXPECT_TRUE(same(tile_cache_get(res_->map_art.default_ground), first.back()));
    tile_cache_shutdown();
    EXPECT_EQ(tile_cache_count(), 0);
    EXPECT_EQ(tile_cache_capacity(), 0);
    EXPECT_EQ(platform_texture_count(), before);
}

// A shut-down cache forgets its pack (which its owner may free next): asking it
// for art afterwards, even the default ground, loads nothing.
TEST_F(TileCacheTest, AfterShutDownNothingIsLoadedFromTheOldPack) {
    tile_cache_attach(res_.get());
    EXPECT_NE(tile_cache_get("").id, 0u);
    tile_cache_shutdown();
    EXPECT_EQ(tile_cache_get("").id, 0u);
    EXPECT_EQ(tile_cache_get("grass").id, 0u);
    EXPECT_EQ(tile_cache_count(), 0);
}

}  // namespace
