// The finalizer thread: its semaphore (one post per requested round of its loop), the loop
// that runs the ready finalizers and the runtime's housekeeping, the running of one finalizer,
// the pending-done handshake WaitForPendingFinalizers waits on (its internal call is declared
// with the other System.GC entries, in sgen/sgen-vorn-gc-icalls.h), and the hazard-pointer
// queue's wake-up. The runtime core's side of a round (thread creation, domains, invoking Finalize)
// arrives through the table vorn_gc_init installs.
// Invariants: a post before the semaphore exists is dropped; once the thread runs, every post
// causes one round; pending-done is reported only after a round during which nobody posted.
#pragma once

#include <cstdint>

#include "sgen/core/sgen-gc.h"

// What a round of the finalizer loop needs from the runtime core. A null entry is skipped.
struct SgenFinalizerRuntime {
    // Starts loop(arg) on a new runtime-internal managed thread; false when it could not.
    bool (*create_thread)(void (*loop)(void *arg), void *arg);
    // On the new thread, before its first round: it takes its constant name "Finalizer".
    void (*thread_started)(void);
    // Whether this runtime may run managed code at all (no finalizer thread, no finalizer).
    bool (*may_execute_managed_code)(void);
    // Whether the calling thread's current domain is the root domain.
    bool (*in_root_domain)(void);
    // Before the finalizers of a round: first-round set-up, a requested thread dump, the exit
    // callbacks of exited threads, the profiler's finalizing event.
    void (*round_start)(bool first_round);
    // After them: the profiler's finalized event, joining exited native threads.
    void (*round_end)(void);
    // Whether the object is the finalizer thread's own thread object (never finalized).
    bool (*is_finalizer_thread_object)(GCObject *obj);
    // Runs the object's finalizer in its domain and reports what it throws.
    void (*finalize)(GCObject *obj);
};

// Creates the semaphore and the pending-done state, then starts the thread unless the runtime
// may not run managed code. Called once, by the runtime's collector start-up.
void sgen_finalizer_thread_init(const SgenFinalizerRuntime *runtime);
// Whether a finalizer thread was started (tests: false before init).
bool sgen_finalizer_thread_started(void);
// Whether the calling thread is the finalizer thread.
bool sgen_is_finalizer_thread(void);

// Posts the finalizer semaphore.
void vorn_gc_finalize_notify(void);
void sgen_client_finalize_notify(void);

// Runs one finalizer: the object is at base + offset.
void vorn_gc_run_finalize(void *base, void *offset);
// Registers the object for finalization with the given callback; null removes it.
void vorn_gc_register_for_finalization(GCObject *obj, void *user_data);
int vorn_gc_invoke_finalizers(void);
bool vorn_gc_pending_finalizers(void);

// The hazard-pointer layer's report of its delayed-free queue length: at 20 or more, wakes the
// finalizer thread once per round.
void vorn_gc_hazard_free_queue_is_too_big(size_t size);

// The number of completed rounds of the loop, and of those that ended quiet (tests).
uint64_t sgen_finalizer_rounds(void);
uint64_t sgen_finalizer_quiet_rounds(void);
