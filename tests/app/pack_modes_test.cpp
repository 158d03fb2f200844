// The one-shot pack modes and the first-run extraction, run through the real
// binary where the exit status and the printed lines matter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/pack_modes.h"
#include "extract/emit_fixture.h"
#include "support/complete_pack.h"
#include "support/run_exe.h"
#include "support/temp_dir.h"

namespace {

// Builds throwaway folders, starts the program in them with one mode's arguments, and checks the
// exit status, the printed text and the files left behind. A run that works exits with 0, one that
// fails on its input or output with 1, and an extraction that finds no GV.EXE with 2. The
// extraction runs get an XDG_DATA_HOME inside the same temporary folder, so the pack file lands
// where the test can look for it. The last test calls shell_pack_file_id in process, because only
// the chosen name matters there.
TEST(PackDirMode, ZipsAFolderOrSaysWhatItCouldNotWrite) {
    TempDir dir;
    dir.write("src/game.json", R"({"pack_id": "tiny", "pack_name": "Tiny"})");
    dir.write("src/art/a.png", "not really a picture");
    ExeRun ok = run_tallowmark({"--pack-dir", dir / "src", dir / "tiny.tallowmark"});
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_TRUE(path_exists(dir / "tiny.tallowmark"));

    // The source folder is what is missing here, yet the message names the output file.
    ExeRun bad = run_tallowmark({"--pack-dir", dir / "absent", dir / "out.tallowmark"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("pack-dir: failed to write " + (dir / "out.tallowmark") + "\n"), std::string::npos)
        << bad.out;
}

TEST(ExtractMode, WithoutTheClassicExecutableItExitsWithTwo) {
    TempDir dir;
    dir.mkdir("legacy/bin");
    // Another classic file in legacy/bin is not enough: GV.EXE alone decides whether the
    // extraction begins.
    dir.write("legacy/bin/256.CC", "x");
    for (auto args : {std::vector<std::string>{"--extract"}, {"--extract", "--out-dir", "loose"}}) {
        // The run's working folder is the temporary one, since legacy/bin, the current directory
        // and "loose" are all relative to it.
        ExeRun r = run_tallowmark(args, dir.path(), {"XDG_DATA_HOME=" + (dir / "data")});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(
            r.out,
            "extract: GV.EXE not found. Place your game files in legacy/bin/ or in the current directory.\n");
        EXPECT_FALSE(path_exists(dir / "loose"));
    }
}

TEST(ExtractMode, AFailedFirstRunLeavesNoWorkFolderAndFollowsNoLink) {
    TempDir dir;
    // The file exists, so the search succeeds and the run fails later, on the size. That is why
    // the status is 1 and not 2.
    dir.write("GV.EXE", "MZ but far too short");
    // A link planted where the work folder goes must not lead the writes elsewhere.
    dir.write("elsewhere/keep.txt", "keep");
    dir.mkdir("data/Tallowmark");
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "data/Tallowmark/.tmp-extract").c_str()), 0);
    ExeRun r = run_tallowmark({"--extract"}, dir.path(), {"XDG_DATA_HOME=" + (dir / "data")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("extract: GV.EXE too small"), std::string::npos) << r.err;
    // A link left in place would still lead to the existing folder "elsewhere", so this also
    // catches a run that did not remove it.
    EXPECT_FALSE(path_exists(dir / "data/Tallowmark/.tmp-extract"));
    // Clearing the work folder has to remove the link itself and not the files it points to.
    EXPECT_EQ(read_file_text(dir / "elsewhere/keep.txt"), "keep");
    EXPECT_FALSE(path_exists(dir / "data/Tallowmark/garnovel.tallowmark"));
}

