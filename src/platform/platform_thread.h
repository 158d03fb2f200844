// Threads the program starts itself: what each must do before it ends, when it
// has called into the platform layer, and independent jobs run side by side.
#pragma once

// Frees what the platform library keeps for the calling thread (its error
// text and other per-thread data); call it last on such a thread.
void platform_thread_cleanup();

// Runs job(context, i) for every i below count on up to `threads` threads, the
// calling thread among them, and returns once all have run. The jobs must not
// touch what another job touches. Where no thread can be started, the calling
// thread runs them all.
void platform_run_side_by_side(int count, int threads, void (*job)(void *context, int index), void *context);
