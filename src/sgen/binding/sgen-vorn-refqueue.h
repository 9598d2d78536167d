// Reference queues: objects held weakly (through handles that track resurrection) whose queue's
// callback runs on the finalizer thread, once per entry, after the object died.
// Invariants: entry lists are lock-free stacks (producers push at the head, only the finalizer
// thread removes entries); queues are only ever added at the head of the global list, under the
// reference-queue mutex, so the finalizer thread may walk it without the mutex.
#pragma once

#include "sgen/core/sgen-gc.h"

struct VornReferenceQueueEntry;

typedef void (*VornReferenceQueueCallback)(void *user_data);
typedef void (*VornReferenceQueueDrained)(void);

struct VornReferenceQueue {
    VornReferenceQueueEntry *queue;
    VornReferenceQueueCallback callback;
    VornReferenceQueue *next;
    // Run after every pass over the queue, whether or not an entry's object had died; lets an
    // owner finish, in one batch, work its callbacks could only start. Null for none.
    VornReferenceQueueDrained drained;
};

// Creates the reference-queue mutex once (vorn_gc_init and the first queue need it).
void vorn_gc_reference_queue_init(void);
VornReferenceQueue *vorn_gc_reference_queue_new_internal(VornReferenceQueueCallback callback);
// A queue whose drained function runs after each pass of the finalizer thread over it.
VornReferenceQueue *vorn_gc_reference_queue_new_drained(VornReferenceQueueCallback callback,
                                                        VornReferenceQueueDrained drained);
// Adds an entry for obj (must not be null); true.
bool vorn_gc_reference_queue_add_internal(VornReferenceQueue *queue, GCObject *obj, void *user_data);
// On the finalizer thread: runs the callback of every entry whose object died and drops it.
void vorn_gc_reference_queues_process(void);