TEST(ExtractMode, FirstRunZipsIntoTheUserDataFolderAndOutDirWritesALooseTree) {
    TempDir dir;
    dir.mkdir("legacy/bin");
    ASSERT_TRUE(fixture_classic_files(dir / "legacy/bin", true, true));
    const std::string data = dir / "data/Tallowmark";
    ExeRun first = run_tallowmark({"--extract"}, dir.path(), {"XDG_DATA_HOME=" + (dir / "data")});
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("extract: wrote " + data + "/garnovel.tallowmark\n"), std::string::npos)
        << first.out;
    EXPECT_TRUE(path_exists(data + "/garnovel.tallowmark"));
    EXPECT_FALSE(path_exists(data + "/.tmp-extract"));
    {
        // The pack file is a whole pack the program can load.
        ScopedResources res;
        PackLoad load = complete_pack_load(data + "/garnovel.tallowmark", res.get());
        EXPECT_TRUE(load.ok) << load.out;
        // A pack that loads but prints a complaint fails here as well.
        EXPECT_EQ(load.out, "");
    }
    // The tree is extracted into the work folder first and zipped from there, so this line names a
    // folder that is gone by the time the program ends.
    EXPECT_NE(first.err.find("extract: done -> " + data + "/.tmp-extract\n"), std::string::npos);

    // The classic files in the current folder serve when legacy/bin has none.
    TempDir here;
    ASSERT_TRUE(fixture_classic_files(here.path(), true, true));
    ExeRun loose =
        run_tallowmark({"--extract", "--out-dir", "pack"}, here.path(), {"XDG_DATA_HOME=" + (here / "data")});
    EXPECT_EQ(loose.status, 0) << loose.out << loose.err;
    EXPECT_TRUE(path_exists(here / "pack/game.json"));
    EXPECT_TRUE(path_exists(here / "pack/art/troops/peasants_00.png"));
    // With --out-dir the loose tree is the whole result, and no pack file is made in the user data
    // folder.
    EXPECT_FALSE(path_exists(here / "data/Tallowmark/garnovel.tallowmark"));
    EXPECT_EQ(loose.out.find("extract: wrote"), std::string::npos) << loose.out;

    // --save-dir moves the user data folder, and with it the pack file.
    ExeRun moved = run_tallowmark({"--save-dir", here / "saves", "--extract"}, here.path(),
                                  {"XDG_DATA_HOME=" + (here / "data")});
    EXPECT_EQ(moved.status, 0) << moved.out << moved.err;
    // The folder given is used as it stands, with no Tallowmark folder added below it.
    EXPECT_TRUE(path_exists(here / "saves/garnovel.tallowmark"));
    EXPECT_FALSE(path_exists(here / "saves/.tmp-extract"));
    EXPECT_FALSE(path_exists(here / "data/Tallowmark/garnovel.tallowmark"));
}

TEST(ExtractMode, PackFileIdMustBeOneSafeName) {
    // The id becomes a file name in the user data folder, so a separator or a leading dot makes
    // the function fall back to "garnovel".
    const struct {
        const char *game_json;
        const char *id;
    } cases[] = {
        {R"({"pack_id": "heathmoor", "pack_name": "Heathmoor"})", "heathmoor"},
        {R"({"pack_id": "../../.config/evil", "pack_name": "Evil"})", "garnovel"},
        {R"({"pack_id": "a/b", "pack_name": "Slash"})", "garnovel"},
        {R"({"pack_id": ".hidden", "pack_name": "Hidden"})", "garnovel"},
        // no id of its own: the work folder's name would become a hidden file
        {R"({"pack_name": "Nameless"})", "garnovel"},
    };
    for (auto &c : cases) {
        TempDir dir;
        dir.write(".tmp-extract/game.json", c.game_json);
        // Starting from an empty string, a call that wrote nothing would fail the comparison.
        char id[64] = "";
        testing::internal::CaptureStdout();
        shell_pack_file_id((dir / ".tmp-extract").c_str(), id, sizeof id);
        testing::internal::GetCapturedStdout();
        EXPECT_STREQ(id, c.id) << c.game_json;
    }
    char id[64] = "";
    testing::internal::CaptureStdout();
    // A folder that does not exist gets the same fallback name.
    shell_pack_file_id("/nonexistent/folder", id, sizeof id);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(id, "garnovel");
}

}  // namespace
