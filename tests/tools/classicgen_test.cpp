// The synthetic classic files: deterministic, readable by the extractor's readers, with every
// picture the extractor reads, a tune table and gate array where its searches look, and four
// continents that satisfy the placement and reachability rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <queue>
#include <string>
#include <vector>

#include "classicgen/synth_files.h"
#include "classicgen/synth_screens.h"
#include "classicgen/synth_tunes.h"
#include "classicgen/synth_world.h"
#include "extract/ex_cc.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_tables.h"
#include "extract/ex_vga.h"
#include "support/temp_dir.h"

namespace {

// Owns what the extractor's readers produced from the generated bytes: two archives released by
// ex_cc_free and the unpacked program image, which is a malloc-style buffer and so goes to
// std::free.
struct Decoded {
    SynthFiles files;
    CcArchive a256{};
    CcArchive a416{};
    unsigned char *exe = nullptr;
    size_t exe_size = 0;
    ~Decoded() {
        ex_cc_free(&a256);
        ex_cc_free(&a416);
        std::free(exe);
    }
};

// Built once: the generator is deterministic, and every test reads the same files.
const Decoded &decoded() {
    // The object is built by the first caller and not deleted, so the reference and the pointers
    // taken from it hold until the program ends. The EXPECT macros are used because ASSERT cannot
    // return from a lambda that yields a value.
    static Decoded *d = [] {
        auto *r = new Decoded;
        std::string error;
        EXPECT_TRUE(synth_classic_files(&r->files, &error)) << error;
        EXPECT_EQ(ex_cc_load(r->files.cc256.data(), r->files.cc256.size(), &r->a256), 0);
        EXPECT_EQ(ex_cc_load(r->files.cc416.data(), r->files.cc416.size(), &r->a416), 0);
        EXPECT_EQ(ex_unpack_gv_exe(r->files.gv_exe.data(), r->files.gv_exe.size(), &r->exe, &r->exe_size), 0);
        return r;
    }();
    return *d;
}

// A file that cannot be opened gives an empty vector, not an error, so callers that compare two
// files must also check that they hold something.
std::vector<uint8_t> read_bytes(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(ClassicGen, ToolWritesTheSameBytesOnEveryRun) {
    const std::filesystem::path tool = std::filesystem::path(TALLOWMARK_BINARY_DIR) / "make_classic_files";
    ASSERT_TRUE(std::filesystem::exists(tool));
    TempDir tmp;
    const std::filesystem::path base = tmp.path();
    for (const char *run : {"one", "two"}) {
        // The single quotes keep a path with spaces together as one shell argument.
        std::string cmd = "'" + tool.string() + "' '" + (base / run).string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    for (const char *name : {"GV.EXE", "256.CC", "416.CC"}) {
        std::vector<uint8_t> a = read_bytes(base / "one" / name), b = read_bytes(base / "two" / name);
        // Without this check two missing files would compare equal and pass.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, b) << name;
    }
    // The library gives the tool's bytes.
    EXPECT_EQ(read_bytes(base / "one" / "256.CC"), decoded().files.cc256);
    EXPECT_EQ(read_bytes(base / "one" / "GV.EXE"), decoded().files.gv_exe);
}

TEST(ClassicGen, ToolRefusesAMissingArgument) {
    const std::filesystem::path tool = std::filesystem::path(TALLOWMARK_BINARY_DIR) / "make_classic_files";
    std::string cmd = "'" + tool.string() + "' 2>/dev/null";
    // Only a nonzero status is required; the redirect keeps the tool's complaint out of the test
    // log.
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

// What the picture set reads: entry, frames at least, frame size, and whether the background is keyed away.
struct PictureRow {
    const char *name;
    int frames;
    int w, h;
    enum { FIGURE, OPAQUE, TILESET, ANY } kind;
};

std::vector<PictureRow> picture_rows() {
    std::vector<PictureRow> rows;
    for (const char *t : {"peas", "spri", "mili", "wolf", "skel", "zomb", "gnom", "orcs", "arcr",
                          "elfs", "pike", "noma", "dwar", "ghos", "kght", "ogre", "brbn", "trol",
                          "cavl", "drui", "arcm", "vamp", "gian", "demo", "drag"})
        rows.push_back({t, 4, 48, 34, PictureRow::FIGURE});
    for (const char *v : {"mury", "hack", "ammi", "baro", "drea", "velg", "mora", "barr", "barg", "rina",
                          "ragf", "mahk", "auri", "czar", "magu", "urth", "arec"})
        rows.push_back({v, 4, 48, 34, PictureRow::OPAQUE});
    for (const char *c : {"knig", "pala", "sorc", "barb"})
        rows.push_back({c, 1, 48, 34, PictureRow::OPAQUE});
    rows.push_back({"tileseta", 36, 48, 34, PictureRow::TILESET});
    rows.push_back({"tilesetb", 36, 48, 34, PictureRow::TILESET});
    rows.push_back({"comtiles", 15, 48, 34, PictureRow::ANY});
    rows.push_back({"cursor", 25, 48, 34, PictureRow::FIGURE});
    rows.push_back({"view", 12, 48, 34, PictureRow::ANY});
    for (const char *b : {"cave", "cstl", "dngn", "frst", "plai", "town"})
        rows.push_back({b, 1, 240, 102, PictureRow::OPAQUE});
    rows.push_back({"title", 1, 320, 200, PictureRow::OPAQUE});
    rows.push_back({"hdlp", 1, 320, 200, PictureRow::OPAQUE});
    // The three frames differ in size and treatment, so the row asks only for their number; the
    // test looks at each one after the loop.
    rows.push_back({"select", 3, 0, 0, PictureRow::ANY});
    return rows;
}

struct Frame {
    int w = 0, h = 0;
    const unsigned char *px = nullptr;
    int hint = -1;
};

// Reads a frame straight from the entry's bytes. After two leading bytes come four per frame: a
// little-endian offset to the frame and one to its hint colour. Frame 2 therefore has its offset
// in bytes 10 and 11 and its hint offset in 12 and 13. The frame starts with width and height, two
// bytes each, and then the pixels. A hint offset of 0 means none and gives -1. The pixel pointer
// borrows from the entry, so the archive must outlive it.
Frame frame_of(const CcEntry *e, int i) {
    Frame f;
    size_t off = size_t(e->data[2 + 4 * i]) | size_t(e->data[3 + 4 * i]) << 8;
    size_t hint = size_t(e->data[4 + 4 * i]) | size_t(e->data[5 + 4 * i]) << 8;
    f.w = e->data[off] | e->data[off + 1] << 8;
    f.h = e->data[off + 2] | e->data[off + 3] << 8;
    f.px = e->data + off + 4;
    f.hint = hint ? e->data[hint] : -1;
    return f;
}

// Two conditions together make a frame opaque: background detection must settle on the hint
// colour, and no pixel may have that colour. If detection chose a colour the picture uses, those
// pixels would be keyed away.
void check_opaque(const Frame &f, const std::string &what) {
    EXPECT_EQ(detect_real_bg(f.w, f.h, f.px, f.hint), f.hint) << what;
    EXPECT_EQ(std::count(f.px, f.px + size_t(f.w) * f.h, uint8_t(f.hint)), 0)
        << what << " uses its hint colour";
}

TEST(ClassicGen, EveryPictureTheExtractorReadsIsPresentAndKeyedAsMeant) {
    const Decoded &d = decoded();
    const CcEntry *mcga = ex_cc_find(&d.a256, "MCGA.DRV");
    ASSERT_NE(mcga, nullptr);
    for (const PictureRow &row : picture_rows()) {
        std::string name = std::string(row.name) + ".256";
        const CcEntry *e = ex_cc_find(&d.a256, name.c_str());
        ASSERT_NE(e, nullptr) << name;
        ASSERT_NE(e->data, nullptr) << name;
        int count = ex_vga_frame_count(e->data, e->size);
        EXPECT_GE(count, row.frames) << name;
        // Goes through the frames actually present, not just the required minimum, so extra frames
        // must meet the same rules.
        for (int i = 0; i < count; ++i) {
            std::string what = name + " frame " + std::to_string(i);
            unsigned char *rgba = nullptr;
            int w = 0, h = 0;
            // Rendering here only proves that the extractor can decode the frame; the RGBA buffer
            // is freed at once and the later checks use the raw palette indices.
            ASSERT_EQ(ex_vga_render_frame(e->data, e->size, i, mcga->data + VGA_PALETTE_OFFSET, true, &rgba,
                                          &w, &h),
                      0)
                << what;
            std::free(rgba);
            Frame f = frame_of(e, i);
            if (row.w) {
                EXPECT_EQ(f.w, row.w) << what;
                EXPECT_EQ(f.h, row.h) << what;
            }
            if (row.kind == PictureRow::FIGURE) {
                // The whole border is the key, which the figure itself never uses.
                int bg = detect_real_bg(f.w, f.h, f.px, f.hint);
                EXPECT_EQ(bg, SYNTH_KEY) << what;
                // Fewer key pixels than the frame's area means that at least one pixel belongs to
                // the figure.
                EXPECT_LT(std::count(f.px, f.px + size_t(f.w) * f.h, uint8_t(SYNTH_KEY)), f.w * f.h)
                    << what << " is empty";
            } else if (row.kind == PictureRow::OPAQUE) {
                check_opaque(f, what);
            }
        }
    }
    // The picker and the continent icons show every pixel; the cursor frames and artifacts are figures.
    const CcEntry *sel = ex_cc_find(&d.a256, "select.256");
    Frame picker = frame_of(sel, 0);
    EXPECT_EQ(picker.w, 320);
    EXPECT_EQ(picker.h, 200);
    check_opaque(picker, "class picker");
    check_opaque(frame_of(sel, 1), "bar strip");
    // The highlight is a hollow ring: its margin and middle are keyed away.
    Frame hl = frame_of(sel, 2);
    EXPECT_EQ(detect_real_bg(hl.w, hl.h, hl.px, hl.hint), SYNTH_KEY);
    // Samples the middle row twice: its centre must be the key, while column 1 must be part of the
    // ring. A filled box would fail the first and an empty frame the second.
    EXPECT_EQ(hl.px[size_t(hl.h / 2) * size_t(hl.w) + size_t(hl.w / 2)], SYNTH_KEY);
    EXPECT_NE(hl.px[size_t(hl.h / 2) * size_t(hl.w) + 1], SYNTH_KEY);
    const CcEntry *view = ex_cc_find(&d.a256, "view.256");
    // This entry mixes both treatments, which is why its row is ANY: frames 8 to 11 must be
    // opaque, frames 0 to 7 keyed.
    for (int i = 8; i < 12; ++i)
        check_opaque(frame_of(view, i), "continent icon " + std::to_string(i));
    for (int i = 0; i < 8; ++i) {
        Frame f = frame_of(view, i);
        EXPECT_EQ(detect_real_bg(f.w, f.h, f.px, f.hint), SYNTH_KEY) << "artifact icon " << i;
    }

    // The end pictures are in the other archive, so the table-driven loop above does not cover
    // them.
    const CcEntry *end = ex_cc_find(&d.a416, "endpic.256");
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(ex_vga_frame_count(end->data, end->size), 2);
    for (int i = 0; i < 2; ++i) {
        Frame f = frame_of(end, i);
        EXPECT_EQ(f.w, SYNTH_END_W);
        EXPECT_EQ(f.h, SYNTH_END_H);
        check_opaque(f, "end picture " + std::to_string(i));
    }
}

TEST(ClassicGen, RawEntriesHaveTheirSizes) {
    const Decoded &d = decoded();
    const CcEntry *mcga = ex_cc_find(&d.a256, "MCGA.DRV");
    ASSERT_NE(mcga, nullptr);
    ASSERT_GT(mcga->size, 1580u);
    // The palette is 256 colours of three bytes, 768 in all, from byte 813 to byte 1580, hence the
    // size check before it. VGA palette components have six bits, so 63 is the highest value.
    for (size_t i = 813; i < 813 + 768; ++i)
        EXPECT_LE(mcga->data[i], 63) << i;
    // The colours the program's own interface uses are the standard ones.
    const unsigned char *pal = mcga->data + 813;
    // Components are in red, green, blue order, three bytes to a colour. Colour 15 starts at byte
    // 45 and needs full red; colour 4 starts at byte 12 and needs red 42 with no green.
    EXPECT_EQ(pal[15 * 3], 63);
    EXPECT_EQ(pal[4 * 3], 42);
    EXPECT_EQ(pal[4 * 3 + 1], 0);

    const CcEntry *font = ex_cc_find(&d.a256, "GV.CH");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->size, 1024u);
    // Counts the set pixels of a glyph. Each takes eight bytes, one per row, so the 1024 bytes
    // hold 128 glyphs and code 126 lies at bytes 1008 to 1015.
    auto glyph_bits = [&](int g) {
        int bits = 0;
        for (int r = 0; r < 8; ++r)
            bits += __builtin_popcount(font->data[g * 8 + r]);
        return bits;
    };
    EXPECT_EQ(glyph_bits(' '), 0);
    for (int g = 33; g <= 126; ++g)
        EXPECT_GT(glyph_bits(g), 0) << "glyph " << g;
    // Letters that look alike must differ.
    EXPECT_NE(std::memcmp(font->data + 'O' * 8, font->data + '0' * 8, 8), 0);
    EXPECT_NE(std::memcmp(font->data + 'l' * 8, font->data + '1' * 8, 8), 0);

    const CcEntry *land = ex_cc_find(&d.a256, "LAND.ORG");
    ASSERT_NE(land, nullptr);
    // Four continents of 64 by 64 cells, one byte each: 4 * 4096 = 16384.
    EXPECT_EQ(land->size, 16384u);
}

// Returns the lowest matching offset, or size_t(-1) when there is none. Writing the bound as i + m
// <= n avoids the unsigned wrap that n - m would give for a needle longer than the data.
size_t find_first(const unsigned char *hay, size_t n, const unsigned char *needle, size_t m) {
    for (size_t i = 0; i + m <= n; ++i)
        if (std::memcmp(hay + i, needle, m) == 0) return i;
    return size_t(-1);
}

unsigned u16(const unsigned char *p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

TEST(ClassicGen, TuneTableAndGateArrayAreWhereTheSearchesLook) {
    const Decoded &d = decoded();
    // Read as little-endian words, the signature is 2000, 1000, 500, 250, 125, 62, 31, 15. It is
    // also the start of the duration table used below, so D marks both. The 88 note frequencies
    // end just before D, at D - 176 onward, and the tune offsets begin at D + 32, after sixteen
    // durations.
    const unsigned char sig[16] = {0xD0, 0x07, 0xE8, 0x03, 0xF4, 0x01, 0xFA, 0x00,
                                   0x7D, 0x00, 0x3E, 0x00, 0x1F, 0x00, 0x0F, 0x00};
    size_t D = find_first(d.exe, d.exe_size, sig, 16);
    ASSERT_EQ(D, SYNTH_TUNE_D);
    // The base nearest D - 13297 whose every later tune follows an end mark.
    long best = -1;
    // Tune offsets are relative to a base that has to be searched for. The range is 1024 bytes to
    // either side of D - 13297, because 13297 + 1024 = 14321 and 13297 - 1024 = 12273.
    for (long B = long(D) - 14321; B <= long(D) - 12273; ++B) {
        bool ok = true;
        // Starts at 1 because the first tune has no earlier tune whose end mark it could follow.
        // The bounds on s are tested before d.exe[s - 1] is read.
        for (int i = 1; i <= 9 && ok; ++i) {
            long s = B + long(u16(d.exe + D + 32 + 2 * i));
            ok = s >= 1 && s <= long(d.exe_size) - 1 && d.exe[s - 1] == 255;
        }
        // The strict comparison keeps the lower base when two are equally near.
        if (ok && (best < 0 || std::labs(B - (long(D) - 13297)) < std::labs(best - (long(D) - 13297))))
            best = B;
    }
    ASSERT_EQ(best, long(SYNTH_TUNE_B));
    for (int slot : {0, 1, 3, 5, 7}) {
        const unsigned char *t = d.exe + best + u16(d.exe + D + 32 + 2 * slot);
        EXPECT_NE(t[0], 255) << "tune slot " << slot << " is empty";
        int sounding = 0;
        // A tune is a run of byte pairs, note then duration index, closed by 255 in the note
        // position; the limit of 256 pairs stops a tune without an end mark. Notes above 87 and
        // duration indices above 15 lie outside their tables and count as silent. Note 10 with
        // duration 1 reads its frequency at D - 156 and lasts 1000 ms.
        for (int k = 0; t[2 * k] != 255 && k < 256; ++k) {
            unsigned freq = t[2 * k] <= 87 ? u16(d.exe + D - 176 + 2 * t[2 * k]) : 0;
            unsigned ms = t[2 * k + 1] <= 15 ? u16(d.exe + D + 2 * t[2 * k + 1]) : 0;
            sounding += freq >= 31 && freq <= 8000 && ms > 0;
        }
        EXPECT_GT(sounding, 0) << "tune slot " << slot;
    }

    // The signature is as long as the town list, and the gate rows follow directly after it in
    // town order. They count from the bottom of the map, so a stored 41 means y = 63 - 41 = 22.
    size_t gate = find_first(d.exe, d.exe_size, EX_TOWN_GATE_SIGNATURE, EX_TOWN_COUNT);
    ASSERT_EQ(gate, SYNTH_GATE_BLOCK);
    for (int i = 0; i < EX_TOWN_COUNT; ++i)
        EXPECT_EQ(63 - d.exe[gate + EX_TOWN_COUNT + i], EX_TOWNS[i].gate.y) << EX_TOWNS[i].name;
}

// ---- The continents, checked independently of how the generator builds them. ----

enum Kind { GRASS, WATER, FOREST, DESERT, MOUNTAIN };

// Classifies a map byte by its low seven bits, with thirteen codes to each family. The test for
// 255 has to come first: masked it would be 127 and fall through to grass. Byte 145 masks to 17,
// below the first family, so it is grass. Codes above 71 also end up as grass, and the placement
// test rejects unknown ones separately.
Kind kind_of(uint8_t b) {
    if (b == 255) return WATER;
    int c = b & 0x7F;
    if (c >= 20 && c <= 32) return WATER;
    if (c >= 33 && c <= 45) return FOREST;
    if (c >= 46 && c <= 58) return DESERT;
    if (c >= 59 && c <= 71) return MOUNTAIN;
    return GRASS;
}

// A view of one continent in the land bytes; it borrows the pointer and copies nothing.
struct ContinentCheck {
    int zone;
    const unsigned char *bytes;
    // Callers count y from the top while the bytes store the bottom row first. In zone 1, cell
    // 5,62 is in stored row 1, at 4096 + 64 + 5 = 4165. Nothing is range checked here, so
    // neighbour searches call in() first.
    uint8_t at(int x, int y) const { return bytes[size_t(zone) * 4096 + size_t(63 - y) * 64 + size_t(x)]; }
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < 64 && y < 64; }
};

// Interaction cells, never passed through on the way elsewhere (signs too: stepping on one reads it).
void for_fixed_objects(int k, const auto &fn) {
    for (const ExTown &t : EX_TOWNS)
        if (t.zone == k) fn(t.pos, "town");
    for (int i = 0; i < EX_SIGN_COUNTS[k]; ++i)
        fn(EX_SIGN_POSITIONS[k][i], "sign");
    // A castle covers six cells: its position is the middle of the lower row, with one cell on
    // either side and three above. The cell below it is the front, which for_fixed_walkable
    // reports instead.
    for (const ExCastle &c : EX_CASTLES)
        if (c.zone == k)
            for (int dy = -1; dy <= 0; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    fn(ExPoint{c.pos.x + dx, c.pos.y + dy}, "castle");
    if (k == EX_HOME_CASTLE_ZONE) {
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                fn(ExPoint{EX_HOME_CASTLE.x + dx, EX_HOME_CASTLE.y + dy}, "home castle");
        // Decorations are stored as offsets from the home castle, so moving the castle moves them
        // too.
        for (const ExDecoration &d : EX_HOME_DECORATIONS)
            fn(ExPoint{EX_HOME_CASTLE.x + d.dx, EX_HOME_CASTLE.y + d.dy}, "decoration");
        fn(EX_MAGIC_ALCOVE, "alcove");
    }
}

// Cells where the player must be able to stand. They are not marked as objects, so the foot search
// can cross them and must reach each one.
void for_fixed_walkable(int k, const auto &fn) {
    for (const ExTown &t : EX_TOWNS)
        if (t.zone == k) fn(t.gate, "town gate");
    for (const ExCastle &c : EX_CASTLES)
        if (c.zone == k) fn(ExPoint{c.pos.x, c.pos.y + 1}, "castle front");
    if (k == EX_HOME_CASTLE_ZONE) {
        fn(ExPoint{EX_HOME_CASTLE.x, EX_HOME_CASTLE.y + 1}, "home castle front");
        fn(EX_HOME_SPAWN, "home spawn");
    }
}

// Works through each continent in a fixed order: mark the occupied cells, check codes and spacing,
// flood the free grass, then flood the water. The object grid has to be complete, chests and
// armies included, before the foot search starts, because the search treats marked cells as
// blocked.
TEST(ClassicGen, ContinentsSatisfyThePlacementRules) {
    const Decoded &d = decoded();
    const CcEntry *land = ex_cc_find(&d.a256, "LAND.ORG");
    ASSERT_NE(land, nullptr);
    ASSERT_EQ(land->size, 16384u);
    for (int k = 0; k < EX_ZONE_COUNT; ++k) {
        SCOPED_TRACE(EX_ZONE_IDS[k]);
        ContinentCheck m{k, land->data};
        std::vector<char> object(64 * 64, 0);
        // The terrain class alone does not reveal a chest or an army, so their codes are ruled out
        // separately; a fixed object on such a cell would share it.
        auto grass_at = [&](ExPoint p, const char *what) {
            EXPECT_EQ(kind_of(m.at(p.x, p.y)), GRASS) << what << " at " << p.x << "," << p.y;
            EXPECT_NE(m.at(p.x, p.y), EX_LAND_CHEST_CODE) << what << " under a chest";
            EXPECT_NE(m.at(p.x, p.y), EX_LAND_ARMY_CODE) << what << " under an army";
        };
        for_fixed_objects(k, [&](ExPoint p, const char *what) {
            grass_at(p, what);
            object[size_t(p.y) * 64 + size_t(p.x)] = 1;
        });
        for_fixed_walkable(k, grass_at);
        // Besides the boats this holds the cell where the player arrives by sea, so both get the
        // same water and coast checks.
        std::vector<ExPoint> water_cells = {EX_ZONE_ENTRY[k]};
        for (const ExTown &t : EX_TOWNS)
            if (t.zone == k) water_cells.push_back(t.boat);
        for (ExPoint p : water_cells)
            EXPECT_EQ(kind_of(m.at(p.x, p.y)), WATER) << "water cell " << p.x << "," << p.y;

        int chests = 0, armies = 0;
        std::vector<ExPoint> army_cells;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t b = m.at(x, y);
                if (b == EX_LAND_CHEST_CODE) ++chests, object[size_t(y) * 64 + size_t(x)] = 1;
                if (b == EX_LAND_ARMY_CODE)
                    ++armies, object[size_t(y) * 64 + size_t(x)] = 1, army_cells.push_back({x, y});
                // Only codes the map emitter knows: terrain, plain grass, chests and armies.
                int c = b == 255 ? 32 : (b & 0x7F);
                bool known = c == 0 || c == 1 || (c >= 20 && c <= 71) || b == EX_LAND_CHEST_CODE ||
                             b == EX_LAND_ARMY_CODE;
                EXPECT_TRUE(known) << "byte " << int(b) << " at " << x << "," << y;
                if (x == 0 || y == 0 || x == 63 || y == 63) {
                    EXPECT_EQ(kind_of(b), WATER) << "ring at " << x << "," << y;
                }
            }
        EXPECT_GE(chests, 21);
        EXPECT_GE(armies, 3);
        EXPECT_LE(armies, 8);
        for (ExPoint a : army_cells) {
            // Distance is the larger of the two axis differences, so an army keeps a square of
            // three cells around the spot clear. An offset of 3,3 gives 3 and fails; 4,0 passes.
            auto far = [&](ExPoint p) { return std::max(std::abs(p.x - a.x), std::abs(p.y - a.y)) >= 4; };
            for (const ExTown &t : EX_TOWNS)
                if (t.zone == k) {
                    EXPECT_TRUE(far(t.pos) && far(t.gate)) << "army near " << t.name;
                }
            for (const ExCastle &c : EX_CASTLES)
                if (c.zone == k) {
                    EXPECT_TRUE(far({c.pos.x, c.pos.y + 1})) << "army near " << c.name;
                }
            EXPECT_TRUE(far(EX_ZONE_ENTRY[k]));
            if (k == EX_HOME_CASTLE_ZONE) {
                EXPECT_TRUE(far(EX_HOME_SPAWN));
            }
        }

        // Foot travel: free grass, 8-connected, from the start cell of the continent.
        auto plain = [&](int x, int y) {
            // Free ground is grass with no object on it. The cells next to a town or chest
            // qualify, the town or chest itself does not.
            return kind_of(m.at(x, y)) == GRASS && !object[size_t(y) * 64 + size_t(x)];
        };
        // The home continent starts at its spawn. Elsewhere the negative x marks the root as
        // unset, so the first town of the zone supplies its gate and later towns leave it alone.
        ExPoint root = k == EX_HOME_CASTLE_ZONE ? EX_HOME_SPAWN : ExPoint{-1, -1};
        for (const ExTown &t : EX_TOWNS)
            if (root.x < 0 && t.zone == k) root = t.gate;
        std::vector<char> reach(64 * 64, 0);
        std::queue<ExPoint> q;
        // A blocked start would make nearly all the reach checks below fail, so the test stops
        // here with one clear message.
        ASSERT_TRUE(plain(root.x, root.y));
        reach[size_t(root.y) * 64 + size_t(root.x)] = 1;
        q.push(root);
        while (!q.empty()) {
            ExPoint p = q.front();
            q.pop();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = p.x + dx, ny = p.y + dy;
                    // The bounds test must stay first, as the other conditions index by the cell.
                    // Marking a cell when it is queued, not when it is taken out, lets it enter
                    // the queue only once.
                    if (m.in(nx, ny) && !reach[size_t(ny) * 64 + size_t(nx)] && plain(nx, ny)) {
                        reach[size_t(ny) * 64 + size_t(nx)] = 1;
                        q.push({nx, ny});
                    }
                }
        }
        // Objects block the flood and are not in reach themselves, so they count as accessible
        // when one of the eight neighbours was reached. The cell itself is left out.
        auto touches = [&](ExPoint p) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && m.in(p.x + dx, p.y + dy) &&
                        reach[size_t(p.y + dy) * 64 + size_t(p.x + dx)])
                        return true;
            return false;
        };
        for_fixed_walkable(k, [&](ExPoint p, const char *what) {
            EXPECT_TRUE(reach[size_t(p.y) * 64 + size_t(p.x)])
                << what << " at " << p.x << "," << p.y << " cut off";
        });
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Occupied cells need a reached neighbour, while free grass must have been reached
                // itself. A patch of grass closed in by forest or water therefore fails, even with
                // nothing on it.
                if (object[size_t(y) * 64 + size_t(x)]) {
                    EXPECT_TRUE(touches({x, y})) << "object at " << x << "," << y << " cut off";
                }
                // Every cell that may hold the scepter lies within reach.
                if (plain(x, y)) {
                    EXPECT_TRUE(reach[size_t(y) * 64 + size_t(x)]) << "grass pocket at " << x << "," << y;
                }
            }
        // A boat or arrival cell with no reached land beside it would leave the player unable to
        // step ashore or aboard.
        for (ExPoint p : water_cells)
            EXPECT_TRUE(touches(p)) << "water cell " << p.x << "," << p.y << " off the coast";

