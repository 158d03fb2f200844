// Discovery, --pack resolution, zipping a pack folder and removing trees.
#include "pack/pack_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pack/pack_fs.h"
#include "save/save_paths.h"
#include "support/temp_dir.h"

namespace {

// A working folder and a user data folder (set with the override) of our own.
class PackToolsTest : public testing::Test {
  protected:
    // Points the user data folder at tmp/user, so discovery and lookup read only files the test
    // wrote there.
    void SetUp() override { SavePathSetDirOverride((tmp / "user").c_str()); }
    // The override outlives the fixture object, so null takes it away again before the next test.
    void TearDown() override { SavePathSetDirOverride(nullptr); }
    // Has to stay declared before cwd and user: members are initialised in declaration order, and
    // both call tmp.mkdir.
    TempDir tmp;
    std::string cwd = tmp.mkdir("cwd");
    std::string user = tmp.mkdir("user");
};

// Returns the resolved path, or "<false>" when the lookup fails. Output is always captured but
// handed back only if out_text is given. The buffer starts as "unchanged", so a success that wrote
// no path would show in the comparison.
std::string resolve(const char *arg, std::string *out_text = nullptr) {
    char out[512] = "unchanged";
    testing::internal::CaptureStdout();
    bool ok = pack_resolve_arg(arg, out, sizeof out);
    std::string printed = testing::internal::GetCapturedStdout();
    if (out_text) *out_text = printed;
    return ok ? std::string(out) : "<false>";
}

}  // namespace

TEST_F(PackToolsTest, DiscoveryWorkingFolderWinsAndNamesLoseSuffix) {
    tmp.write("cwd/x.tallowmark", "1");
    tmp.write("cwd/.tallowmark", "2");
    tmp.write("cwd/readme.txt", "3");
    tmp.write("user/x.tallowmark", "4");
    tmp.write("user/y.tallowmark", "5");
    ScopedCwd in(cwd);
    PackListEntry *list = nullptr;
    int n = pack_discover(&list);
    std::vector<std::pair<std::string, std::string>> rows;
    // Name and path are copied into strings because the list is freed before the checks.
    for (int i = 0; i < n; ++i) rows.emplace_back(list[i].name, list[i].path);
    free(list);
    // Sorting makes the checks independent of the order in which the folders are listed; the empty
    // name comes first.
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), 3u);
    // Four files carry the suffix but three rows remain: the user folder's x is hidden by the one
    // in the working folder. A file called just ".tallowmark" is listed with an empty name.
    EXPECT_EQ(rows[0], std::make_pair(std::string(""), std::string("./.tallowmark")));
    EXPECT_EQ(rows[1], std::make_pair(std::string("x"), std::string("./x.tallowmark")));
    EXPECT_EQ(rows[2], std::make_pair(std::string("y"), user + "/y.tallowmark"));
    EXPECT_EQ(pack_discover(nullptr), 0);
}

TEST_F(PackToolsTest, ResolveOrder) {
    tmp.write("cwd/x.tallowmark", "");
    tmp.mkdir("cwd/x");
    tmp.mkdir("cwd/f");
    tmp.write("user/f.tallowmark", "");
    tmp.write("user/u", "");
    ScopedCwd in(cwd);
    std::string printed;
    // Both ./x.tallowmark and the folder ./x exist; within one folder the name with the suffix is
    // tried first.
    EXPECT_EQ(resolve("x"), "./x.tallowmark");
    EXPECT_EQ(resolve("f"), "./f");  // a folder in the working folder beats the user folder
    EXPECT_EQ(resolve("u"), user + "/u");
    // An argument that already has the suffix is used as it stands, which is why no "./" is put in
    // front.
    EXPECT_EQ(resolve("x.tallowmark"), "x.tallowmark");
    EXPECT_EQ(resolve("u.tallowmark", &printed), "<false>");  // a path: no folder is searched
    EXPECT_EQ(printed, "pack: not found: u.tallowmark\n");
    EXPECT_EQ(resolve("packs/x.tallowmark", &printed), "<false>");
    EXPECT_EQ(printed, "pack: not found: packs/x.tallowmark\n");
    EXPECT_EQ(resolve("none", &printed), "<false>");
    EXPECT_EQ(printed, "pack: 'none' not found in cwd, user data dir, or <exe>/assets\n");
    EXPECT_EQ(resolve("", &printed), "<false>");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(resolve(nullptr), "<false>");
}

