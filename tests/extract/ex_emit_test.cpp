// The asset stages: palette, font strip, zone maps, tunes, picture set and the
// two synthesized pictures, on small hand-built classic inputs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "extract/emit_fixture.h"
#include "extract/ex_emit.h"
#include "extract/ex_guard.h"
#include "extract/ex_vga.h"
#include "support/temp_dir.h"

namespace {

// Runs the emit stages on small archives and tune images built in memory, then reads back the
// files they wrote. A typical test loads a LoadedArchive, calls one stage through capture_err with
// a TempDir as the output folder, and checks three things: the return code, the stderr text held
// in Captured, and the decoded PNG, WAV or map text. Failure cases use a fresh folder where they
// check that no file appeared, since an earlier success would have left one. The guard and the
// output map are called directly, without files.
struct Captured {
    int rc;
    std::string err;
};

// Runs f once with stderr redirected and returns its result with the text. f must not start a
// capture of its own, since googletest allows one at a time.
template <typename F>
Captured capture_err(F f) {
    testing::internal::CaptureStderr();
    int rc = f();
    return {rc, testing::internal::GetCapturedStderr()};
}

// For stages that print more lines than the test cares about; where the full output is known, the
// tests compare it whole.
bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

TEST(EmitPalette, FileUsesTheScaledConversionAndRefusesShortDrivers) {
    std::vector<uint8_t> pal(768, 0);
    // Palette bytes run from 0 to 63 and are scaled by 255 / 63, rounding down: 1 gives 4, 32
    // gives 129 (from 129.5) and 63 gives 255.
    pal[0] = 0, pal[1] = 1, pal[2] = 32, pal[3] = 63;
    LoadedArchive a({fixture_mcga(pal)});
    ASSERT_TRUE(a.ok);
    TempDir dir;
    Captured c = capture_err([&] { return ex_emit_palette(&a.archive, dir.path().c_str()); });
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.err, "extract: wrote palette (768 bytes)\n");
    std::string file = read_file_text(dir / "palettes/palette.bin");
    ASSERT_EQ(file.size(), 768u);
    EXPECT_EQ(uint8_t(file[0]), 0);
    EXPECT_EQ(uint8_t(file[1]), 4);
    EXPECT_EQ(uint8_t(file[2]), 129);
    EXPECT_EQ(uint8_t(file[3]), 255);

    const struct {
        std::vector<CgCcEntry> entries;
        const char *err;
    } bad[] = {
        {{{"GV.CH", CgBytes(1024, 0)}}, "extract: MCGA.DRV not found\n"},
        {{fixture_mcga(pal, 1580)}, "extract: MCGA.DRV too small (1580)\n"},
    };
    for (auto &b : bad) {
        LoadedArchive la(b.entries);
        ASSERT_TRUE(la.ok);
        // A new folder, because the first run has already written palette.bin into the other one.
        TempDir d;
        Captured r = capture_err([&] { return ex_emit_palette(&la.archive, d.path().c_str()); });
        EXPECT_EQ(r.rc, -1);
        EXPECT_EQ(r.err, b.err);
        EXPECT_FALSE(path_exists(d / "palettes/palette.bin"));
    }
}

TEST(EmitFont, GlyphBitsBecomeWhitePixelsLeftmostFirst) {
    CgBytes ch(1024, 0);
    // GV.CH holds 128 glyphs of 8 bytes, one byte per row with the highest bit leftmost. In the
    // strip, glyph 65 starts at x = 65 * 8 = 520, so these two bits land at (520, 0) and (527, 7).
    ch[65 * 8 + 0] = 0x80;  // glyph 65, row 0: leftmost pixel
    ch[65 * 8 + 7] = 0x01;  // row 7: rightmost pixel
    LoadedArchive a({{"GV.CH", ch}});
    TempDir dir;
    Captured c = capture_err([&] { return ex_emit_font(&a.archive, dir.path().c_str()); });
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.err, "extract: wrote font 1024x8\n");
    PngImage img = read_extractor_png(read_file_text(dir / "art/font/gv-font.png"));
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.width, 1024);
    EXPECT_EQ(img.height, 8);
    EXPECT_EQ(img.at(520, 0)[3], 255);
    EXPECT_EQ(img.at(520, 0)[0], 255);
    EXPECT_EQ(img.at(527, 7)[3], 255);
    // Bits that are 0 become transparent pixels, not black ones.
    EXPECT_EQ(img.at(521, 0)[3], 0);
    EXPECT_EQ(img.at(520, 7)[3], 0);

    for (auto [size, err] :
         {std::pair<size_t, const char *>{1023, "extract: GV.CH size 1023 (expected 1024)\n"}}) {
        LoadedArchive b({{"GV.CH", CgBytes(size, 0)}});
        Captured r = capture_err([&] { return ex_emit_font(&b.archive, dir.path().c_str()); });
        EXPECT_EQ(r.rc, -1);
        EXPECT_EQ(r.err, err);
    }
    LoadedArchive none({fixture_mcga(fixture_palette())});
    EXPECT_EQ(capture_err([&] { return ex_emit_font(&none.archive, dir.path().c_str()); }).err,
              "extract: GV.CH not found\n");
}

