// The class library's entries that bind a method to native code ahead of a call: Prelink
// resolves a platform-invoke method's native target now (raising its failure), and a method's
// function pointer is its compiled code, or, for a method callable only from native code, the
// compiled reverse wrapper that native code enters through.
#include "marshal/marshal-interop-icalls.h"

#include "icall/icall-wrappers.h"
#include "icall/reflection-objects.h"
#include "marshal/function-pointers.h"
#include "marshal/callconv-attrs.h"
#include "metadata/class-internals.h"
#include "metadata/metadata-flags.h"
#include "utils/vorn-error-services.h"
#include "vm/native-library.h"
#include "vm/runtime-callbacks.h"

void ves_icall_System_Runtime_InteropServices_Marshal_PrelinkInternal(VornObject **method_object, VornError *error)
{
    if (!method_object || !*method_object) {
        vorn_error_set_argument_null(error, "m", "%s", "");
        return;
    }
    VornMethod *method = reinterpret_cast<VornReflectionMethod *>(*method_object)->method;
    if (method && (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL))
        vorn_lookup_pinvoke_call_internal(method, error);
}

void ves_icall_System_Runtime_InteropServices_Marshal_PrelinkInternal_raw(VornObject **method_object)
{
    VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_PrelinkInternal>::call(method_object);
}

void *ves_icall_System_RuntimeMethodHandle_GetFunctionPointer(VornMethod *method, VornError *error)
{
    if (!method)
        return nullptr;
    if (vorn_method_has_unmanaged_callers_only_attribute(method)) {
        method = vorn_marshal_get_managed_wrapper(method, nullptr, 0, error);
        if (!method)
            return nullptr;
    }
    void *ftn = vorn_get_runtime_callbacks()->get_ftnptr(method, error);
    return is_ok(error) ? ftn : nullptr;
}

// A failure answers 0 and raises nothing.
void *ves_icall_System_RuntimeMethodHandle_GetFunctionPointer_raw(VornMethod *method)
{
    VornError error;
    error_init(&error);
    void *ftn = ves_icall_System_RuntimeMethodHandle_GetFunctionPointer(method, &error);
    vorn_error_cleanup(&error);
    return ftn;
}
