// Tests of independent jobs run side by side, waited for at once or later.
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

struct Case {
    int count, threads;
};
const Case kCases[] = {{1, 1}, {5, 5}, {5, 1}, {3, 8}, {200, 8}, {7, 0}, {7, -2}};

void expect_each_ran_once(const Tally &tally, int count) {
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(tally.runs[size_t(i)].load(), 1) << "job " << i;
}

// Every job runs exactly once, however the jobs and threads compare, and the
// call returns only when all have run.
TEST(PlatformThread, EveryJobRunsOnceBeforeTheCallReturns) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " jobs on " << c.threads << " threads");
        Tally tally(c.count);
        platform_run_side_by_side(c.count, c.threads, count_run, &tally);
        expect_each_ran_once(tally, c.count);
        if (c.threads <= 1) {
            EXPECT_EQ(tally.on_caller.load(), c.count) << "no thread of its own";
        }
    }
}

// A begun batch has run every job once when its finish returns; with no
// thread of its own the caller runs them all, at the finish.
TEST(PlatformThread, BegunJobsHaveAllRunWhenTheFinishReturns) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " jobs begun on " << c.threads << " threads");
        Tally tally(c.count);
        PlatformJobs *jobs = platform_jobs_begin(c.count, c.threads, count_run, &tally);
        if (c.threads <= 0) {
            for (int i = 0; i < c.count; ++i)
                EXPECT_EQ(tally.runs[size_t(i)].load(), 0) << "job " << i << " ran before the finish";
        }
        platform_jobs_finish(jobs);
        expect_each_ran_once(tally, c.count);
        if (c.threads <= 0) {
            EXPECT_EQ(tally.on_caller.load(), c.count);
        }
    }
}

TEST(PlatformThread, NoJobsRunNothing) {
    Tally tally(1);
    platform_run_side_by_side(0, 4, count_run, &tally);
    platform_run_side_by_side(-3, 4, count_run, &tally);
    platform_run_side_by_side(1, 4, nullptr, &tally);
    EXPECT_EQ(platform_jobs_begin(0, 4, count_run, &tally), nullptr);
    EXPECT_EQ(platform_jobs_begin(1, 4, nullptr, &tally), nullptr);
    platform_jobs_finish(nullptr);
    EXPECT_EQ(tally.runs[0].load(), 0);
}

TEST(PlatformThread, SpareThreadsStayWithinTheCap) {
    EXPECT_EQ(platform_spare_threads(0), 0);
    EXPECT_EQ(platform_spare_threads(-1), 0);
    int spare = platform_spare_threads(3);
    EXPECT_GE(spare, 0);
    EXPECT_LE(spare, 3);
}

}  // namespace