// Maps a map character to a tile's art name. The empty key and the second spelling G share grass
// with g, and the map test expects g for grass, so neither may win. The entry x has no art and
// gives no mapping.
const char *kTileCodes = R"({"tile_codes": {
  "": {"art": "grass"},
  "g": {"art": "grass"}, "G": {"art": "grass"}, "~": {"art": "water"},
  "f": {"art": "forest"}, "x": {"name": "no art"}, "m": {"art": "mountain"}}})";

TEST(EmitMaps, RowsAreFlippedAndCodesMapThroughTheArtNames) {
    // One byte per cell, four zones of 64 * 64 = 4096 bytes one after another. Rows are stored
    // bottom line first, so row 63 of a zone becomes the first line of its text.
    CgBytes land(16384, 0);
    // continentia: classic row 63 (the top line) starts with water, forest, a chest, code 100
    land[63 * 64 + 0] = 255;
    land[63 * 64 + 1] = 33 + 12;   // forest
    land[63 * 64 + 2] = 139;       // chest object: no art pair
    land[63 * 64 + 3] = 100;       // beyond the tile table
    land[63 * 64 + 4] = 128 + 71;  // high bit dropped: mountain
    land[0] = 32;                  // classic row 0, bottom line: water by code
    land[4096 + 63 * 64] = 45;     // forestria's top line starts with forest
    LoadedArchive a({{"LAND.ORG", land}});
    TempDir dir;
    std::string json = dir.write("game.json", kTileCodes);
    Captured c = capture_err([&] { return ex_emit_maps(&a.archive, dir.path().c_str(), json.c_str()); });
    ASSERT_EQ(c.rc, 0) << c.err;
    // 20 bytes of header line plus 64 rows of 65 bytes (64 cells and a line feed) make 4180.
    EXPECT_TRUE(contains(c.err, "extract: wrote " + dir.path() + "/maps/continentia.dat (4180 bytes)\n"));
    for (const char *zone : {"continentia", "forestria", "archipelia", "saharia"}) {
        std::string text = read_file_text(dir / ("maps/" + std::string(zone) + ".dat"));
        std::string header = "# " + std::string(zone) + " 64x64\n";
        EXPECT_EQ(text.size(), header.size() + 64 * 65) << zone;
        EXPECT_EQ(text.compare(0, header.size(), header), 0) << zone;
    }
    std::string cont = read_file_text(dir / "maps/continentia.dat");
    size_t top = cont.find('\n') + 1;
    // Cells without a matching art name, here the chest and code 100, become dots. The sixth cell
    // was left 0, which is grass.
    EXPECT_EQ(cont.substr(top, 6), "~f..mg");
    EXPECT_EQ(cont[top + 64], '\n');
    // Each line takes 65 bytes, so the last of the 64 starts 63 * 65 after the first.
    size_t bottom = top + 63 * 65;
    EXPECT_EQ(cont.substr(bottom, 2), "~g");
    std::string forest = read_file_text(dir / "maps/forestria.dat");
    EXPECT_EQ(forest[forest.find('\n') + 1], 'f');
}

