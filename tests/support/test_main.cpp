// The tests' entry point: every test begins from the state the program begins
// with, whatever ran before it in the process and in whatever order.
#include <gtest/gtest.h>

#include "app/shell_reset.h"

namespace {

class FreshModules : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { shell_reset_process(); }
};

}  // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshModules);
    return RUN_ALL_TESTS();
}
