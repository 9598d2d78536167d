// Small object and array services. See object-helpers.h.
#include "vm/objects/object-helpers.h"

#include <cstring>

#include "eglib/glib.h"
#include "eglib/glist.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/type-equality.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"

// Runtime services over objects and arrays: delegate set-up, element copies, lists turned into
// arrays, span data lookup and string allocation. They share no state; the array functions take
// the element class and stride from the class in the array's vtable. Allocation failures come back
// through the caller's error record, while broken preconditions stop at an assertion. The ancestry
// walk here starts at the class itself, so a class counts as its own parent, and it backs the
// check on delegate classes.
static bool has_parent(VornClass *klass, VornClass *parent)
{
    for (VornClass *p = klass; p; p = p->parent)
        if (p == parent)
            return true;
    return false;
}

void vorn_delegate_ctor(VornObject **this_obj, VornObject **target, void *addr, VornMethod *method, VornError *error)
{
    error_init(error);
    VornClass *klass = vorn_object_get_class(*this_obj);
    VornClass *multicast = vorn_class_load_from_name(vorn_defaults.corlib, "System", "MulticastDelegate");
    // A null result from the lookup would fail here too, because the walk ends before it could
    // match a null parent.
    g_assert(has_parent(klass, multicast) && "vorn_class_has_parent (klass, vorn_defaults.multicastdelegate_class)");
    vorn_runtime_callback_init_delegate(this_obj, target, addr, method, error);
}

uintptr_t vorn_array_length(VornArray *array) { return array->max_length; }

void vorn_value_copy_array_internal(VornArray *dest, int dest_idx, const void *src, int count)
{
    VornClass *eclass = vorn_object_get_class(&dest->object)->element_class;
    int size = vorn_array_element_size(vorn_object_get_class(&dest->object));
    g_assert(size == vorn_class_value_size(eclass, nullptr) && "size == vorn_class_value_size (m_class_get_element_class (vorn_object_class (dest)), NULL)");
    char *d = vorn_array_addr_with_size(dest, size, (uintptr_t)dest_idx);
    // Elements holding references go through the write barrier so the collector learns of the
    // stores. The others use memmove, so src may overlap the destination. The caller must pass a
    // range inside the array.
    if (eclass->has_references)
        vorn_gc_wbarrier_value_copy_internal(d, src, count, eclass);
    else
        memmove(d, src, (size_t)size * (size_t)count);
}

VornArray *vorn_glist_to_array(GList *list, VornClass *eclass, VornError *error)
{
    error_init(error);
    uint32_t length = vorneg_g_list_length(list);
    // An empty list also gives null, but with the error clear, so callers must look at the error
    // to tell it from a failed allocation.
    if (!length)
        return nullptr;
    VornArray *array = vorn_array_new_checked(eclass, length, error);
    if (!array)
        return nullptr;
    int size = vorn_array_element_size(vorn_object_get_class(&array->object));
    uintptr_t i = 0;
    // The list's data word is itself the element, not a pointer to it: a 4-byte element takes the
    // first 4 bytes of the word, an 8-byte element all 8.
    for (GList *l = list; l; l = l->next, i++)
        memcpy(vorn_array_addr_with_size(array, size, i), &l->data, (size_t)size < sizeof(void *) ? (size_t)size : sizeof(void *));
    return array;
}

const char *vorn_get_span_data_from_field(VornClassField *field, VornType *field_type, VornType *target_type,
                                          int32_t *count)
{
    int32_t align;
    int32_t field_size = vorn_type_size(field_type, &align);
    // The count is a whole-number division: a 12-byte field of 4-byte elements gives 3. An element
    // size of zero or less gives a count of 0 and avoids the division.
    int32_t element_size = vorn_type_size(target_type, &align);
    *count = element_size > 0 ? field_size / element_size : 0;
    return vorn_field_get_rva(field, element_size > 0 ? element_size : 1);
}

VornString **ves_icall_string_alloc_impl(int32_t length, VornError *error)
{
    // A failed allocation gives a handle that holds null, so callers test what the handle holds.
    return reinterpret_cast<VornString **>(
        vorn_handle_new(reinterpret_cast<VornObject *>(vorn_string_new_size_checked(length, error)), nullptr));
}
