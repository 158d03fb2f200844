// The user data folder, save slot paths and the executable's folder.
#include "save/save_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace {

// These tests point the path functions at a temporary folder, through environment variables or the
// override, and check where the paths lead. Most calls go through two helpers that catch what the
// call prints, so a test can compare the success flag, the path and the message together. The
// override outlives a single call, so the fixture clears it after each test; otherwise the
// environment would no longer decide the result in the next one.
struct Result {
    bool ok;
    std::string path;
    std::string printed;
};

Result get_dir() {
    char buf[1024] = "";
    testing::internal::CaptureStdout();
    bool ok = SavePathGetDir(buf, sizeof buf);
    return {ok, buf, testing::internal::GetCapturedStdout()};
}

// On refusal the path is replaced by an empty string, whatever the buffer holds, so a table row
// with an empty expected path can be compared directly.
Result get_slot(const char *pack_id, int slot) {
    char buf[1024] = "";
    testing::internal::CaptureStdout();
    bool ok = SavePathGetSlot(pack_id, slot, buf, sizeof buf);
    return {ok, ok ? buf : "", testing::internal::GetCapturedStdout()};
}

class SavePathTest : public testing::Test {
  protected:
    void TearDown() override { SavePathSetDirOverride(nullptr); }
    TempDir tmp;
};

}  // namespace

TEST_F(SavePathTest, UserFolderFromXdgThenHome) {
    {
        // Both variables are set here, so the result shows that XDG_DATA_HOME wins over HOME.
        ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").c_str());
        ScopedEnv home("HOME", (tmp / "home").c_str());
        Result r = get_dir();
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.path, tmp / "xdg/Tallowmark");
        EXPECT_TRUE(path_exists(r.path));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (tmp / "home").c_str());
        Result r = get_dir();
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.path, tmp / "home/.local/share/Tallowmark");
        EXPECT_TRUE(path_exists(r.path));
    }
    {
        // A relative XDG_DATA_HOME counts as unset. With no HOME either there is no base folder,
        // and the call fails without printing.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnv home("HOME", nullptr);
        Result r = get_dir();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.printed, "");
        EXPECT_FALSE(get_slot("p", 0).ok);
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (tmp / "home2").c_str());
        // A plain file sits where the folder should go, so creation fails, and this kind of
        // failure does print a message.
        tmp.write("home2/.local/share/Tallowmark", "a file in the way");
        Result r = get_dir();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.printed, "SavePathGetDir: cannot create " + (tmp / "home2/.local/share/Tallowmark") + "\n");
    }
}

TEST_F(SavePathTest, SlotsPerPackUnderTheUserFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").c_str());
    const std::string saves = tmp / "xdg/Tallowmark/saves/";
    const struct {
        const char *pack_id;
        int slot;
        std::string want;  // empty: refused
    } cases[] = {
        {"garnovel", 0, saves + "garnovel/save_0.dat"},
        {"garnovel", 9, saves + "garnovel/save_9.dat"},
        // An id that is no safe folder name gets "_" and the hex of its 64-bit
        // FNV-1a hash: a folder of its own, never one shared with other packs.
        {"", 3, saves + "_cbf29ce484222325/save_3.dat"},
        {nullptr, 3, saves + "_cbf29ce484222325/save_3.dat"},
        {"../../x", 1, saves + "_0e455557190c67fd/save_1.dat"},
        {"a/b", 1, saves + "_e620c3190468cf61/save_1.dat"},
        {"..", 1, saves + "_07da1a07b4a03f2d/save_1.dat"},
        {"My Pack", 2, saves + "_5120f65e5c55a2b4/save_2.dat"},
        {"\xc3\x9c" "ber", 2, saves + "_260e3496f7f0f5cf/save_2.dat"},
        {"garnovel", 10, ""},
        {"garnovel", -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pack_id ? c.pack_id : "(null)") + " slot " + std::to_string(c.slot));
        Result r = get_slot(c.pack_id, c.slot);
        EXPECT_EQ(r.ok, !c.want.empty());
        EXPECT_EQ(r.path, c.want);
        EXPECT_EQ(r.printed, "");
        if (r.ok) {
            // No save has been written yet, so the folder exists only because asking for the slot
            // path created it.
            EXPECT_TRUE(path_exists(r.path.substr(0, r.path.rfind('/'))));
        }
    }
    // Joined as it stands, the id "../../x" would climb from xdg/Tallowmark/saves to xdg/x, so
    // nothing may appear there.
    EXPECT_FALSE(path_exists(tmp / "xdg/x"));
}

TEST_F(SavePathTest, OverrideFolderHoldsEveryPacksSavesFlat) {
    // The override is used as given, with no Tallowmark, saves or pack folder added, so packs "a"
    // and "b" get the same file for slot 2.
    SavePathSetDirOverride((tmp / "mine").c_str());
    Result dir = get_dir();
    EXPECT_TRUE(dir.ok);
    EXPECT_EQ(dir.path, tmp / "mine");
    EXPECT_EQ(get_slot("a", 2).path, tmp / "mine/save_2.dat");
    EXPECT_EQ(get_slot("b", 2).path, tmp / "mine/save_2.dat");

    SavePathSetDirOverride(tmp.write("a-file", "x").c_str());
    dir = get_dir();
    EXPECT_FALSE(dir.ok);
    EXPECT_EQ(dir.printed, "SavePathGetDir: cannot create " + (tmp / "a-file") + "\n");
    Result slot = get_slot("a", 2);
    EXPECT_FALSE(slot.ok);
    // The slot call fails for the same reason as the folder call above, but stays silent.
    EXPECT_EQ(slot.printed, "");
}

TEST_F(SavePathTest, SmallBuffersAreRefused) {
    SavePathSetDirOverride((tmp / "mine").c_str());
    // Eight bytes hold seven characters and the terminator, too few for the full path of the
    // override folder.
    char small[8];
    EXPECT_FALSE(SavePathGetDir(small, sizeof small));
    EXPECT_FALSE(SavePathGetSlot("a", 0, small, sizeof small));
    EXPECT_FALSE(SavePathGetDir(nullptr, 10));
}

TEST(SavePathExe, ExecutableFolderIsWhereTheTestRuns) {
    char dir[1024];
    // The buffer starts uninitialised, so the test must stop here on failure before reading it.
    ASSERT_TRUE(SavePathGetExeDir(dir, sizeof dir));
    std::string exe = dir;
    EXPECT_EQ(access((exe + "/tallowmark_tests").c_str(), X_OK), 0) << exe;
}
