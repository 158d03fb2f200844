// Per-thread clean-up for threads the program starts itself, and independent
// jobs spread over a few threads, waited for at once or later.
#include "platform/platform_thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include <SDL.h>

// A batch is held by its caller and by every thread started on it, and freed
// by the last to let go: a thread that gets a processor only after every job
// is done must not keep the caller waiting, so nobody waits for it to end.
struct PlatformJobs {
    int count = 0;
    void (*job)(void *context, int index) = nullptr;
    void *context = nullptr;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> holders{1};
};

namespace {

void let_go(PlatformJobs *work) {
    if (work->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete work;
}

void take_jobs(PlatformJobs *work) {
    for (int i = work->next.fetch_add(1); i < work->count; i = work->next.fetch_add(1)) {
        work->job(work->context, i);
        if (work->done.fetch_add(1, std::memory_order_acq_rel) + 1 == work->count) work->done.notify_all();
    }
}

void *helper_main(void *work) {
    PlatformJobs *jobs = static_cast<PlatformJobs *>(work);
    take_jobs(jobs);
    platform_thread_cleanup();
    let_go(jobs);
    return nullptr;
}

// Starts up to `helpers` threads on the batch, never more than it has jobs.
void start_helpers(PlatformJobs *work, int helpers) {
    if (helpers > work->count) helpers = work->count;
    for (int i = 0; i < helpers; ++i) {
        work->holders.fetch_add(1, std::memory_order_relaxed);
        pthread_t thread;
        if (pthread_create(&thread, nullptr, helper_main, work) != 0) {
            work->holders.fetch_sub(1, std::memory_order_relaxed);
            break;
        }
        pthread_detach(thread);
    }
}

// Runs what is left on the calling thread, then waits for the jobs other
// threads are still running.
void finish(PlatformJobs *work) {
    take_jobs(work);
    for (int done = work->done.load(std::memory_order_acquire); done < work->count;
         done = work->done.load(std::memory_order_acquire))
        work->done.wait(done, std::memory_order_acquire);
    let_go(work);
}

PlatformJobs *new_batch(int count, void (*job)(void *context, int index), void *context) {
    PlatformJobs *work = new (std::nothrow) PlatformJobs;
    if (!work) return nullptr;
    work->count = count;
    work->job = job;
    work->context = context;
    return work;
}

}  // namespace

void platform_thread_cleanup() {
    SDL_TLSCleanup();
}

void platform_run_side_by_side(int count, int threads, void (*job)(void *context, int index), void *context) {
    if (count <= 0 || !job) return;
    PlatformJobs *work = new_batch(count, job, context);
    if (!work) {
        for (int i = 0; i < count; ++i)
            job(context, i);
        return;
    }
    start_helpers(work, (threads < count ? threads : count) - 1);
    finish(work);
}

PlatformJobs *platform_jobs_begin(int count, int threads, void (*job)(void *context, int index), void *context) {
    if (count <= 0 || !job) return nullptr;
    PlatformJobs *work = new_batch(count, job, context);
    if (!work) {
        // Without room for the batch the caller runs the jobs now.
        for (int i = 0; i < count; ++i)
            job(context, i);
        return nullptr;
    }
    start_helpers(work, threads);
    return work;
}

void platform_jobs_finish(PlatformJobs *jobs) {
    if (jobs) finish(jobs);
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
