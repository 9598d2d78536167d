// Public GC-handle, barrier and table entry points (the handle creation and freeing calls live
// with the collector binding, which shares handles with managed code). See gc-handles-public.h.
#include "vm/tables/gc-handles-public.h"

#include "utils/threads/vorn-threads-coop.h"

template <typename Body> static auto unsafe_region(const char *name, Body body)
{
    VORN_STACKDATA_NAMED(stackdata, name);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    auto result = body();
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return result;
}

VornObject *vorn_gchandle_get_target(VornGCHandle gchandle)
{
    return unsafe_region("vorn_gchandle_get_target", [&] { return vorn_gchandle_get_target_internal(gchandle); });
}

void vorn_gc_wbarrier_set_arrayref(VornArray *arr, void *slot_ptr, VornObject *value)
{
    unsafe_region("vorn_gc_wbarrier_set_arrayref", [&] {
        vorn_gc_wbarrier_set_arrayref_internal(arr, slot_ptr, value);
        return 0;
    });
}

VornGHashTable *vorn_g_hash_table_new_type(GHashFunc hash_func, GEqualFunc key_equal_func, VornGHashGCType type,
                                           VornGCRootSource source, void *key, const char *msg)
{
    return unsafe_region("vorn_g_hash_table_new_type", [&] {
        return vorn_g_hash_table_new_type_internal(hash_func, key_equal_func, type, source, key, msg);
    });
}
