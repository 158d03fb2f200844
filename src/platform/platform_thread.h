// Threads the program starts itself: what each must do before it ends, when it
// has called into the platform layer, independent jobs run side by side, and
// the lock under which a thread starts a part of the platform library.
#pragma once

#include <mutex>

// The platform library's parts start and stop one at a time. An audio device
// opening (on a worker thread, or not) holds this lock through all of the
// library's audio start; the window module holds it around its own start and
// stop of the video (and keeps the subsystems up when an opening holds it);
// the game controllers start only when the event poll can take it at once.
std::mutex &platform_sdl_start_lock();

// Frees what the platform library keeps for the calling thread (its error
// text and other per-thread data); call it last on such a thread.
void platform_thread_cleanup();

// Runs job(context, i) for every i below count on up to `threads` threads, the
// calling thread among them, and returns once all have run. The jobs must not
// touch what another job touches. Where no thread can be started, the calling
// thread runs them all.
void platform_run_side_by_side(int count, int threads, void (*job)(void *context, int index), void *context);

// The same jobs begun on up to `threads` threads of their own while the caller
// goes on with other work; platform_jobs_finish runs on the calling thread
// whatever no thread has taken yet and returns once every job has run. The
// jobs are taken in index order, so the longest should come first. Where no
// thread can be started, every job waits for the finish. Null (no jobs) is
// also a valid batch to finish.
struct PlatformJobs;
PlatformJobs *platform_jobs_begin(int count, int threads, void (*job)(void *context, int index), void *context);
void platform_jobs_finish(PlatformJobs *jobs);

// How many jobs of pure computation may usefully run at once beside the
// calling thread: the processors there are, less one, and at most `cap`.
int platform_spare_threads(int cap);