TEST(EmitMaps, MissingInputsEndTheStage) {
    TempDir dir;
    std::string good = dir.write("game.json", kTileCodes);
    std::string broken = dir.write("broken.json", "{ nope");
    // Valid JSON without a single usable code is refused like a broken file, but without the parse
    // message.
    std::string empty = dir.write("empty.json", R"({"tile_codes": {}})");
    LoadedArchive land({{"LAND.ORG", CgBytes(16384, 0)}});
    LoadedArchive short_land({{"LAND.ORG", CgBytes(16383, 0)}});
    LoadedArchive no_land({{"GV.CH", CgBytes(1024, 0)}});
    const struct {
        const CcArchive *archive;
        std::string json;
        std::string err;
    } cases[] = {
        {&no_land.archive, good, "extract: LAND.ORG not found\n"},
        {&short_land.archive, good, "extract: LAND.ORG size 16383 (expected 16384)\n"},
        {&land.archive, broken,
         "extract: cannot parse " + broken + "\nextract: cannot load tile_codes from " + broken + "\n"},
        {&land.archive, empty, "extract: cannot load tile_codes from " + empty + "\n"},
        {&land.archive, dir / "absent.json",
         "extract: cannot open " + (dir / "absent.json") +
             ": No such file or directory\n"
             "extract: cannot load tile_codes from " +
             (dir / "absent.json") + "\n"},
    };
    for (auto &c : cases) {
        // A separate output folder per case, so the check for a missing map cannot be disturbed by
        // another case.
        TempDir out;
        Captured r = capture_err([&] { return ex_emit_maps(c.archive, out.path().c_str(), c.json.c_str()); });
        EXPECT_EQ(r.rc, -1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(path_exists(out / "maps/continentia.dat"));
    }
}

TEST(EmitMaps, AnEntryThatFailedToDecodeCountsAsEmpty) {
    CgBytes image;
    std::string error;
    ASSERT_TRUE(cg_cc_write({{"GV.CH", CgBytes(1024, 1)}, {"LAND.ORG", CgBytes(16384, 0)}}, &image, &error));
    // Slot 1's data: a 4-byte length, then the stream, which is spoiled with invalid codes.
    size_t at = image[12] | (image[13] << 8) | (image[14] << 16);
    // Directory row 1 starts at byte 2 + 8 = 10: its hash is in bytes 10 and 11, the offset in 12
    // to 14 and the stored size in 15 to 17.
    size_t stored = image[15] | (image[16] << 8) | (image[17] << 16);
    // Starts after the 4-byte length, which stays valid, so the entry gets past the size checks
    // and fails in the decoder.
    for (size_t i = at + 4; i < at + stored; ++i)
        image[i] = 0xFF;
    CcArchive a{};
    testing::internal::CaptureStderr();
    // GV.CH still decodes, so the load as a whole succeeds and the damage is left for the stage to
    // notice.
    ASSERT_EQ(ex_cc_load(image.data(), image.size(), &a), 0);
    testing::internal::GetCapturedStderr();
    TempDir dir;
    std::string json = dir.write("game.json", kTileCodes);
    Captured r = capture_err([&] { return ex_emit_maps(&a, dir.path().c_str(), json.c_str()); });
    EXPECT_EQ(r.rc, -1);
    // The slot is still found by its name, with size 0, so the message is about the size and not
    // about a missing entry.
    EXPECT_EQ(r.err, "extract: LAND.ORG size 0 (expected 16384)\n");
    ex_cc_free(&a);
}

// Stays all zero when the header is not recognised, so the callers' checks on channels and sample
// counts fail for a missing or foreign file.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

Wav read_wav(const std::string &b) {
    Wav w;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 8, "WAVEfmt ") || b.compare(36, 4, "data"))
        return w;
    // The bytes go through uint8_t because char may be signed; 0xFF would otherwise spread ones
    // over the higher bits.
    auto u16 = [&](size_t at) { return int(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); };
    // The RIFF size counts everything after its own field: 36 bytes of remaining header plus the
    // samples.
    EXPECT_EQ(u32(4), 36 + u32(40));
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1);
    // Bytes per second: 22,050 samples of 2 bytes, on one channel.
    EXPECT_EQ(u32(28), 44100u);
    EXPECT_EQ(u16(32), 2);
    w.channels = u16(22);
    w.rate = static_cast<int>(u32(24));
    w.bits = u16(34);
    uint32_t n = u32(40);
    EXPECT_EQ(b.size(), 44 + n);
    // Stops before an odd last byte, which is half a sample.
    for (uint32_t i = 0; i + 1 < n; i += 2)
        w.samples.push_back(static_cast<int16_t>(u16(44 + i)));
    return w;
}

