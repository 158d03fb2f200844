// The tests' temporary folders: removed when their test ends, also when it
// fails half-way with a folder locked.
#include "support/temp_dir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

// Checks that a temporary folder disappears with its test, even after a fatal failure with folders
// locked, and that each one is new and open to its owner only. The path is kept in this global
// because EXPECT_FATAL_FAILURE cannot use local variables.
std::string s_made;

void fail_inside_a_locked_folder() {
    TempDir tmp;
    s_made = tmp.path();
    tmp.write("pack/art/a.png", "x");
    // The inner folder is locked first; a locked parent would block the way to it.
    ASSERT_EQ(chmod((tmp / "pack/art").c_str(), 0), 0);
    ASSERT_EQ(chmod((tmp / "pack").c_str(), 0), 0);
    FAIL() << "failing on purpose";
}

}  // namespace

TEST(TempDirLife, RemovedWhenTheTestFails) {
    s_made.clear();
    EXPECT_FATAL_FAILURE(fail_inside_a_locked_folder(), "failing on purpose");
    ASSERT_FALSE(s_made.empty());
    EXPECT_FALSE(path_exists(s_made));
}

TEST(TempDirLife, EachFolderIsFreshAndPrivate) {
    std::string first;
    {
        TempDir a, b;
        EXPECT_NE(a.path(), b.path());
        struct stat st;
        ASSERT_EQ(stat(a.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        first = a.write("x/y.txt", "y");
        EXPECT_EQ(read_file_text(first), "y");
    }
    EXPECT_FALSE(path_exists(first));
}
