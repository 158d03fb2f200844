// Tests of independent jobs run side by side.
#include "platform/platform_thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <vector>

namespace {

struct Tally {
    std::vector<std::atomic<int>> runs;
    std::atomic<int> on_caller{0};
    pthread_t caller;
    explicit Tally(int count) : runs(static_cast<size_t>(count)), caller(pthread_self()) {}
};

void count_run(void *context, int index) {
    auto *tally = static_cast<Tally *>(context);
    tally->runs[static_cast<size_t>(index)].fetch_add(1);
    if (pthread_equal(pthread_self(), tally->caller)) tally->on_caller.fetch_add(1);
}

// Every job runs exactly once, however the jobs and threads compare, and the
// call returns only when all have run.
TEST(PlatformThread, EveryJobRunsOnceBeforeTheCallReturns) {
    struct Case {
        int count, threads;
    };
    const Case cases[] = {{1, 1}, {5, 5}, {5, 1}, {3, 8}, {200, 8}, {7, 0}, {7, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " jobs on " << c.threads << " threads");
        Tally tally(c.count);
        platform_run_side_by_side(c.count, c.threads, count_run, &tally);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(tally.runs[size_t(i)].load(), 1) << "job " << i;
        if (c.threads <= 1) {
            EXPECT_EQ(tally.on_caller.load(), c.count) << "no thread of its own";
        }
    }
}

TEST(PlatformThread, NoJobsRunNothing) {
    Tally tally(1);
    platform_run_side_by_side(0, 4, count_run, &tally);
    platform_run_side_by_side(-3, 4, count_run, &tally);
    platform_run_side_by_side(1, 4, nullptr, &tally);
    EXPECT_EQ(tally.runs[0].load(), 0);
}

}  // namespace
