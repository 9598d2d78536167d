// The class library's entries that bind managed code to native code: Prelink resolves a
// platform-invoke method's native target now (raising its failure); a method's function pointer
// is its compiled code, or, for a method callable only from native code, the compiled reverse
// wrapper that native code enters through; a custom marshaler's instance comes from its class's
// static GetInstance(string).
#include "marshal/helpers/marshal-interop-icalls.h"

#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/ilgen/callconv-attrs.h"
#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-names.h"
#include "vm/objects/runtime-invoke.h"
#include "metadata/image/metadata-flags.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/domain/native-library.h"
#include "metadata/hooks/runtime-callbacks.h"

// Native bodies behind the class library's interop entries. The bodies do the work and report
// failure through a VornError, and each has a _raw twin without that parameter. Prelink and the
// custom marshaler lookup reach their bodies through VornIcallRaw, while the function pointer twin
// runs its own VornError and drops it. Reflection arguments arrive as handles, so both the handle
// and the object it points at are tested for null before use.
void ves_icall_System_Runtime_InteropServices_Marshal_PrelinkInternal(VornObject **method_object, VornError *error)
{
    if (!method_object || !*method_object) {
        vorn_error_set_argument_null(error, "m", "%s", "");
        return;
    }
    VornMethod *method = reinterpret_cast<VornReflectionMethod *>(*method_object)->method;
    // A method without the platform-invoke flag is left alone and no error is set. The lookup is
    // called only for its effect and its error.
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
    // Native code cannot enter such a method through its ordinary compiled code, so the method is
    // swapped for its reverse wrapper, built here without a delegate class (nullptr) or a target
    // (0). The pointer fetched below is then the wrapper's.
    if (vorn_method_has_unmanaged_callers_only_attribute(method)) {
        method = vorn_marshal_get_managed_wrapper(method, nullptr, 0, error);
        if (!method)
            return nullptr;
    }
    void *ftn = vorn_get_runtime_callbacks()->get_ftnptr(method, error);
    // The error decides, not the pointer: whatever the callback returned is dropped when it also
    // reported a failure.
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

VornObject **ves_icall_System_Runtime_InteropServices_Marshal_GetCustomMarshalerInstanceInternal(
    VornObject **rtype, VornObject **cookie, VornError *error)
{
    VornType *type = rtype && *rtype ? reinterpret_cast<VornReflectionType *>(*rtype)->type : nullptr;
    VornClass *klass = type ? vorn_class_from_vorn_type(type) : nullptr;
    VornMethod *get_instance = nullptr;
    if (klass) {
        // Starts from a clean error, so the test after the lookup speaks only of the lookup.
        vorn_error_cleanup(error);
        error_init(error);
        // The lookup matches name, parameter count and the static flag, but not the parameter's
        // type, which is checked below. A lookup that fails keeps its own error; one that simply
        // finds nothing goes on to the ApplicationException.
        get_instance = vorn_class_get_method_from_name_checked(klass, "GetInstance", 1, METHOD_ATTRIBUTE_STATIC, error);
        if (!is_ok(error))
            return nullptr;
    }
    VornMethodSignature *sig = get_instance ? vorn_method_signature(get_instance) : nullptr;
    // Reading params[0] relies on the lookup having asked for exactly one parameter, and on the
    // null test standing first.
    if (!sig || sig->hasthis || sig->params[0]->type != VORN_TYPE_STRING) {
        // Both branches give a heap string, so the single free below serves either; a bare literal
        // here would break it.
        char *name = klass ? vorn_type_get_full_name(klass) : vorneg_strdup("(null)");
        vorn_error_set_generic_error(error, "System", "ApplicationException",
                                     "Custom marshaler '%s' does not implement a static GetInstance method that takes "
                                     "a single string parameter and returns an ICustomMarshaler.",
                                     name);
        vorneg_g_free(name);
        return nullptr;
    }
    // One entry for the one string parameter. A missing cookie becomes a null string argument, and
    // the null target in the call fits a static method.
    void *params[] = {cookie ? *cookie : nullptr};
    return vorn_runtime_try_invoke_handle(get_instance, nullptr, params, error);
}

// The body answers a handle, whereas this entry answers the object itself.
VornObject *ves_icall_System_Runtime_InteropServices_Marshal_GetCustomMarshalerInstanceInternal_raw(
    VornObject **rtype, VornObject **cookie)
{
    return VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_GetCustomMarshalerInstanceInternal>::call(
        rtype, cookie);
}
