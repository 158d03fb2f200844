// Reading through the stack of packs, and the stack's own life cycle.
#include "pack/pack_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

// Writes the files under a folder called name in the temp folder and opens that folder as a pack.
// What pack_open prints is captured and dropped. The tests push the result at once, and since
// pushing null returns false, a pack that failed to open shows up as a failed push.
Pack *make_pack(const TempDir &tmp, const std::string &name,
                std::initializer_list<std::pair<const char *, const char *>> files) {
    for (const auto &[rel, data] : files) tmp.write(name + "/" + rel, data);
    testing::internal::CaptureStdout();
    Pack *p = pack_open((tmp / name).c_str());
    testing::internal::GetCapturedStdout();
    return p;
}

std::string read_through_stack(const char *path) {
    // Starts at 42 so that the check for zero on a miss proves LoadAssetBytes wrote the size
    // itself.
    size_t size = 42;
    const unsigned char *bytes = LoadAssetBytes(path, &size);
    if (!bytes) {
        EXPECT_EQ(size, 0u);
        return "<none>";
    }
    return std::string(reinterpret_cast<const char *>(bytes), size);
}

class PackStackTest : public testing::Test {
  protected:
    // The stack is shared by the whole process, so it is emptied after each test. This runs before
    // tmp is destroyed, while the pack folders still exist.
    void TearDown() override { pack_stack_clear(); }
    TempDir tmp;
};

}  // namespace

TEST_F(PackStackTest, UpperPackOverridesLowerOne) {
    ASSERT_TRUE(pack_stack_push(make_pack(tmp, "a", {{"game.json", "A"}, {"only_a.txt", "a"}})));
    ASSERT_TRUE(pack_stack_push(make_pack(tmp, "b", {{"game.json", "B"}})));
    EXPECT_EQ(read_through_stack("game.json"), "B");
    EXPECT_EQ(read_through_stack("only_a.txt"), "a");
    EXPECT_EQ(read_through_stack("nowhere"), "<none>");
    EXPECT_EQ(read_through_stack(nullptr), "<none>");
    EXPECT_STREQ(pack_id(pack_stack_top()), "b");
    pack_stack_pop();
    EXPECT_EQ(read_through_stack("game.json"), "A");
    EXPECT_STREQ(pack_id(pack_stack_top()), "a");
}

TEST_F(PackStackTest, GrowsByDoublingFromFour) {
    EXPECT_EQ(pack_stack_top(), nullptr);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(pack_stack_push(make_pack(tmp, "p" + std::to_string(i), {{"game.json", "{}"}})));
        // Pushes 0 to 3 fit the first capacity of 4; the fifth, at i = 4, doubles it to 8.
        EXPECT_EQ(pack_stack_capacity(), i < 4 ? 4 : 8);
    }
    EXPECT_EQ(pack_stack_count(), 5);
    EXPECT_FALSE(pack_stack_push(nullptr));
    EXPECT_EQ(pack_stack_count(), 5);
}

TEST_F(PackStackTest, EmptyStackOperationsAreHarmless) {
    pack_stack_pop();
    pack_stack_clear();
    EXPECT_EQ(pack_stack_count(), 0);
    EXPECT_EQ(pack_stack_capacity(), 0);
    EXPECT_EQ(read_through_stack("game.json"), "<none>");
}
