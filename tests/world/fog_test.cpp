/*
 * Checks the record of seen map cells: a reveal marks a rectangle around a centre, clips it at the
 * map's edges and sizes the grid to the map. Two helpers read the grid back through FogSeen, one
 * as a picture and one as a count, so expected values are small drawings or numbers. Further tests
 * cover the size rules, where an equal size keeps earlier sightings and another size clears them,
 * and copies that own their cells.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/resources.h"
#include "world/fog.h"
#include "world/map.h"

namespace {

// Takes the size from the fog and not from the map, so the picture also shows how large the grid
// was made.
std::string seen_rows(const Fog &fog) {
    std::string out;
    for (int y = 0; y < fog.height; ++y) {
        for (int x = 0; x < fog.width; ++x)
            out += FogSeen(&fog, x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

int seen_count(const Fog &fog) {
    int n = 0;
    for (int y = 0; y < fog.height; ++y)
        for (int x = 0; x < fog.width; ++x)
            n += FogSeen(&fog, x, y) ? 1 : 0;
    return n;
}

TEST(Fog, RevealShapes) {
    struct Case {
        const char *name;
        int x, y, half_w, half_h;
        std::string rows;
    };
    const Case cases[] = {
        {"corner", 0, 0, 2, 2, "###....\n###....\n###....\n.......\n.......\n"},
        {"centre", 3, 2, 2, 2, ".#####.\n.#####.\n.#####.\n.#####.\n.#####.\n"},
        {"far corner", 6, 4, 2, 2, ".......\n.......\n....###\n....###\n....###\n"},
        {"negative halves mark one cell", 2, 1, -3, -1, ".......\n..#....\n.......\n.......\n.......\n"},
        {"halves beyond the map mark all", 0, 0, 99, 99, "#######\n#######\n#######\n#######\n#######\n"},
        {"centre outside the map", -5, -5, 2, 2, ".......\n.......\n.......\n.......\n.......\n"},
        {"centre far outside", 2000000000, 2000000000, 7, 5, ".......\n.......\n.......\n.......\n.......\n"},
    };
    Map map{};
    ASSERT_TRUE(MapAlloc(&map, 7, 5));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fog fog{};
        FogRevealRect(&fog, &map, c.x, c.y, c.half_w, c.half_h);
        // A centre outside the map marks nothing but still sizes the grid: the expected picture is
        // 5 rows of 7 dots, whereas an unsized fog would give an empty string.
        EXPECT_EQ(seen_rows(fog), c.rows);
        FogFree(&fog);
    }
    MapFree(&map);
}

TEST(Fog, RevealCornerOfFullZone) {
    Map map{};
    ASSERT_TRUE(MapAlloc(&map, 64, 64));
    Fog fog{};
    FogReveal(&fog, &map, 0, 0);
    EXPECT_EQ(fog.width, 64);
    // The reveal reaches 2 cells each way; at the corner the 5 x 5 square keeps 3 x 3 = 9 cells.
    EXPECT_EQ(seen_count(fog), 9);
    EXPECT_TRUE(FogSeen(&fog, 2, 2));
    EXPECT_FALSE(FogSeen(&fog, 3, 0));
    FogFree(&fog);
    MapFree(&map);
}

TEST(Fog, ViewportRounding) {
    struct Case {
        int tiles_w, tiles_h, seen;
    };
    // Odd and even viewports reveal the same odd square; one unset size
    // falls back to the 5 x 5 square.
    const Case cases[] = {{15, 9, 15 * 9}, {14, 8, 15 * 9}, {15, 0, 25}, {0, 9, 25}, {1, 1, 1}};
    Map map{};
    ASSERT_TRUE(MapAlloc(&map, 64, 64));
    auto res = std::make_unique<Resources>();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiles_w << "x" << c.tiles_h);
        res->render.tiles_w = c.tiles_w;
        res->render.tiles_h = c.tiles_h;
        Fog fog{};
        // Each half is the tile count divided by 2, so 15 and 14 both give 7 and a width of 2 * 7
        // + 1 = 15. Cell 30,30 lies far enough inside the map that nothing is clipped.
        FogRevealFor(res.get(), &fog, &map, 30, 30);
        EXPECT_EQ(seen_count(fog), c.seen);
        FogFree(&fog);
    }
    Fog fog{};
    FogRevealFor(nullptr, &fog, &map, 30, 30);
    EXPECT_EQ(seen_count(fog), 25);
    FogFree(&fog);
    MapFree(&map);
}

TEST(Fog, ResizeRules) {
    Map small{}, large{};
    ASSERT_TRUE(MapAlloc(&small, 4, 4));
    ASSERT_TRUE(MapAlloc(&large, 8, 4));
    Fog fog{};
    FogReveal(&fog, &small, 0, 0);
    FogReveal(&fog, &small, 3, 3);
    // Each reveal marks 9 cells, and the 2 x 2 block in the middle belongs to both: 9 + 9 - 4 =
    // 14.
    EXPECT_EQ(seen_count(fog), 14);  // same size: earlier sightings stay
    FogReveal(&fog, &large, 7, 0);
    EXPECT_EQ(fog.width, 8);
    EXPECT_FALSE(FogSeen(&fog, 0, 0));  // another size: cleared first
    EXPECT_EQ(seen_count(fog), 9);

    EXPECT_TRUE(FogSize(&fog, 8, 4));
    EXPECT_EQ(seen_count(fog), 9);  // same size: kept
    EXPECT_TRUE(FogSize(&fog, 2, 2));
    EXPECT_EQ(seen_count(fog), 0);
    // A refused size also drops the old cells.
    EXPECT_FALSE(FogSize(&fog, -1, 2));
    EXPECT_EQ(fog.cells, nullptr);
    EXPECT_TRUE(FogSize(&fog, 0, 0));
    EXPECT_EQ(fog.cells, nullptr);
    EXPECT_FALSE(FogSize(&fog, 1 << 20, 1 << 20));  // the cell count does not fit
    EXPECT_EQ(fog.cells, nullptr);
    EXPECT_FALSE(FogSize(nullptr, 1, 1));

    Map empty{};
    FogReveal(&fog, &empty, 0, 0);
    EXPECT_EQ(fog.cells, nullptr);
    FogReveal(nullptr, &small, 0, 0);
    FogFree(&fog);
    MapFree(&small);
    MapFree(&large);
}

TEST(Fog, SetSeenInitCopy) {
    Fog fog{};
    ASSERT_TRUE(FogSize(&fog, 3, 2));
    // A value of 2 reads back as seen, and the two calls after it lie outside the grid and are
    // ignored.
    FogSet(&fog, 1, 1, 2);
    FogSet(&fog, 5, 5, 1);
    FogSet(&fog, -1, 0, 1);
    EXPECT_TRUE(FogSeen(&fog, 1, 1));
    EXPECT_FALSE(FogSeen(&fog, 3, 0));
    EXPECT_FALSE(FogSeen(nullptr, 0, 0));

    Fog copy{};
    ASSERT_TRUE(FogCopy(&copy, &fog));
    EXPECT_EQ(copy.width, 3);
    EXPECT_NE(copy.cells, fog.cells);
    EXPECT_TRUE(FogSeen(&copy, 1, 1));
    // Clears the cells and keeps the size. The copy has its own cells and still shows 1,1.
    FogInit(&fog);
    EXPECT_FALSE(FogSeen(&fog, 1, 1));
    EXPECT_EQ(fog.width, 3);
    EXPECT_TRUE(FogSeen(&copy, 1, 1));

    Fog none{};
    // Copying an unsized or null fog succeeds and leaves the target without cells.
    EXPECT_TRUE(FogCopy(&copy, &none));
    EXPECT_EQ(copy.cells, nullptr);
    EXPECT_TRUE(FogCopy(&copy, nullptr));
    EXPECT_TRUE(FogCopy(&fog, &fog));
    EXPECT_FALSE(FogCopy(nullptr, &fog));
    Fog bad{};
    bad.width = -2;
    bad.height = 3;
    // Real cells make the negative width the reason for the refusal. They still belong to fog, so
    // bad is not freed.
    bad.cells = fog.cells;
    EXPECT_FALSE(FogCopy(&copy, &bad));
    FogFree(&copy);
    FogFree(&fog);
}

}  // namespace
