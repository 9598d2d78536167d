// Shared services of the reflection internal calls (see reflection-support.h).
#include "icall/reflection/reflection-support.h"

#include "eglib/glib.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

// Resolves class-library members on demand and writes into managed objects reached through
// handles. The lookup functions keep no state of their own: the caller passes an atomic, whose
// null or zero value means not yet resolved. Threads racing on a first call may each do the lookup
// and the store. Object addresses are read from their handles at the moment of a store, after the
// allocations that could have moved them.
VornClass *vorn_reflection_corlib_class(std::atomic<VornClass *> &cache, const char *name_space, const char *name)
{
    VornClass *klass = cache.load(std::memory_order_acquire);
    if (!klass) {
        klass = vorn_class_load_from_name(vorn_defaults.corlib, name_space, name);
        cache.store(klass, std::memory_order_release);
    }
    return klass;
}

VornMethod *vorn_reflection_corlib_method(std::atomic<VornMethod *> &cache, VornClass *klass, const char *name,
                                          int param_count, const char *assertion)
{
    VornMethod *method = cache.load(std::memory_order_acquire);
    if (!method) {
        VornError error;
        error_init(&error);
        method = vorn_class_get_method_from_name_checked(klass, name, param_count, 0, &error);
        // A null result without an error fails here as well, so the method stored below is never
        // null.
        g_assertf(method && is_ok(&error), "%s", assertion);
        cache.store(method, std::memory_order_release);
    }
    return method;
}

int32_t vorn_reflection_field_offset(std::atomic<int32_t> &cache, VornClass *klass, const char *name)
{
    int32_t offset = cache.load(std::memory_order_acquire);
    // Zero doubles as the mark for an empty cache, so a field whose offset really is 0 would be
    // looked up on every call.
    if (!offset) {
        VornClassField *field = vorn_class_get_field_from_name_full(klass, name, nullptr);
        if (!field)
            g_error("%s.%s has no field %s", m_class_get_name_space(klass), m_class_get_name(klass), name);
        offset = field->offset;
        cache.store(offset, std::memory_order_release);
    }
    return offset;
}

void vorn_reflection_set_ref(VornObject **handle, size_t offset, VornObject *value)
{
    // The address is computed from the handle just before the store. A slot pointer kept across an
    // allocation could go stale, since the collector may move the object.
    auto *slot = reinterpret_cast<VornObject **>(reinterpret_cast<char *>(*handle) + offset);
    vorn_gc_wbarrier_set_field_internal(*handle, slot, value);
}

bool vorn_reflection_set_string(VornObject **handle, size_t offset, const char *text, VornError *error)
{
    // Null text succeeds without touching the field, so the field ends up null only if it was null
    // before.
    if (!text)
        return true;
    VornString *str = vorn_string_new_checked(text, error);
    if (!str)
        return false;
    vorn_reflection_set_ref(handle, offset, &str->object);
    return true;
}

void vorn_reflection_array_set(VornObject **array, uintptr_t index, VornObject *value)
{
    auto *arr = reinterpret_cast<VornArray *>(*array);
    vorn_gc_wbarrier_set_arrayref_internal(arr, vorn_array_addr_with_size(arr, sizeof(void *), index), value);
}

VornClass *vorn_reflection_system_type_class(void)
{
    return vorn_defaults.systemtype_class;
}

VornObject **vorn_reflection_type_array(VornClass *eclass, VornType **types, uint32_t count, VornError *error)
{
    VornArray *arr = vorn_array_new_checked(eclass, count, error);
    if (!arr)
        return nullptr;
    // The array gets its handle before the loop because making a type object can allocate, and a
    // collection must then find the array and update its address.
    VornObject **array = vorn_handle_new(&arr->object, nullptr);
    for (uint32_t i = 0; i < count; i++) {
        VornObject *type = vorn_type_get_object_checked(types[i], error);
        if (!type)
            return nullptr;
        vorn_reflection_array_set(array, i, type);
    }
    return array;
}

VornType *vorn_reflection_type_of(VornObject **type_object)
{
    // A null handle pointer and a handle holding a null object both give null. The cast checks
    // nothing, so the object must be a VornReflectionType.
    return type_object && *type_object ? reinterpret_cast<VornReflectionType *>(*type_object)->type : nullptr;
}

VornClass *vorn_reflection_class_of(VornObject **type_object)
{
    VornType *type = vorn_reflection_type_of(type_object);
    return type ? vorn_class_from_vorn_type(type) : nullptr;
}
