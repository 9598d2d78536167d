// Collector hooks that raise profiler events or collect pinned objects for them. See the header.
#include "vm/gc-profiler-hooks.h"

#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-internal.h"
#include "sgen/sgen-pointer-queue.h"
#include "utils/vorn-counters.h"
#include "vm/gc-services.h"
#include "vm/profiler.h"

// Turns collector callbacks into profiler events, each raised only while the listener count of its
// event is nonzero. Handle, collection and world-stop hooks raise theirs on the spot. Pinning
// hooks instead gather objects in one shared queue, which is emptied when pinning starts and read
// later through its accessor. A heap size change takes two steps: one hook stores the size
// atomically, and the resize hook later compares it with the last one reported.
static SgenPointerQueue pinned_objects;
static bool pinned_objects_ready;

// The queue is set up on the first request, so a caller gets a usable queue, perhaps an empty one,
// even before anything was pinned.
SgenPointerQueue *vorn_gc_pinned_objects(void)
{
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

void sgen_client_pinning_start(void)
{
    // Without this clear, the objects of the previous collection would stay in the queue beside
    // the new ones.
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
// The addresses 1 to 4 serve as distinct keys only. Each is registered with size 1, so the four
// ranges do not overlap.
constexpr PseudoRoot PSEUDO_ROOTS[] = {{1, VORN_ROOT_SOURCE_FINALIZER_QUEUE, "Finalizer Queue"},
                                       {2, VORN_ROOT_SOURCE_FINALIZER_QUEUE, "Finalizer Queue (Critical)"},
                                       {3, VORN_ROOT_SOURCE_EPHEMERON, "Ephemerons"},
                                       {4, VORN_ROOT_SOURCE_TOGGLEREF, "ToggleRefs"}};

// The profiler's collection-start and collection-end event codes.
constexpr uint32_t GC_EVENT_START = 0;
constexpr uint32_t GC_EVENT_END = 5;
constexpr uint32_t GC_EVENT_PRE_STOP_WORLD = 6;
constexpr uint32_t GC_EVENT_POST_START_WORLD = 9;

// A nursery collection that runs while an old-generation one is concurrently in progress still
// gives 0, because the generation is tested too.
static uint32_t concurrent_flag(int generation)
{
    return generation == GENERATION_OLD && sgen_concurrent_collection_in_progress;
}

void sgen_client_binary_protocol_collection_begin(int, int generation)
{
    static bool pseudo_roots_registered;
    if (vorn_profiler_counters.gc_event_count)
        vorn_profiler_raise_gc_event(GC_EVENT_START, (uint32_t)generation, concurrent_flag(generation));
    if (pseudo_roots_registered)
        return;
    // Set before the loop and whether or not anyone listens for root registrations, so the pseudo
    // roots are announced at the first collection begin and not again.
    pseudo_roots_registered = true;
    for (const PseudoRoot &root : PSEUDO_ROOTS)
        if (vorn_profiler_counters.gc_root_register_count)
            vorn_profiler_raise_gc_root_register((const uint8_t *)root.address, 1, root.source, nullptr, root.name);
}

void sgen_client_binary_protocol_collection_end(int, int generation, long long, long long)
{
    if (vorn_profiler_counters.gc_event_count)
        vorn_profiler_raise_gc_event(GC_EVENT_END, (uint32_t)generation, concurrent_flag(generation));
}

void vorn_sgen_gc_event_pre_stop_world(int generation)
{
    if (vorn_profiler_counters.gc_event_count)
        vorn_profiler_raise_gc_event(GC_EVENT_PRE_STOP_WORLD, (uint32_t)generation, concurrent_flag(generation));
}

void vorn_sgen_gc_event_post_start_world(int generation)
{
    if (vorn_profiler_counters.gc_event_count)
        vorn_profiler_raise_gc_event(GC_EVENT_POST_START_WORLD, (uint32_t)generation, concurrent_flag(generation));
}

// The resource kind of the collector's heap for the resource-limit check.
constexpr int RESOURCE_GC_HEAP = 2;
static size_t heap_size;
static size_t reported_heap_size;

// May run on collector workers: only remembered here, reported when the world restarts.
void sgen_client_total_allocated_heap_changed(size_t allocated_heap)
{
    // The limit is checked at every change, with or without a profiler.
    vorn_runtime_resource_check_limit(RESOURCE_GC_HEAP, allocated_heap);
    // The release store pairs with the acquire load in vorn_sgen_gc_event_resize, which may run on
    // another thread.
    __atomic_store_n(&heap_size, allocated_heap, __ATOMIC_RELEASE);
}

void vorn_sgen_gc_event_resize(void)
{
    size_t size = __atomic_load_n(&heap_size, __ATOMIC_ACQUIRE);
    // Only the latest size counts: growth from 4 MB to 8 MB and back to 4 MB between two calls
    // raises nothing.
    if (size == reported_heap_size)
        return;
    // Recorded even when nobody listens, so a later listener hears of the next change and not of
    // an old one.
    reported_heap_size = size;
    if (vorn_profiler_counters.gc_resize_count)
        vorn_profiler_raise_gc_resize(size);
}