TEST(EmitWavs, SampleCountsFollowTheNotesAndTheSquareWaveStartsHigh) {
    std::vector<int> freqs(88, 0);
    // At 22,050 samples a second, 441 Hz has a period of 50 samples, so the wave changes sign
    // every 25.
    freqs[10] = 441;   // half period 25 samples
    freqs[11] = 20;    // too low to sound: silence
    freqs[12] = 9000;  // too high to sound: silence
    // Only indices 8 and up are set here. The lengths behind 0 to 7 are not zero, as the counts
    // expected below show: 2,000 ms for 0 and 500 ms for 2.
    std::vector<int> lengths(16, 0);
    lengths[8] = 100;  // 2,205 samples
    lengths[9] = 0;    // no samples at all
    // slot 0 walk: a sounding note, a low rest, a high rest, a zero length, an index past the
    // length table (no samples) and a frequency index past the table (a rest of full length)
    std::vector<std::vector<std::pair<int, int>>> tunes(10);
    // Each pair is a frequency index and a length index.
    tunes[0] = {{10, 8}, {11, 8}, {12, 2}, {10, 9}, {10, 16}, {200, 3}};
    tunes[1] = {{10, 0}};           // bump: 2,000 ms
    tunes[3] = {{10, 7}};           // victory: 15 ms -> (15 * 22050 + 500) / 1000 = 331
    tunes[5] = {};                  // chest: empty, skipped
    tunes[7] = {{10, 6}, {10, 6}};  // defeat: 31 ms twice -> 684 each
    TuneImage t = fixture_tune_image(tunes, freqs, lengths);
    // Checks the fixture first: if the delay table were found elsewhere, the expected lengths
    // below would mean nothing.
    EXPECT_EQ(find_delay_palette(t.bytes.data(), t.bytes.size()), static_cast<long>(t.delay_at));
    TempDir dir;
    Captured c =
        capture_err([&] { return ex_emit_wavs(t.bytes.data(), t.bytes.size(), dir.path().c_str()); });
    EXPECT_EQ(c.rc, 0) << c.err;
    // One term per note, each rounded to the nearest sample on its own. The last, 250 ms, is
    // 5512.5 samples and becomes 5513.
    const size_t walk = 2205 + 2205 + 11025 + 0 + 0 + 5513;
    EXPECT_TRUE(contains(c.err, "extract: wrote " + dir.path() + "/audio/tune_walk.wav (6 notes, " +
                                    std::to_string(walk) + " samples)\n"))
        << c.err;
    EXPECT_TRUE(contains(c.err, "extract: tune chest empty\n"));
    // An empty tune is reported and skipped without failing the stage.
    EXPECT_FALSE(path_exists(dir / "audio/tune_chest.wav"));

    const std::map<std::string, size_t> counts = {
        {"walk", walk}, {"bump", 44100}, {"victory", 331}, {"defeat", 1368}};
    for (auto &[name, n] : counts) {
        Wav w = read_wav(read_file_text(dir / ("audio/tune_" + name + ".wav")));
        EXPECT_EQ(w.channels, 1) << name;
        EXPECT_EQ(w.rate, 22050) << name;
        EXPECT_EQ(w.bits, 16) << name;
        EXPECT_EQ(w.samples.size(), n) << name;
    }
    Wav w = read_wav(read_file_text(dir / "audio/tune_walk.wav"));
    ASSERT_EQ(w.samples.size(), walk);
    EXPECT_EQ(w.samples[0], 16384);
    // Last sample of the first high half; 25 to 49 are low and 50 starts the next period.
    EXPECT_EQ(w.samples[24], 16384);
    EXPECT_EQ(w.samples[25], -16384);
    EXPECT_EQ(w.samples[50], 16384);
    EXPECT_EQ(w.samples[2205], 0);         // the low rest
    EXPECT_EQ(w.samples[2205 + 2205], 0);  // the high rest
    EXPECT_EQ(w.samples[walk - 1], 0);     // the rest past the table
    Wav d = read_wav(read_file_text(dir / "audio/tune_defeat.wav"));
    ASSERT_EQ(d.samples.size(), 1368u);
    // If the wave ran on across notes, sample 684 would be at 684 mod 50 = 34, in the low half,
    // and the value would be negative.
    EXPECT_EQ(d.samples[684], 16384);  // each note starts afresh on the high half
}

