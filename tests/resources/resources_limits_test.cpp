// game.json files larger than any game needs: catalogs past their limit are
// refused on the text, before a tree or a row is built, and a file whose tree
// would be too large to hold is refused as that, never as broken.
#include <gtest/gtest.h>

#include <string>

#include "res_fixture.h"
#include "resources/resources_json.h"

namespace {

std::string array_rows(int n) {
    std::string rows = "[";
    for (int i = 0; i < n; ++i)
        rows += (i ? ",{\"id\":\"r" : "{\"id\":\"r") + std::to_string(i) +
                "\",\"index\":" + std::to_string(i) + "}";
    return rows + "]";
}

std::string object_rows(int n, const char *value) {
    std::string rows = "{";
    for (int i = 0; i < n; ++i)
        rows += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + value;
    return rows + "}";
}

std::string catalog_line(const std::string &catalog, long long rows) {
    return "resources: game.json lists " + std::to_string(rows) + " " + catalog + ", more than the " +
           std::to_string(resources_catalog_limit(catalog.c_str())) + " a pack may hold; refusing to load\n";
}

}  // namespace

TEST(ResJsonMemberSizes, CountsTheChildrenOfEachMemberOnTheText) {
    const std::string text =
        R"( {"a":[1,[2,3],{"x":4}], "b":{}, "c":{"k":"v,w", "l":[5,6]}, "d":"x,y", "e":[ ], "t\u006fwns":[{}],)"
        R"( "e\"q":[0,0]} )";
    const auto sizes = res_json_member_sizes(text.data(), text.size());
    const struct {
        const char *name;
        long long count;
    } want[] = {{"a", 3}, {"b", 0}, {"c", 2}, {"e", 0}, {"towns", 1}, {"e\"q", 2}};
    ASSERT_EQ(sizes.size(), std::size(want));
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i].name, want[i].name);
        EXPECT_EQ(sizes[i].count, want[i].count) << want[i].name;
    }
    // Text that is not an object has no members; text cut short gives what
    // came before the cut.
    EXPECT_TRUE(res_json_member_sizes("[1,2]", 5).empty());
    const std::string cut = R"({"a":[1,2],"b":[1,2,3)";
    const auto partial = res_json_member_sizes(cut.data(), cut.size());
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].count, 2);
}

TEST_F(ResLoadTest, CatalogsPastTheirLimitAreRefusedUnbuilt) {
    const struct {
        const char *catalog;
        bool keyed;  // an object of rows by key
        const char *value;
    } catalogs[] = {
        {"towns", false, ""},
        {"castles", false, ""},
        {"zones", false, ""},
        {"troops", false, ""},
        {"spells", false, ""},
        {"classes", false, ""},
        {"villains", false, ""},
        {"portraits", false, ""},
        {"artifacts", false, ""},
        {"tile_codes", true, "{}"},
        {"troop_aliases", true, "\"r0\""},
    };
    for (const auto &c : catalogs) {
        SCOPED_TRACE(c.catalog);
        const int limit = resources_catalog_limit(c.catalog);
        ASSERT_GT(limit, 0);
        for (int rows : {limit, limit + 1}) {
            auto res = new_resources();
            const std::string member = std::string("\"") + c.catalog +
                                       "\":" + (c.keyed ? object_rows(rows, c.value) : array_rows(rows));
            EXPECT_FALSE(load(res.get(), game_json(member)));
            const bool refused = out_.find(catalog_line(c.catalog, rows)) != std::string::npos;
            EXPECT_EQ(refused, rows > limit) << out_.substr(0, 300);
            if (rows > limit) {
                EXPECT_EQ(out_, catalog_line(c.catalog, rows));
                EXPECT_EQ(res->town_count + res->castle_count + res->zone_count + res->troop_count +
                              res->spell_count + res->class_count + res->villain_count + res->portrait_count +
                              res->artifact_count + res->troop_alias_count,
                          0);
            }
        }
    }
}

TEST_F(ResLoadTest, AMillionTownsAreRefusedByTheirCount) {
    // The pack's own read of its identity stops at the parse budget; the
    // resources then refuse the file on its text.
    auto res = new_resources();
    EXPECT_FALSE(load(res.get(), game_json("\"towns\":" + array_rows(1000000))));
    EXPECT_EQ(out_, catalog_line("towns", 1000000));
    EXPECT_EQ(res->towns, nullptr);
}

TEST_F(ResLoadTest, AFileTooLargeToHoldIsNotCalledBroken) {
    std::string credits = "[0";
    for (int i = 1; i < 2000000; ++i)
        credits += ",0";
    auto res = new_resources();
    EXPECT_FALSE(load(res.get(), game_json("\"credits\":" + credits + "]")));
    EXPECT_EQ(out_, "resources: game.json is too large to read (it would take more than 64 MiB once read)\n");
}
