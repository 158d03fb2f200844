// Checks of the built-in tables: ids, the places the world generator must honour, and the sign spots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "extract/ex_tables.h"

namespace {

// Checks the extractor's constant tables against hand-written cases and geometric rules, with no
// state carried from one test to the next. Two tests go over ids and zone names, and two loop over
// the towns. The remaining two share `reserved_cells`, which flattens towns, castles, the home
// area and zone entries into one list of cells tagged with a zone and a label. One of them
// measures every sign against that list, the other compares the list with itself.
TEST(ExTables, MakeIdFollowsTheNameRules) {
    struct Case {
        const char *name;
        const char *id;
    };
    // Letters become lower case, spaces and hyphens become underscores, and apostrophes, dots and
    // commas vanish. The dot in "Baron J. Makahl" leaves nothing behind, so its space still gives
    // a single underscore.
    const Case cases[] = {
        {"Path's End", "paths_end"},
        {"Turn Undead", "turn_undead"},
        {"Elan's Landing", "elans_landing"},
        {"Baron J. Makahl", "baron_j_makahl"},
        {"Half-Way, Inn", "half_way_inn"},
        {"", ""},
        {"ABC-xyz", "abc_xyz"},
    };
    for (const Case &c : cases) {
        char out[96];
        ex_make_id(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.id) << c.name;
    }
    // The buffer of 128 could hold more, yet the id stops at 95 characters, so the limit belongs
    // to the id and not to the buffer.
    std::string longname(200, 'A');
    char out[128];
    ex_make_id(longname.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(95, 'a'));
    // Four bytes hold three letters and the terminator; a short buffer cuts the id and still ends
    // it properly.
    char tiny[4];
    ex_make_id("Riverton", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "riv");
}

TEST(ExTables, EveryGateTouchesItsTown) {
    for (int i = 0; i < EX_TOWN_COUNT; ++i) {
        const ExTown &t = EX_TOWNS[i];
        int dx = std::abs(t.gate.x - t.pos.x), dy = std::abs(t.gate.y - t.pos.y);
        // The larger of the two axis distances counts a diagonal as one step, so a gate at a
        // corner of the town passes.
        EXPECT_LE(std::max(dx, dy), 1) << t.name;
        // A sum of zero would put the gate on the town's own cell.
        EXPECT_NE(dx + dy, 0) << t.name;
        // A boat on the town's own cell passes here; the overlap test further down is what rejects
        // it.
        int bx = std::abs(t.boat.x - t.pos.x), by = std::abs(t.boat.y - t.pos.y);
        EXPECT_LE(std::max(bx, by), 1) << t.name;
    }
}

// The two tables are matched by index, so adding or reordering towns means changing both.
TEST(ExTables, SignatureIsTheGateXColumn) {
    for (int i = 0; i < EX_TOWN_COUNT; ++i)
        EXPECT_EQ(EX_TOWN_GATE_SIGNATURE[i], EX_TOWNS[i].gate.x) << i;
}

// `what` is more than failure text: the overlap test compares these labels to decide which pairs
// may share a cell.
struct Reserved {
    int zone;
    ExPoint p;
    const char *what;
};

std::vector<Reserved> reserved_cells() {
    std::vector<Reserved> out;
    for (const ExTown &t : EX_TOWNS) {
        out.push_back({t.zone, t.pos, "town"});
        out.push_back({t.zone, t.gate, "gate"});
        out.push_back({t.zone, t.boat, "boat"});
    }
    for (const ExCastle &c : EX_CASTLES) {
        // A castle takes three columns and two rows, its own and the one at y - 1. At (10, 20) it
        // covers x 9 to 11 and y 19 to 20, and its front is (10, 21).
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 0; ++dy)
                out.push_back({c.zone, {c.pos.x + dx, c.pos.y + dy}, "castle"});
        out.push_back({c.zone, {c.pos.x, c.pos.y + 1}, "castle front"});
    }
    // The home castle and what surrounds it are listed under zone 0.
    out.push_back({0, EX_HOME_CASTLE, "home castle"});
    for (const ExDecoration &d : EX_HOME_DECORATIONS)
        out.push_back({0, {EX_HOME_CASTLE.x + d.dx, EX_HOME_CASTLE.y + d.dy}, "decoration"});
    out.push_back({0, {EX_HOME_CASTLE.x, EX_HOME_CASTLE.y + 1}, "home front"});
    out.push_back({0, EX_HOME_SPAWN, "home spawn"});
    out.push_back({0, EX_MAGIC_ALCOVE, "alcove"});
    for (int z = 0; z < EX_ZONE_COUNT; ++z)
        out.push_back({z, EX_ZONE_ENTRY[z], "entry"});
    return out;
}

