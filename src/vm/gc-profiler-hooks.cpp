// Collector hooks that raise profiler events or collect pinned objects for them. See the header.
#include "vm/gc-profiler-hooks.h"

#include "sgen/sgen-internal.h"
#include "sgen/sgen-pointer-queue.h"
#include "vm/profiler.h"

static SgenPointerQueue pinned_objects;
static bool pinned_objects_ready;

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
