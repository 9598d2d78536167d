// Allocation entry points of the runtime binding over the collector's allocator, and fixed
// memory: zeroed C-heap blocks that live as roots from allocation to free.
#include "sgen/api/sgen-vorn-alloc.h"

#include <cstdlib>

#include "sgen/spaces/sgen-alloc.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-object-layout.h"

// Plain, pinned and mature objects are forwarded straight to the collector, while strings, bounded
// arrays and unpinned vectors go through alloc_and_fill, which stores their extra fields before a
// collection can meet them. Fixed blocks take another path: they come from the C heap and are
// registered as roots, so the collector finds references in memory it does not own. A failed
// request comes back as null, which callers must check.
GCObject *vorn_gc_alloc_obj(GCVTable *vtable, size_t size) { return sgen_alloc_obj(vtable, size); }
GCObject *vorn_gc_alloc_pinned_obj(GCVTable *vtable, size_t size) { return sgen_alloc_obj_pinned(vtable, size); }
GCObject *vorn_gc_alloc_mature(GCVTable *vtable, size_t size) { return sgen_alloc_obj_mature(vtable, size); }

// The largest size that can be rounded up to the allocation alignment without wrapping. With an
// alignment of 8 it is SIZE_MAX - 7; one byte more would round up to 0.
constexpr size_t MAX_ALIGNABLE_SIZE = SIZE_MAX - (SGEN_ALLOC_ALIGN - 1);

// Allocates through the lock-free path or, failing that, under the GC lock, and stores the
// type-specific fields while the object cannot yet be seen by a collection.
template <typename Fill>
static GCObject *alloc_and_fill(GCVTable *vtable, size_t size, Fill fill)
{
    SgenClientThreadInfo *info = sgen_thread_info_current();
    if (size > MAX_ALIGNABLE_SIZE)
        return NULL;
    sgen_enter_critical_region(info);
    GCObject *obj = sgen_try_alloc_obj_nolock(vtable, size);
    if (obj) {
        fill(obj);
        sgen_exit_critical_region(info);
        return obj;
    }
    // The region is left before the thread may block on the GC lock; from there on the lock, held
    // across fill, keeps collections out instead.
    sgen_exit_critical_region(info);
    sgen_gc_lock();
    obj = sgen_alloc_obj_nolock(vtable, size);
    if (obj)
        fill(obj);
    sgen_gc_unlock();
    return obj;
}

VornArray *vorn_gc_alloc_vector(GCVTable *vtable, size_t size, uintptr_t max_length)
{
    return (VornArray *)alloc_and_fill(vtable, size,
                                       [&](GCObject *obj) { ((VornArray *)obj)->max_length = (uint32_t)max_length; });
}

VornArray *vorn_gc_alloc_pinned_vector(GCVTable *vtable, size_t size, uintptr_t max_length)
{
    if (size > MAX_ALIGNABLE_SIZE)
        return NULL;
    VornArray *array = (VornArray *)sgen_alloc_obj_pinned(vtable, size);
    if (array)
        array->max_length = (uint32_t)max_length;
    return array;
}

// The bounds sit at the end of the object, so size must already include bounds_size: with size 64
// and bounds_size 16 they start at offset 48.
VornArray *vorn_gc_alloc_array(GCVTable *vtable, size_t size, uintptr_t max_length, uintptr_t bounds_size)
{
    return (VornArray *)alloc_and_fill(vtable, size, [&](GCObject *obj) {
        VornArray *array = (VornArray *)obj;
        array->max_length = (uint32_t)max_length;
        array->bounds = (VornArrayBounds *)((char *)obj + size - bounds_size);
    });
}

VornString *vorn_gc_alloc_string(GCVTable *vtable, size_t size, int32_t len)
{
    return (VornString *)alloc_and_fill(vtable, size, [&](GCObject *obj) { ((VornString *)obj)->length = len; });
}

int vorn_gc_register_root(char *start, size_t size, SgenRootDescriptor descr, VornGCRootSource source, void *key,
                          const char *msg)
{
    // A zero descriptor says nothing about where references lie, so such an area is registered as
    // a pinning root instead of a precisely described one.
    return sgen_register_root(start, size, descr, descr ? ROOT_TYPE_NORMAL : ROOT_TYPE_PINNED, source, key, msg);
}

int vorn_gc_register_root_wbarrier(char *start, size_t size, SgenRootDescriptor descr, VornGCRootSource source,
                                   void *key, const char *msg)
{
    return sgen_register_root(start, size, descr, ROOT_TYPE_WBARRIER, source, key, msg);
}

void vorn_gc_deregister_root(char *addr) { sgen_deregister_root(addr); }

void *vorn_gc_alloc_fixed(size_t size, SgenRootDescriptor descr, VornGCRootSource source, void *key, const char *msg)
{
    // The block must be zeroed before it is registered, since a collection may read it as a root
    // from then on.
    void *block = calloc(1, size);
    if (!block)
        return nullptr;
    if (!vorn_gc_register_root((char *)block, size, descr, source, key, msg)) {
        free(block);
        return nullptr;
    }
    return block;
}

void vorn_gc_free_fixed(void *addr)
{
    // Deregistration comes first, so that no collection scans memory already given back to the C
    // heap.
    vorn_gc_deregister_root((char *)addr);
    free(addr);
}

uintptr_t vorn_gc_make_root_descr_refs(int words) { return vorn_gc_make_root_descr_all_refs(words); }
