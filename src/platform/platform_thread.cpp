// Per-thread clean-up for threads the program starts itself, and independent
// jobs spread over a few threads, waited for at once or later.
#include "platform/platform_thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <vector>

#include <SDL.h>

struct PlatformJobs {
    int count = 0;
    void (*job)(void *context, int index) = nullptr;
    void *context = nullptr;
    std::atomic<int> next{0};
    std::vector<pthread_t> started;
};

namespace {

void take_jobs(PlatformJobs *work) {
    for (int i = work->next.fetch_add(1); i < work->count; i = work->next.fetch_add(1))
        work->job(work->context, i);
}

void *helper_main(void *work) {
    take_jobs(static_cast<PlatformJobs *>(work));
    platform_thread_cleanup();
    return nullptr;
}

// Starts up to `helpers` threads on the batch, never more than it has jobs.
void start_helpers(PlatformJobs *work, int helpers) {
    if (helpers > work->count) helpers = work->count;
    for (int i = 0; i < helpers; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, helper_main, work) != 0) break;
        work->started.push_back(thread);
    }
}

void finish(PlatformJobs *work) {
    take_jobs(work);
    for (pthread_t thread : work->started)
        pthread_join(thread, nullptr);
}

}  // namespace

void platform_thread_cleanup() {
    SDL_TLSCleanup();
}

void platform_run_side_by_side(int count, int threads, void (*job)(void *context, int index), void *context) {
    if (count <= 0 || !job) return;
    PlatformJobs work;
    work.count = count;
    work.job = job;
    work.context = context;
    start_helpers(&work, (threads < count ? threads : count) - 1);
    finish(&work);
}

PlatformJobs *platform_jobs_begin(int count, int threads, void (*job)(void *context, int index), void *context) {
    if (count <= 0 || !job) return nullptr;
    PlatformJobs *work = new (std::nothrow) PlatformJobs;
    if (!work) {
        // Without room for the batch the caller runs the jobs now.
        for (int i = 0; i < count; ++i)
            job(context, i);
        return nullptr;
    }
    work->count = count;
    work->job = job;
    work->context = context;
    start_helpers(work, threads);
    return work;
}

void platform_jobs_finish(PlatformJobs *jobs) {
    if (!jobs) return;
    finish(jobs);
    delete jobs;
}

int platform_spare_threads(int cap) {
    // The processors this process may run on, which a launcher can narrow.
    cpu_set_t allowed;
    long processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                           : sysconf(_SC_NPROCESSORS_ONLN);
    long spare = processors > 1 ? processors - 1 : 0;
    if (spare > cap) spare = cap;
    return spare > 0 ? static_cast<int>(spare) : 0;
}
