// Array shape queries (see the header). An array without bounds is a vector: one dimension of
// max_length elements starting at 0.
#include "icall/icall-array.h"

#include <cstring>

#include "icall/icall-wrappers.h"
#include "metadata/assignability.h"
#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "utils/vorn-gc-memfuncs.h"
#include "vm/object-layout.h"

// The runtime core's barriered copies. Weak: binaries on the runtime core's stand-in link this
// file through the internal-call table without ever running a copy.
__attribute__((weak)) void vorn_value_copy_array_internal(VornArray *dest, int dest_idx, const void *src, int count);
__attribute__((weak)) void vorn_gc_wbarrier_arrayref_copy_internal(void *dest_ptr, const void *src_ptr, int count);

namespace {

// Whether dimension names one of the array's dimensions; sets the error when not.
bool dimension_ok(VornArray *arr, int32_t dimension, VornError *error)
{
    if (dimension >= 0 && dimension < m_class_get_rank(arr->object.vtable->klass))
        return true;
    vorn_error_set_generic_error(error, "System", "IndexOutOfRangeException", "%s", "");
    return false;
}

bool positive_lower_bound(VornArray *arr)
{
    if (!arr->bounds)
        return false;
    for (int i = 0; i < m_class_get_rank(arr->object.vtable->klass); i++)
        if (arr->bounds[i].lower_bound > 0)
            return true;
    return false;
}

// index + length in signed 32 bits, compared unsigned with the element count: a negative index,
// length or sum fails too.
bool range_ok(VornArray *arr, int32_t index, int32_t length)
{
    auto end = static_cast<uint32_t>(static_cast<int32_t>(static_cast<uint32_t>(index) + static_cast<uint32_t>(length)));
    return index >= 0 && length >= 0 && end <= arr->max_length;
}

bool is_pointer(VornClass *klass)
{
    int t = m_class_get_byval_arg(klass)->type;
    return t == VORN_TYPE_PTR || t == VORN_TYPE_FNPTR;
}

// Whether elements of class src may be copied as they are into elements of class dst.
bool elements_compatible(VornClass *src, VornClass *dst)
{
    if (src == vorn_defaults.object_class && m_class_is_valuetype(dst))
        return false;
    if (src == dst)
        return true;
    return !m_class_is_valuetype(dst) && !m_class_is_enumtype(dst) && !m_class_is_valuetype(src) &&
           vorn_class_is_subclass_of_internal(src, dst, true) && !is_pointer(src) && !is_pointer(dst);
}

char *element_at(VornArray *arr, int32_t esize, int32_t index)
{
    return reinterpret_cast<char *>(arr->vector) + static_cast<size_t>(esize) * static_cast<uint32_t>(index);
}

}  // namespace

int32_t ves_icall_System_Array_GetLengthInternal(VornArray **arr, int32_t dimension, VornError *error)
{
    if (!dimension_ok(*arr, dimension, error))
        return 0;
    VornArrayBounds *bounds = (*arr)->bounds;
    auto length = static_cast<int32_t>(bounds ? bounds[dimension].length : (*arr)->max_length);
    if (length < 0) {
        vorn_error_set_generic_error(error, "System", "OverflowException", "%s", "");
        return 0;
    }
    return length;
}

int32_t ves_icall_System_Array_GetLowerBoundInternal(VornArray **arr, int32_t dimension, VornError *error)
{
    if (!dimension_ok(*arr, dimension, error))
        return 0;
    VornArrayBounds *bounds = (*arr)->bounds;
    return bounds ? bounds[dimension].lower_bound : 0;
}

int32_t ves_icall_System_Array_GetLengthInternal_raw(VornArray **arr, int32_t dimension)
{
    return VornIcallRaw<ves_icall_System_Array_GetLengthInternal>::call(arr, dimension);
}

int32_t ves_icall_System_Array_GetLowerBoundInternal_raw(VornArray **arr, int32_t dimension)
{
    return VornIcallRaw<ves_icall_System_Array_GetLowerBoundInternal>::call(arr, dimension);
}

bool ves_icall_System_Array_FastCopy(VornArray **source, int32_t source_idx, VornArray **dest, int32_t dest_idx,
                                     int32_t length)
{
    VornArray *src = source ? *source : nullptr;
    VornArray *dst = dest ? *dest : nullptr;
    if (!src || !dst)
        return false;
    VornClass *src_class = src->object.vtable->klass;
    VornClass *dst_class = dst->object.vtable->klass;
    if (m_class_get_rank(src_class) != m_class_get_rank(dst_class) || positive_lower_bound(src) ||
        positive_lower_bound(dst) || !range_ok(dst, dest_idx, length) || !range_ok(src, source_idx, length))
        return false;
    VornClass *src_elem = src_class->element_class;
    VornClass *dst_elem = dst_class->element_class;
    if (!elements_compatible(src_elem, dst_elem))
        return false;
    int32_t esize = vorn_array_element_size(src_class);
    const char *from = element_at(src, esize, source_idx);
    if (!m_class_is_valuetype(dst_elem))
        vorn_gc_wbarrier_arrayref_copy_internal(element_at(dst, esize, dest_idx), from, length);
    else if (dst_elem->has_references)
        vorn_value_copy_array_internal(dst, dest_idx, from, length);
    else
        vorn_gc_memmove_atomic(element_at(dst, esize, dest_idx), from, static_cast<size_t>(esize) * static_cast<uint32_t>(length));
    return true;
}
