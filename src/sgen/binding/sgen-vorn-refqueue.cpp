// Reference queues. See the header.
#include "sgen/binding/sgen-vorn-refqueue.h"

#include <sched.h>

#include "eglib/glib.h"
#include "eglib/gmem.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "utils/locks/vorn-coop-sync.h"

// One watched object. The queue owns the entry from the push until process_queue unlinks and frees
// it; user_data stays the caller's and is handed to the callback.
struct VornReferenceQueueEntry {
    VornGCHandle gchandle;
    void *domain;
    void *user_data;
    VornReferenceQueueEntry *next;
};

// The lazy creation's three states.
enum : int32_t { MUTEX_NOT_STARTED = 0, MUTEX_IN_PROGRESS = 1, MUTEX_DONE = 2 };
static int32_t reference_queue_mutex_state;
static VornCoopMutex reference_queue_mutex;
static VornReferenceQueue *reference_queues;

// May be called repeatedly and from several threads: the one that moves the state from 0 to 1
// creates the mutex, and the others wait for 2.
void vorn_gc_reference_queue_init(void)
{
    int32_t expected = MUTEX_NOT_STARTED;
    if (__atomic_compare_exchange_n(&reference_queue_mutex_state, &expected, MUTEX_IN_PROGRESS, false,
                                    __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        vorn_coop_mutex_init_recursive(&reference_queue_mutex);
        // Released only after the mutex is initialised, so whoever reads MUTEX_DONE may lock it.
        __atomic_store_n(&reference_queue_mutex_state, MUTEX_DONE, __ATOMIC_RELEASE);
        return;
    }
    while (__atomic_load_n(&reference_queue_mutex_state, __ATOMIC_ACQUIRE) == MUTEX_IN_PROGRESS)
        sched_yield();
    if (__atomic_load_n(&reference_queue_mutex_state, __ATOMIC_ACQUIRE) < MUTEX_DONE)
        vorn_assertion_message(__FILE__, __LINE__, "reference_queue_mutex_inited == 2");
}

VornReferenceQueue *vorn_gc_reference_queue_new_internal(VornReferenceQueueCallback callback)
{
    return vorn_gc_reference_queue_new_drained(callback, nullptr);
}

// A null drained is allowed, as process_queue tests for it.
VornReferenceQueue *vorn_gc_reference_queue_new_drained(VornReferenceQueueCallback callback,
                                                        VornReferenceQueueDrained drained)
{
    vorn_gc_reference_queue_init();
    auto *queue = static_cast<VornReferenceQueue *>(vorneg_malloc0(sizeof(VornReferenceQueue)));
    queue->callback = callback;
    queue->drained = drained;
    vorn_coop_mutex_lock(&reference_queue_mutex);
    queue->next = reference_queues;
    // The queue is complete, next included, before this store, because processing walks the list
    // without the mutex.
    __atomic_store_n(&reference_queues, queue, __ATOMIC_RELEASE);
    vorn_coop_mutex_unlock(&reference_queue_mutex);
    return queue;
}

bool vorn_gc_reference_queue_add_internal(VornReferenceQueue *queue, GCObject *obj, void *user_data)
{
    if (!obj)
        vorn_assertion_message(__FILE__, __LINE__, "obj != NULL");
    auto *entry = static_cast<VornReferenceQueueEntry *>(vorneg_malloc0(sizeof(VornReferenceQueueEntry)));
    entry->user_data = user_data;
    entry->domain = sgen_client_metadata_for_object(obj);
    // The weak handle does not keep the object alive. It must be set before the push, since a
    // consumer may read the entry straight after.
    entry->gchandle = vorn_gchandle_new_weakref_internal((VornObject *)obj, true);
    VornReferenceQueueEntry *head = __atomic_load_n(&queue->queue, __ATOMIC_ACQUIRE);
    // A failed exchange reloads head with the current first entry, so next is set again on every
    // try.
    do
        entry->next = head;
    while (!__atomic_compare_exchange_n(&queue->queue, &head, entry, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE));
    return true;
}

// Unlinks entry starting from the link that led to it: producers may have pushed new entries
// in front of it meanwhile, so the link that holds it is searched for again after a failure.
static void unlink_entry(VornReferenceQueueEntry **link, VornReferenceQueueEntry *entry)
{
    for (;;) {
        VornReferenceQueueEntry *current = __atomic_load_n(link, __ATOMIC_ACQUIRE);
        while (current != entry) {
            link = &current->next;
            current = __atomic_load_n(link, __ATOMIC_ACQUIRE);
        }
        // This can fail if a producer has changed the queue's head. With link at the head and N
        // pushed before A, the retry steps over N and swings N's next past A. The entry must still
        // be in the list, so only one thread at a time may process a queue.
        if (__atomic_compare_exchange_n(link, &current, entry->next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

static void process_queue(VornReferenceQueue *queue)
{
    VornReferenceQueueEntry **link = &queue->queue;
    VornReferenceQueueEntry *entry = __atomic_load_n(link, __ATOMIC_ACQUIRE);
    while (entry) {
        // Read now because the entry may be freed below.
        VornReferenceQueueEntry *next = entry->next;
        if (vorn_gchandle_get_target_internal(entry->gchandle)) {
            // A live entry stays and its next becomes the link. For live A, dead B, then C,
            // removing B makes A's next point to C while link stays put.
            link = &entry->next;
            entry = next;
            continue;
        }
        vorn_gchandle_free_internal(entry->gchandle);
        unlink_entry(link, entry);
        // The entry is already unlinked, so a callback may push to the same queue; such entries go
        // in front and wait for the next pass.
        queue->callback(entry->user_data);
        vorneg_g_free(entry);
        entry = next;
    }
    // Runs after every pass, even if the queue was empty or live entries remain.
    if (queue->drained)
        queue->drained();
}

void vorn_gc_reference_queues_process(void)
{
    for (VornReferenceQueue *queue = __atomic_load_n(&reference_queues, __ATOMIC_ACQUIRE); queue; queue = queue->next)
        process_queue(queue);
    // The mutex exists only once the state is MUTEX_DONE. Taking and releasing it waits for any
    // thread still linking in a queue.
    if (__atomic_load_n(&reference_queue_mutex_state, __ATOMIC_ACQUIRE) == MUTEX_DONE) {
        vorn_coop_mutex_lock(&reference_queue_mutex);
        vorn_coop_mutex_unlock(&reference_queue_mutex);
    }
}