        // Sailing: every boat spot joins the arrival cell over water.
        std::vector<char> sea(64 * 64, 0);
        ExPoint e = EX_ZONE_ENTRY[k];
        // The queue is empty after the foot search, so it is used again. This flood spreads over
        // water only and ignores the object grid.
        sea[size_t(e.y) * 64 + size_t(e.x)] = 1;
        q.push(e);
        while (!q.empty()) {
            ExPoint p = q.front();
            q.pop();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = p.x + dx, ny = p.y + dy;
                    if (m.in(nx, ny) && !sea[size_t(ny) * 64 + size_t(nx)] &&
                        kind_of(m.at(nx, ny)) == WATER) {
                        sea[size_t(ny) * 64 + size_t(nx)] = 1;
                        q.push({nx, ny});
                    }
                }
        }
        for (const ExTown &t : EX_TOWNS)
            if (t.zone == k) {
                EXPECT_TRUE(sea[size_t(t.boat.y) * 64 + size_t(t.boat.x)])
                    << t.name << "'s boat is landlocked";
            }

        // Some of each terrain, and plenty of free grass for the scepter.
        int counts[5] = {};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ++counts[kind_of(m.at(x, y))];
        EXPECT_GT(counts[FOREST], 20);
        EXPECT_GT(counts[MOUNTAIN], 10);
        EXPECT_GT(counts[GRASS], 1000);
    }
}

