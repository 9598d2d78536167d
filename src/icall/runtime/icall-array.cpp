// Array shape queries and raw block moves (see the header). An array without bounds is a vector: one dimension of
// max_length elements starting at 0.
#include "icall/runtime/icall-array.h"

#include <cstring>

#include "icall/registry/icall-wrappers.h"
#include "metadata/class/class-internals.h"
#include "utils/memory/vorn-gc-memfuncs.h"
#include "vm/objects/object-layout.h"

namespace {

// Whether dimension names one of the array's dimensions; sets the error when not.
bool dimension_ok(VornArray *arr, int32_t dimension, VornError *error)
{
    // Rank 2 accepts dimensions 0 and 1. The class is read through the array, so *arr must not be
    // null.
    if (dimension >= 0 && dimension < m_class_get_rank(arr->object.vtable->klass))
        return true;
    vorn_error_set_generic_error(error, "System", "IndexOutOfRangeException", "%s", "");
    return false;
}

}  // namespace

int32_t ves_icall_System_Array_GetLengthInternal(VornArray **arr, int32_t dimension, VornError *error)
{
    if (!dimension_ok(*arr, dimension, error))
        return 0;
    VornArrayBounds *bounds = (*arr)->bounds;
    // A length too large for int32_t turns negative in this cast: 3,000,000,000 becomes
    // -1,294,967,296. The test below turns that into an OverflowException instead of handing
    // managed code a negative length.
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
    // Only arrays with bounds can start elsewhere than 0, so a vector answers 0 once its dimension
    // has passed the check.
    return bounds ? bounds[dimension].lower_bound : 0;
}

int32_t ves_icall_System_Array_GetElementSize(VornArray **arr, VornError *error)
{
    // This query has no dimension to check and does its own null test on the slot's content; the
    // slot pointer itself must be valid.
    if (!*arr) {
        vorn_error_set_generic_error(error, "System", "NullReferenceException", "%s", "");
        return 0;
    }
    return (*arr)->object.vtable->klass->sizes.element_size;
}

int32_t ves_icall_System_Array_GetElementSize_raw(VornArray **arr)
{
    // The `_raw` form has the body's parameters without the trailing error record, which
    // VornIcallRaw supplies.
    return VornIcallRaw<ves_icall_System_Array_GetElementSize>::call(arr);
}

int32_t ves_icall_System_Array_GetLengthInternal_raw(VornArray **arr, int32_t dimension)
{
    return VornIcallRaw<ves_icall_System_Array_GetLengthInternal>::call(arr, dimension);
}

int32_t ves_icall_System_Array_GetLowerBoundInternal_raw(VornArray **arr, int32_t dimension)
{
    return VornIcallRaw<ves_icall_System_Array_GetLowerBoundInternal>::call(arr, dimension);
}

void ves_icall_System_Runtime_RuntimeImports_Memmove(uint8_t *destination, uint8_t *source, size_t byte_count)
{
    // There is no error record to report through and nothing is checked here, so the caller must
    // pass ranges that are valid for byte_count bytes.
    vorn_gc_memmove_atomic(destination, source, byte_count);
}

void ves_icall_System_Runtime_RuntimeImports_ZeroMemory(void *p, size_t byte_length)
{
    memset(p, 0, byte_length);
}
