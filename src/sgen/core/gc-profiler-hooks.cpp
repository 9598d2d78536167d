// Collector hooks that raise profiler events or collect pinned objects for them. See the header.
#include "sgen/core/gc-profiler-hooks.h"

#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "sgen/core/sgen-workers.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/diagnostics/vorn-counters.h"
#include "sgen/collection/sgen-roots.h"
#include "metadata/profiler/profiler.h"
#include "metadata/profiler/profiler-gc-events.h"

// Turns notifications from the collector into profiler events, raising each only while its
// listener count is nonzero. Pinned objects gather in a queue that is emptied when the next
// pinning starts. Moved objects travel as (old, new) pairs: worker threads put them in a locked
// queue, other threads in a small report buffer, and vorn_sgen_gc_event_moves drains the queue
// through that buffer once the workers are done. Heap sizes are stored atomically by whichever
// thread changes them and compared with the last reported size later.
static SgenPointerQueue pinned_objects;
static bool pinned_objects_ready;

SgenPointerQueue *vorn_gc_pinned_objects(void)
{
    // The flag is a plain bool, so the first call must not race with another.
    if (!pinned_objects_ready) {
        sgen_pointer_queue_init(&pinned_objects, INTERNAL_MEM_MOVED_OBJECT);
        pinned_objects_ready = true;
    }
    return &pinned_objects;
}

void sgen_client_gchandle_created(int type, VornObject *obj, uint32_t handle)
{
    if (vorn_profiler_counters.gc_handle_created_count)
        vorn_profiler_raise_gc_handle_created(handle, (uint32_t)type, obj);
}

void sgen_client_gchandle_destroyed(int type, uint32_t handle)
{
    if (vorn_profiler_counters.gc_handle_deleted_count)
        vorn_profiler_raise_gc_handle_deleted(handle, (uint32_t)type);
}

void sgen_client_root_registered(const void *start, size_t size, int source, const void *key, const char *name)
{
    if (vorn_profiler_counters.gc_root_register_count)
        vorn_profiler_raise_gc_root_register((const uint8_t *)start, size, (uint32_t)source, key, name);
}

void sgen_client_root_deregistered(const void *start)
{
    if (vorn_profiler_counters.gc_root_unregister_count)
        vorn_profiler_raise_gc_root_unregister((const uint8_t *)start);
}

void sgen_client_pinning_start(void)
{
    // Clearing here rather than in sgen_client_pinning_end keeps the list readable after pinning,
    // until the next collection starts to pin.
    if (vorn_profiler_counters.gc_roots_count)
        sgen_pointer_queue_clear(vorn_gc_pinned_objects());
}

void sgen_client_pinning_end(void) {}

void sgen_client_nursery_objects_pinned(void **definitely_pinned, size_t count)
{
    if (!vorn_profiler_counters.gc_roots_count)
        return;
    for (size_t i = 0; i < count; ++i)
        sgen_pointer_queue_add(vorn_gc_pinned_objects(), definitely_pinned[i]);
}

void sgen_client_pinned_los_object(VornObject *obj)
{
    if (vorn_profiler_counters.gc_roots_count)
        sgen_pointer_queue_add(vorn_gc_pinned_objects(), obj);
}

void sgen_client_pinned_major_heap_object(VornObject *obj)
{
    if (vorn_profiler_counters.gc_roots_count)
        sgen_pointer_queue_add(vorn_gc_pinned_objects(), obj);
}

// A cemented object was already reported when it was first pinned.
void sgen_client_pinned_cemented_object(VornObject *) {}

// The roots without an address: the finalizer queues, ephemerons and toggle references.
struct PseudoRoot {
    uintptr_t address;
    uint32_t source;
    const char *name;
};
// Addresses 1 to 4, each registered with size 1, give distinct areas that do not overlap. They are
// only labels and must never be dereferenced.
constexpr PseudoRoot PSEUDO_ROOTS[] = {{1, VORN_ROOT_SOURCE_FINALIZER_QUEUE, "Finalizer Queue"},
                                       {2, VORN_ROOT_SOURCE_FINALIZER_QUEUE, "Finalizer Queue (Critical)"},
                                       {3, VORN_ROOT_SOURCE_EPHEMERON, "Ephemerons"},
                                       {4, VORN_ROOT_SOURCE_TOGGLEREF, "ToggleRefs"}};

static uint32_t concurrent_flag(int generation)
{
    // A nursery collection that runs while a concurrent old collection is in progress still
    // reports 0.
    return generation == GENERATION_OLD && sgen_concurrent_collection_in_progress;
}

