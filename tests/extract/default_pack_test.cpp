// The default pack the build makes from the synthetic classic files: its
// layout, a map's size, a tune against its notes, and that the program loads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "extract/emit_fixture.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_io.h"
#include "extract/extract.h"
#include "extract/pack_check.h"

namespace fs = std::filesystem;

namespace {

// Compares the pack that the build wrote to disk with the classic files it was made from, and runs
// the extractor again on incomplete inputs. The tests only read the built files; damaged copies
// and their output go to temporary folders. Each test starts with REQUIRE_PACK, which skips it
// when the build left no pack. The expected length of the walk tune is worked out here from the
// notes in the unpacked executable, so the WAV is checked against a second calculation.
const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";
const std::string kClassic = TALLOWMARK_BINARY_DIR "/classic";

bool pack_built() {
    return fs::exists(kPack + "/game.json") && fs::exists(kClassic + "/GV.EXE");
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would run on.
#define REQUIRE_PACK() \
    if (!pack_built()) GTEST_SKIP() << "the build made no default pack in " << kPack

TEST(DefaultPack, ArtFoldersHoldTheirPictures) {
    REQUIRE_PACK();
    std::map<std::string, int> counts;
    for (auto &e : fs::directory_iterator(kPack + "/art")) {
        int n = 0;
        for (auto &f : fs::directory_iterator(e.path()))
            n += f.path().extension() == ".png" ? 1 : 0;
        counts[e.path().filename().string()] = n;
    }
    // ui: 41 from the picture set and the two synthesized pictures
    const std::map<std::string, int> want = {{"troops", 100}, {"villains", 68}, {"classes", 4},
                                             {"tiles", 56},   {"objects", 16},  {"combat", 15},
                                             {"sprites", 8},  {"ui", 43},       {"font", 1}};
    // Comparing whole maps also catches a missing or an extra folder, not just a wrong count.
    EXPECT_EQ(counts, want);
}

TEST(DefaultPack, MapsAreAHeaderLineAndSixtyFourRows) {
    REQUIRE_PACK();
    for (const char *zone : {"continentia", "forestria", "archipelia", "saharia"}) {
        std::string text = read_file_text(kPack + "/maps/" + zone + ".dat");
        std::string header = "# " + std::string(zone) + " 64x64\n";
        // A row is 64 cells and a newline, 65 bytes. The test stops here on a wrong size, so the
        // row loop below can index without running past the end.
        ASSERT_EQ(text.size(), header.size() + 64 * 65) << zone;
        EXPECT_EQ(text.substr(0, header.size()), header);
        for (int row = 0; row < 64; ++row) {
            size_t at = header.size() + row * 65;
            EXPECT_EQ(text[at + 64], '\n') << zone << " row " << row;
            // A newline among the cells would mean one short and one long row that still add up to
            // the right size.
            EXPECT_EQ(text.substr(at, 64).find('\n'), std::string::npos) << zone << " row " << row;
        }
    }
    // The header "# continentia 64x64" with its newline is 20 bytes, and 64 rows of 65 are 4160.
    EXPECT_EQ(fs::file_size(kPack + "/maps/continentia.dat"), 4180u);
}

// The walk tune's notes read straight from the unpacked executable: tables
// around the note-length signature, tunes from the base that lines them up.
size_t walk_samples_from_notes(const unsigned char *exe, size_t size) {
    // These bytes are also the first eight entries of the length table, which is why lengths are
    // later read from d itself.
    static const unsigned char sig[16] = {0xD0, 0x07, 0xE8, 0x03, 0xF4, 0x01, 0xFA, 0x00,
                                          0x7D, 0x00, 0x3E, 0x00, 0x1F, 0x00, 0x0F, 0x00};
    size_t d = 0;
    while (d + 16 <= size && memcmp(exe + d, sig, 16) != 0)
        ++d;
    // From d come 16 lengths and then ten tune offsets, two bytes each, 52 bytes in all. If the
    // signature isn't found, d stops near the end and this check fails.
    EXPECT_LT(d + 52, size);
    auto u16 = [&](size_t at) { return size_t(exe[at] | (exe[at + 1] << 8)); };
    long best = -1;
    // Tries each base within 1024 bytes either side of d - 13297.
    for (long b = long(d) - 14321; b <= long(d) - 12273; ++b) {
        bool ok = true;
        for (int i = 1; i <= 9 && ok; ++i) {
            long pos = b + long(u16(d + 32 + 2 * i));
            // Each tune ends in 255, so with the right base the byte just before tunes 1 to 9 is
            // 255. Tune 0 has no tune before it and is left out.
            ok = pos >= 1 && pos <= long(size) && exe[pos - 1] == 255;
        }
        // Of several bases that fit, the one nearest the usual distance wins; on a tie the lower
        // one stays, as it was found first.
        if (ok && (best < 0 || labs(b - (long(d) - 13297)) < labs(best - (long(d) - 13297)))) best = b;
    }
    EXPECT_GE(best, 0);
    size_t samples = 0;
    // A note is two bytes, the second being its length index. The walk ends at 255, at the end of
    // the image or after 256 notes.
    for (size_t p = size_t(best) + u16(d + 32), n = 0; n < 256 && p + 1 < size && exe[p] != 255;
         p += 2, ++n) {
        size_t ms = exe[p + 1] <= 15 ? u16(d + 2 * exe[p + 1]) : 0;
        // Rounded for each note and not on the total: 31 ms is 683.55 samples and counts as 684.
        samples += (ms * 22050 + 500) / 1000;
    }
    return samples;
}

TEST(DefaultPack, WalkTuneHoldsOneSampleRunPerNote) {
    REQUIRE_PACK();
    size_t file_size = 0;
    unsigned char *file = ex_read_file((kClassic + "/GV.EXE").c_str(), &file_size);
    ASSERT_NE(file, nullptr);
    unsigned char *exe = nullptr;
    size_t exe_size = 0;
    // Captured only to keep the unpacker's messages out of the test output.
    testing::internal::CaptureStderr();
    int rc = ex_unpack_gv_exe(file, file_size, &exe, &exe_size);
    testing::internal::GetCapturedStderr();
    free(file);
    ASSERT_EQ(rc, 0);
    size_t want = walk_samples_from_notes(exe, exe_size);
    free(exe);
    EXPECT_GT(want, 0u);
    std::string wav = read_file_text(kPack + "/audio/tune_walk.wav");
    ASSERT_GE(wav.size(), 44u);
    // After the 44-byte header the file holds two bytes per sample.
    EXPECT_EQ(wav.size() - 44, want * 2);
}

TEST(DefaultPack, LoadsAndNamesOnlyFilesItHolds) {
    REQUIRE_PACK();
    pack_check_loads_and_is_whole(kPack);
}

// The generated files with damage: no second archive, or no continents.
TEST(DefaultPack, GeneratedFilesWithoutTheEndScreensOrTheContinents) {
    REQUIRE_PACK();
    TempDir no_416, no_land;
    for (const char *f : {"GV.EXE", "256.CC"})
        fs::copy_file(kClassic + "/" + f, no_416 / f);
    fs::copy_file(kClassic + "/GV.EXE", no_land / "GV.EXE");
    fs::copy_file(kClassic + "/416.CC", no_land / "416.CC");
    {
        std::string image = read_file_text(kClassic + "/256.CC");
        CcArchive a{};
        testing::internal::CaptureStderr();
        ASSERT_EQ(ex_cc_load(reinterpret_cast<const unsigned char *>(image.data()), image.size(), &a), 0);
        testing::internal::GetCapturedStderr();
        std::vector<CgCcEntry> kept;
        // Rebuilds 256.CC without LAND.ORG. The entries are copied into kept, so they outlive the
        // ex_cc_free below.
        for (int i = 0; i < a.count; ++i)
            if (a.entries[i].data && strcmp(a.entries[i].name, "LAND.ORG") != 0)
                kept.push_back(
                    {a.entries[i].name, CgBytes(a.entries[i].data, a.entries[i].data + a.entries[i].size)});
        // Exactly one entry may be gone; this also fails if LAND.ORG was not there to begin with.
        EXPECT_EQ(kept.size(), size_t(a.count - 1));
        ex_cc_free(&a);
        CgBytes cc;
        std::string error;
        ASSERT_TRUE(cg_cc_write(kept, &cc, &error)) << error;
        ASSERT_TRUE(fixture_write_bytes(no_land / "256.CC", cc));
    }
    TempDir out_a, out_b;
    testing::internal::CaptureStderr();
    int rc_a = extract_run(no_416.path().c_str(), out_a.path().c_str());
    std::string err_a = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    int rc_b = extract_run(no_land.path().c_str(), out_b.path().c_str());
    std::string err_b = testing::internal::GetCapturedStderr();
    // A missing 416.CC is only reported: the run succeeds and leaves out the end screens but still
    // writes the other pictures.
    EXPECT_EQ(rc_a, 0) << err_a;
    EXPECT_NE(err_a.find("extract: 416.CC missing, endpic frames will be skipped\n"), std::string::npos);
    EXPECT_FALSE(path_exists(out_a / "art/ui/end_win_screen.png"));
    EXPECT_TRUE(path_exists(out_a / "art/ui/chrome_overworld.png"));
    // Missing continents make the run fail, yet the end screen and the walk tune are still
    // written, so one failed part does not stop the others.
    EXPECT_EQ(rc_b, 1);
    EXPECT_NE(err_b.find("extract: LAND.ORG not found\n"), std::string::npos);
    EXPECT_FALSE(path_exists(out_b / "maps/continentia.dat"));
    EXPECT_TRUE(path_exists(out_b / "art/ui/end_win_screen.png"));
    EXPECT_TRUE(path_exists(out_b / "audio/tune_walk.wav"));
}

}  // namespace
