// Copy barriers of the runtime binding and the reference-array copy barrier of the requests.
#include "sgen/api/sgen-vorn-barriers.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "utils/memory/vorn-gc-memfuncs.h"

// Whether the address lies on the calling thread's stack, above the caller's frame.
__attribute__((noinline)) static bool on_current_stack(const void *p)
{
    // Its address is the low end of the range tested. The function must stay out of line: its
    // frame then lies below the caller's, so the caller's own locals count as stack too.
    char local;
    SgenClientThreadInfo *info = sgen_thread_info_current();
    // A thread without collector info gets false, which sends the copy down the barrier path.
    return info && (const char *)p >= &local && (const char *)p < (const char *)info->info.stack_end;
}

void vorn_gc_wbarrier_value_copy_internal(void *dest, const void *src, int count, VornClass *klass)
{
    g_assertf(m_class_is_valuetype(klass), "%s", "m_class_is_valuetype (klass)");
    // A value type's instance size counts the object header its boxed form has.
    size_t element_size = (size_t)(uint32_t)klass->instance_size - SGEN_CLIENT_OBJECT_HEADER_SIZE;
    // The copy length leaves out the header: with a 16-byte header, an instance size of 24 gives
    // 8-byte elements, and a count of 3 moves 24 bytes.
    if (sgen_ptr_in_nursery(dest) || on_current_stack(dest) || !SGEN_DESC_HAS_REFERENCES(klass->gc_descr)) {
        vorn_gc_memmove_atomic(dest, src, (size_t)count * element_size);
        return;
    }
    remset.wbarrier_value_copy(dest, src, count, element_size);
}

void vorn_gc_wbarrier_object_copy_internal(GCObject *obj, GCObject *src)
{
    // Whether references exist is read from the source's descriptor, the size from the
    // destination's class, so both objects must have the same layout. The header is skipped, which
    // leaves the destination's vtable and lock word alone.
    if (sgen_ptr_in_nursery(obj) || !SGEN_DESC_HAS_REFERENCES(sgen_vtable_get_descriptor(SGEN_LOAD_VTABLE(src)))) {
        size_t size = (size_t)(uint32_t)SGEN_LOAD_VTABLE(obj)->klass->instance_size - SGEN_CLIENT_OBJECT_HEADER_SIZE;
        vorn_gc_memmove_aligned((char *)obj + SGEN_CLIENT_OBJECT_HEADER_SIZE,
                                (char *)src + SGEN_CLIENT_OBJECT_HEADER_SIZE, size);
        return;
    }
    remset.wbarrier_object_copy(obj, src);
}

void vorn_gc_wbarrier_object_copy_handle(GCObject **obj, GCObject **src)
{
    // A null handle or a handle holding null makes the whole call a no-op.
    if (obj && src && *obj && *src)
        vorn_gc_wbarrier_object_copy_internal(*obj, *src);
}

void vorn_gc_wbarrier_arrayref_copy_internal(void *dest_ptr, const void *src_ptr, int count)
{
    if (count > 0 && !sgen_ptr_in_nursery(dest_ptr)) {
        remset.wbarrier_arrayref_copy(dest_ptr, src_ptr, count);
        return;
    }
    // Reached for nursery destinations and for counts of zero or less. Clamping the count keeps a
    // negative one from turning into a huge size_t.
    vorn_gc_memmove_aligned(dest_ptr, src_ptr, (size_t)(count > 0 ? count : 0) * sizeof(void *));
}

void *vorn_gc_get_range_copy_func(void) { return reinterpret_cast<void *>(remset.wbarrier_range_copy); }

// A slot in the nursery needs no card: the nursery is scanned whole at every collection.
static void set_reference(GCObject *obj, void *slot, GCObject *value)
{
    if (sgen_ptr_in_nursery(slot)) {
        __atomic_store_n((GCObject **)slot, value, __ATOMIC_RELAXED);
        return;
    }
    // Outside the nursery the store itself is left to the remembered set, so that storing the
    // reference and marking its card stay together.
    remset.wbarrier_set_field(obj, slot, value);
}

void vorn_gc_wbarrier_set_field_internal(VornObject *obj, void *field_ptr, VornObject *value)
{
    set_reference(obj, field_ptr, value);
}

void vorn_gc_wbarrier_set_arrayref_internal(VornArray *arr, void *slot_ptr, VornObject *value)
{
    set_reference((GCObject *)arr, slot_ptr, value);
}
