// Per-thread clean-up for threads the program starts itself, and independent
// jobs spread over a few threads.
#include "platform/platform_thread.h"

#include <pthread.h>

#include <atomic>
#include <vector>

#include <SDL.h>

namespace {

struct SideBySide {
    int count;
    void (*job)(void *context, int index);
    void *context;
    std::atomic<int> next{0};
};

void take_jobs(SideBySide *work) {
    for (int i = work->next.fetch_add(1); i < work->count; i = work->next.fetch_add(1))
        work->job(work->context, i);
}

void *helper_main(void *work) {
    take_jobs(static_cast<SideBySide *>(work));
    platform_thread_cleanup();
    return nullptr;
}

}  // namespace

void platform_thread_cleanup() {
    SDL_TLSCleanup();
}

void platform_run_side_by_side(int count, int threads, void (*job)(void *context, int index), void *context) {
    if (count <= 0 || !job) return;
    SideBySide work;
    work.count = count;
    work.job = job;
    work.context = context;
    const int helpers = (threads < count ? threads : count) - 1;
    std::vector<pthread_t> started;
    for (int i = 0; i < helpers; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, helper_main, &work) != 0) break;
        started.push_back(thread);
    }
    take_jobs(&work);
    for (pthread_t thread : started)
        pthread_join(thread, nullptr);
}