TEST(ExTables, SignsStandClearOfEveryOtherPlace) {
    const std::vector<Reserved> res = reserved_cells();
    for (int z = 0; z < EX_ZONE_COUNT; ++z) {
        for (int i = 0; i < EX_SIGN_COUNTS[z]; ++i) {
            ExPoint s = EX_SIGN_POSITIONS[z][i];
            EXPECT_GE(s.x, 2) << z << "/" << i;
            EXPECT_LE(s.x, 61) << z << "/" << i;
            EXPECT_GE(s.y, 2) << z << "/" << i;
            EXPECT_LE(s.y, 61) << z << "/" << i;
            for (const Reserved &r : res) {
                if (r.zone != z) continue;
                // At least 2 on the longer axis leaves a free cell between, diagonals included: a
                // sign at (10, 10) clashes with a town at (11, 11) but not with one at (12, 10).
                int d = std::max(std::abs(r.p.x - s.x), std::abs(r.p.y - s.y));
                EXPECT_GE(d, 2) << "sign " << z << "/" << i << " next to " << r.what;
            }
            // Comparing with earlier signs only meets each pair once. Signs may stand side by
            // side, but not on the same cell.
            for (int j = 0; j < i; ++j) {
                ExPoint o = EX_SIGN_POSITIONS[z][j];
                EXPECT_FALSE(o.x == s.x && o.y == s.y) << "sign " << z << "/" << i << " repeats " << j;
            }
        }
    }
    // The loops above would pass on empty tables, so the total is pinned as well.
    EXPECT_EQ(EX_SIGN_COUNTS[0] + EX_SIGN_COUNTS[1] + EX_SIGN_COUNTS[2] + EX_SIGN_COUNTS[3], 71);
}

TEST(ExTables, PlacesAreInsideTheMapAndDoNotOverlap) {
    const std::vector<Reserved> res = reserved_cells();
    for (size_t i = 0; i < res.size(); ++i) {
        EXPECT_TRUE(res[i].p.x >= 0 && res[i].p.x < EX_MAP_SIZE && res[i].p.y >= 0 &&
                    res[i].p.y < EX_MAP_SIZE)
            << res[i].what;
    }
    // A town, gate or boat never shares a cell with a castle or another town.
    for (const Reserved &a : res) {
        for (const Reserved &b : res) {
            // Both loops walk the same vector, so equal addresses mean an entry met itself. Each
            // real clash is seen from both sides and reported twice.
            if (&a == &b || a.zone != b.zone || a.p.x != b.p.x || a.p.y != b.p.y) continue;
            std::string wa = a.what, wb = b.what;
            bool same_castle =
                (wa == "castle" || wa == "castle front") && (wb == "castle" || wb == "castle front");
            bool home =
                wa == "home castle" || wb == "home castle" || wa == "decoration" || wb == "decoration";
            if (!same_castle && !home)
                ADD_FAILURE() << wa << " and " << wb << " share " << a.p.x << "," << a.p.y;
        }
    }
}

TEST(ExTables, ZoneIndexFindsOnlyExactIds) {
    // The ids one letter short and one letter long catch a comparison that stops at the shorter
    // string.
    EXPECT_EQ(ex_zone_index("continentia"), 0);
    EXPECT_EQ(ex_zone_index("saharia"), 3);
    EXPECT_EQ(ex_zone_index("sahari"), -1);
    EXPECT_EQ(ex_zone_index("saharias"), -1);
    EXPECT_EQ(ex_zone_index(nullptr), -1);
}

}  // namespace