void sgen_client_binary_protocol_collection_begin(int, int generation)
{
    static bool pseudo_roots_registered;
    if (vorn_profiler_counters.gc_event_count)
        vorn_profiler_raise_gc_event(VORN_GC_EVENT_START, (uint32_t)generation, concurrent_flag(generation));
    if (pseudo_roots_registered)
        return;
    // Set before the loop tests for listeners, so the pseudo roots are announced at the first
    // collection start or not at all.
    pseudo_roots_registered = true;
    for (const PseudoRoot &root : PSEUDO_ROOTS)
        if (vorn_profiler_counters.gc_root_register_count)
            vorn_profiler_raise_gc_root_register((const uint8_t *)root.address, 1, root.source, nullptr, root.name);
}

void sgen_client_binary_protocol_collection_end(int, int generation, long long, long long)
{
    if (vorn_profiler_counters.gc_event_count)
        vorn_profiler_raise_gc_event(VORN_GC_EVENT_END, (uint32_t)generation, concurrent_flag(generation));
}

void vorn_sgen_gc_event_stop_world(uint32_t event, int generation, bool serial)
{
    if (vorn_profiler_counters.gc_event_count)
        vorn_profiler_raise_gc_event(event, (uint32_t)generation, serial);
}

// The resource kind of the collector's heap for the resource-limit check.
constexpr int RESOURCE_GC_HEAP = 2;
static size_t heap_size;
static size_t reported_heap_size;

// May run on collector workers: only remembered here, reported when the world restarts.
void sgen_client_total_allocated_heap_changed(size_t allocated_heap)
{
    // The limit check runs on each change, whether or not a profiler listens.
    vorn_runtime_resource_check_limit(RESOURCE_GC_HEAP, allocated_heap);
    __atomic_store_n(&heap_size, allocated_heap, __ATOMIC_RELEASE);
}

void vorn_sgen_gc_event_resize(void)
{
    size_t size = __atomic_load_n(&heap_size, __ATOMIC_ACQUIRE);
    // Only the latest size counts: a heap that went from 10 MB to 12 MB and back between two calls
    // raises nothing.
    if (size == reported_heap_size)
        return;
    // Updated even when nobody listens, so a profiler that attaches later hears only of changes
    // made after this point.
    reported_heap_size = size;
    if (vorn_profiler_counters.gc_resize_count)
        vorn_profiler_raise_gc_resize(size);
}

// The report buffer holds 32 (old, new) pairs; workers share one queue, guarded by its lock.
constexpr int MOVED_BUFFER_POINTERS = 64;
static VornObject *moved_objects[MOVED_BUFFER_POINTERS];
static int moved_objects_index;
static SgenPointerQueue worker_moved_objects = {nullptr, 0, 0, INTERNAL_MEM_MOVED_OBJECT};
static vorn_mutex_t worker_moved_objects_lock = PTHREAD_MUTEX_INITIALIZER;

bool vorn_sgen_moves_wanted(void) { return vorn_profiler_counters.gc_moves_count != 0; }

static void flush_moved_objects(void)
{
    // The count passed is in pointers, not pairs: three moves give 6.
    if (moved_objects_index && vorn_profiler_counters.gc_moves_count)
        vorn_profiler_raise_gc_moves(moved_objects, (uint64_t)moved_objects_index);
    // Reset without a listener too, because buffer_moved_object relies on a flush to make room.
    moved_objects_index = 0;
}

static void buffer_moved_object(void *obj, void *destination)
{
    // The index grows by 2 at a time and stays even, so testing for equality is enough: it runs 0,
    // 2 and on to 64, and the 33rd pair flushes the first 32 and lands in slots 0 and 1.
    if (moved_objects_index == MOVED_BUFFER_POINTERS)
        flush_moved_objects();
    moved_objects[moved_objects_index++] = (VornObject *)obj;
    moved_objects[moved_objects_index++] = (VornObject *)destination;
}

void vorn_sgen_register_moved_object(void *obj, void *destination)
{
    // The report buffer and its index have no lock, so workers must not touch them and take the
    // queue below instead.
    if (!sgen_workers_is_worker_thread(vorn_native_thread_id_get())) {
        buffer_moved_object(obj, destination);
        return;
    }
    vorn_os_mutex_lock(&worker_moved_objects_lock);
    // Both halves are added under one hold of the lock, so another worker cannot put its pointers
    // between them and break the pairing.
    sgen_pointer_queue_add(&worker_moved_objects, obj);
    sgen_pointer_queue_add(&worker_moved_objects, destination);
    vorn_os_mutex_unlock(&worker_moved_objects_lock);
}

// The workers are done when the world restarts: their queue is read without its lock.
void vorn_sgen_gc_event_moves(void)
{
    while (!sgen_pointer_queue_is_empty(&worker_moved_objects)) {
        // The queue hands back the last pointer first, so the destination, added second, comes out
        // before its object. With A, A2, B, B2 queued, the pair B, B2 is reported before A, A2.
        void *destination = sgen_pointer_queue_pop(&worker_moved_objects);
        void *obj = sgen_pointer_queue_pop(&worker_moved_objects);
        buffer_moved_object(obj, destination);
    }
    // Sends the last partly filled buffer, including pairs the collecting thread added itself.
    flush_moved_objects();
}
