// The finalizer thread's wake-up: the semaphore every collection that leaves finalizers to run
// posts, one post per requested round of the finalizer loop.
// Invariant: a post before the semaphore exists is dropped; the thread, once started, runs a
// round for every post.
#pragma once

// Posts the finalizer semaphore.
void vorn_gc_finalize_notify(void);
void sgen_client_finalize_notify(void);