TEST(EmitWavs, BrokenTablesFailTheStage) {
    std::vector<std::vector<std::pair<int, int>>> tunes(10, {{1, 1}});
    TuneImage good = fixture_tune_image(tunes, std::vector<int>(88, 440), {});
    std::vector<uint8_t> no_sig = good.bytes;
    // One wrong byte at its start is enough for the delay table not to be found.
    no_sig[good.delay_at] = 0;
    // Dropping the front of the file leaves 170 bytes ahead of the delay table, fewer than the
    // layout needs there.
    std::vector<uint8_t> low(good.bytes.begin() + 16384 - 170, good.bytes.end());  // D = 170
    std::vector<uint8_t> unaligned = good.bytes;
    for (size_t i = 0; i < 16384 - 200; ++i)
        unaligned[i] = 0;  // no end marks anywhere before D
    const struct {
        std::vector<uint8_t> exe;
        const char *err;
    } cases[] = {
        {no_sig, "extract: cannot locate delay palette in unpacked EXE\n"},
        {std::vector<uint8_t>(good.bytes.begin() + good.delay_at, good.bytes.begin() + good.delay_at + 16),
         "extract: cannot locate delay palette in unpacked EXE\n"},
        {low, "extract: palette layout overflows file\n"},
        {std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + good.delay_at + 40),
         "extract: palette layout overflows file\n"},
        {unaligned, "extract: cannot line up the tune table\n"},
    };
    for (auto &c : cases) {
        TempDir dir;
        Captured r =
            capture_err([&] { return ex_emit_wavs(c.exe.data(), c.exe.size(), dir.path().c_str()); });
        EXPECT_EQ(r.rc, -1) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(EmitWavs, ATuneLongerThanAMinuteFailsTheStage) {
    std::vector<int> lengths(16, 0);
    // 30,000 ms * 22.05 = 661,500 samples, so two notes are 1,323,000 samples, exactly 60 s and
    // still accepted. The third note takes bump to 90 s.
    lengths[8] = 30000;  // 661,500 samples a note
    std::vector<std::vector<std::pair<int, int>>> tunes(10);
    tunes[0] = {{10, 8}, {10, 8}};           // walk: exactly 60 s
    tunes[1] = {{10, 8}, {10, 8}, {10, 8}};  // bump: 90 s
    TuneImage t = fixture_tune_image(tunes, std::vector<int>(88, 441), lengths);
    TempDir dir;
    Captured r =
        capture_err([&] { return ex_emit_wavs(t.bytes.data(), t.bytes.size(), dir.path().c_str()); });
    EXPECT_EQ(r.rc, -1);
    EXPECT_TRUE(contains(r.err, "(2 notes, 1323000 samples)\n")) << r.err;
    EXPECT_TRUE(contains(r.err, "extract: tune bump is longer than 60 s\n")) << r.err;
    EXPECT_FALSE(path_exists(dir / "audio/tune_bump.wav"));
    EXPECT_FALSE(path_exists(dir / "audio/tune_victory.wav"));
}

TEST(ExtractGuard, AFailedAllocationIsTheStepsFailure) {
    testing::internal::CaptureStderr();
    // The return type is spelled out because a body that only throws would be deduced as void.
    int rc = ex_guarded("the tunes", -1, []() -> int { throw std::bad_alloc(); });
    // The cast gives the fallback the type const char *, which a bare nullptr does not have.
    const char *doc = ex_guarded("game.json", static_cast<const char *>(nullptr), []() -> const char * {
        std::vector<int> v;
        // A request beyond max_size throws length_error and not bad_alloc; both must end in the
        // same message and the fallback value.
        v.reserve(v.max_size() + 1);  // throws std::length_error
        return "built";
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "extract: out of memory in the tunes\nextract: out of memory in game.json\n");
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(doc, nullptr);
    // Without an exception the step's own result is passed through, not the fallback.
    EXPECT_EQ(ex_guarded("a step", -1, [] { return 7; }), 7);
}

TEST(EmitWavs, TuneStartOutsideTheFileFailsAtOnce) {
    std::vector<std::vector<std::pair<int, int>>> tunes(10, {{1, 1}});
    TuneImage t = fixture_tune_image(tunes, std::vector<int>(88, 440), {});
    // Slot 0 is not checked when lining up, so it can point past the end of the file.
    fixture_put16(t.bytes, t.delay_at + 32, 65000);
    TempDir dir;
    Captured r =
        capture_err([&] { return ex_emit_wavs(t.bytes.data(), t.bytes.size(), dir.path().c_str()); });
    EXPECT_EQ(r.rc, -1);
    char expect[96];
    // A table value is not a plain file offset: 16384 - 13297 = 3087 is added to it, which makes
    // 65000 come out as 68087, or 0x109f7.
    snprintf(expect, sizeof expect, "extract: tune walk offset 0x%lx out of range\n",
             static_cast<unsigned long>(16384 - 13297 + 65000));
    EXPECT_EQ(r.err, expect);
    // walk fails first and ends the stage, so bump is not written although its own entry is
    // intact.
    EXPECT_FALSE(path_exists(dir / "audio/tune_bump.wav"));
}

TEST(OutputMap, RowsAreSortedAndFillEachFolder) {
    size_t n = 0;
    const OutputMapRow *rows = ex_output_map(&n);
    ASSERT_EQ(n, 319u);
    std::map<std::string, std::set<std::string>> distinct;
    std::map<std::string, int> row_counts;
    for (size_t i = 0; i < n; ++i) {
        std::string path = rows[i].path;
        // Takes the part between "art/" and the next slash: art/tiles/grass.png gives tiles.
        std::string folder = path.substr(4, path.find('/', 4) - 4);
        distinct[folder].insert(path);
        ++row_counts[folder];
        if (i > 0) {
            int c = strcmp(rows[i - 1].entry, rows[i].entry);
            // Rows are ordered by entry, then frame, then path, by byte value. The last comparison
            // is strict as well, so a repeated row fails too.
            bool ordered = c < 0 || (c == 0 && (rows[i - 1].frame < rows[i].frame ||
                                                (rows[i - 1].frame == rows[i].frame &&
                                                 strcmp(rows[i - 1].path, rows[i].path) < 0)));
            EXPECT_TRUE(ordered) << i;
        }
    }
    // For each folder the number of rows, then the number of different files. Tiles has 57 rows
    // for 56 files, so two rows write the same one. The row counts add up to 319.
    const std::map<std::string, std::pair<int, size_t>> expect = {
        {"troops", {102, 100}}, {"villains", {74, 68}}, {"classes", {4, 4}}, {"tiles", {57, 56}},
        {"objects", {16, 16}},  {"combat", {16, 15}},   {"sprites", {8, 8}}, {"ui", {42, 41}},
    };
    // Checked before the loop, since row_counts[folder] would add a missing folder and hide the
    // difference.
    EXPECT_EQ(row_counts.size(), expect.size());
    for (auto &[folder, want] : expect) {
        EXPECT_EQ(row_counts[folder], want.first) << folder;
        EXPECT_EQ(distinct[folder].size(), want.second) << folder;
    }
    // The last row for a shared path decides the file: tileseta's unkeyed grass.
    std::map<std::string, std::string> last;
    // Later rows overwrite earlier ones, as the files do on disk. The sort order therefore picks
    // the winner: tileseta.256 sorts after comtiles.256.
    for (size_t i = 0; i < n; ++i)
        last[rows[i].path] = rows[i].entry;
    for (const char *p : {"art/tiles/grass.png", "art/combat/field_grass.png", "art/ui/end_grass.png"})
        EXPECT_EQ(last[p], "tileseta.256") << p;
    EXPECT_EQ(last["art/troops/druids_00.png"], "drui.256");
    EXPECT_STREQ(ex_tile_art_name(32), "water");
    EXPECT_STREQ(ex_tile_art_name(45), "forest");
    EXPECT_STREQ(ex_tile_art_name(58), "desert");
    EXPECT_STREQ(ex_tile_art_name(71), "mountain");
    // 71 is the last code with an art name; codes beyond it give null.
    EXPECT_EQ(ex_tile_art_name(72), nullptr);
}

// A small picture set: one troop, the grass tiles of both sets, the end screens.
std::vector<CgCcEntry> picture_entries() {
    // The last argument is the colour index inside the frame and differs from frame to frame, so a
    // pixel read back tells which frame it came from.
    std::vector<CgFrame> troop;
    for (int i = 0; i < 4; ++i)
        troop.push_back(fixture_frame(6, 5, 200, 10 + i));
    std::vector<CgFrame> tiles;
    for (int i = 0; i < 36; ++i)
        tiles.push_back(fixture_frame(4, 3, 1, 2 + i));
    // Starts at 100, away from the 2 to 37 used for tileseta, so a tile that both sets write shows
    // whose version is on disk.
    std::vector<CgFrame> com;
    for (int i = 0; i < 15; ++i)
        com.push_back(fixture_frame(4, 3, 1, 100 + i));
    return {fixture_mcga(fixture_palette()), fixture_picture("peas.256", troop),
            fixture_picture("tileseta.256", tiles), fixture_picture("comtiles.256", com)};
}

TEST(EmitGraphics, KeyedFiguresOpaqueTilesAndTheLaterRowWins) {
    LoadedArchive a(picture_entries());
    ASSERT_TRUE(a.ok);
    std::vector<CgFrame> end = {fixture_frame(8, 8, 3, 4), fixture_frame(8, 8, 5, 6)};
    LoadedArchive b({fixture_picture("endpic.256", end)});
    ASSERT_TRUE(b.ok);
    TempDir dir;
    Captured c = capture_err([&] { return ex_emit_graphics(&a.archive, &b.archive, dir.path().c_str()); });
    EXPECT_EQ(c.rc, 0) << c.err;
    // Entries that the output map lists but the archive lacks give a warning, and the stage still
    // succeeds.
    EXPECT_TRUE(contains(c.err, "extract: warning: drag.256 not in archive (row "));
    // 4 troop frames, 36 tileseta tiles and objects, 3 extra tileseta rows, 15 comtiles rows (17 files,
    // three of them rewritten by tileseta), 2 end screens
    EXPECT_TRUE(contains(c.err, "extract: wrote " + std::to_string(4 + 36 + 3 + 17 + 2) + " sprite PNGs\n"))
        << c.err;

    PngImage troop = read_extractor_png(read_file_text(dir / "art/troops/peasants_01.png"));
    ASSERT_TRUE(troop.ok);
    EXPECT_EQ(troop.at(0, 0)[3], 0);  // the one-colour border is the key
    EXPECT_EQ(troop.at(2, 2)[3], 255);
    // Frame 1 was drawn with index 11, and the fixture palette's red for an index is the index
    // modulo 64.
    EXPECT_EQ(troop.at(2, 2)[0], ex_vga_expand6(11 % 64));
    PngImage grass = read_extractor_png(read_file_text(dir / "art/tiles/grass.png"));
    ASSERT_TRUE(grass.ok);
    EXPECT_EQ(grass.at(0, 0)[3], 255);                // tile sets keep every pixel
    // A comtiles version would have index 100 here, whose red is 100 mod 64 = 36 and not 2.
    EXPECT_EQ(grass.at(1, 1)[0], ex_vga_expand6(2));  // tileseta frame 0, not comtiles frame 0
    EXPECT_TRUE(path_exists(dir / "art/objects/castle_gate.png"));
    EXPECT_TRUE(path_exists(dir / "art/combat/cursor_04.png"));
    PngImage lose = read_extractor_png(read_file_text(dir / "art/ui/end_lose_screen.png"));
    ASSERT_TRUE(lose.ok);
    EXPECT_EQ(lose.width, 8);
}

TEST(EmitGraphics, WithoutTheSecondArchiveTheEndScreensAreSkipped) {
    LoadedArchive a(picture_entries());
    TempDir dir;
    Captured c = capture_err([&] { return ex_emit_graphics(&a.archive, nullptr, dir.path().c_str()); });
    EXPECT_EQ(c.rc, 0);
    // A null second archive is a skip and not an error, which is why the result above is 0.
    EXPECT_TRUE(contains(c.err, "extract: skip 416:endpic.256 (416.CC unavailable)\n"));
    EXPECT_FALSE(path_exists(dir / "art/ui/end_win_screen.png"));
}

TEST(EmitGraphics, PicturesThePackNamesMustBeWritten) {
    LoadedArchive a(picture_entries());
    const struct {
        const char *json;
        int rc;
        const char *err;  // expected in the output, or empty
    } cases[] = {
        // every named picture that the set can produce was written (the cover is another stage's)
        {R"({"sprites": {"peasants": ["art/troops/peasants_00.png"], "cover": "art/ui/puzzle_cover.png"},
             "ending": {"win": "art/ui/end_win_screen.png"}})",
         0, ""},
        {R"({"sprites": {"dragons": {"frames": ["art/troops/dragons_00.png"]}}})", -1,
         "extract: picture art/troops/dragons_00.png named by the pack was not written\n"},
        {R"({"ending": {"hero": "art/ui/end_hero.png"}, "other": "art/ui/splash_logo.png"})", -1,
         "extract: picture art/ui/end_hero.png named by the pack was not written\n"},
    };
    for (auto &c : cases) {
        TempDir dir;
        // The stage takes no path for this document; it looks for game.json in the output folder,
        // so it has to be there before the call.
        dir.write("game.json", c.json);
        Captured r = capture_err([&] { return ex_emit_graphics(&a.archive, nullptr, dir.path().c_str()); });
        EXPECT_EQ(r.rc, c.rc) << c.json;
        // An empty string means there is no text to look for, only the return code.
        if (*c.err) {
            EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        }
        // splash_logo.png stands under a key other than sprites and ending, and pictures named
        // there are not demanded.
        EXPECT_FALSE(contains(r.err, "splash_logo.png named")) << r.err;
    }
    // Nothing at all written is a failure even without the pack's document.
    LoadedArchive pal_only({fixture_mcga(fixture_palette())});
    // A folder without game.json, so the failure comes from the count of written pictures alone.
    TempDir dir;
    EXPECT_EQ(
        capture_err([&] { return ex_emit_graphics(&pal_only.archive, nullptr, dir.path().c_str()); }).rc, -1);
    LoadedArchive none({{"GV.CH", CgBytes(1024, 0)}});
    Captured r = capture_err([&] { return ex_emit_graphics(&none.archive, nullptr, dir.path().c_str()); });
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.err, "extract: MCGA.DRV missing for graphics\n");
}