TEST_F(PackToolsTest, ZipDirRoundTripsAndSkipsWhatIsNotPackData) {
    tmp.write("src/game.json", R"({"pack_id":"z"})");
    tmp.write("src/art/a.png", std::string(5000, 'a'));
    tmp.write("src/art/old.psd/b.png", "in a skipped folder");
    // A file of no bytes must still become an entry: reading it back gives a pointer that is not
    // null, unlike a missing file.
    tmp.write("src/empty", "");
    tmp.write("outside/secret", "not for the pack");
    ASSERT_EQ(symlink((tmp / "outside/secret").c_str(), (tmp / "src/link").c_str()), 0);
    // Opening a pipe for reading blocks until a writer comes, so zipping would hang here if it
    // tried to read this one.
    ASSERT_EQ(mkfifo((tmp / "src/pipe").c_str(), 0600), 0);
    std::string zip = tmp / "out.tallowmark";
    ASSERT_TRUE(pack_zip_dir((tmp / "src").c_str(), zip.c_str()));

    testing::internal::CaptureStdout();
    Pack *zipped = pack_open(zip.c_str());
    Pack *folder = pack_open((tmp / "src").c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_NE(zipped, nullptr);
    ASSERT_NE(folder, nullptr);
    size_t size = 0;
    EXPECT_NE(pack_read(zipped, "art/a.png", &size), nullptr);
    EXPECT_EQ(size, 5000u);
    EXPECT_NE(pack_read(zipped, "empty", &size), nullptr);
    EXPECT_EQ(pack_read(zipped, "art/old.psd/b.png", &size), nullptr);
    // The folder pack does find this file, so its absence from the zip comes from the zipping and
    // not from the lookup.
    EXPECT_NE(pack_read(folder, "art/old.psd/b.png", &size), nullptr);
    EXPECT_EQ(pack_read(zipped, "link", &size), nullptr);
    EXPECT_EQ(pack_read(zipped, "pipe", &size), nullptr);
    EXPECT_STREQ(pack_id(zipped), "z");
    pack_close(zipped);
    pack_close(folder);
}

TEST_F(PackToolsTest, FailedZipLeavesTheOldPackAlone) {
    // A file already stands at the target path; after each failed attempt its text must be the
    // same as before.
    std::string zip = tmp.write("out.tallowmark", "the old pack");
    struct Case {
        const char *name;
        std::string dir;
        const char *printed;
    };
    tmp.write("bad/game.json", "{}");
    // The entry name is 200 + 1 + 60 = 261 characters long, while each part stays under the usual
    // 255 limit for a file name, so the file itself can be created.
    tmp.write("bad/" + std::string(200, 'd') + "/" + std::string(60, 'f'), "name too long for a zip entry");
    tmp.mkdir("empty/sub");
    const Case cases[] = {
        {"entry name too long", tmp / "bad", ""},
        {"nothing to zip", tmp / "empty", "pack: nothing to zip in %D\n"},
        {"missing folder", tmp / "missing", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(pack_zip_dir(c.dir.c_str(), zip.c_str()));
        std::string printed = testing::internal::GetCapturedStdout();
        std::string want = c.printed;
        // The folder's path is known only at run time, so %D in the expected text is replaced by
        // it here.
        if (auto at = want.find("%D"); at != std::string::npos) want.replace(at, 2, c.dir);
        EXPECT_EQ(printed, want);
        EXPECT_EQ(read_file_text(zip), "the old pack");
    }
    testing::internal::CaptureStdout();
    tmp.write("good/game.json", "{}");
    // The source folder is good this time, so the failure comes from the target, whose parent
    // folders do not exist.
    EXPECT_FALSE(pack_zip_dir((tmp / "good").c_str(), (tmp / "no/such/dir/x.zip").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "pack: cannot create " + (tmp / "no/such/dir/x.zip") + "\n");
    EXPECT_FALSE(pack_zip_dir(nullptr, zip.c_str()));
}

TEST_F(PackToolsTest, RmtreeRemovesTreeButNotWhatLinksPointAt) {
    tmp.write("victim/keep.txt", "keep");
    tmp.write("tree/a/b/c.txt", "c");
    tmp.write("tree/d.txt", "d");
    // The link inside the tree leads to a folder outside it. Following it would delete
    // victim/keep.txt, so the link itself has to be removed instead.
    ASSERT_EQ(symlink((tmp / "victim").c_str(), (tmp / "tree/a/link").c_str()), 0);
    EXPECT_TRUE(pack_rmtree((tmp / "tree").c_str()));
    EXPECT_FALSE(path_exists(tmp / "tree"));
    EXPECT_EQ(read_file_text(tmp / "victim/keep.txt"), "keep");

    // A single file counts as a tree too. A missing path, an empty one, the root folder and null
    // all return false.
    EXPECT_TRUE(pack_rmtree(tmp.write("single", "x").c_str()));
    EXPECT_FALSE(pack_rmtree((tmp / "does-not-exist").c_str()));
    EXPECT_FALSE(pack_rmtree(""));
    EXPECT_FALSE(pack_rmtree("/"));
    EXPECT_FALSE(pack_rmtree(nullptr));
}
