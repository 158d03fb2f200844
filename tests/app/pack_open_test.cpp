// Where the classic game's files are looked for before a first-run extraction.
#include <gtest/gtest.h>

#include "app/pack_open.h"
#include "support/temp_dir.h"

namespace {

TEST(ShellExtractInputDir, LegacyBinFirstThenTheWorkingFolder) {
    struct Case {
        std::vector<std::string> files;
        const char *dir;
    } cases[] = {
        {{}, nullptr},
        {{"GV.EXE"}, "."},
        {{"legacy/bin/GV.EXE"}, "legacy/bin"},
        {{"GV.EXE", "legacy/bin/GV.EXE"}, "legacy/bin"},
        {{"gv.exe", "legacy/GV.EXE"}, nullptr},
    };
    for (const Case &c : cases) {
        TempDir dir;
        for (const std::string &f : c.files) dir.write(f, "MZ");
        ScopedCwd cwd(dir.path());
        const char *found = shell_extract_input_dir();
        if (c.dir)
            EXPECT_STREQ(found, c.dir);
        else
            EXPECT_EQ(found, nullptr);
    }
    // A folder named GV.EXE is not the game's executable.
    TempDir dir;
    dir.mkdir("GV.EXE");
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(shell_extract_input_dir(), nullptr);
}

}  // namespace
