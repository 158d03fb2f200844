// Whole-file reading and writing of the extractor and its folder creation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "extract/ex_io.h"
#include "extract/ex_test_support.h"
#include "support/temp_dir.h"

namespace {

// Exercises ex_write_file, ex_read_file and ex_mkdir_p on real files, each test in its own
// TempDir. Return codes are checked together with the exact stderr text, since some failures must
// print a message and others must stay silent. is_dir and exists look at the disk directly, so
// folder creation is not judged by the return code alone.
bool is_dir(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

TEST(ExIo, WriteThenReadBack) {
    TempDir tmp;
    const std::string dir = tmp.path();
    // Order matters little for the results, but the last case writes into one/two, which the case
    // before it has already created, so existing parents are covered too.
    const struct {
        const char *rel;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"flat.bin", {1, 2, 3, 0, 255}},
        {"empty.bin", {}},
        {"one/two/three/deep.bin", {'x'}},
        {"one/two/sibling.bin", std::vector<uint8_t>(70000, 0x5A)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rel);
        const std::string path = dir + "/" + c.rel;
        testing::internal::CaptureStderr();
        ASSERT_EQ(ex_write_file(path.c_str(), c.bytes.data(), c.bytes.size()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Starts at a wrong value so that the empty file proves the size is set to 0.
        size_t n = 99;
        unsigned char *b = ex_read_file(path.c_str(), &n);
        // An empty file must still give a buffer; null is kept for failure.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(n, c.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(b, b + n), c.bytes);
        // The buffer is one byte longer than n reports, so text can be used as a C string while n
        // still counts only the file's bytes.
        EXPECT_EQ(b[n], 0) << "the zero after the content";
        std::free(b);
    }
    EXPECT_TRUE(is_dir(dir + "/one/two/three"));
}

TEST(ExIo, SecondWriteOverwrites) {
    TempDir tmp;
    const std::string path = tmp / "again.txt";
    ASSERT_EQ(ex_write_file(path.c_str(), "longer text", 11), 0);
    // The second text is shorter on purpose: without truncation the file would read "shortr text".
    ASSERT_EQ(ex_write_file(path.c_str(), "short", 5), 0);
    size_t n = 0;
    unsigned char *b = ex_read_file(path.c_str(), &n);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b), n), "short");
    std::free(b);
}

TEST(ExIo, ReadFailures) {
    TempDir tmp;
    const std::string dir = tmp.path();
    const std::string missing = dir + "/missing.bin";
    testing::internal::CaptureStderr();
    // The nonzero start shows that a failed open resets the size.
    size_t n = 7;
    EXPECT_EQ(ex_read_file(missing.c_str(), &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "extract: cannot open " + missing + ": " + std::strerror(ENOENT) + "\n");

    // A sparse file one byte over the cap is refused before it is read.
    const std::string big = dir + "/big.bin";
    FILE *f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Sets the file's length without writing its content. The cap is 64 MiB, 67108864 bytes, so
    // this makes 67108865.
    ASSERT_EQ(ftruncate(fileno(f), static_cast<off_t>(EX_READ_MAX_BYTES + 1)), 0);
    std::fclose(f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ex_read_file(big.c_str(), &n), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "extract: " + big + " is too large (67108865 bytes; at most 67108864 are read)\n");
    unlink(big.c_str());

    // A folder opens but is not read.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ex_read_file(dir.c_str(), &n), nullptr);
    // Unlike the two failures above, this one returns null without a message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ExIo, MkdirCases) {
    TempDir tmp;
    const std::string dir = tmp.path();
    // Must exist before the table runs: two cases need a regular file where a folder is wanted.
    ASSERT_EQ(ex_write_file((dir + "/plain").c_str(), "x", 1), 0);
    const std::string long_path = dir + "/" + std::string(1100, 'q');
    // The cases run in order and share one folder: "existing" relies on "nested" having made m/n.
    // An existing folder counts as success, while an existing file is reported as ENOTDIR, even
    // when it is the last part of the path.
    const struct {
        const char *label;
        std::string path;
        int rc;
        std::string message;
    } cases[] = {
        {"nested", dir + "/m/n/o", 0, ""},
        {"existing", dir + "/m/n", 0, ""},
        {"trailing slash", dir + "/t/", 0, ""},
        {"doubled slashes", dir + "//u//v", 0, ""},
        {"empty", "", -1, ""},
        {"a file in the way", dir + "/plain/sub", -1,
         "extract: mkdir " + dir + "/plain: " + std::strerror(ENOTDIR) + "\n"},
        {"the path is a file", dir + "/plain", -1,
         "extract: mkdir " + dir + "/plain: " + std::strerror(ENOTDIR) + "\n"},
        {"too long", long_path, -1,
         "extract: path too long (" + std::to_string(long_path.size()) + " characters): " + long_path + "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ex_mkdir_p(c.path.c_str()), c.rc);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        if (c.rc == 0) {
            EXPECT_TRUE(is_dir(c.path));
        }
    }
    EXPECT_EQ(ex_mkdir_p(nullptr), -1);
    // Nothing of the refused long path was made, not even a shortened form of it.
    EXPECT_FALSE(exists(long_path.substr(0, 1023)));
}

TEST(ExIo, WriteRefusals) {
    TempDir tmp;
    const std::string dir = tmp.path();
    // The parent alone is already too long, yet the message must give the whole file path and its
    // length, not those of the parent.
    const std::string long_parent = dir + "/" + std::string(1030, 'p');
    const std::string long_path = long_parent + "/f.bin";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ex_write_file(long_path.c_str(), "x", 1), -1);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "extract: path too long (" + std::to_string(long_path.size()) + " characters): " + long_path + "\n");
    EXPECT_FALSE(exists(long_parent.substr(0, 1023)));

    testing::internal::CaptureStderr();
    // The target is the temporary folder itself, so its parent exists and the failure comes from
    // opening a folder for writing.
    EXPECT_EQ(ex_write_file(dir.c_str(), "x", 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "extract: cannot write " + dir + ": " + std::strerror(EISDIR) + "\n");
}

}  // namespace
