// Handle-based GC handles and pinning. See handle-pin.h.
#include "vm/objects/handle-pin.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"

// Bridges object handles and GC handles, and hands out raw addresses into managed objects. Where
// target_of is used, a null handle counts as a handle holding null. The pin functions create the
// pinning GC handle first and only then compute the address, since an object that is not yet
// pinned could move; the address stays good until the caller frees that GC handle. Copies of
// references go through the collector's write barriers.
static VornObject *target_of(VornObject **handle) { return handle ? *handle : nullptr; }

VornGCHandle vorn_gchandle_from_handle(VornObject **handle, bool pinned)
{
    return vorn_gchandle_new_internal(target_of(handle), pinned);
}

VornGCHandle vorn_gchandle_new_weakref_from_handle(VornObject **handle)
{
    return vorn_gchandle_new_weakref_internal(target_of(handle), false);
}

VornGCHandle vorn_gchandle_new_weakref_from_handle_track_resurrection(VornObject **handle)
{
    return vorn_gchandle_new_weakref_internal(target_of(handle), true);
}

VornObject **vorn_gchandle_get_target_handle(VornGCHandle gchandle)
{
    // The target goes into a new handle, which keeps it reachable for the caller even if the GC
    // handle is weak.
    return vorn_handle_new(vorn_gchandle_get_target_internal(gchandle), nullptr);
}

bool vorn_gchandle_target_equal(VornGCHandle gchandle, VornObject **equal)
{
    // Null equals null here: a weak handle whose target has been collected matches a null handle.
    return vorn_gchandle_get_target_internal(gchandle) == target_of(equal);
}

void vorn_gchandle_set_target_handle(VornGCHandle gchandle, VornObject **obj)
{
    vorn_gchandle_set_target(gchandle, target_of(obj));
}

// The failed checks print as the runtime's messages name them.
static void assert_gchandle_out(VornGCHandle *gchandle)
{
    if (G_UNLIKELY(!gchandle))
        vorn_assertion_message(__FILE__, __LINE__, "gchandle != NULL");
}

void *vorn_array_handle_pin_with_size(VornArray **array, int size, uintptr_t idx, VornGCHandle *gchandle)
{
    assert_gchandle_out(gchandle);
    *gchandle = vorn_gchandle_new_internal(reinterpret_cast<VornObject *>(*array), true);
    // size is the element stride in bytes: with size 4 and idx 3 the address is 12 bytes past the
    // first element.
    return vorn_array_addr_with_size(*array, size, idx);
}

uint16_t *vorn_string_handle_pin_chars(VornString **s, VornGCHandle *gchandle)
{
    assert_gchandle_out(gchandle);
    *gchandle = vorn_gchandle_new_internal(reinterpret_cast<VornObject *>(*s), true);
    return (*s)->chars;
}

void *vorn_object_handle_pin_unbox(VornObject **obj, VornGCHandle *gchandle)
{
    if (G_UNLIKELY(VORN_HANDLE_IS_NULL(obj)))
        vorn_assertion_message(__FILE__, __LINE__, "!VORN_HANDLE_IS_NULL (obj)");
    VornClass *klass = vorn_object_get_class(*obj);
    // Only a boxed value type has a payload to point at, so both checks run before the pin is
    // made.
    if (G_UNLIKELY(!m_class_is_valuetype(klass)))
        vorn_assertion_message(__FILE__, __LINE__, "m_class_is_valuetype (klass)");
    *gchandle = vorn_gchandle_new_internal(*obj, true);
    return vorn_object_unbox_internal(*obj);
}

void vorn_array_handle_memcpy_refs(VornArray **dest, uintptr_t dest_idx, VornArray **src, uintptr_t src_idx,
                                   uintptr_t len)
{
    // Both indexes count pointer-sized slots and len counts references, not bytes. The arrays must
    // hold references; nothing here checks types or bounds.
    vorn_gc_wbarrier_arrayref_copy_internal(vorn_array_addr_with_size(*dest, sizeof(void *), dest_idx),
                                            vorn_array_addr_with_size(*src, sizeof(void *), src_idx), (int)len);
}

void vorn_handle_array_getref(VornObject **dest, VornArray **array, uintptr_t index)
{
    if (G_UNLIKELY(!dest))
        vorn_assertion_message(__FILE__, __LINE__, "dest.__raw");
    auto **slot = reinterpret_cast<VornObject **>(vorn_array_addr_with_size(*array, sizeof(void *), index));
    // The element is read from its slot and stored into the caller's existing handle, replacing
    // what it held; no new handle is made.
    vorn_gc_wbarrier_generic_store_internal(dest, *slot);
}
