// The 256 worlds of the default pack pinned by a golden file (fingerprint,
// chests, dwellings, bands); TALLOWMARK_REWRITE_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "world/game.h"
#include "world/new_game.h"

namespace {

const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";
// Lies in the source tree, not the build tree, so a rewrite changes the file that the next run
// compares with.
const std::string kGolden = TALLOWMARK_SOURCE_DIR "/tests/fixtures/default_worlds.txt";

// One line of the golden file. The equality operator serves the comparison of two whole runs in
// the test.
struct WorldRow {
    int world;
    uint32_t print;
    int chests, dwellings, foes;
    bool operator==(const WorldRow &o) const {
        return world == o.world && print == o.print && chests == o.chests && dwellings == o.dwellings &&
               foes == o.foes;
    }
};

// Writes the five fields in the order and form that read_golden scans, so both have to change
// together. The test also compares rows as this text, which makes a mismatch readable.
std::string text_of(const WorldRow &r) {
    char line[96];
    std::snprintf(line, sizeof line, "%d 0x%08x %d %d %d", r.world, r.print, r.chests, r.dwellings, r.foes);
    return line;
}

// Chest squares that stay chests: no salted object and no friendly band on them.
int chests_left(const Game &g, const Resources &res) {
    int n = 0;
    for (int z = 0; z < res.zone_count; ++z) {
        const ZoneDef &zone = res.zones[z];
        for (int c = 0; c < zone.chest_count; ++c) {
            const ChestSpot &spot = zone.chests[c];
            bool taken = false;
            for (int i = 0; i < g.placements.count && !taken; ++i) {
                const Placement &p = g.placements.items[i];
                taken = p.x == spot.x && p.y == spot.y && std::strcmp(p.zone, zone.id) == 0;
            }
            // A friendly band is compared by its origin square, not by where it stands now. The
            // search is skipped if a placement already took the square, so a square is counted
            // once.
            for (int i = 0; i < g.foes.count && !taken; ++i) {
                const Foe &f = g.foes.items[i];
                taken = f.friendly && f.origin_x == spot.x && f.origin_y == spot.y &&
                        std::strcmp(f.zone, zone.id) == 0;
            }
            n += taken ? 0 : 1;
        }
    }
    return n;
}

// Builds the 256 worlds one after another in a single Game, so state left over from one world
// could show in the fingerprint of the next. Output to stdout is captured and handed back in
// printed, because the test expects none.
std::vector<WorldRow> generate_all(Resources *res, std::string *printed) {
    std::vector<WorldRow> rows;
    Game g{};
    g.resources = res;
    testing::internal::CaptureStdout();
    for (int world = 0; world < 256; ++world) {
        GameInitSeeded(&g, "Hero", 0, 1, 0, world);
        rows.push_back({world, GameFingerprint(&g, GAME_FNV_BASIS), chests_left(g, *res), g.dwellings.count,
                        g.foes.count});
    }
    *printed = testing::internal::GetCapturedStdout();
    GameFree(&g);
    return rows;
}

std::vector<WorldRow> read_golden() {
    std::vector<WorldRow> rows;
    std::ifstream in(kGolden);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        WorldRow r{};
        // Hex scanning needs an unsigned int, so the value passes through this variable before it
        // goes into the uint32_t field. A line that does not give all five numbers is dropped, and
        // the test notices through the row count.
        unsigned print = 0;
        if (std::sscanf(line.c_str(), "%d 0x%x %d %d %d", &r.world, &print, &r.chests, &r.dwellings,
                        &r.foes) == 5) {
            r.print = print;
            rows.push_back(r);
        }
    }
    return rows;
}

TEST(DefaultWorlds, MatchTheGoldenFile) {
    if (!std::ifstream(kPack + "/game.json")) GTEST_SKIP() << "the default pack is not built in " << kPack;
    ScopedResources res;
    PackLoad load = complete_pack_load(kPack, res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;

    std::string printed;
    std::vector<WorldRow> rows = generate_all(res.get(), &printed);
    // Every zone has chests enough for its salt.
    EXPECT_EQ(printed, "");
    // A second run in the same process must repeat the first exactly.
    std::string again_printed;
    EXPECT_EQ(generate_all(res.get(), &again_printed), rows);

    std::set<uint32_t> prints;
    for (const WorldRow &r : rows)
        prints.insert(r.print);
    // No two worlds may share a fingerprint: a repeated one would shrink the set below 256.
    EXPECT_EQ(prints.size(), 256u);

    const char *rewrite = std::getenv("TALLOWMARK_REWRITE_GOLDEN");
    if (rewrite && std::strcmp(rewrite, "1") == 0) {
        std::ofstream out(kGolden);
        out << "# The worlds of the default pack: world, fingerprint of the new game (hero \"Hero\", class "
               "0,\n"
               "# normal), chest squares left as chests, dwellings, wandering armies.\n";
        for (const WorldRow &r : rows)
            out << text_of(r) << "\n";
        ASSERT_TRUE(out.good()) << kGolden;
        // A rewriting run ends as skipped, since comparing with a file just written would prove
        // nothing.
        GTEST_SKIP() << "rewrote " << kGolden;
    }
    std::vector<WorldRow> golden = read_golden();
    // Fatal on a mismatch, because the loop below reads golden at the index of each generated row.
    ASSERT_EQ(golden.size(), 256u) << "no golden file at " << kGolden
                                   << "; TALLOWMARK_REWRITE_GOLDEN=1 writes it";
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(text_of(rows[i]), text_of(golden[i]));
    pack_stack_clear();
}

}  // namespace
