// Internal calls of System.Delegate (see the header). The class comes from a managed object, so
// a class outside MulticastDelegate is an execution-engine error, never an assertion.
#include "icall/runtime/icall-delegate.h"

#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/metadata-flags.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/types/type-object-class.h"

namespace {

// The walk starts at klass itself, so MulticastDelegate passes as well as every class below it, at
// any depth. A null klass gives false.
bool is_multicast(VornClass *klass)
{
    for (VornClass *k = klass; k; k = k->parent)
        if (k == vorn_defaults.multicastdelegate_class)
            return true;
    return false;
}

// The implementation of method that calls through target run: its override in the target's
// class when the method is virtual and declared elsewhere; method itself otherwise.
VornMethod *bound_method(VornMethod *method, VornObject *target, VornError *error)
{
    // No lookup is made for a dynamic method, a null target or a non-virtual method, nor when the
    // target's class declares the method itself. For a virtual method declared in a base class and
    // a target of a derived class, the lookup below picks the derived override if there is one.
    if (method->dynamic || !target || !(method->flags & METHOD_ATTRIBUTE_VIRTUAL) ||
        method->klass == target->vtable->klass)
        return method;
    return vorn_class_get_virtual_method(target->vtable->klass, method, error);
}

VornMethod *method_of(VornObject **info)
{
    // Covers both a null handle and a handle holding null. The cast is unchecked, so a non-null
    // object must be a VornReflectionMethod.
    return info && *info ? reinterpret_cast<VornReflectionMethod *>(*info)->method : nullptr;
}

}  // namespace

VornObject **ves_icall_System_Delegate_AllocDelegateLike_internal(VornObject **delegate, VornError *error)
{
    if (!delegate || !*delegate) {
        vorn_error_set_argument_null(error, "d", "%s", "");
        return nullptr;
    }
    // The new object gets the exact run-time class of the delegate passed in.
    VornClass *klass = (*delegate)->vtable->klass;
    if (!vorn_defaults.multicastdelegate_class || !is_multicast(klass)) {
        vorn_error_set_generic_error(error, "System", "ExecutionEngineException", "%s",
                                     "The delegate's class does not derive from MulticastDelegate.");
        return nullptr;
    }
    VornObject *obj = vorn_object_new_checked(klass, error);
    if (!obj)
        return nullptr;
    VornObject **res = vorn_handle_new(obj, nullptr);
    // Target and method are passed as null, so the result shares only the class of the given
    // delegate, not its binding.
    vorn_runtime_callback_init_delegate(res, nullptr, nullptr, nullptr, error);
    // The initialisation reports failure only through error, so the half-made object must not be
    // returned when it is set.
    return is_ok(error) ? res : nullptr;
}

VornObject *ves_icall_System_Delegate_AllocDelegateLike_internal_raw(VornObject **delegate)
{
    return VornIcallRaw<ves_icall_System_Delegate_AllocDelegateLike_internal>::call(delegate);
}

VornObject **ves_icall_System_Delegate_CreateDelegate_internal(VornObject **type, VornObject **target, VornObject **info,
                                                               bool throw_on_bind_failure, VornError *error)
{
    (void)throw_on_bind_failure; // a failure to bind is an error either way
    VornMethod *method = method_of(info);
    VornClass *delegate_class = vorn_class_of_type_object(type);
    // The method is named first: if both are missing the error says "method", and it says "type"
    // only when the method is present.
    if (!method || !delegate_class) {
        vorn_error_set_argument_null(error, method ? "type" : "method", "%s", "");
        return nullptr;
    }
    // Runs before the parent test and the allocation, so both work on an initialised class.
    if (!vorn_class_init_checked(delegate_class, error))
        return nullptr;
    // Stricter than is_multicast: MulticastDelegate must be the direct parent. MulticastDelegate
    // itself and a class derived from a delegate type are both refused. The message reads like an
    // assertion, but the call returns with an error and the process goes on.
    if (!vorn_defaults.multicastdelegate_class || delegate_class->parent != vorn_defaults.multicastdelegate_class) {
        vorn_error_set_generic_error(error, "System", "ExecutionEngineException",
                                     "file %s: line %d (%s): assertion failed: (%s)", __FILE__, __LINE__, __func__,
                                     "delegate_class->parent == vorn_defaults.multicastdelegate_class");
        return nullptr;
    }
    // Refuses an open generic definition, which has no concrete code to bind: M<T> fails here,
    // while its inflated form M<int> passes. Wrapper methods are exempt from the test.
    if (method->is_generic && !method->is_inflated && method->wrapper_type == VORN_WRAPPER_NONE) {
        vorn_error_set_argument(error, "method",
                                " Cannot bind to the target method because its signature differs from that of the delegate type");
        return nullptr;
    }
    VornObject *obj = vorn_object_new_checked(delegate_class, error);
    if (!obj)
        return nullptr;
    // From here on the object is passed on and returned by handle, the form that the
    // initialisation call and this function's result both need.
    VornObject **res = vorn_handle_new(obj, nullptr);
    // The target is read from its handle only now, after the allocation, so no raw pointer to it
    // is held across that call. A null handle and a null object both mean no target, and the
    // method is then bound as given.
    method = bound_method(method, target ? *target : nullptr, error);
    if (!method)
        return nullptr;
    // Receives the resolved override, not the method the caller named, so the delegate calls the
    // target's own implementation.
    vorn_runtime_callback_init_delegate(res, target, nullptr, method, error);
    return is_ok(error) ? res : nullptr;
}

VornObject *ves_icall_System_Delegate_CreateDelegate_internal_raw(VornObject **type, VornObject **target, VornObject **info,
                                                                  bool throw_on_bind_failure)
{
    return VornIcallRaw<ves_icall_System_Delegate_CreateDelegate_internal>::call(type, target, info,
                                                                                  throw_on_bind_failure);
}

VornObject **ves_icall_System_Delegate_GetVirtualMethod_internal(VornObject **delegate, VornError *error)
{
    auto *d = delegate && *delegate ? reinterpret_cast<VornDelegate *>(*delegate) : nullptr;
    auto *method = d ? static_cast<VornMethod *>(d->method) : nullptr;
    // A null delegate, one without a method and one without a target, such as a delegate to a
    // static method, all return null with no error set. Callers must tell this apart from a
    // failure by looking at error.
    if (!method || !d->target)
        return nullptr;
    // Unlike bound_method, this asks the lookup for any method that has a target, without testing
    // the virtual flag or the declaring class first.
    VornMethod *impl = vorn_class_get_virtual_method(d->target->vtable->klass, method, error);
    if (!impl)
        return nullptr;
    // The reflection object is made for the class that declares the implementation, which can be a
    // base of the target's class.
    return vorn_method_get_object_handle(impl, impl->klass, error);
}

VornObject *ves_icall_System_Delegate_GetVirtualMethod_internal_raw(VornObject **delegate)
{
    return VornIcallRaw<ves_icall_System_Delegate_GetVirtualMethod_internal>::call(delegate);
}