TEST(EmitSynth, PuzzleCoverAndOverworldFrame) {
    LoadedArchive a({fixture_mcga(fixture_palette())});
    TempDir dir;
    Captured c = capture_err([&] { return ex_emit_synth(&a.archive, dir.path().c_str()); });
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.err, "extract: wrote puzzle_cover (9x6 synthesized)\n");
    PngImage cover = read_extractor_png(read_file_text(dir / "art/ui/puzzle_cover.png"));
    ASSERT_TRUE(cover.ok);
    EXPECT_EQ(cover.width, 9);
    EXPECT_EQ(cover.height, 6);
    const std::vector<uint8_t> pal = fixture_palette();
    // The top left cell has palette index 4; each index takes three palette bytes, so its red is
    // at 12 and its blue at 14.
    EXPECT_EQ(cover.at(0, 0)[0], ex_vga_expand6(pal[4 * 3]));
    EXPECT_EQ(cover.at(0, 0)[2], ex_vga_expand6(pal[4 * 3 + 2]));
    // This cell and (3, 5) have index 0, whose blue is the palette's byte 2.
    EXPECT_EQ(cover.at(8, 0)[2], ex_vga_expand6(pal[2]));
    EXPECT_EQ(cover.at(3, 5)[2], ex_vga_expand6(pal[2]));
    EXPECT_EQ(cover.at(8, 5)[3], 255);

    c = capture_err([&] { return ex_emit_chrome(&a.archive, dir.path().c_str()); });
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.err, "extract: wrote chrome_overworld (320x200 synthesized)\n");
    PngImage frame = read_extractor_png(read_file_text(dir / "art/ui/chrome_overworld.png"));
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 200);
    EXPECT_EQ(frame.at(160, 100)[3], 0);
    // First clear pixel at the top left: the border is 16 pixels wide on the left and 8 high at
    // the top, so x = 15 and y = 7 are still opaque.
    EXPECT_EQ(frame.at(16, 8)[3], 0);
    EXPECT_EQ(frame.at(15, 100)[3], 255);
    EXPECT_EQ(frame.at(160, 7)[3], 255);
    // Studs, and the fixed ring of colours at depth 7..8 (x 7 on the left side, away from the corners).
    auto is_index = [&](const uint8_t *px, int idx) {
        // Compares red, green and blue with the expanded palette colour; alpha is left out.
        return px[0] == ex_vga_expand6(pal[idx * 3]) && px[1] == ex_vga_expand6(pal[idx * 3 + 1]) &&
               px[2] == ex_vga_expand6(pal[idx * 3 + 2]);
    };
    EXPECT_TRUE(is_index(frame.at(24, 7), 69));
    EXPECT_TRUE(is_index(frame.at(304, 16), 69));
    EXPECT_TRUE(is_index(frame.at(296, 192), 69));
    // The colours repeat in this order, which is not ascending. Each lasts two pixels along the
    // side: y 40 and 41 give 24 mod 4 = 0 and index 69, y 42 and 43 give index 70, so the eight
    // rows cover one full round.
    const int ring[4] = {69, 70, 72, 71};
    for (int y = 40; y < 48; ++y)
        EXPECT_TRUE(is_index(frame.at(8, y), ring[((8 + y) / 2) % 4])) << y;

    LoadedArchive none({{"GV.CH", CgBytes(1024, 0)}});
    EXPECT_EQ(capture_err([&] { return ex_emit_synth(&none.archive, dir.path().c_str()); }).err,
              "extract: MCGA.DRV missing for synth\n");
    EXPECT_EQ(capture_err([&] { return ex_emit_chrome(&none.archive, dir.path().c_str()); }).err,
              "extract: MCGA.DRV missing for chrome synth\n");
}

}  // namespace