TEST(ClassicGen, LandOrgTerrainMatchesTheTileCodes) {
    // Edge shapes keep the terrain of their family; chests and armies stand on grass.
    const struct {
        // The cases sit on the first and last code of each family, where a range that is off by
        // one would show. 32 must still be water and 33 already forest.
        uint8_t byte;
        SynthTerrain terrain;
    } cases[] = {{0, ST_GRASS},   {1, ST_GRASS},     {139, ST_GRASS},  {145, ST_GRASS}, {255, ST_WATER},
                 {20, ST_WATER},  {32, ST_WATER},    {33, ST_FOREST},  {45, ST_FOREST}, {46, ST_DESERT},
                 {58, ST_DESERT}, {59, ST_MOUNTAIN}, {71, ST_MOUNTAIN}};
    for (const auto &c : cases)
        EXPECT_EQ(synth_land_terrain(c.byte), c.terrain) << int(c.byte);
    std::vector<uint8_t> land = synth_land_org();
    ASSERT_EQ(land.size(), size_t(SYNTH_LAND_BYTES));
    // Both lookups pass y from the top: row 62 is stored row 1, so the first reads byte 64 + 12 =
    // 76 and the second 12288 + 64 + 9 = 12361. Using the last zone also checks the step of 4096
    // bytes between continents.
    EXPECT_EQ(synth_land_at(land, 0, 12, 62), land[size_t(63 - 62) * 64 + 12]);
    EXPECT_EQ(synth_land_at(land, 3, 9, 62), land[3 * 4096 + size_t(63 - 62) * 64 + 9]);
}

}  // namespace
