// The extractor driver on complete and damaged sets of classic inputs: the
// pack layout it writes, what fails the run and what does not.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "extract/emit_fixture.h"
#include "extract/extract.h"
#include "extract/pack_check.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the extractor in process on generated inputs and judges it by its return code, its error
// output and the files it leaves. `extract` wraps the call and captures stderr, and the tests
// compare the outcome with a shared file list and with file counts per art folder. Each test works
// in temporary folders of its own. Between them they cover a full run, a run without each of two
// inputs, a repeated run, and inputs or output paths that stop the run before it writes a pack.
struct RunResult {
    int rc;
    std::string err;
};

RunResult extract(const std::string &in, const std::string &out) {
    // Capture has to start before the run and be collected after it. Collecting also ends the
    // capture, which matters because googletest allows only one per stream at a time.
    testing::internal::CaptureStderr();
    int rc = extract_run(in.c_str(), out.c_str());
    return {rc, testing::internal::GetCapturedStderr()};
}

// Looks one level deep: files directly under `art` are ignored and an empty folder counts as 0. A
// missing `art` folder throws, which fails the test.
std::map<std::string, int> files_per_art_folder(const std::string &pack) {
    std::map<std::string, int> counts;
    for (auto &e : fs::directory_iterator(pack + "/art")) {
        if (!e.is_directory()) continue;
        int n = 0;
        for (auto &f : fs::directory_iterator(e.path()))
            n += f.is_regular_file() ? 1 : 0;
        counts[e.path().filename().string()] = n;
    }
    return counts;
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Every complete run must produce these. Paths starting with `maps/` double as the list of files
// that a run without the continents must not produce.
const char *const kLayoutFiles[] = {
    "game.json",
    "strings/en.json",
    "palettes/palette.bin",
    "art/font/gv-font.png",
    "maps/continentia.dat",
    "maps/forestria.dat",
    "maps/archipelia.dat",
    "maps/saharia.dat",
    "audio/tune_walk.wav",
    "audio/tune_bump.wav",
    "audio/tune_victory.wav",
    "audio/tune_chest.wav",
    "audio/tune_defeat.wav",
    "art/ui/puzzle_cover.png",
    "art/ui/chrome_overworld.png",
};

TEST(ExtractRun, CompleteInputsWriteTheWholeLayout) {
    TempDir in, out;
    // The first flag supplies the second archive, 416.CC, and the second supplies the continents
    // in LAND.ORG; later tests switch off one at a time.
    ASSERT_TRUE(fixture_classic_files(in.path(), true, true));
    RunResult r = extract(in.path(), out.path());
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(has(r.err, "extract: 416.CC -> 1 entries\n")) << r.err;
    EXPECT_TRUE(has(r.err, "extract: done -> " + out.path() + "\n"));
    for (const char *f : kLayoutFiles)
        EXPECT_TRUE(path_exists(out / f)) << f;
    // The whole map is compared, so an extra file or an unexpected folder fails as surely as a
    // missing one.
    const std::map<std::string, int> want = {{"troops", 100}, {"villains", 68}, {"classes", 4},
                                             {"tiles", 56},   {"objects", 16},  {"combat", 15},
                                             {"sprites", 8},  {"ui", 43},       {"font", 1}};
    EXPECT_EQ(files_per_art_folder(out.path()), want);
    EXPECT_EQ(fs::file_size(out / "maps/continentia.dat"), 20u + 64 * 65);
    // The strings live in their own file, not in game.json.
    cJSON *doc = cJSON_Parse(read_file_text(out / "game.json").c_str());
    // Stopping here matters: cJSON finds no member in a null document, so a file that does not
    // parse would pass the next check.
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(doc, "strings"), nullptr);
    cJSON_Delete(doc);
    cJSON *strings = cJSON_Parse(read_file_text(out / "strings/en.json").c_str());
    EXPECT_NE(strings, nullptr);
    cJSON_Delete(strings);
    // Beyond the file list, the pack must load without diagnostics and contain the files it names.
    pack_check_loads_and_is_whole(out.path());
}

TEST(ExtractRun, WithoutTheSecondArchiveOnlyTheEndScreensAreMissing) {
    TempDir in, out;
    ASSERT_TRUE(fixture_classic_files(in.path(), false, true));
    RunResult r = extract(in.path(), out.path());
    // The missing archive is reported on stderr but does not fail the run.
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(has(r.err, "extract: 416.CC missing, endpic frames will be skipped\n"));
    for (const char *f : kLayoutFiles)
        EXPECT_TRUE(path_exists(out / f)) << f;
    // Two fewer than the 43 of a complete run, matching the two end screens checked below.
    EXPECT_EQ(files_per_art_folder(out.path())["ui"], 41);
    EXPECT_FALSE(path_exists(out / "art/ui/end_win_screen.png"));
    EXPECT_FALSE(path_exists(out / "art/ui/end_lose_screen.png"));
}

