// Allocation helpers of compiled code (see object-jit-helpers.h): each runs the checked creator
// and hands its error to the thread as the pending exception.
#include "vm/objects/object-jit-helpers.h"

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

namespace {

// The result, or null with the error pending on the thread.
template <typename T> T *pending_on_failure(T *result, VornError *error)
{
    if (is_ok(error))
        return result;
    vorn_error_set_pending_exception(error);
    return nullptr;
}

} // namespace

VornObject *ves_icall_object_new(VornClass *klass)
{
    VornError error;
    error_init(&error);
    return pending_on_failure(vorn_object_new_checked(klass, &error), &error);
}

VornObject *ves_icall_object_new_specific(VornVtable *vtable)
{
    VornError error;
    error_init(&error);
    return pending_on_failure(vorn_object_new_alloc_by_vtable(vtable, &error), &error);
}

VornArray *ves_icall_array_new_specific(VornVtable *vtable, int32_t length)
{
    VornError error;
    error_init(&error);
    // Sign-extended, a negative length is above every limit and refused as an overflow.
    uintptr_t n = (uintptr_t)(intptr_t)length;
    return pending_on_failure(vorn_array_new_specific_checked(vtable, n, &error), &error);
}

VornString *ves_icall_string_alloc(int32_t length)
{
    VornError error;
    error_init(&error);
    return pending_on_failure(vorn_string_new_size_checked(length, &error), &error);
}