// Every array under a key named `key` anywhere in the document.
void arrays_named(const cJSON *node, const char *key, std::vector<const cJSON *> *out) {
    // A null node has no children to visit. The search goes on inside arrays that matched, so
    // nested ones are found too. The collected pointers belong to the document and die with it.
    for (const cJSON *c = node ? node->child : nullptr; c; c = c->next) {
        if (c->string && !strcmp(c->string, key) && cJSON_IsArray(c)) out->push_back(c);
        arrays_named(c, key, out);
    }
}

// One failed stage turns the return code to 1 and suppresses the closing "done" line, yet the
// stages that do not need the continents still write their files.
TEST(ExtractRun, WithoutTheContinentsTheMapsStageFailsAndTheRestIsWritten) {
    TempDir in, out;
    ASSERT_TRUE(fixture_classic_files(in.path(), true, false));
    RunResult r = extract(in.path(), out.path());
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(has(r.err, "extract: LAND.ORG not found\n"));
    EXPECT_TRUE(has(r.err, "extract: one or more stages failed\n"));
    EXPECT_FALSE(has(r.err, "extract: done"));
    for (const char *f : kLayoutFiles) {
        // One comparison covers both halves: map files must be absent and all others present.
        bool is_map = !strncmp(f, "maps/", 5);
        EXPECT_EQ(path_exists(out / f), !is_map) << f;
    }
    EXPECT_EQ(files_per_art_folder(out.path())["troops"], 100);
    cJSON *doc = cJSON_Parse(read_file_text(out / "game.json").c_str());
    ASSERT_NE(doc, nullptr);
    for (const char *key : {"chests", "wandering_armies"}) {
        std::vector<const cJSON *> arrays;
        arrays_named(doc, key, &arrays);
        // At least one array must exist under the key, or the loop below would pass without
        // checking anything.
        EXPECT_FALSE(arrays.empty()) << key;
        for (const cJSON *a : arrays)
            EXPECT_EQ(cJSON_GetArraySize(a), 0) << key;
    }
    // Deleted last, because the arrays inspected above point into this document.
    cJSON_Delete(doc);
}

TEST(ExtractRun, ASecondRunOverwritesEveryFile) {
    TempDir in, out;
    ASSERT_TRUE(fixture_classic_files(in.path(), true, true));
    ASSERT_EQ(extract(in.path(), out.path()).rc, 0);
    // Holds the full contents by path, as the reference for the second run.
    std::map<std::string, std::string> first;
    for (auto &e : fs::recursive_directory_iterator(out.path()))
        if (e.is_regular_file()) first[e.path().string()] = read_file_text(e.path().string());
    // Every file is replaced by junk, so one that the second run skipped would still read "stale".
    // Each stream closes at the end of its turn, before the extractor runs again.
    for (auto &[path, data] : first) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << "stale";
    }
    ASSERT_EQ(extract(in.path(), out.path()).rc, 0);
    // Equal contents also show that the same inputs give the same pack each time.
    for (auto &[path, data] : first)
        EXPECT_EQ(read_file_text(path), data) << path;
}

TEST(ExtractRun, MissingOrBrokenInputsStopAtOnce) {
    TempDir good;
    ASSERT_TRUE(fixture_classic_files(good.path(), false, true));
    const struct {
        const char *remove;     // input file taken away, or null
        const char *overwrite;  // input file replaced by junk, or null
        const char *err;
    } cases[] = {
        {"GV.EXE", nullptr, "extract: cannot open "},
        {"256.CC", nullptr, "extract: cannot open "},
        {nullptr, "GV.EXE", "extract: not an MZ executable\n"},
        {nullptr, "256.CC", "extract_lzw: archive directory truncated\n"},
    };
    for (auto &c : cases) {
        TempDir in, out;
        // Each case starts from intact copies in a new folder, so damage does not carry over.
        for (const char *f : {"GV.EXE", "256.CC"})
            fs::copy_file(good / f, in / f);
        if (c.remove) fs::remove(in / c.remove);
        // The same 600 bytes of junk serve for both files, and each must be refused with its own
        // message.
        if (c.overwrite) in.write(c.overwrite, std::string(600, '\x05'));
        RunResult r = extract(in.path(), out.path());
        EXPECT_EQ(r.rc, 1) << c.err;
        EXPECT_TRUE(has(r.err, c.err)) << r.err;
        // The run has to stop before the pack's main file is written.
        EXPECT_FALSE(path_exists(out / "game.json"));
    }
    RunResult r = extract(good.path(), "");
    EXPECT_EQ(r.rc, 1);
    // This is where the file would land if an empty folder name were simply joined with a slash.
    EXPECT_FALSE(path_exists("/game.json"));

    // A folder whose paths would not fit is refused, never cut short to another place.
    TempDir out;
    // Each folder name stays below the usual limit of 255 characters for a single name, so it is
    // the length of the whole path that gets refused.
    const std::string deep = out / (std::string(250, 'a') + "/" + std::string(250, 'b'));
    r = extract(good.path(), deep);
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(has(r.err, "extract: path too long: " + deep + "/strings\n")) << r.err;
    // Not even the first of the two nested folders may be created.
    EXPECT_TRUE(fs::is_empty(out.path()));
}

}  // namespace
